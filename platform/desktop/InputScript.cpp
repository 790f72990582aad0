/*
 * Reads a script into commands and reaches live components by name. parseInputScript takes the
 * text line by line: tokenize splits a line into words, the first becomes the verb, and check
 * holds the rest against the shapes table and then the verb's own rules. Because of that checking,
 * ScriptCommand::number can later read an argument without reporting errors. setDescribed and
 * callDescribed work apart from parsing: they split a dotted name, find the type, the member and
 * the first live component in a World, then write or invoke.
 */
#include "platform/desktop/InputScript.h"

#include <climits>
#include <map>

#include "platform/core/World.h"
#include "platform/script/ScriptLexer.h"

namespace platform::desktop {

namespace {

// `out` is written only on success, so a caller's default survives text that is not a number.
bool isNumber(const std::string& s, double* out = nullptr) {
    double v = 0;
    if (!scriptNumber(s, v)) return false;
    if (out) *out = v;
    return true;
}

// The parse is 64 bits wide and the range is tested before the cast: 3000000000 is refused here
// instead of being narrowed to a different int32_t.
bool isWhole(const std::string& s, int32_t* out = nullptr) {
    int64_t v = 0;
    if (!scriptWhole(s, v) || v < INT32_MIN || v > INT32_MAX) return false;
    if (out) *out = static_cast<int32_t>(v);
    return true;
}

// Appends to `out`, so the caller passes an empty vector. Whether a word was quoted is kept with
// its text, because check refuses a quoted number and scriptValue keeps a quoted "true" as a
// string.
bool tokenize(const std::string& line, std::vector<ScriptArg>& out, std::string& error) {
    std::vector<ScriptToken> tokens;
    if (lexLine(line, {}, tokens) != LexFault::None) {
        error = "unclosed string";  // a bare word has no other fault here
        return false;
    }
    for (ScriptToken& t : tokens) out.push_back({std::move(t.text), t.kind == ScriptToken::Kind::String});
    return true;
}

// What each command takes: the least and most arguments and which of them are numbers.
struct Shape {
    // Counts of arguments, the verb itself not included.
    size_t min, max;
    std::vector<size_t> numbers;  // indices that must be numbers
};

// Built on the first call and shared afterwards. An index under `numbers` may belong to an
// optional argument. What depends on an argument's value, such as the number that only "pad axis"
// takes, is left to check.
const std::map<std::string, Shape>& shapes() {
    static const std::map<std::string, Shape> s = {
        {"wait", {1, 1, {0}}},
        {"frames", {1, 1, {0}}},
        {"click", {2, 2, {0, 1}}},
        {"mouse", {1, 3, {1, 2}}},
        {"move", {2, 2, {0, 1}}},
        {"key", {1, 1, {}}},
        {"screenshot", {1, 1, {}}},
        {"until-scene", {2, 2, {1}}},
        {"expect-scene", {1, 1, {}}},
        {"expect-active", {1, 1, {}}},
        {"expect-inactive", {1, 1, {}}},
        {"expect-ad", {1, 1, {}}},
        {"call", {1, 4, {}}},
        {"measure-frames", {1, 1, {0}}},
        {"quit", {0, 0, {}}},
        {"inspect", {1, 1, {}}},
        {"set", {2, 2, {}}},
        {"expect-text", {2, 2, {}}},
        {"aim", {2, 2, {1}}},
        {"until-heard", {2, 2, {0, 1}}},
        {"until-marker", {2, 2, {1}}},
        {"pad", {1, 3, {}}},
        {"expect-focus", {1, 1, {}}},
        {"expect-shots", {1, 1, {0}}},
        {"expect-setting", {2, 2, {}}},
        {"resize", {2, 2, {0, 1}}},
        {"drive-to", {2, 4, {1, 2, 3}}},
    };
    return s;
}

// The argument count is tested first, since the rules further down index args[0] and args[1]
// directly. `error` carries no line number; parseInputScript puts it in front.
bool check(const ScriptCommand& c, std::string& error) {
    auto it = shapes().find(c.verb);
    if (it == shapes().end()) {
        error = "unknown command \"" + c.verb + "\"";
        return false;
    }
    const Shape& sh = it->second;
    if (c.args.size() < sh.min || c.args.size() > sh.max) {
        error = c.verb + " takes " +
                (sh.min == sh.max ? std::to_string(sh.min) : std::to_string(sh.min) + " to " + std::to_string(sh.max)) +
                " argument(s)";
        return false;
    }
    // Optional numbers that were left out are skipped: "mouse left" has one argument, so indices 1
    // and 2 are not looked at. A quoted "5" is refused although its text reads as a number.
    for (size_t i : sh.numbers)
        if (i < c.args.size() && (c.args[i].quoted || !isNumber(c.args[i].text))) {
            error = c.verb + ": \"" + c.args[i].text + "\" is not a number";
            return false;
        }
    if (c.verb == "until-marker" && c.args[0].text != "hit" && c.args[0].text != "kill") {
        error = "until-marker: the marker is hit or kill";
        return false;
    }
    // The time is argument 0 for wait and argument 1 for the others: "until-heard 0.5 3" tests the
    // 3. Zero passes, and drive-to's DX and DZ may be negative.
    if ((c.verb == "wait" || c.verb == "until-scene" || c.verb == "aim" || c.verb == "until-heard" ||
         c.verb == "until-marker" || c.verb == "drive-to") &&
        c.number(c.verb == "wait" ? 0 : 1) < 0) {
        error = c.verb + ": a time cannot be negative";
        return false;
    }
    // The table has only made sure these are numbers, so 800.5 gets this far and is stopped by
    // isWhole. A side of 64 passes, 63 does not.
    if (c.verb == "resize" &&
        (!isWhole(c.args[0].text) || !isWhole(c.args[1].text) || c.number(0) < 64 || c.number(1) < 64)) {
        error = "resize: the window's width and height are whole numbers of pixels, 64 or more";
        return false;
    }
    // A fraction such as 2.5 passes the table's number test and is refused here; 0 frames is
    // allowed.
    if ((c.verb == "frames" || c.verb == "measure-frames") && (!isWhole(c.args[0].text) || c.number(0) < 0)) {
        error = c.verb + ": \"" + c.args[0].text + "\" is not a count of frames";
        return false;
    }
    if (c.verb == "mouse") {
        const std::string& b = c.args[0].text;
        if (b != "left" && b != "right" && b != "middle") {
            error = "mouse: the button is left, right or middle";
            return false;
        }
        // The table can only say 1 to 3 arguments, so "mouse left 100", an X without its Y, has to
        // be caught here.
        if (c.args.size() == 2) {
            error = "mouse: give both X and Y, or neither";
            return false;
        }
    }
    if (c.verb == "screenshot") {
        const std::string& f = c.args[0].text;
        // The size test comes first because size() - 4 would wrap round on a shorter name; it also
        // refuses a bare ".png". So "a.png" passes, while "a/b.png", ".a.png" and "a.PNG" do not.
        bool plain = f.size() > 4 && f.compare(f.size() - 4, 4, ".png") == 0 && f.find('/') == std::string::npos &&
                     f.find('\\') == std::string::npos && f[0] != '.';
        if (!plain) {
            error = "screenshot: a plain file name ending in .png";
            return false;
        }
    }
    if (c.verb == "expect-ad") {
        const std::string& k = c.args[0].text;
        if (k != "none" && k != "interstitial" && k != "rewarded" && k != "rewarded-interstitial" && k != "app-open") {
            error = "expect-ad: interstitial, rewarded, rewarded-interstitial, app-open or none";
            return false;
        }
    }
    // Only the dot is required at this point. Whether the type and method exist is found out in
    // callDescribed, which has the World to look them up in.
    if (c.verb == "call" && c.args[0].text.find('.') == std::string::npos) {
        error = "call: Type.Method";
        return false;
    }
    if (c.verb == "set" && c.args[0].text.find('.') == std::string::npos) {
        error = "set: Type.field";
        return false;
    }
    if (c.verb == "pad") {
        // the buttons' and axes' names are SDL's, checked as the command runs
        const std::string& what = c.args[0].text;
        const size_t n = c.args.size();
        // Each word has its own exact count, "detach" 1, "press a" 2, "axis leftx 0.5" 3, which
        // the table's 1 to 3 cannot express. n == 3 is tested before args[2] is read.
        const bool ok = ((what == "attach" || what == "detach") && n == 1) ||
                        ((what == "press" || what == "release" || what == "tap") && n == 2) ||
                        (what == "axis" && n == 3 && isNumber(c.args[2].text));
        if (!ok) {
            error = "pad: attach, detach, press|release|tap BUTTON, or axis AXIS VALUE";
            return false;
        }
    }
    return true;
}

}  // namespace

// A missing argument reads as 0, so a drive-to without DX and DZ gets no offset from it.
double ScriptCommand::number(size_t i) const {
    double v = 0;
    return i < args.size() && isNumber(args[i].text, &v) ? v : 0;
}

// On failure `out` still holds the commands of the good lines before the bad one, so callers must
// go by the return value. `error` is left untouched on success.
bool parseInputScript(const std::string& text, std::vector<ScriptCommand>& out, std::string& error) {
    out.clear();
    bool ok = true;
    forEachLine(text, [&](int n, const std::string& line) {
        std::vector<ScriptArg> words;
        std::string err;
        if (!tokenize(line, words, err)) {
            error = "line " + std::to_string(n) + ": " + err;
            // The assignment does two jobs: it records the failure for the outer return and hands
            // false back to forEachLine.
            return ok = false;
        }
        if (words.empty()) return true;
        ScriptCommand c;
        c.line = n;
        c.verb = words[0].text;
        c.args.assign(words.begin() + 1, words.end());
        // With a quoted first word check is not run and `err` stays empty, which is why the
        // message is chosen again below.
        if (words[0].quoted || !check(c, err)) {
            error = "line " + std::to_string(n) + ": " + (words[0].quoted ? "a command is a word" : err);
            return ok = false;
        }
        out.push_back(std::move(c));
        return true;
    });
    return ok;
}

// Whole numbers are tried before other numbers so that 3 becomes an integer and 3.5 a double. A
// number outside int32_t falls through to the double.
Value scriptValue(const ScriptArg& arg) {
    if (arg.quoted) return Value(arg.text);
    if (arg.text == "true") return Value(true);
    if (arg.text == "false") return Value(false);
    int32_t i = 0;
    if (isWhole(arg.text, &i)) return Value(i);
    double d = 0;
    if (isNumber(arg.text, &d)) return Value(d);
    return Value(arg.text);
}

bool setDescribed(World& world, const std::string& typeDotField, const Value& value, std::string& error) {
    // The split is at the first dot. Without one, substr takes the whole text as the type name and
    // the field name is empty.
    const size_t dot = typeDotField.find('.');
    const std::string typeName = typeDotField.substr(0, dot);
    const std::string fieldName = dot == std::string::npos ? "" : typeDotField.substr(dot + 1);
    const TypeInfo* type = world.types().find(typeName);
    if (!type) {
        error = "no component type \"" + typeName + "\"";
        return false;
    }
    const FieldInfo* field = type->findField(fieldName);
    if (!field) {
        error = typeName + " has no field \"" + fieldName + "\"";
        return false;
    }
    auto live = world.componentsOf(*type);
    // Must precede live.front(), which is undefined on an empty list.
    if (live.empty()) {
        error = "no live " + typeName;
        return false;
    }
    std::string err;
    if (!field->set(live.front(), value, err)) {
        error = typeDotField + ": " + err;
        return false;
    }
    return true;
}

bool callDescribed(World& world, const std::string& typeDotMethod, const std::vector<Value>& args, std::string& result,
                   std::string& error) {
    // Cleared up front so that a failed call, or a method without a result, leaves no text from an
    // earlier call.
    result.clear();
    const size_t dot = typeDotMethod.find('.');
    const std::string typeName = typeDotMethod.substr(0, dot);
    const std::string methodName = dot == std::string::npos ? "" : typeDotMethod.substr(dot + 1);
    const TypeInfo* type = world.types().find(typeName);
    if (!type) {
        error = "no component type \"" + typeName + "\"";
        return false;
    }
    const MethodInfo* method = type->findMethod(methodName);
    if (!method) {
        error = typeName + " has no method \"" + methodName + "\"";
        return false;
    }
    auto live = world.componentsOf(*type);
    if (live.empty()) {
        error = "no live " + typeName;
        return false;
    }
    std::string err;
    Value r = method->invoke(*live.front(), std::span<const Value>(args.data(), args.size()), err);
    // Failure shows in `err`, not in the returned value, so `r` is used only after this test.
    if (!err.empty()) {
        error = typeDotMethod + ": " + err;
        return false;
    }
    if (method->hasResult) result = r.toString();
    return true;
}

}  // namespace platform::desktop
