// Scenario scripts may rightly ask for an hour of play; tests and fuzzing that run scripts made
// from damage only afford a few hundred frames of each.
#pragma once

#include <charconv>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "cli/Driver.h"

namespace testing_support {

/// The script up to the first line that would take it past `budget` frames.
inline std::string withinFrames(const std::string& script, double budget) {
    auto number = [](const std::string& s, double& out) {
        auto r = std::from_chars(s.data(), s.data() + s.size(), out);
        return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out);
    };
    std::istringstream in(script);
    std::string line, kept;
    double step = 1.0 / 60.0, frames = 0;
    while (std::getline(in, line)) {
        std::vector<hunt::Token> t;
        try {
            t = hunt::tokenize(line);
        } catch (const hunt::ScriptError&) {
            // the driver reports the line; it costs no frames
        }
        double v = 0;
        if (t.size() >= 2 && t[0].text == "step" && number(t[1].text, v) && v > 0) step = v;
        if (t.size() >= 2 && t[0].text == "frames" && number(t[1].text, v)) frames += std::fabs(v);
        if (t.size() >= 2 && (t[0].text == "advance" || t[0].text == "until") && number(t.back().text, v))
            frames += std::fabs(v) / step;
        if (frames > budget) break;
        kept += line + "\n";
    }
    return kept;
}

}  // namespace testing_support
