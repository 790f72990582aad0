// The player's preferences of the program (how the view turns, how loud, how it is drawn, which
// key does what): not the game's progress, which is the store's. The front end that honours them
// defines them; the content's settings screens show and change them (platform/ui/SettingsScreen.h);
// a file of the player's keeps them (platform/scene/PlayerSettingsFile.h).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Value.h"
#include "platform/core/World.h"

namespace platform {

/// One thing the player can set: a number in a range, a switch, or one of a few choices.
struct SettingDef {
    enum class Kind { Number, Toggle, Choice };
    enum class Unit { Plain, Percent, Times };  ///< how a number reads: 0.75, 75%, 0.75x
    std::string key;                            ///< dotted, as the file keeps it: "audio.music"
    Kind kind = Kind::Number;
    float min = 0, max = 1, step = 0.1f;  ///< Number
    Unit unit = Unit::Plain;
    float defaultValue = 0;            ///< Number: the value; Toggle: 0 or 1; Choice: the index
    std::vector<std::string> choices;  ///< Choice: the names the file keeps ("medium")
    std::vector<std::string> labels;   ///< what the screen shows: a choice's (else its name in capitals), or a toggle's
                                       ///< off and on ("OFF", "ON")
};

/// What a key does. The key is named as the front end spells it ("F", "Space", "Left Shift");
/// `other` and `pad` say what else does it (a mouse button, a pad's trigger), for the screen.
struct KeyBinding {
    std::string action;  ///< "fire"
    std::string key;
    std::string defaultKey;
    std::string other;
    std::string pad;
    bool rebindable = true;
};

class PlayerSettings : public Service {
public:
    /// The world's settings, made empty on first use (nothing defined: a headless run).
    static PlayerSettings& of(World& world);

    /// Add a setting at its default, or replace the one of the same key (keeping a value that fits).
    void define(SettingDef def);
    void defineBinding(KeyBinding binding);
    const std::vector<SettingDef>& definitions() const { return defs_; }
    const SettingDef* find(const std::string& key) const;

    /// A number, a toggle (0 or 1) or a choice's index; 0 for a key not defined.
    float value(const std::string& key) const;
    bool on(const std::string& key) const { return value(key) >= 0.5f; }
    /// A choice's name ("" for a key that is not a choice).
    std::string choice(const std::string& key) const;
    /// Set a value: a number is kept in its range and on its steps, a toggle is 0 or 1, a
    /// choice's index within its choices. False (nothing changed) for an unknown key or the same value.
    bool set(const std::string& key, float v);
    bool setChoice(const std::string& key, const std::string& name);
    /// One step up or down: a number by its step (stopping at its ends), a toggle flipped, a
    /// choice the next one (stopping at the ends, or round from the last to the first with `wrap`).
    bool step(const std::string& key, int direction, bool wrap = false);
    /// The value as the screen shows it: "75%", "1.5x", "ON", "MEDIUM"; "-" for a key not defined.
    std::string display(const std::string& key) const;
    /// Where a number stands in its range, 0..1 (a bar's fill).
    float share(const std::string& key) const;
    /// Every setting back to its default (the key bindings stay).
    void resetValues();

    const std::vector<KeyBinding>& bindings() const { return bindings_; }
    const KeyBinding* binding(const std::string& action) const;
    /// Bind a key to an action. A key another rebindable action had goes over to it in exchange
    /// for this action's old key, so no key does two things. False for a fixed action, an unknown
    /// one, or an empty key.
    bool setKey(const std::string& action, const std::string& key);
    void resetBindings();
    /// The action waiting for its new key (the controls screen asked for one), or "".
    const std::string& rebinding() const { return rebinding_; }
    bool beginRebind(const std::string& action);
    void cancelRebind();

    /// Goes up with every change of a value, a binding or the waiting: whoever mirrors them
    /// (the screen's texts, the front end, the file) looks at it to know when.
    uint64_t revision() const { return revision_; }
    /// Goes up with changes worth keeping (values and bindings, not the waiting for a key).
    uint64_t savedRevision() const { return keptRevision_; }

    /// The values as the file keeps them, by dotted key: numbers, booleans, choices' names,
    /// and the keys as "keys.<action>".
    std::map<std::string, Value> values() const;
    /// Take the values of a file: the known keys that fit. Each that does not is named in
    /// `problems` (its default kept); keys nobody defined are kept aside and written back, so a
    /// newer program's settings survive an older one.
    void load(const std::map<std::string, Value>& values, std::vector<std::string>& problems);

private:
    void changed(bool kept = true);
    float fit(const SettingDef& s, float v) const;
    std::vector<SettingDef> defs_;
    std::vector<float> values_;
    std::vector<KeyBinding> bindings_;
    std::map<std::string, Value> unknown_;
    std::string rebinding_;
    uint64_t revision_ = 0;
    uint64_t keptRevision_ = 0;
};

}  // namespace platform
