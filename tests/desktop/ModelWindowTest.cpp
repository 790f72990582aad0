// Models in a real window, checked by pixels in a known view: a content of its own (a camera,
// a grey ground, a sun behind the figures) with the tests' skinned figure standing, the same
// figure as a carcass that plays "Die" and holds it, and an object whose model file is damaged,
// drawn as its yellow box instead. The figure throws its shadow toward the camera. The same
// figure held before the eye keeps its own colours, whatever its stand-in box's colour. Run through
// OpenGL 3.3 core and through OpenGL ES 3.0, the phones' path.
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

#include "tests/platform/model/GltfBuilder.h"

namespace fs = std::filesystem;

namespace {

struct Rgb {
    int r = 0, g = 0, b = 0;
    int luma() const { return (r * 3 + g * 6 + b) / 10; }
};

class Picture {
public:
    explicit Picture(const fs::path& file) { data_ = stbi_load(file.c_str(), &w_, &h_, &n_, 3); }
    ~Picture() { stbi_image_free(data_); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    bool loaded() const { return data_ != nullptr; }
    Rgb at(int x, int y) const {
        const unsigned char* p =
            data_ + (static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x)) * 3;
        return {p[0], p[1], p[2]};
    }
    /// Pixels within `r` of (x, y) for which `pred` holds.
    template <class F>
    int around(int x, int y, int r, F pred) const {
        int n = 0;
        for (int j = y - r; j <= y + r; ++j)
            for (int i = x - r; i <= x + r; ++i) n += pred(at(i, j)) ? 1 : 0;
        return n;
    }
    double meanLuma(int x, int y, int r) const {
        double s = 0;
        int n = 0;
        for (int j = y - r; j <= y + r; ++j)
            for (int i = x - r; i <= x + r; ++i, ++n) s += at(i, j).luma();
        return s / n;
    }

private:
    unsigned char* data_ = nullptr;
    int w_ = 0, h_ = 0, n_ = 0;
};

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

// Where a world point lands on the 1280x720 screen of the test's camera: at (0, 1.2, -6),
// looking down +z with a vertical field of view of 40 degrees.
void screen(float x, float y, float z, int& px, int& py) {
    const float f = 1.0f / std::tan(20.0f * 3.14159265f / 180.0f);
    const float d = z + 6;
    px = static_cast<int>(std::lround(640 + f / (1280.0f / 720.0f) * x / d * 640));
    py = static_cast<int>(std::lround(360 - f * (y - 1.2f) / d * 360));
}

// The content: the scene "View" and the models.
fs::path writeContent(const std::string& name) {
    fs::path dir = fs::temp_directory_path() / ("hunt-models-window-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "scenes");
    fs::create_directories(dir / "models");
    std::ofstream(dir / "index.json") << R"({"scenes": ["View"], "templates": []})";
    std::ofstream(dir / "assets.json") << R"({"models": {
        "figure": {"file": "figure.glb", "kind": "animal", "clips": {"Walk": {"duration": 1, "speed": 2}}},
        "broken": {"file": "broken.glb", "kind": "prop"}}})";
    model_test::skinnedBar().write((dir / "models" / "figure.glb").string());
    std::ofstream(dir / "models" / "broken.glb", std::ios::binary) << "glTF this file was cut short";
    std::ofstream(dir / "scenes" / "View.json") << R"({"objects": [
        {"name": "Sky", "components": [{"type": "Environment", "sunDirection": [0, -0.7, -0.7],
            "sunColor": [1, 1, 1, 1], "ambientColor": [0.35, 0.35, 0.35, 1], "fogDensity": 0,
            "skyTop": [0.3, 0.5, 0.8, 1], "skyHorizon": [0.7, 0.8, 0.9, 1]}]},
        {"name": "Camera", "position": [0, 1.2, -6], "components": [{"type": "Camera", "fieldOfView": 40}],
         "children": [{"name": "Held", "components": [{"type": "Renderer", "shape": "Box", "color": [0.1, 0.08, 0.06, 1],
             "model": "figure", "firstPerson": true, "offset": [0, -0.5, 4]}]}]},
        {"name": "Ground", "components": [{"type": "Renderer", "shape": "Plane", "size": [80, 1, 80],
            "color": [0.6, 0.6, 0.6, 1]}]},
        {"name": "Figure", "position": [-1, 0, 0], "components": [
            {"type": "Renderer", "shape": "Box", "size": [0.4, 2, 0.2], "offset": [-0.5, 1, 0], "model": "figure"}]},
        {"name": "Carcass", "position": [2.5, 0, 2], "components": [
            {"type": "Renderer", "shape": "Box", "model": "figure", "clip": "Die"}]},
        {"name": "Broken", "position": [-3.5, 0, 0], "components": [
            {"type": "Renderer", "shape": "Box", "size": [0.6, 1.6, 0.6], "offset": [0, 0.8, 0],
             "color": [1, 0.9, 0, 1], "model": "broken"}]}]})";
    std::ofstream(dir / "view.input") << "wait 1.2\nscreenshot view.png\nquit\n";
    return dir;
}

// the figure's faces toward the camera are in the shade (the sun is behind it): dark colours
bool red(Rgb c) { return c.r > 2 * c.g + 20 && c.r > 2 * c.b + 20; }
bool blue(Rgb c) { return c.b > 2 * c.r + 30 && c.b > 2 * c.g + 10; }
// the box's face toward the camera is in the shade: a dark yellow
bool yellow(Rgb c) { return c.r > 2 * c.b + 40 && c.g > 2 * c.b + 30; }

class ModelWindow : public ::testing::TestWithParam<const char*> {};

TEST_P(ModelWindow, AModelStandsWhereItsObjectIsThrowsItsShadowAndABrokenOneFallsBackToItsShape) {
    if (run("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    const std::string api = GetParam();
    const fs::path dir = writeContent(api);
    const fs::path out = dir / "output.txt";
    const std::string command = "xvfb-run -a -s '-screen 0 1280x720x24' '" HUNT_HUNT_EXE "' play " +
                                std::string(api == "gles" ? "--gles " : "") + "--content '" + dir.string() +
                                "' --store :memory: --input-script '" + (dir / "view.input").string() +
                                "' --screenshot-dir '" + dir.string() + "' > '" + out.string() + "' 2>&1";
    ASSERT_EQ(run(command), 0) << slurp(out);
    const std::string text = slurp(out);
    if (api == "gles") {
        EXPECT_NE(text.find("OpenGL ES 3"), std::string::npos) << text;
    }
    // the damaged file is named once, and drawing goes on
    EXPECT_NE(text.find("broken.glb"), std::string::npos) << text;
    EXPECT_EQ(text.find("figure.glb"), std::string::npos) << text;

    Picture view(dir / "view.png");
    ASSERT_TRUE(view.loaded());
    int x, y;
    // the figure: red below, blue above, where its object stands (the file's +x is its left)
    screen(-1.5f, 0.5f, 0, x, y);
    EXPECT_GT(view.around(x, y, 4, red), 60) << view.at(x, y).r << "," << view.at(x, y).g << "," << view.at(x, y).b;
    screen(-1.5f, 1.6f, 0, x, y);
    EXPECT_GT(view.around(x, y, 4, blue), 60);
    // and nothing of it where it would stand unmirrored
    screen(-0.5f, 0.5f, 0, x, y);
    EXPECT_EQ(view.around(x, y, 4, red), 0);
    // the carcass lies along +x, red half first, and stands no more
    screen(3.0f, 0.5f, 2, x, y);
    EXPECT_GT(view.around(x, y, 3, red), 20);
    screen(2.0f, 1.5f, 2, x, y);
    EXPECT_EQ(view.around(x, y, 3, blue), 0);
    // its shadow darkens the ground toward the camera, beside it the ground is lit
    int sx, sy, lx, ly;
    screen(-1.5f, 0, -1.0f, sx, sy);
    screen(-0.5f, 0, -1.0f, lx, ly);
    EXPECT_LT(view.meanLuma(sx, sy, 3), 0.75 * view.meanLuma(lx, ly, 3))
        << "shadow " << view.meanLuma(sx, sy, 3) << ", lit " << view.meanLuma(lx, ly, 3);
    // the broken model: its yellow box instead
    screen(-3.5f, 0.8f, 0, x, y);
    EXPECT_GT(view.around(x, y, 4, yellow), 60);
    // the one held before the eye, 4 m out: red, not dyed near black by its box's colour
    screen(-0.5f, 1.2f, -2, x, y);
    // (its sheen greys the shade a little)
    auto reddish = [](Rgb c) { return c.r > c.g + 30 && c.r > c.b + 30; };
    EXPECT_GT(view.around(x, y, 4, reddish), 60) << view.at(x, y).r << "," << view.at(x, y).g << "," << view.at(x, y).b;
    if (!::testing::Test::HasFailure()) fs::remove_all(dir);  // kept to look at when a check failed
}

INSTANTIATE_TEST_SUITE_P(Apis, ModelWindow, ::testing::Values("core", "gles"));

}  // namespace
