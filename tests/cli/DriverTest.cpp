// The scripted driver: its parsing, its errors with file and line, its conditions, and a golden
// trace that pins the determinism of a scripted run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "cli/Driver.h"
#include "tests/support/Probe.h"

using hunt::Driver;
using hunt::Token;
using testing::HasSubstr;

namespace {

// Runs small scripts through the driver against a tiny content set held in memory, and judges them
// by the printed trace and the counts of passed and failed checks. Most tests go through run,
// which builds a new driver on new content each time, so nothing carries over from one script to
// the next. Two tests go further: one drives a store in a child process, another starts the built
// program for its help. The object names, texts and values of the content below are what the
// scripts rely on, so a change here shifts their results.
std::shared_ptr<const platform::Content> probeContent() {
    std::string err;
    // Keeper holds the one Probe that scripts can reach in the world: Probe#7 is refused with
    // "there are 1". Pawn, tagged Hunt, is just a template that Keeper refers to, which is why a
    // script can expect a count of 0 for that tag.
    auto c = platform::Content::fromMemory(
        {{"index.json", R"({"scenes": ["Boot", "Field"], "templates": ["Pawn"]})"},
         {"settings.json", "{}"},
         {"templates/Pawn.json",
          R"({"name": "Pawn", "tag": "Hunt", "components": [{"type": "Probe", "label": "pawn", "quiet": true}]})"},
         {"scenes/Boot.json", R"({"objects": [
            {"name": "Keeper", "components": [{"type": "Probe", "label": "keeper", "quiet": true, "other": {"template": "Pawn"}}]},
            {"name": "UI", "children": [
              {"name": "Go", "components": [{"type": "Button", "onClick": [{"target": "Keeper", "method": "Echo", "arg": "go"}]}]},
              {"name": "Shut", "components": [{"type": "Button", "interactable": false,
                  "onClick": [{"target": "Keeper", "method": "Ping"}]}]},
              {"name": "Label", "components": [{"type": "Text", "text": "Ready"}]},
              {"name": "Bar", "components": [{"type": "Slider", "maxValue": 100, "value": 100}]}]},
            {"name": "Runner", "components": [{"type": "StateMachine", "parameters": ["Run"]}]}]})"},
         {"scenes/Field.json", R"({"objects": [{"name": "Ground", "tag": "Ground"}]})"}},
        err);
    // EXPECT, not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(c) << err;
    return c;
}

struct ScriptRun {
    std::string trace;
    Driver::Result result;
};

ScriptRun run(const std::string& script, bool quiet = false) {
    // Collects what the driver prints. Declared before the driver, so it is destroyed after it.
    std::ostringstream out;
    hunt::DriverOptions o;
    o.content = probeContent();
    o.types = testing_support::probeRegistry();
    // Quiet drops the "ok" lines from the trace; failures are still printed and counted.
    o.quiet = quiet;
    Driver d(o, out);
    ScriptRun r;
    r.result = d.runScript("test.scn", script);
    r.trace = out.str();
    return r;
}

TEST(Tokenizer, SplitsWordsStringsArraysAndComments) {
    auto t = hunt::tokenize(R"(set Probe.values [1, [2, "a]"]] "two words" name:"Big Tree" # comment)");
    // set, the field, the array, the string and the name: five tokens, with the comment dropped.
    // Fatal, since the lines below index into the vector.
    ASSERT_EQ(t.size(), 5u);
    EXPECT_EQ(t[1].text, "Probe.values");
    EXPECT_EQ(t[2].kind, Token::Kind::Json);
    // The bracket inside "a]" is part of a string and must not close the array, and the inner
    // array must not end the outer one.
    EXPECT_EQ(t[2].text, R"([1, [2, "a]"]])");
    EXPECT_EQ(t[3].kind, Token::Kind::String);
    EXPECT_EQ(t[3].text, "two words");
    // Quotes after a prefix join its word: the marks go, the space stays.
    EXPECT_EQ(t[4].text, "name:Big Tree");
    // A string or array still open at the end of the text throws instead of being cut short.
    EXPECT_THROW(hunt::tokenize("expect text x \"open"), hunt::ScriptError);
    EXPECT_THROW(hunt::tokenize("set A.b [1, 2"), hunt::ScriptError);
}

TEST(Driver, BadScriptsStopWithTheirFileLineAndWhatWasWrong) {
    struct Case {
        const char* script;
        const char* message;
    } cases[] = {
        {"start\nfly away", "test.scn:2: error: unknown command \"fly\""},
        {"start\nexpect Nobody.x == 1", "test.scn:2: error: unknown component type \"Nobody\""},
        {"start\nexpect Probe.nothing == 1", "test.scn:2: error: Probe has no field \"nothing\""},
        {"start\ncall Probe.Fly", "test.scn:2: error: Probe has no method \"Fly\""},
        {"start\ncall Probe.Add \"x\"", "test.scn:2: error: Probe.Add: expects a whole number"},
        {"start\nexpect Probe#7.count == 1", "no Probe#7 in the world (there are 1)"},
        {"start\nexpect active name:Nobody", "FAIL active name:Nobody (actual: no such object)"},
        {"load Nowhere", "unknown scene \"Nowhere\" (the build list holds Boot, Field)"},
        {"start\nexpect wobbly", "unknown condition \"wobbly\""},
        {"start\nset Probe.values[3] 1", "index 3 is past the end"},
        {"start\nuntil scene Field", "write: until CONDITION within SECONDS"},
        {"frames -1", "cannot be negative"},
        // a number beyond a float is refused in a list as it is alone, never stored as infinity
        {"start\nset Probe.speed 1e39", "test.scn:2: error: \"1e39\" is not a value"},
        {"start\nset Probe.values [1, 1e39]", "test.scn:2: error: 1e+39 is beyond the range of the game's numbers"},
        // control bytes of the script are shown, not sent to the terminal
        {"start\nfly\x1b[2J\x07gone", "test.scn:2: error: unknown command \"fly\\x1b[2J\\x07gone\""},
    };
    for (auto& c : cases) {
        ScriptRun r = run(c.script);
        EXPECT_THAT(r.trace, HasSubstr(c.message)) << c.script;
        // Exactly one: the fault is counted once, whether it is an error or a check that fails.
        EXPECT_EQ(r.result.failed, 1) << c.script;
    }
}

TEST(Driver, AValueThatCannotBeShownIsAnErrorLineOfItsOwn) {
    ScriptRun r = run("start\nprint Probe.nothing\n");
    // The leading line break proves that the error starts a line of its own, not the tail of a
    // half-printed value.
    EXPECT_THAT(r.trace, HasSubstr("\ntest.scn:2: error: Probe has no field \"nothing\"\n"));
    EXPECT_THAT(r.trace, testing::Not(HasSubstr("Probe.nothing =")));
}

// Each `not` turns the condition over; a long chain of them costs no more than its own tokens
// (a copy of the rest for each one took gigabytes).
TEST(Driver, AChainOfNotsIsCountedNotCopied) {
    std::string nots;
    for (int i = 0; i < 20000; ++i) nots += "not ";
    // 20000 is even, so the first condition holds as "scene Boot" does; one more "not" makes 20001
    // and turns it false. One pass and one failure show that each was counted.
    ScriptRun r = run("start\nexpect " + nots + "scene Boot\nexpect not " + nots + "scene Boot\n", true);
    // The chain is 80000 characters long, so just the head of the trace is shown.
    EXPECT_EQ(r.result.passed, 1) << r.trace.substr(0, 200);
    EXPECT_EQ(r.result.failed, 1);
}

// A run whose progress cannot be saved as it ends is a failed run that says so. The disk fills
// (a file-size limit, which binds root too) once the store is open, in a child process.
TEST(Driver, ARunWhoseProgressCannotBeSavedFails) {
    std::string dir = (std::filesystem::temp_directory_path() / "hunt-driver-XXXXXX").string();
    // mkdtemp replaces the X's in place, so dir holds the real name from here on.
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    const std::string trace = dir + "/trace";
    // A lowered limit binds the whole process; in a child it leaves the other tests alone. The
    // child's memory is its own, so its trace comes back through a file.
    const pid_t pid = fork();
    if (pid == 0) {
        std::ostringstream out;
        hunt::DriverOptions o;
        o.content = probeContent();
        o.types = testing_support::probeRegistry();
        o.storePath = dir + "/progress.db";
        Driver d(o, out);
        rlimit room{};
        getrlimit(RLIMIT_FSIZE, &room);
        d.addCommand("disk full", [room](hunt::DriverContext&, const std::vector<Token>&) {
            // Left at its default, this signal would kill the process at the first write over the
            // limit; ignored, the write fails with an error that the driver can report.
            signal(SIGXFSZ, SIG_IGN);
            // Only the soft limit drops to 0. The hard limit keeps its value, since an
            // unprivileged process could not raise it again.
            const rlimit full{0, room.rlim_max};
            setrlimit(RLIMIT_FSIZE, &full);
        });
        const Driver::Result r =
            d.runScript("test.scn", "start\nstore set Level1 3\ndisk full\nstore expect Level1 3\n");
        // The limit must be lifted before the trace is written, or that file would stay empty too.
        setrlimit(RLIMIT_FSIZE, &room);
        std::ofstream(trace) << out.str();
        // Leaves at once, without running destructors or going on with the test framework in the
        // child. The status carries the verdict.
        _exit(r.passed == 1 && r.failed == 1 ? 0 : 1);
    }
    int status = 0;
    // Waits for the child to end, so the trace file is complete when it is read.
    waitpid(pid, &status, 0);
    std::ifstream in(trace);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
    EXPECT_THAT(text, HasSubstr("test.scn: error: Could not save progress to " + dir + "/progress.db"));
    EXPECT_THAT(text, HasSubstr("value(s) of progress are lost"));
    EXPECT_THAT(text, HasSubstr("test.scn: 1 passed, 1 failed"));
    std::filesystem::remove_all(dir);
}

TEST(Driver, CommandsAndConditionsDriveTheWorld) {
    ScriptRun r = run(R"(
start
frames 1
click path:UI/Go
expect log "keeper:echo go"
click path:UI/Shut
expect not log "keeper:ping"
expect not interactable path:UI/Shut
expect text path:UI/Label "Ready"
set Text.text "Steady"
expect text path:UI/Label "Steady"
expect value path:UI/Bar == 100
set Slider.value -2
expect value path:UI/Bar < 0
call StateMachine.setBool "Run" true
expect param name:Runner Run true
call Probe.Add 21
expect Probe.Twice() == 42
expect Probe.other != null
set Probe.partner obj:Probe
expect @Probe.partner == name:Keeper
store set Level1 3
store expect Level1 3
store expect LevelX 0
expect time-scale == 1
call Probe.WaitThenPing 0.5
until log "keeper:ping" within 1
expect count tag:Hunt == 0
load Field
expect scene Field
expect active tag:Ground
expect count name:Keeper == 0
)");
    EXPECT_EQ(r.result.failed, 0) << r.trace;
    // Eighteen expect lines, two of them on the store, and one until.
    EXPECT_EQ(r.result.passed, 19) << r.trace;
    // Half a second is reached after 30 frames, so a frame of the script lasts 1/60 s.
    EXPECT_THAT(r.trace, HasSubstr("until log \"keeper:ping\" (after 30 frames)"));
}

TEST(Driver, FailedChecksAreCountedAndTheScriptGoesOn) {
    ScriptRun r =
        run("start\nexpect text path:UI/Label \"Nope\"\nstore expect Level1 5\nexpect text path:UI/Label \"Ready\"\n",
            true);
    // The last line still passes after two failures, which shows that the script went on.
    EXPECT_EQ(r.result.passed, 1);
    EXPECT_EQ(r.result.failed, 2);
    EXPECT_THAT(r.trace, HasSubstr("test.scn:2: FAIL text path:UI/Label \"Nope\" (actual: \"Ready\")"));
    // A key that was not set reads as 0.
    EXPECT_THAT(r.trace, HasSubstr("test.scn:3: FAIL store Level1 == 5 (actual: 0)"));
    EXPECT_THAT(r.trace, testing::Not(HasSubstr(": ok ")));  // quiet
}

// The script language's help and its page come from the driver's own tables: every command and
// condition the driver knows is listed by `hunt run --help` and written down in docs/driver.md.
TEST(Driver, TheHelpAndTheLanguagePageNameEveryCommandAndCondition) {
    std::ostringstream sink;
    // The tables of names need neither content nor a world, so empty options are enough.
    const Driver d(hunt::DriverOptions{}, sink);
    std::string help;
    {
        FILE* p = popen("'" HUNT_HUNT_EXE "' run --help 2>&1", "r");
        ASSERT_NE(p, nullptr);
        char buf[512];
        while (size_t n = fread(buf, 1, sizeof buf, p)) help.append(buf, n);
        pclose(p);
    }
    std::ifstream in(std::string(HUNT_TEST_DIR) + "/../docs/driver.md");
    ASSERT_TRUE(in);
    std::stringstream page;
    page << in.rdbuf();
    auto names = d.commandNames();
    const auto conditions = d.conditionNames();
    // Lower bounds, so that an empty or shortened table cannot pass the loop below by giving it
    // little to check.
    EXPECT_GE(names.size(), 30u);
    EXPECT_GE(conditions.size(), 29u);
    names.insert(names.end(), conditions.begin(), conditions.end());
    for (const std::string& name : names) {
        // The name must stand as an item of a list, after a blank or colon and before a comma or
        // full stop, so a longer word that contains it does not count.
        EXPECT_THAT(help, testing::ContainsRegex("[ :]" + name + "[,.]")) << name << " is missing from hunt run --help";
        // On the page a name opens a code span, followed by its arguments or the closing mark:
        // "`start`" counts for start, "`started`" would not.
        const bool written = page.str().find("`" + name + " ") != std::string::npos ||
                             page.str().find("`" + name + "`") != std::string::npos;
        EXPECT_TRUE(written) << name << " is not written down in docs/driver.md";
    }
}

TEST(Driver, ObjectsArePlacedTurnedScaledAndDestroyedFromAScript) {
    ScriptRun r = run(R"(
start
frames 1
place name:Runner [1, 2, 3]
expect position name:Runner [1, 2, 3]
place path:UI/Go [0, 0, 1] local
expect position path:UI/Go [0, 0, 1] local
turn path:UI [0, 90, 0]
expect rotation path:UI [0, 90, 0]
expect rotation path:UI [0, -270, 0]
expect not rotation path:UI [0, 90.5, 0]
expect rotation path:UI/Go [0, 90, 0]
expect rotation path:UI/Go [0, 0, 0] local
turn path:UI/Go [0, 90, 0] local
expect rotation path:UI/Go [0, 180, 0]
expect position path:UI/Go [1, 0, 0]
scale path:UI [2, 2, 2]
expect position path:UI/Go [2, 0, 0]
destroy name:Runner after 0.5
advance 0.4
expect active name:Runner
advance 0.2
expect count name:Runner == 0
)");
    EXPECT_EQ(r.result.failed, 0) << r.trace;
    // The sums behind the script: a quarter turn of UI about y carries the child's local [0, 0, 1]
    // to [1, 0, 0], and doubling the scale to [2, 0, 0]. The child's own 90 degrees on top of the
    // parent's make 180, and -270 is the same turn as 90. Runner, due to go after 0.5 s, is there
    // at 0.4 and gone at 0.6.
    EXPECT_EQ(r.result.passed, 12) << r.trace;
    for (const char* bad : {"start\nplace name:Runner 1 2 3", "start\nturn name:Runner [0, 90]",
                            "start\nplace name:Runner [0, 0, 0] world", "start\ndestroy name:Runner later",
                            "start\nexpect animation name:Runner Idle"}) {
        ScriptRun b = run(bad);
        EXPECT_EQ(b.result.failed, 1) << bad;
        // "error:" tells a line the driver could not carry out from a check that merely came out
        // false.
        EXPECT_THAT(b.trace, HasSubstr("error:")) << bad;
    }
}

// The golden trace: a run with random numbers, sequences, delayed calls and clones must print
// exactly the same trace every time and on every machine.
const char* kGoldenScript = R"(# determinism
seed 99
start
call Probe.Roll
print Probe.count
call Probe.Roll
print Probe.count
call Probe.EveryFrame 3
frames 4
call Probe.WaitThenPing 0.25
advance 0.25
step 0.05
call Probe.WaitThenPing 0.1
frames 2
print Probe.count
expect log "keeper:ping"
print name:Keeper
)";

TEST(Driver, GoldenTracePinsTheDeterminismOfAScriptedRun) {
    ScriptRun first = run(kGoldenScript);
    ScriptRun second = run(kGoldenScript);
    // Two runs in one process catch state that leaks from one to the next; the recorded file below
    // catches a change between builds or machines.
    EXPECT_EQ(first.trace, second.trace);
    std::string goldenPath = std::string(HUNT_TEST_DIR) + "/cli/golden/determinism.trace";
    // A value starting with 1 records the new trace. The comparison below then reads it back, so a
    // recording run passes if the file could be written.
    if (const char* update = std::getenv("HUNT_UPDATE_GOLDEN"); update && *update == '1') {
        std::ofstream(goldenPath) << first.trace;  // a deliberate change of the trace: record it anew
    }
    std::ifstream in(goldenPath);
    ASSERT_TRUE(in) << goldenPath << " is missing; run the test with HUNT_UPDATE_GOLDEN=1 to record it";
    std::stringstream golden;
    golden << in.rdbuf();
    EXPECT_EQ(first.trace, golden.str());
}

}  // namespace
