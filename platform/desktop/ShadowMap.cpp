/*
 * Keeps one depth texture as an atlas of up to two square cascades and the sun matrices that go
 * with them. configure makes or frees the texture, fit computes a matrix for each chosen slice of
 * the view, begin directs drawing into a cascade's square, and lookup turns the same matrix into
 * texture coordinates for the lit shaders. configure has to come before fit, which divides by the
 * map's size. A cascade's depth and matrix belong together, so one that is fitted anew must also
 * be drawn anew.
 */
#include "platform/desktop/ShadowMap.h"

#include <algorithm>
#include <cmath>

namespace platform::desktop {

// Deletes GL objects if there are any, so the context must still be current then.
ShadowMap::~ShadowMap() { configure(0, 0); }

bool ShadowMap::configure(int size, int cascades) {
    cascades = std::clamp(cascades, 0, 2);
    if (size == size_ && cascades == cascades_) return true;
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (depth_) glDeleteTextures(1, &depth_);
    fbo_ = depth_ = 0;
    // A new texture holds no depth yet, so both cascades count as undrawn.
    drawn_[0] = drawn_[1] = false;
    size_ = size;
    cascades_ = size > 0 ? cascades : 0;
    if (!cascades_) return true;
    glGenTextures(1, &depth_);
    glBindTexture(GL_TEXTURE_2D, depth_);
    // Two cascades of 2048 make a texture of 4096 by 2048.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size_ * cascades_, size_, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Needed for sampler2DShadow: a lookup returns the result of the comparison, 1 where the point
    // is no farther from the sun than the stored depth.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    // Frees the half-made objects and leaves 0 cascades; the inner call returns before creating
    // anything.
    if (!ok) configure(0, 0);
    return ok;
}

void ShadowMap::fit(const ShadowView& view, const Vec3& sunDir, float farDistance, float split, unsigned which) {
    far_ = farDistance;
    split_ = cascades_ > 1 ? split : farDistance;
    // With the sun almost overhead, up is nearly parallel to its direction and gives no usable
    // sideways axis.
    const Quat light = Quat::lookRotation(sunDir, std::fabs(sunDir.y) > 0.99f ? Vec3::forward() : Vec3::up());
    const Mat4 lightView = Mat4::view({0, 0, 0}, light);
    const float tanY = std::tan(view.fieldOfView * 0.5f * 3.14159265f / 180.0f), tanX = tanY * view.aspect;
    const Vec3 right = view.rotation * Vec3::right(), up = view.rotation * Vec3::up(),
               fwd = view.rotation * Vec3::forward();
    for (int c = 0; c < cascades_; ++c) {
        if (!(which & (1u << c))) continue;
        const float d0 = c == 0 ? view.nearClip : split_, d1 = c == 0 ? split_ : far_;
        Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
        for (float d : {d0, d1})
            for (float sx : {-1.0f, 1.0f})
                for (float sy : {-1.0f, 1.0f}) {
                    const Vec3 p = view.eye + fwd * d + right * (sx * tanX * d) + up * (sy * tanY * d);
                    const Vec3 q = lightView.transformPoint(p);
                    lo = {std::min(lo.x, q.x), std::min(lo.y, q.y), std::min(lo.z, q.z)};
                    hi = {std::max(hi.x, q.x), std::max(hi.y, q.y), std::max(hi.z, q.z)};
                }
        // a square box, whole texels: the map moves by texels as the view moves, never by less
        const float extent = std::max(hi.x - lo.x, hi.y - lo.y);
        const float texel = extent / static_cast<float>(size_);
        float cx = (lo.x + hi.x) * 0.5f, cy = (lo.y + hi.y) * 0.5f;
        cx = std::floor(cx / texel) * texel;
        cy = std::floor(cy / texel) * texel;
        // Rounding down moves the centre by up to a texel, so a texel more on each side keeps the
        // slice covered.
        const float half = extent * 0.5f + texel;
        // casters up to 250 m toward the sun (trees on a hill) still throw their shadows in
        viewProj_[c] = Mat4::orthographic(cx - half, cx + half, cy - half, cy + half, lo.z - 250, hi.z + 5) * lightView;
        texel_[c] = 2 * half / static_cast<float>(size_);
    }
}

// For cascade 1 of 2, x is scaled by 0.25 and moved by 0.75, so -1..1 lands on 0.5..1.
Mat4 ShadowMap::lookup(int cascade) const {
    // clip space -1..1 to the cascade's part of the atlas, depth to 0..1
    Mat4 bias;
    const float n = static_cast<float>(std::max(cascades_, 1));
    bias.at(0, 0) = 0.5f / n;
    bias.at(0, 3) = (0.5f + static_cast<float>(cascade)) / n;
    bias.at(1, 1) = 0.5f;
    bias.at(1, 3) = 0.5f;
    bias.at(2, 2) = 0.5f;
    bias.at(2, 3) = 0.5f;
    return bias * viewProj_[cascade];
}

void ShadowMap::begin(int cascade) {
    // The framebuffer stays bound afterwards. The viewport does not limit glClear, which without a
    // scissor clears both cascades.
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(cascade * size_, 0, size_, size_);
}

}  // namespace platform::desktop
