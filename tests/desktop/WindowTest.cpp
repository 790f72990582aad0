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

#include "platform/store/SqliteStore.h"

namespace fs = std::filesystem;

namespace {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

std::ostream& operator<<(std::ostream& o, const Rgb& c) { return o << "(" << c.r << ", " << c.g << ", " << c.b << ")"; }

class Picture {
public:
    explicit Picture(const fs::path& file) {
        data_ = stbi_load(file.c_str(), &w_, &h_, &n_, 3);
    }
    ~Picture() { stbi_image_free(data_); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    bool loaded() const { return data_ != nullptr; }
    int width() const { return w_; }
    int height() const { return h_; }
    Rgb at(int x, int y) const {
        const unsigned char* p = data_ + (static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x)) * 3;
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
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance && std::abs(got.b - want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    std::ostringstream s;
    s << got << " is not within " << tolerance << " of " << want;
    return ::testing::AssertionFailure() << s.str();
}

// A colour of the content's sprites as it lands on the screen (8 bits a channel).
Rgb screen(float r, float g, float b) {
    return {static_cast<int>(std::lround(r * 255)), static_cast<int>(std::lround(g * 255)), static_cast<int>(std::lround(b * 255))};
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
                                "' play --content '" HUNT_CONTENT_DIR "' --store '" + (dir / "progress.db").string() +
                                "' --input-script '" HUNT_TEST_DIR "/desktop/playthrough.input' --screenshot-dir '" +
                                shots.string() + "' > '" + out.string() + "' 2>&1";
    ASSERT_EQ(run(command), 0) << slurp(out);

    {
        Picture title(shots / "title.png");
        ASSERT_TRUE(title.loaded());
        ASSERT_EQ(title.width(), 1280);
        ASSERT_EQ(title.height(), 720);
        EXPECT_GT(title.variance(), 200);
        // the title panel (panel_dark) fills the screen behind the title and the PLAY button
        EXPECT_TRUE(near(title.at(640, 250), screen(0.08f, 0.1f, 0.08f), 30));
        EXPECT_TRUE(near(title.at(500, 360), screen(0.25f, 0.45f, 0.2f), 12));  // PLAY (sprite "button")
        // the yellow title is written across the top
        int yellow = title.count(400, 100, 880, 190, [](Rgb c) { return c.r > 200 && c.g > 170 && c.b < 140; });
        EXPECT_GT(yellow, 3000);
        // and the banners sit in the top corners
        EXPECT_TRUE(near(title.at(5, 45), screen(0.8f, 0.8f, 0.78f), 30));
        EXPECT_TRUE(near(title.at(1275, 45), screen(0.8f, 0.8f, 0.78f), 30));

        // PLAY, clicked where it was drawn, brought up the ground selection
        Picture mode(shots / "mode.png");
        ASSERT_TRUE(mode.loaded());
        EXPECT_TRUE(near(mode.at(140, 290), screen(0.2f, 0.4f, 0.15f), 12));   // FOREST (env_forest)
        EXPECT_TRUE(near(mode.at(1140, 290), screen(0.85f, 0.9f, 0.95f), 12)); // SNOW (env_snow)
        EXPECT_FALSE(near(title.at(140, 290), mode.at(140, 290), 30));
    }
    {
        // the animal, in 3-D under a see-through panel: the sky above, the ground below, the deer between
        Picture animals(shots / "animals.png");
        ASSERT_TRUE(animals.loaded());
        Rgb sky = animals.at(640, 200), ground = animals.at(300, 560);
        EXPECT_GT(sky.b, sky.r + 30);
        EXPECT_GT(ground.g, ground.b + 20);
        int deer = animals.count(540, 220, 780, 540, [](Rgb c) { return c.r > c.g + 15 && c.g > c.b; });
        EXPECT_GT(deer, 2000);
    }
    {
        // the level panel: level 1 open (a green button), level 2 not yet (greyed, with its badge)
        Picture levels(shots / "levels.png");
        ASSERT_TRUE(levels.loaded());
        EXPECT_TRUE(near(levels.at(185, 470), screen(0.25f, 0.45f, 0.2f), 12));
        Rgb locked = levels.at(383, 470);
        EXPECT_LT(std::abs(locked.r - locked.g) + std::abs(locked.g - locked.b), 12) << locked;  // grey
        EXPECT_TRUE(near(levels.at(494, 361), screen(0.3f, 0.3f, 0.3f), 12));  // the lock badge

        Picture advert(shots / "advert.png");
        ASSERT_TRUE(advert.loaded());
        EXPECT_TRUE(near(advert.at(200, 600), {28, 30, 34}, 4));  // the full-screen ad covers everything
    }
    {
        // through the scope: black all round the lens, the view inside it, the crosshair across
        Picture scope(shots / "scope.png");
        ASSERT_TRUE(scope.loaded());
        for (auto [x, y] : {std::pair{20, 700}, {1260, 700}, {300, 360}, {980, 360}, {640, 710}})
            EXPECT_TRUE(isBlack(scope.at(x, y))) << x << ", " << y << ": " << scope.at(x, y);
        int lit = scope.count(500, 220, 780, 500, [](Rgb c) { return c.r + c.g + c.b > 150; });
        EXPECT_GT(lit, 60000);
        EXPECT_TRUE(isBlack(scope.at(640, 250)));  // the vertical hair
        EXPECT_TRUE(isBlack(scope.at(540, 360)));  // the horizontal hair
    }
    {
        // the completion panel (panel_light), called into the game, and the level's progress kept
        Picture complete(shots / "complete.png");
        ASSERT_TRUE(complete.loaded());
        EXPECT_TRUE(near(complete.at(300, 260), screen(0.9f, 0.88f, 0.8f), 20));
        EXPECT_TRUE(near(complete.at(560, 360), screen(0.25f, 0.45f, 0.2f), 12));  // NEXT
    }
    std::string message;
    auto store = platform::SqliteStore::open((dir / "progress.db").string(), message);
    ASSERT_TRUE(store) << message;
    EXPECT_EQ(store->readInt("Levels_no"), 1);
    EXPECT_EQ(store->readInt("Level1"), 2);  // completing level 1 opened level 2, saved at the quit
    fs::remove_all(dir);
}

TEST(Window, WithoutADisplayPlaySaysSoAndPointsToTheHeadlessRun) {
    const fs::path dir = freshDir("nodisplay");
    const fs::path out = dir / "output.txt";
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER '" HUNT_HUNT_EXE
                                "' play --store :memory: > '" + out.string() + "' 2>&1";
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
    const std::string command = "SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1280x720x24' '" HUNT_HUNT_EXE
                                "' play --content '" HUNT_CONTENT_DIR "' --store :memory: --input-script '" HUNT_TEST_DIR
                                "/desktop/shot.input' --screenshot-dir '" + shots.string() + "' > '" + out.string() + "' 2>&1";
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
                fewest = std::min(fewest, p.count(std::min(xa, xb), std::min(ya, yb), std::max(xa, xb), std::max(ya, yb), colour));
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
    if (!::testing::Test::HasFailure()) fs::remove_all(dir);
}

}  // namespace
