// The 3-D view's cost: a frame of level 1 at 1280x720 in the open with the herd, the same through
// the scope, and a drive (level 5), at each quality, in a real OpenGL context (under Xvfb on
// Mesa's software renderer: `make bench` runs it under xvfb-run when there is no display).
// Counters: draw calls and triangles a frame, models and plants drawn.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "cli/Runtime.h"
#include "game/flow/GameManager.h"
#include "game/flow/MainMenuManager.h"
#include "platform/desktop/GL.h"
#include "platform/desktop/SceneRenderer.h"
#include "platform/desktop/ShaderProgram.h"
#include "platform/kit/Kit.h"
#include "platform/scene/Content.h"
#include "platform/ui/Widgets.h"

namespace {

using platform::World;
using namespace platform::desktop;

constexpr float kStep = 1.0f / 60.0f;
constexpr int kWidth = 1280, kHeight = 720;

struct Window {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    bool ok = false;
    Window() {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return;
        const bool es = std::getenv("HUNT_BENCH_GLES") != nullptr;
        setGlApi(es ? GlApi::Es30 : GlApi::Core33);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window = SDL_CreateWindow("bench_render", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window) return;
        gl = SDL_GL_CreateContext(window);
        if (!gl) return;
        SDL_GL_SetSwapInterval(0);
        ok = true;
    }
    ~Window() {
        if (gl) SDL_GL_DeleteContext(gl);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
};

Window& window() {
    static Window w;
    return w;
}

std::shared_ptr<const platform::Content> content() {
    static std::shared_ptr<const platform::Content> c = [] {
        std::string error;
        auto loaded = platform::Content::load(HUNT_SOURCE_CONTENT, error);
        if (!loaded) std::fprintf(stderr, "bench_render: %s\n", error.c_str());
        return loaded;
    }();
    return c;
}

// The game in level `level`, the instruction closed, a few seconds in.
std::unique_ptr<World> level(int number) {
    hunt::RuntimeOptions ro;
    ro.content = content();
    ro.deviceMemoryMB = 4096;
    auto w = hunt::makeWorld(std::move(ro));
    w->loadSceneNow(0);
    for (int i = 0; i < 600 && w->activeSceneName() != "MainMenu"; ++i) w->runFrame(kStep);
    w->runFrame(kStep);
    if (auto* menu = w->findComponent<game::MainMenuManager>()) {
        menu->EnvirmentS(((number - 1) / 5) % 3);
        menu->Level(number);
    }
    for (int i = 0; i < 600 && w->activeSceneName() != "GamePlay"; ++i) w->runFrame(kStep);
    w->runFrame(kStep);
    w->runFrame(kStep);
    if (auto* gm = game::GameManager::instance.get())
        if (platform::SceneObject* panel = gm->InstructionPanal.get())
            if (platform::SceneObject* ok = panel->findChild("OK"))
                if (auto* b = ok->getComponent<platform::Button>()) b->click();
    for (int i = 0; i < 60; ++i) w->runFrame(kStep);
    return w;
}

enum class Shot { Open, Scope, Drive };

// The frame just drawn, as a binary PPM (rows top down) at `path`.
void writeFrame(const std::string& path) {
    std::vector<unsigned char> px(static_cast<size_t>(kWidth) * kHeight * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << kWidth << " " << kHeight << "\n255\n";
    for (int y = kHeight - 1; y >= 0; --y)
        for (int x = 0; x < kWidth; ++x)
            out.write(reinterpret_cast<const char*>(&px[(static_cast<size_t>(y) * kWidth + x) * 4]), 3);
}

void BM_Frame(benchmark::State& state, Shot shot, const char* qualityName) {
    Window& win = window();
    if (!win.ok) {
        state.SkipWithError("no OpenGL window (run under xvfb-run)");
        return;
    }
    RenderQuality quality;
    RenderQuality::preset(qualityName, quality);
    // one knob of the preset changed, to see what it costs (HUNT_BENCH_SCALE=0.75 and the like)
    if (auto* v = std::getenv("HUNT_BENCH_SCALE")) quality.resolutionScale = static_cast<float>(std::atof(v));
    if (auto* v = std::getenv("HUNT_BENCH_SHADOW_MAP")) quality.shadowMapSize = std::atoi(v);
    if (auto* v = std::getenv("HUNT_BENCH_CASCADES")) quality.shadowCascades = std::atoi(v);
    if (auto* v = std::getenv("HUNT_BENCH_SHADOW_DISTANCE")) quality.shadowDistance = static_cast<float>(std::atof(v));
    if (auto* v = std::getenv("HUNT_BENCH_VEGETATION")) quality.vegetationDensity = static_cast<float>(std::atof(v));
    if (auto* v = std::getenv("HUNT_BENCH_GRASS")) quality.grassDistance = static_cast<float>(std::atof(v));
    auto w = level(shot == Shot::Drive ? 5 : 1);
    if (shot == Shot::Scope) platform::ShootingKit::of(*w).toggleZoom();
    SceneRenderer renderer;
    std::string error;
    if (!renderer.init(error, quality)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // the first frames load the models and scatter the plants
    for (int i = 0; i < 3; ++i) renderer.draw(*w, View::of(*w), kWidth, kHeight, kStep);
    glFinish();
    // the work of every thread of the process (llvmpipe's rasterisers with the main one): on a
    // machine shared with other work it is steadier than the time, which waits on the cores
    auto processSeconds = [] {
        timespec ts{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
        return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
    };
    const double cpu0 = processSeconds();
    for (auto _ : state) {
        w->runFrame(kStep);
        renderer.draw(*w, View::of(*w), kWidth, kHeight, kStep);
        SDL_GL_SwapWindow(win.window);
        glFinish();
    }
    // HUNT_BENCH_SHOT=DIR: the view as it was timed, one picture a benchmark (DIR/drive_low.ppm)
    if (auto* dir = std::getenv("HUNT_BENCH_SHOT")) {
        renderer.draw(*w, View::of(*w), kWidth, kHeight, kStep);
        static const char* shots[] = {"open", "scope", "drive"};
        writeFrame(std::string(dir) + "/" + shots[static_cast<int>(shot)] + "_" + qualityName + ".ppm");
    }
    state.counters["allThreadsMs"] =
        (processSeconds() - cpu0) * 1000 / static_cast<double>(std::max<int64_t>(1, state.iterations()));
    const RenderStats& st = renderer.stats();
    state.counters["drawCalls"] = st.drawCalls;
    state.counters["triangles"] = static_cast<double>(st.triangles);
    state.counters["models"] = st.models;
    state.counters["plants"] = st.plants;
}

}  // namespace

BENCHMARK_CAPTURE(BM_Frame, open_low, Shot::Open, "low")->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(BM_Frame, open_medium, Shot::Open, "medium")->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(BM_Frame, open_high, Shot::Open, "high")->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(BM_Frame, scope_low, Shot::Scope, "low")->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(BM_Frame, scope_medium, Shot::Scope, "medium")->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(BM_Frame, scope_high, Shot::Scope, "high")->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(BM_Frame, drive_low, Shot::Drive, "low")->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(BM_Frame, drive_medium, Shot::Drive, "medium")->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(BM_Frame, drive_high, Shot::Drive, "high")->Unit(benchmark::kMillisecond)->MinTime(2);

BENCHMARK_MAIN();
