// Where the UI model lands on the window: rectangles from anchors, pivot, position and size on a
// canvas that spans the window, its units scaled so the 1280x720 reference fits; what is painted
// and in which order; what takes the pointer; where banners and the ad's close button sit.
#include <gtest/gtest.h>

#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/desktop/Layout.h"
#include "tests/desktop/DesktopSupport.h"

using namespace platform;
using platform::desktop::Box;

namespace {

void expectBox(const Box& b, float x, float y, float w, float h) {
    EXPECT_NEAR(b.x, x, 1e-3f);
    EXPECT_NEAR(b.y, y, 1e-3f);
    EXPECT_NEAR(b.w, w, 1e-3f);
    EXPECT_NEAR(b.h, h, 1e-3f);
}

struct Ui {
    std::unique_ptr<World> w = desktop_test::makeWorld();

    SceneObject* canvas(int order = 0) {
        SceneObject* o = w->createObject("Canvas" + std::to_string(order));
        o->addComponent<Canvas>()->sortingOrder = order;
        return o;
    }
    SceneObject* rect(SceneObject* parent, const std::string& name, Vec2 anchor, Vec2 size, Vec2 pivot = {0.5f, 0.5f},
                      Vec2 position = {}) {
        SceneObject* o = w->createObject(name, parent);
        auto* r = o->addComponent<UIRect>();
        r->setAnchor(anchor);
        r->size = size;
        r->pivot = pivot;
        r->position = position;
        return o;
    }
    Image* image(SceneObject* o, Color c) {
        auto* i = o->addComponent<Image>();
        i->color = c;
        return i;
    }
};

TEST(Layout, RectanglesPinOrStretchWithTheWindowAtAnyAspect) {
    struct Case {
        const char* what;
        int windowW, windowH;
        Vec2 anchorMin, anchorMax, pivot, position, size;
        float x, y, w, h;  // expected, in window pixels
    };
    const Case cases[] = {
        {"the reference window, centred",
         1280,
         720,
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {200, 100},
         540,
         310,
         200,
         100},
        {"twice the reference: twice the size",
         2560,
         1440,
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {200, 100},
         1080,
         620,
         400,
         200},
        {"wider: a corner pin stays in the window's corner",
         1920,
         720,
         {0, 0},
         {0, 0},
         {0, 0},
         {0, 0},
         {200, 100},
         0,
         0,
         200,
         100},
        {"taller: the bottom right stays there",
         1280,
         1024,
         {1, 1},
         {1, 1},
         {1, 1},
         {0, 0},
         {200, 100},
         1080,
         924,
         200,
         100},
        {"a position offset is scaled and y runs down",
         2560,
         1440,
         {0, 0},
         {0, 0},
         {0, 0},
         {10, 20},
         {200, 100},
         20,
         40,
         400,
         200},
        {"the pivot is a share of the rect's own size",
         1280,
         720,
         {0.5f, 0},
         {0.5f, 0},
         {0.25f, 0},
         {0, 0},
         {200, 100},
         590,
         0,
         200,
         100},
        {"stretched anchors fill the window, less a scaled inset",
         1920,
         720,
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-20, -20},
         10,
         10,
         1900,
         700},
        {"a narrow window scales down to fit the reference",
         960,
         720,
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-40, 0},
         15,
         0,
         930,
         720},
        {"a bar stretched along the bottom edge",
         2000,
         600,
         {0, 1},
         {1, 1},
         {0.5f, 1},
         {0, -10},
         {0, 50},
         0,
         550,
         2000,
         50 * 600 / 720.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ui ui;
        SceneObject* panel = ui.rect(ui.canvas(), "Panel", c.anchorMin, c.size, c.pivot, c.position);
        panel->getComponent<UIRect>()->anchorMax = c.anchorMax;
        ui.image(panel, {1, 0, 0, 1});
        auto frame = desktop::layoutUi(*ui.w, c.windowW, c.windowH);
        ASSERT_EQ(frame.items.size(), 1u);
        expectBox(frame.items[0].box, c.x, c.y, c.w, c.h);
    }
}

TEST(Layout, ChildrenSitInTheirParentAndObjectsWithoutARectShareIt) {
    Ui ui;
    SceneObject* panel = ui.rect(ui.canvas(), "Panel", {0.5f, 0.5f}, {400, 200});
    SceneObject* corner = ui.rect(panel, "Corner", {1, 0}, {40, 40}, {1, 0});
    ui.image(corner, {0, 1, 0, 1});
    SceneObject* group = ui.w->createObject("Group", panel);  // no UIRect: the panel's rectangle
    auto* label = ui.w->createObject("Label", group)->addComponent<Text>();
    label->text = "HELLO";
    label->fontSize = 30;
    auto frame = desktop::layoutUi(*ui.w, 2560, 1440);
    ASSERT_EQ(frame.items.size(), 2u);
    // the panel is 800x400 around (1280, 720): its top right corner is (1680, 520)
    expectBox(frame.items[0].box, 1600, 520, 80, 80);
    expectBox(frame.items[1].box, 880, 520, 800, 400);
    EXPECT_EQ(frame.items[1].text, "HELLO");
    EXPECT_FLOAT_EQ(frame.items[1].fontSize, 60);  // font sizes scale with the layout
}

TEST(Layout, PaintsCanvasesBySortingOrderAndSkipsWhatIsOff) {
    Ui ui;
    SceneObject* front = ui.rect(ui.canvas(5), "Front", {0.5f, 0.5f}, {10, 10});
    ui.image(front, {1, 0, 0, 1});
    SceneObject* back = ui.rect(ui.canvas(-1), "Back", {0.5f, 0.5f}, {10, 10});
    ui.image(back, {0, 0, 1, 1});
    SceneObject* hidden = ui.rect(back, "Hidden", {0.5f, 0.5f}, {10, 10});
    ui.image(hidden, {0, 1, 0, 1});
    hidden->setActive(false);
    ui.image(ui.rect(back, "Disabled", {0.5f, 0.5f}, {10, 10}), {1, 1, 0, 1})->setEnabled(false);
    SceneObject* emptyText = ui.rect(back, "Empty", {0.5f, 0.5f}, {10, 10});
    emptyText->addComponent<Text>();

    auto frame = desktop::layoutUi(*ui.w, 1280, 720);
    ASSERT_EQ(frame.items.size(), 2u);
    EXPECT_EQ(frame.items[0].color, (Color{0, 0, 1, 1}));  // sorting order -1 first
    EXPECT_EQ(frame.items[1].color, (Color{1, 0, 0, 1}));
}

TEST(Layout, OnlyTheTopmostTargetAnswersSoClicksNeverGoThroughAPanel) {
    Ui ui;
    SceneObject* root = ui.canvas();
    SceneObject* under = ui.rect(root, "Under", {0.5f, 0.5f}, {300, 300});
    ui.image(under, {0, 0, 1, 1});
    auto* underButton = under->addComponent<Button>();
    SceneObject* over = ui.rect(root, "Over", {0.5f, 0.5f}, {100, 100});
    auto* overButton = over->addComponent<Button>();
    auto* overLabel = ui.w->createObject("Label", over)->addComponent<Text>();  // its label shares its box
    overLabel->text = "OK";
    // a dialog opened over both, with a button of its own at its right
    SceneObject* dialog = ui.rect(root, "Dialog", {0.5f, 0.5f}, {400, 200});
    ui.image(dialog, {0.2f, 0.2f, 0.2f, 1});
    SceneObject* yes = ui.rect(dialog, "Yes", {1, 0.5f}, {80, 60}, {1, 0.5f});
    ui.image(yes, {0.6f, 0.1f, 0.1f, 1});
    auto* yesButton = yes->addComponent<Button>();
    SceneObject* hint = ui.rect(root, "Hint", {0.5f, 0.5f}, {1280, 40});  // a label over everything
    auto* hintText = hint->addComponent<Text>();
    hintText->text = "a hint";
    hintText->raycastTarget = false;
    dialog->setActive(false);

    auto frame = desktop::layoutUi(*ui.w, 1280, 720);
    EXPECT_EQ(desktop::buttonAt(frame, 640, 360),
              overButton);  // through a label that lets the pointer by, onto OK's own label
    EXPECT_EQ(desktop::buttonAt(frame, 520, 340), underButton);  // outside the small one
    EXPECT_EQ(desktop::buttonAt(frame, 100, 100), nullptr);

    dialog->setActive(true);  // the dialog's empty area takes the press: nothing under it answers
    frame = desktop::layoutUi(*ui.w, 1280, 720);
    EXPECT_EQ(desktop::buttonAt(frame, 640, 340), nullptr);
    EXPECT_EQ(desktop::buttonAt(frame, 520, 340), nullptr);
    ASSERT_NE(desktop::targetAt(frame, 640, 340), nullptr);
    EXPECT_EQ(desktop::buttonAt(frame, 800, 360), yesButton);
    EXPECT_EQ(desktop::buttonAt(frame, 520, 480), underButton);  // below the dialog, still the one under it
    dialog->setActive(false);

    overButton->interactable = false;  // a disabled button swallows the press too
    frame = desktop::layoutUi(*ui.w, 1280, 720);
    EXPECT_EQ(desktop::buttonAt(frame, 640, 360), nullptr);
    over->setActive(false);
    frame = desktop::layoutUi(*ui.w, 1280, 720);
    EXPECT_EQ(desktop::buttonAt(frame, 640, 360), underButton);
}

TEST(Layout, ABannerOrAFullScreenAdTakesThePressOverTheUi) {
    Ui ui;
    SimulatedAdNetwork& net = ui.w->addService<SimulatedAdNetwork>(*ui.w);
    SceneObject* corner = ui.rect(ui.canvas(), "Corner", {0, 0}, {200, 100}, {0, 0});
    ui.image(corner, {1, 1, 1, 1});
    auto* button = corner->addComponent<Button>();
    auto frame = desktop::layoutUi(*ui.w, 1280, 720);
    EXPECT_EQ(desktop::buttonAt(frame, 20, 20), button);

    Ref<BannerView> banner = net.createBanner("unit", AdSize::standard(), AdPosition::TopLeft);
    banner->load(AdRequest{});
    ui.w->runFrame(0.5f);  // the network fills it and shows it
    ASSERT_TRUE(banner->isVisible());
    frame = desktop::layoutUi(*ui.w, 1280, 720);
    ASSERT_NE(desktop::targetAt(frame, 20, 20), nullptr);
    EXPECT_EQ(desktop::targetAt(frame, 20, 20)->kind, desktop::UiTarget::Kind::Banner);
    EXPECT_EQ(desktop::buttonAt(frame, 20, 20), nullptr);
    EXPECT_EQ(desktop::buttonAt(frame, 20, 80), button);  // below the 50 dp banner
}

TEST(Layout, ALevelBadgeShowsOnlyOnADisabledButtonWhichIsGreyedAroundIt) {
    Ui ui;
    SceneObject* level = ui.rect(ui.canvas(), "Level 7", {0.5f, 0.5f}, {150, 150});
    ui.image(level, {0.2f, 0.5f, 0.2f, 1});
    auto* button = level->addComponent<Button>();
    ui.image(ui.rect(level, "7", {0.85f, 0.15f}, {36, 36}), {0.9f, 0.8f, 0.3f, 1});  // the badge
    ui.w->createObject("Label", level)->addComponent<Text>()->text = "7";            // a label: always drawn

    auto frame = desktop::layoutUi(*ui.w, 1280, 720);
    ASSERT_EQ(frame.items.size(), 2u);
    EXPECT_EQ(frame.items[1].kind, desktop::UiItem::Kind::Text);
    for (const auto& it : frame.items) {
        EXPECT_EQ(it.button.get(), button);  // the picture and the label shade with their button
        EXPECT_FALSE(it.disabled);
    }

    button->interactable = false;
    frame = desktop::layoutUi(*ui.w, 1280, 720);
    ASSERT_EQ(frame.items.size(), 3u);
    EXPECT_EQ(frame.items[1].color, (Color{0.9f, 0.8f, 0.3f, 1}));
    EXPECT_TRUE(frame.items[0].disabled);
    EXPECT_FALSE(frame.items[1].disabled);  // the badge keeps its own colours
    EXPECT_TRUE(frame.items[2].disabled);
}

TEST(Layout, ASlidersFillRectangleShowsItsValueAndAFilledImageItsAmount) {
    Ui ui;
    SceneObject* bar = ui.rect(ui.canvas(), "Health", {0.5f, 0.5f}, {400, 30});
    auto* slider = bar->addComponent<Slider>();
    slider->maxValue = 100;
    slider->value = 100;
    SceneObject* fill = ui.rect(bar, "Fill", {0, 0}, {0, 0}, {0, 0});
    fill->getComponent<UIRect>()->anchorMax = {1, 1};
    Image* fillImage = ui.image(fill, {1, 0, 0, 1});
    slider->fillRect = Ref<UIRect>(fill->getComponent<UIRect>());

    struct Case {
        float value;
        float width;  // of the fill, in pixels
    } cases[] = {{100, 400}, {66, 264}, {32, 128}, {-2, 0}};
    for (const Case& c : cases) {
        slider->value = c.value;
        auto frame = desktop::layoutUi(*ui.w, 1280, 720);
        ASSERT_EQ(frame.items.size(), 2u);
        EXPECT_FALSE(frame.items[0].ownFill);  // the bar does not draw a fill of its own over the scene's
        expectBox(frame.items[1].box, 440, 345, c.width, 30);
    }
    // a filled image keeps its rectangle and covers the slider's share of it
    fillImage->imageType = ImageType::Filled;
    slider->value = 66;
    auto frame = desktop::layoutUi(*ui.w, 1280, 720);
    expectBox(frame.items[1].box, 440, 345, 400, 30);
    EXPECT_NEAR(frame.items[1].fill, 0.66f, 1e-5f);
    // on its own, a filled image draws its fill amount
    slider->fillRect = {};
    fillImage->fillAmount = 0.25f;
    frame = desktop::layoutUi(*ui.w, 1280, 720);
    EXPECT_TRUE(frame.items[0].ownFill);
    EXPECT_NEAR(frame.items[1].fill, 0.25f, 1e-5f);
}

TEST(Layout, BannersSitAtTheirAnchorsInTheirSizeAndTheCloseButtonTopRight) {
    const AdSize standard = AdSize::standard();  // 320 x 50 dp
    struct Case {
        AdPosition position;
        float x, y;
    };
    const Case cases[] = {
        {AdPosition::Top, 400, 0},         {AdPosition::Bottom, 400, 645},   {AdPosition::TopLeft, 0, 0},
        {AdPosition::TopRight, 800, 0},    {AdPosition::BottomLeft, 0, 645}, {AdPosition::BottomRight, 800, 645},
        {AdPosition::Center, 400, 322.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(adPositionName(c.position));
        expectBox(desktop::bannerBox(c.position, standard, 1280, 720, 1.5f), c.x, c.y, 480, 75);
    }
    // a full-width banner stays inside the window at any scale
    AdSize wide = AdSize::anchoredAdaptive(ScreenOrientation::LandscapeLeft, AdSize::kFullWidth, 1280);
    expectBox(desktop::bannerBox(AdPosition::Bottom, wide, 1280, 720, 2), 0,
              720 - static_cast<float>(wide.height) * 2.0f, 1280, static_cast<float>(wide.height) * 2.0f);
    expectBox(desktop::adCloseBox(1280, 720, 1), 1216, 16, 48, 48);
}

}  // namespace

namespace {

// A covering image (a backdrop) keeps its proportions at any window shape: it fills the box and is
// cut evenly at the sides it overflows, never squeezed.
TEST(Layout, ACoveringImageKeepsItsProportionsAndIsCutEvenlyWhereItOverflows) {
    struct Case {
        const char* what;
        Box box;
        float u0, v0, u1, v1;
    } cases[] = {
        {"its own shape", {0, 0, 1280, 720}, 0, 0, 1, 1},
        {"a 21:9 window: cut at the top and the bottom", {0, 0, 1680, 720}, 0, 0.119048f, 1, 0.880952f},
        {"a 4:3 window: cut at the sides", {0, 0, 1024, 768}, 0.125f, 0, 0.875f, 1},
    };
    for (const Case& c : cases) {
        float u0, v0, u1, v1;
        desktop::coverWindow(c.box, 1280, 720, u0, v0, u1, v1);
        EXPECT_NEAR(u0, c.u0, 1e-4f) << c.what;
        EXPECT_NEAR(v0, c.v0, 1e-4f) << c.what;
        EXPECT_NEAR(u1, c.u1, 1e-4f) << c.what;
        EXPECT_NEAR(v1, c.v1, 1e-4f) << c.what;
        // what is shown has the box's proportions, at the sprite's own
        EXPECT_NEAR((u1 - u0) * 1280 / ((v1 - v0) * 720), c.box.w / c.box.h, 1e-3f) << c.what;
    }
}

}  // namespace
