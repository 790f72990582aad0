#include "platform/scene/Content.h"

#include <cmath>
#include <deque>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <stdexcept>
#include <unordered_map>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Renderer.h"
#include "platform/core/World.h"
#include "platform/reflect/Describe.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/Widgets.h"

namespace platform {

using json = nlohmann::json;

std::string ContentIssue::text() const {
    std::string out = file;
    if (!objectPath.empty()) out += ": " + objectPath;
    if (!field.empty()) out += ": " + field;
    return out + ": " + message;
}

struct Content::Impl {
    std::map<std::string, std::string> memory;  // in-memory content (tests)
    bool inMemory = false;
    std::string dir;
    mutable std::map<std::string, std::shared_ptr<const json>, std::less<>> cache;
    // Keys a file holds twice in one object (JSON keeps the last silently), by file.
    mutable std::map<std::string, std::vector<std::string>, std::less<>> doubled;
    mutable int templateDepth = 0;
    std::string settingsFile = "settings.json";
    std::map<std::string, std::map<std::string, const Asset*, std::less<>>, std::less<>> assets;

    /// The parsed file, or null with `error` set.
    std::shared_ptr<const json> document(const std::string& rel, std::string& error) const {
        if (auto it = cache.find(rel); it != cache.end()) return it->second;
        std::string text;
        if (inMemory) {
            auto it = memory.find(rel);
            if (it == memory.end()) {
                error = "file is missing";
                return nullptr;
            }
            text = it->second;
        } else {
            std::ifstream in(dir + "/" + rel, std::ios::binary);
            if (!in) {
                error = "cannot read the file (is the content folder complete?)";
                return nullptr;
            }
            std::ostringstream ss;
            ss << in.rdbuf();
            text = ss.str();
        }
        // Each object's keys as they are read: a key written twice is noted with the object's
        // name (or component type), which the finished object gives at its end.
        std::vector<std::pair<std::set<std::string>, std::vector<std::string>>> open;
        std::vector<std::string> notes;
        json::parser_callback_t noteDoubled = [&](int, json::parse_event_t event, json& parsed) {
            if (event == json::parse_event_t::object_start) {
                open.emplace_back();
            } else if (event == json::parse_event_t::key && !open.empty()) {
                if (!open.back().first.insert(parsed.get<std::string>()).second) open.back().second.push_back(parsed.get<std::string>());
            } else if (event == json::parse_event_t::object_end && !open.empty()) {
                for (const std::string& key : open.back().second) {
                    std::string owner = "an object";
                    if (auto n = parsed.find("name"); n != parsed.end() && n->is_string())
                        owner = "the object \"" + n->get<std::string>() + "\"";
                    else if (auto t = parsed.find("type"); t != parsed.end() && t->is_string())
                        owner = "a " + t->get<std::string>() + " entry";
                    notes.push_back("the key \"" + key + "\" appears more than once in " + owner + "; the last one is used");
                }
                open.pop_back();
            }
            return true;
        };
        json doc = json::parse(text, noteDoubled, false);
        if (doc.is_discarded()) {
            // Parse again with exceptions for the position of the fault.
            try {
                json again = json::parse(text);
            } catch (const json::exception& e) {  // a syntax error, or a number beyond a double's range
                error = std::string("is not valid JSON: ") + e.what();
            }
            if (error.empty()) error = "is not valid JSON";
            return nullptr;
        }
        auto p = std::make_shared<const json>(std::move(doc));
        cache.emplace(rel, p);
        if (!notes.empty()) doubled.emplace(rel, std::move(notes));
        return p;
    }
    const std::vector<std::string>& doubledIn(std::string_view rel) const {
        static const std::vector<std::string> none;
        auto it = doubled.find(rel);
        return it == doubled.end() ? none : it->second;
    }
};

Content::~Content() = default;

namespace {

// A value as a message quotes it: short, and without walking a value nested deep.
std::string shown(const json& j) {
    if (j.is_array()) return "an array of " + std::to_string(j.size());
    if (j.is_object()) return "an object";
    std::string s = j.dump(-1, ' ', false, json::error_handler_t::replace);
    if (s.size() <= 60) return s;
    size_t cut = 57;
    while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;  // not inside a UTF-8 letter
    return s.substr(0, cut) + "...";
}

// A whole number that fits the game's 32-bit integers (unsigned JSON numbers included).
bool int32Of(const json& j, int32_t& out) {
    if (j.is_number_unsigned()) {
        if (j.get<uint64_t>() > static_cast<uint64_t>(INT32_MAX)) return false;
        return out = static_cast<int32_t>(j.get<uint64_t>()), true;
    }
    if (!j.is_number_integer() || j.get<int64_t>() < INT32_MIN || j.get<int64_t>() > INT32_MAX) return false;
    return out = static_cast<int32_t>(j.get<int64_t>()), true;
}

// A number that stays finite as the game's single-precision float.
bool floatOf(const json& j, float& out) {
    if (!j.is_number()) return false;
    out = j.get<float>();
    return std::isfinite(out);
}

// A number of an asset entry; anything else makes the entry invalid.
float assetNumber(const json& j) {
    float f = 0;
    if (!floatOf(j, f)) throw std::invalid_argument("not a usable number");
    return f;
}

// Names in the index become file names: letters, digits, blank, '_' and '-' only.
bool safeName(const std::string& n) {
    if (n.empty() || n.size() > 64) return false;
    for (unsigned char c : n)
        if (!(std::isalnum(c) || c == '_' || c == '-' || c == ' ')) return false;
    return true;
}

void flattenSettings(const json& j, const std::string& prefix, Settings& out, std::vector<ContentIssue>& issues,
                     const std::string& file, int depth = 0) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        std::string key = prefix.empty() ? it.key() : prefix + "." + it.key();
        const json& v = it.value();
        if (v.is_object()) {
            if (depth >= 16) {
                issues.push_back({ContentIssue::Severity::Error, file, "", key.substr(0, 200), "settings nest more than 16 deep; the rest is skipped"});
                continue;
            }
            flattenSettings(v, key, out, issues, file, depth + 1);
            continue;
        }
        auto scalar = [](const json& s, Value& outV) {
            int32_t i = 0;
            float f = 0;
            if (s.is_boolean()) return outV = Value(s.get<bool>()), true;
            if (int32Of(s, i)) return outV = Value(i), true;
            if (floatOf(s, f)) return outV = Value(f), true;
            if (s.is_string()) return outV = Value(s.get<std::string>()), true;
            return false;
        };
        Value val;
        if (v.is_array()) {
            Value::Array a;
            bool ok = true;
            for (auto& e : v) {
                Value ev;
                if (!scalar(e, ev)) ok = false;
                a.push_back(std::move(ev));
            }
            if (!ok) {
                issues.push_back({ContentIssue::Severity::Error, file, "", key, "arrays of settings hold plain values only"});
                continue;
            }
            val = Value(std::move(a));
        } else if (!scalar(v, val)) {
            issues.push_back({ContentIssue::Severity::Error, file, "", key,
                              "unsupported setting value " + shown(v) + " (a string, a number, true/false or an array of those)"});
            continue;
        }
        out.set(key, std::move(val));
    }
}

const json* settingJson(const json& settingsDoc, const std::string& key) {
    const json* cur = &settingsDoc;
    size_t start = 0;
    while (cur && cur->is_object()) {
        size_t dot = key.find('.', start);
        std::string part = key.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        auto it = cur->find(part);
        if (it == cur->end()) return nullptr;
        cur = &*it;
        if (dot == std::string::npos) return cur;
        start = dot + 1;
    }
    return nullptr;
}

bool needsResolving(FieldKind k) {
    return k == FieldKind::Object || k == FieldKind::Transform || k == FieldKind::Component ||
           k == FieldKind::Binding;
}

}  // namespace

// ------------------------------------------------------------------ loading the index

std::shared_ptr<Content> Content::load(const std::string& dir, std::string& error) {
    std::shared_ptr<Content> c(new Content);
    c->impl_ = std::make_unique<Impl>();
    c->impl_->dir = dir;
    c->dir_ = dir;
    if (!c->init(error)) return nullptr;
    return c;
}

std::shared_ptr<Content> Content::fromMemory(std::map<std::string, std::string> files, std::string& error) {
    std::shared_ptr<Content> c(new Content);
    c->impl_ = std::make_unique<Impl>();
    c->impl_->inMemory = true;
    c->impl_->memory = std::move(files);
    c->dir_ = "(memory)";
    if (!c->init(error)) return nullptr;
    return c;
}

bool Content::init(std::string& error) {
    std::string err;
    auto index = impl_->document("index.json", err);
    if (!index) {
        error = dir_ + "/index.json " + err + "; pass --content with the game's content folder";
        return false;
    }
    if (!index->is_object()) {
        error = dir_ + "/index.json must hold an object with \"scenes\" and \"templates\"";
        return false;
    }
    auto names = [&](const char* key, std::vector<std::string>& out) {
        auto it = index->find(key);
        if (it == index->end()) return;
        if (!it->is_array()) {
            issues_.push_back({ContentIssue::Severity::Error, "index.json", "", key, "must be an array of names"});
            return;
        }
        for (auto& n : *it) {
            if (!n.is_string() || !safeName(n.get<std::string>())) {
                issues_.push_back({ContentIssue::Severity::Error, "index.json", "", key,
                                   shown(n) + " is not a usable name (letters, digits, blank, _ and - only)"});
                continue;
            }
            out.push_back(n.get<std::string>());
        }
    };
    names("scenes", scenes_);
    names("templates", templates_);
    for (const std::string& note : impl_->doubledIn("index.json"))
        issues_.push_back({ContentIssue::Severity::Warning, "index.json", "", "", note});
    // the file names of the assets and the settings, or the usual ones
    auto fileOf = [&](const char* key, const char* usual) {
        auto it = index->find(key);
        if (it == index->end() || it->is_string()) return it == index->end() ? std::string(usual) : it->get<std::string>();
        issues_.push_back({ContentIssue::Severity::Error, "index.json", "", key,
                           "must be a file name, not " + shown(*it) + "; " + usual + " is read"});
        return std::string(usual);
    };

    // assets
    std::string assetsFile = fileOf("assets", "assets.json");
    if (auto doc = impl_->document(assetsFile, err)) {
        for (const std::string& note : impl_->doubledIn(assetsFile))
            issues_.push_back({ContentIssue::Severity::Warning, assetsFile, "", "", note});
        if (!doc->is_object()) issues_.push_back({ContentIssue::Severity::Error, assetsFile, "", "", "must hold an object; no asset is read"});
        auto readKind = [&](const char* kind, auto make) {
            const std::string group = std::string(kind) == "mesh" ? "meshes" : std::string(kind) + "s";
            auto it = doc->find(group);
            if (it == doc->end()) return;
            if (!it->is_object()) {
                issues_.push_back({ContentIssue::Severity::Error, assetsFile, "", group, "must be an object of named entries"});
                return;
            }
            for (auto a = it->begin(); a != it->end(); ++a) {
                std::unique_ptr<Asset> asset;
                try {
                    asset = make(a.key(), a.value());
                } catch (const std::exception&) {
                    // a value of the wrong kind inside the entry
                }
                if (!asset) {
                    issues_.push_back({ContentIssue::Severity::Error, assetsFile, a.key(), kind, "is not a valid entry"});
                    continue;
                }
                impl_->assets[kind][a.key()] = asset.get();
                assetList_.push_back(asset.get());
                ownedAssets_.push_back(std::move(asset));
            }
        };
        readKind("sprite", [](const std::string& name, const json& j) -> std::unique_ptr<Asset> {
            if (!j.is_object()) return nullptr;
            Color col{1, 1, 1, 1};
            if (auto c = j.find("color"); c != j.end()) {
                if (!c->is_array() || (c->size() != 3 && c->size() != 4)) return nullptr;
                col.r = assetNumber((*c)[0]);
                col.g = assetNumber((*c)[1]);
                col.b = assetNumber((*c)[2]);
                if (c->size() == 4) col.a = assetNumber((*c)[3]);
            }
            return std::make_unique<Sprite>(name, col, j.value("image", std::string()));
        });
        readKind("mesh", [](const std::string& name, const json& j) -> std::unique_ptr<Asset> {
            if (!j.is_object() || !j.contains("parts") || !j["parts"].is_array()) return nullptr;
            auto vec = [](const json& p, const char* key, Vec3 fallback) {
                auto it = p.find(key);
                if (it == p.end()) return fallback;
                if (!it->is_array() || it->size() != 3) throw std::invalid_argument("not [x, y, z]");
                return Vec3{assetNumber((*it)[0]), assetNumber((*it)[1]), assetNumber((*it)[2])};
            };
            const std::vector<std::string> shapes = EnumNames<Shape>::names();
            std::vector<Mesh::Part> parts;
            for (auto& p : j["parts"]) {
                if (!p.is_object()) return nullptr;
                Mesh::Part part;
                std::string shape = p.value("shape", std::string("Box"));
                auto s = std::find(shapes.begin(), shapes.end(), shape);
                if (s == shapes.end()) return nullptr;
                part.shape = static_cast<int>(s - shapes.begin());
                part.offset = vec(p, "offset", {});
                part.size = vec(p, "size", {1, 1, 1});
                part.rotation = vec(p, "rotation", {});
                Vec3 c = vec(p, "color", {0.8f, 0.8f, 0.8f});
                part.color = {c.x, c.y, c.z, 1};
                part.group = p.value("group", std::string());
                parts.push_back(std::move(part));
            }
            return std::make_unique<Mesh>(name, std::move(parts));
        });
        readKind("skin", [](const std::string& name, const json& j) -> std::unique_ptr<Asset> {
            if (!j.is_object()) return nullptr;
            GUIStyle style;
            if (auto f = j.find("fontSize"); f != j.end() && !int32Of(*f, style.fontSize)) return nullptr;
            if (auto c = j.find("color"); c != j.end()) {
                if (!c->is_array() || c->size() < 3) return nullptr;
                style.normalTextColor = {assetNumber((*c)[0]), assetNumber((*c)[1]), assetNumber((*c)[2]),
                                         c->size() > 3 ? assetNumber((*c)[3]) : 1.0f};
            }
            const auto anchors = EnumNames<TextAnchor>::names();
            auto a = std::find(anchors.begin(), anchors.end(), j.value("alignment", std::string("UpperLeft")));
            if (a == anchors.end()) return nullptr;
            style.alignment = static_cast<TextAnchor>(a - anchors.begin());
            return std::make_unique<GUISkin>(name, style);
        });
        readKind("clip", [](const std::string& name, const json& j) -> std::unique_ptr<Asset> {
            if (!j.is_object()) return nullptr;
            const float length = j.contains("length") ? assetNumber(j["length"]) : 1.0f;
            return std::make_unique<AudioClip>(name, length, j.value("synth", std::string()));
        });
    } else if (index->contains("assets")) {
        issues_.push_back({ContentIssue::Severity::Error, assetsFile, "", "", err});
    }

    // settings
    std::string settingsFile = fileOf("settings", "settings.json");
    impl_->settingsFile = settingsFile;
    err.clear();
    if (auto doc = impl_->document(settingsFile, err)) {
        for (const std::string& note : impl_->doubledIn(settingsFile))
            issues_.push_back({ContentIssue::Severity::Warning, settingsFile, "", "", note});
        if (doc->is_object()) flattenSettings(*doc, "", settings_, issues_, settingsFile);
        else issues_.push_back({ContentIssue::Severity::Error, settingsFile, "", "", "must hold an object; the game runs with its default settings"});
    } else if (index->contains("settings")) {
        issues_.push_back({ContentIssue::Severity::Error, settingsFile, "", "",
                           err + "; the game runs with its default settings"});
    }
    return true;
}

const Asset* Content::asset(std::string_view kind, std::string_view name) const {
    auto k = impl_->assets.find(kind);
    if (k == impl_->assets.end()) return nullptr;
    auto a = k->second.find(name);
    return a == k->second.end() ? nullptr : a->second;
}

void Content::install(World& world) const {
    std::shared_ptr<const Content> self = shared_from_this();
    std::vector<SceneEntry> list;
    for (auto& name : scenes_) {
        list.push_back({name, [self, name](World& w) { self->buildScene(w, name); }});
    }
    world.setBuildList(std::move(list));
    world.setPrototypeLoader([self](World& w, std::string_view name) { return self->buildTemplate(w, name); });
    for (auto& [k, v] : settings_.all()) world.settings().set(k, v);
}

// ------------------------------------------------------------------ the loader

namespace {

class Builder {
public:
    using Report = std::function<void(const ContentIssue&)>;
    Builder(World& w, const Content& c, const json* settingsDoc, std::string file, Report report)
        : w_(w), c_(c), settings_(settingsDoc), file_(std::move(file)), report_(std::move(report)) {}

    void issue(ContentIssue::Severity s, const std::string& path, const std::string& field, const std::string& msg) {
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

    std::unique_ptr<SceneObject> object(const json& j, const std::string& parentPath, int depth) {
        if (!j.is_object()) {
            warn(parentPath, "", "an object entry must be a JSON object; it is skipped");
            return nullptr;
        }
        if (depth > 64) {
            warn(parentPath, "", "objects nest more than 64 deep; the rest is skipped");
            return nullptr;
        }
        std::string name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "";
        if (j.contains("name") && !j["name"].is_string())
            warn(parentPath, "name", "must be a string, not " + shown(j["name"]) + "; the object has no name");
        std::unique_ptr<SceneObject> obj;
        bool instance = false;
        if (auto t = j.find("template"); t != j.end()) {
            if (!t->is_string()) {
                warn(parentPath, "template", "must be a template name");
            } else if (SceneObject* proto = w_.prototype(t->get<std::string>())) {
                obj = w_.cloneDetached(*proto);
                instance = true;
                if (name.empty()) name = proto->name();
            } else {
                warn(parentPath.empty() ? name : parentPath + "/" + name, "template",
                     "no template named \"" + t->get<std::string>() + "\" in the content index; an empty object stands in");
            }
        }
        if (name.empty()) name = "Object";
        if (!obj) obj = w_.createDetached(name);
        obj->setName(name);
        std::string path = parentPath.empty() ? name : parentPath + "/" + name;

        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& k = it.key();
            const json& v = it.value();
            if (k == "name" || k == "template" || k == "components" || k == "children") continue;
            if (k == "tag") {
                if (v.is_string()) obj->setTag(v.get<std::string>());
                else warn(path, "tag", "must be a string");
            } else if (k == "active") {
                if (v.is_boolean()) obj->setActive(v.get<bool>());
                else warn(path, "active", "must be true or false");
            } else if (k == "position" || k == "rotation" || k == "scale") {
                float f[3];
                if (!vec3(v, f)) {
                    warn(path, k, "must be an array of three numbers (within the range of a float)");
                    continue;
                }
                if (k == "position") obj->transform().setLocalPosition({f[0], f[1], f[2]});
                else if (k == "rotation") obj->transform().setLocalEulerAngles({f[0], f[1], f[2]});
                else obj->transform().setLocalScale({f[0], f[1], f[2]});
            } else {
                warn(path, k, "unknown key of an object entry (name, tag, active, position, rotation, scale, "
                              "template, components, children)");
            }
        }

        if (auto comps = j.find("components"); comps != j.end()) {
            if (!comps->is_array()) {
                warn(path, "components", "must be an array");
            } else {
                for (auto& cj : *comps) component(*obj, cj, path, instance);
            }
        }
        if (auto kids = j.find("children"); kids != j.end()) {
            if (!kids->is_array()) {
                warn(path, "children", "must be an array");
            } else {
                for (auto& kj : *kids)
                    if (auto child = object(kj, path, depth + 1)) obj->addChild(std::move(child));
            }
        }
        return obj;
    }

    void component(SceneObject& obj, const json& cj, const std::string& path, bool instance) {
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
            warn(path, "components", "each component needs a \"type\"; the entry is skipped");
            return;
        }
        std::string type = cj["type"].get<std::string>();
        const TypeInfo* t = w_.types().find(type);
        if (!t || !t->factory) {
            warn(path, type, "unknown component type \"" + type + "\"; the component is skipped");
            return;
        }
        Component* comp = instance ? obj.getComponent(*t) : nullptr;  // a template instance overrides its own
        if (!comp) comp = obj.addComponent(*t);
        const std::string* kept = nullptr;
        for (auto it = cj.begin(); it != cj.end(); ++it) {
            const std::string& k = it.key();
            if (k == "type") continue;
            if (k == "enabled") {
                if (it->is_boolean()) comp->setEnabled(it->get<bool>());
                else warn(path, type + ".enabled", "must be true or false");
                continue;
            }
            const FieldInfo* f = t->findField(k);
            if (!f) {
                warn(path, type + "." + k, "no field of that name on " + type + "; it is ignored");
                continue;
            }
            if (f->internal) {
                warn(path, type + "." + k, "is private state that scene files cannot set; it is ignored");
                continue;
            }
            if (!kept) kept = &paths_.emplace_back(path);
            deferred_.push_back({Ref<Component>(comp), f, &*it, kept});
        }
    }

    void setTemplateScope(SceneObject* root) { templateRoot_ = root; }
    void setSceneRoots(std::vector<SceneObject*> roots) { sceneRoots_ = std::move(roots); }

    /// Fill the fields: references resolve now that the whole tree exists.
    void resolve() {
        // plain values first, then references, in file order within each
        for (int pass = 0; pass < 2; ++pass) {
            for (auto& d : deferred_) {
                if (needsResolving(d.field->kind) != (pass == 1)) continue;
                Component* comp = d.comp.get();
                if (!comp) continue;
                std::string fieldName = comp->typeName() + "." + d.field->name;
                Value v;
                if (!valueOf(*d.value, *d.field, false, *d.path, fieldName, v)) continue;
                std::string err;
                if (!d.field->set(comp, v, err)) warn(*d.path, fieldName, err + "; the field keeps its default");
            }
        }
    }

private:
    static bool vec3(const json& v, float* f) {
        if (!v.is_array() || v.size() != 3) return false;
        for (int i = 0; i < 3; ++i)
            if (!floatOf(v[i], f[i])) return false;
        return true;
    }

    SceneObject* resolvePath(const std::string& p) {
        if (templateRoot_) {
            if (p.empty() || p == ".") return templateRoot_;
            return walk(templateRoot_, p, 0);
        }
        // The tree stands still while references resolve, and a scene names the same objects
        // many times over (every level's list entries): each path is walked once.
        if (auto it = resolved_.find(p); it != resolved_.end()) return it->second;
        size_t slash = p.find('/');
        std::string first = p.substr(0, slash);
        SceneObject* found = nullptr;
        for (SceneObject* r : sceneRoots_)
            if (r->name() == first) {
                found = slash == std::string::npos ? r : walk(r, p, slash + 1);
                break;
            }
        if (!sceneRoots_.empty()) resolved_.emplace(p, found);
        return found;
    }
    static SceneObject* walk(SceneObject* cur, const std::string& p, size_t start) {
        while (cur && start <= p.size()) {
            size_t slash = p.find('/', start);
            cur = cur->findChild(std::string_view(p).substr(start, slash == std::string::npos ? std::string::npos : slash - start));
            if (slash == std::string::npos) break;
            start = slash + 1;
        }
        return cur;
    }

    bool valueOf(const json& j, const FieldInfo& f, bool element, const std::string& path, const std::string& fieldName,
                 Value& out, int settingDepth = 0) {
        if (j.is_object() && j.contains("setting")) {
            const json* s = settings_ && j["setting"].is_string() ? settingJson(*settings_, j["setting"].get<std::string>()) : nullptr;
            if (!s || settingDepth > 0) {
                warn(path, fieldName, "no setting named " + shown(j["setting"]) + " in the settings file");
                return false;
            }
            return valueOf(*s, f, element, path, fieldName, out, settingDepth + 1);
        }
        if (f.isArray && !element) {
            if (!j.is_array()) {
                warn(path, fieldName, "must be an array");
                return false;
            }
            Value::Array a;
            bool allFine = true;
            for (size_t i = 0; i < j.size(); ++i) {
                Value e;
                if (!valueOf(j[i], f, true, path, fieldName + "[" + std::to_string(i) + "]", e, settingDepth)) {
                    allFine = false;
                    e = Value();  // a reference that does not resolve stays empty
                }
                a.push_back(std::move(e));
            }
            if (!allFine && !needsResolving(f.kind)) return false;  // a list of values is all or nothing
            out = Value(std::move(a));
            return true;
        }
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
                if (floatOf(j, x)) return out = Value(x), true;
                break;
            }
            case FieldKind::String:
                if (j.is_string()) return out = Value(j.get<std::string>()), true;
                break;
            case FieldKind::Enum: {
                int32_t i = 0;
                if (j.is_string()) return out = Value(j.get<std::string>()), true;
                if (int32Of(j, i)) return out = Value(i), true;
                break;
            }
            case FieldKind::Vec2:
            case FieldKind::Vec3:
            case FieldKind::Quat:
            case FieldKind::Color: {
                if (!j.is_array()) break;
                Value::Array a;
                for (auto& e : j) {
                    float x = 0;
                    if (!floatOf(e, x)) {
                        a.clear();
                        break;
                    }
                    a.push_back(Value(x));
                }
                if (a.empty()) break;
                return out = Value(std::move(a)), true;
            }
            case FieldKind::Asset: {
                if (j.is_null()) return out = Value(), true;
                if (!j.is_string()) break;
                std::string kind = w_.types().nameOf(f.refType);
                const Asset* a = c_.asset(kind, j.get<std::string>());
                if (!a) {
                    warn(path, fieldName, "no " + kind + " named \"" + j.get<std::string>() + "\" in the assets");
                    return false;
                }
                return out = Value(a), true;
            }
            case FieldKind::Object:
            case FieldKind::Transform:
            case FieldKind::Component:
                return reference(j, f, path, fieldName, out);
            case FieldKind::Binding:
                return binding(j, path, fieldName, out);
            case FieldKind::Handle:
                break;  // made by the engine at run time, never by scene files
        }
        warn(path, fieldName, "expects " + std::string(f.isArray ? "elements of kind " : "a value of kind ") +
                                  fieldKindName(f.kind) + ", not " + shown(j));
        return false;
    }

    bool reference(const json& j, const FieldInfo& f, const std::string& path, const std::string& fieldName, Value& out) {
        if (j.is_null()) return out = Value(), true;
        if (j.is_string()) {
            SceneObject* o = resolvePath(j.get<std::string>());
            if (!o) {
                warn(path, fieldName, "no object at path \"" + j.get<std::string>() + "\"; the reference stays empty");
                return false;
            }
            if (f.kind == FieldKind::Component) {
                const TypeInfo* want = w_.types().find(f.refType);
                Component* c = want ? o->getComponent(*want) : nullptr;
                if (!c) {
                    warn(path, fieldName, "the object \"" + j.get<std::string>() + "\" has no " +
                                              (want ? want->name : std::string("component of that type")));
                    return false;
                }
                return out = Value(Ref<Component>(c)), true;
            }
            return out = Value(Ref<SceneObject>(o)), true;
        }
        if (j.is_object() && j.contains("template") && j["template"].is_string()) {
            SceneObject* proto = w_.prototype(j["template"].get<std::string>());
            if (!proto) {
                warn(path, fieldName, "no template named \"" + j["template"].get<std::string>() + "\"");
                return false;
            }
            return out = Value(Ref<SceneObject>(proto)), true;
        }
        if (j.is_object() && j.contains("path") && j["path"].is_string()) {
            SceneObject* o = resolvePath(j["path"].get<std::string>());
            if (!o) {
                warn(path, fieldName, "no object at path \"" + j["path"].get<std::string>() + "\"");
                return false;
            }
            if (j.contains("component")) {
                const TypeInfo* t = j["component"].is_string() ? w_.types().find(j["component"].get<std::string>()) : nullptr;
                Component* c = t ? o->getComponent(*t) : nullptr;
                if (!c) {
                    warn(path, fieldName, "the object \"" + j["path"].get<std::string>() + "\" has no component " + shown(j["component"]));
                    return false;
                }
                return out = Value(Ref<Component>(c)), true;
            }
            return out = Value(Ref<SceneObject>(o)), true;
        }
        warn(path, fieldName, "a reference is an object path, {\"path\": ..., \"component\": ...} or {\"template\": ...}");
        return false;
    }

    bool binding(const json& j, const std::string& path, const std::string& fieldName, Value& out) {
        if (!j.is_object() || !j.contains("target") || !j["target"].is_string() || !j.contains("method") ||
            !j["method"].is_string()) {
            warn(path, fieldName, "a binding is {\"target\": path, \"method\": name, \"arg\": optional value}");
            return false;
        }
        std::string target = j["target"].get<std::string>();
        std::string method = j["method"].get<std::string>();
        SceneObject* o = resolvePath(target);
        if (!o) {
            warn(path, fieldName, "no object at path \"" + target + "\"; the binding is dropped");
            return false;
        }
        Component* c = nullptr;
        if (j.contains("component")) {
            const TypeInfo* t = j["component"].is_string() ? w_.types().find(j["component"].get<std::string>()) : nullptr;
            c = t ? o->getComponent(*t) : nullptr;
        } else {
            for (auto& comp : o->components())
                if (comp->typeInfo().findMethod(method)) {
                    c = comp.get();
                    break;
                }
        }
        const MethodInfo* m = c ? c->typeInfo().findMethod(method) : nullptr;
        if (!c || !m) {
            warn(path, fieldName, "no component on \"" + target + "\" has a method \"" + method + "\"; the binding is dropped");
            return false;
        }
        Value::Array a{Value(Ref<Component>(c)), Value(method)};
        if (auto arg = j.find("arg"); arg != j.end()) {
            int32_t i = 0;
            float x = 0;
            if (arg->is_boolean()) a.push_back(Value(arg->get<bool>()));
            else if (int32Of(*arg, i)) a.push_back(Value(i));
            else if (floatOf(*arg, x)) a.push_back(Value(x));
            else if (arg->is_string()) a.push_back(Value(arg->get<std::string>()));
            else {
                warn(path, fieldName, "a binding's argument is a number, a string or true/false, not " + shown(*arg));
                return false;
            }
        }
        if (m->params.size() != a.size() - 2) {
            warn(path, fieldName, c->typeName() + "." + method + " takes " + std::to_string(m->params.size()) +
                                      " argument(s); the binding is dropped");
            return false;
        }
        // the argument must be one the method can take, or every press of the button fails
        if (a.size() == 3) {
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
                warn(path, fieldName, c->typeName() + "." + method + " cannot take the argument " + shown(*j.find("arg")) +
                                          "; the binding is dropped");
                return false;
            }
        }
        return out = Value(std::move(a)), true;
    }

    struct Deferred {
        Ref<Component> comp;
        const FieldInfo* field;
        const json* value;
        const std::string* path;  ///< the object's, kept once in paths_ for all its fields
    };
    std::deque<std::string> paths_;
    World& w_;
    const Content& c_;
    const json* settings_;
    std::string file_;
    Report report_;
    std::vector<Deferred> deferred_;
    SceneObject* templateRoot_ = nullptr;
    std::vector<SceneObject*> sceneRoots_;
    std::unordered_map<std::string, SceneObject*> resolved_;  ///< scene paths walked so far
};

}  // namespace

bool Content::buildScene(World& world, std::string_view name, const std::function<void(const ContentIssue&)>& report) const {
    std::string file = "scenes/" + std::string(name) + ".json";
    std::string err;
    std::shared_ptr<const json> settingsDoc = impl_->document(impl_->settingsFile, err);
    err.clear();
    auto doc = impl_->document(file, err);
    Builder b(world, *this, settingsDoc.get(), file, report);
    if (!doc) {
        b.issue(ContentIssue::Severity::Error, "", "", err + "; the scene is left empty");
        return false;
    }
    for (const std::string& note : impl_->doubledIn(file)) b.warn("", "", note);
    if (!doc->is_object() || !doc->contains("objects") || !(*doc)["objects"].is_array()) {
        b.issue(ContentIssue::Severity::Error, "", "", "a scene file holds {\"objects\": [...]}; the scene is left empty");
        return false;
    }
    std::vector<std::unique_ptr<SceneObject>> roots;
    for (auto& oj : (*doc)["objects"])
        if (auto o = b.object(oj, "", 0)) roots.push_back(std::move(o));
    std::vector<SceneObject*> raw;
    for (auto& r : roots) raw.push_back(r.get());
    b.setSceneRoots(raw);
    b.resolve();
    world.placeScene(std::move(roots));
    return true;
}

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
    if (impl_->templateDepth > 8) {
        b.issue(ContentIssue::Severity::Error, "", "", "templates include each other more than 8 deep");
        return nullptr;
    }
    auto doc = impl_->document(file, err);
    if (!doc) {
        b.issue(ContentIssue::Severity::Error, "", "", err);
        return nullptr;
    }
    for (const std::string& note : impl_->doubledIn(file)) b.warn("", "", note);
    ++impl_->templateDepth;
    auto root = b.object(*doc, "", 0);
    --impl_->templateDepth;
    if (!root) return nullptr;
    b.setTemplateScope(root.get());
    b.resolve();
    return root;
}

}  // namespace platform
