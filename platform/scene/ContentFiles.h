// Shared by the content's two halves, the index (Content.cpp: the files, the assets, the
// settings) and the scene builder (SceneBuilder.cpp): the content's files as read, and how a
// JSON value of them is taken as a number or quoted in a message. Only platform/scene/ includes it.
#pragma once

#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Describe.h"
#include "platform/scene/Content.h"

namespace platform {

using json = nlohmann::json;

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
    std::shared_ptr<const json> document(const std::string& rel, std::string& error) const;
    const std::vector<std::string>& doubledIn(std::string_view rel) const {
        static const std::vector<std::string> none;
        auto it = doubled.find(rel);
        return it == doubled.end() ? none : it->second;
    }
};

namespace content_internal {

// A value as a message quotes it: short, and without walking a value nested deep.
inline std::string shown(const json& j) {
    if (j.is_array()) return "an array of " + std::to_string(j.size());
    if (j.is_object()) return "an object";
    std::string s = j.dump(-1, ' ', false, json::error_handler_t::replace);
    if (s.size() <= 60) return s;
    size_t cut = 57;
    while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;  // not inside a UTF-8 letter
    return s.substr(0, cut) + "...";
}

// A whole number that fits the game's 32-bit integers (unsigned JSON numbers included).
inline bool int32Of(const json& j, int32_t& out) {
    if (j.is_number_unsigned()) {
        if (j.get<uint64_t>() > static_cast<uint64_t>(INT32_MAX)) return false;
        return out = static_cast<int32_t>(j.get<uint64_t>()), true;
    }
    if (!j.is_number_integer() || j.get<int64_t>() < INT32_MIN || j.get<int64_t>() > INT32_MAX) return false;
    return out = static_cast<int32_t>(j.get<int64_t>()), true;
}

// A number that stays finite as the game's single-precision float.
inline bool floatOf(const json& j, float& out) {
    switch (j.type()) {
        case json::value_t::number_float: out = static_cast<float>(*j.get_ptr<const json::number_float_t*>()); break;
        case json::value_t::number_integer:
            out = static_cast<float>(*j.get_ptr<const json::number_integer_t*>());
            break;
        case json::value_t::number_unsigned:
            out = static_cast<float>(*j.get_ptr<const json::number_unsigned_t*>());
            break;
        default: return false;
    }
    return std::isfinite(out);
}

// The numbers of scene data and assets stay within a million (metres, seconds, metres a second,
// points of damage): far beyond anything the game uses, and small enough that products of
// positions, sizes and speeds stay finite floats and convert to whole numbers soundly.
constexpr float kMaxMagnitude = 1e6f;
inline const char* const kBeyond = " is beyond a million, far outside what the game uses";

inline bool bounded(float x) { return std::fabs(x) <= kMaxMagnitude; }

inline const json* settingJson(const json& settingsDoc, const std::string& key) {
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

inline bool needsResolving(FieldKind k) {
    return k == FieldKind::Object || k == FieldKind::Transform || k == FieldKind::Component || k == FieldKind::Binding;
}

}  // namespace content_internal

}  // namespace platform
