// Small vector, quaternion and colour types used by the whole engine.
// Conventions: left-handed, +y up, +z forward; Euler angles in degrees, applied z, then x, then y.
#pragma once

#include <cmath>

namespace platform {

struct Vec2 {
    float x = 0, y = 0;
    friend bool operator==(const Vec2&, const Vec2&) = default;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator-() const { return {-x, -y, -z}; }
    Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(const Vec3& o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vec3& operator-=(const Vec3& o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    Vec3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    friend Vec3 operator*(float s, const Vec3& v) { return v * s; }
    friend bool operator==(const Vec3&, const Vec3&) = default;

    float length() const { return std::sqrt(x * x + y * y + z * z); }
    float sqrLength() const { return x * x + y * y + z * z; }
    /// Unit vector, or zero when the length is 1e-5 or less.
    Vec3 normalized() const {
        float l = length();
        return l > 1e-5f ? *this / l : Vec3{};
    }

    static float dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static Vec3 cross(const Vec3& a, const Vec3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float distance(const Vec3& a, const Vec3& b) { return (a - b).length(); }
    static Vec3 lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }
    static Vec3 scale(const Vec3& a, const Vec3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    /// The straight-line step: toward `target` by at most `maxStep`, landing exactly on it
    /// when the remaining distance is at most one step.
    static Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxStep) {
        Vec3 d = target - current;
        float dist = d.length();
        if (dist <= maxStep || dist == 0.0f) return target;
        return current + d / dist * maxStep;
    }

    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
    static constexpr Vec3 up() { return {0, 1, 0}; }
    static constexpr Vec3 down() { return {0, -1, 0}; }
    static constexpr Vec3 forward() { return {0, 0, 1}; }
    static constexpr Vec3 right() { return {1, 0, 0}; }
};

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;

    friend bool operator==(const Quat&, const Quat&) = default;

    static constexpr Quat identity() { return {0, 0, 0, 1}; }
    static Quat angleAxis(float degrees, const Vec3& axis);
    /// Rotation from Euler degrees: z first, then x, then y.
    static Quat euler(const Vec3& degrees);
    static Quat euler(float x, float y, float z) { return euler(Vec3{x, y, z}); }
    /// Rotation whose forward (+z) axis points along `forward`, with `up` as near up as possible.
    /// A zero `forward` gives the identity.
    static Quat lookRotation(const Vec3& forward, const Vec3& up = Vec3::up());
    /// Normalised linear interpolation (t clamped to 0..1), taking the short way round.
    static Quat nlerp(const Quat& a, const Quat& b, float t);
    static float dot(const Quat& a, const Quat& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    /// Angle in degrees between two rotations.
    static float angle(const Quat& a, const Quat& b);

    Quat operator*(const Quat& o) const;
    Vec3 operator*(const Vec3& v) const;  // rotate a vector
    Quat inverse() const { return {-x, -y, -z, w}; }
    Quat normalized() const;
    /// Euler degrees in 0..360 (z, x, y order), the inverse of `euler`.
    Vec3 eulerAngles() const;
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
};

inline float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

}  // namespace platform
