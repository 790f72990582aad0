// The player's progress kept in a single SQLite file (one table, `progress(key, value)`).
//
// Everything is read into memory when the store opens; writes stay in memory until `save`, which
// commits every pending write in one transaction and returns only once it is on disk. A save that
// fails keeps its writes pending for the next one and reports why through `lastError`.
//
// Saves run on the game's thread between frames, so a file that another process holds is waited
// for only briefly (and not at all again until a save gets through): the game never freezes on
// it, and the next save point tries again. The last save of a run waits longer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/store/Store.h"

struct sqlite3;

namespace platform {

class SqliteStore final : public Store {
public:
    /// Open the store file at `path` (a plain file name, never read as a URI), creating it and any
    /// missing parent folders. `message` is cleared, or set to one line for the player when a
    /// damaged file was moved aside and the game starts with fresh progress. Returns null, with
    /// `message` saying which path failed and what to do, only when no usable store can be had at
    /// `path` (unwritable folder, file held by another process, a database of another program,
    /// which is left as it is, damaged file that cannot be moved, ...). ":memory:" keeps nothing.
    static std::unique_ptr<SqliteStore> open(const std::string& path, std::string& message);
    /// `$XDG_DATA_HOME/hunt/progress.db`, else `$HOME/.local/share/hunt/progress.db`.
    static std::string defaultPath();

    /// Does not save: the game decides when progress is written.
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    int32_t readInt(std::string_view key) const override;
    void writeInt(std::string_view key, int32_t value) override;
    /// Never throws. On failure the writes stay pending and `lastError` says why.
    void save() override;
    void saveBeforeExit() override;
    std::map<std::string, int32_t, std::less<>> snapshot() const override;
    /// Every call of `save`, including the ones that failed.
    uint64_t saveCount() const override { return saves_; }

    /// Why the last save failed; empty once a save succeeds.
    const std::string& lastError() const override { return lastError_; }
    /// Keys written since the last successful save.
    size_t pendingCount() const override { return rewriteAll_ ? values_.size() : pending_.size(); }
    const std::string& path() const { return path_; }

private:
    explicit SqliteStore(std::string path);
    bool reconnect(std::string& error);
    void save(int waitMs, bool last);
    bool commit(const std::map<std::string, int32_t, std::less<>>& rows, std::string& error, bool& busy);

    std::string path_;
    sqlite3* db_ = nullptr;
    bool onDisk_ = true;
    // The file the connection has open, to notice when it is deleted or replaced under us.
    uint64_t device_ = 0;
    uint64_t inode_ = 0;
    // Set when the file had to be recreated: the next commit writes every value, not only pending.
    bool rewriteAll_ = false;
    std::map<std::string, int32_t, std::less<>> values_;
    std::map<std::string, int32_t, std::less<>> pending_;
    uint64_t saves_ = 0;
    std::string lastError_;
    // A save that met a busy file: the saves after it do not wait until one gets through.
    bool busy_ = false;
    // Why the saves are failing (empty while they succeed): the same failure is told once.
    std::string failingWhy_;
};

}  // namespace platform
