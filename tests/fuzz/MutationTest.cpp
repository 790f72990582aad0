// Seeded mutations of everything the game reads from outside: the content's scene, template,
// index and asset files, the settings file, scenario scripts, the progress file and the player's
// settings file. Each seed
// is a real file; each mutation breaks it in one deterministic way (flipped bytes, a cut, garbage,
// bad UTF-8, a key removed or doubled, a value of another type, a number out of range, deep
// nesting). Whatever the damage: no crash, no hang, no sanitizer report, and a damage that
// cannot be harmless is answered with a message while the game keeps what it can.
//
// A failure prints the seed, the input and the mutation; HUNT_MUTATION_SEED=N runs another round.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli/Driver.h"
#include "cli/Runtime.h"
#include "game/GameTypes.h"
#include "game/flow/GameManager.h"
#include "game/flow/MainMenuManager.h"
#include "game/flow/Progress.h"
#include "platform/scene/PlayerSettingsFile.h"
#include "platform/store/SqliteStore.h"
#include "tests/support/JsonText.h"
#include "tests/support/ScriptBudget.h"
#include "tests/support/ShippedFiles.h"

namespace {

namespace fs = std::filesystem;
namespace jt = testing_support::json_text;
using testing_support::shippedFiles;
using testing_support::withinFrames;

// The time handed to runFrame for one frame; at 60 frames a second the boot wait of 30 frames
// below covers half a second of game time.
constexpr float kStep = 1.0f / 60.0f;

// Unset or empty means round 1, so a plain run is repeatable. The text is read as a decimal
// number, and text that does not start with one gives 0, which works as a seed like any other.
uint64_t roundSeed() {
    if (const char* s = std::getenv("HUNT_MUTATION_SEED"); s && *s) return std::strtoull(s, nullptr, 10);
    return 1;
}

/// SplitMix64: the same numbers on every platform and library.
class Rng {
public:
    // The seed is the whole state, and the sequence depends on nothing but the number of draws
    // made so far. Adding, removing or reordering a draw in a test therefore changes every later
    // mutation of that test for the same seed.
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint64_t next() {
        // Unsigned arithmetic wraps by definition, so the overflow here is intended. The constant
        // is added before the mixing, which is why a seed of 0 does not get stuck at 0.
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // A number from 0 to n - 1. For n = 0 it returns 0 without drawing, so the sequence does not
    // advance.
    size_t below(size_t n) { return n ? static_cast<size_t>(next() % n) : 0; }
    template <class T>
    const T& pick(const std::vector<T>& v) {
        // The list must not be empty: below(0) is 0, and there would be no element 0 to refer to.
        // Callers check first or pass a fixed list.
        return v[below(v.size())];
    }

private:
    uint64_t state_;
};

// The names fit JSON damage, but mutateScript borrows them for script lines: RemoveKey is a lost
// line there and Truncate an unclosed quote. mustBeReported and the checks of the tests go by
// these values.
enum class Kind { Flip, Truncate, Garbage, BadUtf8, RemoveKey, DuplicateKey, SwapType, HugeNumber, DeepNesting };

const char* kindName(Kind k) {
    // There is no default case, so a compiler that warns about unhandled enumerators points here
    // when a Kind is added. The "?" after the switch covers a value outside the enumeration.
    switch (k) {
        case Kind::Flip: return "flipped bytes";
        case Kind::Truncate: return "cut short";
        case Kind::Garbage: return "garbage inserted";
        case Kind::BadUtf8: return "bad UTF-8";
        case Kind::RemoveKey: return "key removed";
        case Kind::DuplicateKey: return "key doubled";
        case Kind::SwapType: return "value of another type";
        case Kind::HugeNumber: return "number out of range";
        case Kind::DeepNesting: return "deep nesting";
    }
    return "?";
}

/// Flipped bytes and a removed key can leave a file that is still sound; every other damage
/// must be answered with a message.
bool mustBeReported(Kind k) { return k != Kind::Flip && k != Kind::RemoveKey; }

// The result of one mutation: the damaged text together with what a test needs to judge and
// describe it.
struct Mutation {
    // The damage really done, which can differ from the kind asked for when the seed has no place
    // for that one. Tests must judge by this field and not by their own request.
    Kind kind;
    std::string text;
    std::string what;  ///< where and how, for the failure message
};

// Deep enough that a reader recursing once per level without a limit would be likely to run out of
// stack.
constexpr size_t kDeep = 100000;

std::string nested(std::string_view inner, bool objects) {
    std::string out;
    // Each object level adds the six characters {"x": and one closing brace, seven in all; an
    // array level adds two. At 100000 levels that is 700000 or 200000 bytes beyond the inner
    // value, reserved at once.
    out.reserve(inner.size() + kDeep * (objects ? 7 : 2));
    for (size_t i = 0; i < kDeep; ++i) out += objects ? "{\"x\": " : "[";
    out += inner;
    for (size_t i = 0; i < kDeep; ++i) out += objects ? "}" : "]";
    return out;
}

/// One deterministic mutation of a JSON file.
Mutation mutateJson(const std::string& seed, Kind kind, Rng& rng) {
    // The text starts as a copy of the seed. Positions from jt::sites refer to the unchanged seed,
    // so the branches that use them make a single edit.
    Mutation m{kind, seed, ""};
    const jt::Sites sites = jt::sites(seed);
    auto at = [](size_t pos) { return " at byte " + std::to_string(pos); };
    switch (kind) {
        case Kind::Flip: {
            // One to four single-bit flips. The length stays the same, so positions drawn from the
            // seed's size fit the text. Two flips can hit the same bit and cancel out, one reason
            // why this kind need not be reported.
            const size_t n = 1 + rng.below(4);
            for (size_t i = 0; i < n; ++i) {
                const size_t pos = rng.below(seed.size());
                m.text[pos] = static_cast<char>(m.text[pos] ^ (1 << rng.below(8)));
                m.what += at(pos);
            }
            return m;
        }
        case Kind::Truncate: {
            // The cut falls before the last character that is not white space, so the closing
            // bracket is always lost. Cutting only the final newline would leave a sound file and
            // make the demand for a message wrong. For {"a": 1} the last index is 7, so at most
            // the first 6 characters remain.
            size_t last = seed.find_last_not_of(" \n\r\t");
            const size_t pos = rng.below(last);
            m.text.resize(pos);
            m.what = at(pos);
            return m;
        }
        case Kind::Garbage: {
            // Values 1 to 8 stop short of tab (9) and newline (10), which JSON allows between
            // tokens. The random bytes that follow might happen to be harmless, so this first byte
            // is what guarantees the damage.
            std::string junk(1, static_cast<char>(1 + rng.below(8)));  // a control byte: never valid JSON
            for (size_t i = rng.below(16); i > 0; --i) junk += static_cast<char>(rng.below(256));
            // The size itself is a valid position here: the junk is then appended after the end of
            // the document.
            const size_t pos = rng.below(seed.size() + 1);
            m.text.insert(pos, junk);
            m.what = std::to_string(junk.size()) + " bytes" + at(pos);
            return m;
        }
        case Kind::BadUtf8: {
            // Each entry is malformed in a different way, so a reader that checks for just one
            // sort of bad sequence lets the others through.
            static const std::vector<std::string> bad = {"\xff",     "\xc3\x28", "\xed\xa0\x80",
                                                         "\xc0\xaf", "\xe2\x82", "\xf8\x88\x80\x80\x80"};
            // One past the start of the span lands behind the opening quote, so the bytes become
            // part of the string's content. Without any string they go to the front of the file.
            const size_t pos = sites.strings.empty() ? 0 : rng.pick(sites.strings).begin + 1;
            m.text.insert(pos, rng.pick(bad));
            m.what = "in a string" + at(pos);
            return m;
        }
        default: break;
    }
    // The limits differ on purpose: 1e39 and 1e300 fit a double but not a float, whose largest
    // value is about 3.4e38, while 1e999 is beyond a double too. A file without numbers falls
    // through and ends in the deep nesting branch at the bottom.
    if (kind == Kind::HugeNumber && !sites.numbers.empty()) {
        static const std::vector<std::string> huge = {"1e39", "-1e39", "1e300", "-1e300", "1e999"};
        const jt::Span n = rng.pick(sites.numbers);
        const std::string& with = rng.pick(huge);
        m.what = seed.substr(n.begin, n.end - n.begin) + " -> " + with + at(n.begin);
        m.text = jt::replaced(seed, n, with);
        return m;
    }
    // a value that stands for another (a setting, a template) may be swapped for a right one
    std::vector<jt::Sites::Pair> pairs;
    // Swapping a type leaves out pairs whose value is an object; the other kinds may take any
    // pair.
    for (const auto& p : sites.pairs)
        if (kind != Kind::SwapType || seed[p.value.begin] != '{') pairs.push_back(p);
    // The recursion goes one level at most, because Truncate returns before it gets here. The
    // result carries the kind Truncate, so the caller judges it as a cut.
    if (pairs.empty()) return mutateJson(seed, Kind::Truncate, rng);
    const jt::Sites::Pair& p = rng.pick(pairs);
    const std::string key = seed.substr(p.key.begin, p.key.end - p.key.begin);
    const std::string value = seed.substr(p.value.begin, p.value.end - p.value.begin);
    switch (kind) {
        case Kind::RemoveKey:
            m.text = jt::withoutPair(seed, p);
            m.what = key + at(p.key.begin);
            break;
        case Kind::DuplicateKey:
            // The copy goes in front with the same value: "a": 1 becomes "a": 1, "a": 1. A reader
            // that silently keeps either one would load the right value, so only a real check for
            // doubled keys produces the message the tests ask for.
            m.text.insert(p.key.begin, key + ": " + value + ", ");
            m.what = key + at(p.key.begin);
            break;
        case Kind::SwapType: {
            // The first character tells the JSON type of the value, and the list chosen holds only
            // values of other types. A value such as 12 may become "text", true or [], but never
            // another number.
            const char c = value.empty() ? 'n' : value[0];
            std::vector<std::string> others;
            if (c == '"') others = {"12345", "true", "[]", "{}"};
            else if (c == '[') others = {"\"text\"", "7", "{}"};
            else if (c == 't' || c == 'f') others = {"\"text\"", "1", "[]"};
            else others = {"\"text\"", "true", "[]"};  // a number or null
            const std::string& with = rng.pick(others);
            m.text = jt::replaced(seed, p.value, with);
            m.what = key + ": " + value.substr(0, 40) + " -> " + with + at(p.value.begin);
            break;
        }
        default: {  // deep nesting, or a file without numbers to make huge
            // Set again because a request for HugeNumber can arrive here as well. The original
            // value stays at the core: with arrays, 5 turns into [[...5...]].
            m.kind = Kind::DeepNesting;
            const bool objects = rng.below(2) == 1;
            m.text = jt::replaced(seed, p.value, nested(value, objects));
            m.what =
                key + " wrapped in " + std::to_string(kDeep) + (objects ? " objects" : " arrays") + at(p.value.begin);
            break;
        }
    }
    return m;
}

// One entry per Kind, so a random pick gives each the same chance. The order decides which kind a
// given draw selects, so changing it changes what a seed reproduces.
const std::vector<Kind> kJsonKinds = {Kind::Flip,     Kind::Truncate,   Kind::Garbage,
                                      Kind::BadUtf8,  Kind::RemoveKey,  Kind::DuplicateKey,
                                      Kind::SwapType, Kind::HugeNumber, Kind::DeepNesting};

std::string joinLines(const std::vector<std::string>& lines) {
    std::string out;
    // Long lines are cut to 300 characters to keep the failure output readable.
    for (auto& l : lines) out += "    " + l.substr(0, 300) + "\n";
    return out;
}

/// What the game said about a content: the loader's issues and the warnings of a world.
std::vector<std::string> issuesOf(const platform::Content& c) {
    std::vector<std::string> out;
    for (auto& i : c.issues()) out.push_back(i.text());
    return out;
}

// A new world for each content, so nothing carries over from one round's world to the next. The
// content is shared: the caller keeps its own pointer and goes on using it.
std::unique_ptr<platform::World> worldFor(std::shared_ptr<const platform::Content> content) {
    hunt::RuntimeOptions ro;
    ro.content = std::move(content);
    ro.deviceMemoryMB = 4096;
    return hunt::makeWorld(std::move(ro));
}

/// Load scenes as the game does: the boot scene first, which leaves the ad controller behind and
/// hands over to the next scene once the ad SDK has started, then each one asked for, a few
/// frames each.
void playScenes(platform::World& w, const std::vector<std::string>& scenes, int level) {
    // The level goes into the store before any scene is loaded, so a scene that reads it while
    // starting finds it there.
    w.store().writeInt(game::progress::kLevelsNo, level);
    // A damaged index can leave no scenes at all, and then there is no scene 0 to load.
    if (w.buildList().empty()) return;
    // Only a world without an active scene is booted, so a second call on the same world goes
    // straight to the scenes asked for. The wait ends as soon as another scene takes over, or
    // after 30 frames if the damage prevents that.
    if (w.activeSceneName().empty()) {
        w.loadSceneNow(0);
        for (int i = 0; i < 30 && w.activeSceneIndex() == 0; ++i) w.runFrame(kStep);
    }
    for (const std::string& name : scenes) {
        const int index = w.buildIndexOf(name);
        // A scene the damaged index no longer lists is passed over; the test looks for the message
        // about it, not for the scene.
        if (index < 0) continue;
        w.loadSceneNow(index);
        for (int i = 0; i < 2; ++i) w.runFrame(kStep);
    }
}

// ------------------------------------------------------------------ scene, template, index and asset files

TEST(Mutation, ContentFilesAreReadAsFarAsTheyCanBeAndEveryFaultIsReported) {
    const uint64_t seed = roundSeed();
    // One generator serves all rounds in turn, so a failing round is reproduced by running the
    // test from its start with the same seed; starting at that round would draw other numbers.
    Rng rng(seed);
    // the gameplay scene costs most to load: it gets a share, not one in every file's turn
    const std::vector<std::string> targets = {
        "scenes/GamePlay.json", "scenes/MainMenu.json", "scenes/Boot.json",
        "templates/Deer.json",  "templates/Lion.json",  "templates/DeerCarcass.json",
        "index.json",           "assets.json",          "templates/Eagle.json"};
    // With nine targets taken in turn, 54 rounds visit each file six times. Keep this a multiple
    // of the number of targets, or the first ones get an extra round.
    constexpr int kRounds = 54;
    // the shipped content loads without a message: every message below is the mutation's
    {
        std::string error;
        auto content = platform::Content::fromMemory(shippedFiles(), error);
        ASSERT_TRUE(content) << error;
        auto w = worldFor(content);
        playScenes(*w, {"MainMenu", "GamePlay"}, 1);
        ASSERT_TRUE(content->issues().empty() && w->warnings().lines().empty()) << joinLines(w->warnings().lines());
    }
    for (int round = 0; round < kRounds; ++round) {
        const std::string& file = targets[static_cast<size_t>(round) % targets.size()];
        const Kind kind = kJsonKinds[rng.below(kJsonKinds.size())];
        Mutation m = mutateJson(shippedFiles().at(file), kind, rng);
        SCOPED_TRACE("seed " + std::to_string(seed) + ", round " + std::to_string(round) + ": " + file + ", " +
                     kindName(m.kind) + m.what.substr(0, 200));

        const int level = 1 + static_cast<int>(rng.below(75));
        // Catching inside the loop ties an escaped exception to the round named in the trace and
        // lets the remaining rounds run.
        try {
            auto files = shippedFiles();
            files[file] = m.text;
            std::string error;
            auto content = platform::Content::fromMemory(std::move(files), error);
            if (!content) {
                EXPECT_EQ(file, "index.json") << "only the index can make the whole content unusable: " << error;
                EXPECT_NE(error, "");
                continue;
            }
            // Messages come from two places, the loader's issues and the world's warnings. Either
            // one satisfies the check, since some damage shows up only when the object or scene is
            // built.
            std::vector<std::string> said = issuesOf(*content);
            auto w = worldFor(content);
            // The name is the path without its directory and extension: "templates/" is 10
            // characters and ".json" 5, so "templates/Deer.json", 19 long, gives the 4 characters
            // "Deer". assets.json matches none of these branches, so its damage has to be reported
            // by loading the content and making the world alone.
            if (file.rfind("templates/", 0) == 0) {
                // a template is built where it is first needed: a spawned animal, a carcass
                if (platform::SceneObject* proto = w->prototype(file.substr(10, file.size() - 15)))
                    w->instantiate(*proto, {0, 0, 0}, {});
                w->runFrame(kStep);
            } else if (file.rfind("scenes/", 0) == 0) {
                // The same cut with the 7 characters of "scenes/": "scenes/Boot.json" is 16 long
                // and leaves "Boot".
                playScenes(*w, {file.substr(7, file.size() - 12)}, level);
            } else if (file == "index.json") {
                // Damage to the index can touch any scene, so every scene the content still lists
                // is played.
                playScenes(*w, content->scenes(), level);
            }
            for (auto& l : w->warnings().lines()) said.push_back(l);
            if (mustBeReported(m.kind)) {
                EXPECT_FALSE(said.empty()) << "the damage went unreported";
            }
            // The nested inputs run to hundreds of thousands of bytes, so a message that quoted
            // the faulty value in full would fail here.
            for (const std::string& line : said) EXPECT_LT(line.size(), 2000u) << "a message the player cannot read";
        } catch (const std::exception& e) {
            ADD_FAILURE() << "an exception escaped the game: " << e.what();
        }
    }
}

// ------------------------------------------------------------------ the settings file

TEST(Mutation, DamagedSettingsLeaveTheGamePlayableAndAreReportedWhereTheyAreUsed) {
    const uint64_t seed = roundSeed();
    Rng rng(seed);
    for (int round = 0; round < 24; ++round) {
        const Kind kind = kJsonKinds[rng.below(kJsonKinds.size())];
        Mutation m = mutateJson(shippedFiles().at("settings.json"), kind, rng);
        SCOPED_TRACE("seed " + std::to_string(seed) + ", round " + std::to_string(round) + ": settings.json, " +
                     kindName(m.kind) + m.what.substr(0, 200));
        try {
            auto files = shippedFiles();
            files["settings.json"] = m.text;
            std::string error;
            auto content = platform::Content::fromMemory(std::move(files), error);
            // Stricter than for the index: no damage to the settings may cost the player the
            // content.
            ASSERT_TRUE(content) << "damaged settings made the whole content unusable: " << error;
            std::vector<std::string> said = issuesOf(*content);

            // the boot scene takes the ad configuration; the menu and the level have link buttons
            auto w = worldFor(content);
            // The order matters: the first call boots the world and opens the menu, the second
            // finds a scene active and loads the level directly. The buttons are pressed in
            // between because each belongs to its own scene.
            playScenes(*w, {"MainMenu"}, 1);
            if (auto* menu = w->findComponent<game::MainMenuManager>()) {
                menu->MainMenuFunc("Rate");
                menu->MainMenuFunc("PP");
            }
            playScenes(*w, {"GamePlay"}, 1);
            if (game::GameManager* gm = game::GameManager::instance.get()) gm->GameManagerUIFunc("Review");
            w->runFrame(kStep);
            // The null checks above let a missing menu or manager pass quietly, so this is the
            // line that proves the level was reached.
            EXPECT_EQ(w->activeSceneName(), "GamePlay");
            for (auto& l : w->warnings().lines()) said.push_back(l);
            if (mustBeReported(m.kind)) {
                EXPECT_FALSE(said.empty()) << "the damage went unreported";
            }
        } catch (const std::exception& e) {
            ADD_FAILURE() << "an exception escaped the game: " << e.what();
        }
    }
}

// ------------------------------------------------------------------ scenario scripts

Mutation mutateScript(const std::string& seed, Rng& rng) {
    std::vector<std::string> lines;
    {
        std::istringstream in(seed);
        for (std::string l; std::getline(in, l);) lines.push_back(l);
    }
    // This can be one past the last line. Insertions then append, the searches wrap around to the
    // first line, and the removal leaves the script as it was.
    const size_t at = rng.below(lines.size() + 1);
    auto joined = [&] {
        std::string s;
        for (auto& l : lines) s += l + "\n";
        return s;
    };
    const std::string where = " at line " + std::to_string(at + 1);
    // Five kinds of damage by line; the sixth value flips bits. Cases 2 and 4 also end in the
    // flips when no line suits them.
    switch (rng.below(6)) {
        case 0: {  // a line of garbage
            std::string junk(1, static_cast<char>(1 + rng.below(8)));
            // Zero bytes are left out, but a newline can occur, so the garbage may spread over
            // several lines.
            for (size_t i = rng.below(24); i > 0; --i) junk += static_cast<char>(1 + rng.below(255));
            lines.insert(lines.begin() + static_cast<long>(at), junk);
            return {Kind::Garbage, joined(), where};
        }
        case 1: {  // a value nested beyond reason
            std::string line = "set GameManager.Levelno " + nested("1", false);
            lines.insert(lines.begin() + static_cast<long>(at), line);
            return {Kind::DeepNesting, joined(), where};
        }
        case 2: {  // a number out of range in place of one of the script's
            // Each value strains a different limit: 1e39 overflows a float, 99999999999 a 32-bit
            // integer, -2147483649 is one below the smallest 32-bit integer, and 1e-40 is below
            // the smallest normal float, about 1.2e-38.
            static const std::vector<std::string> huge = {"1e39", "99999999999", "-2147483649", "1e-40", "-0"};
            for (size_t tries = 0; tries < lines.size(); ++tries) {
                std::string& l = lines[(at + tries) % lines.size()];
                // The first run of digits and dots on the line is replaced, even when it is part
                // of a name. In "wait 2.5" it starts at 5 and reaches the end of the line, giving
                // for example "wait 1e39".
                const size_t digit = l.find_first_of("0123456789");
                if (digit == std::string::npos || l[0] == '#') continue;
                const size_t end = l.find_first_not_of("0123456789.", digit);
                const std::string& with = rng.pick(huge);
                l.replace(digit, (end == std::string::npos ? l.size() : end) - digit, with);
                return {Kind::HugeNumber, joined(), std::string(" -> ").append(with).append(where)};
            }
            break;
        }
        case 3:  // a line lost
            if (at < lines.size()) lines.erase(lines.begin() + static_cast<long>(at));
            return {Kind::RemoveKey, joined(), where};
        case 4:  // a quote opened and never closed, on a line that is not a comment
            for (size_t tries = 0; tries < lines.size(); ++tries) {
                std::string& l = lines[(at + tries) % lines.size()];
                if (l.empty() || l[0] == '#') continue;
                // find gives npos, the largest size_t, when there is no '#', so min then picks the
                // end of the line. Otherwise the quote goes in front of the trailing comment,
                // where it still counts as script.
                l.insert(std::min(l.find('#'), l.size()), " \"open ");
                // The line is worked out again because the search may have moved on and wrapped:
                // with 10 lines, at = 9 and tries = 3 it is 12 % 10 + 1 = 3.
                return {Kind::Truncate, joined(), " at line " + std::to_string((at + tries) % lines.size() + 1)};
            }
            break;
        default: break;
    }
    Mutation m{Kind::Flip, seed, ""};
    for (size_t i = 1 + rng.below(4); i > 0; --i) {
        const size_t pos = rng.below(seed.size());
        m.text[pos] = static_cast<char>(m.text[pos] ^ (1 << rng.below(8)));
        m.what += " at byte " + std::to_string(pos);
    }
    return m;
}

TEST(Mutation, DamagedScriptsEndWithAnErrorOrAFailedCheckNeverACrash) {
    const uint64_t seed = roundSeed();
    Rng rng(seed);
    std::vector<fs::path> scripts;
    for (const auto& e : fs::directory_iterator(std::string(HUNT_TEST_DIR) + "/scenarios"))
        if (e.path().extension() == ".scn") scripts.push_back(e.path());
    // Directory iteration has no fixed order. Without sorting, the same seed would pick different
    // scripts on different machines.
    std::sort(scripts.begin(), scripts.end());
    ASSERT_FALSE(scripts.empty());

    std::string error;
    hunt::DriverOptions o;
    o.content = platform::Content::fromMemory(shippedFiles(), error);
    ASSERT_TRUE(o.content) << error;
    o.types = game::makeTypeRegistry();
    o.quiet = true;
    std::ostringstream trace;
    // One driver runs all the rounds, so a damaged script must also leave it fit to run the next
    // one.
    hunt::Driver driver(o, trace);

    for (int round = 0; round < 24; ++round) {
        const fs::path& script = rng.pick(scripts);
        std::ifstream in(script);
        const std::string text = withinFrames({std::istreambuf_iterator<char>(in), {}}, 240);
        Mutation m = mutateScript(text, rng);
        SCOPED_TRACE("seed " + std::to_string(seed) + ", round " + std::to_string(round) + ": " +
                     script.filename().string() + ", " + kindName(m.kind) + m.what);
        // Emptied before each run, so that an error from an earlier round cannot satisfy this
        // round's checks.
        trace.str("");
        // The frame budget is applied a second time because the mutation may have put a far larger
        // number where a frame count stood.
        driver.runScript("mutated.scn", withinFrames(m.text, 240));
        const std::string out = trace.str();
        // Only these three must raise an error. A lost line, a changed number or a flipped bit can
        // leave a script that still reads correctly, so for those reaching the closing line is
        // enough.
        if (m.kind == Kind::Garbage || m.kind == Kind::DeepNesting || m.kind == Kind::Truncate) {
            EXPECT_NE(out.find(": error: "), std::string::npos) << out;
        }
        EXPECT_NE(out.find("mutated.scn: "), std::string::npos) << "the script did not run to its closing line";
    }
}

// ------------------------------------------------------------------ the progress file

class TempDir {
public:
    // mkdtemp replaces the six X's in place and creates the directory. If it fails the path stays
    // empty, which the tests check before use. The object owns the directory, so it must not be
    // copied: the copy's destructor would delete it too.
    TempDir() {
        std::string tmpl = (fs::temp_directory_path() / "hunt-mutation-XXXXXX").string();
        if (mkdtemp(tmpl.data())) path_ = tmpl;
    }
    ~TempDir() {
        // The error_code overloads report a failed removal without throwing, which matters in a
        // destructor.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }
    void clear() const {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(path_, ec)) fs::remove_all(e.path(), ec);
    }
    /// The damaged files moved aside, without the journals that go with them.
    std::vector<std::string> movedAside() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(path_)) {
            const std::string name = e.path().filename().string();
            // SQLite's side files may be moved along with the database under the same marker. They
            // are skipped so that one damaged store counts as one file.
            if (name.find(".damaged-") == std::string::npos) continue;
            if (name.ends_with("-wal") || name.ends_with("-journal") || name.ends_with("-shm")) continue;
            out.push_back(e.path().string());
        }
        return out;
    }

private:
    fs::path path_;
};

std::string readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeBytes(const fs::path& p, const std::string& bytes) {
    // Binary mode keeps the bytes exact. The stream closes on return, so the data is written out
    // before the store opens the file.
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

TEST(Mutation, ADamagedProgressFileIsMovedAsideOrReadAndTheStoreKeepsWorking) {
    const uint64_t seed = roundSeed();
    Rng rng(seed);
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    const fs::path file = dir.path() / "progress.db";

    // a progress file as the game leaves it: the ladder opened, a level and an environment chosen
    std::string bytes;
    {
        std::string message;
        auto store = platform::SqliteStore::open(file.string(), message);
        ASSERT_TRUE(store) << message;
        game::progress::initialiseLadder(*store);
        platform::DebugLog log;
        for (int n : {0, 1, 2, 5, 6}) game::progress::advanceLadder(*store, log, n);
        store->writeInt(game::progress::kLevelsNo, 7);
        store->writeInt(game::progress::kEnvironment, 1);
        store->save();
    }
    // Read only after the block above has closed the store, so the bytes are those of a finished
    // file.
    bytes = readBytes(file);
    // More than one page is needed: the insertion subtracts 512 from the size and the page damage
    // divides it by 4096.
    ASSERT_GT(bytes.size(), 4096u);

    for (int round = 0; round < 160; ++round) {
        std::string damaged = bytes;
        std::string what;
        bool mustReport = false;
        switch (rng.below(5)) {
            case 0: {  // a few bits flipped, often in the header
                for (size_t i = 1 + rng.below(8); i > 0; --i) {
                    // Half the flips aim at the first 100 bytes, the length of SQLite's database
                    // header. Drawn evenly over the whole file they would seldom land there.
                    const size_t pos = rng.below(2) ? rng.below(100) : rng.below(damaged.size());
                    damaged[pos] = static_cast<char>(damaged[pos] ^ (1 << rng.below(8)));
                    what += " flip at " + std::to_string(pos);
                }
                break;
            }
            case 1: {  // cut short, as by a full disk or a crash during a copy
                // From 1 to size - 1 bytes remain. An empty file is excluded because SQLite takes
                // it for a new, sound database, and there would be nothing to report.
                const size_t len = 1 + rng.below(damaged.size() - 1);
                damaged.resize(len);
                what = " cut to " + std::to_string(len) + " bytes";
                mustReport = true;
                break;
            }
            case 2: {  // bytes slipped in, shifting every page after them
                // At least 512 bytes always follow the insertion point, so something is really
                // shifted; junk at the very end would move nothing.
                const size_t pos = rng.below(damaged.size() - 512);
                std::string junk;
                for (size_t i = 1 + rng.below(64); i > 0; --i) junk += static_cast<char>(rng.below(256));
                damaged.insert(pos, junk);
                what = " " + std::to_string(junk.size()) + " bytes inserted at " + std::to_string(pos);
                mustReport = true;
                break;
            }
            case 3: {  // a page overwritten with zeros or garbage
                // Counts whole pages only: 12288 bytes give pages 0 to 2. As with the flips, no
                // message is demanded, but if one comes the checks below apply in full.
                const size_t page = rng.below(damaged.size() / 4096);
                const bool zeros = rng.below(2) == 0;
                for (size_t i = page * 4096; i < (page + 1) * 4096; ++i)
                    damaged[i] = zeros ? '\0' : static_cast<char>(rng.below(256));
                what = " page " + std::to_string(page) + (zeros ? " zeroed" : " overwritten");
                break;
            }
            default: {  // not a store at all
                damaged.clear();
                for (size_t i = 1 + rng.below(8192); i > 0; --i) damaged += static_cast<char>(rng.below(256));
                what = " " + std::to_string(damaged.size()) + " random bytes";
                mustReport = true;
                break;
            }
        }
        SCOPED_TRACE("seed " + std::to_string(seed) + ", round " + std::to_string(round) + ": progress.db," + what);
        // Files from the round before must go first. An old damaged file would spoil the count of
        // one, and a leftover journal could be applied to the new database.
        dir.clear();
        writeBytes(file, damaged);

        std::string message;
        auto store = hunt::openStore(file.string(), message);
        ASSERT_TRUE(store) << "a damaged file must give way to a fresh store: " << message;
        const auto moved = dir.movedAside();
        if (mustReport) {
            EXPECT_NE(message, "") << "the damage went unreported";
        }
        if (!message.empty()) {
            // A message and a moved file go together. With a message there is exactly one moved
            // file, byte for byte the damaged one, and an empty store; without a message nothing
            // was moved and the file itself was read.
            ASSERT_EQ(moved.size(), 1u) << message;
            EXPECT_TRUE(store->snapshot().empty()) << "a fresh store starts empty";
            EXPECT_EQ(readBytes(moved[0]), damaged) << "the damaged file is kept as it was found";
        } else {
            EXPECT_TRUE(moved.empty());
        }
        // the store in use saves and reads back what it holds
        auto values = store->snapshot();
        store->writeInt(game::progress::kLevelsNo, 9);
        // The expected contents are the snapshot with this one value changed, so the comparison
        // after reopening also shows that saving kept everything else.
        values[game::progress::kLevelsNo] = 9;
        store->save();
        // The cast relies on openStore handing back a SqliteStore; another kind of store behind
        // that pointer would make it invalid.
        EXPECT_EQ(static_cast<platform::SqliteStore&>(*store).lastError(), "");
        // The first store is closed before the second opens, so the values compared come from the
        // file and not from memory.
        store.reset();
        auto again = hunt::openStore(file.string(), message);
        ASSERT_TRUE(again) << message;
        // message may still hold the text of the first open, so this also requires openStore to
        // clear it on success.
        EXPECT_EQ(message, "");
        EXPECT_EQ(again->snapshot(), values);
    }
}

}  // namespace

// ------------------------------------------------------------------ the player's settings file

namespace {

// Every PlayerSettings object here needs these definitions before anything is set, loaded or
// saved. The four keys differ from the start, which the check for double bindings relies on.
void defineSettings(platform::PlayerSettings& s) {
    using platform::SettingDef;
    s.define({"look.speed", SettingDef::Kind::Number, 0.2f, 3, 0.1f, SettingDef::Unit::Times, 1, {}, {}});
    s.define({"look.invert", SettingDef::Kind::Toggle, 0, 1, 1, SettingDef::Unit::Plain, 0, {}, {}});
    s.define({"audio.music", SettingDef::Kind::Number, 0, 1, 0.1f, SettingDef::Unit::Percent, 0.8f, {}, {}});
    s.define({"display.quality",
              SettingDef::Kind::Choice,
              0,
              0,
              1,
              SettingDef::Unit::Plain,
              1,
              {"low", "medium", "high"},
              {}});
    s.define({"display.frameRate",
              SettingDef::Kind::Choice,
              0,
              0,
              1,
              SettingDef::Unit::Plain,
              0,
              {"vsync", "30", "60"},
              {}});
    s.defineBinding({"fire", "", "F", "", "", true});
    s.defineBinding({"scope", "", "E", "", "", true});
    s.defineBinding({"brake", "", "Space", "", "", true});
    // The one binding defined with false at the end. The test expects it to keep Escape whatever
    // the file says.
    s.defineBinding({"pause", "Escape", "Escape", "", "", false});
}

}  // namespace

TEST(Mutation, ADamagedPlayerSettingsFileIsReportedAndEverySettingStaysInItsRange) {
    const uint64_t seed = roundSeed();
    Rng rng(seed);
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    const fs::path file = dir.path() / "settings.json";
    std::string original;
    {
        platform::PlayerSettings s;
        defineSettings(s);
        // Numbers, a toggle, a choice and a key are all changed, so the file to be damaged holds a
        // value of each sort.
        s.set("look.speed", 1.7f);
        s.set("look.invert", 1);
        s.setChoice("display.quality", "high");
        s.setKey("fire", "Left Ctrl");
        std::string error;
        ASSERT_TRUE(platform::savePlayerSettings(file.string(), s, error)) << error;
        original = readBytes(file);
    }
    for (int round = 0; round < 90; ++round) {
        const Kind kind = kJsonKinds[rng.below(kJsonKinds.size())];
        const Mutation m = mutateJson(original, kind, rng);
        SCOPED_TRACE("seed " + std::to_string(seed) + ", round " + std::to_string(round) + ": the player's settings, " +
                     kindName(m.kind) + m.what.substr(0, 200));
        dir.clear();
        writeBytes(file, m.text);
        // New settings for each round, so a value read from an earlier damaged file cannot hide or
        // cause a failure.
        platform::PlayerSettings s;
        defineSettings(s);
        std::string message;
        // The return value is not checked, since a damaged file may be read in part or refused;
        // what counts is the message and the state of the settings.
        platform::loadPlayerSettings(file.string(), s, message);
        if (mustBeReported(m.kind)) {
            EXPECT_NE(message, "") << "the damage went unreported:\n" << m.text.substr(0, 600);
        }
        for (const platform::SettingDef& def : s.definitions()) {
            const float v = s.value(def.key);
            // Numbers such as 1e39 turn infinite when narrowed to a float, and this stops them for
            // every setting, including toggles, which have no range check below.
            ASSERT_TRUE(std::isfinite(v)) << def.key;
            if (def.kind == platform::SettingDef::Kind::Number) {
                EXPECT_GE(v, def.min) << def.key;
                EXPECT_LE(v, def.max) << def.key;
            } else if (def.kind == platform::SettingDef::Kind::Choice) {
                // The value of a choice is an index into its list, so with three choices it has to
                // stay below 3.
                EXPECT_LT(static_cast<size_t>(v), def.choices.size()) << def.key;
            }
        }
        // Each pair is compared once, since j stays below i. Two actions on one key would mean the
        // loader accepted a clash from the file.
        for (size_t i = 0; i < s.bindings().size(); ++i)
            for (size_t j = 0; j < i; ++j)
                EXPECT_NE(s.bindings()[i].key, s.bindings()[j].key)
                    << s.bindings()[i].action << " and " << s.bindings()[j].action;
        EXPECT_EQ(s.binding("pause")->key, "Escape");
        // whatever was read, it can be written and read back without a word
        std::string error;
        // Saving replaces the damaged file. The load that follows must succeed and also clear
        // message, which may still hold this round's complaint.
        ASSERT_TRUE(platform::savePlayerSettings(file.string(), s, error)) << error;
        platform::PlayerSettings again;
        defineSettings(again);
        ASSERT_TRUE(platform::loadPlayerSettings(file.string(), again, message));
        EXPECT_EQ(message, "") << readBytes(file);
    }
}
