/*
 * Builds scenes and templates out of their JSON documents. A Builder works in two phases: object()
 * makes the tree of objects and components and queues the component fields, then resolve() fills
 * those fields once the whole tree exists, so a reference may point at an object that comes later
 * in the file. Content::buildScene runs both phases, places the result in the world and keeps a
 * detached copy for later loads when nothing was reported. Content::buildTemplate does the same
 * for a single root and returns it without placing it. Templates being built are listed in the
 * world, which is how inclusion cycles and deep nesting are caught.
 */
#include "platform/scene/Content.h"

#include <cmath>
#include <cstring>
#include <deque>
#include <set>
#include <sstream>
#include <unordered_map>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Model.h"
#include "platform/core/Renderer.h"
#include "platform/core/World.h"
#include "platform/scene/ContentFiles.h"
#include "platform/scene/RigFile.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/Widgets.h"

namespace platform {

using namespace content_internal;

// ------------------------------------------------------------------ the loader

namespace {

// Serves one build of one file. The calls go in this order: object() for the roots, then
// setSceneRoots() or setTemplateScope(), then resolve(). It keeps pointers into the scene and
// settings documents, so both must outlive it.
class Builder {
public:
    // Warnings and errors count alike; buildScene keeps a copy of a scene only when this is zero.
    size_t issues() const { return issues_; }
    using Report = std::function<void(const ContentIssue&)>;
    /// The keys of an object entry.
    enum class ObjectKey { Name, Template, Components, Children, Tag, Active, Position, Rotation, Scale, Other };

    // settingsDoc may be null; a field that asks for a setting then gets a warning and is not
    // filled.
    Builder(World& w, const Content& c, const json* settingsDoc, std::string file, Report report)
        : w_(w), c_(c), settings_(settingsDoc), file_(std::move(file)), report_(std::move(report)) {}

    // Builder's messages all pass through here, so the count is right whether they go to the
    // report callback or, without one, to the world's warnings.
    void issue(ContentIssue::Severity s, const std::string& path, const std::string& field, const std::string& msg) {
        ++issues_;
        ContentIssue i{s, file_, path, field, msg};
        if (report_) {
            report_(i);
        } else if (s == ContentIssue::Severity::Error) {
            w_.warnings().error(i.text());
        } else {
            w_.warnings().warn(i.text(), i.text());
        }
    }
    void warn(const std::string& path, const std::string& field, const std::string& msg) {
        issue(ContentIssue::Severity::Warning, path, field, msg);
    }

    /// Where an object sits: its name (the object's own, which nothing changes while the scene
    /// builds) under its parent. A scene holds hundreds of objects and warns about few or none,
    /// so "A/B/C" is spelled out only for a warning.
    struct Place {
        const Place* parent;
        const std::string* name;
    };
    // A null place gives an empty path, which is what a root's missing parent yields. For C under
    // B under A the recursion first spells "A/B", then adds "/C".
    static std::string pathOf(const Place* p) {
        if (!p) return {};
        return p->parent ? pathOf(p->parent) + "/" + *p->name : *p->name;
    }

    // Builds one entry and, through recursion, its children. Null means that the entry is skipped
    // and the caller leaves it out; the rest of the file goes on. Warnings about a skipped entry
    // name its parent's path, since the entry has no Place of its own yet.
    std::unique_ptr<SceneObject> object(const json& j, const Place* parent, int depth) {
        if (!j.is_object()) {
            warn(pathOf(parent), "", "an object entry must be a JSON object; it is skipped");
            return nullptr;
        }
        // Roots have depth 0, so depth 64 is still built and 65 is not. This also bounds the
        // recursion.
        if (depth > 64) {
            warn(pathOf(parent), "", "objects nest more than 64 deep; the rest is skipped");
            return nullptr;
        }
        if (objects_ >= kMaxObjects) {
            // The increment makes the warning appear once: at 100000 it is given and the count
            // moves to 100001, so later entries are dropped in silence.
            if (objects_++ == kMaxObjects)
                warn(pathOf(parent), "",
                     "the file builds more than " + std::to_string(kMaxObjects) + " objects; the rest is skipped");
            return nullptr;
        }
        ++objects_;
        // One walk over the keys, in the document's key order (its map keeps them sorted): the
        // name and the template make the object; its own keys are applied after, in that order.
        const json::object_t& keys = j.get_ref<const json::object_t&>();
        const json *nameJ = nullptr, *templateJ = nullptr, *componentsJ = nullptr, *childrenJ = nullptr;
        struct Own {
            ObjectKey key;
            const std::string* name;
            const json* value;
        };
        // Tag, active, position, rotation and scale take at most five places, so it takes at least
        // four unknown keys to overflow this array. It lives on the stack and spares an allocation
        // for each object.
        Own own[8];
        size_t owned = 0;
        bool more = false;  // more than that (unknown keys): they are walked again below
        for (const auto& [k, v] : keys) {
            const ObjectKey key = objectKey(k);
            switch (key) {
                case ObjectKey::Name: nameJ = &v; break;
                case ObjectKey::Template: templateJ = &v; break;
                case ObjectKey::Components: componentsJ = &v; break;
                case ObjectKey::Children: childrenJ = &v; break;
                default:
                    if (owned < std::size(own)) own[owned++] = {key, &k, &v};
                    else more = true;
            }
        }
        std::string name = nameJ && nameJ->is_string() ? nameJ->get_ref<const std::string&>() : std::string();
        if (nameJ && !nameJ->is_string())
            warn(pathOf(parent), "name", "must be a string, not " + shown(*nameJ) + "; the object has no name");
        std::unique_ptr<SceneObject> obj;
        bool instance = false;
        // The cycle check must come before the prototype is asked for, because a template on the
        // building list is not finished yet. In both failing cases obj stays null and a plain
        // object is made further down, so the entry's own keys, components and children still
        // apply.
        if (templateJ) {
            if (!templateJ->is_string()) {
                warn(pathOf(parent), "template", "must be a template name");
            } else if (std::string chain = cycleTo(templateJ->get_ref<const std::string&>()); !chain.empty()) {
                warn(parent ? pathOf(parent) + "/" + name : name, "template",
                     "the template \"" + templateJ->get_ref<const std::string&>() + "\" would hold itself (" + chain +
                         "); an empty object stands in");
            } else if (SceneObject* proto = w_.prototype(templateJ->get_ref<const std::string&>())) {
                // The size is checked before the copy is made, so an instance that would pass the
                // limit costs no cloning. With 99800 objects counted, a template of 300 would
                // reach 100100 and its entry is skipped whole.
                const size_t size = treeSize(*proto);
                if (objects_ + size > kMaxObjects) {
                    warn(pathOf(parent), "template",
                         "the file would build more than " + std::to_string(kMaxObjects) +
                             " objects; the rest is skipped");
                    return nullptr;
                }
                objects_ += size - 1;  // the entry's own object is counted below
                obj = w_.cloneDetached(*proto);
                instance = true;
                // The entry's own name wins, then the template's, then "Object".
                if (name.empty()) name = proto->name();
            } else {
                warn(parent ? pathOf(parent) + "/" + name : name, "template",
                     "no template named \"" + templateJ->get_ref<const std::string&>() +
                         "\" in the content index; an empty object stands in");
            }
        }
        if (name.empty()) name = "Object";
        if (obj) obj->setName(std::move(name));
        else obj = w_.createDetached(std::move(name));
        // Taken after the name is final, because Place points at the object's own string. The
        // address goes into the children's places and the queued fields, which use it until
        // resolve() ends.
        const Place* here = &places_.emplace_back(Place{parent, &obj->name()});

        // The short path replays the keys noted in the first walk. After an overflow the array is
        // incomplete, so the whole map is walked instead, and ownKey passes over the structural
        // keys.
        if (!more) {
            for (size_t i = 0; i < owned; ++i) ownKey(*obj, here, own[i].key, *own[i].name, *own[i].value);
        } else {
            for (const auto& [k, v] : keys) ownKey(*obj, here, objectKey(k), k, v);
        }

        // Components are made here but their fields are only queued, so their order in the file
        // does not limit what they can refer to.
        if (componentsJ) {
            if (!componentsJ->is_array()) {
                warn(pathOf(here), "components", "must be an array");
            } else {
                for (const json& cj : componentsJ->get_ref<const json::array_t&>()) component(*obj, cj, here, instance);
            }
        }
        if (childrenJ) {
            if (!childrenJ->is_array()) {
                warn(pathOf(here), "children", "must be an array");
            } else {
                // Nothing here looks up a child by name: an entry named like one of the template's
                // children makes another object and does not edit that one.
                for (const json& kj : childrenJ->get_ref<const json::array_t&>())
                    if (auto child = object(kj, here, depth + 1)) obj->addChild(std::move(child));
            }
        }
        return obj;
    }

    /// One of an object entry's own keys (the structural ones are skipped).
    void ownKey(SceneObject& obj, const Place* here, ObjectKey key, const std::string& k, const json& v) {
        switch (key) {
            case ObjectKey::Name:
            case ObjectKey::Template:
            case ObjectKey::Components:
            case ObjectKey::Children: break;
            case ObjectKey::Tag:
                if (v.is_string()) obj.setTag(v.get_ref<const std::string&>());
                else warn(pathOf(here), "tag", "must be a string");
                break;
            case ObjectKey::Active:
                if (v.is_boolean()) obj.setActive(v.get<bool>());
                else warn(pathOf(here), "active", "must be true or false");
                break;
            case ObjectKey::Position:
            case ObjectKey::Rotation:
            case ObjectKey::Scale: {
                // All three numbers must be good before the transform is touched; otherwise the
                // object keeps the value it had, which for an instance is the template's.
                float f[3];
                if (!vec3(v, f)) {
                    warn(pathOf(here), k, "must be an array of three numbers, each within a million");
                    break;
                }
                if (key == ObjectKey::Position) obj.transform().setLocalPosition({f[0], f[1], f[2]});
                else if (key == ObjectKey::Rotation) obj.transform().setLocalEulerAngles({f[0], f[1], f[2]});
                else obj.transform().setLocalScale({f[0], f[1], f[2]});
                break;
            }
            case ObjectKey::Other:
                warn(pathOf(here), k,
                     "unknown key of an object entry (name, tag, active, position, rotation, scale, "
                     "template, components, children)");
                break;
        }
    }

    void component(SceneObject& obj, const json& cj, const Place* at, bool instance) {
        // The type is looked up ahead of the walk over the keys, because keys are sorted and
        // others, such as "enabled", come before "type".
        const json* typeJ = nullptr;
        if (cj.is_object())
            if (auto t = cj.find("type"); t != cj.end()) typeJ = &*t;
        if (!typeJ || !typeJ->is_string()) {
            warn(pathOf(at), "components", "each component needs a \"type\"; the entry is skipped");
            return;
        }
        const std::string& type = typeJ->get_ref<const std::string&>();
        const TypeInfo* t = w_.types().find(type);
        // A registered type without a factory cannot be made from a file, so it gets the same
        // warning as an unknown one.
        if (!t || !t->factory) {
            warn(pathOf(at), type, "unknown component type \"" + type + "\"; the component is skipped");
            return;
        }
        // On an instance, fields the entry does not mention keep the template's values. On a plain
        // object, two entries of the same type make two components.
        Component* comp = instance ? obj.getComponent(*t) : nullptr;  // a template instance overrides its own
        if (!comp) comp = obj.addComponent(*t);
        for (const auto& [k, v] : cj.get_ref<const json::object_t&>()) {
            if (isKey(k, "type")) continue;
            // Applied at once, unlike the fields, which wait for resolve().
            if (isKey(k, "enabled")) {
                if (v.is_boolean()) comp->setEnabled(v.get<bool>());
                else warn(pathOf(at), type + ".enabled", "must be true or false");
                continue;
            }
            const FieldInfo* f = t->findField(k);
            if (!f) {
                warn(pathOf(at), (type + ".").append(k), "no field of that name on " + type + "; it is ignored");
                continue;
            }
            if (f->internal) {
                warn(pathOf(at), (type + ".").append(k), "is private state that scene files cannot set; it is ignored");
                continue;
            }
            // Queues a pointer to the value, not a copy, so the document must stay alive and
            // unchanged until resolve() has run.
            deferred_.push_back({Ref<Component>(comp), f, &v, at, needsResolving(f->kind)});
        }
    }

    /// The cycle that `name` would close among the templates being built ("Deer -> DeerCarcass ->
    /// Deer"), or empty when it is not one of them.
    std::string cycleTo(const std::string& name) const {
        // The list runs from the outermost template to the innermost. With A, B, C being built and
        // the name B, the chain starts at B and reads "B -> C -> B"; A is no part of the cycle and
        // is left out.
        const std::vector<std::string>& building = w_.prototypesBuilding();
        auto it = std::find(building.begin(), building.end(), name);
        if (it == building.end()) return {};
        std::string chain;
        for (; it != building.end(); ++it) chain += *it + " -> ";
        return chain + name;
    }

    // Counts the object itself too, so the result is at least 1 and the "size - 1" in object()
    // cannot wrap around.
    static size_t treeSize(const SceneObject& o) {
        size_t n = 1;
        for (auto& c : o.children()) n += treeSize(*c);
        return n;
    }

    // Makes paths start from this root instead of from a list of scene roots; must be called
    // before resolve().
    void setTemplateScope(SceneObject* root) { templateRoot_ = root; }
    // The roots that a path's first segment is matched against; must be set before resolve(), or
    // no scene path is found.
    void setSceneRoots(std::vector<SceneObject*> roots) { sceneRoots_ = std::move(roots); }

    /// Fill the fields: references resolve now that the whole tree exists.
    void resolve() {
        // plain values first, then references, in file order within each
        for (int pass = 0; pass < 2; ++pass) {
            // Both passes walk the full queue; the flag stored with the field picks the pass, so a
            // field is tried once.
            for (auto& d : deferred_) {
                if (d.reference != (pass == 1)) continue;
                // The queue holds a Ref, so a component that has gone since it was queued is
                // passed over without a message.
                Component* comp = d.comp.get();
                if (!comp) continue;
                const FieldAt at{d.place, comp, d.field};
                Value v;
                // valueOf has already given its warning when it returns false, so nothing is added
                // here.
                if (!valueOf(*d.value, *d.field, false, at, v)) continue;
                std::string err;
                // Second line of checking: valueOf judges the shape of the JSON, while the field
                // itself may still turn the value down, for example a list of the wrong length.
                if (!d.field->set(comp, v, err)) warn(at, err + "; the field keeps its default");
            }
        }
    }

private:
    /// `k` is the key `lit` (a literal of N - 1 letters); compared in place, with no call.
    template <size_t N>
    static bool isKey(const std::string& k, const char (&lit)[N]) {
        // The literal's array includes its closing zero: "tag" has N = 4 and is compared over 3
        // letters. The size test comes first, so memcmp stays within both strings.
        return k.size() == N - 1 && std::memcmp(k.data(), lit, N - 1) == 0;
    }
    static ObjectKey objectKey(const std::string& k) {
        // The length alone rules out nearly all candidates, so a key is compared with one literal,
        // or with up to four when it has 8 letters. A new key must go under its own length, and
        // into the ObjectKey enum and ownKey.
        switch (k.size()) {
            case 3: return isKey(k, "tag") ? ObjectKey::Tag : ObjectKey::Other;
            case 4: return isKey(k, "name") ? ObjectKey::Name : ObjectKey::Other;
            case 5: return isKey(k, "scale") ? ObjectKey::Scale : ObjectKey::Other;
            case 6: return isKey(k, "active") ? ObjectKey::Active : ObjectKey::Other;
            case 8:
                if (isKey(k, "position")) return ObjectKey::Position;
                if (isKey(k, "rotation")) return ObjectKey::Rotation;
                if (isKey(k, "template")) return ObjectKey::Template;
                if (isKey(k, "children")) return ObjectKey::Children;
                return ObjectKey::Other;
            case 10: return isKey(k, "components") ? ObjectKey::Components : ObjectKey::Other;
            default: return ObjectKey::Other;
        }
    }

    /// A field being filled (an element of it when `index` is set), named only to warn about it.
    struct FieldAt {
        // The largest size_t, which no real element index reaches.
        static constexpr size_t kWhole = static_cast<size_t>(-1);
        const Place* place;
        const Component* comp;
        const FieldInfo* field;
        size_t index = kWhole;
    };
    void warn(const FieldAt& at, const std::string& msg) {
        // Gives "Type.field", or "Type.field[2]" for the third element of a list.
        std::string name = at.comp->typeName() + "." + at.field->name;
        if (at.index != FieldAt::kWhole) name += "[" + std::to_string(at.index) + "]";
        warn(pathOf(at.place), name, msg);
    }

    // Needs exactly three numbers. On false, f may be partly written and must not be used.
    static bool vec3(const json& v, float* f) {
        if (!v.is_array()) return false;
        const json::array_t& a = v.get_ref<const json::array_t&>();
        if (a.size() != 3) return false;
        for (int i = 0; i < 3; ++i)
            if (!floatOf(a[i], f[i]) || !bounded(f[i])) return false;
        return true;
    }

    /// The value a vector field takes from `n` numbers, made here as the field itself would make
    /// it from the list; false for a count the field does not take (it then says why itself).
    static bool vectorValue(FieldKind kind, const float* x, size_t n, Value& out) {
        // The form "return out = ..., true" used from here on stores the value first and then
        // returns true.
        switch (kind) {
            case FieldKind::Vec2:
                if (n == 2) return out = Value(Vec2{x[0], x[1]}), true;
                return false;
            case FieldKind::Vec3:
                if (n == 3) return out = Value(Vec3{x[0], x[1], x[2]}), true;
                return false;
            case FieldKind::Quat:
                if (n == 3) return out = Value(Quat::euler(x[0], x[1], x[2])), true;  // Euler degrees
                if (n == 4) return out = Value(Quat{x[0], x[1], x[2], x[3]}.normalized()), true;
                return false;
            case FieldKind::Color:
                // Three numbers make an opaque colour: alpha becomes 1.
                if (n == 4) return out = Value(Color{x[0], x[1], x[2], x[3]}), true;
                if (n == 3) return out = Value(Color{x[0], x[1], x[2], 1.0f}), true;
                return false;
            default: return false;
        }
    }

    SceneObject* resolvePath(std::string_view p) {
        // Inside a template, paths start below the root and leave out its name: "Body/Head" is the
        // root's child Body, then Head. An empty path or "." is the root itself. These lookups are
        // not cached.
        if (templateRoot_) {
            if (p.empty() || p == ".") return templateRoot_;
            return walk(templateRoot_, p, 0);
        }
        // The tree stands still while references resolve, and a scene names the same objects
        // many times over (every level's list entries): each path is walked once. The paths are
        // the documents' own strings, which outlive the build.
        if (auto it = resolved_.find(p); it != resolved_.end()) return it->second;
        // A scene path begins with a root's name. For "Camp/Tent/Door" the slash is at 4, the root
        // sought is "Camp" and walk() goes on from position 5. The first root of that name
        // decides: if the rest is not found under it, a later root of the same name is not tried.
        size_t slash = p.find('/');
        std::string_view first = p.substr(0, slash);
        SceneObject* found = nullptr;
        for (SceneObject* r : sceneRoots_)
            if (r->name() == first) {
                found = slash == std::string_view::npos ? r : walk(r, p, slash + 1);
                break;
            }
        // A path that leads nowhere is remembered too, as null; the fields that use it still warn
        // one by one. Nothing is stored while there are no roots, so such a failure does not
        // stick.
        if (!sceneRoots_.empty()) resolved_.emplace(p, found);
        return found;
    }
    static SceneObject* walk(SceneObject* cur, std::string_view p, size_t start) {
        // Takes one segment per turn and stops with null at the first child not found. After a
        // trailing slash start equals p.size(), which substr still accepts and which gives an
        // empty name; beyond that it would throw.
        while (cur && start <= p.size()) {
            size_t slash = p.find('/', start);
            cur = cur->findChild(
                p.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
            if (slash == std::string_view::npos) break;
            start = slash + 1;
        }
        return cur;
    }

    // Turns one JSON value into a Value for field f. False means that a warning has been given and
    // out is not to be used. element is true for a single item of a list field, which is then read
    // as the field's plain kind.
    bool valueOf(const json& j, const FieldInfo& f, bool element, const FieldAt& at, Value& out, int settingDepth = 0) {
        // {"setting": name} stands for a value in the settings file and is read as if that value
        // stood here, so a setting can supply a whole list or one element of it.
        if (j.is_object())
            if (auto sj = j.find("setting"); sj != j.end()) {
                const json* s =
                    settings_ && sj->is_string() ? settingJson(*settings_, sj->get_ref<const std::string&>()) : nullptr;
                // One step is all that is followed: a setting whose value is, or contains as a
                // list element, another setting is refused, so settings cannot loop.
                if (!s || settingDepth > 0) {
                    warn(at, "no setting named " + shown(*sj) + " in the settings file");
                    return false;
                }
                return valueOf(*s, f, element, at, out, settingDepth + 1);
            }
        if (f.isArray && !element) {
            if (!j.is_array()) {
                warn(at, "must be an array");
                return false;
            }
            const json::array_t& items = j.get_ref<const json::array_t&>();
            Value::Array a;
            a.reserve(items.size());
            // The loop goes on after a bad element so that all of them are reported. In a list of
            // floats, [1, "x", 3] is then dropped whole; in a list of references the bad one stays
            // as an empty entry, so the others keep their positions.
            bool allFine = true;
            FieldAt el = at;
            for (size_t i = 0; i < items.size(); ++i) {
                el.index = i;
                Value e;
                if (!valueOf(items[i], f, true, el, e, settingDepth)) {
                    allFine = false;
                    e = Value();  // a reference that does not resolve stays empty
                }
                a.push_back(std::move(e));
            }
            if (!allFine && !needsResolving(f.kind)) return false;  // a list of values is all or nothing
            out = Value(std::move(a));
            return true;
        }
        // Leaving the switch with break leads to the general "expects ..." warning at the end; a
        // case that has given a more exact warning returns false itself.
        switch (f.kind) {
            case FieldKind::Bool:
                if (j.is_boolean()) return out = Value(j.get<bool>()), true;
                break;
            case FieldKind::Int: {
                int32_t i = 0;
                if (int32Of(j, i)) return out = Value(i), true;
                break;
            }
            case FieldKind::Float: {
                float x = 0;
                if (!floatOf(j, x)) break;
                if (!bounded(x)) {
                    warn(at, shown(j) + kBeyond + "; the field keeps its default");
                    return false;
                }
                return out = Value(x), true;
            }
            case FieldKind::String:
                if (j.is_string()) return out = Value(j.get_ref<const std::string&>()), true;
                break;
            // A name or a number is passed on as it is; whether the enum has it is not checked
            // here, and resolve() reports it if the field refuses.
            case FieldKind::Enum: {
                int32_t i = 0;
                if (j.is_string()) return out = Value(j.get_ref<const std::string&>()), true;
                if (int32Of(j, i)) return out = Value(i), true;
                break;
            }
            case FieldKind::Vec2:
            case FieldKind::Vec3:
            case FieldKind::Quat:
            case FieldKind::Color: {
                if (!j.is_array()) break;
                const json::array_t& items = j.get_ref<const json::array_t&>();
                if (items.empty()) break;
                float x[4];
                // x has room for four numbers, so longer lists skip this block. [1, 2] for a Vec3
                // is read here, but vectorValue refuses the count, and the list goes on below for
                // the field to reject with its own reason.
                if (items.size() <= 4) {
                    size_t n = 0;
                    while (n < items.size() && floatOf(items[n], x[n])) ++n;
                    if (n < items.size()) break;  // not all numbers
                    for (size_t i = 0; i < n; ++i)
                        if (!bounded(x[i])) {
                            warn(at, shown(items[i]) + kBeyond + "; the field keeps its default");
                            return false;
                        }
                    if (vectorValue(f.kind, x, n, out)) return true;
                }
                // a count the field does not take: the list as it is, which the field turns down
                Value::Array a;
                a.reserve(items.size());
                for (const json& e : items) {
                    float y = 0;
                    if (!floatOf(e, y)) {
                        a.clear();
                        break;
                    }
                    a.push_back(Value(y));
                }
                if (a.empty()) break;
                return out = Value(std::move(a)), true;
            }
            // null is a valid way to write "no asset" and gives an empty value without a warning.
            // The field's declared type decides which kind of asset the name is looked up in.
            case FieldKind::Asset: {
                if (j.is_null()) return out = Value(), true;
                if (!j.is_string()) break;
                const std::string& name = j.get_ref<const std::string&>();
                std::string kind = w_.types().nameOf(f.refType);
                const Asset* a = c_.asset(kind, name);
                if (!a) {
                    warn(at, "no " + kind + " named \"" + name + "\" in the assets");
                    return false;
                }
                return out = Value(a), true;
            }
            case FieldKind::Object:
            case FieldKind::Transform:
            case FieldKind::Component: return reference(j, f, at, out);
            case FieldKind::Binding: return binding(j, at, out);
            case FieldKind::Handle: break;  // made by the engine at run time, never by scene files
        }
        warn(at, "expects " + std::string(f.isArray ? "elements of kind " : "a value of kind ") +
                     fieldKindName(f.kind) + ", not " + shown(j));
        return false;
    }

    /// The string under `key` of an object entry, or null.
    static const std::string* stringAt(const json& j, const char* key) {
        // Returns a pointer into the document, so it is good for as long as the document is.
        auto it = j.find(key);
        return it != j.end() && it->is_string() ? &it->get_ref<const std::string&>() : nullptr;
    }

    // Takes null for an empty reference, a plain path string, or an object with "template" or
    // "path". In a template, paths are read relative to its root, as resolvePath does for it.
    bool reference(const json& j, const FieldInfo& f, const FieldAt& at, Value& out) {
        if (j.is_null()) return out = Value(), true;
        if (j.is_string()) {
            const std::string& p = j.get_ref<const std::string&>();
            SceneObject* o = resolvePath(p);
            if (!o) {
                warn(at, "no object at path \"" + p + "\"; the reference stays empty");
                return false;
            }
            // A plain path gives a component field the component of the field's declared type on
            // that object. Object and Transform fields are both handed the object.
            if (f.kind == FieldKind::Component) {
                const TypeInfo* want = w_.types().find(f.refType);
                Component* c = want ? o->getComponent(*want) : nullptr;
                if (!c) {
                    warn(at, "the object \"" + p + "\" has no " +
                                 (want ? want->name : std::string("component of that type")));
                    return false;
                }
                return out = Value(Ref<Component>(c)), true;
            }
            return out = Value(Ref<SceneObject>(o)), true;
        }
        if (j.is_object()) {
            // "template" is looked at before "path", so it wins when both are there.
            if (const std::string* name = stringAt(j, "template")) {
                // Templates stay on the building list while their references resolve, so a
                // template that refers to itself, directly or through others, is stopped here
                // before its prototype is asked for again.
                if (std::string chain = cycleTo(*name); !chain.empty()) {
                    warn(at, "refers to the template \"" + *name + "\" while it is being built (" + chain +
                                 "): a template cannot hold itself; the reference stays empty");
                    return false;
                }
                // The reference is to the shared prototype itself, not to a copy placed in the
                // scene.
                SceneObject* proto = w_.prototype(*name);
                if (!proto) {
                    warn(at, "no template named \"" + *name + "\"");
                    return false;
                }
                return out = Value(Ref<SceneObject>(proto)), true;
            }
            if (const std::string* p = stringAt(j, "path")) {
                SceneObject* o = resolvePath(*p);
                if (!o) {
                    warn(at, "no object at path \"" + *p + "\"");
                    return false;
                }
                // With "component" the named type must be on the object. A value that is not a
                // string or names no known type ends in the same warning, and the field is not
                // filled.
                if (auto cj = j.find("component"); cj != j.end()) {
                    const TypeInfo* t = cj->is_string() ? w_.types().find(cj->get_ref<const std::string&>()) : nullptr;
                    Component* c = t ? o->getComponent(*t) : nullptr;
                    if (!c) {
                        warn(at, "the object \"" + *p + "\" has no component " + shown(*cj));
                        return false;
                    }
                    return out = Value(Ref<Component>(c)), true;
                }
                return out = Value(Ref<SceneObject>(o)), true;
            }
        }
        warn(at, "a reference is an object path, {\"path\": ..., \"component\": ...} or {\"template\": ...}");
        return false;
    }

    // Builds the array a binding field is set from: the component, the method's name and, if
    // given, one argument. Everything is checked here, so a bad binding is reported at load and
    // not when it is first used.
    bool binding(const json& j, const FieldAt& at, Value& out) {
        const std::string* target = j.is_object() ? stringAt(j, "target") : nullptr;
        const std::string* method = j.is_object() ? stringAt(j, "method") : nullptr;
        if (!target || !method) {
            warn(at, "a binding is {\"target\": path, \"method\": name, \"arg\": optional value}");
            return false;
        }
        SceneObject* o = resolvePath(*target);
        if (!o) {
            warn(at, "no object at path \"" + *target + "\"; the binding is dropped");
            return false;
        }
        // An explicit "component" picks that type alone, with no search if it fails. Without it,
        // the first component in the object's order that has the method is taken, so name the type
        // when several share a method name.
        Component* c = nullptr;
        if (auto cj = j.find("component"); cj != j.end()) {
            const TypeInfo* t = cj->is_string() ? w_.types().find(cj->get_ref<const std::string&>()) : nullptr;
            c = t ? o->getComponent(*t) : nullptr;
        } else {
            for (auto& comp : o->components())
                if (comp->typeInfo().findMethod(*method)) {
                    c = comp.get();
                    break;
                }
        }
        const MethodInfo* m = c ? c->typeInfo().findMethod(*method) : nullptr;
        if (!c || !m) {
            warn(at, "no component on \"" + *target + "\" has a method \"" + *method + "\"; the binding is dropped");
            return false;
        }
        Value::Array a{Value(Ref<Component>(c)), Value(*method)};
        const auto arg = j.find("arg");
        if (arg != j.end()) {
            // Whole numbers are tried before floats, so an argument that int32Of accepts is stored
            // as an Int. A null, a list or an object fits none of these and drops the binding.
            int32_t i = 0;
            float x = 0;
            if (arg->is_boolean()) a.push_back(Value(arg->get<bool>()));
            else if (int32Of(*arg, i)) a.push_back(Value(i));
            else if (floatOf(*arg, x)) a.push_back(Value(x));
            else if (arg->is_string()) a.push_back(Value(arg->get_ref<const std::string&>()));
            else {
                warn(at, "a binding's argument is a number, a string or true/false, not " + shown(*arg));
                return false;
            }
        }
        // The first two entries are the component and the method name, so with one argument the
        // array has 3 entries and the method must have 3 - 2 = 1 parameter.
        if (m->params.size() != a.size() - 2) {
            warn(at, c->typeName() + "." + *method + " takes " + std::to_string(m->params.size()) +
                         " argument(s); the binding is dropped");
            return false;
        }
        // the argument must be one the method can take, or every press of the button fails
        if (a.size() == 3) {
            // The count matched above, so params[0] exists. A Float parameter takes either kind of
            // number; an Int parameter takes a Float only without a fraction, so 2.0 would fit and
            // 2.5 would not.
            const Value& given = a[2];
            bool fits = true;
            switch (m->params[0]) {
                case ParamKind::Bool: fits = given.kind() == Value::Kind::Bool; break;
                case ParamKind::Int:
                    fits = given.kind() == Value::Kind::Int ||
                           (given.kind() == Value::Kind::Float && std::trunc(given.asFloat()) == given.asFloat());
                    break;
                case ParamKind::Float: fits = given.isNumber(); break;
                case ParamKind::String: fits = given.kind() == Value::Kind::String; break;
                default: break;  // kinds a scene file cannot write; the call says so if it fails
            }
            if (!fits) {
                warn(at, c->typeName() + "." + *method + " cannot take the argument " + shown(*arg) +
                             "; the binding is dropped");
                return false;
            }
        }
        return out = Value(std::move(a)), true;
    }

    // One component field waiting to be filled. Apart from the Ref, its pointers are borrowed:
    // value from the document, place from places_, field from the type's description.
    struct Deferred {
        Ref<Component> comp;
        const FieldInfo* field;
        const json* value;
        const Place* place;  ///< the object's
        bool reference;      ///< filled once the whole tree exists
    };
    // A deque, because adding at its end does not move the places already there; children and
    // queued fields hold pointers to them.
    std::deque<Place> places_;
    World& w_;
    const Content& c_;
    const json* settings_;
    std::string file_;
    Report report_;
    size_t issues_ = 0;
    std::deque<Deferred> deferred_;  // in small blocks: no large block to find in a worn heap
    SceneObject* templateRoot_ = nullptr;
    /// Objects built from this file so far, template instances with their whole trees: a hundred
    /// times the largest scene, so that templates that include each other many times over stop.
    static constexpr size_t kMaxObjects = 100000;
    // Goes up as entries are read, not when objects are destroyed, so it measures what the file
    // asked for.
    size_t objects_ = 0;
    std::vector<SceneObject*> sceneRoots_;
    // Correct only while the tree does not change. The keys are views of strings in the documents,
    // not copies.
    std::unordered_map<std::string_view, SceneObject*> resolved_;  ///< scene paths walked so far
};

/// The scenes of a world as first built from their files, kept detached: every later load of one
/// places a copy of it. A campaign loads the same few scenes over and over, and copying objects
/// costs far less than reading them from the documents again. A scene whose build reported
/// anything is not kept, so each load reports it again.
struct BuiltScenes final : Service {
    struct Entry {
        const Content* content = nullptr;
        std::shared_ptr<const json> doc, settings;  // held: the key cannot be another document at the same address
        // The copies later loads are cloned from. They belong to the entry and are not placed in
        // the world themselves.
        std::vector<std::unique_ptr<SceneObject>> roots;
    };
    // One entry for each scene name. The transparent comparison lets find() take a string_view
    // without making a string.
    std::map<std::string, Entry, std::less<>> scenes;
};

}  // namespace

// False when the document cannot be had or has no "objects" array; in both cases placeScene is not
// reached. Problems in single entries or fields are reported, and the scene is still placed and
// true returned.
bool Content::buildScene(World& world, std::string_view name,
                         const std::function<void(const ContentIssue&)>& report) const {
    std::string file = "scenes/" + std::string(name) + ".json";
    std::string err;
    std::shared_ptr<const json> settingsDoc = impl_->document(impl_->settingsFile, err);
    // A settings file that could not be read is not an error in itself; the fields that ask for a
    // setting will warn. Clearing err keeps that message from being taken for the scene's.
    err.clear();
    auto doc = impl_->document(file, err);
    BuiltScenes* built = world.findService<BuiltScenes>();
    if (!built) built = &world.addService<BuiltScenes>();
    if (auto it = built->scenes.find(name); doc && it != built->scenes.end()) {
        const BuiltScenes::Entry& e = it->second;
        // The copy is used only for the same Content and the very same document objects, compared
        // by address. A scene or settings file that was read anew has another address and leads to
        // a full build.
        if (e.content == this && e.doc == doc && e.settings == settingsDoc) {
            std::vector<SceneObject*> raw;
            // The entry keeps its roots and the world receives a clone of them, so play cannot
            // change what the next load starts from.
            for (auto& r : e.roots) raw.push_back(r.get());
            world.placeScene(world.cloneScene(raw));
            return true;
        }
    }
    // Taken before the build so that the comparison afterwards covers it alone.
    const size_t warningsBefore = world.warnings().lines().size();
    Builder b(world, *this, settingsDoc.get(), file, report);
    if (!doc) {
        b.issue(ContentIssue::Severity::Error, "", "", err + "; the scene is left empty");
        return false;
    }
    // These notes count as issues, so a scene with any of them is built from its file at each
    // load.
    for (const std::string& note : impl_->doubledIn(file)) b.warn("", "", note);
    if (!doc->is_object() || !doc->contains("objects") || !(*doc)["objects"].is_array()) {
        b.issue(ContentIssue::Severity::Error, "", "",
                "a scene file holds {\"objects\": [...]}; the scene is left empty");
        return false;
    }
    std::vector<std::unique_ptr<SceneObject>> roots;
    // All roots must exist before any field is filled, since a field under the first root may name
    // an object under the last. Skipped entries leave no gap in the list.
    for (auto& oj : (*doc)["objects"])
        if (auto o = b.object(oj, nullptr, 0)) roots.push_back(std::move(o));
    // Plain pointers for the path lookup and the copy. They stay good when the vector of owners is
    // moved, because the objects themselves do not move.
    std::vector<SceneObject*> raw;
    raw.reserve(roots.size());
    for (auto& r : roots) raw.push_back(r.get());
    b.setSceneRoots(raw);
    b.resolve();
    // Both tests are needed. With a report callback the Builder's messages do not reach the
    // world's warnings, and lines that other code adds to those warnings during the build are not
    // in the Builder's count.
    if (b.issues() == 0 && world.warnings().lines().size() == warningsBefore) {
        BuiltScenes::Entry& e = built->scenes[std::string(name)];
        e.content = this;
        e.doc = doc;
        e.settings = settingsDoc;
        // Copied after resolve(), so the fields are filled, and before placeScene(), so the copy
        // holds the scene as built and nothing that happened in the world.
        e.roots = world.cloneScene(raw);
    } else {
        // An older copy under this name came from other documents or another Content; it would not
        // match again, so it is dropped.
        built->scenes.erase(std::string(name));
    }
    world.placeScene(std::move(roots));
    return true;
}

// Returns the detached root, which the caller owns, or null when there is nothing to build.
// Warnings inside the template do not make it fail. An unlisted name returns null without a
// message; object() and reference() give their own when no prototype comes back.
std::unique_ptr<SceneObject> Content::buildTemplate(World& world, std::string_view name,
                                                    const std::function<void(const ContentIssue&)>& report) const {
    bool listed = false;
    for (auto& t : templates_)
        if (t == name) listed = true;
    std::string file = "templates/" + std::string(name) + ".json";
    std::string err;
    std::shared_ptr<const json> settingsDoc = impl_->document(impl_->settingsFile, err);
    err.clear();
    Builder b(world, *this, settingsDoc.get(), file, report);
    if (!listed) return nullptr;
    // The templates being built, this one among them while its tree is made and its references
    // resolve: one that includes or refers to a template of the list closes a cycle.
    std::vector<std::string>& building = world.prototypesBuilding();
    // Eight names may be on the list at once: with eight being built, a ninth is refused. Checked
    // before this name is added, so the early returns up to that point have nothing to take off.
    if (building.size() >= 8) {
        b.issue(ContentIssue::Severity::Error, "", "", "templates include or refer to each other more than 8 deep");
        return nullptr;
    }
    auto doc = impl_->document(file, err);
    if (!doc) {
        b.issue(ContentIssue::Severity::Error, "", "", err);
        return nullptr;
    }
    for (const std::string& note : impl_->doubledIn(file)) b.warn("", "", note);
    building.emplace_back(name);
    // Takes the name off however the function ends, whether by a null root, a normal return or an
    // exception. Nested builds add and remove their names in between, so the last entry is this
    // one again when it runs.
    struct Done {
        std::vector<std::string>& list;
        ~Done() { list.pop_back(); }
    } done{building};
    auto root = b.object(*doc, nullptr, 0);
    if (!root) return nullptr;
    // Must come before resolve(), so that paths in the template are looked up below its own root.
    // The name is still on the building list here, which is what lets reference() see a template
    // that refers to itself.
    b.setTemplateScope(root.get());
    b.resolve();
    return root;
}

}  // namespace platform
