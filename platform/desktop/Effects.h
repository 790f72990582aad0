// What the shooting looks like: the muzzle flash and its smoke, the bullet's trace, a puff of
// dust (snow, spray) where a shot strikes the ground and a mist where it strikes a body, all
// drawn in 3-D over the scene; the hit marker on the reticle; and the rifle's breathing sway and
// recoil on the view. Everything is read from the shooting kit (its events, its rifle); nothing
// here changes the world.
//
// The shaders are written for both OpenGL 3.3 core and OpenGL ES 3.0 (ShaderProgram puts the
// version line and the precisions in front).
#pragma once

#include <memory>
#include <string>

#include "platform/audio/Spatial.h"
#include "platform/desktop/Matrix.h"
#include "platform/desktop/SceneRenderer.h"

namespace platform::desktop {

/// Turn the view by the rifle's sway and kick it by its recoil, when the view is the rifle's own
/// (it looks out from the rifle's muzzle or the rifle): what the eye behind the rifle sees move. The shot goes where
/// the swayed view points; the recoil's kick is the eye's alone.
void applyRifleMotion(World& world, View& view);

/// The rifle the player sees (the kit rifle's `model`) and how far its recoil throws it now, as a
/// matrix in that object's own frame (muzzle up about its middle, and back): for the renderer to
/// apply after the object's own transform. `model` is null when there is nothing to throw.
struct RifleKick {
    const SceneObject* model = nullptr;
    Mat4 matrix;
};
RifleKick rifleKick(World& world);

/// Where the listener stands for the view: its eye and its right hand.
Listener listenerOf(const View& view);

struct EffectsStats {
    int particles = 0;   ///< smoke, dust, mist and traces drawn in the last frame
    bool flash = false;  ///< the muzzle flash was drawn in the last frame
};

/// The 3-D effects of the shooting. `draw` reads the kit's new events, moves what is in the air
/// and draws it into the current frame over the scene already there (tested against its depth,
/// writing none). It makes its GL objects on the first call; a shader that does not compile is
/// reported once on stderr and the effects are left out.
class Effects {
public:
    Effects();
    ~Effects();
    Effects(const Effects&) = delete;
    Effects& operator=(const Effects&) = delete;

    void draw(World& world, const View& view, const Mat4& viewProj, int width, int height);
    /// Where the muzzle of the rifle model before the eye is drawn in this frame (its "muzzle"
    /// node, moved by its clip): the flash shows there rather than at the rifle's `flashPoint`.
    void muzzleDrawnAt(const Vec3& point);
    const EffectsStats& stats() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

/// The hit marker: four short white ticks for a hit, longer red ones with a dark edge for a kill,
/// fading out. Round the aim point in the rifle's own view; from any other camera (the bullet
/// camera riding the shot) round the place the bullet struck, as that camera sees it.
class HitMarkers {
public:
    enum class Kind { None, Hit, Kill };

    /// Take the kit's new hits and kills (once a frame, before painting).
    void update(World& world);
    /// What shows now, and how strongly (1 when it comes, 0 when gone).
    Kind showing() const { return strength_ > 0 ? kind_ : Kind::None; }
    float strength() const { return strength_; }
    /// Where its middle is on a window of `width` x `height` pixels seen through `view`: the
    /// window's middle in the rifle's own view (or when the struck place is behind the view, or
    /// unknown), else the struck place projected.
    void centre(World& world, const View& view, int width, int height, float& x, float& y) const;
    /// Paint it round (x, y) in window pixels (ImGui's background list).
    void paint(float x, float y, float scale) const;

    static constexpr double kHitSeconds = 0.4;
    static constexpr double kKillSeconds = 0.8;

private:
    uint64_t seen_ = 0;
    Kind kind_ = Kind::None;
    double since_ = 0;  // real time it came
    float strength_ = 0;
    void strikeAt(const Vec3& point, SceneObject* object);

    // where the bullet that hit struck, in the world and in the struck part's own frame (the
    // marker follows the part while it is there)
    Vec3 struck_, struckLocal_;
    Ref<SceneObject> struckObject_;
    bool hasStruck_ = false;
    double markTime_ = -1;  // the game time of the hit or kill shown
    Vec3 lastBody_;         // the last strike on a body the kit reported, on what, and when
    Ref<SceneObject> lastBodyObject_;
    double lastBodyTime_ = -1;
};

}  // namespace platform::desktop
