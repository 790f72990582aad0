// Edits of JSON text in place, for tests that break content files on purpose: find the value of a
// key, cut an array short, swap a value for another. Works on the text as written (it also copes
// with text that is no longer valid JSON), so a test can break exactly one thing and leave every
// other byte of the file as shipped.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support::json_text {

/// A value's bytes: [begin, end).
struct Span {
    size_t begin = 0;
    size_t end = 0;
};

inline bool blank(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

inline size_t skipBlanks(std::string_view s, size_t at) {
    while (at < s.size() && blank(s[at])) ++at;
    return at;
}

/// One past the end of the value that starts at `at` (a string, an array, an object or a bare
/// word such as a number); the end of the text if it is cut off.
inline size_t valueEnd(std::string_view s, size_t at) {
    at = skipBlanks(s, at);
    if (at >= s.size()) return s.size();
    if (s[at] == '"') {
        for (size_t i = at + 1; i < s.size(); ++i) {
            if (s[i] == '\\') ++i;
            else if (s[i] == '"') return i + 1;
        }
        return s.size();
    }
    if (s[at] == '[' || s[at] == '{') {
        int depth = 0;
        for (size_t i = at; i < s.size(); ++i) {
            const char c = s[i];
            if (c == '"') {
                i = valueEnd(s, i) - 1;
            } else if (c == '[' || c == '{') {
                ++depth;
            } else if ((c == ']' || c == '}') && --depth == 0) {
                return i + 1;
            }
        }
        return s.size();
    }
    size_t i = at;
    while (i < s.size() && !blank(s[i]) && s[i] != ',' && s[i] != ']' && s[i] != '}') ++i;
    return i == at ? at + 1 : i;
}

/// Where `"key":` starts, for its `occurrence`-th appearance (from 0) at or after `from`.
inline std::optional<size_t> keyAt(std::string_view s, std::string_view key, size_t occurrence = 0, size_t from = 0) {
    const std::string quoted = "\"" + std::string(key) + "\"";
    for (size_t at = s.find(quoted, from); at != std::string_view::npos; at = s.find(quoted, at + 1)) {
        const size_t colon = skipBlanks(s, at + quoted.size());
        if (colon < s.size() && s[colon] == ':' && occurrence-- == 0) return at;
    }
    return std::nullopt;
}

/// The value of a key's `occurrence`-th appearance.
inline std::optional<Span> valueOf(std::string_view s, std::string_view key, size_t occurrence = 0, size_t from = 0) {
    auto at = keyAt(s, key, occurrence, from);
    if (!at) return std::nullopt;
    const size_t begin = skipBlanks(s, s.find(':', *at) + 1);
    return Span{begin, valueEnd(s, begin)};
}

/// The elements of the array in `span`, each as its span.
inline std::vector<Span> elements(std::string_view s, Span array) {
    std::vector<Span> out;
    if (array.begin >= s.size() || s[array.begin] != '[') return out;
    size_t at = skipBlanks(s, array.begin + 1);
    while (at < array.end && s[at] != ']') {
        const size_t end = valueEnd(s, at);
        out.push_back({at, end});
        at = skipBlanks(s, end);
        if (at < array.end && s[at] == ',') at = skipBlanks(s, at + 1);
        else break;
    }
    return out;
}

/// Every key with its value, every number and every string of a text, in text order.
struct Sites {
    struct Pair {
        Span key, value;
    };
    std::vector<Pair> pairs;
    std::vector<Span> numbers;
    std::vector<Span> strings;
};

/// One pass over the text: a container's end is found when it closes, not by scanning it again
/// for every key it sits under, so deep or unclosed nesting costs no more than its length. On
/// JSON the spans are those `valueEnd` gives; on text broken past that (a bracket inside a bare
/// word) they may end elsewhere, which is as good a guess for the mutations that meet it.
inline Sites sites(std::string_view s) {
    Sites out;
    constexpr size_t kNone = static_cast<size_t>(-1);
    std::vector<size_t> open;  // for each open bracket, the pair whose value it starts (or kNone)
    char before = 0;           // the last character outside blanks and strings
    for (size_t i = 0; i < s.size();) {
        const char c = s[i];
        if (c == '"') {
            const Span str{i, valueEnd(s, i)};
            const size_t next = skipBlanks(s, str.end);
            if (next < s.size() && s[next] == ':') {
                const size_t v = skipBlanks(s, next + 1);
                const bool container = v < s.size() && (s[v] == '[' || s[v] == '{');
                // a container's end comes when it closes; anything else ends where its token does
                out.pairs.push_back({str, {v, container ? s.size() : valueEnd(s, v)}});
            } else {
                out.strings.push_back(str);
            }
            i = str.end;
            before = '"';
        } else if ((c == '-' || (c >= '0' && c <= '9')) && (before == ':' || before == ',' || before == '[')) {
            const size_t end = valueEnd(s, i);
            out.numbers.push_back({i, end});
            i = end;
            before = '0';
        } else {
            if (c == '[' || c == '{') {
                const bool valueOfLast = !out.pairs.empty() && out.pairs.back().value.begin == i;
                open.push_back(valueOfLast ? out.pairs.size() - 1 : kNone);
            } else if ((c == ']' || c == '}') && !open.empty()) {
                if (open.back() != kNone) out.pairs[open.back()].value.end = i + 1;
                open.pop_back();
            }
            if (!blank(c)) before = c;
            ++i;
        }
    }
    return out;  // containers never closed run to the end of the text, as valueEnd has them
}

/// The text without a key and its value (and the comma that joined them to a neighbour).
inline std::string withoutPair(std::string s, const Sites::Pair& p) {
    size_t from = p.key.begin, to = p.value.end;
    const size_t next = skipBlanks(s, to);
    if (next < s.size() && s[next] == ',') {
        to = next + 1;
    } else {
        size_t prev = from;
        while (prev > 0 && blank(s[prev - 1])) --prev;
        if (prev > 0 && s[prev - 1] == ',') from = prev - 1;
    }
    return s.erase(from, to - from);
}

inline std::string replaced(std::string s, Span span, std::string_view with) {
    return s.replace(span.begin, span.end - span.begin, with);
}

// ---- the edits the broken-scene tests make; each throws if the file does not hold what it breaks

inline Span need(std::optional<Span> span, std::string_view what) {
    if (!span) throw std::runtime_error("the content holds no " + std::string(what) + " to break");
    return *span;
}

/// The key's value replaced by `with` (raw JSON text).
inline std::string setValue(std::string s, std::string_view key, std::string_view with, size_t occurrence = 0) {
    return replaced(s, need(valueOf(s, key, occurrence), key), with);
}

/// Element `index` of the key's array replaced by `with`.
inline std::string setElement(std::string s, std::string_view key, size_t index, std::string_view with,
                              size_t occurrence = 0) {
    auto items = elements(s, need(valueOf(s, key, occurrence), key));
    if (index >= items.size()) throw std::runtime_error(std::string(key) + " is shorter than the element to break");
    return replaced(s, items[index], with);
}

/// The key's array cut to its first `keep` elements.
inline std::string cutArray(std::string s, std::string_view key, size_t keep, size_t occurrence = 0) {
    Span array = need(valueOf(s, key, occurrence), key);
    auto items = elements(s, array);
    if (keep >= items.size()) throw std::runtime_error(std::string(key) + " is not longer than what it is cut to");
    const size_t from = keep == 0 ? array.begin + 1 : items[keep - 1].end;
    return s.replace(from, array.end - 1 - from, "");
}

/// The `occurrence`-th text `find` (exact, from 0) replaced by `with`.
inline std::string replaceText(std::string s, std::string_view find, std::string_view with, size_t occurrence = 0) {
    size_t at = s.find(find);
    while (at != std::string::npos && occurrence-- > 0) at = s.find(find, at + 1);
    if (at == std::string::npos) throw std::runtime_error("the content holds no " + std::string(find) + " to break");
    return s.replace(at, find.size(), with);
}

}  // namespace testing_support::json_text
