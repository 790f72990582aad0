// The scripted input of `hunt play`: what parses, what is refused with its line, the values of
// arguments, and calls of described methods by Type.Method. Also which Environment lights the
// view.
#include <gtest/gtest.h>

#include "platform/core/Environment.h"
#include "platform/desktop/InputScript.h"
#include "platform/kit/Kit.h"
#include "tests/desktop/DesktopSupport.h"

using namespace platform;
using namespace platform::desktop;

namespace {

TEST(InputScript, ParsesCommandsWithTheirArguments) {
    std::vector<ScriptCommand> cmds;
    std::string err;
    ASSERT_TRUE(
        parseInputScript("# the title screen\n"
                         "wait 2.5\n"
                         "\n"
                         "click 640 360   # PLAY\n"
                         "mouse right\n"
                         "mouse left 10 20\n"
                         "until-scene GamePlay 10\n"
                         "call GameManager.GameManagerUIFunc \"Pause\" 3\n"
                         "screenshot title.png\n"
                         "quit\n",
                         cmds, err))
        << err;
    // The ten script lines give eight commands: the comment line and the blank line produce none,
    // and the text after # on the click line is dropped.
    ASSERT_EQ(cmds.size(), 8u);
    EXPECT_EQ(cmds[0].verb, "wait");
    EXPECT_DOUBLE_EQ(cmds[0].number(0), 2.5);
    EXPECT_EQ(cmds[1].line, 4);
    EXPECT_DOUBLE_EQ(cmds[1].number(1), 360);
    // Argument 0 is the Type.Method name, so the call's own arguments start at index 1. The quotes
    // are stripped from the text but remembered in the quoted flag, which later decides the
    // value's kind.
    EXPECT_EQ(cmds[5].args[1].text, "Pause");
    EXPECT_TRUE(cmds[5].args[1].quoted);
    EXPECT_EQ(cmds[7].verb, "quit");
}

TEST(InputScript, RefusesBadLinesNamingTheLine) {
    // The second field is a fragment looked for anywhere in the message, so the rest of the
    // wording can change without breaking a case.
    struct Case {
        const char* text;
        const char* says;
    };
    // Some verbs appear more than once because each entry trips a different check: wait alone
    // lacks its argument, "wait soon" has one that is no number, and "wait -1" has a number out of
    // range.
    const Case cases[] = {
        {"jump 3", "unknown command"},
        {"wait", "takes 1"},
        {"wait soon", "not a number"},
        {"wait -1", "negative"},
        {"frames 2.5", "count of frames"},
        {"click 10", "takes 2"},
        {"mouse sideways", "left, right or middle"},
        {"mouse left 10", "both X and Y"},
        {"screenshot ../out.png", "plain file name"},
        {"screenshot shot.jpg", "ending in .png"},
        {"expect-ad popup", "interstitial"},
        {"call Nothing", "Type.Method"},
        {"key \"Escape", "unclosed string"},
        {"aim tag:Hunt#0", "takes 2"},
        {"until-heard loud 1", "not a number"},
        {"until-marker miss 2", "hit or kill"},
        {"until-marker kill -1", "negative"},
        {"pad wiggle", "pad: attach, detach"},
        {"pad tap", "pad: attach, detach"},
        {"pad axis leftx far", "axis AXIS VALUE"},
        {"expect-shots some", "not a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<ScriptCommand> cmds;
        std::string err;
        EXPECT_FALSE(parseInputScript(std::string("wait 1\n") + c.text + "\n", cmds, err));
        // rfind with position 0 can match only at the very start, so this demands the line number
        // as a prefix.
        EXPECT_EQ(err.rfind("line 2: ", 0), 0u) << err;
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
    }
}

TEST(InputScript, ArgumentsBecomeValuesAndCallsReachDescribedMethods) {
    // Unquoted text takes the kind it reads as: whole number, fraction or boolean, and otherwise a
    // string.
    EXPECT_EQ(scriptValue({"12", false}).kind(), Value::Kind::Int);
    EXPECT_EQ(scriptValue({"12", true}).kind(), Value::Kind::String);  // quoted: a string
    EXPECT_EQ(scriptValue({"0.5", false}).kind(), Value::Kind::Float);
    EXPECT_EQ(scriptValue({"false", false}).kind(), Value::Kind::Bool);
    EXPECT_EQ(scriptValue({"Pause", false}).asString(), "Pause");

    auto w = desktop_test::makeWorld();
    std::string result, err;
    // The type is known before any instance exists, so this error differs from the one for an
    // unknown type such as Bazooka below.
    EXPECT_FALSE(callDescribed(*w, "Rifle.zoomed", {}, result, err));
    EXPECT_NE(err.find("no live Rifle"), std::string::npos) << err;

    w->createObject("Eyes")->addComponent<Rifle>();
    ASSERT_TRUE(callDescribed(*w, "Rifle.zoomed", {}, result, err)) << err;
    EXPECT_EQ(result, "false");
    ASSERT_TRUE(callDescribed(*w, "Rifle.toggleZoom", {}, result, err)) << err;
    // The zoom is read back from the world's ShootingKit, not from the call's result, which proves
    // that the method really ran.
    EXPECT_TRUE(ShootingKit::of(*w).scopeZoomed());

    // A Rifle is live by now, so only the method lookup can fail here.
    EXPECT_FALSE(callDescribed(*w, "Rifle.reload", {}, result, err));
    EXPECT_NE(err.find("no method"), std::string::npos);
    EXPECT_FALSE(callDescribed(*w, "Bazooka.fire", {}, result, err));
    EXPECT_NE(err.find("no component type"), std::string::npos);
    // The same method succeeded above with an empty list, so the extra argument alone causes the
    // refusal.
    EXPECT_FALSE(callDescribed(*w, "Rifle.toggleZoom", {Value(3)}, result, err));
    EXPECT_NE(err.find("argument"), std::string::npos);
}

TEST(EnvironmentInForce, TheActiveOnePlacedLastLightsTheView) {
    auto w = desktop_test::makeWorld();
    EXPECT_EQ(Environment::current(*w), nullptr);
    SceneObject* forest = w->createObject("Forest");
    auto* f = forest->addComponent<Environment>();
    SceneObject* snow = w->createObject("Snow");
    auto* s = snow->addComponent<Environment>();
    EXPECT_EQ(Environment::current(*w), s);
    // Switching off the object takes its component out of the choice, and the earlier one takes
    // over again.
    snow->setActive(false);
    EXPECT_EQ(Environment::current(*w), f);
    // The object is switched back on first, so that the disabled component is the only reason for
    // the next fallback.
    snow->setActive(true);
    s->setEnabled(false);
    EXPECT_EQ(Environment::current(*w), f);
    // inside a tree: the later object wins wherever it sits
    SceneObject* night = w->createObject("Night", forest);
    auto* n = night->addComponent<Environment>();
    // Snow's component is still disabled here, so the choice is between Forest's and that of its
    // later-created child.
    EXPECT_EQ(Environment::current(*w), n);
}

}  // namespace
