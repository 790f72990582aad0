/*
 * Looks up type descriptions and their fields and methods by name or C++ type. The registry owns
 * each TypeInfo and indexes it by raw pointer, while base pointers link a type to its parent for
 * the lookups that climb the chain. allFields is a flattened copy built by finish, so it has to be
 * built after the type's fields are in place.
 */
#include "platform/core/TypeInfo.h"

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

namespace platform {

const char* fieldKindName(FieldKind k) {
    switch (k) {
        case FieldKind::Bool: return "bool";
        case FieldKind::Int: return "int";
        case FieldKind::Float: return "float";
        case FieldKind::String: return "string";
        case FieldKind::Vec2: return "vector2";
        case FieldKind::Vec3: return "vector3";
        case FieldKind::Quat: return "rotation";
        case FieldKind::Color: return "colour";
        case FieldKind::Enum: return "enum";
        case FieldKind::Object: return "object";
        case FieldKind::Transform: return "transform";
        case FieldKind::Component: return "component";
        case FieldKind::Asset: return "asset";
        case FieldKind::Binding: return "binding";
        case FieldKind::Handle: return "handle";
    }
    return "?";
}

Value FieldInfo::getAt(const Component*, size_t) const { return {}; }

bool FieldInfo::setAt(Component*, size_t, const Value&, std::string& err) const {
    err = "is not an array";
    return false;
}

// Searches the type itself before its bases, so a derived field hides a base field of the same
// name.
const FieldInfo* TypeInfo::findField(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& f : t->fields)
            if (f->name == n) return f.get();
    return nullptr;
}

const MethodInfo* TypeInfo::findMethod(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& m : t->methods)
            if (m->name == n) return m.get();
    return nullptr;
}

void TypeInfo::forEachField(const std::function<void(const FieldInfo&)>& fn) const {
    for (const FieldInfo* f : allFields) fn(*f);
}

// Copies the base's list, so the base must be finished first: a base with 2 fields and a type with
// 3 give 5 entries, the base's 2 in front. Running it again rebuilds the list.
void TypeRegistry::finish(TypeInfo& t) {
    t.allFields.clear();
    if (t.base) t.allFields = t.base->allFields;
    for (auto& f : t.fields) t.allFields.push_back(f.get());
}

// Compares addresses, not names, and counts a type as its own kind.
bool TypeInfo::isA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

// The heap address stays put as types_ grows, so the maps can hold raw pointers. Inserting a name
// again redirects the lookup to the newer entry.
TypeInfo& TypeRegistry::insert(std::unique_ptr<TypeInfo> t) {
    TypeInfo* raw = t.get();
    byName_[raw->name] = raw;
    byType_[raw->type] = raw;
    types_.push_back(std::move(t));
    return *raw;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::find(std::type_index t) const {
    auto it = byType_.find(t);
    return it == byType_.end() ? nullptr : it->second;
}

// Component types are tried before asset kinds; among asset kinds the first one registered for a
// type wins.
std::string TypeRegistry::nameOf(std::type_index t) const {
    if (const TypeInfo* ti = find(t)) return ti->name;
    for (auto& [type, name] : assetKinds_)
        if (type == t) return name;
    return "?";
}

}  // namespace platform
