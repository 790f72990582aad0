// The sun's shadow map: one or two cascades side by side in one depth texture, each fitted to
// a slice of the view's frustum as the sun sees it (the near slice sharp around the hunter, the
// far one reaching the 150 m of a shot through the scope), snapped to whole texels so shadows
// do not shimmer as the view turns.
#pragma once

#include "platform/core/Matrix.h"
#include "platform/desktop/GL.h"

namespace platform::desktop {

struct ShadowView {
    Vec3 eye;
    Quat rotation;
    float fieldOfView = 60;  ///< vertical, degrees
    float aspect = 1;
    float nearClip = 0.1f;
};

class ShadowMap {
public:
    ~ShadowMap();
    /// (Re)make the depth texture for `cascades` (0 frees it) of `size` texels a side.
    bool configure(int size, int cascades);
    int cascades() const { return cascades_; }
    int size() const { return size_; }

    /// Fit the cascades to the view, out to `farDistance`, for a sun shining along `sunDir`.
    /// Only the cascades in `which` (bit c for cascade c) are fitted anew; the others keep the
    /// fit their depth was last drawn with.
    void fit(const ShadowView& view, const Vec3& sunDir, float farDistance, float split, unsigned which = 3);
    /// Whether a cascade has been drawn since the map was (re)made.
    bool drawn(int cascade) const { return drawn_[cascade]; }
    void markDrawn(int cascade) { drawn_[cascade] = true; }
    /// The sun's view and projection of a cascade (for drawing into it).
    const Mat4& lightViewProj(int cascade) const { return viewProj_[cascade]; }
    /// The matrix from world to the texture's coordinates and depth, atlas placement included.
    Mat4 lookup(int cascade) const;
    /// World metres one texel of a cascade covers.
    float texelMetres(int cascade) const { return texel_[cascade]; }
    float split() const { return split_; }
    float farDistance() const { return far_; }

    /// Bind the framebuffer and the cascade's viewport for drawing depth.
    void begin(int cascade);
    GLuint texture() const { return depth_; }

private:
    GLuint fbo_ = 0, depth_ = 0;
    int size_ = 0, cascades_ = 0;
    Mat4 viewProj_[2];
    float texel_[2] = {1, 1};
    float split_ = 0, far_ = 0;
    bool drawn_[2] = {false, false};
};

}  // namespace platform::desktop
