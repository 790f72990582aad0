/*
 * Turns a tagged value into text, finds the scene object behind a reference value, and unpacks
 * numbers and arrays of numbers into floats. The functions look at the kind first and only then
 * call the accessor that fits it, because an accessor asked for the wrong kind throws from
 * std::get. Arrays are printed by calling toString() on each element, with num() and quote()
 * writing the leaves.
 */
#include "platform/core/Value.h"

#include <charconv>
#include <cmath>

#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeInfo.h"

namespace platform {

// A handle is tested before it is followed, so an empty one gives null. Kinds that hold no scene
// reference give null too; isEmptyReference() tells the two cases apart.
SceneObject* Value::referencedObject() const {
    switch (kind()) {
        case Kind::Object: return asObject().get();
        case Kind::Transform: return asTransform() ? &asTransform()->object() : nullptr;
        case Kind::Component: return asComponent() ? &asComponent()->object() : nullptr;
        default: return nullptr;
    }
}

// Assets and handles lead to no scene object, so they are tested on their own. Plain values such
// as 0 or false are not references and therefore never count as empty ones.
bool Value::isEmptyReference() const {
    switch (kind()) {
        case Kind::Null: return true;
        case Kind::Object:
        case Kind::Transform:
        case Kind::Component: return referencedObject() == nullptr;
        case Kind::Asset: return asAsset() == nullptr;
        case Kind::Handle: return !asHandle();
        default: return false;
    }
}

const char* Value::kindName(Kind k) {
    switch (k) {
        case Kind::Null: return "null";
        case Kind::Bool: return "bool";
        case Kind::Int: return "int";
        case Kind::Float: return "float";
        case Kind::String: return "string";
        case Kind::Vec2: return "vector2";
        case Kind::Vec3: return "vector3";
        case Kind::Quat: return "rotation";
        case Kind::Color: return "colour";
        case Kind::Object: return "object";
        case Kind::Transform: return "transform";
        case Kind::Component: return "component";
        case Kind::Asset: return "asset";
        case Kind::Array: return "array";
        case Kind::Handle: return "handle";
    }
    return "?";
}

namespace {
// Without a precision, to_chars writes the shortest text that reads back as the same float,
// whatever the locale: 0.1f gives "0.1". That always fits in 32 characters, so the error code is
// not looked at.
std::string num(float f) {
    if (f == 0.0f) return "0";  // no "-0"
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    return std::string(buf, r.ptr);
}
std::string quote(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out + "\"";
}
}  // namespace

std::string Value::toString() const {
    switch (kind()) {
        case Kind::Null: return "null";
        case Kind::Bool: return asBool() ? "true" : "false";
        case Kind::Int: return std::to_string(asInt());
        case Kind::Float: return num(asFloat());
        case Kind::String: return quote(asString());
        case Kind::Vec2: return "[" + num(asVec2().x) + ", " + num(asVec2().y) + "]";
        case Kind::Vec3: {
            Vec3 v = asVec3();
            return "[" + num(v.x) + ", " + num(v.y) + ", " + num(v.z) + "]";
        }
        case Kind::Quat: {
            Vec3 e = asQuat().eulerAngles();
            // Three decimals hide the noise of the conversion to angles: 89.99999 prints as 90. A
            // tiny negative angle such as -0.0002 rounds to -0, which num() prints as "0".
            auto r = [](float d) { return std::round(d * 1000.0f) / 1000.0f; };
            return "euler[" + num(r(e.x)) + ", " + num(r(e.y)) + ", " + num(r(e.z)) + "]";
        }
        case Kind::Color: {
            Color c = asColor();
            return "rgba[" + num(c.r) + ", " + num(c.g) + ", " + num(c.b) + ", " + num(c.a) + "]";
        }
        case Kind::Object: return asObject() ? asObject()->path() : "null";
        case Kind::Transform: return asTransform() ? asTransform()->object().path() : "null";
        case Kind::Component:
            return asComponent() ? asComponent()->typeName() + "@" + asComponent()->object().path() : "null";
        case Kind::Asset: return asAsset() ? std::string(asAsset()->kind()) + ":" + asAsset()->name() : "null";
        case Kind::Handle: return asHandle() ? asHandle()->handleText() : "null";
        case Kind::Array: {
            std::string out = "[";
            for (size_t i = 0; i < asArray().size(); ++i) {
                if (i) out += ", ";
                out += asArray()[i].toString();
            }
            return out + "]";
        }
    }
    return "?";
}

namespace detail {

bool numberFrom(const Value& v, float& out) {
    if (!v.isNumber()) return false;
    out = v.asFloat();
    return true;
}

// The length must match exactly. On failure the front of `out` may already be overwritten: [1,
// "x", 3] with n = 3 sets out[0] and then returns false.
bool vectorFrom(const Value& v, float* out, size_t n) {
    if (v.kind() != Value::Kind::Array || v.asArray().size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (!numberFrom(v.asArray()[i], out[i])) return false;
    return true;
}

}  // namespace detail

}  // namespace platform
