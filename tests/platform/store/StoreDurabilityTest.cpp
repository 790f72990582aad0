// The player's progress when the game is killed at any moment. A child process opens the store
// file as the game does and writes and saves the way the game does (single values, bursts,
// overwrites, the menu's ladder, the level completion), telling the parent through a pipe what
// each save is about to commit and when the save has returned. The parent kills it with SIGKILL
// at a random moment, then checks that the file opens as a sound store holding everything saved
// up to the kill, and that a save cut short by the kill committed all of its values or none.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cli/Runtime.h"
#include "game/flow/Progress.h"
#include "platform/store/SqliteStore.h"
#include "platform/time/Random.h"

namespace fs = std::filesystem;
using Values = std::map<std::string, int32_t, std::less<>>;

namespace {

// Every key the child may write: the game's own keys, the ladder's mode keys, and a few that test
// the edges of key handling (empty, blanks, long). The parent's own key comes last.
const std::vector<std::string>& keyTable() {
    static const std::vector<std::string> keys = [] {
        namespace p = game::progress;
        std::vector<std::string> k = {p::kLevelsNo,      p::kEnvironment,   p::kContinue,
                                      p::kSelectionFlag, p::kShowcaseEntry, p::kLevelsUnlocked};
        for (int m = 1; m <= 16; ++m) k.push_back(p::modeKey(m));
        k.insert(k.end(), {"", "hunt best", "kills", std::string(200, 'k'), "parent.round"});
        return k;
    }();
    return keys;
}
const uint8_t kParentKey = static_cast<uint8_t>(keyTable().size() - 1);  // "parent.round"

int keyIndex(std::string_view key) {
    const auto& keys = keyTable();
    for (size_t i = 0; i < keys.size(); ++i)
        if (keys[i] == key) return static_cast<int>(i);
    return -1;
}

// One message of the child. It stays under PIPE_BUF, so each one reaches the pipe whole or not
// at all, also when the writer is killed in the middle of sending.
enum Kind : uint8_t {
    kOpened = 1,  // the store opened; the entries are its values as read
    kBegin,       // a save starts; the entries are every write it is about to commit
    kSaved,       // that save returned with no error
    kFailed,      // something went wrong in the child; `batch` holds a code
};
constexpr size_t kMaxEntries = 40;
struct Message {
    uint8_t kind = 0;
    uint8_t count = 0;
    uint8_t damaged = 0;  // kOpened: the store came with a message (a file moved aside)
    uint8_t unused = 0;
    uint32_t batch = 0;
    uint8_t keys[kMaxEntries] = {};
    int32_t values[kMaxEntries] = {};
};
static_assert(sizeof(Message) < PIPE_BUF);

// The store as the child's game sees it: each save is announced with everything it commits, and
// confirmed once it has returned.
class ReportingStore final : public platform::Store {
public:
    ReportingStore(platform::SqliteStore& inner, int fd) : inner_(inner), fd_(fd) {}

    int32_t readInt(std::string_view key) const override { return inner_.readInt(key); }
    void writeInt(std::string_view key, int32_t value) override {
        const int i = keyIndex(key);
        if (i < 0) fail(10);
        inner_.writeInt(key, value);
        pending_.insert_or_assign(static_cast<uint8_t>(i), value);
    }
    void save() override {
        Message begin;
        begin.kind = kBegin;
        begin.batch = ++batch_;
        for (const auto& [k, v] : pending_) {
            begin.keys[begin.count] = k;
            begin.values[begin.count] = v;
            ++begin.count;
        }
        send(fd_, begin);
        inner_.save();
        if (!inner_.lastError().empty()) fail(11);
        pending_.clear();
        Message saved;
        saved.kind = kSaved;
        saved.batch = batch_;
        send(fd_, saved);
    }
    Values snapshot() const override { return inner_.snapshot(); }
    uint64_t saveCount() const override { return inner_.saveCount(); }

    static void send(int fd, const Message& m) {
        if (::write(fd, &m, sizeof m) != static_cast<ssize_t>(sizeof m)) _exit(12);
    }
    void fail(uint32_t code) const {
        Message m;
        m.kind = kFailed;
        m.batch = code;
        send(fd_, m);
        _exit(static_cast<int>(code));
    }

private:
    platform::SqliteStore& inner_;
    int fd_;
    uint32_t batch_ = 0;
    std::map<uint8_t, int32_t> pending_;
};

int32_t someValue(platform::Random& r) {
    switch (r.range(0, 8)) {
        case 0: return INT32_MIN;
        case 1: return INT32_MAX;
        case 2: return 0;
        case 3: return r.range(-1000, 0);
        default: return r.range(0, 100);
    }
}

// The child: opens the file and plays with its progress until it is killed.
[[noreturn]] void childRun(const std::string& path, int fd, uint64_t seed) {
    std::string message;
    std::unique_ptr<platform::Store> opened = hunt::openStore(path, message);
    auto* sqlite = dynamic_cast<platform::SqliteStore*>(opened.get());
    Message hello;
    hello.kind = kOpened;
    if (!sqlite) {
        hello.kind = kFailed;
        hello.batch = 20;
        ReportingStore::send(fd, hello);
        _exit(20);
    }
    hello.damaged = message.empty() ? 0 : 1;
    for (const auto& [key, value] : sqlite->snapshot()) {
        const int i = keyIndex(key);
        if (i < 0 || hello.count == kMaxEntries) _exit(21);
        hello.keys[hello.count] = static_cast<uint8_t>(i);
        hello.values[hello.count] = value;
        ++hello.count;
    }
    ReportingStore::send(fd, hello);

    ReportingStore store(*sqlite, fd);
    platform::DebugLog log;
    platform::Random r(seed);
    const auto& keys = keyTable();
    const int32_t childKeys = kParentKey;  // every key but the parent's
    for (;;) {
        const int what = r.range(0, 100);
        if (what < 25) {
            // one value, saved at once
            store.writeInt(keys[static_cast<size_t>(r.range(0, childKeys))], someValue(r));
            store.save();
        } else if (what < 45) {
            // a burst of writes, keys repeated and overwritten, committed by one save
            for (int n = r.range(2, 24); n > 0; --n)
                store.writeInt(keys[static_cast<size_t>(r.range(0, childKeys))], someValue(r));
            store.save();
        } else if (what < 55) {
            // a write the game leaves for a later save ("Next", the showcase step)
            store.writeInt(r.range(0, 2) ? game::progress::kContinue : game::progress::kShowcaseEntry, r.range(0, 5));
        } else if (what < 65) {
            // the menu opens: mode keys reading 0 become 1, one save each
            for (int m = r.range(0, 4); m > 0; --m) store.writeInt(game::progress::modeKey(r.range(1, 17)), 0);
            game::progress::initialiseLadder(store);
        } else if (what < 75) {
            // an environment and then a level picked in the menu
            store.writeInt(game::progress::kEnvironment, r.range(0, 3));
            store.save();
            store.writeInt(game::progress::kLevelsNo, r.range(1, 76));
        } else if (what < 90) {
            // a level completed: at its mode's highest open level the ladder opens the next one
            const int mode = r.range(1, 16);
            const int32_t open = store.readInt(game::progress::modeKey(mode));
            const int32_t level = 5 * (mode - 1) + std::clamp(open, 1, 5) - 1 + (r.range(0, 4) == 0 ? -1 : 0);
            game::progress::advanceLadder(store, log, level);
        } else {
            // the level selection reads the ladder and clears "IsNext"
            if (r.range(0, 2)) store.writeInt(game::progress::kSelectionFlag, 1);
            game::progress::readLadder(store, game::progress::kLevels, [](size_t, bool) {});
        }
        if (log.lines().size() > 1000) log.clear();
    }
}

Values toValues(const Message& m) {
    Values v;
    for (size_t i = 0; i < m.count; ++i) v.insert_or_assign(keyTable()[m.keys[i]], m.values[i]);
    return v;
}

void applyWrites(Values& state, const Values& writes) {
    for (const auto& [k, v] : writes) state.insert_or_assign(k, v);
}

std::string describe(const Values& v) {
    std::string out = "{";
    for (const auto& [k, value] : v)
        out += " " + (k.size() > 20 ? k.substr(0, 20) + "..." : k) + "=" + std::to_string(value);
    return out + " }";
}

bool readMessage(int fd, Message& m) {
    auto* bytes = reinterpret_cast<char*>(&m);
    size_t got = 0;
    while (got < sizeof m) {
        const ssize_t n = ::read(fd, bytes + got, sizeof m - got);
        if (n == 0) return false;
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        got += static_cast<size_t>(n);
    }
    return true;
}

void sleepMicroseconds(long us) {
    timespec t{us / 1000000, (us % 1000000) * 1000};
    while (nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

struct Figures {
    int rounds = 0;
    int killedInOpen = 0;
    int killedInSave = 0;  // a save had been announced and had not returned
    int savesReturned = 0;
    long valuesReported = 0;  // values in saves that returned before the kill
    long valuesChecked = 0;   // values compared with the file after a kill
    int valuesLost = 0;
    int tornSaves = 0;  // nothing lost, yet the file matches neither state: a save half committed
    int damagedOpens = 0;
    int cutSavesCommitted = 0;
};

class StoreDurability : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "hunt-durability-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        path = dir + "/progress.db";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    bool noFileMovedAside() const {
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.path().filename().string().find(".damaged-") != std::string::npos) return false;
        return true;
    }

    // The file's values must be one of the states a kill can leave: everything confirmed, or
    // that plus the whole of the save that was cut short.
    void checkAgainst(const Values& found, const std::vector<Values>& candidates, const char* who, int round) {
        for (const Values& c : candidates)
            if (found == c) {
                figures.valuesChecked += static_cast<long>(c.size());
                if (candidates.size() > 1 && &c == &candidates.back() && candidates.front() != candidates.back())
                    ++figures.cutSavesCommitted;
                return;
            }
        const Values& confirmed = candidates.front();
        int lost = 0;
        for (const auto& [k, v] : confirmed) {
            auto it = found.find(k);
            bool explained = it != found.end() && it->second == v;
            if (!explained && candidates.size() > 1) {
                auto later = candidates.back().find(k);
                explained = it != found.end() && later != candidates.back().end() && later->second == it->second;
            }
            lost += explained ? 0 : 1;
        }
        figures.valuesLost += lost;
        if (lost == 0) ++figures.tornSaves;
        ADD_FAILURE() << who << " after round " << round << " read " << describe(found) << "\n  confirmed "
                      << describe(confirmed)
                      << (candidates.size() > 1 ? "\n  or with the cut save " + describe(candidates.back()) : "");
    }

    std::string dir;
    std::string path;
    Figures figures;
};

TEST_F(StoreDurability, EverySavedValueSurvivesAKillAtAnyMoment) {
    constexpr int kRounds = 200;
    platform::Random r(20240611);
    // What the file may hold now: the confirmed state, and that plus a save cut short by the kill.
    std::vector<Values> candidates{Values{}};

    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const uint64_t childSeed = 1000 + static_cast<uint64_t>(round);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(pipeFds[0]);
            childRun(path, pipeFds[1], childSeed);
        }
        ::close(pipeFds[1]);
        const int fd = pipeFds[0];

        // When to kill: a few rounds while the store opens, the rest after a random number of
        // messages and then a random fraction of a millisecond, which lands inside saves as often
        // as between them.
        const bool duringOpen = r.range(0, 10) == 0;
        const int messagesBeforeKill = duringOpen ? 0 : r.range(1, 40);
        const long delay = duringOpen ? r.range(0, 1000) : r.range(0, 800);

        Values state = candidates.front();
        std::optional<Values> cut;  // the writes of a save announced and not yet confirmed
        bool opened = false;
        std::string childFault;
        auto handle = [&](const Message& m) {
            switch (m.kind) {
                case kOpened: {
                    opened = true;
                    if (m.damaged) ++figures.damagedOpens;
                    checkAgainst(toValues(m), candidates, "the child's open", round - 1);
                    state = toValues(m);
                    break;
                }
                case kBegin: cut = toValues(m); break;
                case kSaved:
                    if (cut) {
                        figures.valuesReported += static_cast<long>(cut->size());
                        applyWrites(state, *cut);
                    }
                    cut.reset();
                    ++figures.savesReturned;
                    break;
                case kFailed: childFault = "the child failed with code " + std::to_string(m.batch); break;
                default: childFault = "unknown message " + std::to_string(m.kind);
            }
        };

        Message m;
        for (int seen = 0; seen < messagesBeforeKill && readMessage(fd, m); ++seen) handle(m);
        sleepMicroseconds(delay);
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // Everything the child sent before it died is still in the pipe.
        while (readMessage(fd, m)) handle(m);
        ::close(fd);
        ASSERT_EQ(childFault, "");
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended by itself: " << status;

        ++figures.rounds;
        if (!opened) {
            // killed before it read anything: the file holds what it held before
            ++figures.killedInOpen;
        } else {
            candidates = {state};
            if (cut) {
                ++figures.killedInSave;
                Values withCut = state;
                applyWrites(withCut, *cut);
                candidates.push_back(withCut);
            }
        }

        // Every other round on average the parent opens the file itself, checks it and writes on;
        // otherwise the next child's open reads what this kill left.
        if (round + 1 == kRounds || r.range(0, 2) == 0) {
            std::string message;
            auto store = platform::SqliteStore::open(path, message);
            ASSERT_NE(store, nullptr) << message;
            if (!message.empty()) ++figures.damagedOpens;
            EXPECT_EQ(message, "");
            checkAgainst(store->snapshot(), candidates, "the parent's open", round);
            Values found = store->snapshot();
            store->writeInt(keyTable()[kParentKey], round);
            store->save();
            EXPECT_EQ(store->lastError(), "");
            EXPECT_EQ(store->pendingCount(), 0u);
            found.insert_or_assign(keyTable()[kParentKey], round);
            candidates = {found};
        }
        ASSERT_TRUE(noFileMovedAside()) << "a store file was moved aside as damaged";
        if (HasFailure()) break;
    }

    // The last value the parent wrote is there after a clean close.
    std::string message;
    auto store = platform::SqliteStore::open(path, message);
    ASSERT_NE(store, nullptr) << message;
    EXPECT_EQ(store->snapshot(), candidates.front());

    EXPECT_EQ(figures.valuesLost, 0);
    EXPECT_EQ(figures.tornSaves, 0);
    EXPECT_EQ(figures.damagedOpens, 0);
    // The random kills must reach the places that matter, or the test proves little.
    EXPECT_GT(figures.killedInSave, kRounds / 10);
    EXPECT_GT(figures.killedInOpen, 0);
    EXPECT_GT(figures.valuesReported, 1000);

    const std::string summary =
        std::to_string(figures.rounds) + " rounds, " + std::to_string(figures.savesReturned) + " saves returned, " +
        std::to_string(figures.valuesReported) + " values reported saved, " + std::to_string(figures.valuesChecked) +
        " values checked after kills, " + std::to_string(figures.killedInSave) + " kills inside a save (" +
        std::to_string(figures.cutSavesCommitted) + " of them committed whole), " +
        std::to_string(figures.killedInOpen) + " kills before the store opened, " + std::to_string(figures.valuesLost) +
        " values lost, " + std::to_string(figures.tornSaves) + " torn saves, " + std::to_string(figures.damagedOpens) +
        " damaged opens";
    RecordProperty("figures", summary);
    std::cout << summary << "\n";
}

}  // namespace
