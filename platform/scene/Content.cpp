/*
 * Loads a game's content, from a folder or from texts in memory, into assets and settings, and
 * hands it to a world. Both factories set the source and then call `init`, which reads the index
 * first because it names the scenes, the templates and the files to read next. Each of these JSON
 * documents goes through `Impl::document`, which checks size and syntax and caches the result. An
 * index that cannot be read or is not an object fails the load; later problems are gathered as
 * issues while the usable rest is kept.
 */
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
#include "platform/core/Describe.h"
#include "platform/core/Model.h"
#include "platform/core/Renderer.h"
#include "platform/core/World.h"
#include "platform/scene/ContentFiles.h"
#include "platform/scene/RigFile.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/Widgets.h"

namespace platform {

using namespace content_internal;

// Empty parts are left out with their colon: file "a.json", no object and field "clips" give
// "a.json: clips: " and then the message.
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

// The text starts with a verb because `init` puts the file's path before it. Sizes are whole
// megabytes rounded down: 70000000 bytes read as 66 MB.
std::string tooLarge(uintmax_t bytes) {
    return "is " + std::to_string(bytes >> 20) + " MB, more than a content file can hold (" +
           std::to_string(kMaxContentFileBytes >> 20) + " MB)";
}

// A file of the content folder: a regular file (not a device, a pipe or a folder) of a size a
// content file can have.
bool readContentFile(const std::string& path, std::string& text, std::string& error) {
    namespace fs = std::filesystem;
    // With an error code the file system reports a failure here instead of throwing.
    std::error_code ec;
    // `status` follows symbolic links, so a link is judged by what it points at: one to a device
    // is refused below, one to a regular file is read.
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
    // The last block is usually short, which makes `read` fail although bytes arrived; `gcount`
    // keeps them. A file of 100000 bytes comes as 65536 and then 34464, and the next read gets 0
    // and ends the loop.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<size_t>(in.gcount()));
        // Tested after every block, so the text never grows more than one block past the cap.
        if (text.size() > kMaxContentFileBytes) {
            error = tooLarge(text.size()) + "; it is not read";
            return false;
        }
    }
    // The loop ends with the fail bit set even after a complete read, so `bad` is what tells a
    // real read error from the end of the file.
    if (in.bad()) {
        error = "cannot read the file (a read error)";
        return false;
    }
    return true;
}

// Builds the document in one pass, as the library's own reader does, and notes each key that an
// object holds twice (JSON keeps the last one silently) with the object's name or component type.
// Every value is touched once: large arrays read in linear time.
// NOLINTNEXTLINE(bugprone-exception-escape): only the json value's own destructor could throw
class DocumentReader {
public:
    // Complete once the parse has ended with `error` empty; after a syntax error it holds whatever
    // was built up to there.
    json root;
    std::string error;
    std::vector<std::string> notes;

    // The parser calls these handlers in document order. Returning true tells it to go on;
    // `parse_error` alone returns false.
    bool null() { return value(nullptr); }
    bool boolean(bool v) { return value(v); }
    bool number_integer(json::number_integer_t v) { return value(v); }
    bool number_unsigned(json::number_unsigned_t v) { return value(v); }
    bool number_float(json::number_float_t v, const json::string_t&) { return value(v); }
    bool string(json::string_t& v) { return value(std::move(v)); }
    bool binary(json::binary_t& v) { return value(json::binary(std::move(v))); }
    // The empty container is put in its final place first and then filled through the pointer, so
    // closing it needs no move or copy.
    bool start_object(std::size_t) {
        open_.push_back({place(json::value_t::object), nullptr, {}});
        return true;
    }
    // Reserves the member and remembers it for the value that follows. In {"a": 1, "a": 2} the
    // second key finds the first member, notes "a" and resets it, and the 2 then lands there.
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
    // The notes are written at the closing brace because the "name" or "type" that identifies the
    // owner may come after the doubled key. A name is preferred over a type, and with neither the
    // owner is just "an object".
    bool end_object() {
        const Open& o = open_.back();
        for (const std::string& key : o.doubled) {
            std::string owner = "an object";
            if (auto n = o.node->find("name"); n != o.node->end() && n->is_string())
                owner = "the object \"" + n->get<std::string>() + "\"";
            else if (auto t = o.node->find("type"); t != o.node->end() && t->is_string())
                owner = "a " + t->get<std::string>() + " entry";
            notes.push_back(std::string("the key \"")
                                .append(key)
                                .append("\" appears more than once in ")
                                .append(owner)
                                .append("; the last one is used"));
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
    // `document` tells success by an empty `error`, so the message must be stored here; returning
    // false ends the parse.
    bool parse_error(std::size_t, const std::string&, const json::exception& e) {
        error = e.what();  // a syntax error with its position, or a number beyond a double's range
        return false;
    }

private:
    // A container whose end has not been read yet; `open_` holds them from the outermost to the
    // innermost.
    struct Open {
        json* node;
        json* member;  // the member whose key came last (objects)
        std::vector<std::string> doubled;
    };
    /// Where the next value goes: the root, the end of the open array, or the member just named.
    json* place(json v) {
        // With nothing open, the value is the outermost one of the document.
        if (open_.empty()) {
            root = std::move(v);
            return &root;
        }
        Open& o = open_.back();
        if (o.node->is_array()) {
            json::array_t& items = o.node->get_ref<json::array_t&>();
            items.push_back(std::move(v));
            // This pointer may be kept in `open_` although the array is a vector: the array gets
            // its next item only after this one has closed, so it does not reallocate while the
            // pointer is in use.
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

// Parses a file once and then shares the same document with every caller. A failure is not cached,
// so the next call tries again. Notes on doubled keys are stored under the same file name, for the
// caller to turn into warnings.
std::shared_ptr<const json> Content::Impl::document(const std::string& rel, std::string& error) const {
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
    // Texts held in memory have not passed the check in `readContentFile`, so the cap is applied
    // here as well.
    if (text.size() > kMaxContentFileBytes) {
        error = tooLarge(text.size());
        return nullptr;
    }
    DocumentReader reader;
    // The return value is not needed, because a failed parse leaves its message in the reader.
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

Content::~Content() = default;

namespace {
// The longest clip accepted, the limit included. The clip reader's message spells out 600, so
// change the two together.
constexpr float kMaxClipSeconds = 600;

// A number of an asset entry; anything else makes the entry invalid.
float assetNumber(const json& j) {
    float f = 0;
    // `readKind` catches this, so one bad number drops the whole entry, and the text becomes the
    // reason shown in the issue.
    if (!floatOf(j, f) || !bounded(f)) throw std::invalid_argument(shown(j) + " is not a number within a million");
    return f;
}

// Names in the index become file names: letters, digits, blank, '_' and '-' only.
bool safeName(const std::string& n) {
    if (n.empty() || n.size() > 64) return false;
    // The characters are taken as unsigned because `isalnum` is undefined for negative values,
    // which a plain char can have beyond ASCII.
    for (unsigned char c : n)
        if (!(std::isalnum(c) || c == '_' || c == '-' || c == ' ')) return false;
    return true;
}

// A file the index names (the assets, the settings): a .json file inside the content folder,
// perhaps in a sub-folder, named with the letters of `safeName` and dots; never absolute, never
// climbing out with "..", never a hidden file.
bool safeFileName(const std::string& n) {
    // Six characters are the least that fit: one letter and ".json". The length is tested first so
    // that the subtraction cannot wrap around.
    if (n.size() < 6 || n.size() > 200 || n.compare(n.size() - 5, 5, ".json") != 0) return false;
    size_t start = 0;
    // Checks the path part by part: "maps/a.json" is looked at as "maps" and then "a.json", after
    // which `start` lies past the end and the loop stops.
    while (start <= n.size()) {
        size_t slash = n.find('/', start);
        if (slash == std::string::npos) slash = n.size();
        const std::string_view part(n.data() + start, slash - start);
        // An empty part means a leading or a double slash, so "/a.json" and "x//a.json" fail here.
        // The test for a leading dot covers ".", ".." and hidden names at once.
        if (part.empty() || part.front() == '.' || part.front() == ' ') return false;
        for (unsigned char c : part)
            if (!(std::isalnum(c) || c == '_' || c == '-' || c == ' ' || c == '.')) return false;
        start = slash + 1;
    }
    return true;
}

// Turns nested objects into dotted keys: {"audio": {"volume": 0.5}} sets "audio.volume" to 0.5. A
// value that cannot be used is reported and left out, and the ones beside it are still taken.
void flattenSettings(const json& j, const std::string& prefix, Settings& out, std::vector<ContentIssue>& issues,
                     const std::string& file, int depth = 0) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        std::string key = prefix.empty() ? it.key() : prefix + "." + it.key();
        const json& v = it.value();
        if (v.is_object()) {
            // The root is depth 0, so sixteen levels of objects below it are followed and a
            // seventeenth is refused, which bounds the recursion. The key grows with each level,
            // so the message shows its first 200 characters.
            if (depth >= 16) {
                issues.push_back({ContentIssue::Severity::Error, file, "", key.substr(0, 200),
                                  "settings nest more than 16 deep; the rest is skipped"});
                continue;
            }
            flattenSettings(v, key, out, issues, file, depth + 1);
            continue;
        }
        // Tries the narrowest kind first: a number that fits an int32 stays an integer, and the
        // float test comes after it. The comma in each return assigns the value and then yields
        // true. Null, objects and arrays give false.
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
            // One unusable element refuses the whole array, since dropping just that element would
            // shift the ones after it.
            for (auto& e : v) {
                Value ev;
                if (!scalar(e, ev)) ok = false;
                a.push_back(std::move(ev));
            }
            if (!ok) {
                issues.push_back(
                    {ContentIssue::Severity::Error, file, "", key, "arrays of settings hold plain values only"});
                continue;
            }
            val = Value(std::move(a));
        } else if (!scalar(v, val)) {
            issues.push_back(
                {ContentIssue::Severity::Error, file, "", key,
                 "unsupported setting value " + shown(v) + " (a string, a number, true/false or an array of those)"});
            continue;
        }
        out.set(key, std::move(val));
    }
}

}  // namespace

// ------------------------------------------------------------------ loading the index

std::shared_ptr<Content> Content::load(const std::string& dir, std::string& error) {
    // Held by a shared_ptr from the start, because `install` later calls `shared_from_this`.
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
    // Must be set before `init`, since `document` chooses its source by this flag.
    c->impl_->inMemory = true;
    c->impl_->memory = std::move(files);
    // Stands where a folder's path would in the messages of `init`; no file is opened through it,
    // as the path checks there are skipped for content in memory.
    c->dir_ = "(memory)";
    if (!c->init(error)) return nullptr;
    return c;
}

// Returns false just for the index itself. The assets and the settings can each be absent or
// faulty and the content is still usable, so callers should look at the issues as well as the
// result.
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
    // A missing key leaves the list empty without an issue, and an unusable name is reported and
    // skipped while the others keep their order.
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
        // An absent key quietly gives the usual name; a key with an unusable value is reported and
        // gives the usual name too, so a result can be opened in either case.
        auto it = index->find(key);
        if (it == index->end()) return std::string(usual);
        if (it->is_string() && safeFileName(it->get_ref<const std::string&>())) return it->get<std::string>();
        issues_.push_back({ContentIssue::Severity::Error, "index.json", "", key,
                           "must name a .json file inside the content folder (such as " + std::string(usual) +
                               "), not " + shown(*it) + "; " + usual + " is read"});
        return std::string(usual);
    };

    // assets
    std::string assetsFile = fileOf("assets", "assets.json");
    if (auto doc = impl_->document(assetsFile, err)) {
        for (const std::string& note : impl_->doubledIn(assetsFile))
            issues_.push_back({ContentIssue::Severity::Warning, assetsFile, "", "", note});
        // No return is needed after this: `find` on a json value that is not an object gives
        // `end`, so each `readKind` below leaves at once.
        if (!doc->is_object())
            issues_.push_back(
                {ContentIssue::Severity::Error, assetsFile, "", "", "must hold an object; no asset is read"});
        // Reads one group of entries, calling `make` for each. A `make` refuses an entry by
        // returning null or by throwing, and then just that entry is lost. `kind` is the singular
        // word that `Content::asset` is later asked with; the group in the file is its plural.
        auto readKind = [&](const char* kind, auto make) {
            const std::string group = std::string(kind) == "mesh" ? "meshes" : std::string(kind) + "s";  // "models" too
            auto it = doc->find(group);
            if (it == doc->end()) return;
            if (!it->is_object()) {
                issues_.push_back(
                    {ContentIssue::Severity::Error, assetsFile, "", group, "must be an object of named entries"});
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
                // The lookup table and the list hold plain pointers, and `ownedAssets_` owns the
                // objects. Moving the unique_ptr does not move the asset, so the pointers stay
                // good.
                impl_->assets[kind][a.key()] = asset.get();
                assetList_.push_back(asset.get());
                ownedAssets_.push_back(std::move(asset));
            }
        };
        readKind("sprite", [](const std::string& name, const json& j) -> std::unique_ptr<Asset> {
            if (!j.is_object()) return nullptr;
            Color col{1, 1, 1, 1};
            if (auto c = j.find("color"); c != j.end()) {
                // Three numbers leave the alpha at the 1 set above; four replace it too.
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
            // Written as a negated comparison so that a NaN would be refused along with zero and
            // negative values.
            if (!(ppu > 0)) return nullptr;
            return std::make_unique<Sprite>(name, col, std::move(image), border, ppu);
        });
        readKind("mesh", [](const std::string& name, const json& j) -> std::unique_ptr<Asset> {
            // The key is looked for before `[]` is used, because on a const json `[]` with an
            // absent key is undefined.
            if (!j.is_object() || !j.contains("parts") || !j["parts"].is_array()) return nullptr;
            // An absent key gives the fallback, but a present one of the wrong form throws and so
            // costs the whole mesh, not just the part.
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
                // A shape is stored as its position in the list of enum names, so this relies on
                // that list following the order of the enum's values.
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
            // Without a "file" the entry's own name is used: an entry "deer" looks for deer.glb.
            info.file = j.value("file", name + ".glb");
            const std::string& f = info.file;
            // Five characters are one letter and ".glb". `safeName` lets blanks through, so they
            // are refused separately.
            if (f.size() < 5 || f.compare(f.size() - 4, 4, ".glb") != 0 || !safeName(f.substr(0, f.size() - 4)) ||
                f.find(' ') != std::string::npos) {
                // This gives the exact reason; the null returned after it makes `readKind` add its
                // general issue for the same entry.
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
                // An element that is not a string makes `get` throw, which drops the whole model
                // entry.
                for (auto& e : *n) info.nodes.push_back(e.get<std::string>());
            }
            if (auto b = j.find("bounds"); b != j.end()) {
                // Two corners, the lowest and the highest, as in [[-1, 0, -1], [1, 2, 1]].
                if (!b->is_array() || b->size() != 2 || !(*b)[0].is_array() || (*b)[0].size() != 3 ||
                    !(*b)[1].is_array() || (*b)[1].size() != 3)
                    return nullptr;
                info.boundsMin = {assetNumber((*b)[0][0]), assetNumber((*b)[0][1]), assetNumber((*b)[0][2])};
                info.boundsMax = {assetNumber((*b)[1][0]), assetNumber((*b)[1][1]), assetNumber((*b)[1][2])};
            }
            // These figures are read as doubles, so 1200.0 is taken like 1200, and a fraction is
            // cut off.
            info.triangles = static_cast<long>(j.value("triangles", 0.0));
            info.joints = static_cast<int>(j.value("joints", 0.0));
            info.bytes = static_cast<long>(j.value("bytes", 0.0));
            // Content in memory has no model files, so the path stays empty and nothing is looked
            // for. In a folder, a missing file is an issue but the model is still made.
            if (!impl_->inMemory) {
                info.path = dir_ + "/models/" + f;
                std::error_code ec;
                if (!std::filesystem::is_regular_file(info.path, ec))
                    issues_.push_back(
                        {ContentIssue::Severity::Error, assetsFile, name, "file",
                         "models/" + f + " is missing; the renderer draws the object's primitive shape instead"});
            }
            // the rig: a file of the content's rigs/ folder, or the rig itself (a test's content)
            std::shared_ptr<ModelData> rig;
            if (auto r = j.find("rig"); r != j.end()) {
                std::string problem;
                // The reader fills this separate object, and `rig` gets it only on success, so a
                // rig read halfway never reaches the model.
                auto data = std::make_shared<ModelData>();
                if (r->is_string()) {
                    info.rigFile = r->get<std::string>();
                    const std::string& rf = info.rigFile;
                    if (rf.size() < 6 || rf.compare(rf.size() - 5, 5, ".json") != 0 ||
                        !safeName(rf.substr(0, rf.size() - 5))) {
                        problem = "\"" + rf + "\" is not a rig file name (letters, digits, _ and - before .json)";
                    } else if (impl_->inMemory) {
                        // In memory the rig files sit in the same map as the other texts, under
                        // keys such as "rigs/deer.json".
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
                    // A rig written inside the entry is turned back into text so that it goes
                    // through the same reader as a file, with the entry's name in place of a file
                    // name.
                    if (readRigText(r->dump(), name, *data, problem)) rig = data;
                } else {
                    problem = "a rig is a file name or the rig itself";
                }
                // A faulty rig costs the model its rig and nothing more, so the entry is not
                // refused here.
                if (!problem.empty())
                    issues_.push_back({ContentIssue::Severity::Error, assetsFile, name, "rig",
                                       problem + "; the body colliders of this model stand still"});
            }
            // `info` is moved from here, so whatever still needs it has to come before this line.
            auto model = std::make_unique<Model>(name, std::move(info));
            if (rig) model->setRig(std::move(rig));
            return model;
        });
        readKind("skin", [](const std::string& name, const json& j) -> std::unique_ptr<Asset> {
            if (!j.is_object()) return nullptr;
            GUIStyle style;
            // An absent size keeps the style's default, while one that is present but not an
            // integer refuses the skin.
            if (auto f = j.find("fontSize"); f != j.end() && !int32Of(*f, style.fontSize)) return nullptr;
            if (auto c = j.find("color"); c != j.end()) {
                if (!c->is_array() || c->size() < 3) return nullptr;
                style.normalTextColor = {assetNumber((*c)[0]), assetNumber((*c)[1]), assetNumber((*c)[2]),
                                         c->size() > 3 ? assetNumber((*c)[3]) : 1.0f};
            }
            const auto anchors = EnumNames<TextAnchor>::names();
            auto a = std::find(anchors.begin(), anchors.end(), j.value("alignment", std::string("UpperLeft")));
            if (a == anchors.end()) return nullptr;
            // As with mesh shapes, the position in the list of names is taken as the enum's value.
            style.alignment = static_cast<TextAnchor>(a - anchors.begin());
            return std::make_unique<GUISkin>(name, style);
        });
        readKind("clip", [](const std::string& name, const json& j) -> std::unique_ptr<Asset> {
            if (!j.is_object()) return nullptr;
            // a clip plays for at most ten minutes (the longest music is under a minute): the
            // sound is made from its length, and a longer one would take all memory
            float length = 1.0f;
            // The -1 marks a length that is not a number, so that the range test below refuses it.
            // The default of 1 passes that test, so the message reads "length" only when the key
            // is there.
            if (j.contains("length") && !floatOf(j["length"], length)) length = -1;
            if (!(length >= 0 && length <= kMaxClipSeconds))
                throw std::invalid_argument("its length " + shown(j["length"]) + " is outside 0 to 600 seconds");
            return std::make_unique<AudioClip>(name, length, j.value("synth", std::string()));
        });
    } else if (index->contains("assets")) {
        // Reported just when the index has an "assets" key; content that never mentions assets may
        // do without the file.
        issues_.push_back({ContentIssue::Severity::Error, assetsFile, "", "", err});
    }

    // settings
    std::string settingsFile = fileOf("settings", "settings.json");
    impl_->settingsFile = settingsFile;
    // Clears what a failed read of the assets file may have left, so that it cannot appear as a
    // fault of the settings.
    err.clear();
    if (auto doc = impl_->document(settingsFile, err)) {
        for (const std::string& note : impl_->doubledIn(settingsFile))
            issues_.push_back({ContentIssue::Severity::Warning, settingsFile, "", "", note});
        if (doc->is_object()) flattenSettings(*doc, "", settings_, issues_, settingsFile);
        else
            issues_.push_back({ContentIssue::Severity::Error, settingsFile, "", "",
                               "must hold an object; the game runs with its default settings"});
    } else if (index->contains("settings")) {
        issues_.push_back(
            {ContentIssue::Severity::Error, settingsFile, "", "", err + "; the game runs with its default settings"});
    }
    return true;
}

// `kind` is the singular word given to `readKind`, such as "mesh" for an entry under "meshes". An
// unknown kind and an unknown name both give null. The asset belongs to this content and must not
// be used after it is gone.
const Asset* Content::asset(std::string_view kind, std::string_view name) const {
    auto k = impl_->assets.find(kind);
    if (k == impl_->assets.end()) return nullptr;
    auto a = k->second.find(name);
    return a == k->second.end() ? nullptr : a->second;
}

// Gives the world what it needs to build scenes and templates later; nothing is built here. The
// scenes keep the order they have in the index.
void Content::install(World& world) const {
    // The functions handed over each hold a copy of this pointer, so the content and its assets
    // live for as long as the world keeps any of them.
    std::shared_ptr<const Content> self = shared_from_this();
    std::vector<SceneEntry> list;
    for (auto& name : scenes_) {
        // `name` is captured by value, because the function runs long after this loop's reference
        // has ended.
        list.push_back({name, [self, name](World& w) { self->buildScene(w, name); }});
    }
    world.setBuildList(std::move(list));
    world.setPrototypeLoader([self](World& w, std::string_view name) { return self->buildTemplate(w, name); });
    // Settings of the world that the content does not name are left untouched.
    for (auto& [k, v] : settings_.all()) world.settings().set(k, v);
}

}  // namespace platform
