// How much the 3-D view draws: shadows, vegetation, resolution and multisampling, as three
// presets ("low", "medium", "high") the front end takes (`hunt play --quality NAME`). Unless the
// player picks one, the device does: a software renderer draws every pixel on the CPU and gets
// "low", a GPU "medium" (what each costs is measured in the README).
#pragma once

#include <string>
#include <vector>

namespace platform::desktop {

struct RenderQuality {
    std::string name = "medium";
    int shadowMapSize = 1024;        ///< texels a side of each cascade; 0: no shadows
    int shadowCascades = 2;          ///< 1 or 2: the second keeps shadows sharp far out through the scope
    float shadowDistance = 160;      ///< metres of view the shadows reach
    float vegetationDensity = 0.3f;  ///< share of the scattered grass and bushes drawn
    float grassDistance = 30;        ///< metres from the eye grass is drawn to (faded out before it)
    /// of the window's pixels the 3-D view is drawn at (the menus and the HUD are drawn at all
    /// of them): a software renderer's frame is mostly shading pixels
    float resolutionScale = 0.8f;
    int msaa = 0;  ///< samples a pixel (0 or 1: none)

    /// The preset of that name; false (and `out` untouched) for an unknown name.
    static bool preset(const std::string& name, RenderQuality& out);
    static std::vector<std::string> names() { return {"low", "medium", "high"}; }
    /// The preset for the device that draws, by the name its driver gives (GL_RENDERER).
    static std::string forDevice(const std::string& renderer);
    /// Whether that device draws on the CPU.
    static bool softwareRenderer(const std::string& renderer);
};

inline bool RenderQuality::softwareRenderer(const std::string& renderer) {
    for (const char* word : {"llvmpipe", "softpipe", "swrast", "SwiftShader", "Software", "software"})
        if (renderer.find(word) != std::string::npos) return true;
    return false;
}

inline std::string RenderQuality::forDevice(const std::string& renderer) {
    return softwareRenderer(renderer) ? "low" : "medium";
}

inline bool RenderQuality::preset(const std::string& name, RenderQuality& out) {
    RenderQuality q;
    q.name = name;
    if (name == "low") {
        // shadows near by only: the car and an animal close at hand stand on the ground, not
        // over it; what is farther than this is small on the screen and lit
        q.shadowMapSize = 512;
        q.shadowCascades = 1;
        q.shadowDistance = 40;
        q.vegetationDensity = 0.2f;
        q.grassDistance = 25;
        q.resolutionScale = 0.75f;
        q.msaa = 0;
    } else if (name == "medium") {
        // the defaults above
    } else if (name == "high") {
        q.shadowMapSize = 2048;
        q.shadowCascades = 2;
        q.shadowDistance = 220;
        q.vegetationDensity = 1.0f;
        q.grassDistance = 60;
        q.resolutionScale = 1;
        q.msaa = 4;
    } else {
        return false;
    }
    out = q;
    return true;
}

}  // namespace platform::desktop
