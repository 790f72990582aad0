/*
 * Turns script text into tokens and numbers, with no state kept between calls. One function cuts
 * the text into lines, another splits a line in a single left-to-right pass, and two more convert
 * a token's text to a value. Failures come back as return values, so the caller decides how to
 * report them.
 */
#include "platform/script/ScriptLexer.h"

#include <cfloat>
#include <charconv>
#include <cmath>

namespace platform {

namespace {
// A carriage return counts as blank because lines are cut at '\n' alone, so a "\r\n" ending would
// otherwise stick to the last word.
bool blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
}  // namespace

LexFault lexLine(std::string_view line, const LexRules& rules, std::vector<ScriptToken>& out) {
    out.clear();
    size_t i = 0;
    const size_t n = line.size();
    while (i < n) {
        const char c = line[i];
        if (blank(c)) {
            ++i;
            continue;
        }
        // Tested only where a token starts, so a#b stays one word.
        if (c == '#') break;
        if (c == '"') {
            std::string s;
            ++i;
            bool closed = false;
            while (i < n) {
                // A backslash that ends the line has nothing to escape: it is kept as text and the
                // string ends up unclosed.
                if (line[i] == '\\' && i + 1 < n) {
                    const char e = line[i + 1];
                    s += e == 'n' ? '\n' : e;
                    i += 2;
                } else if (line[i] == '"') {
                    closed = true;
                    ++i;
                    break;
                } else {
                    s += line[i++];
                }
            }
            if (!closed) return LexFault::UnclosedString;
            out.push_back({ScriptToken::Kind::String, std::move(s)});
            continue;
        }
        if (c == '[' && rules.groups) {
            int depth = 0;
            const size_t start = i;
            bool inString = false;
            for (; i < n; ++i) {
                const char d = line[i];
                if (inString) {
                    // Skipping the escaped character can carry i past n, but depth is then still
                    // above 0, so the fault returns before i is used.
                    if (d == '\\') ++i;
                    else if (d == '"') inString = false;
                } else if (d == '"') {
                    inString = true;
                } else if (d == '[') {
                    ++depth;
                } else if (d == ']' && --depth == 0) {
                    ++i;
                    break;
                }
            }
            if (depth != 0) return LexFault::UnclosedGroup;
            out.push_back({ScriptToken::Kind::Json, std::string(line.substr(start, i - start))});
            continue;
        }
        std::string w;
        while (i < n && !blank(line[i])) {
            // Backslash escapes nothing here: a:"x y"z becomes a:x yz. Without the rule the quote
            // is an ordinary character, giving a:"x and y"z.
            if (line[i] == '"' && rules.quotesInWords) {
                ++i;
                while (i < n && line[i] != '"') w += line[i++];
                if (i >= n) return LexFault::UnclosedString;
                ++i;
            } else {
                w += line[i++];
            }
        }
        out.push_back({ScriptToken::Kind::Word, std::move(w)});
    }
    return LexFault::None;
}

void forEachLine(std::string_view text, const std::function<bool(int number, const std::string& line)>& each) {
    int number = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        if (!each(++number, std::string(text.substr(start, end - start)))) return;
        start = end + 1;
    }
}

bool scriptNumber(std::string_view word, double& out) {
    if (word.empty()) return false;
    // "1.5x" stores 1.5 in out and still returns false, so the result must be tested before out is
    // used.
    auto r = std::from_chars(word.data(), word.data() + word.size(), out);
    return r.ec == std::errc() && r.ptr == word.data() + word.size() && std::isfinite(out) && std::fabs(out) <= FLT_MAX;
}

bool scriptWhole(std::string_view word, int64_t& out) {
    if (word.empty()) return false;
    auto r = std::from_chars(word.data(), word.data() + word.size(), out);
    return r.ec == std::errc() && r.ptr == word.data() + word.size();
}

}  // namespace platform
