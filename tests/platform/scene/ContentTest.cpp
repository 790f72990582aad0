// Scene and template files: objects, components, references by path, templates by name, assets,
// settings, and faults reported with their file, object path and field.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "platform/scene/Content.h"
#include "platform/ui/Widgets.h"
#include "tests/support/Probe.h"

using platform::Content;
using platform::SceneObject;
using testing::HasSubstr;
using testing_support::Probe;

namespace {

// Returns a fresh map by value, so a test can overwrite single entries without touching another
// test's data. The tests count faults exactly: Main holds three on purpose (the path
// Canvas/Nowhere and the two strings of ads.ids sent to a numeric list) and Broken holds five. One
// more bad value in either scene changes those expectations.
std::map<std::string, std::string> baseFiles() {
    return {
        {"index.json", R"({"scenes": ["Main", "Broken"], "templates": ["Deer"], "assets": "assets.json",
                          "settings": "settings.json"})"},
        {"assets.json", R"({"sprites": {"lock": {"color": [1, 0, 0]}}, "clips": {"song": {"length": 30}}})"},
        {"settings.json", R"({"links": {"review": "https://example.org/review"}, "ads": {"ids": ["a", "b"]}})"},
        {"templates/Deer.json", R"({"name": "Deer", "tag": "Hunt",
            "components": [{"type": "Probe", "label": "deer", "other": "Body", "quiet": true}],
            "children": [{"name": "Body", "position": [0, 1, 0]}]})"},
        {"scenes/Main.json", R"({"objects": [
            {"name": "Canvas", "children": [
                {"name": "Title", "components": [{"type": "Text", "text": "Hunt", "alignment": "UpperLeft"}]},
                {"name": "Lock", "components": [{"type": "Image", "sprite": "lock"}]},
                {"name": "Play", "components": [{"type": "Button",
                    "onClick": [{"target": "Manager", "method": "Echo", "arg": "play"}]}]}]},
            {"name": "Manager", "components": [{"type": "Probe", "label": "m", "quiet": true,
                "other": {"template": "Deer"}, "partner": "Manager", "target": "Canvas/Title",
                "list": ["Canvas/Lock", "Canvas/Nowhere"],
                "values": {"setting": "ads.ids"}}]},
            {"name": "Herd", "template": "Deer", "position": [5, 0, 0]},
            {"name": "Music", "components": [{"type": "AudioSource", "clip": "song", "playOnAwake": true}]}
        ]})"},
        {"scenes/Broken.json", R"({"objects": [
            {"name": "A", "components": [
                {"type": "NoSuchType"},
                {"type": "Probe", "nosuchfield": 1, "count": "three", "other": "Missing/Path", "created": 5}]}
        ]})"},
    };
}

// Members are destroyed in reverse order, so the world goes before this handle on the content.
// Tests may also reset either one early to check who owns what.
struct Loaded {
    std::shared_ptr<Content> content;
    std::unique_ptr<platform::World> world;
    std::vector<platform::ContentIssue> issues;
};

// Builds one scene in a new probe world and collects each reported fault in issues. The result of
// buildScene is not checked here, which lets tests load the faulty scene and look at what was
// still built.
Loaded load(std::map<std::string, std::string> files, const std::string& scene) {
    Loaded l;
    std::string err;
    l.content = Content::fromMemory(std::move(files), err);
    EXPECT_TRUE(l.content) << err;
    l.world = testing_support::makeProbeWorld();
    // After this the tests can ask the world itself for scenes and prototypes, without passing the
    // content again.
    l.content->install(*l.world);
    l.content->buildScene(*l.world, scene, [&](const platform::ContentIssue& i) { l.issues.push_back(i); });
    return l;
}

TEST(Content, SceneBuildsObjectsComponentsReferencesTemplatesAssetsAndSettings) {
    auto l = load(baseFiles(), "Main");
    auto& w = *l.world;
    auto* title = w.findPath("Canvas/Title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getComponent<platform::Text>()->text, "Hunt");
    EXPECT_EQ(title->getComponent<platform::Text>()->alignment, platform::TextAnchor::UpperLeft);
    EXPECT_EQ(w.findPath("Canvas/Lock")->getComponent<platform::Image>()->sprite->name(), "lock");

    auto* m = w.findPath("Manager")->getComponent<Probe>();
    ASSERT_NE(m, nullptr);
    // The file gives a plain object path, and the field's own type decides what is stored: here
    // the Probe on Manager, which is this same probe, and for target below the transform of the
    // object.
    EXPECT_EQ(m->partner.get(), m);
    EXPECT_EQ(m->target.get(), &title->transform());
    ASSERT_TRUE(m->other);
    EXPECT_EQ(m->other.get(), w.prototype("Deer"));  // a template reference
    // Body is looked up from the template's own root, so it finds the prototype's child although
    // the scene has no object at that path.
    EXPECT_EQ(m->other->getComponent<Probe>()->other.get(), w.prototype("Deer")->child(0));
    // A path that fails still takes up its slot, so positions in the list match those in the file.
    ASSERT_EQ(m->list.size(), 2u);
    EXPECT_EQ(m->list[0].get(), w.findPath("Canvas/Lock"));
    EXPECT_FALSE(m->list[1]);                        // the missing element stays empty
    EXPECT_EQ(m->values, (std::vector<int32_t>{}));  // "a", "b" are not numbers: reported, default kept

    auto* herd = w.findPath("Herd");
    ASSERT_NE(herd, nullptr);
    // The scene entry for Herd gives only a name, a template and a position, so the tag must come
    // from the template.
    EXPECT_EQ(herd->tag(), "Hunt");
    auto* herdProbe = herd->getComponent<Probe>();
    EXPECT_EQ(herdProbe->other.get(), herd->child(0));  // inner references point into the instance
    // Body sits at x 0 within its parent and Herd is placed at x 5, so the world position is 5 + 0
    // = 5.
    EXPECT_FLOAT_EQ(herd->child(0)->transform().position().x, 5.0f);

    EXPECT_TRUE(w.findPath("Music")->getComponent<platform::AudioSource>()->isPlaying());
    EXPECT_EQ(w.settings().getString("links.review"), "https://example.org/review");

    // clicking the button runs its binding with its argument
    w.log().clear();
    EXPECT_TRUE(w.findPath("Canvas/Play")->getComponent<platform::Button>()->click());
    // The probe writes its label m and then the argument play from the binding. The log was
    // cleared before the click, so this is the only line.
    EXPECT_THAT(w.log().lines(), testing::ElementsAre("m:echo play"));

    std::vector<std::string> texts;
    for (auto& i : l.issues) texts.push_back(i.text());
    // The matcher needs exactly three texts, one for the path and one per bad list element, so it
    // also shows that nothing else in Main was reported.
    EXPECT_THAT(texts, testing::UnorderedElementsAre(HasSubstr("Canvas/Nowhere"), HasSubstr("Probe.values[0]"),
                                                     HasSubstr("Probe.values[1]")));
}

TEST(Content, AWorldKeepsItsContentAliveForLaterLoads) {
    // the caller lets go of the content right after handing it over: scenes and templates still build
    auto l = load(baseFiles(), "Main");
    // A weak pointer does not count as an owner, so once the local handle is reset, only the world
    // can be keeping the content alive.
    std::weak_ptr<Content> watch = l.content;
    l.content.reset();
    ASSERT_FALSE(watch.expired());
    ASSERT_TRUE(l.world->loadSceneNow(l.world->buildIndexOf("Main")));
    EXPECT_NE(l.world->findPath("Herd"), nullptr);
    EXPECT_NE(l.world->prototype("Deer"), nullptr);
    // With the world gone nothing may own the content; a cycle of shared pointers would leave it
    // alive and fail the next check.
    l.world.reset();
    EXPECT_TRUE(watch.expired());
}

TEST(Content, ASceneLoadedAgainIsTheFileAsBuiltNotTheLastPlayedOne) {
    // later loads of a scene that built cleanly place a copy of its first build: the copy must
    // be the file's objects again (values, poses to the bit, references into the new objects)
    auto files = baseFiles();
    files["index.json"] = R"({"scenes": ["Clean", "Broken"], "templates": ["Deer"], "assets": "assets.json",
                              "settings": "settings.json"})";
    files["scenes/Clean.json"] = R"({"objects": [
        {"name": "Canvas", "children": [{"name": "Title", "rotation": [10, 33, 71]}, {"name": "Lock"}]},
        {"name": "Manager", "position": [1, 2, 3], "rotation": [0, 47, 0], "components": [{"type": "Probe",
            "label": "m", "quiet": true, "other": {"template": "Deer"}, "partner": "Manager",
            "target": "Canvas/Title", "list": ["Canvas/Lock"]}]},
        {"name": "Herd", "template": "Deer", "position": [5, 0, 0]}
    ]})";
    // Starting with Broken leaves Clean unbuilt, so the first loadSceneNow below is its first
    // build.
    auto l = load(files, "Broken");
    // One fault is the unknown component type; the other four are fields of the Probe:
    // nosuchfield, count, other and created.
    EXPECT_EQ(l.issues.size(), 5u);
    auto& w = *l.world;
    const int clean = w.buildIndexOf("Clean");
    ASSERT_TRUE(w.loadSceneNow(clean));
    // Kept as a value, because the object it is read from does not outlast the next load.
    const platform::Quat builtRotation = w.findPath("Canvas/Title")->transform().localRotation();
    // Two rounds are needed: the first spoils the objects of the first build, the second spoils
    // those placed by the reload. A stored copy that shared state with placed objects would show
    // up here.
    for (int round = 0; round < 2; ++round) {
        // played: moved, changed, partly destroyed
        SceneObject* manager = w.findPath("Manager");
        manager->transform().setLocalPosition({9, 9, 9});
        manager->getComponent<Probe>()->label = "changed";
        w.destroy(w.findPath("Canvas/Lock"));
        w.runFrame(0.02f);
        ASSERT_TRUE(w.loadSceneNow(clean));
        // The reload replaced the scene's objects, so the pointer from before it must not be used
        // again.
        manager = w.findPath("Manager");
        ASSERT_NE(manager, nullptr);
        auto* m = manager->getComponent<Probe>();
        EXPECT_EQ(m->label, "m");
        EXPECT_EQ(manager->transform().localPosition().x, 1.0f);
        const platform::Quat r = w.findPath("Canvas/Title")->transform().localRotation();
        // Compared exactly, without a tolerance, since a copy that went through angles and back
        // could differ in the last bits.
        EXPECT_TRUE(r.x == builtRotation.x && r.y == builtRotation.y && r.z == builtRotation.z &&
                    r.w == builtRotation.w);
        EXPECT_EQ(m->partner.get(), m);
        EXPECT_EQ(m->target.get(), &w.findPath("Canvas/Title")->transform());
        ASSERT_EQ(m->list.size(), 1u);
        EXPECT_EQ(m->list[0].get(), w.findPath("Canvas/Lock"));  // another top-level object's child
        // A template reference still leads to the one shared prototype after a reload, while
        // Herd's inner reference below leads to its own child.
        EXPECT_EQ(m->other.get(), w.prototype("Deer"));
        SceneObject* herd = w.findPath("Herd");
        ASSERT_NE(herd, nullptr);
        EXPECT_EQ(herd->getComponent<Probe>()->other.get(), herd->child(0));
    }
    // a scene with faults is read from its file at each load, and reports them each time
    l.issues.clear();
    l.content->buildScene(w, "Broken", [&](const platform::ContentIssue& i) { l.issues.push_back(i); });
    EXPECT_EQ(l.issues.size(), 5u);
}

TEST(Content, EveryFaultNamesItsFileObjectPathAndField) {
    auto l = load(baseFiles(), "Broken");
    std::vector<std::string> texts;
    for (auto& i : l.issues) {
        // The path is that of the object holding the faulty component, so a missing target is also
        // reported under A.
        EXPECT_EQ(i.file, "scenes/Broken.json");
        EXPECT_EQ(i.objectPath, "A");
        texts.push_back(i.text());
    }
    EXPECT_THAT(texts, testing::UnorderedElementsAre(HasSubstr("unknown component type \"NoSuchType\""),
                                                     HasSubstr("Probe.nosuchfield: no field"),
                                                     HasSubstr("Probe.count: expects a value of kind int"),
                                                     HasSubstr("Probe.other: no object at path \"Missing/Path\""),
                                                     HasSubstr("Probe.created: is private state")));
    // the sound fallback: the object and its probe exist with defaults
    auto* p = l.world->findPath("A")->getComponent<Probe>();
    ASSERT_NE(p, nullptr);
    // The text "three" was refused, so the field keeps its default of 0, and the faults before and
    // after it did not stop the Probe from being added.
    EXPECT_EQ(p->count, 0);
}

TEST(Content, UnreadableFilesAreClearErrorsAndNamesOutsideTheIndexAreNeverLoaded) {
    auto files = baseFiles();
    files["scenes/Main.json"] = "{ not json";
    // Both extra names contain a slash and are dropped with one issue each, while Main stays
    // usable. The template list is empty although templates/Deer.json is still among the files.
    files["index.json"] = R"({"scenes": ["Main", "../etc/passwd", "a/b"], "templates": []})";
    std::string err;
    auto content = Content::fromMemory(files, err);
    ASSERT_TRUE(content);
    EXPECT_EQ(content->scenes(), std::vector<std::string>{"Main"});
    // Only the two bad names are counted: the broken text of Main.json is not reported until the
    // scene is built.
    EXPECT_EQ(content->issues().size(), 2u);
    auto w = testing_support::makeProbeWorld();
    std::vector<platform::ContentIssue> issues;
    EXPECT_FALSE(content->buildScene(*w, "Main", [&](const platform::ContentIssue& i) { issues.push_back(i); }));
    ASSERT_EQ(issues.size(), 1u);
    EXPECT_THAT(issues[0].text(), HasSubstr("scenes/Main.json: is not valid JSON"));
    EXPECT_EQ(content->buildTemplate(*w, "Deer"), nullptr);  // not in this index

    // Without an index there is no content at all, only a message in err, whereas bad entries
    // inside an index still give usable content.
    EXPECT_FALSE(Content::fromMemory({}, err));
    EXPECT_THAT(err, HasSubstr("index.json"));
}

}  // namespace
