// How a component type describes itself, once, next to its fields:
//
//     static void describe(platform::TypeBuilder<GameManager>& d) {
//         d.field("Levels", &GameManager::Levels);
//         d.internal("m_leftTime", &GameManager::m_leftTime);   // private: the driver only
//         d.staticField("instance", &GameManager::instance);
//         d.method("LevelComp", &GameManager::LevelComp);
//     }
//
// and is registered with `registry.add<GameManager>("GameManager")`.
#pragma once

#include <cassert>
#include <cmath>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/core/EnumNames.h"
#include "platform/core/World.h"

namespace platform {

namespace detail {

// Shared by the traits below. Both report a misfit by returning false and leave the error text to
// the caller.
bool numberFrom(const Value& v, float& out);
bool vectorFrom(const Value& v, float* out, size_t n);

// Converts between a C++ type and Value, one specialization per supported type. `kind` labels the
// type, `to` reads, `from` converts and on failure returns false with `err` set, and `remap`
// redirects references after cloning. The primary template has no body, so describing a field of
// an unsupported type fails to compile. The second parameter is there for the enable_if
// specializations.
template <class T, class = void>
struct ValueTraits;

template <>
struct ValueTraits<bool> {
    static constexpr FieldKind kind = FieldKind::Bool;
    static Value to(bool v) { return v; }
    static bool from(const Value& v, bool& out, std::string& err) {
        // The comma makes this two steps: assign `out`, then return true. The other traits use the
        // same form. Numbers are not taken as booleans, so 1 is refused.
        if (v.kind() == Value::Kind::Bool) return out = v.asBool(), true;
        err = "expects true or false";
        return false;
    }
    static void remap(bool&, const CloneMap&) {}
};

// Takes 3.0 as 3. It refuses 2.5, which differs from its truncation 2, and NaN, which fails the
// range comparisons. The range is tested before the cast because casting a float outside it to
// int32_t is undefined.
template <>
struct ValueTraits<int32_t> {
    static constexpr FieldKind kind = FieldKind::Int;
    static Value to(int32_t v) { return v; }
    static bool from(const Value& v, int32_t& out, std::string& err) {
        if (v.kind() == Value::Kind::Int) return out = v.asInt(), true;
        // a float only when it is a whole number inside the 32-bit range (2^31 is the first one past it)
        if (v.kind() == Value::Kind::Float && v.asFloat() >= -2147483648.0f && v.asFloat() < 2147483648.0f &&
            std::trunc(v.asFloat()) == v.asFloat())
            return out = static_cast<int32_t>(v.asFloat()), true;
        err = "expects a whole number";
        return false;
    }
    static void remap(int32_t&, const CloneMap&) {}
};

template <>
struct ValueTraits<float> {
    static constexpr FieldKind kind = FieldKind::Float;
    static Value to(float v) { return v; }
    static bool from(const Value& v, float& out, std::string& err) {
        if (numberFrom(v, out)) return true;
        err = "expects a number";
        return false;
    }
    static void remap(float&, const CloneMap&) {}
};

/// Kept in double for precision, seen as a float.
template <>
struct ValueTraits<double> {
    static constexpr FieldKind kind = FieldKind::Float;
    static Value to(double v) { return Value(v); }
    static bool from(const Value& v, double& out, std::string& err) {
        // The value arrives through a float, so a double set this way has float precision even
        // though the field can hold more.
        float f = 0;
        if (numberFrom(v, f)) return out = f, true;
        err = "expects a number";
        return false;
    }
    static void remap(double&, const CloneMap&) {}
};

template <>
struct ValueTraits<std::string> {
    static constexpr FieldKind kind = FieldKind::String;
    static Value to(const std::string& v) { return v; }
    static bool from(const Value& v, std::string& out, std::string& err) {
        if (v.kind() == Value::Kind::String) return out = v.asString(), true;
        err = "expects a string";
        return false;
    }
    static void remap(std::string&, const CloneMap&) {}
};

template <>
struct ValueTraits<Vec2> {
    static constexpr FieldKind kind = FieldKind::Vec2;
    static Value to(Vec2 v) { return v; }
    static bool from(const Value& v, Vec2& out, std::string& err) {
        // Accepts a ready Vec2 or, through vectorFrom, two numbers; the Vec3 version works alike
        // with three.
        if (v.kind() == Value::Kind::Vec2) return out = v.asVec2(), true;
        float f[2];
        if (vectorFrom(v, f, 2)) return out = {f[0], f[1]}, true;
        err = "expects [x, y]";
        return false;
    }
    static void remap(Vec2&, const CloneMap&) {}
};

template <>
struct ValueTraits<Vec3> {
    static constexpr FieldKind kind = FieldKind::Vec3;
    static Value to(Vec3 v) { return v; }
    static bool from(const Value& v, Vec3& out, std::string& err) {
        if (v.kind() == Value::Kind::Vec3) return out = v.asVec3(), true;
        float f[3];
        if (vectorFrom(v, f, 3)) return out = {f[0], f[1], f[2]}, true;
        err = "expects [x, y, z]";
        return false;
    }
    static void remap(Vec3&, const CloneMap&) {}
};

template <>
struct ValueTraits<Quat> {
    static constexpr FieldKind kind = FieldKind::Quat;
    static Value to(Quat v) { return v; }
    static bool from(const Value& v, Quat& out, std::string& err) {
        if (v.kind() == Value::Kind::Quat) return out = v.asQuat(), true;
        float f[4];
        // Three numbers are tried before four, so the length decides the meaning: three are Euler
        // angles, four are the quaternion's own components. This needs vectorFrom to refuse a
        // longer array instead of reading its first three numbers.
        if (vectorFrom(v, f, 3)) return out = Quat::euler(f[0], f[1], f[2]), true;  // Euler degrees
        // Normalized so that the stored rotation has unit length: [0, 0, 0, 2] becomes [0, 0, 0,
        // 1].
        if (vectorFrom(v, f, 4)) return out = Quat{f[0], f[1], f[2], f[3]}.normalized(), true;
        err = "expects Euler degrees [x, y, z]";
        return false;
    }
    static void remap(Quat&, const CloneMap&) {}
};

template <>
struct ValueTraits<Color> {
    static constexpr FieldKind kind = FieldKind::Color;
    static Value to(Color v) { return v; }
    static bool from(const Value& v, Color& out, std::string& err) {
        if (v.kind() == Value::Kind::Color) return out = v.asColor(), true;
        float f[4];
        if (vectorFrom(v, f, 4)) return out = {f[0], f[1], f[2], f[3]}, true;
        // With three numbers the colour is opaque: [1, 0, 0] gives alpha 1. Channels are stored as
        // given, without clamping to 0..1.
        if (vectorFrom(v, f, 3)) return out = {f[0], f[1], f[2], 1.0f}, true;
        err = "expects [r, g, b] or [r, g, b, a]";
        return false;
    }
    static void remap(Color&, const CloneMap&) {}
};

template <>
struct ValueTraits<Ref<SceneObject>> {
    static constexpr FieldKind kind = FieldKind::Object;
    static Value to(const Ref<SceneObject>& v) { return v; }
    static bool from(const Value& v, Ref<SceneObject>& out, std::string& err) {
        if (v.isNull()) return out = nullptr, true;
        // A transform or a component stands for the object it belongs to. If that object is null,
        // the field becomes null and the call still succeeds.
        if (v.kind() == Value::Kind::Object || v.kind() == Value::Kind::Transform ||
            v.kind() == Value::Kind::Component) {
            out = Ref<SceneObject>(v.referencedObject());
            return true;
        }
        err = "expects an object";
        return false;
    }
    // The map answers with the copy when the object was cloned too, and the reference moves to it.
    // Otherwise the answer is null and the clone goes on pointing at the original's target, as for
    // an object outside the cloned part.
    static void remap(Ref<SceneObject>& r, const CloneMap& m) {
        if (SceneObject* c = m.object(r.get())) r = Ref<SceneObject>(c);
    }
};

template <>
struct ValueTraits<Ref<Transform>> {
    static constexpr FieldKind kind = FieldKind::Transform;
    static Value to(const Ref<Transform>& v) { return v; }
    static bool from(const Value& v, Ref<Transform>& out, std::string& err) {
        if (v.isNull()) return out = nullptr, true;
        // The order matters: a live object gives its transform, then a reference that points at
        // nothing gives null. What is left, such as a number, is no reference and is an error.
        if (SceneObject* o = v.referencedObject()) return out = Ref<Transform>(&o->transform()), true;
        if (v.isEmptyReference()) return out = nullptr, true;
        err = "expects an object (its transform)";
        return false;
    }
    // The map is asked for the object that owns the transform, and the copy's own transform is
    // taken from the answer.
    static void remap(Ref<Transform>& r, const CloneMap& m) {
        if (Transform* t = r.get())
            if (SceneObject* c = m.object(&t->object())) r = Ref<Transform>(&c->transform());
    }
};

// Covers references to Component and every type derived from it, so a new component type needs no
// traits of its own.
template <class T>
struct ValueTraits<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static constexpr FieldKind kind = FieldKind::Component;
    // Widened to Ref<Component>, so a Value holds component references in one form; `from` finds
    // the concrete type again with dynamic_cast.
    static Value to(const Ref<T>& v) { return Ref<Component>(v); }
    static bool from(const Value& v, Ref<T>& out, std::string& err) {
        if (v.isNull()) return out = nullptr, true;
        if (v.kind() == Value::Kind::Component) {
            Component* c = v.asComponent().get();
            // A component reference that points at nothing sets the field to null and is not an
            // error.
            if (!c) return out = nullptr, true;
            // A component named directly must itself be a T. If it is not, the call fails without
            // looking for a T on the same object, unlike the case below where an object is given.
            if (T* t = dynamic_cast<T*>(c)) return out = Ref<T>(t), true;
            err = "refers to a component of another type";
            return false;
        }
        // Given an object or a transform, the field takes the T found on that object. An object
        // without one is an error, so a wrong link in the scene data is reported and not silently
        // stored as null.
        if (SceneObject* o = v.referencedObject()) {
            if (T* t = o->getComponent<T>()) return out = Ref<T>(t), true;
            err = "the object " + o->path() + " has no component of the expected type";
            return false;
        }
        if (v.isEmptyReference()) return out = nullptr, true;
        err = "expects a component or an object that has one";
        return false;
    }
    // The static_cast relies on the copy of a component having the same type as its original.
    // References to components that were not cloned stay as they are.
    static void remap(Ref<T>& r, const CloneMap& m) {
        if (T* t = r.get())
            if (Component* c = m.component(t)) r = Ref<T>(static_cast<T*>(c));
    }
};

/// Handles to engine objects that are neither scene objects nor components (ads, ...): the
/// driver reads them; scene files cannot set them.
template <class T>
struct ValueTraits<Ref<T>, std::enable_if_t<std::is_base_of_v<Anchored, T> && !std::is_base_of_v<Component, T> &&
                                            !std::is_same_v<T, SceneObject>>> {
    // Component types are excluded in the condition above because both partial specializations
    // would match them, which is ambiguous. Ref<Transform> needs no exclusion, since a full
    // specialization is preferred to a partial one.
    static constexpr FieldKind kind = FieldKind::Handle;
    static Value to(const Ref<T>& v) { return Ref<Anchored>(v); }
    static bool from(const Value& v, Ref<T>& out, std::string& err) {
        if (v.isNull()) return out = nullptr, true;
        if (v.kind() == Value::Kind::Handle) {
            if (!v.asHandle()) return out = nullptr, true;
            if (T* t = dynamic_cast<T*>(v.asHandle().get())) return out = Ref<T>(t), true;
            err = "refers to a handle of another kind";
            return false;
        }
        err = "expects a handle";
        return false;
    }
    // A clone shares the handle of its original.
    static void remap(Ref<T>&, const CloneMap&) {}
};

// The field is a plain pointer that owns nothing, which works because assets outlive the worlds
// that use them. Clones share the asset, so `remap` has nothing to do.
template <class T>
struct ValueTraits<const T*, std::enable_if_t<std::is_base_of_v<Asset, T>>> {
    static constexpr FieldKind kind = FieldKind::Asset;
    static Value to(const T* v) { return static_cast<const Asset*>(v); }
    static bool from(const Value& v, const T*& out, std::string& err) {
        if (v.isNull()) return out = nullptr, true;
        if (v.kind() == Value::Kind::Asset) {
            // The cast checks the concrete kind, so a sprite is refused where a clip is expected.
            if (const T* t = dynamic_cast<const T*>(v.asAsset())) return out = t, true;
            err = "refers to an asset of another kind";
            return false;
        }
        err = "expects an asset";
        return false;
    }
    static void remap(const T*&, const CloneMap&) {}
};

// A name's position in the list is its numeric value, so a named enumeration must count up from 0
// without gaps. With three names, 2 or the third name is accepted, while 3, -1 and an unknown name
// are refused. With no names, any integer passes and no string does.
template <class E>
struct ValueTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr FieldKind kind = FieldKind::Enum;
    static Value to(E v) { return static_cast<int32_t>(v); }
    static bool from(const Value& v, E& out, std::string& err) {
        static const std::vector<std::string> names = EnumNames<E>::names();  // fixed lists, made once
        // by number only a value that has a name, when the enumeration names its values
        if (v.kind() == Value::Kind::Int &&
            (names.empty() || (v.asInt() >= 0 && static_cast<size_t>(v.asInt()) < names.size())))
            return out = static_cast<E>(v.asInt()), true;
        if (v.kind() == Value::Kind::String) {
            for (size_t i = 0; i < names.size(); ++i)
                if (names[i] == v.asString()) return out = static_cast<E>(i), true;
        }
        err = "expects one of the names of the enumeration";
        return false;
    }
    static void remap(E&, const CloneMap&) {}
};

// Tells what a reference field points at: the element type of a Ref, the class behind an asset
// pointer without its const, or void for plain values.
template <class T>
std::type_index refTypeIndex() {
    if constexpr (requires { typename T::element_type; }) return typeid(typename T::element_type);
    else if constexpr (std::is_pointer_v<T>) return typeid(std::remove_cv_t<std::remove_pointer_t<T>>);
    else return typeid(void);
}

// ---- fields ----

template <class C, class M>
struct MemberField final : FieldInfo {
    // A pointer to member holds no object; it is applied to whichever component is passed in, so
    // one descriptor serves all instances of C.
    M C::*member;
    explicit MemberField(M C::*m) : member(m) {}
    // An unchecked downcast: the caller must pass a component that really is a C, or the access is
    // undefined.
    static C* self(Component* c) { return static_cast<C*>(c); }
    static const C* self(const Component* c) { return static_cast<const C*>(c); }
    Value get(const Component* c) const override { return ValueTraits<M>::to(self(c)->*member); }
    bool set(Component* c, const Value& v, std::string& err) const override {
        // Converted into a temporary first, so a refused value leaves the field as it was.
        M tmp{};
        if (!ValueTraits<M>::from(v, tmp, err)) return false;
        self(c)->*member = std::move(tmp);
        return true;
    }
    // The assignment copies references that may still point into the original, then `remap` moves
    // them to the clones. The order cannot be swapped, because the assignment would overwrite the
    // remapped value.
    void copy(const Component& src, Component& dst, const CloneMap& map) const override {
        M& d = self(&dst)->*member;
        d = self(&src)->*member;
        ValueTraits<M>::remap(d, map);
    }
};

// A vector field, handled element by element through the traits of E. Its `kind` is that of the
// element, with `isArray` set beside it.
template <class C, class E>
struct ArrayField final : FieldInfo {
    std::vector<E> C::*member;
    explicit ArrayField(std::vector<E> C::*m) : member(m) {}
    static C* self(Component* c) { return static_cast<C*>(c); }
    static const C* self(const Component* c) { return static_cast<const C*>(c); }
    // Builds a new array of Values on each call, so changing the result does not change the
    // component. For one element getAt is cheaper.
    Value get(const Component* c) const override {
        Value::Array a;
        for (const auto& e : self(c)->*member) a.push_back(ValueTraits<E>::to(e));
        return a;
    }
    bool set(Component* c, const Value& v, std::string& err) const override {
        if (v.kind() != Value::Kind::Array) {
            err = "expects an array";
            return false;
        }
        // Collected apart from the field, so the array is replaced whole or not at all: one bad
        // element leaves the old contents in place.
        std::vector<E> out;
        for (size_t i = 0; i < v.asArray().size(); ++i) {
            E e{};
            if (!ValueTraits<E>::from(v.asArray()[i], e, err)) {
                // Puts the position in front of the element's own message, for example "element 2
                // expects a number".
                err.insert(0, "element " + std::to_string(i) + " ");
                return false;
            }
            out.push_back(std::move(e));
        }
        self(c)->*member = std::move(out);
        return true;
    }
    size_t size(const Component* c) const override { return (self(c)->*member).size(); }
    Value getAt(const Component* c, size_t i) const override {
        const auto& v = self(c)->*member;
        // Past the end gives an empty Value and no error, whereas setAt reports the same index as
        // a failure.
        return i < v.size() ? ValueTraits<E>::to(v[i]) : Value{};
    }
    bool setAt(Component* c, size_t i, const Value& v, std::string& err) const override {
        auto& vec = self(c)->*member;
        // Writing does not grow the array. To append, resize it first and then set the new index.
        if (i >= vec.size()) {
            err = "index " + std::to_string(i) + " is past the end (size " + std::to_string(vec.size()) + ")";
            return false;
        }
        E e{};
        if (!ValueTraits<E>::from(v, e, err)) return false;
        vec[i] = std::move(e);
        return true;
    }
    // Growing adds value-initialized elements, such as 0 for numbers and empty strings; shrinking
    // drops the tail.
    void resize(Component* c, size_t n) const override { (self(c)->*member).resize(n); }
    void copy(const Component& src, Component& dst, const CloneMap& map) const override {
        auto& d = self(&dst)->*member;
        d = self(&src)->*member;
        // By reference, so that the elements in the clone's vector are themselves redirected.
        for (auto& e : d) ValueTraits<E>::remap(e, map);
    }
};

// A value shared by the whole class, so the component argument is ignored. The pointer is kept,
// not the value: the variable must live as long as the descriptor.
template <class M>
struct StaticField final : FieldInfo {
    M* ptr;
    explicit StaticField(M* p) : ptr(p) {}
    Value get(const Component*) const override { return ValueTraits<M>::to(*ptr); }
    bool set(Component*, const Value& v, std::string& err) const override {
        M tmp{};
        if (!ValueTraits<M>::from(v, tmp, err)) return false;
        *ptr = std::move(tmp);
        return true;
    }
    // Cloning leaves the shared value alone. Remapping it here could turn a class-wide reference
    // from the original to its clone.
    void copy(const Component&, Component&, const CloneMap&) const override {}
};

// Lets TypeBuilder::add choose between ArrayField and MemberField at compile time and gives it the
// element type.
template <class T>
struct IsVector : std::false_type {};
template <class E>
struct IsVector<std::vector<E>> : std::true_type {
    using element = E;
};

template <class T>
ParamKind paramKindOf() {
    using D = std::decay_t<T>;
    // The type is decayed first, so `const std::string&` counts as String. Types outside this
    // list, such as double, are reported as Other but can still be passed if they have
    // ValueTraits.
    if constexpr (std::is_same_v<D, bool>) return ParamKind::Bool;
    else if constexpr (std::is_same_v<D, int32_t>) return ParamKind::Int;
    else if constexpr (std::is_same_v<D, float>) return ParamKind::Float;
    else if constexpr (std::is_same_v<D, std::string>) return ParamKind::String;
    else if constexpr (std::is_same_v<D, Vec3>) return ParamKind::Vec3;
    else if constexpr (std::is_same_v<D, Ref<SceneObject>>) return ParamKind::Object;
    else return ParamKind::Other;
}

// Takes a method pointer apart into result and parameters. The arguments are stored decayed, so a
// parameter of type `const std::string&` gets a real string that lives until the call returns.
template <class F>
struct MethodSig;
template <class K, class R, class... A>
struct MethodSig<R (K::*)(A...)> {
    using Result = R;
    using Args = std::tuple<std::decay_t<A>...>;
    static constexpr size_t arity = sizeof...(A);
    // The comma fold runs left to right, so the kinds are in the order of the parameters.
    static void params(std::vector<ParamKind>& out) { (out.push_back(paramKindOf<A>()), ...); }
};
// A const method pointer is a different type, so it needs its own match; the contents are the
// same.
template <class K, class R, class... A>
struct MethodSig<R (K::*)(A...) const> : MethodSig<R (K::*)(A...)> {};

// Finds the class that declares the method. For an inherited method, `&C::name` has the type of
// the base that declares it, which need not be C.
template <class F>
struct MemberClass;
template <class K, class R, class... A>
struct MemberClass<R (K::*)(A...)> {
    using type = K;
};
template <class K, class R, class... A>
struct MemberClass<R (K::*)(A...) const> {
    using type = K;
};

template <class K, class F, size_t... I>
Value callWith(K& self, F fn, std::span<const Value> args, std::string& err, std::index_sequence<I...>) {
    using Sig = MethodSig<F>;
    using R = typename Sig::Result;
    // Default-constructed and then filled in, so each parameter type must have a default
    // constructor.
    typename Sig::Args vals;
    (void)args;
    // The conversions below stop at the first failure, so `err` describes that argument and the
    // method is not called with a partly converted list. They index `args` unchecked; the caller
    // has already compared its size with the arity.
    bool ok = true;
    ((ok = ok && ValueTraits<std::tuple_element_t<I, typename Sig::Args>>::from(args[I], std::get<I>(vals), err)), ...);
    if (!ok) return {};
    if constexpr (std::is_void_v<R>) {
        (self.*fn)(std::get<I>(vals)...);
        // An empty Value is also what a failed conversion returns, so callers tell the two apart
        // by `err`.
        return {};
    } else if constexpr (std::is_same_v<R, Sequence>) {
        // Calling the method only makes the sequence; startSequence puts it under the component
        // and runs it to its first wait. The handle is dropped here, so it can be ended later
        // through stopAllSequences.
        self.startSequence((self.*fn)(std::get<I>(vals)...));
        return {};
    } else {
        return ValueTraits<std::decay_t<R>>::to((self.*fn)(std::get<I>(vals)...));
    }
}

// Finds overridden hooks at compile time. If neither C nor a class between it and Component
// declares onFrame, `&C::onFrame` has the type of a Component member and the bit stays clear; an
// override, own or inherited, changes that type. Overrides must therefore be public, and a second
// overload of a hook's name would make the expression ambiguous. The lifecycle hooks, such as
// onStart, have no bit here.
template <class C>
constexpr uint32_t hookMaskOf() {
    uint32_t m = 0;
    if constexpr (!std::is_same_v<decltype(&C::onFrame), void (Component::*)()>) m |= kHookFrame;
    if constexpr (!std::is_same_v<decltype(&C::onLateFrame), void (Component::*)()>) m |= kHookLateFrame;
    if constexpr (!std::is_same_v<decltype(&C::onOverlay), void (Component::*)(Overlay&)>) m |= kHookOverlay;
    if constexpr (!std::is_same_v<decltype(&C::onContact), void (Component::*)(const Contact&)>) m |= kHookContact;
    if constexpr (!std::is_same_v<decltype(&C::onTriggerEnter), void (Component::*)(const TriggerEvent&)>)
        m |= kHookTrigger;
    return m;
}

}  // namespace detail

// Passed to a type's `describe` to fill in its TypeInfo. It holds references to the info and the
// registry and is used while the type is being added. Each call appends to the info at once and
// returns the builder, so fields and methods are recorded in the order they are described.
template <class C>
class TypeBuilder {
public:
    TypeBuilder(TypeInfo& info, const TypeRegistry& registry) : info_(info), registry_(registry) {}

    /// Inherit the description of a registered base type.
    template <class B>
    TypeBuilder& base() {
        static_assert(std::is_base_of_v<B, C>);
        // The base is looked up immediately, so B must have been added before C. The assert below
        // catches a wrong order, except in builds with NDEBUG.
        info_.base = registry_.template of<B>();
        assert(info_.base && "register the base type first");
        return *this;
    }
    TypeBuilder& engine() {
        info_.engine = true;
        return *this;
    }

    /// A field that scene files fill.
    template <class M, class K>
    TypeBuilder& field(std::string name, M K::*member) {
        // K may be a base of C: for an inherited field, `&C::x` has the type of a K member. The
        // check guards the cast that turns it into a C member.
        static_assert(std::is_base_of_v<K, C>);
        add(std::move(name), static_cast<M C::*>(member), false);
        return *this;
    }
    /// Private state: the driver reads and sets it, scene files may not.
    template <class M, class K>
    TypeBuilder& internal(std::string name, M K::*member) {
        static_assert(std::is_base_of_v<K, C>);
        add(std::move(name), static_cast<M C::*>(member), true);
        return *this;
    }
    /// A class-wide value (instance references and the like): driver only.
    template <class M>
    TypeBuilder& staticField(const std::string& name, M* ptr) {
        // Built here and not through `add`, which takes pointers to members. There is no array
        // form, so M must be a type with ValueTraits of its own and not a vector.
        auto f = std::make_unique<detail::StaticField<M>>(ptr);
        f->name = name;
        f->kind = detail::ValueTraits<M>::kind;
        f->internal = true;
        f->isStatic = true;
        f->refType = detail::refTypeIndex<M>();
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // Two overloads are needed because const and non-const method pointers are different types.
    // Both keep K, the declaring class, for the cast made at the call.
    template <class R, class K, class... A>
    TypeBuilder& method(std::string name, R (K::*fn)(A...)) {
        static_assert(std::is_base_of_v<K, C>);
        addMethod<K>(std::move(name), fn, false);
        return *this;
    }
    template <class R, class K, class... A>
    TypeBuilder& method(std::string name, R (K::*fn)(A...) const) {
        static_assert(std::is_base_of_v<K, C>);
        addMethod<K>(std::move(name), fn, false);
        return *this;
    }
    /// A method the game calls by name itself (delayed calls) but no binding should offer.
    template <class F>
    TypeBuilder& internalMethod(std::string name, F fn) {
        using K = typename detail::MemberClass<F>::type;
        // F is taken whole, so const and non-const methods share this one function, and K has to
        // be recovered from the pointer type.
        addMethod<K>(std::move(name), fn, true);
        return *this;
    }

private:
    template <class M>
    void add(std::string name, M C::*member, bool internal) {
        std::unique_ptr<FieldInfo> f;
        // Has to be `if constexpr`: the branch not chosen is dropped, so a plain type needs no
        // element type and a vector needs no ValueTraits.
        if constexpr (detail::IsVector<M>::value) {
            using E = typename detail::IsVector<M>::element;
            f = std::make_unique<detail::ArrayField<C, E>>(member);
            f->kind = detail::ValueTraits<E>::kind;
            f->isArray = true;
            f->refType = detail::refTypeIndex<E>();
            if constexpr (std::is_enum_v<E>) f->enumNames = EnumNames<E>::names();
        } else {
            f = std::make_unique<detail::MemberField<C, M>>(member);
            f->kind = detail::ValueTraits<M>::kind;
            f->refType = detail::refTypeIndex<M>();
            if constexpr (std::is_enum_v<M>) f->enumNames = EnumNames<M>::names();
        }
        f->name = std::move(name);
        f->internal = internal;
        info_.fields.push_back(std::move(f));
    }

    template <class K, class F>
    void addMethod(std::string name, F fn, bool internal) {
        using Sig = detail::MethodSig<F>;
        using R = typename Sig::Result;
        auto m = std::make_unique<MethodInfo>();
        m->name = std::move(name);
        Sig::params(m->params);
        // A sequence counts as having no result, in step with callWith, which starts it and
        // returns an empty Value.
        m->hasResult = !std::is_void_v<R> && !std::is_same_v<R, Sequence>;
        m->isSequence = std::is_same_v<R, Sequence>;
        m->internal = internal;
        // Captures the method pointer by value and nothing of the builder, because the stored call
        // outlives the builder.
        m->call = [fn](Component& c, std::span<const Value> args, std::string& err) -> Value {
            // The count must match exactly, since default arguments are not part of a method
            // pointer's type. This check also protects the unchecked indexing in callWith.
            if (args.size() != Sig::arity) {
                err = "expects " + std::to_string(Sig::arity) + " argument(s), got " + std::to_string(args.size());
                return {};
            }
            // Down to C first, then up to K. K may be a base of C that is unrelated to Component,
            // and a direct cast from Component could not reach it.
            K& self = static_cast<K&>(static_cast<C&>(c));
            return detail::callWith(self, fn, args, err, std::make_index_sequence<Sig::arity>{});
        };
        info_.methods.push_back(std::move(m));
    }

    TypeInfo& info_;
    const TypeRegistry& registry_;
};

// Registers C in a fixed order: the info gets its name, type, factory and hooks, goes into the
// registry, is filled by C::describe and is then finished. `finish` comes last so that it sees the
// complete lists of fields and methods.
template <class C>
TypeInfo& TypeRegistry::add(std::string name) {
    auto t = std::make_unique<TypeInfo>();
    t->name = std::move(name);
    t->type = std::type_index(typeid(C));
    // An abstract type, or one without a default constructor, gets no factory here but is still
    // registered, so it can serve as the base of others.
    if constexpr (!std::is_abstract_v<C> && std::is_default_constructible_v<C>)
        t->factory = [] { return std::unique_ptr<Component>(std::make_unique<C>()); };
    t->hooks = detail::hookMaskOf<C>();
    // `t` is empty after the move, so everything from here on goes through the reference that
    // insert returns.
    TypeInfo& ref = insert(std::move(t));
    TypeBuilder<C> b(ref, *this);
    C::describe(b);
    finish(ref);
    return ref;
}

}  // namespace platform
