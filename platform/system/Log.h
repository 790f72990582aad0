// The game's debug log (ordered lines, kept for tests and printed by the command line) and the
// engine's separate warning channel for faults of the scene data and bad names.
#pragma once

#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

namespace platform {

class DebugLog {
public:
    void write(std::string line) {
        if (echo) echo(line);
        lines_.push_back(std::move(line));
    }
    const std::vector<std::string>& lines() const { return lines_; }
    /// Lines written since the last `clear` (the driver's "log clear").
    void clear() { lines_.clear(); }
    std::function<void(const std::string&)> echo;

private:
    std::vector<std::string> lines_;
};

class Warnings {
public:
    /// One warning per site: the site is a key such as "AnimalManager GamePlay/Hunt field SpwanPoint[3]",
    /// so a per-frame fault does not flood the channel.
    void warn(const std::string& site, const std::string& message) {
        if (!seen_.insert(site).second) return;
        if (echo) echo(message);
        lines_.push_back(message);
    }
    /// Always reported (errors of the engine's own files).
    void error(const std::string& message) {
        if (echo) echo(message);
        lines_.push_back(message);
    }
    const std::vector<std::string>& lines() const { return lines_; }
    void clear() {
        lines_.clear();
        seen_.clear();
    }
    std::function<void(const std::string&)> echo;

private:
    std::vector<std::string> lines_;
    std::unordered_set<std::string> seen_;
};

}  // namespace platform
