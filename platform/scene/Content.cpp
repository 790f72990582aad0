#include "platform/scene/Content.h"

#include <cmath>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <stdexcept>
#include <unordered_map>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Model.h"
#include "platform/scene/RigFile.h"
#include "platform/core/Renderer.h"
#include "platform/core/World.h"
#include "platform/core/Describe.h"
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

namespace {

// The largest content file is a few megabytes; ten times that is the most any file may hold, so
// that a name pointing at a device or a huge file is refused instead of read until memory runs out.
constexpr size_t kMaxContentFileBytes = size_t(64) << 20;

std::string tooLarge(uintmax_t bytes) {
    return "is " + std::to_string(bytes >> 20) + " MB, more than a content file can hold (" +
           std::to_string(kMaxContentFileBytes >> 20) + " MB)";
}

// A file of the content folder: a regular file (not a device, a pipe or a folder) of a size a
// content file can have.
bool readContentFile(const std::string& path, std::string& text, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    if (ec || !fs::exists(st)) {
        error = "cannot read the file (is the content folder complete?)";
        return false;
    }
    if (!fs::is_regular_file(st)) {
        error = "is not a regular file";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the file (is the content folder complete?)";
        return false;
    }
    // read no more than the cap allows, whatever the size said a moment ago
    char buffer[1 << 16];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<size_t>(in.gcount()));
        if (text.size() > kMaxContentFileBytes) {
            error = tooLarge(text.size()) + "; it is not read";
            return false;
        }
    }
    if (in.bad()) {
        error = "cannot read the file (a read error)";
        return false;
    }
    return true;
}

// Builds the document in one pass, as the library's own reader does, and notes each key that an
// object holds twice (JSON keeps the last one silently) with the object's name or component type.
// Every value is touched once: large arrays read in linear time.
class DocumentReader {
public:
    json root;
    std::string error;
    std::vector<std::string> notes;

    bool null() { return value(nullptr); }
    bool boolean(bool v) { return value(v); }
    bool number_integer(json::number_integer_t v) { return value(v); }
    bool number_unsigned(json::number_unsigned_t v) { return value(v); }
    bool number_float(json::number_float_t v, const json::string_t&) { return value(v); }
    bool string(json::string_t& v) { return value(std::move(v)); }
    bool binary(json::binary_t& v) { return value(json::binary(std::move(v))); }
    bool start_object(std::size_t) {
        open_.push_back({place(json::value_t::object), nullptr, {}});
        return true;
    }
    bool key(json::string_t& k) {
        Open& o = open_.back();
        json::object_t& members = o.node->get_ref<json::object_t&>();
        auto [it, fresh] = members.try_emplace(std::move(k));
        if (!fresh) {
            o.doubled.push_back(it->first);
            it->second = nullptr;  // the last one is used
        }
        o.member = &it->second;
        return true;
    }
    bool end_object() {
        const Open& o = open_.back();
        for (const std::string& key : o.doubled) {
            std::string owner = "an object";
            if (auto n = o.node->find("name"); n != o.node->end() && n->is_string())
                owner = "the object \"" + n->get<std::string>() + "\"";
            else if (auto t = o.node->find("type"); t != o.node->end() && t->is_string())
                owner = "a " + t->get<std::string>() + " entry";
            notes.push_back("the key \"" + key + "\" appears more than once in " + owner + "; the last one is used");
        }
        open_.pop_back();
        return true;
    }
    bool start_array(std::size_t) {
        open_.push_back({place(json::value_t::array), nullptr, {}});
        return true;
    }
    bool end_array() {
        open_.pop_back();
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const json::exception& e) {
        error = e.what();  // a syntax error with its position, or a number beyond a double's range
        return false;
    }

private:
    struct Open {
        json* node;
        json* member;  // the member whose key came last (objects)
        std::vector<std::string> doubled;
    };
    /// Where the next value goes: the root, the end of the open array, or the member just named.
    json* place(json v) {
        if (open_.empty()) {
            root = std::move(v);
            return &root;
        }
        Open& o = open_.back();
        if (o.node->is_array()) {
            json::array_t& items = o.node->get_ref<json::array_t&>();
            items.push_back(std::move(v));
            return &items.back();
        }
        *o.member = std::move(v);
        return o.member;
    }
    template <class T>
    bool value(T&& v) {
        place(json(std::forward<T>(v)));
        return true;
    }
    std::vector<Open> open_;
};

}  // namespace

struct Content::Impl {
    std::map<std::string, std::string> memory;  // in-memory content (tests)
    bool inMemory = false;
    std::string dir;
    mutable std::map<std::string, std::shared_ptr<const json>, std::less<>> cache;
    // Keys a file holds twice in one object (JSON keeps the last silently), by file.
    mutable std::map<std::string, std::vector<std::string>, std::less<>> doubled;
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
        } else if (!readContentFile(dir + "/" + rel, text, error)) {
            return nullptr;
        }
        if (text.size() > kMaxContentFileBytes) {
            error = tooLarge(text.size());
            return nullptr;
        }
        DocumentReader reader;
        json::sax_parse(text, &reader);
        if (!reader.error.empty()) {
            error = "is not valid JSON: " + reader.error;
            return nullptr;
        }
        auto p = std::make_shared<const json>(std::move(reader.root));
        cache.emplace(rel, p);
        if (!reader.notes.empty()) doubled.emplace(rel, std::move(reader.notes));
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
    switch (j.type()) {
        case json::value_t::number_float: out = static_cast<float>(*j.get_ptr<const json::number_float_t*>()); break;
        case json::value_t::number_integer: out = static_cast<float>(*j.get_ptr<const json::number_integer_t*>()); break;
        case json::value_t::number_unsigned: out = static_cast<float>(*j.get_ptr<const json::number_unsigned_t*>()); break;
        default: return false;
    }
    return std::isfinite(out);
}

// The numbers of scene data and assets stay within a million (metres, seconds, metres a second,
// points of damage): far beyond anything the game uses, and small enough that products of
// positions, sizes and speeds stay finite floats and convert to whole numbers soundly.
constexpr float kMaxMagnitude = 1e6f;
const char* const kBeyond = " is beyond a million, far outside what the game uses";

constexpr float kMaxClipSeconds = 600;

bool bounded(float x) { return std::fabs(x) <= kMaxMagnitude; }

// A number of an asset entry; anything else makes the entry invalid.
float assetNumber(const json& j) {
    float f = 0;
    if (!floatOf(j, f) || !bounded(f)) throw std::invalid_argument(shown(j) + " is not a number within a million");
    return f;
}

// Names in the index become file names: letters, digits, blank, '_' and '-' only.
bool safeName(const std::string& n) {
    if (n.empty() || n.size() > 64) return false;
    for (unsigned char c : n)
        if (!(std::isalnum(c) || c == '_' || c == '-' || c == ' ')) return false;
    return true;
}

// A file the index names (the assets, the settings): a .json file inside the content folder,
// perhaps in a sub-folder, named with the letters of `safeName` and dots; never absolute, never
// climbing out with "..", never a hidden file.
bool safeFileName(const std::string& n) {
    if (n.size() < 6 || n.size() > 200 || n.compare(n.size() - 5, 5, ".json") != 0) return false;
    size_t start = 0;
    while (start <= n.size()) {
        size_t slash = n.find('/', start);
        if (slash == std::string::npos) slash = n.size();
        const std::string_view part(n.data() + start, slash - start);
        if (part.empty() || part.front() == '.' || part.front() == ' ') return false;
        for (unsigned char c : part)
            if (!(std::isalnum(c) || c == '_' || c == '-' || c == ' ' || c == '.')) return false;
        start = slash + 1;
    }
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
        if (it == index->end()) return std::string(usual);
        if (it->is_string() && safeFileName(it->get_ref<const std::string&>())) return it->get<std::string>();
        issues_.push_back({ContentIssue::Severity::Error, "index.json", "", key,
                           "must name a .json file inside the content folder (such as " + std::string(usual) + "), not " +
                               shown(*it) + "; " + usual + " is read"});
        return std::string(usual);
    };

    // assets
    std::string assetsFile = fileOf("assets", "assets.json");
    if (auto doc = impl_->document(assetsFile, err)) {
        for (const std::string& note : impl_->doubledIn(assetsFile))
            issues_.push_back({ContentIssue::Severity::Warning, assetsFile, "", "", note});
        if (!doc->is_object()) issues_.push_back({ContentIssue::Severity::Error, assetsFile, "", "", "must hold an object; no asset is read"});
        auto readKind = [&](const char* kind, auto make) {
            const std::string group = std::string(kind) == "mesh" ? "meshes" : std::string(kind) + "s";  // "models" too
            auto it = doc->find(group);
            if (it == doc->end()) return;
            if (!it->is_object()) {
                issues_.push_back({ContentIssue::Severity::Error, assetsFile, "", group, "must be an object of named entries"});
                return;
            }
            for (auto a = it->begin(); a != it->end(); ++a) {
                std::unique_ptr<Asset> asset;
                std::string why;
                try {
                    asset = make(a.key(), a.value());
                } catch (const std::exception& e) {
                    why = e.what();  // a value of the wrong kind inside the entry
                }
                if (!asset) {
                    issues_.push_back({ContentIssue::Severity::Error, assetsFile, a.key(), kind,
                                       "is not a valid entry" + (why.empty() ? std::string() : ": " + why)});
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
            std::string image = j.value("image", std::string());
            if (!image.empty() && !Sprite::validImageName(image)) return nullptr;  // a name, never a path
            Sprite::Border border;
            if (auto b = j.find("border"); b != j.end()) {
                if (!b->is_array() || b->size() != 4) return nullptr;
                border = {assetNumber((*b)[0]), assetNumber((*b)[1]), assetNumber((*b)[2]), assetNumber((*b)[3])};
            }
            const float ppu = j.contains("pixelsPerUnit") ? assetNumber(j["pixelsPerUnit"]) : 1.0f;
            if (!(ppu > 0)) return nullptr;
            return std::make_unique<Sprite>(name, col, std::move(image), border, ppu);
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
        // models: binary glTF files in the content's models/ folder, named by a plain file name
        // (never a path); the file is not read here, only looked for, so `hunt validate` can
        // report one that is missing
        readKind("model", [this, assetsFile](const std::string& name, const json& j) -> std::unique_ptr<Asset> {
            if (!j.is_object()) return nullptr;
            Model::Info info;
            info.file = j.value("file", name + ".glb");
            const std::string& f = info.file;
            if (f.size() < 5 || f.compare(f.size() - 4, 4, ".glb") != 0 || !safeName(f.substr(0, f.size() - 4)) ||
                f.find(' ') != std::string::npos) {
                issues_.push_back({ContentIssue::Severity::Error, assetsFile, name, "file",
                                   "\"" + f + "\" is not a model file name (letters, digits, _ and - before .glb)"});
                return nullptr;
            }
            info.category = j.value("kind", std::string());
            if (auto c = j.find("clips"); c != j.end()) {
                if (!c->is_object()) return nullptr;
                for (auto it = c->begin(); it != c->end(); ++it) {
                    Model::Clip clip;
                    clip.name = it.key();
                    if (!it->is_object()) return nullptr;
                    if (auto d = it->find("duration"); d != it->end()) clip.duration = assetNumber(*d);
                    if (auto v = it->find("speed"); v != it->end()) clip.speed = assetNumber(*v);
                    if (clip.duration < 0 || clip.speed < 0) return nullptr;
                    info.clips.push_back(std::move(clip));
                }
            }
            if (auto n = j.find("nodes"); n != j.end()) {
                if (!n->is_array()) return nullptr;
                for (auto& e : *n) info.nodes.push_back(e.get<std::string>());
            }
            if (auto b = j.find("bounds"); b != j.end()) {
                if (!b->is_array() || b->size() != 2 || !(*b)[0].is_array() || (*b)[0].size() != 3 || !(*b)[1].is_array() ||
                    (*b)[1].size() != 3)
                    return nullptr;
                info.boundsMin = {assetNumber((*b)[0][0]), assetNumber((*b)[0][1]), assetNumber((*b)[0][2])};
                info.boundsMax = {assetNumber((*b)[1][0]), assetNumber((*b)[1][1]), assetNumber((*b)[1][2])};
            }
            info.triangles = static_cast<long>(j.value("triangles", 0.0));
            info.joints = static_cast<int>(j.value("joints", 0.0));
            info.bytes = static_cast<long>(j.value("bytes", 0.0));
            if (!impl_->inMemory) {
                info.path = dir_ + "/models/" + f;
                std::error_code ec;
                if (!std::filesystem::is_regular_file(info.path, ec))
                    issues_.push_back({ContentIssue::Severity::Error, assetsFile, name, "file",
                                       "models/" + f + " is missing; the renderer draws the object's primitive shape instead"});
            }
            // the rig: a file of the content's rigs/ folder, or the rig itself (a test's content)
            std::shared_ptr<ModelData> rig;
            if (auto r = j.find("rig"); r != j.end()) {
                std::string problem;
                auto data = std::make_shared<ModelData>();
                if (r->is_string()) {
                    info.rigFile = r->get<std::string>();
                    const std::string& rf = info.rigFile;
                    if (rf.size() < 6 || rf.compare(rf.size() - 5, 5, ".json") != 0 || !safeName(rf.substr(0, rf.size() - 5))) {
                        problem = "\"" + rf + "\" is not a rig file name (letters, digits, _ and - before .json)";
                    } else if (impl_->inMemory) {
                        auto it = impl_->memory.find("rigs/" + rf);
                        if (it == impl_->memory.end()) problem = "rigs/" + rf + " is missing";
                        else if (readRigText(it->second, "rigs/" + rf, *data, problem)) rig = data;
                    } else {
                        const std::string at = dir_ + "/rigs/" + rf;
                        std::error_code ec;
                        if (!std::filesystem::is_regular_file(at, ec)) problem = "rigs/" + rf + " is missing";
                        else if (readRigFile(at, *data, problem)) rig = data;
                    }
                } else if (r->is_object()) {
                    if (readRigText(r->dump(), name, *data, problem)) rig = data;
                } else {
                    problem = "a rig is a file name or the rig itself";
                }
                if (!problem.empty())
                    issues_.push_back({ContentIssue::Severity::Error, assetsFile, name, "rig",
                                       problem + "; the body colliders of this model stand still"});
            }
            auto model = std::make_unique<Model>(name, std::move(info));
            if (rig) model->setRig(std::move(rig));
            return model;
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
            // a clip plays for at most ten minutes (the longest music is under a minute): the
            // sound is made from its length, and a longer one would take all memory
            float length = 1.0f;
            if (j.contains("length") && !floatOf(j["length"], length)) length = -1;
            if (!(length >= 0 && length <= kMaxClipSeconds))
                throw std::invalid_argument("its length " + shown(j["length"]) + " is outside 0 to 600 seconds");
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
    /// The keys of an object entry.
    enum class ObjectKey { Name, Template, Components, Children, Tag, Active, Position, Rotation, Scale, Other };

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

    /// Where an object sits: its name (the object's own, which nothing changes while the scene
    /// builds) under its parent. A scene holds hundreds of objects and warns about few or none,
    /// so "A/B/C" is spelled out only for a warning.
    struct Place {
        const Place* parent;
        const std::string* name;
    };
    static std::string pathOf(const Place* p) {
        if (!p) return {};
        return p->parent ? pathOf(p->parent) + "/" + *p->name : *p->name;
    }

    std::unique_ptr<SceneObject> object(const json& j, const Place* parent, int depth) {
        if (!j.is_object()) {
            warn(pathOf(parent), "", "an object entry must be a JSON object; it is skipped");
            return nullptr;
        }
        if (depth > 64) {
            warn(pathOf(parent), "", "objects nest more than 64 deep; the rest is skipped");
            return nullptr;
        }
        if (objects_ >= kMaxObjects) {
            if (objects_++ == kMaxObjects)
                warn(pathOf(parent), "", "the file builds more than " + std::to_string(kMaxObjects) + " objects; the rest is skipped");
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
        if (templateJ) {
            if (!templateJ->is_string()) {
                warn(pathOf(parent), "template", "must be a template name");
            } else if (std::string chain = cycleTo(templateJ->get_ref<const std::string&>()); !chain.empty()) {
                warn(parent ? pathOf(parent) + "/" + name : name, "template",
                     "the template \"" + templateJ->get_ref<const std::string&>() + "\" would hold itself (" + chain +
                         "); an empty object stands in");
            } else if (SceneObject* proto = w_.prototype(templateJ->get_ref<const std::string&>())) {
                const size_t size = treeSize(*proto);
                if (objects_ + size > kMaxObjects) {
                    warn(pathOf(parent), "template", "the file would build more than " + std::to_string(kMaxObjects) +
                                                         " objects; the rest is skipped");
                    return nullptr;
                }
                objects_ += size - 1;  // the entry's own object is counted below
                obj = w_.cloneDetached(*proto);
                instance = true;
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
        const Place* here = &places_.emplace_back(Place{parent, &obj->name()});

        if (!more) {
            for (size_t i = 0; i < owned; ++i) ownKey(*obj, here, own[i].key, *own[i].name, *own[i].value);
        } else {
            for (const auto& [k, v] : keys) ownKey(*obj, here, objectKey(k), k, v);
        }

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
                warn(pathOf(here), k, "unknown key of an object entry (name, tag, active, position, rotation, scale, "
                                      "template, components, children)");
                break;
        }
    }

    void component(SceneObject& obj, const json& cj, const Place* at, bool instance) {
        const json* typeJ = nullptr;
        if (cj.is_object())
            if (auto t = cj.find("type"); t != cj.end()) typeJ = &*t;
        if (!typeJ || !typeJ->is_string()) {
            warn(pathOf(at), "components", "each component needs a \"type\"; the entry is skipped");
            return;
        }
        const std::string& type = typeJ->get_ref<const std::string&>();
        const TypeInfo* t = w_.types().find(type);
        if (!t || !t->factory) {
            warn(pathOf(at), type, "unknown component type \"" + type + "\"; the component is skipped");
            return;
        }
        Component* comp = instance ? obj.getComponent(*t) : nullptr;  // a template instance overrides its own
        if (!comp) comp = obj.addComponent(*t);
        for (const auto& [k, v] : cj.get_ref<const json::object_t&>()) {
            if (isKey(k, "type")) continue;
            if (isKey(k, "enabled")) {
                if (v.is_boolean()) comp->setEnabled(v.get<bool>());
                else warn(pathOf(at), type + ".enabled", "must be true or false");
                continue;
            }
            const FieldInfo* f = t->findField(k);
            if (!f) {
                warn(pathOf(at), type + "." + k, "no field of that name on " + type + "; it is ignored");
                continue;
            }
            if (f->internal) {
                warn(pathOf(at), type + "." + k, "is private state that scene files cannot set; it is ignored");
                continue;
            }
            deferred_.push_back({Ref<Component>(comp), f, &v, at, needsResolving(f->kind)});
        }
    }

    /// The cycle that `name` would close among the templates being built ("Deer -> DeerCarcass ->
    /// Deer"), or empty when it is not one of them.
    std::string cycleTo(const std::string& name) const {
        const std::vector<std::string>& building = w_.prototypesBuilding();
        auto it = std::find(building.begin(), building.end(), name);
        if (it == building.end()) return {};
        std::string chain;
        for (; it != building.end(); ++it) chain += *it + " -> ";
        return chain + name;
    }

    static size_t treeSize(const SceneObject& o) {
        size_t n = 1;
        for (auto& c : o.children()) n += treeSize(*c);
        return n;
    }

    void setTemplateScope(SceneObject* root) { templateRoot_ = root; }
    void setSceneRoots(std::vector<SceneObject*> roots) { sceneRoots_ = std::move(roots); }

    /// Fill the fields: references resolve now that the whole tree exists.
    void resolve() {
        // plain values first, then references, in file order within each
        for (int pass = 0; pass < 2; ++pass) {
            for (auto& d : deferred_) {
                if (d.reference != (pass == 1)) continue;
                Component* comp = d.comp.get();
                if (!comp) continue;
                const FieldAt at{d.place, comp, d.field};
                Value v;
                if (!valueOf(*d.value, *d.field, false, at, v)) continue;
                std::string err;
                if (!d.field->set(comp, v, err)) warn(at, err + "; the field keeps its default");
            }
        }
    }

private:
    /// `k` is the key `lit` (a literal of N - 1 letters); compared in place, with no call.
    template <size_t N>
    static bool isKey(const std::string& k, const char (&lit)[N]) {
        return k.size() == N - 1 && std::memcmp(k.data(), lit, N - 1) == 0;
    }
    static ObjectKey objectKey(const std::string& k) {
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
        static constexpr size_t kWhole = static_cast<size_t>(-1);
        const Place* place;
        const Component* comp;
        const FieldInfo* field;
        size_t index = kWhole;
    };
    void warn(const FieldAt& at, const std::string& msg) {
        std::string name = at.comp->typeName() + "." + at.field->name;
        if (at.index != FieldAt::kWhole) name += "[" + std::to_string(at.index) + "]";
        warn(pathOf(at.place), name, msg);
    }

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
                if (n == 4) return out = Value(Color{x[0], x[1], x[2], x[3]}), true;
                if (n == 3) return out = Value(Color{x[0], x[1], x[2], 1.0f}), true;
                return false;
            default: return false;
        }
    }

    SceneObject* resolvePath(std::string_view p) {
        if (templateRoot_) {
            if (p.empty() || p == ".") return templateRoot_;
            return walk(templateRoot_, p, 0);
        }
        // The tree stands still while references resolve, and a scene names the same objects
        // many times over (every level's list entries): each path is walked once. The paths are
        // the documents' own strings, which outlive the build.
        if (auto it = resolved_.find(p); it != resolved_.end()) return it->second;
        size_t slash = p.find('/');
        std::string_view first = p.substr(0, slash);
        SceneObject* found = nullptr;
        for (SceneObject* r : sceneRoots_)
            if (r->name() == first) {
                found = slash == std::string_view::npos ? r : walk(r, p, slash + 1);
                break;
            }
        if (!sceneRoots_.empty()) resolved_.emplace(p, found);
        return found;
    }
    static SceneObject* walk(SceneObject* cur, std::string_view p, size_t start) {
        while (cur && start <= p.size()) {
            size_t slash = p.find('/', start);
            cur = cur->findChild(p.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
            if (slash == std::string_view::npos) break;
            start = slash + 1;
        }
        return cur;
    }

    bool valueOf(const json& j, const FieldInfo& f, bool element, const FieldAt& at, Value& out, int settingDepth = 0) {
        if (j.is_object())
            if (auto sj = j.find("setting"); sj != j.end()) {
                const json* s = settings_ && sj->is_string() ? settingJson(*settings_, sj->get_ref<const std::string&>()) : nullptr;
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
            case FieldKind::Component:
                return reference(j, f, at, out);
            case FieldKind::Binding:
                return binding(j, at, out);
            case FieldKind::Handle:
                break;  // made by the engine at run time, never by scene files
        }
        warn(at, "expects " + std::string(f.isArray ? "elements of kind " : "a value of kind ") + fieldKindName(f.kind) +
                     ", not " + shown(j));
        return false;
    }

    /// The string under `key` of an object entry, or null.
    static const std::string* stringAt(const json& j, const char* key) {
        auto it = j.find(key);
        return it != j.end() && it->is_string() ? &it->get_ref<const std::string&>() : nullptr;
    }

    bool reference(const json& j, const FieldInfo& f, const FieldAt& at, Value& out) {
        if (j.is_null()) return out = Value(), true;
        if (j.is_string()) {
            const std::string& p = j.get_ref<const std::string&>();
            SceneObject* o = resolvePath(p);
            if (!o) {
                warn(at, "no object at path \"" + p + "\"; the reference stays empty");
                return false;
            }
            if (f.kind == FieldKind::Component) {
                const TypeInfo* want = w_.types().find(f.refType);
                Component* c = want ? o->getComponent(*want) : nullptr;
                if (!c) {
                    warn(at, "the object \"" + p + "\" has no " + (want ? want->name : std::string("component of that type")));
                    return false;
                }
                return out = Value(Ref<Component>(c)), true;
            }
            return out = Value(Ref<SceneObject>(o)), true;
        }
        if (j.is_object()) {
            if (const std::string* name = stringAt(j, "template")) {
                if (std::string chain = cycleTo(*name); !chain.empty()) {
                    warn(at, "refers to the template \"" + *name + "\" while it is being built (" + chain +
                                 "): a template cannot hold itself; the reference stays empty");
                    return false;
                }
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
        if (m->params.size() != a.size() - 2) {
            warn(at, c->typeName() + "." + *method + " takes " + std::to_string(m->params.size()) +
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
                warn(at, c->typeName() + "." + *method + " cannot take the argument " + shown(*arg) +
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
        const Place* place;  ///< the object's
        bool reference;      ///< filled once the whole tree exists
    };
    std::deque<Place> places_;
    World& w_;
    const Content& c_;
    const json* settings_;
    std::string file_;
    Report report_;
    std::deque<Deferred> deferred_;  // in small blocks: no large block to find in a worn heap
    SceneObject* templateRoot_ = nullptr;
    /// Objects built from this file so far, template instances with their whole trees: a hundred
    /// times the largest scene, so that templates that include each other many times over stop.
    static constexpr size_t kMaxObjects = 100000;
    size_t objects_ = 0;
    std::vector<SceneObject*> sceneRoots_;
    std::unordered_map<std::string_view, SceneObject*> resolved_;  ///< scene paths walked so far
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
        if (auto o = b.object(oj, nullptr, 0)) roots.push_back(std::move(o));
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
    // The templates being built, this one among them while its tree is made and its references
    // resolve: one that includes or refers to a template of the list closes a cycle.
    std::vector<std::string>& building = world.prototypesBuilding();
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
    struct Done {
        std::vector<std::string>& list;
        ~Done() { list.pop_back(); }
    } done{building};
    auto root = b.object(*doc, nullptr, 0);
    if (!root) return nullptr;
    b.setTemplateScope(root.get());
    b.resolve();
    return root;
}

}  // namespace platform
