/*
 * Checks what the progress store keeps, reports and refuses when it is closed, killed, locked out,
 * short of disk space or given a file it cannot use. Each fixture test works in a new temporary
 * folder, and many write values, save, and then open the same file through a second store to see
 * what reached the disk. Faults are made from outside the store: by rewriting bytes, through
 * separate SQLite connections, or in a child process that may kill itself. Messages are mostly
 * checked by fragments, so those words are part of the tested behaviour. The last test uses no
 * file and only sets environment variables, which it puts back.
 */
#include "platform/store/SqliteStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using platform::SqliteStore;

namespace {

// Reads the whole file as raw bytes. A file that cannot be opened gives no bytes and no error, so
// a caller that relies on its presence has to check for that itself.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole content. The stream closes on return, so the bytes are in the file before a
// store opens it.
void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Run SQL on the file through a connection of its own, as another program would.
void rawExec(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    // One call runs all the statements in the text. SQLite allocates the error text, so it is
    // given back with sqlite3_free, which accepts null.
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// A child process runs `body` and ends with its return value (or a signal it sends itself).
int runInChild(const std::function<int()>& body) {
    const pid_t pid = fork();
    // _exit ends the child here without running the exit handlers it inherited or writing out the
    // parent's buffered output a second time, and keeps it from going on into the remaining tests.
    if (pid == 0) _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    // Exit codes lie between 0 and 255, so adding 1000 keeps signals apart from them: a child
    // ended by SIGKILL, signal 9, gives 1009.
    if (WIFSIGNALED(status)) return 1000 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

// Gives each test a folder of its own and the path of a store in it. Tests that run many cases
// call removeDir and makeDir again, so that no case sees the files of the one before.
class SqliteStoreTest : public ::testing::Test {
protected:
    void SetUp() override { makeDir(); }
    void TearDown() override { removeDir(); }

    void makeDir() {
        // mkdtemp writes the unique name over the six X characters, so it needs a string it may
        // change.
        std::string tmpl = (fs::temp_directory_path() / "hunt-store-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        // Only the name is set; no file exists until a test or a store makes one.
        path = dir + "/progress.db";
    }
    void removeDir() {
        // The error code keeps the cleanup from throwing when something is already gone.
        std::error_code ec;
        // A test may have taken the write right from a folder, and files inside it could then not
        // be deleted, so the owner's rights are put back first.
        for (const auto& entry : fs::recursive_directory_iterator(dir, ec))
            if (entry.is_directory()) fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir, ec);
    }

    // Opens a store that is expected to be sound. The text placed in the message beforehand proves
    // that a good open clears it and does not merely leave it alone.
    std::unique_ptr<SqliteStore> open(const std::string& at) {
        std::string message = "left over";
        auto store = SqliteStore::open(at, message);
        EXPECT_NE(store, nullptr) << message;
        EXPECT_EQ(message, "") << "a sound store opens without a message";
        return store;
    }
    std::unique_ptr<SqliteStore> reopen() { return open(path); }

    // Files the store moved aside, without their journals.
    std::vector<std::string> damagedFiles() const {
        std::vector<std::string> found;
        // The whole name has to match: eight digits, six digits and perhaps a number. A log such
        // as the one ending in "-wal" therefore does not count as another damaged file.
        static const std::regex name(R"(progress\.db\.damaged-\d{8}-\d{6}(-\d+)?)");
        for (const auto& entry : fs::directory_iterator(dir)) {
            const std::string file = entry.path().filename().string();
            if (std::regex_match(file, name)) found.push_back(entry.path().string());
        }
        // The order in which a folder is listed is not fixed.
        std::sort(found.begin(), found.end());
        return found;
    }

    std::string dir;
    std::string path;
};

// The inner block closes the first store, so the second one has to read the values from the file.
// Keys that differ only in case are separate, and both ends of the 32-bit range must come back
// unchanged.
TEST_F(SqliteStoreTest, KeysAreExactAndAbsentKeysReadZeroAcrossReopen) {
    {
        auto store = reopen();
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->readInt("isnext"), 0);
        store->writeInt("isnext", 1);
        store->writeInt("IsNext", -2);
        store->writeInt("", 7);
        store->writeInt("hunt.best", INT32_MIN);
        store->writeInt("kills", INT32_MAX);
        store->save();
    }
    auto store = reopen();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->readInt("isnext"), 1);
    EXPECT_EQ(store->readInt("IsNext"), -2);
    EXPECT_EQ(store->readInt("ISNEXT"), 0);
    EXPECT_EQ(store->readInt(""), 7);
    EXPECT_EQ(store->readInt("hunt.best"), INT32_MIN);
    EXPECT_EQ(store->readInt("kills"), INT32_MAX);
    // Five keys were written. The reads of absent keys returned 0 without adding entries, or there
    // would be more.
    EXPECT_EQ(store->snapshot().size(), 5u);
}

TEST_F(SqliteStoreTest, OnlySavedWritesReachTheFile) {
    {
        auto store = reopen();
        ASSERT_NE(store, nullptr);
        store->writeInt("level", 1);
        store->save();
        store->writeInt("level", 2);
        store->writeInt("coins", 30);
        EXPECT_EQ(store->readInt("level"), 2) << "a write is seen at once in memory";
        // The two unsaved writes are pending; the saved value of "level" no longer counts.
        EXPECT_EQ(store->pendingCount(), 2u);
    }  // closing does not save
    auto store = reopen();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->readInt("level"), 1);
    EXPECT_EQ(store->readInt("coins"), 0);
}

TEST_F(SqliteStoreTest, SaveWritesEveryPendingValue) {
    auto store = reopen();
    ASSERT_NE(store, nullptr);
    for (int i = 0; i < 500; ++i) store->writeInt("animal." + std::to_string(i), i * 3);
    store->writeInt("animal.7", -1);  // a key written twice keeps its last value
    // Pending values are counted by key: 501 writes to 500 keys leave 500.
    EXPECT_EQ(store->pendingCount(), 500u);
    store->save();
    EXPECT_EQ(store->pendingCount(), 0u);
    EXPECT_EQ(store->lastError(), "");
    store->save();  // nothing pending: still counts as a save
    EXPECT_EQ(store->saveCount(), 2u);

    // The first store is still open here, so a store must not keep the file locked between its
    // saves.
    auto again = reopen();
    ASSERT_NE(again, nullptr);
    auto values = again->snapshot();
    ASSERT_EQ(values.size(), 500u);
    EXPECT_EQ(values["animal.7"], -1);
    // The last key got 499 times 3.
    EXPECT_EQ(values["animal.499"], 1497);
    EXPECT_EQ(values, store->snapshot());
}

// Builds a sound store of many rows, spread over many pages of the file.
void fillStore(const std::string& path) {
    // The store closes when this function returns, so callers find a finished file whose bytes
    // they can then spoil.
    std::string message;
    auto store = SqliteStore::open(path, message);
    ASSERT_NE(store, nullptr) << message;
    for (int i = 0; i < 3000; ++i) store->writeInt("trophy.room.shelf." + std::to_string(i), i);
    store->save();
}

// One way to spoil the store. The function receives a path in a new folder and creates the file
// there; the test then opens a store on it.
struct DamageCase {
    const char* name;
    std::function<void(const std::string& path)> make;
    const char* found;  // what the message must say was found
};

// Covers broken bytes as well as sound SQLite files whose progress table has the wrong shape or
// content. All of them must end the same way: the old file kept under another name, and a usable
// store at the path.
TEST_F(SqliteStoreTest, DamagedFileIsMovedAsideAndAFreshStoreTakesItsPlace) {
    const std::vector<DamageCase> cases = {
        {"text file", [](const std::string& p) { writeFile(p, "level=3\ncoins=20\n"); }, "not a database"},
        {"truncated database",
         [](const std::string& p) {
             fillStore(p);
             // The cut leaves the header at the front, so the file still begins like a database
             // but lacks its later pages.
             fs::resize_file(p, fs::file_size(p) / 2);
         },
         ""},
        {"garbled pages",
         [](const std::string& p) {
             fillStore(p);
             std::string bytes = readFile(p);
             // Starts at the second page, so the header and the schema stay readable and the
             // damage shows only further in. In a file of 12288 bytes, the pages at 4096 and 8192
             // would lose their first 64 bytes.
             for (size_t page = 4096; page + 4096 <= bytes.size(); page += 4096)
                 for (size_t i = 0; i < 64; ++i) bytes[page + i] = static_cast<char>(0xA5 ^ i);
             writeFile(p, bytes);
         },
         ""},
        // Rows still read back, but the key index is broken, so saves would fail or duplicate keys.
        {"garbled key index",
         [](const std::string& p) {
             fillStore(p);
             // Will hold the number of the page where the index on the key begins. SQLite makes
             // that index itself for a text primary key.
             int root = 0;
             sqlite3* db = nullptr;
             sqlite3_open(p.c_str(), &db);
             sqlite3_exec(
                 db, "SELECT rootpage FROM sqlite_schema WHERE type = 'index'",
                 [](void* out, int, char** row, char**) {
                     *static_cast<int*>(out) = std::atoi(row[0]);
                     // Zero tells SQLite to go on; any other value would abort the query.
                     return 0;
                 },
                 &root, nullptr);
             sqlite3_close(db);
             // Page 1 holds the schema, and 0 would mean that no index was found, so neither may
             // be overwritten here.
             ASSERT_GT(root, 1);
             std::string bytes = readFile(p);
             // SQLite counts pages from 1, so a root of 5 begins at 4 times 4096, which is byte
             // 16384. The whole index page is overwritten and the table's own pages are left
             // intact.
             for (size_t i = 0; i < 4096; ++i)
                 bytes[static_cast<size_t>(root - 1) * 4096 + i] = static_cast<char>(0xA5 ^ (i & 0xff));
             writeFile(p, bytes);
         },
         "integrity check failed"},
        {"garbled header",
         [](const std::string& p) {
             fillStore(p);
             std::string bytes = readFile(p);
             // A SQLite file begins with a fixed text of 16 bytes. The replacement is 16 bytes
             // too, so nothing after it moves.
             bytes.replace(0, 16, "not our format!!");
             writeFile(p, bytes);
         },
         "not a database"},
        {"progress with other columns",
         [](const std::string& p) { rawExec(p, "CREATE TABLE progress(key TEXT PRIMARY KEY, value TEXT)"); }, "layout"},
        {"progress without a primary key",
         [](const std::string& p) { rawExec(p, "CREATE TABLE progress(key TEXT, value INTEGER NOT NULL)"); }, "layout"},
        {"progress that is a view",
         [](const std::string& p) { rawExec(p, "CREATE TABLE t(a); CREATE VIEW progress AS SELECT a FROM t"); },
         "\"progress\" is not a table"},
        {"text value",
         [](const std::string& p) {
             // An INTEGER column does not force its type in SQLite: text that does not read as a
             // number is stored as text.
             rawExec(p,
                     "CREATE TABLE progress(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
                     "INSERT INTO progress VALUES('level', 'three')");
         },
         "\"level\" holds a value that is not an integer"},
        {"real value",
         [](const std::string& p) {
             // 2.5 cannot become an integer without loss, so SQLite keeps it as a real.
             rawExec(p,
                     "CREATE TABLE progress(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
                     "INSERT INTO progress VALUES('level', 2.5)");
         },
         "not an integer"},
        {"value wider than 32 bits",
         [](const std::string& p) {
             // 4294967296 is 2 to the power of 32. SQLite stores it happily in its 64-bit
             // integers, but an int32_t cannot hold it. The sound row before it shows that one bad
             // row condemns the file.
             rawExec(p,
                     "CREATE TABLE progress(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
                     "INSERT INTO progress VALUES('ok', 1), ('coins', 4294967296)");
         },
         "4294967296, outside the 32-bit range"},
        {"key that is not text",
         [](const std::string& p) {
             // A blob stays a blob even in a TEXT column, so the declared type of the key proves
             // nothing about the rows.
             rawExec(p,
                     "CREATE TABLE progress(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
                     "INSERT INTO progress VALUES(x'00ff', 1)");
         },
         "not text"},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp has already made a folder, and each case needs one without files moved aside
        // earlier, since exactly one is expected below.
        removeDir();
        makeDir();
        c.make(path);
        // Taken after the damage is done and before the store touches the file, for the comparison
        // with the moved copy.
        const std::string before = readFile(path);

        std::string message;
        auto store = SqliteStore::open(path, message);
        ASSERT_NE(store, nullptr) << message;
        const auto aside = damagedFiles();
        ASSERT_EQ(aside.size(), 1u) << message;
        EXPECT_EQ(readFile(aside[0]), before) << "the damaged file is kept exactly as found";
        // The message has to stay on one line.
        EXPECT_EQ(message.find('\n'), std::string::npos);
        EXPECT_NE(message.find(path + " was damaged"), std::string::npos) << message;
        EXPECT_NE(message.find(c.found), std::string::npos) << message;
        EXPECT_NE(message.find("moved to " + aside[0]), std::string::npos) << message;
        EXPECT_NE(message.find("fresh progress"), std::string::npos) << message;

        // Nothing is rescued from the damaged file, even where some rows could still be read. The
        // new store must then work in full: take a value, save it and show it after a reopen.
        EXPECT_TRUE(store->snapshot().empty());
        store->writeInt("level", 4);
        store->save();
        EXPECT_EQ(store->lastError(), "");
        // Closes the store first, so the next one reads the file as a later run would.
        store.reset();
        auto fresh = reopen();
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ(fresh->snapshot(), (std::map<std::string, int32_t, std::less<>>{{"level", 4}}));
    }
}

// A sound database whose schema names no progress table was never the game's: some other
// program's file, named by mistake. It is refused, and left exactly where and as it is.
TEST_F(SqliteStoreTest, ADatabaseOfAnotherProgramIsRefusedAndLeftInPlace) {
    const std::vector<DamageCase> cases = {
        {"another program's tables",
         [](const std::string& p) { rawExec(p, "CREATE TABLE scores(a, b); INSERT INTO scores VALUES(1, 2)"); },
         "no progress table"},
        {"another program's tables and index",
         [](const std::string& p) {
             // The UNIQUE column makes SQLite add an index of its own, so this schema holds a
             // table, an index and a view, none of them named progress.
             rawExec(p, "CREATE TABLE notes(id INTEGER PRIMARY KEY, body TEXT UNIQUE); CREATE VIEW v AS SELECT 1");
         },
         "no progress table"},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        removeDir();
        makeDir();
        c.make(path);
        const std::string before = readFile(path);
        std::string message;
        // Here no store comes back at all, unlike with a damaged file, and so nothing may be
        // written or renamed.
        EXPECT_EQ(SqliteStore::open(path, message), nullptr);
        EXPECT_NE(message.find("Cannot use the progress store at " + path), std::string::npos) << message;
        EXPECT_NE(message.find("a database of another program"), std::string::npos) << message;
        EXPECT_NE(message.find(c.found), std::string::npos) << message;
        EXPECT_NE(message.find("left as it is"), std::string::npos) << message;
        EXPECT_TRUE(damagedFiles().empty()) << "nothing is moved aside";
        EXPECT_EQ(readFile(path), before);
    }
}

// A name is a file name, whatever it looks like: never a URI that SQLite would read its own way.
TEST_F(SqliteStoreTest, NamesAreFilesEvenWhenTheyLookLikeAddresses) {
    // The names below are relative, so the working folder is moved into the test's folder and put
    // back at the end.
    const fs::path was = fs::current_path();
    fs::current_path(dir);
    for (const std::string name : {"file::memory:", "file:saves.db?mode=ro", "file:saves.db?vfs=nope"}) {
        SCOPED_TRACE(name);
        {
            auto store = open(name);
            ASSERT_NE(store, nullptr);
            store->writeInt("level", 3);
            store->save();
            EXPECT_EQ(store->lastError(), "");
        }
        // Read as URIs, these names would mean a database in memory, a read-only one and one with
        // an unknown file system layer. A regular file under the full name shows that none of that
        // happened.
        EXPECT_TRUE(fs::is_regular_file(dir + "/" + name)) << "the file of that very name holds the progress";
        auto again = open(name);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->readInt("level"), 3);
    }
    fs::current_path(was);
}

// The opens follow each other closely, so the new names must differ even where their digits would
// come out the same. Finding all three contents shows that no moved file replaced an earlier one.
TEST_F(SqliteStoreTest, EachDamagedFileGetsItsOwnName) {
    for (int i = 0; i < 3; ++i) {
        writeFile(path, "junk " + std::to_string(i));
        std::string message;
        ASSERT_NE(SqliteStore::open(path, message), nullptr) << message;
    }
    const auto aside = damagedFiles();
    ASSERT_EQ(aside.size(), 3u);
    std::vector<std::string> contents;
    contents.reserve(aside.size());
    for (const auto& file : aside) contents.push_back(readFile(file));
    // Sorting by name need not give the order in which the files were moved, so the contents are
    // sorted before they are compared.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"junk 0", "junk 1", "junk 2"}));
}

TEST_F(SqliteStoreTest, EmptyFileIsAFreshStoreNotDamage) {
    // Leaves a file of no bytes at the path, where the other tests start with no file at all.
    writeFile(path, "");
    auto store = reopen();
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(damagedFiles().empty());
}

// A store killed mid-run leaves its log of recent commits beside it. When the file itself then
// turns out damaged, that log goes with it and must not be replayed into the fresh store.
TEST_F(SqliteStoreTest, LogOfADamagedFileGoesWithItAndStaysOutOfTheFreshStore) {
    {
        auto store = reopen();
        ASSERT_NE(store, nullptr);
        store->writeInt("old.level", 1);
        store->save();
    }  // closed cleanly: everything is in the main file
    // The work is done in a child because a process killed by SIGKILL runs no destructors, so the
    // store is never closed and its log stays on disk. Results 2 and 3 mean that no store opened
    // and that the kill did not happen.
    const int result = runInChild([&] {
        std::string message;
        auto store = SqliteStore::open(path, message);
        if (!store) return 2;
        store->writeInt("old.level", 9);
        store->save();
        kill(getpid(), SIGKILL);
        return 3;
    });
    ASSERT_EQ(result, 1000 + SIGKILL);
    // SQLite keeps its write-ahead log under the file's name with "-wal" added. It is read before
    // anything opens the store again, since opening may replay or remove it.
    const std::string log = readFile(path + "-wal");
    ASSERT_FALSE(log.empty()) << "the killed run left its last commit in the log";
    std::string bytes = readFile(path);
    bytes.replace(0, 16, "not our format!!");
    writeFile(path, bytes);

    std::string message;
    auto store = SqliteStore::open(path, message);
    ASSERT_NE(store, nullptr) << message;
    EXPECT_NE(message.find("not a database"), std::string::npos) << message;
    // Neither the 1 from the main file nor the 9 from the log may appear.
    EXPECT_TRUE(store->snapshot().empty());
    const auto aside = damagedFiles();
    ASSERT_EQ(aside.size(), 1u);
    // The log is renamed to match the moved file, so SQLite would still see the two as a pair.
    EXPECT_EQ(readFile(aside[0] + "-wal"), log);
    store.reset();
    // A second open shows that no old log was left to be replayed later.
    EXPECT_TRUE(reopen()->snapshot().empty());
}

TEST_F(SqliteStoreTest, NoStoreWhenNoneCanBeMadeAtThePath) {
    writeFile(dir + "/file", "a plain file");
    fs::create_directory(dir + "/folder");
    struct Case {
        const char* name;
        std::string at;
    };
    // The first path needs a folder inside something that is a plain file; the second is itself a
    // folder, which SQLite cannot open as a database.
    std::vector<Case> cases = {
        {"folder under a plain file", dir + "/file/hunt/progress.db"},
        {"path is a folder", dir + "/folder"},
    };
    if (geteuid() != 0) {  // root writes anywhere, so permissions only count for others
        fs::create_directory(dir + "/locked");
        // With read and execute only, the folder can be entered and listed, but no file can be
        // created in it.
        fs::permissions(dir + "/locked", fs::perms::owner_read | fs::perms::owner_exec);
        cases.push_back({"read-only folder", dir + "/locked/progress.db"});
        // Filled while it is still writable; the write right is taken away afterwards.
        fillStore(dir + "/kept.db");  // saves to it could never succeed
        fs::permissions(dir + "/kept.db", fs::perms::owner_read);
        cases.push_back({"read-only file", dir + "/kept.db"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string message;
        EXPECT_EQ(SqliteStore::open(c.at, message), nullptr);
        EXPECT_NE(message.find(c.at), std::string::npos) << message;
        // The message must name the --store option as well as the path that failed.
        EXPECT_NE(message.find("--store"), std::string::npos) << message;
    }
    EXPECT_TRUE(fs::is_directory(dir + "/folder")) << "a folder in the way is not moved aside as damage";
    EXPECT_EQ(readFile(dir + "/file"), "a plain file");
}

// Another copy of the game holding the file is not damage: the player's progress must stay put.
TEST_F(SqliteStoreTest, FileHeldByAnotherProcessIsLeftAlone) {
    fillStore(path);
    const std::string before = readFile(path);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // The holder is a second connection in this process. In a database with a write-ahead log,
    // BEGIN EXCLUSIVE alone still lets others read; the exclusive locking mode shuts them out too,
    // so the store cannot even look at the file.
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; SELECT * FROM progress", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);

    std::string message;
    EXPECT_EQ(SqliteStore::open(path, message), nullptr);
    EXPECT_NE(message.find(path), std::string::npos) << message;
    // The lock has to go before the reopen below, which must find all 3000 values still in place.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    EXPECT_TRUE(damagedFiles().empty());
    auto store = reopen();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->snapshot().size(), 3000u);
}

TEST_F(SqliteStoreTest, SaveThatCannotCommitKeepsItsWrites) {
    auto store = reopen();
    ASSERT_NE(store, nullptr);
    store->writeInt("level", 1);
    store->save();
    store->writeInt("level", 2);
    store->writeInt("coins", 5);

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock but leaves reading possible, so only the commit of the
    // save is blocked.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    store->save();
    EXPECT_NE(store->lastError().find(path), std::string::npos) << store->lastError();
    EXPECT_EQ(store->pendingCount(), 2u);
    EXPECT_EQ(store->readInt("level"), 2);
    // The failed attempt is counted too: one good save and one failed save make 2.
    EXPECT_EQ(store->saveCount(), 2u);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    {
        auto onDisk = reopen();
        ASSERT_NE(onDisk, nullptr);
        EXPECT_EQ(onDisk->readInt("level"), 1) << "a failed save writes nothing";
        EXPECT_EQ(onDisk->readInt("coins"), 0);
    }

    // No value is written again here; the save succeeds with the two that the failed one kept.
    store->save();
    EXPECT_EQ(store->lastError(), "");
    EXPECT_EQ(store->pendingCount(), 0u);
    auto onDisk = reopen();
    ASSERT_NE(onDisk, nullptr);
    EXPECT_EQ(onDisk->readInt("level"), 2);
    EXPECT_EQ(onDisk->readInt("coins"), 5);
}

// Another copy of the game holds the file for writing while this one saves at every step of a
// first start: no save may hold the game up for the busy timeout (16 such saves took 16 s), the
// failure is said (once), nothing is lost, and the last save of the run waits for the holder to
// let go.
TEST_F(SqliteStoreTest, ASaveMeetingAHeldFileDoesNotHoldTheGameUp) {
    auto store = reopen();
    ASSERT_NE(store, nullptr);
    std::vector<std::string> said;
    // The callback collects what is reported, apart from lastError, so the test can tell how often
    // the failure is announced.
    store->onSaveFailed([&](const std::string& why) { said.push_back(why); });
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    const auto start = std::chrono::steady_clock::now();
    // Each round adds one value to those that could not be saved, so the pending values grow from
    // 1 to 16.
    for (int k = 1; k <= 16; ++k) {
        store->writeInt("Level" + std::to_string(k), 1);
        store->save();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 1.0) << "each save waited for the file as if the game could stand still";
    ASSERT_EQ(said.size(), 1u) << "the same failure is said once";
    EXPECT_NE(said[0].find("another process holds the file"), std::string::npos) << said[0];
    // The announcement dates from the first failure, with one value waiting, while lastError is
    // renewed at each save and ends at 16. A changed count alone does not make it a new failure.
    EXPECT_NE(said[0].find("1 value(s) are kept"), std::string::npos) << said[0];
    EXPECT_NE(store->lastError().find("16 value(s) are kept"), std::string::npos) << store->lastError();
    EXPECT_EQ(store->pendingCount(), 16u);

    // the holder lets go a moment after the game starts quitting
    std::thread release([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    });
    // Unlike save, this waits for the lock. The other thread frees it after about 200
    // milliseconds, so the wait has to last longer than that.
    store->saveBeforeExit();
    // The thread still uses the connection until it ends, so the join comes before the close.
    release.join();
    sqlite3_close(other);
    EXPECT_EQ(store->lastError(), "");
    EXPECT_EQ(reopen()->snapshot().size(), 16u);
}

// The last save of a run that cannot be made says the values are lost, not that a next save
// will write them.
TEST_F(SqliteStoreTest, ALastSaveThatFailsSaysTheProgressIsLost) {
    auto store = reopen();
    ASSERT_NE(store, nullptr);
    store->writeInt("level", 2);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    // The holder lets go only after this returns, so the save must give up by itself instead of
    // waiting for ever.
    store->saveBeforeExit();
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_NE(store->lastError().find("1 value(s) of progress are lost"), std::string::npos) << store->lastError();
    EXPECT_EQ(store->lastError().find("next save"), std::string::npos) << store->lastError();
}

// A full disk, made for real with a file-size limit (which binds root too) in a child process.
TEST_F(SqliteStoreTest, SaveOnAFullDiskKeepsItsWritesUntilThereIsRoom) {
    // The file-size limit and the ignored signal apply to a whole process, so they are set in a
    // child and end with it.
    const int result = runInChild([&] {
        std::string message;
        auto store = SqliteStore::open(path, message);
        if (!store) return 2;
        store->writeInt("level", 1);
        store->save();
        for (int i = 0; i < 400; ++i) store->writeInt("track." + std::to_string(i), i);

        // Writing past the limit raises SIGXFSZ, which would end the process. When it is ignored,
        // the write fails with an error that the store can report.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        // Only the soft limit drops to 0. The hard limit stays as it was, so the process may raise
        // the soft one again without special rights.
        const rlimit full{0, limit.rlim_max};
        setrlimit(RLIMIT_FSIZE, &full);
        store->save();
        const bool failedAndKept = !store->lastError().empty() && store->pendingCount() == 400;
        setrlimit(RLIMIT_FSIZE, &limit);
        if (!failedAndKept) return 3;

        // Room is back and nothing was written in between, so this save has to succeed with the
        // 400 kept values.
        store->save();
        if (!store->lastError().empty() || store->pendingCount() != 0) return 4;
        return 0;
    });
    ASSERT_EQ(result, 0) << "2: no store, 3: the save on a full disk did not fail keeping its writes, "
                            "4: the save after did not succeed";
    auto store = reopen();
    ASSERT_NE(store, nullptr);
    // 400 tracks and the level saved before the limit.
    EXPECT_EQ(store->snapshot().size(), 401u);
    EXPECT_EQ(store->readInt("track.399"), 399);
}

TEST_F(SqliteStoreTest, SaveRecreatesADeletedFileWithEverything) {
    auto store = reopen();
    ASSERT_NE(store, nullptr);
    store->writeInt("level", 1);
    store->save();
    store->writeInt("coins", 2);
    // On a POSIX system the open store still holds the removed file, so writes through the old
    // handle would succeed and reach nothing that has a name.
    ASSERT_TRUE(fs::remove(path));

    store->save();
    EXPECT_EQ(store->lastError(), "");
    auto onDisk = reopen();
    ASSERT_NE(onDisk, nullptr);
    // "level" had been saved and was no longer pending, so the new file must be written from all
    // the values in memory and not just from the waiting ones.
    EXPECT_EQ(onDisk->snapshot(), (std::map<std::string, int32_t, std::less<>>{{"coins", 2}, {"level", 1}}));

    onDisk.reset();
    store->writeInt("coins", 3);
    store->save();
    EXPECT_EQ(store->lastError(), "");
    EXPECT_EQ(reopen()->readInt("coins"), 3) << "later saves go to the recreated file";
}

TEST_F(SqliteStoreTest, SaveDoesNotOverwriteWhatTookTheFilesPlace) {
    auto store = reopen();
    ASSERT_NE(store, nullptr);
    store->writeInt("level", 1);
    store->save();
    store->writeInt("coins", 2);
    // The real file goes elsewhere and a folder takes its name, so the store finds something at
    // its path that it may neither replace nor remove.
    fs::rename(path, dir + "/moved.db");
    fs::create_directory(path);

    store->save();
    EXPECT_NE(store->lastError().find(path), std::string::npos) << store->lastError();
    EXPECT_EQ(store->pendingCount(), 1u);
    EXPECT_TRUE(fs::is_directory(path));

    // This removes the folder only if it is empty. With the path free, the same store makes a new
    // file holding both the saved and the pending value.
    fs::remove(path);
    store->save();
    EXPECT_EQ(store->lastError(), "");
    auto onDisk = reopen();
    ASSERT_NE(onDisk, nullptr);
    EXPECT_EQ(onDisk->snapshot(), (std::map<std::string, int32_t, std::less<>>{{"coins", 2}, {"level", 1}}));
}

TEST_F(SqliteStoreTest, SavedValuesSurviveTheProcessBeingKilledRightAfterASave) {
    constexpr int kValues = 300;
    const std::string nested = dir + "/data/hunt/progress.db";  // folders made on the way
    // The child ends itself straight after its last save, so the values have only the save itself
    // to rely on, not an orderly close.
    const int result = runInChild([&] {
        std::string message;
        auto store = SqliteStore::open(nested, message);
        if (!store) return 2;
        for (int i = 0; i < kValues; ++i) {
            store->writeInt("deer." + std::to_string(i), i * 11 - 500);
            // Saves after every 25 values, twelve times in all. The last index, 299, leaves 24
            // when divided by 25, so nothing is pending at the kill.
            if (i % 25 == 24) store->save();
        }
        if (!store->lastError().empty()) return 3;
        kill(getpid(), SIGKILL);
        return 4;
    });
    ASSERT_EQ(result, 1000 + SIGKILL);

    auto store = open(nested);
    ASSERT_NE(store, nullptr);
    const auto values = store->snapshot();
    ASSERT_EQ(values.size(), static_cast<size_t>(kValues));
    // The values run from -500 for index 0 to 2789 for index 299, so negative numbers are covered
    // too.
    for (int i = 0; i < kValues; ++i) EXPECT_EQ(store->readInt("deer." + std::to_string(i)), i * 11 - 500) << i;
}

TEST(SqliteStoreDefaultPath, FollowsTheDataHomeConvention) {
    struct Case {
        const char* dataHome;  // null: unset
        const char* home;
        std::string expected;
    };
    // A slash at the end is not doubled. A data home that is unset or a relative path is passed
    // over for the folder under HOME.
    const Case cases[] = {
        {"/xdg/data", "/home/ann", "/xdg/data/hunt/progress.db"},
        {"/xdg/data/", "/home/ann", "/xdg/data/hunt/progress.db"},
        {"", "/home/ann", "/home/ann/.local/share/hunt/progress.db"},
        {nullptr, "/home/ann", "/home/ann/.local/share/hunt/progress.db"},
        {"relative/data", "/home/ann", "/home/ann/.local/share/hunt/progress.db"},
    };
    // Copies the value, because the pointer from getenv may no longer be good once the variable is
    // changed. An unset variable is kept apart from one that is set.
    auto saved = [](const char* name) -> std::optional<std::string> {
        const char* v = getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    const auto oldDataHome = saved("XDG_DATA_HOME");
    const auto oldHome = saved("HOME");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dataHome ? c.dataHome : "(unset)");
        if (c.dataHome) setenv("XDG_DATA_HOME", c.dataHome, 1);
        else unsetenv("XDG_DATA_HOME");
        setenv("HOME", c.home, 1);
        EXPECT_EQ(SqliteStore::defaultPath(), c.expected);
    }
    // A variable that was unset before is removed again, so later tests in this process see the
    // environment as it was.
    auto restore = [](const char* name, const std::optional<std::string>& v) {
        if (v) setenv(name, v->c_str(), 1);
        else unsetenv(name);
    };
    restore("XDG_DATA_HOME", oldDataHome);
    restore("HOME", oldHome);
}

}  // namespace
