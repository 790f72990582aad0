// A dynamically typed value: what reflection reads from and writes to described fields, what
// described methods take and return, and what scene files and the driver produce.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace platform {

class SceneObject;
class Transform;
class Component;
class Asset;

class Value {
public:
    using Array = std::vector<Value>;
    enum class Kind {
        Null,
        Bool,
        Int,
        Float,
        String,
        Vec2,
        Vec3,
        Quat,
        Color,
        Object,
        Transform,
        Component,
        Asset,
        Array,
        Handle
    };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : v_(b) {}
    Value(int32_t i) : v_(i) {}
    Value(float f) : v_(f) {}
    Value(double d) : v_(static_cast<float>(d)) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(Vec2 v) : v_(v) {}
    Value(Vec3 v) : v_(v) {}
    Value(Quat q) : v_(q) {}
    Value(Color c) : v_(c) {}
    Value(Ref<SceneObject> r) : v_(std::move(r)) {}
    Value(Ref<Transform> r) : v_(std::move(r)) {}
    Value(Ref<Component> r) : v_(std::move(r)) {}
    Value(const Asset* a) : v_(a) {}
    Value(Array a) : v_(std::move(a)) {}
    Value(Ref<Anchored> h) : v_(std::move(h)) {}

    Kind kind() const { return static_cast<Kind>(v_.index()); }
    bool isNull() const { return kind() == Kind::Null; }
    bool isNumber() const { return kind() == Kind::Int || kind() == Kind::Float; }

    bool asBool() const { return std::get<bool>(v_); }
    int32_t asInt() const { return std::get<int32_t>(v_); }
    /// Int or Float as a float.
    float asFloat() const {
        return kind() == Kind::Int ? static_cast<float>(std::get<int32_t>(v_)) : std::get<float>(v_);
    }
    const std::string& asString() const { return std::get<std::string>(v_); }
    Vec2 asVec2() const { return std::get<Vec2>(v_); }
    Vec3 asVec3() const { return std::get<Vec3>(v_); }
    Quat asQuat() const { return std::get<Quat>(v_); }
    Color asColor() const { return std::get<Color>(v_); }
    const Ref<SceneObject>& asObject() const { return std::get<Ref<SceneObject>>(v_); }
    const Ref<Transform>& asTransform() const { return std::get<Ref<Transform>>(v_); }
    const Ref<Component>& asComponent() const { return std::get<Ref<Component>>(v_); }
    const Asset* asAsset() const { return std::get<const Asset*>(v_); }
    const Array& asArray() const { return std::get<Array>(v_); }
    Array& asArray() { return std::get<Array>(v_); }
    const Ref<Anchored>& asHandle() const { return std::get<Ref<Anchored>>(v_); }

    /// The scene object a reference value points at (object, transform or component), or null.
    SceneObject* referencedObject() const;
    /// True for references whose target has been destroyed or was never set.
    bool isEmptyReference() const;

    /// Text as the driver prints it: numbers plainly, strings quoted, references as object paths.
    std::string toString() const;
    static const char* kindName(Kind k);

private:
    std::variant<std::monostate, bool, int32_t, float, std::string, Vec2, Vec3, Quat, Color, Ref<SceneObject>,
                 Ref<Transform>, Ref<Component>, const Asset*, Array, Ref<Anchored>>
        v_;
};

}  // namespace platform
