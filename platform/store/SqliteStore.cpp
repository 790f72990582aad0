#include "platform/store/SqliteStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <utility>

namespace platform {
namespace {

using Values = std::map<std::string, int32_t, std::less<>>;

// How long an open waits for another process that holds the file (another copy of the game)
// before giving up.
constexpr int kBusyTimeoutMs = 1000;
// A save runs on the game's thread between two frames: it waits for a held file no longer than a
// frame lasts, and the next save point tries again. The last save of a run, as the game ends,
// waits longer, for a copy of the game that is saving at the same moment.
constexpr int kSaveWaitMs = 15;
constexpr int kLastSaveWaitMs = 2000;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS progress(key TEXT PRIMARY KEY, value INTEGER NOT NULL)";

// Files SQLite keeps beside the store. A write-ahead log or rollback journal left next to a file
// belongs to that file only: it travels with a damaged file, and must never be replayed into the
// fresh store that takes its place. The shared-memory index is rebuilt from the log and is dropped.
constexpr const char* kJournalSuffixes[] = {"-wal", "-journal"};
constexpr const char* kIndexSuffix = "-shm";

class Statement {
public:
    Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    int prepareResult() const { return rc_; }
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_ = SQLITE_OK;
};

// Codes that mean the bytes of the file are not a usable store, as opposed to the file being
// busy, unreadable or on a failing disk: only these let us move the player's file aside.
bool isDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}

std::string errorText(sqlite3* db, int rc) {
    if (db != nullptr && sqlite3_errcode(db) == rc) return sqlite3_errmsg(db);
    return sqlite3_errstr(rc);
}

// A key quoted in a message: short and printable, whatever bytes the file held.
std::string quoteKey(std::string_view key) {
    constexpr size_t kMax = 40;
    std::string out = "\"";
    for (size_t i = 0; i < key.size() && i < kMax; ++i) {
        const unsigned char c = static_cast<unsigned char>(key[i]);
        out += (c >= 0x20 && c < 0x7f) ? static_cast<char>(c) : '?';
    }
    if (key.size() > kMax) out += "...";
    return out + "\"";
}

// Usable: our store. Damaged: our file, garbled (moved aside). Foreign: a sound database that was
// never a store of ours (another program's), never moved. Failed: unreadable for now (busy, I/O).
enum class Verdict { Usable, Damaged, Foreign, Failed };

struct Inspection {
    Verdict verdict = Verdict::Usable;
    std::string what;  // what was found, for the player's message
    Values values;
};

// The inspection's statements are fixed and valid on any sound store, so a plain SQL error
// while running them (an unsupported schema format, say) also means the bytes are not a store.
Inspection verdictFor(sqlite3* db, int rc) {
    Inspection r;
    r.verdict = isDamage(rc) || (rc & 0xff) == SQLITE_ERROR ? Verdict::Damaged : Verdict::Failed;
    r.what = errorText(db, rc);
    return r;
}

Inspection damaged(std::string what) {
    Inspection r;
    r.verdict = Verdict::Damaged;
    r.what = std::move(what);
    return r;
}

Inspection foreign(std::string what) {
    Inspection r;
    r.verdict = Verdict::Foreign;
    r.what = std::move(what);
    return r;
}

// Check that the open file is a sound store of the game's progress and read every row of it.
// Only reads: a damaged file is moved aside exactly as it was found. `fileHasBytes`: the file
// is not empty (an empty file is a store never written).
Inspection inspect(sqlite3* db, bool fileHasBytes) {
    // What the file holds. A file that is not a database at all fails here.
    bool hasProgress = false;
    bool progressIsTable = false;
    bool hasOtherTables = false;
    bool namesProgress = false;  // some entry of the schema is, or belongs to, a progress table
    {
        Statement s(db, "SELECT type, name, tbl_name FROM sqlite_schema");
        if (s.prepareResult() != SQLITE_OK) return verdictFor(db, s.prepareResult());
        int rc;
        while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
            const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0));
            const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 1));
            const auto* table = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 2));
            const bool isTable = type != nullptr && std::strcmp(type, "table") == 0;
            if ((name && std::strstr(name, "progress")) || (table && std::strstr(table, "progress")))
                namesProgress = true;
            if (name != nullptr && std::strcmp(name, "progress") == 0) {
                hasProgress = true;
                progressIsTable = isTable;
            } else if (isTable) {
                hasOtherTables = true;
            }
        }
        if (rc != SQLITE_DONE) return verdictFor(db, rc);
    }
    // The connection opened read-write; read-only now means the header names a file format this
    // version cannot write, and every save would fail.
    if (sqlite3_db_readonly(db, "main") == 1) return damaged("its header marks a file format that cannot be written");
    // SQLite reads a file too short for its header as an empty database, and would write over it.
    if (fileHasBytes) {
        Statement s(db, "PRAGMA page_count");
        if (s.prepareResult() != SQLITE_OK) return verdictFor(db, s.prepareResult());
        const int rc = sqlite3_step(s.get());
        if (rc != SQLITE_ROW) return verdictFor(db, rc);
        if (sqlite3_column_int64(s.get(), 0) == 0) return damaged("it holds bytes but no database");
    }

    {
        Statement s(db, "PRAGMA integrity_check(1)");
        if (s.prepareResult() != SQLITE_OK) return verdictFor(db, s.prepareResult());
        const int rc = sqlite3_step(s.get());
        if (rc != SQLITE_ROW) return verdictFor(db, rc);
        const auto* result = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0));
        if (result == nullptr || std::strcmp(result, "ok") != 0) {
            // The report may run over several lines; the player's message is one line.
            std::string report = result ? result : "no result";
            for (char& c : report)
                if (c == '\n' || c == '\r') c = ' ';
            return damaged("integrity check failed: " + report);
        }
    }

    // A file with no tables is a store that was created but never written: use it. A sound
    // database whose schema names no progress table at all was never the game's (it makes that
    // table and its key index, nothing else): some other program's file, not ours to change or
    // move. A progress table of another layout is ours, garbled (a byte of its schema changed).
    if (!hasProgress) {
        if (hasOtherTables && !namesProgress) return foreign("it holds other tables but no progress table");
        if (hasOtherTables) return damaged("its progress table is missing");
        return {};
    }
    if (!progressIsTable) return damaged("\"progress\" is not a table");

    {
        Statement s(db, "PRAGMA table_info(progress)");
        if (s.prepareResult() != SQLITE_OK) return verdictFor(db, s.prepareResult());
        int columns = 0;
        bool keyOk = false;
        bool valueOk = false;
        int rc;
        while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
            ++columns;
            const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 1));
            const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 2));
            const bool notNull = sqlite3_column_int(s.get(), 3) != 0;
            const int pk = sqlite3_column_int(s.get(), 5);
            if (name == nullptr || type == nullptr) continue;
            if (std::strcmp(name, "key") == 0 && sqlite3_stricmp(type, "TEXT") == 0 && pk == 1) keyOk = true;
            if (std::strcmp(name, "value") == 0 && sqlite3_stricmp(type, "INTEGER") == 0 && notNull && pk == 0)
                valueOk = true;
        }
        if (rc != SQLITE_DONE) return verdictFor(db, rc);
        if (columns != 2 || !keyOk || !valueOk)
            return damaged(
                "the progress table has an unexpected layout, "
                "not (key TEXT PRIMARY KEY, value INTEGER NOT NULL)");
    }

    Inspection r;
    Statement s(db, "SELECT key, value FROM progress");
    if (s.prepareResult() != SQLITE_OK) return verdictFor(db, s.prepareResult());
    int rc;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
        if (sqlite3_column_type(s.get(), 0) != SQLITE_TEXT) return damaged("a key is not text");
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0));
        std::string key(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(s.get(), 0)));
        if (sqlite3_column_type(s.get(), 1) != SQLITE_INTEGER)
            return damaged("key " + quoteKey(key) + " holds a value that is not an integer");
        // The game only ever writes 32-bit values, so a wider one means the file was altered or
        // garbled. It counts as damage rather than being clamped: a clamped count or flag would
        // silently be a different value from the one the player earned.
        const sqlite3_int64 value = sqlite3_column_int64(s.get(), 1);
        if (value < INT32_MIN || value > INT32_MAX)
            return damaged("key " + quoteKey(key) + " holds " + std::to_string(value) + ", outside the 32-bit range");
        r.values.insert_or_assign(std::move(key), static_cast<int32_t>(value));
    }
    if (rc != SQLITE_DONE) return verdictFor(db, rc);
    return r;
}

bool execute(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// Make a connection ready for saving and create the table if it is new. A save must survive the
// process being killed, or the machine losing power, the moment it returns: hence
// synchronous=FULL. The write-ahead log
// keeps a commit to one appended, synced write; where the folder cannot hold its shared-memory
// index (some network file systems) SQLite refuses the switch and the default rollback journal,
// just as durable, stays in use.
bool configure(sqlite3* db, std::string& error) {
    execute(db, "PRAGMA journal_mode=WAL");
    if (!execute(db, "PRAGMA synchronous=FULL") || !execute(db, kCreateTable)) {
        error = sqlite3_errmsg(db);
        return false;
    }
    return true;
}

int openConnection(const std::string& path, sqlite3*& db) {
    // The name is a plain file name: one that starts with "file:" would be read as a URI by
    // SQLite ("file::memory:" keeping nothing, "?mode=ro" changing how it opens), so a relative
    // name goes through the working folder, where it means the file it spells.
    const std::string name = path == ":memory:" || path.front() == '/' ? path : "./" + path;
    const int rc = sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (db != nullptr) {
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
    }
    return rc;
}

void closeDb(sqlite3*& db) {
    sqlite3_close_v2(db);
    db = nullptr;
}

bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

std::string folderOf(const std::string& path) { return std::filesystem::path(path).parent_path().string(); }

bool makeFolders(const std::string& path, std::string& error) {
    const std::string folder = folderOf(path);
    if (folder.empty()) return true;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        error = "cannot create the folder " + folder + " (" + ec.message() + ")";
        return false;
    }
    return true;
}

// A new or renamed file is only durable once its folder's entry is: sync the folder too.
void syncFolder(const std::string& path) {
    std::string folder = folderOf(path);
    if (folder.empty()) folder = ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

void removeSidecars(const std::string& path) {
    for (const char* suffix : kJournalSuffixes) ::unlink((path + suffix).c_str());
    ::unlink((path + kIndexSuffix).c_str());
}

// Move a damaged file (and its journal) to `<path>.damaged-<YYYYMMDD-HHMMSS>[-N]`, so the player
// can still hand it to someone who might recover it. Returns the new name, or empty on failure.
std::string moveAside(const std::string& path, std::string& error) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = path + ".damaged-" + stamp;

    auto taken = [](const std::string& name) {
        if (exists(name)) return true;
        for (const char* suffix : kJournalSuffixes)
            if (exists(name + suffix)) return true;
        return false;
    };
    std::string dest = base;
    for (int n = 2; taken(dest); ++n) dest = base + "-" + std::to_string(n);

    if (::rename(path.c_str(), dest.c_str()) != 0) {
        error = std::strerror(errno);
        return {};
    }
    for (const char* suffix : kJournalSuffixes) {
        const std::string from = path + suffix;
        if (exists(from) && ::rename(from.c_str(), (dest + suffix).c_str()) != 0) ::unlink(from.c_str());
    }
    ::unlink((path + kIndexSuffix).c_str());
    syncFolder(path);
    return dest;
}

std::string cannotUse(const std::string& path, const std::string& reason) {
    return "Cannot use the progress store at " + path + ": " + reason +
           ". Pass --store PATH to keep progress in another file, or --store :memory: to play without saving.";
}

bool identify(const std::string& path, uint64_t& device, uint64_t& inode) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return false;
    device = static_cast<uint64_t>(st.st_dev);
    inode = static_cast<uint64_t>(st.st_ino);
    return true;
}

}  // namespace

SqliteStore::SqliteStore(std::string path) : path_(std::move(path)), onDisk_(path_ != ":memory:") {}

SqliteStore::~SqliteStore() {
    if (db_ != nullptr) sqlite3_close_v2(db_);
}

std::unique_ptr<SqliteStore> SqliteStore::open(const std::string& path, std::string& message) {
    message.clear();
    if (path.empty()) {
        message = cannotUse("(empty path)", "no file name was given");
        return nullptr;
    }
    std::unique_ptr<SqliteStore> store(new SqliteStore(path));
    std::string error;
    if (store->onDisk_) {
        if (!makeFolders(path, error)) {
            message = cannotUse(path, error);
            return nullptr;
        }
        struct stat st;
        if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
            message = cannotUse(path, "it is not a regular file");
            return nullptr;
        }
    }

    // Two rounds at most: the file as found, then a fresh one if it had to be moved aside.
    for (int round = 0; round < 2; ++round) {
        const bool existed = store->onDisk_ && exists(path);
        sqlite3* db = nullptr;
        const int rc = openConnection(path, db);
        if (rc != SQLITE_OK) {
            message = cannotUse(path, errorText(db, rc));
            closeDb(db);
            return nullptr;
        }
        if (sqlite3_db_readonly(db, "main") == 1) {
            message = cannotUse(path, "the file is read-only");
            closeDb(db);
            return nullptr;
        }

        struct stat st;
        Inspection found = inspect(db, store->onDisk_ && ::stat(path.c_str(), &st) == 0 && st.st_size > 0);
        if (found.verdict == Verdict::Failed) {
            message = cannotUse(path, found.what);
            closeDb(db);
            return nullptr;
        }
        if (found.verdict == Verdict::Foreign) {
            sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            closeDb(db);
            message = cannotUse(path, "it is a database of another program, not the game's progress (" + found.what +
                                          "); it is left as it is");
            return nullptr;
        }
        if (found.verdict == Verdict::Damaged) {
            // Leave the damaged file and its log exactly as found: no checkpoint on close.
            sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            closeDb(db);
            if (round > 0) {
                message = cannotUse(path, "a freshly created store reads back as damaged (" + found.what + ")");
                return nullptr;
            }
            const std::string dest = moveAside(path, error);
            if (dest.empty()) {
                message = cannotUse(path, "the file is damaged (" + found.what + ") and could not be moved aside (" +
                                              error + "); move or delete it");
                return nullptr;
            }
            removeSidecars(path);
            message =
                ("The progress store " + path + " was damaged (" + found.what + "); it was moved to ").append(dest) +
                " and the game starts with fresh progress.";
            continue;
        }

        if (!configure(db, error)) {
            message = cannotUse(path, error);
            closeDb(db);
            return nullptr;
        }
        if (store->onDisk_) {
            if (!existed) syncFolder(path);
            identify(path, store->device_, store->inode_);
        }
        store->db_ = db;
        store->values_ = std::move(found.values);
        return store;
    }
    return nullptr;  // not reached: the second round either returns a store or fails above
}

std::string SqliteStore::defaultPath() {
    namespace fs = std::filesystem;
    // A relative XDG_DATA_HOME is invalid by the convention that defines it, and is ignored.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome != nullptr && dataHome[0] == '/') return (fs::path(dataHome) / "hunt" / "progress.db").string();

    std::string home;
    if (const char* env = std::getenv("HOME"); env != nullptr && env[0] != '\0') {
        home = env;
    } else if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) {
        home = pw->pw_dir;
    }
    if (home.empty()) return "progress.db";  // no home at all: the working folder
    return (fs::path(home) / ".local" / "share" / "hunt" / "progress.db").string();
}

int32_t SqliteStore::readInt(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
}

void SqliteStore::writeInt(std::string_view key, int32_t value) {
    values_.insert_or_assign(std::string(key), value);
    pending_.insert_or_assign(std::string(key), value);
}

std::map<std::string, int32_t, std::less<>> SqliteStore::snapshot() const { return values_; }

void SqliteStore::save() { save(busy_ ? 0 : kSaveWaitMs, false); }

void SqliteStore::saveBeforeExit() { save(kLastSaveWaitMs, true); }

void SqliteStore::save(int waitMs, bool last) {
    ++saves_;
    std::string error;
    auto failed = [&](const std::string& why) {
        const size_t kept = pendingCount();
        lastError_ =
            "Could not save progress to " + path_ + ": " + why + "; " + std::to_string(kept) +
            (last ? " value(s) of progress are lost." : " value(s) are kept and will be written by the next save.");
        // said once for a run of saves that fail the same way; the last one is said by whoever
        // ends the run
        if (!last && why != failingWhy_) saveFailed(lastError_);
        failingWhy_ = why;
    };

    if (onDisk_) {
        // SQLite keeps writing to a file that was deleted under it, and those writes vanish with
        // it: notice the file is gone and recreate it with everything the game holds.
        struct stat st;
        if (::stat(path_.c_str(), &st) != 0) {
            if (errno != ENOENT) return failed(std::strerror(errno));
            rewriteAll_ = true;
            if (!reconnect(error)) return failed(error);
        } else if (db_ == nullptr || static_cast<uint64_t>(st.st_dev) != device_ ||
                   static_cast<uint64_t>(st.st_ino) != inode_) {
            return failed("another file now sits where the store was, and is left untouched");
        }
    }

    if (pending_.empty() && !rewriteAll_) {
        lastError_.clear();
        return;
    }
    sqlite3_busy_timeout(db_, waitMs);
    if (!commit(rewriteAll_ ? values_ : pending_, error, busy_)) {
        if (busy_) error += " (another process holds the file)";
        return failed(error);
    }
    busy_ = false;
    failingWhy_.clear();
    pending_.clear();
    rewriteAll_ = false;
    lastError_.clear();
}

bool SqliteStore::reconnect(std::string& error) {
    // Closing the old connection finishes with the deleted file and removes its log by name.
    if (db_ != nullptr) closeDb(db_);
    removeSidecars(path_);
    if (!makeFolders(path_, error)) return false;
    sqlite3* db = nullptr;
    const int rc = openConnection(path_, db);
    if (rc != SQLITE_OK) {
        error = "the file was removed and cannot be created again (" + errorText(db, rc) + ")";
        closeDb(db);
        return false;
    }
    if (!configure(db, error) || !identify(path_, device_, inode_)) {
        if (error.empty()) error = "the file was removed and cannot be created again";
        closeDb(db);
        return false;
    }
    syncFolder(path_);
    db_ = db;
    return true;
}

bool SqliteStore::commit(const std::map<std::string, int32_t, std::less<>>& rows, std::string& error, bool& busy) {
    busy = false;
    auto fail = [&] {
        error = sqlite3_errmsg(db_);
        busy = (sqlite3_extended_errcode(db_) & 0xff) == SQLITE_BUSY;
        if (!sqlite3_get_autocommit(db_)) execute(db_, "ROLLBACK");
        return false;
    };
    // IMMEDIATE takes the write lock up front, so a busy file fails here rather than mid-way.
    if (!execute(db_, "BEGIN IMMEDIATE")) return fail();
    {
        Statement insert(db_, "INSERT OR REPLACE INTO progress(key, value) VALUES(?1, ?2)");
        if (insert.prepareResult() != SQLITE_OK) return fail();
        for (const auto& [key, value] : rows) {
            sqlite3_bind_text(insert.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            sqlite3_bind_int(insert.get(), 2, value);
            if (sqlite3_step(insert.get()) != SQLITE_DONE) return fail();
            sqlite3_reset(insert.get());
        }
    }
    if (!execute(db_, "COMMIT")) return fail();
    return true;
}

}  // namespace platform
