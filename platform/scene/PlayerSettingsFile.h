// The file the player's settings live in: JSON, one object per dotted group
// ({"audio": {"music": 0.8}, "keys": {"fire": "F"}}), in the player's configuration folder. It is
// written whole into a file beside it and renamed over it, so a crash mid-write leaves the old
// one; a file that cannot be read as settings is moved aside, and the defaults are used.
#pragma once

#include <string>

#include "platform/core/PlayerSettings.h"

namespace platform {

/// $XDG_CONFIG_HOME/hunt/settings.json, else ~/.config/hunt/settings.json.
std::string defaultPlayerSettingsPath();

/// Read the file into `settings` (defined first, so the file's values find their settings).
/// No file: the defaults, and no message. A file that is not a JSON object is moved aside
/// (`settings.json.damaged-YYYYMMDD-HHMMSS`) and `message` says so; values that do not fit are
/// named in `message` and keep their defaults. False only when the file was there and unreadable
/// as a whole (the defaults are used then too).
bool loadPlayerSettings(const std::string& path, PlayerSettings& settings, std::string& message);

/// Write every value: the folder made if need be, a temporary file beside the file written,
/// flushed to the disk, then renamed over it. False with `error` when it could not be written.
bool savePlayerSettings(const std::string& path, const PlayerSettings& settings, std::string& error);

}  // namespace platform
