// How scene files fill fields and how their faults read: vector fields from lists of every count
// their kind takes, lists of vectors, settings in place of values, and the exact text and order
// of the warnings (file, object path, field and element) for a scene broken in many places.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "platform/EngineTypes.h"
#include "platform/core/Describe.h"
#include "platform/scene/Content.h"
#include "tests/support/Probe.h"

namespace {

using platform::Color;
using platform::Content;
using platform::Quat;
using platform::Vec2;
using platform::Vec3;
using testing::ElementsAre;
using testing_support::Probe;

/// A component with a field of every vector kind, and lists of them.
class Shapes : public platform::Component {
public:
    // No list in the cases below writes a minus one into this field or the next, so a value still
    // at its default can be told from one that was filled.
    Vec2 flat{-1, -1};
    Vec3 point{-1, -1, -1};
    Quat turn = Quat::identity();
    // The default alpha is 0, so an alpha of 1 after reading three numbers must have come from the
    // reader and not from here.
    Color tint{0, 0, 0, 0};
    std::vector<Vec3> points;
    std::vector<Color> tints;

    // The strings are the keys that the scene text below uses, and they are printed after
    // "Shapes." in the expected warnings, so a renamed key must change in both places.
    static void describe(platform::TypeBuilder<Shapes>& d) {
        d.field("flat", &Shapes::flat)
            .field("point", &Shapes::point)
            .field("turn", &Shapes::turn)
            .field("tint", &Shapes::tint)
            .field("points", &Shapes::points)
            .field("tints", &Shapes::tints);
    }
};

// Every call makes its own registry and world, so builds share no objects. The names given to the
// two test components are the ones a scene entry writes as its "type".
std::unique_ptr<platform::World> makeWorld() {
    auto types = std::make_shared<platform::TypeRegistry>();
    platform::registerEngineTypes(*types);
    types->add<Probe>("Probe");
    types->add<Shapes>("Shapes");
    platform::WorldOptions o;
    // The registry is complete before it is handed over, because the move leaves the local pointer
    // null.
    o.types = std::move(types);
    return std::make_unique<platform::World>(std::move(o));
}

// Makes a content set whose only changing part is the Main scene. The settings serve the cases
// that look values up: "spot" is a list that fits a vector3, "name" is text, and "levels.count" is
// a number one level down. A load that fails is reported with the loader's own message.
std::shared_ptr<Content> contentWith(const std::string& scene) {
    std::string err;
    auto c = Content::fromMemory(
        {
            {"index.json", R"({"scenes": ["Main"], "templates": ["Deer"]})"},
            {"settings.json", R"({"spot": [1, 2, 3], "name": "x", "levels": {"count": 3}})"},
            {"templates/Deer.json", R"({"name": "Deer"})"},
            {"scenes/Main.json", scene},
        },
        err);
    EXPECT_TRUE(c) << err;
    return c;
}

// Result of one build. The world is kept beside the warnings because the tests go on to look up
// objects and components in it.
struct Built {
    std::unique_ptr<platform::World> world;
    std::vector<std::string> issues;
};

// Builds the Main scene in a new world and stores each warning as text at the moment it is
// reported, so the order of the list is the order of reporting.
Built build(const Content& content) {
    Built b;
    b.world = makeWorld();
    // The content is installed in the world before the scene is built from it; the world is new,
    // so a repeated build starts from nothing again.
    content.install(*b.world);
    content.buildScene(*b.world, "Main", [&](const platform::ContentIssue& i) { b.issues.push_back(i.text()); });
    return b;
}

// One row of the table: the text put into a Shapes entry, a look at the component it produced, and
// the tails of the warnings it must cause. A row with no tails demands that the build gives no
// warning at all.
struct VectorCase {
    const char* name;
    const char* fields;  ///< the entry's fields, as the file writes them
    std::function<void(const Shapes&)> check;
    std::vector<std::string> issues;  ///< after "scenes/Main.json: Holder/Inner: "
};

// GoogleTest finds this by argument lookup and prints the case's name, where it would otherwise
// dump the bytes of the struct.
void PrintTo(const VectorCase& c, std::ostream* os) { *os << c.name; }

class VectorFields : public testing::TestWithParam<VectorCase> {};

// Puts the case's text into a component two objects deep, so that the warnings must carry a path
// of more than one name. The whole list of warnings is compared, so an extra, missing or reordered
// one fails too.
TEST_P(VectorFields, TakeTheCountsTheirKindTakesAndNameTheFieldOfAnyOther) {
    const VectorCase& c = GetParam();
    // The text is left open after the component's type, and the tail closes it from the inside
    // out: the component, its list, Inner, the children, Holder, the objects and the scene.
    auto content = contentWith(std::string(R"({"objects": [{"name": "Holder", "children": [{"name": "Inner",
        "components": [{"type": "Shapes", )") +
                               c.fields + "}]}]}]}");
    Built b = build(*content);
    std::vector<std::string> expected;
    for (const std::string& i : c.issues) expected.push_back("scenes/Main.json: Holder/Inner: " + i);
    EXPECT_EQ(b.issues, expected);
    // The object and its component must be there in the faulty cases as well, since a refused
    // field costs neither of them.
    platform::SceneObject* inner = b.world->findPath("Holder/Inner");
    ASSERT_NE(inner, nullptr);
    ASSERT_NE(inner->getComponent<Shapes>(), nullptr);
    c.check(*inner->getComponent<Shapes>());
}

// Two wordings are told apart. Numbers in a wrong count, such as four for a point, get the shape
// that was expected; a list that is empty or holds something unusable gets the field's kind and
// the list's length. The function at the end turns case names into test names, which is why they
// are unique and use only letters and underscores.
INSTANTIATE_TEST_SUITE_P(
    SceneFiles, VectorFields,
    testing::Values(
        VectorCase{"pair",
                   R"("flat": [1, 2.5])",
                   [](const Shapes& s) {
                       EXPECT_EQ(s.flat, (Vec2{1, 2.5f}));
                   },
                   {}},
        VectorCase{"pair_of_three",
                   R"("flat": [1, 2, 3])",
                   [](const Shapes& s) {
                       // The surplus number is not cut off: that would have given 1, 2 in place of
                       // the defaults.
                       EXPECT_EQ(s.flat, (Vec2{-1, -1}));
                   },
                   {"Shapes.flat: expects [x, y]; the field keeps its default"}},
        VectorCase{"point",
                   R"("point": [1, -2, 3e2])",
                   [](const Shapes& s) {
                       // Signs and exponents are read as JSON numbers, so 3e2 arrives as 300.
                       EXPECT_EQ(s.point, (Vec3{1, -2, 300}));
                   },
                   {}},
        VectorCase{"point_of_four",
                   R"("point": [1, 2, 3, 4])",
                   [](const Shapes& s) {
                       EXPECT_EQ(s.point, (Vec3{-1, -1, -1}));
                   },
                   {"Shapes.point: expects [x, y, z]; the field keeps its default"}},
        VectorCase{"point_with_a_word",
                   R"("point": [1, "a", 3])",
                   [](const Shapes& s) {
                       // One bad element refuses the whole vector. The good 1 before it must not
                       // be written, or the field would be half filled.
                       EXPECT_EQ(s.point, (Vec3{-1, -1, -1}));
                   },
                   {"Shapes.point: expects a value of kind vector3, not an array of 3"}},
        VectorCase{"point_beyond_a_float",
                   R"("point": [1, 1e39, 3])",
                   [](const Shapes& s) {
                       // 1e39 is a valid JSON number and fits a double, but the largest float is
                       // about 3.4e38, so it is refused like a word and does not become infinity.
                       EXPECT_EQ(s.point, (Vec3{-1, -1, -1}));
                   },
                   {"Shapes.point: expects a value of kind vector3, not an array of 3"}},
        VectorCase{"empty_point",
                   R"("point": [])",
                   [](const Shapes& s) {
                       EXPECT_EQ(s.point, (Vec3{-1, -1, -1}));
                   },
                   {"Shapes.point: expects a value of kind vector3, not an array of 0"}},
        VectorCase{"long_point",
                   R"("point": [1, 2, 3, 4, 5, 6])",
                   [](const Shapes& s) {
                       EXPECT_EQ(s.point, (Vec3{-1, -1, -1}));
                   },
                   {"Shapes.point: expects [x, y, z]; the field keeps its default"}},
        VectorCase{"euler_degrees",
                   R"("turn": [10, 90, -30])",
                   [](const Shapes& s) { EXPECT_EQ(s.turn, Quat::euler(10, 90, -30)); },
                   {}},
        VectorCase{"quaternion_made_unit",
                   R"("turn": [0, 0, 0, 2])",
                   [](const Shapes& s) {
                       // The length is 2, so the stored turn is 0, 0, 0, 1. Four numbers are taken
                       // as a quaternion, while three are taken as Euler degrees.
                       EXPECT_EQ(s.turn, (Quat{0, 0, 0, 2}.normalized()));
                   },
                   {}},
        VectorCase{"turn_of_two",
                   R"("turn": [1, 2])",
                   [](const Shapes& s) { EXPECT_EQ(s.turn, Quat::identity()); },
                   {"Shapes.turn: expects Euler degrees [x, y, z]; the field keeps its default"}},
        VectorCase{"colour_without_alpha",
                   R"("tint": [1, 0.5, 0])",
                   [](const Shapes& s) {
                       // A colour of three numbers is made opaque: the missing alpha becomes 1,
                       // not the field's default of 0.
                       EXPECT_EQ(s.tint, (Color{1, 0.5f, 0, 1}));
                   },
                   {}},
        VectorCase{"colour_with_alpha",
                   R"("tint": [1, 0.5, 0, 0.25])",
                   [](const Shapes& s) {
                       EXPECT_EQ(s.tint, (Color{1, 0.5f, 0, 0.25f}));
                   },
                   {}},
        VectorCase{"colour_of_five",
                   R"("tint": [1, 1, 1, 1, 1])",
                   [](const Shapes& s) {
                       EXPECT_EQ(s.tint, (Color{0, 0, 0, 0}));
                   },
                   {"Shapes.tint: expects [r, g, b] or [r, g, b, a]; the field keeps its default"}},
        VectorCase{"list_of_points",
                   R"("points": [[1, 2, 3], [4, 5, 6]], "tints": [[1, 0, 0], [0, 1, 0, 0.5]])",
                   [](const Shapes& s) {
                       EXPECT_EQ(s.points, (std::vector<Vec3>{{1, 2, 3}, {4, 5, 6}}));
                       // Lists of three and four numbers may stand side by side, each element
                       // being read by its own count; the first gets an alpha of 1 and the second
                       // keeps its 0.5.
                       EXPECT_EQ(s.tints, (std::vector<Color>{{1, 0, 0, 1}, {0, 1, 0, 0.5f}}));
                   },
                   {}},
        VectorCase{"list_with_a_short_point",
                   R"("points": [[1, 2, 3], [4, 5]])",
                   [](const Shapes& s) { EXPECT_TRUE(s.points.empty()); },
                   {"Shapes.points: element 1 expects [x, y, z]; the field keeps its default"}},
        VectorCase{"list_with_a_word",
                   R"("points": [[1, 2, 3], "x", [7, 8, 9]])",
                   [](const Shapes& s) { EXPECT_TRUE(s.points.empty()); },
                   {"Shapes.points[1]: expects elements of kind vector3, not \"x\""}},
        VectorCase{"settings_for_a_point_and_an_element",
                   R"("point": {"setting": "spot"}, "points": [[0, 0, 0], {"setting": "spot"}])",
                   [](const Shapes& s) {
                       // A setting can stand for a whole field or for one element beside plain
                       // ones; both lookups give the 1, 2, 3 stored under "spot".
                       EXPECT_EQ(s.point, (Vec3{1, 2, 3}));
                       EXPECT_EQ(s.points, (std::vector<Vec3>{{0, 0, 0}, {1, 2, 3}}));
                   },
                   {}},
        VectorCase{
            "settings_that_do_not_fit",
            R"("point": {"setting": "name"}, "points": [{"setting": "nope"}], "tint": {"setting": "levels.count"})",
            [](const Shapes& s) {
                // Three different faults: "name" exists but holds text, "nope" does not exist, and
                // the dotted "levels.count" is found but is the number 3. For a wrong kind the
                // warning shows the value found, not the setting's name.
                EXPECT_EQ(s.point, (Vec3{-1, -1, -1}));
                EXPECT_TRUE(s.points.empty());
            },
            {"Shapes.point: expects a value of kind vector3, not \"x\"",
             "Shapes.points[0]: no setting named \"nope\" in the settings file",
             "Shapes.tint: expects a value of kind colour, not 3"}}),
    [](const testing::TestParamInfo<VectorCase>& i) { return std::string(i.param.name); });

// One scene with thirteen faults, spread over nested objects, templates, plain values and
// references, so that the order between the kinds of warning is checked as well as their text.
TEST(SceneFiles, FaultsAreReportedInFileOrderWithTheirObjectPathsAndFieldElements) {
    // the objects' own keys as they are read, then the plain values, then the references
    auto content = contentWith(R"({"objects": [
        {"name": "Root", "children": [
            {"name": "Mid", "tag": 5, "children": [
                {"name": "Leaf", "components": [{"type": "Probe", "quiet": true, "enabled": "yes",
                    "list": ["Root", "Root/Nope", "Root/Mid"],
                    "count": "x",
                    "values": [1, {"setting": "nope"}],
                    "partner": "Root",
                    "nosuch": 1,
                    "other": {"template": "Nowhere"}}]}]},
            {"template": "Missing"},
            {"template": "Deer", "components": [{"type": "Probe", "target": {"path": "Root/Mid", "component": "Text"}}]}]},
        {"name": 7, "position": [1, 2], "shade": 1}
    ]})");
    // The first seven come from reading the entries, the next two from plain values and the last
    // four from references. Leaf's references are reported as list, other, partner, although the
    // scene writes partner before other. The nameless entry with a missing template shows as
    // "Root/", the one whose name is a number becomes "Object" once that fault is reported, and
    // the Deer entry takes its name from its template.
    const std::vector<std::string> expected{
        "scenes/Main.json: Root/Mid: tag: must be a string",
        "scenes/Main.json: Root/Mid/Leaf: Probe.enabled: must be true or false",
        "scenes/Main.json: Root/Mid/Leaf: Probe.nosuch: no field of that name on Probe; it is ignored",
        "scenes/Main.json: Root/: template: no template named \"Missing\" in the content index; an empty object stands in",
        "scenes/Main.json: name: must be a string, not 7; the object has no name",
        "scenes/Main.json: Object: position: must be an array of three numbers, each within a million",
        // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one message, split over two lines
        "scenes/Main.json: Object: shade: unknown key of an object entry (name, tag, active, position, rotation, scale, "
        "template, components, children)",
        "scenes/Main.json: Root/Mid/Leaf: Probe.count: expects a value of kind int, not \"x\"",
        "scenes/Main.json: Root/Mid/Leaf: Probe.values[1]: no setting named \"nope\" in the settings file",
        "scenes/Main.json: Root/Mid/Leaf: Probe.list[1]: no object at path \"Root/Nope\"; the reference stays empty",
        "scenes/Main.json: Root/Mid/Leaf: Probe.other: no template named \"Nowhere\"",
        "scenes/Main.json: Root/Mid/Leaf: Probe.partner: the object \"Root\" has no Probe",
        "scenes/Main.json: Root/Deer: Probe.target: the object \"Root/Mid\" has no component \"Text\"",
    };
    // a second build from the same content reads the same
    for (int round = 0; round < 2; ++round) {
        // Building must not use up or alter the content, or the second round would report
        // something else.
        Built b = build(*content);
        EXPECT_EQ(b.issues, expected) << "build " << round + 1;
        auto* leaf = b.world->findPath("Root/Mid/Leaf")->getComponent<Probe>();
        ASSERT_NE(leaf, nullptr);
        ASSERT_EQ(leaf->list.size(), 3u);  // the missing element stays empty, the others resolve
        EXPECT_EQ(leaf->list[0].get(), b.world->findPath("Root"));
        EXPECT_FALSE(leaf->list[1]);
        EXPECT_EQ(leaf->list[2].get(), b.world->findPath("Root/Mid"));
        // The 1 was fine but is dropped with the element that failed, whereas the list of
        // references above keeps its length and leaves a gap.
        EXPECT_TRUE(leaf->values.empty());  // a list of values is all or nothing
        EXPECT_EQ(leaf->count, 0);
    }
}

// The entry ends up with eighteen keys: five good ones, twelve unknown ones and a rotation of the
// wrong kind.
TEST(SceneFiles, AnObjectWithManyStrayKeysHasEachReportedInKeyOrderAndItsOwnKeysApplied) {
    // more keys than an entry usually holds: every one still counts, in the file's key order
    std::string entry = R"({"name": "Wide", "tag": "Hunt", "active": false, "position": [1, 2, 3], "scale": [2, 2, 2])";
    std::vector<std::string> expected;
    // Adds the keys ax, bx and so on to lx, each with its warning. The entry stays without its
    // closing brace while the loop runs.
    for (char c = 'a'; c <= 'l'; ++c) {
        entry += std::string(", \"") + c + "x\": 1";
        expected.push_back(std::string("scenes/Main.json: Wide: ") + c +
                           "x: unknown key of an object entry (name, tag, "
                           "active, position, rotation, scale, template, components, children)");
    }
    // The faulty rotation is written after the unknown keys and expected after them, so faults in
    // known and unknown keys share a single order.
    expected.push_back("scenes/Main.json: Wide: rotation: must be an array of three numbers, each within a million");
    entry += R"(, "rotation": "up"})";
    Built b = build(*contentWith(R"({"objects": [)" + entry + "]}"));
    EXPECT_EQ(b.issues, expected);
    platform::SceneObject* wide = b.world->findAny("Wide");
    ASSERT_NE(wide, nullptr);
    // The thirteen warnings do not stop the good keys from being applied, and the object is still
    // found although the entry makes it inactive.
    EXPECT_EQ(wide->tag(), "Hunt");
    EXPECT_FALSE(wide->activeSelf());
    EXPECT_EQ(wide->transform().localPosition(), (Vec3{1, 2, 3}));
    EXPECT_EQ(wide->transform().localScale(), (Vec3{2, 2, 2}));
}

}  // namespace
