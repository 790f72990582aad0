// Settings of the game that live in the content's settings file: web addresses, the ad
// configuration of the boot scene. Keys are dotted paths ("links.review").
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/core/Value.h"

namespace platform {

class Settings {
public:
    void set(std::string key, Value v) { values_.insert_or_assign(std::move(key), std::move(v)); }
    const Value* find(std::string_view key) const {
        auto it = values_.find(key);
        return it == values_.end() ? nullptr : &it->second;
    }
    std::string getString(std::string_view key, const std::string& fallback = {}) const {
        const Value* v = find(key);
        return v && v->kind() == Value::Kind::String ? v->asString() : fallback;
    }
    bool getBool(std::string_view key, bool fallback = false) const {
        const Value* v = find(key);
        return v && v->kind() == Value::Kind::Bool ? v->asBool() : fallback;
    }
    const std::map<std::string, Value, std::less<>>& all() const { return values_; }

private:
    std::map<std::string, Value, std::less<>> values_;
};

}  // namespace platform
