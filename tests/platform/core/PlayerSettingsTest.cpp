// The player's settings: values kept in range, keys that swap rather than do two things, the file
// they live in (a round trip, a damaged file moved aside, values that do not fit).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/EngineTypes.h"
#include "platform/core/PlayerSettings.h"
#include "platform/scene/PlayerSettingsFile.h"
#include "tests/platform/core/SomeSettings.h"

using namespace platform;
namespace fs = std::filesystem;
using settings_test::defineSome;
using settings_test::makeWorld;

namespace {

fs::path freshDir(const std::string& name) {
    fs::path d = fs::temp_directory_path() / ("hunt-settings-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

std::map<std::string, std::string> printed(const PlayerSettings& s) {
    std::map<std::string, std::string> out;
    for (const auto& [k, v] : s.values()) out[k] = v.toString();
    return out;
}

std::string slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(PlayerSettings, ValuesStayInTheirRangeOnTheirStepsAndReadAsTheScreenShowsThem) {
    PlayerSettings s;
    defineSome(s);
    EXPECT_EQ(s.display("look.speed"), "1x");
    EXPECT_EQ(s.display("audio.music"), "80%");
    EXPECT_EQ(s.display("display.quality"), "MEDIUM");
    EXPECT_EQ(s.display("display.fullscreen"), "WINDOW");
    EXPECT_EQ(s.display("nothing"), "-");

    EXPECT_TRUE(s.set("look.speed", 1.46f));  // onto its step
    EXPECT_EQ(s.display("look.speed"), "1.5x");
    EXPECT_TRUE(s.set("look.speed", 9));
    EXPECT_FLOAT_EQ(s.value("look.speed"), 3);
    EXPECT_FALSE(s.step("look.speed", 1));  // at its top: nothing changes
    EXPECT_FALSE(s.set("look.speed", std::nanf("")));
    for (int i = 0; i < 3; ++i) s.step("audio.music", 1);
    EXPECT_EQ(s.display("audio.music"), "100%");
    EXPECT_FLOAT_EQ(s.share("audio.music"), 1);

    EXPECT_TRUE(s.step("display.quality", 1));
    EXPECT_EQ(s.choice("display.quality"), "high");
    EXPECT_FALSE(s.step("display.quality", 1));       // the last choice: the arrow stops
    EXPECT_TRUE(s.step("display.quality", 1, true));  // a press on the row goes round
    EXPECT_EQ(s.choice("display.quality"), "low");
    EXPECT_FALSE(s.setChoice("display.quality", "ultra"));
    EXPECT_TRUE(s.step("display.fullscreen", -1));
    EXPECT_EQ(s.display("display.fullscreen"), "FULLSCREEN");

    s.resetValues();
    EXPECT_FLOAT_EQ(s.value("look.speed"), 1);
    EXPECT_EQ(s.choice("display.quality"), "medium");
    EXPECT_FALSE(s.on("display.fullscreen"));
}

TEST(PlayerSettings, AKeyTakenFromAnotherActionSwapsAndAFixedOneIsNotGivenAway) {
    PlayerSettings s;
    defineSome(s);
    const uint64_t kept = s.savedRevision();
    EXPECT_TRUE(s.beginRebind("fire"));
    EXPECT_EQ(s.rebinding(), "fire");
    EXPECT_EQ(s.savedRevision(), kept);  // waiting for a key is nothing to keep
    EXPECT_TRUE(s.setKey("fire", "E"));
    EXPECT_EQ(s.rebinding(), "");
    EXPECT_EQ(s.binding("fire")->key, "E");
    EXPECT_EQ(s.binding("scope")->key, "F");  // scope took fire's old key
    EXPECT_GT(s.savedRevision(), kept);
    EXPECT_FALSE(s.setKey("fire", "Escape"));  // the pause's key stays the pause's
    EXPECT_EQ(s.binding("fire")->key, "E");
    EXPECT_FALSE(s.setKey("pause", "P"));
    EXPECT_FALSE(s.beginRebind("pause"));
    EXPECT_FALSE(s.setKey("fire", ""));
    s.resetBindings();
    EXPECT_EQ(s.binding("fire")->key, "F");
    EXPECT_EQ(s.binding("scope")->key, "E");
}

TEST(PlayerSettingsFile, WhatIsSavedIsReadBackAndTheFileIsReplacedWhole) {
    const fs::path dir = freshDir("roundtrip");
    const std::string path = (dir / "config" / "hunt" / "settings.json").string();  // the folders are made
    PlayerSettings a;
    defineSome(a);
    a.set("look.speed", 1.7f);
    a.set("audio.music", 0.3f);
    a.set("look.invert", 1);
    a.setChoice("display.quality", "low");
    a.setKey("fire", "Left Ctrl");
    std::string error;
    ASSERT_TRUE(savePlayerSettings(path, a, error)) << error;
    const std::string text = slurp(path);
    // grouped by the keys' dots, numbers as a person would write them
    EXPECT_NE(text.find("\"audio\": {\n    \"music\": 0.3\n  }"), std::string::npos) << text;
    EXPECT_NE(text.find("\"fire\": \"Left Ctrl\""), std::string::npos) << text;
    EXPECT_EQ(text.find("pause"), std::string::npos) << "a fixed key is not the player's to keep: " << text;

    PlayerSettings b;
    defineSome(b);
    std::string message;
    ASSERT_TRUE(loadPlayerSettings(path, b, message));
    EXPECT_EQ(message, "");
    EXPECT_EQ(printed(b), printed(a));
    EXPECT_EQ(b.display("look.speed"), "1.7x");
    EXPECT_TRUE(b.on("look.invert"));
    EXPECT_EQ(b.choice("display.quality"), "low");
    EXPECT_EQ(b.binding("fire")->key, "Left Ctrl");

    // saved again over it: one file, no temporary left beside it
    b.set("audio.music", 1);
    ASSERT_TRUE(savePlayerSettings(path, b, error)) << error;
    int files = 0;
    for (const auto& e : fs::directory_iterator(fs::path(path).parent_path())) ++files, (void)e;
    EXPECT_EQ(files, 1);
    PlayerSettings c;
    defineSome(c);
    ASSERT_TRUE(loadPlayerSettings(path, c, message));
    EXPECT_FLOAT_EQ(c.value("audio.music"), 1);

    // no file: the defaults, nothing said
    PlayerSettings d;
    defineSome(d);
    EXPECT_TRUE(loadPlayerSettings((dir / "none.json").string(), d, message));
    EXPECT_EQ(message, "");
    EXPECT_FLOAT_EQ(d.value("audio.music"), 0.8f);
    fs::remove_all(dir);
}

TEST(PlayerSettingsFile, ADamagedFileIsMovedAsideWithAMessageAndTheDefaultsAreUsed) {
    struct Case {
        const char* what;
        std::string text;
        const char* why;
    } cases[] = {
        {"cut off mid-write", "{\"audio\": {\"music\": 0.", "it is not JSON"},
        {"binary junk", std::string("\x00\xff\x13garbage", 10), "it is not JSON"},
        {"an array", "[1, 2, 3]", "not an object"},
        {"a bare number", "7", "not an object"},
        {"empty", "", "it is not JSON"},
    };
    for (const Case& c : cases) {
        const fs::path dir = freshDir("damaged");
        const fs::path path = dir / "settings.json";
        {
            std::ofstream out(path, std::ios::binary);
            out << c.text;
        }
        PlayerSettings s;
        defineSome(s);
        std::string message;
        EXPECT_FALSE(loadPlayerSettings(path.string(), s, message)) << c.what;
        EXPECT_NE(message.find("is damaged"), std::string::npos) << c.what << ": " << message;
        EXPECT_NE(message.find(c.why), std::string::npos) << c.what << ": " << message;
        EXPECT_NE(message.find("defaults"), std::string::npos) << c.what << ": " << message;
        EXPECT_FLOAT_EQ(s.value("audio.music"), 0.8f) << c.what;
        EXPECT_FALSE(fs::exists(path)) << c.what;
        // the file kept as it was, beside the new name
        int aside = 0;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().rfind("settings.json.damaged-", 0) == 0) {
                ++aside;
                EXPECT_EQ(slurp(e.path()), c.text) << c.what;
                EXPECT_NE(message.find(e.path().string()), std::string::npos) << message;
            }
        EXPECT_EQ(aside, 1) << c.what;
        // and the settings can be written afresh
        std::string error;
        EXPECT_TRUE(savePlayerSettings(path.string(), s, error)) << error;
        fs::remove_all(dir);
    }
}

TEST(PlayerSettingsFile, ValuesThatDoNotFitAreNamedAndKeepTheirDefaultsAndUnknownOnesSurvive) {
    const fs::path dir = freshDir("misfits");
    const fs::path path = dir / "settings.json";
    {
        std::ofstream out(path);
        out << R"({"look": {"speed": 40, "invert": "yes"}, "audio": {"music": "loud"},
                  "display": {"quality": "ultra", "fullscreen": true, "newer": 3},
                  "keys": {"fire": "E", "scope": "E", "pause": "P", "jump": "J"}, "list": [1]})";
    }
    PlayerSettings s;
    defineSome(s);
    std::string message;
    ASSERT_TRUE(loadPlayerSettings(path.string(), s, message));
    for (const char* named : {"look.speed: 40 is outside 0.2 to 3; 3 used", "look.invert: not true or false",
                              "audio.music: not a number", "display.quality: \"ultra\" is not one of low, medium, high",
                              "keys.fire: E is already scope's key; F used", "list: no setting takes array"})
        EXPECT_NE(message.find(named), std::string::npos) << named << " is not in:\n" << message;
    EXPECT_FLOAT_EQ(s.value("look.speed"), 3);
    EXPECT_FALSE(s.on("look.invert"));
    EXPECT_FLOAT_EQ(s.value("audio.music"), 0.8f);
    EXPECT_EQ(s.choice("display.quality"), "medium");
    EXPECT_TRUE(s.on("display.fullscreen"));       // the one that fits is taken
    EXPECT_EQ(s.binding("pause")->key, "Escape");  // a fixed key stays
    // what this program knows nothing of is written back as it was
    std::string error;
    ASSERT_TRUE(savePlayerSettings(path.string(), s, error));
    const std::string text = slurp(path);
    EXPECT_NE(text.find("\"newer\": 3"), std::string::npos) << text;
    EXPECT_NE(text.find("\"jump\": \"J\""), std::string::npos) << text;

    // a folder where the file should be: it cannot be written, and says why
    const fs::path blocked = dir / "blocked";
    fs::create_directories(blocked / "settings.json");
    EXPECT_FALSE(savePlayerSettings((blocked / "settings.json").string(), s, error));
    EXPECT_NE(error.find("settings.json"), std::string::npos) << error;
    fs::remove_all(dir);
}

// The rows of a settings screen follow the settings (changed by the row or elsewhere), a row of
// a setting nobody defined is off, and Escape's close takes the screen on top first.
}  // namespace
