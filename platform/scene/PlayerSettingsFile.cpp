/*
 * Finds, reads and writes the player's settings as a JSON file. Loading parses the text, flattens
 * its nested groups into dotted keys and hands those to the settings object, gathering complaints
 * into one message for the player. Saving goes the other way: it splits the dotted keys back into
 * groups, writes a temporary file and renames it over the real one. A file that cannot be used as
 * settings is renamed aside, so a later save does not overwrite what the player had.
 */
#include "platform/scene/PlayerSettingsFile.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

namespace platform {

namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

// Exactly 1,048,576 bytes still passes; one more and the file is treated as damaged.
constexpr size_t kMaxFileBytes = 1 << 20;  // a settings file is a few hundred bytes; more is not ours

// The top level is depth 0 and a group met at depth 8 is refused, so a key has at most nine parts.
// This also bounds the recursion of flatten.
constexpr int kMaxDepth = 8;  // groups within groups: the settings go two deep

// The object's leaves by dotted key: {"audio": {"music": 0.8}} -> "audio.music" = 0.8. Arrays,
// nulls and groups nested past any setting are no setting's, and are named as such; an empty
// group stands as a null, so a setting given one is told it is not a value.
void flatten(const json& j, const std::string& prefix, int depth, std::map<std::string, Value>& out,
             std::vector<std::string>& odd) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string key = prefix.empty() ? it.key() : prefix + "." + it.key();
        const json& v = it.value();
        // The depth test comes first, so even an empty group is reported once the limit is
        // reached.
        if (v.is_object() && depth >= kMaxDepth) odd.push_back(key + ": groups nested too deep; left out");
        else if (v.is_object() && v.empty()) out[key] = Value();
        else if (v.is_object()) flatten(v, key, depth + 1, out, odd);
        else if (v.is_boolean()) out[key] = Value(v.get<bool>());
        else if (v.is_number()) out[key] = Value(v.get<double>());
        else if (v.is_string()) out[key] = Value(v.get<std::string>());
        else odd.push_back(key + ": no setting takes " + std::string(v.type_name()) + "; left out");
    }
}

// Returns the new path, or an empty string with the error set when the rename fails.
std::string moveAside(const std::string& path, std::string& error) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = path + ".damaged-" + stamp;
    std::string dest = base;
    std::error_code ec;
    // rename replaces an existing target, so a free name is sought first: a second damaged file
    // within the same second gets "-2", the next "-3".
    for (int n = 2; fs::exists(dest, ec); ++n) dest = base + "-" + std::to_string(n);
    if (::rename(path.c_str(), dest.c_str()) != 0) {
        error = std::strerror(errno);
        return {};
    }
    return dest;
}

}  // namespace

// With XDG_CONFIG_HOME set to "/x" the result is "/x/hunt/settings.json"; otherwise the home
// folder's .config is used.
std::string defaultPlayerSettingsPath() {
    // A relative XDG_CONFIG_HOME is invalid by the convention that defines it, and is ignored.
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    if (configHome != nullptr && configHome[0] == '/')
        return (fs::path(configHome) / "hunt" / "settings.json").string();
    std::string home;
    // An empty HOME counts as unset, and the user database is asked instead.
    if (const char* env = std::getenv("HOME"); env != nullptr && env[0] != '\0') {
        home = env;
    } else if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) {
        home = pw->pw_dir;
    }
    if (home.empty()) return "settings.json";  // no home at all: the working folder
    return (fs::path(home) / ".config" / "hunt" / "settings.json").string();
}

// False means the file was there but could not be opened or used, and the settings were left
// untouched. A missing file gives true with no message; faults of single entries give true with a
// message.
bool loadPlayerSettings(const std::string& path, PlayerSettings& settings, std::string& message) {
    message.clear();
    std::error_code ec;
    if (!fs::exists(path, ec)) return true;
    std::string why;
    std::vector<std::string> doubled;
    json j;
    {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            message =
                "the settings file " + path + " cannot be read (" + std::strerror(errno) + "); the defaults are used";
            return false;
        }
        std::stringstream ss;
        ss << in.rdbuf();
        const std::string text = ss.str();
        if (text.size() > kMaxFileBytes) {
            why = "it is " + std::to_string(text.size()) + " bytes long";
        } else {
            // a key given twice in one group: the last one counts, and the player is told
            std::vector<std::set<std::string>> open;
            json::parser_callback_t noteDoubled = [&](int, json::parse_event_t event, json& parsed) {
                if (event == json::parse_event_t::object_start) {
                    open.emplace_back();
                } else if (event == json::parse_event_t::key && !open.empty()) {
                    if (!open.back().insert(parsed.get<std::string>()).second)
                        doubled.push_back(parsed.get<std::string>() + ": given twice; the last one is used");
                } else if (event == json::parse_event_t::object_end && !open.empty()) {
                    open.pop_back();
                }
                return true;
            };
            // The last argument turns exceptions off: bad syntax, an empty file included, yields a
            // discarded value instead.
            j = json::parse(text, noteDoubled, false);
            if (j.is_discarded()) why = "it is not JSON";
            else if (!j.is_object()) why = "it is not an object of settings";
        }
    }
    if (!why.empty()) {
        std::string error;
        const std::string aside = moveAside(path, error);
        message = "the settings file " + path + " is damaged (" + why + ")" +
                  (aside.empty() ? "; it could not be moved aside (" + error + ")" : "; it was moved to " + aside) +
                  " and the defaults are used";
        return false;
    }
    std::map<std::string, Value> values;
    // Repeated keys are listed first, followed by what flatten left out; the same list then goes
    // to the settings.
    std::vector<std::string> problems = doubled;
    flatten(j, "", 0, values, problems);
    settings.load(values, problems);
    if (!problems.empty()) {
        message = path + ":";
        for (const std::string& p : problems) message += "\n  " + p;
    }
    return true;
}

bool savePlayerSettings(const std::string& path, const PlayerSettings& settings, std::string& error) {
    json j = json::object();
    for (const auto& [key, v] : settings.values()) {
        json* at = &j;
        size_t from = 0;
        // For "audio.music" the first dot is at 5: the group "audio" is entered, the search
        // resumes at 6, and "music" remains as the leaf.
        for (size_t dot = key.find('.'); dot != std::string::npos; dot = key.find('.', from)) {
            json& next = (*at)[key.substr(from, dot - from)];
            // A key just created by the lookup is null and must become an object before it can
            // hold members.
            if (!next.is_object()) next = json::object();
            at = &next;
            from = dot + 1;
        }
        json& leaf = (*at)[key.substr(from)];
        // Floats keep four decimals: 0.8f times 10000 rounds to 8000 and is stored as 0.8.
        switch (v.kind()) {
            case Value::Kind::Bool: leaf = v.asBool(); break;
            case Value::Kind::Int: leaf = v.asInt(); break;
            // 0.8, not 0.800000011920929: a file the player may read and edit
            case Value::Kind::Float: leaf = std::round(static_cast<double>(v.asFloat()) * 1e4) / 1e4; break;
            case Value::Kind::String: leaf = v.asString(); break;
            default: leaf = nullptr; break;
        }
    }
    const std::string text = j.dump(2) + "\n";

    std::error_code ec;
    const fs::path target(path);
    // A failure here is not reported by itself; it shows when the temporary file cannot be opened.
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    // Being in the same folder keeps the rename within one file system, where it replaces the old
    // file in one step. The process id keeps two running copies off each other's temporary file.
    const std::string temp = path + ".tmp-" + std::to_string(::getpid());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot write " + temp + ": " + std::strerror(errno);
        return false;
    }
    bool ok = true;
    // write may take only part of the text, so the loop continues from what is done; an
    // interrupted call is simply repeated.
    for (size_t done = 0; ok && done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ok = false;
        else done += static_cast<size_t>(n);
    }
    // The data must reach the disk before the rename, or a crash could leave the new name on
    // incomplete contents.
    if (ok && ::fsync(fd) != 0) ok = false;
    // Kept because close may change errno before the message is built.
    const int saved = errno;
    ::close(fd);
    // The rename is tried only after a complete write, so on failure the previous settings file
    // stays as it was.
    if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
        error = "cannot write " + path + ": " + std::strerror(ok ? errno : saved);
        ::unlink(temp.c_str());
        return false;
    }
    // the rename is durable once the folder's entry is
    const std::string folder = target.has_parent_path() ? target.parent_path().string() : ".";
    // Failing to open or sync the folder does not fail the save, as the new file is already in
    // place.
    if (const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

}  // namespace platform
