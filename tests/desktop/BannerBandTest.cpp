// Banners keep to their own band: on every screen the player meets, with the banners the game has
// up there (loaded through the simulated network, as in a run), no banner covers a text, a button
// or an overlay label, at 4:3, 16:9 and 21:9; and a device's notice shown there covers no banner,
// no button a press can reach and, with no modal screen up, no text or bar of the HUD.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "cli/Runtime.h"
#include "game/GameTypes.h"
#include "game/flow/GameManager.h"
#include "game/flow/MainMenuManager.h"
#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/desktop/Layout.h"
#include "platform/ui/Overlay.h"

using namespace platform;
using namespace platform::desktop;

namespace {

constexpr float kStep = 1 / 60.0f;

bool overlap(const Box& a, const Box& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

std::string describe(const Box& b) {
    std::ostringstream s;
    s << "(" << b.x << ", " << b.y << ", " << b.w << " x " << b.h << ")";
    return s.str();
}

struct Screens {
    std::unique_ptr<World> w;
    Screens() {
        std::string error;
        hunt::RuntimeOptions ro;
        ro.content = Content::load(HUNT_CONTENT_DIR, error);
        EXPECT_TRUE(ro.content) << error;
        ro.types = game::makeTypeRegistry();
        w = hunt::makeWorld(std::move(ro));
        w->loadSceneNow(0);
        until("MainMenu");
        advance(3);  // the title's banners have loaded
    }
    void advance(float seconds) {
        for (float t = 0; t < seconds; t += kStep) w->runFrame(kStep);
    }
    void until(const std::string& scene) {
        for (int i = 0; i < 600 && w->activeSceneName() != scene; ++i) w->runFrame(kStep);
        ASSERT_EQ(w->activeSceneName(), scene);
    }
    void show(const std::string& path, bool on = true) {
        SceneObject* o = w->findPath(path);
        ASSERT_NE(o, nullptr) << path;
        o->setActive(on);
    }
    // `banners`: how many the screen has up (so a check cannot pass on a screen without any);
    // `open`: no modal screen is up, so every text and bar of it is the player's to read
    void check(const std::string& screen, size_t banners, bool open = false) {
        for (auto [ww, wh] : {std::pair{1280, 720}, {1024, 768}, {1680, 720}}) {
            w->screen().width = ww;
            w->screen().height = wh;
            w->runFrame(kStep);  // the overlay's labels at this size
            UiFrame f = layoutUi(*w, ww, wh);
            std::vector<Box> shown;
            for (const UiTarget& t : f.targets)
                if (t.kind == UiTarget::Kind::Banner) shown.push_back(t.box);
            EXPECT_EQ(shown.size(), banners) << screen << " at " << ww << "x" << wh;
            // a device's notice (a link that cannot open: a long line) keeps clear of the
            // buttons a press can reach and of the banners for its few seconds
            const Box notice =
                noticeBox(f, std::min(0.8f * static_cast<float>(ww), 760 * f.scale), 44 * f.scale, 16 * f.scale);
            for (const UiTarget& t : f.targets) {
                const UiTarget* top = targetAt(f, t.box.centerX(), t.box.centerY());
                const bool button = t.kind == UiTarget::Kind::Ui && t.button && t.button->isActiveAndEnabled() && top &&
                                    top->button == t.button;
                if ((button || t.kind == UiTarget::Kind::Banner) && overlap(notice, t.box))
                    ADD_FAILURE() << screen << " at " << ww << "x" << wh << ": the notice " << describe(notice)
                                  << " covers "
                                  << (button ? "the button " + t.button->object().name() : std::string("a banner"))
                                  << " " << describe(t.box);
            }
            for (const UiItem& it : f.items) {
                const bool reads =
                    (it.kind == UiItem::Kind::Text && !it.text.empty()) || it.kind == UiItem::Kind::Slider;
                if (open && reads && overlap(notice, it.box))
                    ADD_FAILURE() << screen << " at " << ww << "x" << wh << ": the notice " << describe(notice)
                                  << " covers " << (it.text.empty() ? std::string("a bar") : "\"" + it.text + "\"")
                                  << " " << describe(it.box);
            }
            for (const Box& b : shown) {
                for (const UiItem& it : f.items) {
                    if (it.kind != UiItem::Kind::Text || it.text.empty()) continue;
                    EXPECT_FALSE(overlap(b, it.box))
                        << screen << " at " << ww << "x" << wh << ": the banner " << describe(b) << " covers \""
                        << it.text << "\" " << describe(it.box);
                }
                for (const UiTarget& t : f.targets) {
                    if (t.kind != UiTarget::Kind::Ui || !t.button || !t.button->isActiveAndEnabled()) continue;
                    EXPECT_FALSE(overlap(b, t.box))
                        << screen << " at " << ww << "x" << wh << ": the banner " << describe(b)
                        << " covers the button " << t.button->object().name() << " " << describe(t.box);
                }
                for (const Overlay::DrawnLabel& l : Overlay::of(*w).lastFrame()) {
                    const Box lb{l.rect.x, l.rect.y, l.rect.width, l.rect.height};
                    EXPECT_FALSE(overlap(b, lb))
                        << screen << " at " << ww << "x" << wh << ": the banner " << describe(b)
                        << " covers the label \"" << l.text << "\" " << describe(lb);
                }
            }
        }
        w->screen().width = 1280;
        w->screen().height = 720;
    }
};

TEST(BannerBand, NoBannerCoversATextOrAButtonOnAnyScreen) {
    Screens r;
    r.check("the title", 2);
    r.show("Canvas/MainCanvas/Message");
    r.check("the title with its message", 2);
    r.show("Canvas/MainCanvas/Message", false);
    r.show("Canvas/Quite");
    r.check("the quit question", 2);
    r.show("Canvas/Quite", false);
    r.show("Canvas/AdFree");
    r.check("the ad-free panel", 2);
    r.show("Canvas/AdFree", false);
    r.show("Canvas/Settings");
    r.check("the settings", 2);
    r.show("Canvas/Controls");
    r.check("the controls", 2);
    r.show("Canvas/Controls", false);
    r.show("Canvas/Settings", false);
    r.show("Canvas/MainCanvas", false);
    r.show("Canvas/ModeSelection");
    r.check("the ground selection", 2);
    r.show("Canvas/ModeSelection", false);
    r.show("Canvas/AnimalSelection");
    r.check("the showcase", 2);
    r.show("Canvas/AnimalSelection", false);
    for (const char* a : {"Deer", "Bear", "Lion", "Wolf", "Elephant"}) {
        r.show(std::string("Canvas/") + a + "Levels");
        r.check(std::string(a) + " levels", 2);
        r.show(std::string("Canvas/") + a + "Levels", false);
    }

    // a level picked: the interstitial, then the loading screen with the hand-off's two rectangles
    r.show("Canvas/DeerLevels");
    game::MainMenuManager* mm = game::MainMenuManager::_instance.get();
    ASSERT_NE(mm, nullptr);
    mm->Level(1);
    r.w->runFrame(kStep);
    r.w->findService<SimulatedAdNetwork>()->closeTopAd();
    r.advance(0.8f);
    ASSERT_EQ(r.w->activeSceneName(), "MainMenu");
    r.check("loading", 4);

    r.until("GamePlay");
    r.advance(1);
    r.check("the instruction", 1);
    auto* gm = game::GameManager::instance.get();
    ASSERT_NE(gm, nullptr);
    gm->GameManagerUIFunc("OK");
    r.advance(0.5f);
    r.check("the hunt", 1, true);
    gm->GameManagerUIFunc("Pause");
    r.check("the pause", 1);
    r.show("Canvas/Settings");
    r.check("the settings over the pause", 1);
    r.show("Canvas/Settings", false);
    gm->GameManagerUIFunc("Resume");
    r.show("Canvas/RatePanel");
    r.check("the rating question", 1);
    r.show("Canvas/RatePanel", false);
    gm->LevelFailed();
    if (auto* net = r.w->findService<SimulatedAdNetwork>()) net->closeTopAd();  // the panel's interstitial
    r.advance(2);                                                               // its top-left banner has loaded
    r.check("the failure", 2);
}

TEST(BannerBand, OnADriveTheNoticeLeavesTheCarsHealthAndTheHintInSight) {
    Screens r;
    game::MainMenuManager::_instance.get()->Level(10);
    r.w->runFrame(kStep);
    if (auto* net = r.w->findService<SimulatedAdNetwork>()) net->closeTopAd();
    r.until("GamePlay");
    r.advance(1);
    auto* gm = game::GameManager::instance.get();
    ASSERT_NE(gm, nullptr);
    gm->GameManagerUIFunc("OK");
    r.advance(0.5f);
    SceneObject* bar = r.w->findPath("Canvas/RccCarPanel/CarBar");
    ASSERT_TRUE(bar && bar->activeInHierarchy());
    r.check("the drive", 1, true);
}

TEST(BannerBand, AWonLevelsPanelHasTheLevelsBannerOnly) {
    Screens r;
    game::MainMenuManager::_instance.get()->Level(1);
    r.until("GamePlay");
    r.advance(1);
    auto* gm = game::GameManager::instance.get();
    ASSERT_NE(gm, nullptr);
    gm->GameManagerUIFunc("OK");
    gm->LevelComp();
    r.advance(2);
    r.check("the completion", 1);
}

}  // namespace
