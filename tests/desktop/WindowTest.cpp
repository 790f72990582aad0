// `hunt play` in a real window under Xvfb, played by tests/desktop/playthrough.input: the
// screenshots show each screen where its panels are, the buttons clicked at their screen
// positions ran their bindings (the next screen is there, the level was completed), and the
// progress was saved when the player quit. Without a display the command says so and stops.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/store/SqliteStore.h"

namespace fs = std::filesystem;

namespace {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

std::ostream& operator<<(std::ostream& o, const Rgb& c) { return o << "(" << c.r << ", " << c.g << ", " << c.b << ")"; }

class Picture {
public:
    explicit Picture(const fs::path& file) { data_ = stbi_load(file.c_str(), &w_, &h_, &n_, 3); }
    ~Picture() { stbi_image_free(data_); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    bool loaded() const { return data_ != nullptr; }
    int width() const { return w_; }
    int height() const { return h_; }
    Rgb at(int x, int y) const {
        const unsigned char* p =
            data_ + (static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x)) * 3;
        return {p[0], p[1], p[2]};
    }
    /// Spread of the brightness over the whole picture: a blank frame has none.
    double variance() const {
        double sum = 0, sq = 0;
        const size_t n = static_cast<size_t>(w_) * static_cast<size_t>(h_);
        for (size_t i = 0; i < n; ++i) {
            double l = (data_[3 * i] + data_[3 * i + 1] + data_[3 * i + 2]) / 3.0;
            sum += l;
            sq += l * l;
        }
        return sq / static_cast<double>(n) - (sum / static_cast<double>(n)) * (sum / static_cast<double>(n));
    }
    /// Pixels in a rectangle for which `pred` holds.
    template <class F>
    int count(int x0, int y0, int x1, int y1, F pred) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += pred(at(x, y)) ? 1 : 0;
        return n;
    }

private:
    unsigned char* data_ = nullptr;
    int w_ = 0, h_ = 0, n_ = 0;
};

::testing::AssertionResult near(const Rgb& got, const Rgb& want, int tolerance) {
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.b - want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    std::ostringstream s;
    s << got << " is not within " << tolerance << " of " << want;
    return ::testing::AssertionFailure() << s.str();
}

// A colour of the content's sprites as it lands on the screen (8 bits a channel).
Rgb screen(float r, float g, float b) {
    return {static_cast<int>(std::lround(r * 255)), static_cast<int>(std::lround(g * 255)),
            static_cast<int>(std::lround(b * 255))};
}

bool isBlack(const Rgb& c) { return c.r < 8 && c.g < 8 && c.b < 8; }

std::string slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

int run(const std::string& command) {
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

fs::path freshDir(const std::string& name) {
    fs::path d = fs::temp_directory_path() / ("hunt-desktop-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

TEST(Window, APlayThroughShowsEachScreenAndItsButtonsWork) {
    if (run("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    const fs::path dir = freshDir("window");
    const fs::path shots = dir / "shots", out = dir / "output.txt";
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1280x720x24' '" HUNT_HUNT_EXE
                                "' play --content '" HUNT_CONTENT_DIR "' --store '" +
                                (dir / "progress.db").string() +
                                "' --input-script '" HUNT_TEST_DIR "/desktop/playthrough.input' --screenshot-dir '" +
                                shots.string() + "' > '" + out.string() + "' 2>&1";
    ASSERT_EQ(run(command), 0) << slurp(out);

    {
        Picture title(shots / "title.png");
        ASSERT_TRUE(title.loaded());
        ASSERT_EQ(title.width(), 1280);
        ASSERT_EQ(title.height(), 720);
        EXPECT_GT(title.variance(), 200);
        // the backdrop's dusk sky behind the title, the amber PLAY plate (its picture, tinted)
        EXPECT_TRUE(near(title.at(640, 250), {78, 64, 47}, 25));
        EXPECT_TRUE(near(title.at(560, 340), {230, 161, 47}, 20));
        // the gold title is written across the top
        int gold = title.count(340, 110, 940, 190, [](Rgb c) { return c.r > 200 && c.g > 170 && c.b < 140; });
        EXPECT_GT(gold, 3000);
        // and the banners sit in the top corners
        EXPECT_TRUE(near(title.at(5, 45), screen(0.8f, 0.8f, 0.78f), 30));
        EXPECT_TRUE(near(title.at(1275, 45), screen(0.8f, 0.8f, 0.78f), 30));

        // QUIT brought up its question; the clicks on the dialog's empty area (over PLAY) did
        // nothing: the script checked that the ground selection stayed away, and NO closed it
        Picture quit(shots / "quit.png");
        ASSERT_TRUE(quit.loaded());
        EXPECT_TRUE(near(quit.at(640, 300), {33, 38, 31}, 12));   // the dialog's plate
        EXPECT_TRUE(near(quit.at(560, 450), {155, 39, 28}, 20));  // YES, red

        // PLAY, clicked where it was drawn, brought up the ground selection with its pictures
        Picture mode(shots / "mode.png");
        ASSERT_TRUE(mode.loaded());
        EXPECT_TRUE(near(mode.at(200, 300), {141, 175, 189}, 20));   // the forest's sky
        EXPECT_TRUE(near(mode.at(1000, 300), {158, 182, 218}, 20));  // the snow's mountains
        EXPECT_FALSE(near(title.at(200, 300), mode.at(200, 300), 30));
    }
    {
        // the animal, in 3-D with the showcase's buttons over it: the sky above (between the
        // forest stage's trees), the ground below, the deer between, filling the middle
        Picture animals(shots / "animals.png");
        ASSERT_TRUE(animals.loaded());
        Rgb ground = animals.at(300, 560);
        EXPECT_GT(animals.count(0, 0, 1280, 190, [](Rgb c) { return c.b > c.r + 30; }), 15000);
        EXPECT_GT(ground.g, ground.b + 20);
        int deer = animals.count(540, 220, 780, 540, [](Rgb c) { return c.r > c.g + 15 && c.g > c.b; });
        EXPECT_GT(deer, 2000);
    }
    {
        // the level panel: level 1 open (amber), level 2 not yet (greyed, with its dark lock)
        Picture levels(shots / "levels.png");
        ASSERT_TRUE(levels.loaded());
        EXPECT_TRUE(near(levels.at(200, 340), {233, 164, 48}, 20));
        Rgb locked = levels.at(400, 340);
        EXPECT_LT(std::abs(locked.r - locked.g) + std::abs(locked.g - locked.b), 12) << locked;  // grey
        EXPECT_GT(locked.r, 140) << locked;
        EXPECT_TRUE(near(levels.at(430, 445), {41, 41, 38}, 16));  // the lock, beside its keyhole

        Picture advert(shots / "advert.png");
        ASSERT_TRUE(advert.loaded());
        EXPECT_TRUE(near(advert.at(200, 600), {28, 30, 34}, 4));  // the full-screen ad covers everything
    }
    {
        // in the open sight: a thin crosshair with a gap at the aim point
        Picture hunt(shots / "hunt.png");
        ASSERT_TRUE(hunt.loaded());
        auto white = [](Rgb c) { return c.r > 225 && c.g > 225 && c.b > 225; };
        EXPECT_TRUE(white(hunt.at(640, 345))) << hunt.at(640, 345);   // the upper hair
        EXPECT_TRUE(white(hunt.at(625, 360))) << hunt.at(625, 360);   // the left hair
        EXPECT_FALSE(white(hunt.at(640, 354))) << hunt.at(640, 354);  // the gap
        EXPECT_FALSE(white(hunt.at(660, 380))) << hunt.at(660, 380);  // nothing of a square around it
        // the woods stand along the skyline, most of them far enough to be drawn as their cards:
        // green over the sky's blue across the band just above the horizon
        const int woods = hunt.count(0, 300, 1280, 340, [](Rgb c) { return c.g > c.b + 8; });
        EXPECT_GT(woods, 1280 * 40 / 4) << woods;
        // through the scope: black all round the lens, the view inside it, the reticle alone
        Picture scope(shots / "scope.png");
        ASSERT_TRUE(scope.loaded());
        for (auto [x, y] : {std::pair{20, 700}, {1260, 700}, {300, 360}, {980, 360}, {640, 710}})
            EXPECT_TRUE(isBlack(scope.at(x, y))) << x << ", " << y << ": " << scope.at(x, y);
        int lit = scope.count(500, 220, 780, 500, [](Rgb c) { return c.r + c.g + c.b > 150; });
        EXPECT_GT(lit, 60000);
        EXPECT_TRUE(isBlack(scope.at(640, 250)));              // the vertical hair
        EXPECT_TRUE(isBlack(scope.at(540, 360)));              // the horizontal hair
        EXPECT_EQ(scope.count(620, 330, 660, 390, white), 0);  // no open-sight crosshair in the lens
    }
    {
        // the completion panel, called into the game: its stars and the amber NEXT
        Picture complete(shots / "complete.png");
        ASSERT_TRUE(complete.loaded());
        EXPECT_TRUE(near(complete.at(640, 250), {255, 204, 56}, 20));  // the middle star, won
        EXPECT_TRUE(near(complete.at(740, 500), {230, 161, 47}, 25));
    }
    std::string message;
    auto store = platform::SqliteStore::open((dir / "progress.db").string(), message);
    ASSERT_TRUE(store) << message;
    EXPECT_EQ(store->readInt("Levels_no"), 1);
    EXPECT_EQ(store->readInt("Level1"), 2);  // completing level 1 opened level 2, saved at the quit
    fs::remove_all(dir);
}

TEST(Window, ALevelLostToTheClockSaysWhyOnItsFailurePanel) {
    if (run("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    const fs::path dir = freshDir("timeout");
    const fs::path shots = dir / "shots", out = dir / "output.txt";
    // the script checks the reason's text (expect-text) after playing level 1 through the buttons
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1280x720x24' '" HUNT_HUNT_EXE
                                "' play --content '" HUNT_CONTENT_DIR
                                "' --store :memory: --input-script '" HUNT_TEST_DIR
                                "/desktop/timeout.input' --screenshot-dir '" +
                                shots.string() + "' > '" + out.string() + "' 2>&1";
    ASSERT_EQ(run(command), 0) << slurp(out);
    Picture failed(shots / "failed.png");
    ASSERT_TRUE(failed.loaded());
    EXPECT_TRUE(near(failed.at(640, 300), {33, 38, 31}, 12));  // the failure's plate
    // the reason is written across its middle in cream, the amber RESTART below it
    int letters = failed.count(330, 320, 950, 360, [](Rgb c) { return c.r > 200 && c.g > 190 && c.b > 160; });
    EXPECT_GT(letters, 1500);
    EXPECT_TRUE(near(failed.at(500, 480), {222, 155, 46}, 25));
    fs::remove_all(dir);
}

// The showcase keeps its stage's grass off each camera's line to its animal (a tuft stood beside
// the HUNT button): the first lane shrunk to nothing, more plants are drawn in the same view.
TEST(Window, TheShowcasesStageKeepsItsCoverOffTheCamerasLine) {
    if (run("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    const fs::path dir = freshDir("showcase");
    const fs::path shots = dir / "shots", out = dir / "output.txt";
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1280x720x24' '" HUNT_HUNT_EXE
                                "' play --content '" HUNT_CONTENT_DIR
                                "' --store :memory: --input-script '" HUNT_TEST_DIR
                                "/desktop/showcase.input' --screenshot-dir '" +
                                shots.string() + "' > '" + out.string() + "' 2>&1";
    ASSERT_EQ(run(command), 0) << slurp(out);
    std::vector<int> plants;
    std::istringstream lines(slurp(out));
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("measure-frames:", 0) == 0 && line.find(" plants") != std::string::npos) {
            const size_t end = line.rfind(" plants"), start = line.rfind(' ', end - 1) + 1;
            plants.push_back(std::stoi(line.substr(start, end - start)));
        }
    ASSERT_EQ(plants.size(), 2u) << slurp(out);
    EXPECT_GT(plants[1], plants[0]) << "with the lane " << plants[0] << " plants, without it " << plants[1];
    fs::remove_all(dir);
}

// The rider's view from the jeep reads as a jeep: its bonnet ahead is in its own olive, not the
// near-black of the stand-in box's colour over the model; nothing dark (a roll bar, the
// windscreen's glass) lies across the view above the bonnet; and the rider sees over the driver:
// his cap and head sit low at the left, under the horizon, not across the left third of the view.
TEST(Window, TheJeepsRiderLooksOutOverItsBonnetAtItsOwnColours) {
    if (run("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    const fs::path dir = freshDir("jeep");
    const fs::path shots = dir / "shots", out = dir / "output.txt";
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1280x720x24' '" HUNT_HUNT_EXE
                                "' play --content '" HUNT_CONTENT_DIR
                                "' --store :memory: --input-script '" HUNT_TEST_DIR
                                "/desktop/jeep.input' --screenshot-dir '" +
                                shots.string() + "' > '" + out.string() + "' 2>&1";
    ASSERT_EQ(run(command), 0) << slurp(out);
    Picture ride(shots / "ride.png");
    ASSERT_TRUE(ride.loaded());
    // the bonnet before the rider, low in the middle: lit olive
    const int bonnet = ride.count(
        380, 560, 700, 595, [](Rgb c) { return c.r > 60 && c.g > 60 && c.b + 20 < c.r && c.r + c.g + c.b < 380; });
    EXPECT_GT(bonnet, 320 * 35 / 2);
    // the left third above the horizon: no dark cap or hair of the driver's
    const int driver = ride.count(0, 150, 430, 400, [](Rgb c) { return c.r + c.g + c.b < 150; });
    EXPECT_LT(driver, 430 * 250 / 100);
    // across the view from the horizon up, where the bar used to run: no near-black band
    const int dark = ride.count(300, 150, 1000, 420, [](Rgb c) { return c.r + c.g + c.b < 90; });
    EXPECT_LT(dark, 700 * 270 / 100);
    fs::remove_all(dir);
}

// A drive played through the window (tests/desktop/drive.input steers the car and checks the
// gates, the drop zone opening after the last, the stop and the hunter's message): the arrow at
// the screen's edge shows, in gold, only while the next gate is out of view.
TEST(Window, ADriveShowsTheWayToTheNextGateAndEndsWithTheHunterOnFoot) {
    if (run("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    const fs::path dir = freshDir("drive");
    const fs::path shots = dir / "shots", out = dir / "output.txt";
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1280x720x24' '" HUNT_HUNT_EXE
                                "' play --content '" HUNT_CONTENT_DIR
                                "' --store :memory: --settings :memory: --input-script '" HUNT_TEST_DIR
                                "/desktop/drive.input' --screenshot-dir '" +
                                shots.string() + "' > '" + out.string() + "' 2>&1";
    ASSERT_EQ(run(command), 0) << slurp(out);
    auto gold = [](Rgb c) { return c.r > 225 && c.g > 175 && c.g < 225 && c.b < 120; };
    Picture start(shots / "drive-start.png"), away(shots / "drive-arrow.png");
    ASSERT_TRUE(start.loaded() && away.loaded());
    // the gate ahead on the right: no arrow on the right-hand edge; turned away, it points there
    EXPECT_LT(start.count(1120, 180, 1280, 560, gold), 40);
    EXPECT_GT(away.count(1120, 180, 1280, 560, gold), 600);
    fs::remove_all(dir);
}

// The title and the settings by keyboard alone (tests/desktop/keyboard.input checks where the
// focus is at each step), starting from a damaged settings file: it is moved aside with a message,
// the defaults are used, and what the player changed is in the new file when the window closes.
TEST(Window, TheKeyboardMovesAVisibleFocusThroughTheTitleAndTheSettingsAreKept) {
    if (run("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    const fs::path dir = freshDir("keyboard");
    const fs::path shots = dir / "shots", out = dir / "output.txt", settings = dir / "settings.json";
    {
        std::ofstream damaged(settings);
        damaged << "{\"look\": {\"speed\": 1.";  // cut off mid-write
    }
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1280x720x24' '" HUNT_HUNT_EXE
                                "' play --content '" HUNT_CONTENT_DIR "' --store :memory: --settings '" +
                                settings.string() +
                                "' --input-script '" HUNT_TEST_DIR "/desktop/keyboard.input' --screenshot-dir '" +
                                shots.string() + "' > '" + out.string() + "' 2>&1";
    ASSERT_EQ(run(command), 0) << slurp(out);
    const std::string said = slurp(out);
    EXPECT_NE(said.find("the settings file " + settings.string() + " is damaged (it is not JSON); it was moved to"),
              std::string::npos)
        << said;
    int aside = 0;
    for (const auto& e : fs::directory_iterator(dir))
        aside += e.path().filename().string().rfind("settings.json.damaged-", 0) == 0;
    EXPECT_EQ(aside, 1);

    // the focus on PLAY: a gold ring round the plate, over the dusk behind it
    Picture focus(shots / "focus.png");
    ASSERT_TRUE(focus.loaded());
    auto gold = [](Rgb c) { return c.r > 200 && c.g > 160 && c.b < 130; };
    EXPECT_GT(focus.count(520, 300, 760, 307, gold), 300);  // the ring's top edge
    EXPECT_GT(focus.count(456, 330, 464, 390, gold), 100);  // and its left side
    Picture shown(shots / "settings.png");
    ASSERT_TRUE(shown.loaded());
    EXPECT_TRUE(near(shown.at(640, 330), {33, 38, 31}, 16));  // the settings' dialog over the title

    // the new file holds what was set, apart from the progress
    const std::string kept = slurp(settings);
    EXPECT_NE(kept.find("\"speed\": 1.1"), std::string::npos) << kept;
    EXPECT_NE(kept.find("\"music\": 0.6"), std::string::npos) << kept;
    EXPECT_EQ(kept.find("Level"), std::string::npos) << kept;
    fs::remove_all(dir);
}

// Escape and the pad's B are the way back on every screen of the menu (tests/desktop/escape.input
// checks each step): the title's QUIT question, its NO, the ad-free panel's OK, the controls over
// the settings and then the settings, each screen's BACK.
TEST(Window, EscapeAndThePadsBackLeaveEveryScreenByItsOwnWayBack) {
    if (run("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    const fs::path dir = freshDir("escape");
    const fs::path shots = dir / "shots", out = dir / "output.txt";
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1280x720x24' '" HUNT_HUNT_EXE
                                "' play --content '" HUNT_CONTENT_DIR
                                "' --store :memory: --input-script '" HUNT_TEST_DIR
                                "/desktop/escape.input' --screenshot-dir '" +
                                shots.string() + "' > '" + out.string() + "' 2>&1";
    ASSERT_EQ(run(command), 0) << slurp(out);
    fs::remove_all(dir);
}

// The menu fills the window whatever its aspect: resized to 4:3, 16:9 and 21:9
// (tests/desktop/resize.input), the title and the grounds cover the whole window, with no band of
// the 3-D view (its blue sky) beside or above them.
TEST(Window, TheMenuFillsTheWindowAtFourThreeSixteenNineAndTwentyOneNine) {
    if (run("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    const fs::path dir = freshDir("resize");
    const fs::path shots = dir / "shots", out = dir / "output.txt";
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1920x1080x24' '" HUNT_HUNT_EXE
                                "' play --content '" HUNT_CONTENT_DIR
                                "' --store :memory: --input-script '" HUNT_TEST_DIR
                                "/desktop/resize.input' --screenshot-dir '" +
                                shots.string() + "' > '" + out.string() + "' 2>&1";
    ASSERT_EQ(run(command), 0) << slurp(out);
    struct Shot {
        const char* file;
        int w, h;
    } cases[] = {{"title-4x3.png", 1024, 768},
                 {"title-16x9.png", 1280, 720},
                 {"title-21x9.png", 1680, 720},
                 {"mode-21x9.png", 1680, 720},
                 {"mode-4x3.png", 1024, 768}};
    auto sky = [](Rgb c) { return c.b > c.r + 20; };  // the showcase's sky behind the menu is blue
    for (const Shot& c : cases) {
        Picture p(shots / c.file);
        ASSERT_TRUE(p.loaded()) << c.file;
        EXPECT_EQ(p.width(), c.w) << c.file;
        EXPECT_EQ(p.height(), c.h) << c.file;
        if (p.width() != c.w || p.height() != c.h) continue;
        // the edges of the window, clear of the banners in the top corners
        EXPECT_EQ(p.count(0, 60, 6, c.h, sky), 0) << c.file << ": the left edge";
        EXPECT_EQ(p.count(c.w - 6, 60, c.w, c.h, sky), 0) << c.file << ": the right edge";
        EXPECT_EQ(p.count(c.w / 2 - 150, 0, c.w / 2 + 150, 6, sky), 0) << c.file << ": the top edge";
        EXPECT_EQ(p.count(0, c.h - 6, c.w, c.h, sky), 0) << c.file << ": the bottom edge";
    }
    fs::remove_all(dir);
}

// A simulated pad (SDL's virtual joystick) plays: tests/desktop/pad.input closes the advert with
// B, presses OK with A, fires with the right trigger, is pulled out and plugged in again mid-level
// and fires again, pauses with Start and finds the settings with the D-pad.
TEST(Window, ASimulatedPadFiresAShotAndSurvivesBeingPulledOutMidLevel) {
    if (run("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    const fs::path dir = freshDir("pad");
    const fs::path shots = dir / "shots", out = dir / "output.txt";
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1280x720x24' '" HUNT_HUNT_EXE
                                "' play --content '" HUNT_CONTENT_DIR
                                "' --store :memory: --input-script '" HUNT_TEST_DIR
                                "/desktop/pad.input' --screenshot-dir '" +
                                shots.string() + "' > '" + out.string() + "' 2>&1";
    ASSERT_EQ(run(command), 0) << slurp(out);
    const std::string said = slurp(out);
    // told each time, once: plugged in, pulled out, plugged in, pulled out
    size_t connected = 0, disconnected = 0;
    for (size_t at = 0; (at = said.find("a pad was connected", at)) != std::string::npos; ++at) ++connected;
    for (size_t at = 0; (at = said.find("a pad was disconnected", at)) != std::string::npos; ++at) ++disconnected;
    EXPECT_EQ(connected, 2u) << said;
    EXPECT_EQ(disconnected, 2u) << said;
    fs::remove_all(dir);
}

TEST(Window, WithoutADisplayPlaySaysSoAndPointsToTheHeadlessRun) {
    const fs::path dir = freshDir("nodisplay");
    const fs::path out = dir / "output.txt";
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER '" HUNT_HUNT_EXE
                                "' play --store :memory: > '" +
                                out.string() + "' 2>&1";
    EXPECT_EQ(run(command), 2);
    const std::string text = slurp(out);
    EXPECT_NE(text.find("no display"), std::string::npos) << text;
    EXPECT_NE(text.find("hunt run"), std::string::npos) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    fs::remove_all(dir);
}

TEST(Window, AnInputScriptWithAFaultIsRefusedBeforeTheWindowOpens) {
    const fs::path dir = freshDir("badscript");
    {
        std::ofstream s(dir / "bad.input");
        s << "wait 1\nclick here\n";
    }
    const fs::path out = dir / "output.txt";
    const std::string command = "DISPLAY=:none '" HUNT_HUNT_EXE "' play --store :memory: --input-script '" +
                                (dir / "bad.input").string() + "' > '" + out.string() + "' 2>&1";
    EXPECT_EQ(run(command), 1);
    EXPECT_NE(slurp(out).find("line 2: click"), std::string::npos) << slurp(out);
    fs::remove_all(dir);
}

TEST(Window, AShotInLevelOneIsHeardFlashesInTheScopeAndMarksTheHitAndTheKill) {
    if (run("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    const fs::path dir = freshDir("shot");
    const fs::path shots = dir / "shots", out = dir / "output.txt";
    const std::string command =
        "SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1280x720x24' '" HUNT_HUNT_EXE
        "' play --content '" HUNT_CONTENT_DIR "' --store :memory: --input-script '" HUNT_TEST_DIR
        "/desktop/shot.input' --screenshot-dir '" +
        shots.string() + "' > '" + out.string() + "' 2>&1";
    // the script itself waits for the shot to be heard and for each marker, and fails if they do not come
    ASSERT_EQ(run(command), 0) << slurp(out);

    auto brightness = [](const Picture& p, int x0, int y0, int x1, int y1) {
        double sum = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) sum += (p.at(x, y).r + p.at(x, y).g + p.at(x, y).b) / 3.0;
        return sum / ((x1 - x0) * (y1 - y0));
    };
    {
        // The muzzle's flash lights the lens from below: its lower part, the ground, goes brighter
        // than the sky above it. Without the flash the sky is the brighter.
        Picture aimed(shots / "aimed.png"), flash(shots / "flash.png");
        ASSERT_TRUE(aimed.loaded() && flash.loaded());
        const double low = brightness(flash, 540, 560, 740, 640), high = brightness(flash, 540, 80, 740, 160);
        EXPECT_GT(low - brightness(aimed, 540, 560, 740, 640), 50);
        EXPECT_GT(low, high + 20);
        EXPECT_LT(brightness(aimed, 540, 560, 740, 640), brightness(aimed, 540, 80, 740, 160));
        EXPECT_TRUE(isBlack(flash.at(20, 700)));  // still the scope's dark round the lens
    }
    // four ticks round the aim point: white ones for the hit, red ones for the kill
    auto ticks = [](const Picture& p, int from, int to, auto colour) {
        int fewest = 1 << 30;
        for (int sx : {-1, 1})
            for (int sy : {-1, 1}) {
                const int xa = 640 + sx * from, xb = 640 + sx * to, ya = 360 + sy * from, yb = 360 + sy * to;
                fewest = std::min(
                    fewest, p.count(std::min(xa, xb), std::min(ya, yb), std::max(xa, xb), std::max(ya, yb), colour));
            }
        return fewest;
    };
    {
        Picture hit(shots / "hit.png");
        ASSERT_TRUE(hit.loaded());
        EXPECT_GT(ticks(hit, 13, 18, [](Rgb c) { return c.r > 225 && c.g > 225 && c.b > 225; }), 4);
        EXPECT_EQ(ticks(hit, 13, 30, [](Rgb c) { return c.r > 200 && c.g < 90 && c.b < 90; }), 0);
    }
    {
        // the kill, from far enough: the bullet camera's view (no scope round it) with the red ticks
        Picture kill(shots / "kill.png");
        ASSERT_TRUE(kill.loaded());
        EXPECT_FALSE(isBlack(kill.at(20, 700)));
        EXPECT_FALSE(isBlack(kill.at(1260, 360)));
        EXPECT_GT(ticks(kill, 14, 30, [](Rgb c) { return c.r > 200 && c.g < 90 && c.b < 90; }), 8);
    }
    {
        // Space cut the ride: the scope is back, its red centre dot clear of the kill's line,
        // whose light plate sits below it; the rangefinder's amber reading above and right
        Picture skipped(shots / "skipped.png");
        ASSERT_TRUE(skipped.loaded());
        EXPECT_TRUE(isBlack(skipped.at(20, 700)));
        EXPECT_GE(skipped.count(637, 357, 644, 364, [](Rgb c) { return c.r > 150 && c.g < 80 && c.b < 80; }), 3);
        EXPECT_GT(skipped.count(540, 425, 740, 510, [](Rgb c) { return c.r > 215 && c.g > 210 && c.b > 190; }), 500);
        EXPECT_GT(
            skipped.count(650, 200, 950, 358, [](Rgb c) { return c.r > 220 && c.g > 140 && c.g < 225 && c.b < 120; }),
            20);
    }
    if (!::testing::Test::HasFailure()) fs::remove_all(dir);
}

}  // namespace
