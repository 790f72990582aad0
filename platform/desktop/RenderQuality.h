// How much the 3-D view draws: shadows, vegetation, resolution and multisampling, as three
// presets ("low", "medium", "high") the front end takes (`hunt play --quality NAME`). The default
// is made for 60 frames a second on a software renderer at 1280x720 (what it measures is in the
// README).
#pragma once

#include <string>
#include <vector>

namespace platform::desktop {

struct RenderQuality {
    std::string name = "medium";
    int shadowMapSize = 1024;      ///< texels a side of each cascade; 0: no shadows
    int shadowCascades = 2;        ///< 1 or 2: the second keeps shadows sharp far out through the scope
    float shadowDistance = 160;    ///< metres of view the shadows reach
    float vegetationDensity = 0.3f;///< share of the scattered grass and bushes drawn
    float grassDistance = 30;      ///< metres from the eye grass is drawn to (faded out before it)
    /// of the window's pixels the 3-D view is drawn at (the menus and the HUD are drawn at all
    /// of them): a software renderer's frame is mostly shading pixels
    float resolutionScale = 0.8f;
    int msaa = 0;                  ///< samples a pixel (0 or 1: none)

    /// The preset of that name; false (and `out` untouched) for an unknown name.
    static bool preset(const std::string& name, RenderQuality& out);
    static std::vector<std::string> names() { return {"low", "medium", "high"}; }
};

inline bool RenderQuality::preset(const std::string& name, RenderQuality& out) {
    RenderQuality q;
    q.name = name;
    if (name == "low") {
        q.shadowMapSize = 0;
        q.shadowCascades = 0;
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
