// The persistent key-value store of 32-bit integers that holds the player's progress.
// Keys are compared exactly, letter case included. A key never written reads 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class Store {
public:
    virtual ~Store() = default;
    /// The stored value; 0 for a key never written.
    virtual int32_t readInt(std::string_view key) const = 0;
    /// Stored in memory at once; later reads see it. Durable after the next `save`.
    virtual void writeInt(std::string_view key, int32_t value) = 0;
    /// Make every value written so far durable. A store that cannot (its file held by another
    /// process, the disk full) keeps them for the next save and says why in `lastError`, and tells
    /// the failure notice set with `onSaveFailed`.
    virtual void save() = 0;
    /// The last save of a run, as the game ends: like `save`, but it waits longer for a file that
    /// another process holds, and what it cannot write is lost.
    virtual void saveBeforeExit() { save(); }
    /// Why the last save failed; empty once a save succeeds (and for a store that keeps nothing).
    virtual const std::string& lastError() const {
        static const std::string none;
        return none;
    }
    /// Values written and not yet made durable by a save.
    virtual size_t pendingCount() const { return 0; }
    /// Told why saves fail, once for a run of saves that fail the same way, the last save of a run
    /// aside (a run shows it on the engine's warning channel; its end says what the last one lost).
    void onSaveFailed(std::function<void(const std::string&)> notice) { saveFailed_ = std::move(notice); }
    /// Every key with its value, in key order (for the driver and tests).
    virtual std::map<std::string, int32_t, std::less<>> snapshot() const = 0;
    /// Number of saves so far in this run.
    virtual uint64_t saveCount() const = 0;

protected:
    void saveFailed(const std::string& why) const {
        if (saveFailed_) saveFailed_(why);
    }

private:
    std::function<void(const std::string&)> saveFailed_;
};

/// Keeps nothing beyond the process: tests, the driver and `--store :memory:`.
class MemoryStore final : public Store {
public:
    int32_t readInt(std::string_view key) const override {
        auto it = values_.find(key);
        return it == values_.end() ? 0 : it->second;
    }
    void writeInt(std::string_view key, int32_t value) override { values_.insert_or_assign(std::string(key), value); }
    void save() override { ++saves_; }
    std::map<std::string, int32_t, std::less<>> snapshot() const override { return values_; }
    uint64_t saveCount() const override { return saves_; }

private:
    std::map<std::string, int32_t, std::less<>> values_;
    uint64_t saves_ = 0;
};

}  // namespace platform
