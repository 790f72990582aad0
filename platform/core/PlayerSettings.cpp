/*
 * Holds the player's settings and key bindings and turns them to and from the dotted-key map a
 * file keeps. Settings of all kinds are stored as floats in values_, parallel to defs_, so an
 * index found in one is used in the other. A changed value is fitted to its definition before it
 * is stored, and changed() then raises the counters that others watch. Loading and defining can
 * come in either order: load() parks keys it does not know in unknown_, and define() and
 * defineBinding() collect them there.
 */
#include "platform/core/PlayerSettings.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace platform {

namespace {

std::string upper(std::string s) {
    // toupper takes an unsigned char's value; a plain char may be negative (a byte of UTF-8 text),
    // which is undefined there.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// 1, 1.5, 0.25: two places at most, no trailing zeros
std::string number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
    // With two decimals printed the stripping stops at the point at the latest: 1.50 gives 1.5,
    // and 10.00 gives "10." and then 10, keeping its own zero. A tiny negative prints as -0.00 and
    // ends as 0.
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s == "-0" ? "0" : s;
}

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (size_t i = 0; i < names.size(); ++i) out += (i ? ", " : "") + names[i];
    return out;
}

}  // namespace

PlayerSettings& PlayerSettings::of(World& world) {
    if (auto* s = world.findService<PlayerSettings>()) return *s;
    return world.addService<PlayerSettings>();
}

// Brings any number to one the setting can hold. With three choices, 2.6 rounds to 3 and is
// clamped to index 2.
float PlayerSettings::fit(const SettingDef& s, float v) const {
    if (!std::isfinite(v)) return s.defaultValue;
    switch (s.kind) {
        case SettingDef::Kind::Toggle: return v >= 0.5f ? 1.0f : 0.0f;
        case SettingDef::Kind::Choice: {
            if (s.choices.empty()) return 0;
            const float top = static_cast<float>(s.choices.size() - 1);
            return std::clamp(std::round(v), 0.0f, top);
        }
        case SettingDef::Kind::Number: {
            v = std::clamp(v, s.min, s.max);
            // Steps are counted from min, not from zero: 0.37 in 0..1 by 0.1 is 3.7 steps, so 4,
            // giving 0.4. The outer min matters when the range is no whole number of steps: by
            // 0.4, a value of 1 rounds up to 3 steps, 1.2, and is cut back to 1.
            if (s.step > 0) v = std::min(s.max, s.min + std::round((v - s.min) / s.step) * s.step);
            return v;
        }
    }
    return v;
}

void PlayerSettings::define(SettingDef def) {
    for (size_t i = 0; i < defs_.size(); ++i)
        if (defs_[i].key == def.key) {
            defs_[i] = std::move(def);
            // The value in force is fitted to the new definition, so 0.8 becomes 0.5 when the new
            // range ends there.
            values_[i] = fit(defs_[i], values_[i]);
            changed();
            return;
        }
    // The default stands unless a parked value of the matching kind replaces it below; a Choice is
    // looked up by name and becomes an index.
    float v = def.defaultValue;
    // a value read before this setting was defined (the file is read first) now finds its place
    if (auto it = unknown_.find(def.key); it != unknown_.end()) {
        const Value& raw = it->second;
        if (def.kind == SettingDef::Kind::Choice && raw.kind() == Value::Kind::String) {
            auto c = std::find(def.choices.begin(), def.choices.end(), raw.asString());
            if (c != def.choices.end()) v = static_cast<float>(c - def.choices.begin());
        } else if (def.kind == SettingDef::Kind::Toggle && raw.kind() == Value::Kind::Bool) {
            v = raw.asBool() ? 1.0f : 0.0f;
        } else if (def.kind == SettingDef::Kind::Number && raw.isNumber()) {
            v = raw.asFloat();
        }
        // The parked entry goes even when its kind did not match, as the setting now speaks for
        // this key. raw refers into the entry, so it must not be used after this.
        unknown_.erase(it);
    }
    defs_.push_back(std::move(def));
    // def has been moved from by now, so the fit reads the stored copy. Both vectors grow
    // together, which keeps their indices matched.
    values_.push_back(fit(defs_.back(), v));
    changed();
}

void PlayerSettings::defineBinding(KeyBinding binding) {
    if (binding.key.empty()) binding.key = binding.defaultKey;
    for (auto& b : bindings_)
        if (b.action == binding.action) {
            b = std::move(binding);
            changed();
            return;
        }
    // Bindings are parked under their file key, "keys.fire" for the action "fire". A fixed action
    // drops the parked key without taking it.
    if (auto it = unknown_.find("keys." + binding.action); it != unknown_.end()) {
        if (binding.rebindable && it->second.kind() == Value::Kind::String && !it->second.asString().empty())
            binding.key = it->second.asString();
        unknown_.erase(it);
    }
    bindings_.push_back(std::move(binding));
    changed();
}

// The pointer is into defs_, so a later define() can leave it dangling; look it up again rather
// than keep it.
const SettingDef* PlayerSettings::find(const std::string& key) const {
    for (const auto& s : defs_)
        if (s.key == key) return &s;
    return nullptr;
}

float PlayerSettings::value(const std::string& key) const {
    for (size_t i = 0; i < defs_.size(); ++i)
        if (defs_[i].key == key) return values_[i];
    return 0;
}

std::string PlayerSettings::choice(const std::string& key) const {
    const SettingDef* s = find(key);
    if (!s || s->kind != SettingDef::Kind::Choice || s->choices.empty()) return {};
    // The stored value is a whole index within the choices, so the cast loses nothing.
    return s->choices[static_cast<size_t>(value(key))];
}

bool PlayerSettings::set(const std::string& key, float v) {
    // fit() would turn a NaN or an infinity into the default, so it is refused first and the
    // present value stays.
    if (!std::isfinite(v)) return false;
    for (size_t i = 0; i < defs_.size(); ++i) {
        if (defs_[i].key != key) continue;
        const float f = fit(defs_[i], v);
        // The comparison comes after fitting, so an input that snaps back to the present value
        // counts as no change: at a max of 1, asking for 1.1 gives 1 again, returns false and
        // raises no revision.
        if (std::fabs(f - values_[i]) < 1e-6f) return false;
        values_[i] = f;
        changed();
        return true;
    }
    return false;
}

bool PlayerSettings::setChoice(const std::string& key, const std::string& name) {
    const SettingDef* s = find(key);
    if (!s || s->kind != SettingDef::Kind::Choice) return false;
    auto it = std::find(s->choices.begin(), s->choices.end(), name);
    if (it == s->choices.end()) return false;
    // set() does the storing, so picking the choice already in force returns false, as an unknown
    // name does.
    return set(key, static_cast<float>(it - s->choices.begin()));
}

bool PlayerSettings::step(const std::string& key, int direction, bool wrap) {
    const SettingDef* s = find(key);
    if (!s || direction == 0) return false;
    const float v = value(key);
    // Only the sign of direction counts; 5 moves one step, as 1 does.
    const int d = direction > 0 ? 1 : -1;
    switch (s->kind) {
        case SettingDef::Kind::Toggle: return set(key, v >= 0.5f ? 0.0f : 1.0f);
        case SettingDef::Kind::Choice: {
            const int n = static_cast<int>(s->choices.size());
            int i = static_cast<int>(v) + d;
            // The second addition of n is for going down, since % keeps the sign: with three
            // choices, 0 down is -1, then 2; 2 up is 3, then 0. Without wrap, set() clamps the
            // index and returns false at an end.
            if (wrap) i = (i % n + n) % n;
            return set(key, static_cast<float>(i));
        }
        case SettingDef::Kind::Number: return set(key, v + static_cast<float>(d) * s->step);
    }
    return false;
}

std::string PlayerSettings::display(const std::string& key) const {
    const SettingDef* s = find(key);
    if (!s) return "-";
    const float v = value(key);
    switch (s->kind) {
        case SettingDef::Kind::Toggle: {
            const size_t i = v >= 0.5f ? 1 : 0;
            // Labels of a toggle count only as a pair, off first; any other number of them falls
            // back to the built-in words.
            return s->labels.size() == 2 ? s->labels[i] : (i ? "ON" : "OFF");
        }
        case SettingDef::Kind::Choice: {
            if (s->choices.empty()) return "-";
            const size_t i = static_cast<size_t>(v);
            // labels may be shorter than choices; a choice past their end shows its own name in
            // capitals.
            return i < s->labels.size() ? s->labels[i] : upper(s->choices[i]);
        }
        case SettingDef::Kind::Number:
            switch (s->unit) {
                // Rounded rather than cut off, so a product that falls just short of a whole
                // percent still shows that percent.
                case SettingDef::Unit::Percent: return std::to_string(static_cast<int>(std::lround(v * 100))) + "%";
                case SettingDef::Unit::Times: return number(v) + "x";
                case SettingDef::Unit::Plain: return number(v);
            }
    }
    return "-";
}

float PlayerSettings::share(const std::string& key) const {
    const SettingDef* s = find(key);
    if (!s) return 0;
    const float v = value(key);
    switch (s->kind) {
        case SettingDef::Kind::Toggle: return v;
        case SettingDef::Kind::Choice:
            // Index 1 of three choices gives 0.5. A single choice, like a number whose range is
            // empty below, gives a full bar instead of dividing by zero.
            return s->choices.size() > 1 ? v / static_cast<float>(s->choices.size() - 1) : 1.0f;
        case SettingDef::Kind::Number: return s->max > s->min ? (v - s->min) / (s->max - s->min) : 1.0f;
    }
    return 0;
}

void PlayerSettings::resetValues() {
    bool any = false;
    for (size_t i = 0; i < defs_.size(); ++i) {
        // The default is fitted as stored values are; compared raw, a default that lies off the
        // steps would look changed on every reset.
        const float d = fit(defs_[i], defs_[i].defaultValue);
        if (values_[i] != d) values_[i] = d, any = true;
    }
    if (any) changed();
}

const KeyBinding* PlayerSettings::binding(const std::string& action) const {
    for (const auto& b : bindings_)
        if (b.action == action) return &b;
    return nullptr;
}

bool PlayerSettings::setKey(const std::string& action, const std::string& key) {
    if (key.empty()) return false;
    KeyBinding* mine = nullptr;
    for (auto& b : bindings_)
        if (b.action == action) mine = &b;
    if (!mine || !mine->rebindable) return false;
    if (rebinding_ == action) rebinding_.clear();
    if (mine->key == key) {
        // The key is the same, so there is nothing to save, but watchers still have to see that
        // the wait for a key is over.
        changed(false);
        return true;
    }
    for (auto& b : bindings_)
        if (&b != mine && b.key == key) {
            if (!b.rebindable) return false;  // a fixed action's key is not given away
            // The exchange relies on mine still holding its old key: with fire on F and use on E,
            // giving E to fire puts use on F first, then fire on E.
            b.key = mine->key;
        }
    mine->key = key;
    changed();
    return true;
}

void PlayerSettings::resetBindings() {
    for (auto& b : bindings_) b.key = b.defaultKey;
    rebinding_.clear();
    changed();
}

bool PlayerSettings::beginRebind(const std::string& action) {
    const KeyBinding* b = binding(action);
    if (!b || !b->rebindable) return false;
    // One action waits at a time; a second request replaces the first.
    rebinding_ = action;
    changed(false);
    return true;
}

void PlayerSettings::cancelRebind() {
    if (rebinding_.empty()) return;
    rebinding_.clear();
    changed(false);
}

void PlayerSettings::changed(bool kept) {
    ++revision_;
    if (kept) ++keptRevision_;
}

std::map<std::string, Value> PlayerSettings::values() const {
    // Starting from the parked keys writes them back untouched; defined settings and rebindable
    // actions are then laid over them.
    std::map<std::string, Value> out = unknown_;
    for (size_t i = 0; i < defs_.size(); ++i) {
        const SettingDef& s = defs_[i];
        switch (s.kind) {
            case SettingDef::Kind::Number: out[s.key] = Value(values_[i]); break;
            case SettingDef::Kind::Toggle: out[s.key] = Value(values_[i] >= 0.5f); break;
            // Written by name, so the saved choice does not depend on the order of the list.
            case SettingDef::Kind::Choice: out[s.key] = Value(choice(s.key)); break;
        }
    }
    for (const auto& b : bindings_)
        if (b.rebindable) out["keys." + b.action] = Value(b.key);
    return out;
}

// Keys absent from the map keep their present values, and a bad entry adds a line to problems
// without stopping the rest.
void PlayerSettings::load(const std::map<std::string, Value>& values, std::vector<std::string>& problems) {
    for (const auto& [key, raw] : values) {
        if (key.rfind("keys.", 0) == 0) {
            const std::string action = key.substr(5);
            // A longer key such as "keys.fire.x" also matches the action "fire", so that it is
            // reported below as a misplaced group instead of being parked.
            KeyBinding* b = nullptr;
            for (auto& x : bindings_)
                if (x.action == action || action.rfind(x.action + ".", 0) == 0) b = &x;
            if (!b) {
                unknown_[key] = raw;
                continue;
            }
            if (b->action != action) {
                problems.push_back("keys." + b->action + ": a key's name, not a group; " + b->key + " kept");
                continue;
            }
            if (raw.kind() != Value::Kind::String || raw.asString().empty()) {
                problems.push_back(key + ": a key binding is the name of a key; " + b->key + " kept");
                continue;
            }
            // A fixed action ignores the file's key without a word.
            if (b->rebindable) b->key = raw.asString();
            continue;
        }
        size_t i = 0;
        while (i < defs_.size() && defs_[i].key != key) ++i;
        if (i == defs_.size()) {
            // a value where a group of settings belongs ("audio": 3) is no setting's
            bool group = key == "keys";
            for (const auto& d : defs_) group = group || d.key.rfind(key + ".", 0) == 0;
            // and a group where a setting's value belongs ("audio": {"music": {"x": 1}})
            std::string under;
            for (const auto& d : defs_)
                if (key.rfind(d.key + ".", 0) == 0) under = d.key;
            if (group) problems.push_back(key + ": a group of settings, not a value; left out");
            else if (!under.empty()) problems.push_back(under + ": a value, not a group; " + display(under) + " kept");
            else unknown_[key] = raw;
            continue;
        }
        const SettingDef& s = defs_[i];
        switch (s.kind) {
            case SettingDef::Kind::Number:
                if (raw.isNumber() && std::isfinite(raw.asFloat())) {
                    values_[i] = fit(s, raw.asFloat());
                    // Only leaving the range is reported; 0.33 on steps of 0.1 quietly becomes
                    // 0.3, while 1.5 in 0..1 is reported with 1 used.
                    if (raw.asFloat() < s.min || raw.asFloat() > s.max)
                        problems.push_back(key + ": " + number(raw.asFloat()) + " is outside " + number(s.min) +
                                           " to " + number(s.max) + "; " + number(values_[i]) + " used");
                } else {
                    problems.push_back(key + ": not a number; " + display(key) + " kept");
                }
                break;
            case SettingDef::Kind::Toggle:
                if (raw.kind() == Value::Kind::Bool) values_[i] = raw.asBool() ? 1.0f : 0.0f;
                else problems.push_back(key + ": not true or false; " + display(key) + " kept");
                break;
            case SettingDef::Kind::Choice: {
                // A value that is no string takes the same path as an unknown name, and asString()
                // is asked of strings only.
                auto c = raw.kind() == Value::Kind::String
                             ? std::find(s.choices.begin(), s.choices.end(), raw.asString())
                             : s.choices.end();
                if (c != s.choices.end()) values_[i] = static_cast<float>(c - s.choices.begin());
                else
                    problems.push_back(key + ": " + raw.toString() + " is not one of " + joined(s.choices) + "; " +
                                       choice(key) + " kept");
                break;
            }
        }
    }
    // a file edited by hand may give one key two actions: the one moved off its own key goes back to it
    for (size_t i = 0; i < bindings_.size(); ++i)
        for (size_t j = 0; j < i; ++j) {
            KeyBinding& a = bindings_[i];
            KeyBinding& b = bindings_[j];
            if (a.key != b.key) continue;
            // When both have left their defaults the later-defined action gives way; when neither
            // has, the shared default stands. If use (default E) is loaded as F, which is fire's
            // default, use returns to E.
            KeyBinding* moved = a.key != a.defaultKey ? &a : b.key != b.defaultKey ? &b : nullptr;
            if (!moved) continue;
            const KeyBinding& other = moved == &a ? b : a;
            // The message is built before the key is put back, since it names the clashing one.
            problems.push_back("keys." + moved->action + ": " + moved->key + " is already " + other.action +
                               "'s key; " + moved->defaultKey + " used");
            moved->key = moved->defaultKey;
        }
    // Raised once for the whole load, after the clashes are settled, so watchers see the final
    // keys.
    changed();
}

}  // namespace platform
