// Descriptions of component types: their fields and bindable methods, by the names scene files,
// button bindings, delayed calls and the driver use. Each type is described once (see Describe.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Value.h"

namespace platform {

class Component;
class SceneObject;

/// Maps originals to copies while a subtree is cloned, so references inside the clone point
/// into the clone.
struct CloneMap {
    uint32_t epoch = 0;
    SceneObject* object(SceneObject* original) const;  // the copy, or null when outside the subtree
    Component* component(Component* original) const;
};

enum class FieldKind {
    Bool,
    Int,
    Float,
    String,
    Vec2,
    Vec3,
    Quat,
    Color,
    Enum,
    Object,
    Transform,
    Component,
    Asset,
    Binding,
    Handle
};

const char* fieldKindName(FieldKind k);

/// One described field. Arrays are fields whose elements have `kind`.
struct FieldInfo {
    std::string name;
    FieldKind kind = FieldKind::Int;
    bool isArray = false;
    bool internal = false;                   ///< private state: the driver reads and sets it, scene files may not
    bool isStatic = false;                   ///< class-wide
    std::type_index refType = typeid(void);  ///< component or asset type of reference fields
    std::vector<std::string> enumNames;      ///< names of the values of an Enum field, by value

    virtual ~FieldInfo() = default;
    /// The whole value (an Array for arrays).
    virtual Value get(const Component* c) const = 0;
    /// Write the whole value; false with a reason when the value does not fit the field.
    virtual bool set(Component* c, const Value& v, std::string& err) const = 0;
    virtual size_t size(const Component*) const { return 0; }
    virtual Value getAt(const Component* c, size_t i) const;
    virtual bool setAt(Component* c, size_t i, const Value& v, std::string& err) const;
    virtual void resize(Component*, size_t) const {}
    /// Copy this field from `src` to `dst` (same type), remapping references by `map`.
    virtual void copy(const Component& src, Component& dst, const CloneMap& map) const = 0;
};

enum class ParamKind { Bool, Int, Float, String, Vec3, Object, Other };

struct MethodInfo {
    std::string name;
    std::vector<ParamKind> params;
    bool hasResult = false;
    bool isSequence = false;  ///< returns a timed sequence: calling it by name starts it
    bool internal = false;
    std::function<Value(Component&, std::span<const Value>, std::string&)> call;

    /// Call with arguments; on a bad argument, warn-free null result and `err` set.
    Value invoke(Component& c, std::span<const Value> args, std::string& err) const { return call(c, args, err); }
    Value invoke(Component& c, std::span<const Value> args) const {
        std::string err;
        return call(c, args, err);
    }
};

/// Engine hooks a type overrides; worked out at compile time so lists skip the others.
enum HookBits : uint32_t {
    kHookFrame = 1u << 0,
    kHookLateFrame = 1u << 1,
    kHookOverlay = 1u << 2,
    kHookContact = 1u << 3,
    kHookTrigger = 1u << 4,
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    const TypeInfo* base = nullptr;
    std::function<std::unique_ptr<Component>()> factory;  ///< empty for abstract bases
    std::vector<std::unique_ptr<FieldInfo>> fields;       ///< own fields, in declaration order
    std::vector<const FieldInfo*> allFields;              ///< base types' fields first, then these
    std::vector<std::unique_ptr<MethodInfo>> methods;
    uint32_t hooks = 0;
    bool engine = false;  ///< an engine component (audio source, text label, ...)

    const FieldInfo* findField(std::string_view n) const;
    const MethodInfo* findMethod(std::string_view n) const;
    /// Every field, base types first, each in declaration order.
    void forEachField(const std::function<void(const FieldInfo&)>& fn) const;
    bool isA(const TypeInfo& other) const;
};

class TypeRegistry {
public:
    TypeRegistry() = default;
    TypeRegistry(const TypeRegistry&) = delete;
    TypeRegistry& operator=(const TypeRegistry&) = delete;

    /// Register `C` under `name` and run its `describe`. Defined in Describe.h.
    template <class C>
    TypeInfo& add(std::string name);

    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index t) const;
    template <class C>
    const TypeInfo* of() const {
        return find(std::type_index(typeid(C)));
    }
    /// Name of a registered type (components and asset kinds), or "?".
    std::string nameOf(std::type_index t) const;
    void registerAssetKind(std::type_index t, std::string name) { assetKinds_.push_back({t, std::move(name)}); }
    const std::vector<std::unique_ptr<TypeInfo>>& all() const { return types_; }

private:
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    TypeInfo& insert(std::unique_ptr<TypeInfo> t);
    static void finish(TypeInfo& t);
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::unordered_map<std::string, TypeInfo*, NameHash, std::equal_to<>> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
    std::vector<std::pair<std::type_index, std::string>> assetKinds_;
};

}  // namespace platform
