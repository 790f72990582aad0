/*
 * Runs scenario scripts against a game world built anew for each script. Every line is split into
 * tokens, its first word or two pick a command from a table, and the command gets the remaining
 * tokens plus a context that holds the world and the frame length. Selectors in those tokens are
 * resolved to components, fields or objects, and expect and until reach a second table, the
 * conditions, through evaluate. A failed check is counted and the script goes on, while a
 * ScriptError ends the script at its line. The counts and the current position live in the driver
 * itself, so one driver runs one script at a time.
 */
#include "cli/Driver.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>

#include "cli/DriverAds.h"
#include "cli/DriverKit.h"
#include "cli/DriverObjects.h"
#include "cli/Runtime.h"
#include "platform/anim/Animation.h"
#include "platform/audio/AudioSource.h"
#include "platform/script/ScriptLexer.h"
#include "platform/store/SqliteStore.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/Widgets.h"

namespace hunt {

using platform::Component;
using platform::SceneObject;
using platform::Value;

// ------------------------------------------------------------------ tokens

std::vector<Token> tokenize(const std::string& line) {
    std::vector<Token> out;
    // The lexer reports a fault as a value. Turning it into a ScriptError here lets runScript put
    // the script's name and line number in front of it and stop, as for any other mistake in a
    // line.
    switch (platform::lexLine(line, {.groups = true, .quotesInWords = true}, out)) {
        case platform::LexFault::None: break;
        case platform::LexFault::UnclosedString: throw ScriptError("a quoted string is not closed");
        case platform::LexFault::UnclosedGroup: throw ScriptError("a [ ... ] array is not closed");
    }
    return out;
}

namespace {

// Puts tokens from..to (to not included) back on one line for messages. Strings get their quotes
// back, but quotes inside them are not escaped, so the result is for reading and not for
// tokenizing again.
std::string joined(const std::vector<Token>& t, size_t from = 0, size_t to = std::string::npos) {
    std::string s;
    for (size_t i = from; i < t.size() && i < to; ++i) {
        if (!s.empty()) s += ' ';
        s += t[i].kind == Token::Kind::String ? "\"" + t[i].text + "\"" : t[i].text;
    }
    return s;
}

// Text from a script or the game shown on one line of the trace: control bytes (a newline, an
// escape sequence for the terminal) are written as \xNN, so every line stays one line.
std::string printable(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    // The loop variable must be unsigned: where char is signed, the bytes of UTF-8 text above 0x7f
    // would be negative, pass the test for < 0x20 and be written as escapes.
    for (unsigned char c : s) {
        if (c < 0x20 || c == 0x7f) {
            // Five bytes hold the longest result: the backslash, the x, two digits and the closing
            // zero, as in \x1b.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

bool parseInt(const std::string& s, int64_t& out) { return platform::scriptWhole(s, out); }

// A number the game can hold: its values are single-precision floats.
bool parseFloat(const std::string& s, double& out) { return platform::scriptNumber(s, out); }

bool isObjectSelector(const std::string& s) {
    // rfind with position 0 can match at the start only, so each test means "begins with". The
    // prefixes must stay in step with the branches of tryObject, which throws for a prefix it does
    // not handle.
    return s.rfind('@', 0) == 0 || s.rfind("obj:", 0) == 0 || s.rfind("name:", 0) == 0 || s.rfind("tag:", 0) == 0 ||
           s.rfind("path:", 0) == 0;
}

// A selector taken apart. k picks one of several components of the type and is 0 when no '#' is
// written; index is -1 when no [i] is written. index and call are not set together, since
// parseMember reads either brackets or parentheses after the member.
struct Member {
    std::string type;
    size_t k = 0;
    std::string member;
    long index = -1;
    bool call = false;
};

// The cast is needed because isalnum is undefined for a negative char, which a byte of non-ASCII
// text can be.
bool identChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

/// "Type", "Type#k", "Type.member", "Type#k.member[i]", "Type.Method()".
Member parseMember(const std::string& s, bool needMember) {
    Member m;
    // i marks the first character not yet read, and each part moves it on. "Foo#2.list[3]" gives
    // type Foo, k 2, member list and index 3; "Foo.bar" leaves k at 0 and index at -1.
    size_t i = 0;
    while (i < s.size() && identChar(s[i])) m.type += s[i++];
    if (m.type.empty()) throw ScriptError("\"" + s + "\" does not start with a component type name");
    if (i < s.size() && s[i] == '#') {
        ++i;
        // Digits alone are gathered, so a minus sign does not reach parseInt and the cast to
        // size_t below gets no negative number.
        size_t start = i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
        int64_t k = 0;
        if (!parseInt(s.substr(start, i - start), k))
            throw ScriptError("\"" + s + "\": '#' must be followed by a number");
        m.k = static_cast<size_t>(k);
    }
    if (i == s.size()) {
        // A bare type is enough to find a component, as in obj:Type#k. Reading, setting and
        // calling pass needMember because they have nothing to act on without a field or method.
        if (needMember) throw ScriptError("\"" + s + "\" names no field: write Type.field");
        return m;
    }
    if (s[i] != '.') throw ScriptError("\"" + s + "\" is not a selector of the form Type.field");
    ++i;
    while (i < s.size() && identChar(s[i])) m.member += s[i++];
    if (m.member.empty()) throw ScriptError("\"" + s + "\" names no field after the '.'");
    if (i < s.size() && s[i] == '[') {
        // A missing ']' is tested first, before close is used as a length. A negative index is
        // refused because -1 in Member means that no index was given.
        size_t close = s.find(']', i);
        int64_t idx = 0;
        if (close == std::string::npos || !parseInt(s.substr(i + 1, close - i - 1), idx) || idx < 0)
            throw ScriptError("\"" + s + "\": an index is written [0], [1], ...");
        m.index = static_cast<long>(idx);
        i = close + 1;
    } else if (s.compare(i, 2, "()") == 0) {
        m.call = true;
        i += 2;
    }
    // Whatever follows the one index or "()" is refused and not ignored: "Foo.a[0].b" stops after
    // the ']' with ".b" unread and ends up here.
    if (i != s.size()) throw ScriptError("\"" + s + "\" has something left over after the field");
    return m;
}

// Deeper arrays than any field holds are a mistake of the script, not a value to build.
constexpr int kMaxArrayDepth = 16;

Value fromJson(const nlohmann::json& j, int depth = 0) {
    if (j.is_null()) return {};
    if (j.is_boolean()) return Value(j.get<bool>());
    // Whole numbers that fit 32 bits stay integers. A larger one such as 3000000000 is not
    // refused: it fails this test and goes on to the float branch, where it is rounded if a float
    // cannot hold it exactly.
    if (j.is_number_integer() && j.get<int64_t>() >= INT32_MIN && j.get<int64_t>() <= INT32_MAX)
        return Value(static_cast<int32_t>(j.get<int64_t>()));
    if (j.is_number()) {
        const double d = j.get<double>();
        // The range is checked on the double, since converting a value beyond the float range is
        // undefined. 1e39 lies above FLT_MAX (about 3.4e38) and is refused; written as a negated
        // <=, the test would refuse a NaN too.
        if (!(std::fabs(d) <= FLT_MAX)) throw ScriptError(j.dump() + " is beyond the range of the game's numbers");
        return Value(static_cast<float>(d));
    }
    if (j.is_string()) return Value(j.get<std::string>());
    if (j.is_array()) {
        // depth is the number of arrays around this one: 0 for the outermost, 15 for the
        // sixteenth. Sixteen nested arrays are therefore accepted, and the seventeenth, at depth
        // 16, is refused before its elements are visited.
        if (depth >= kMaxArrayDepth)
            throw ScriptError("arrays nest more than " + std::to_string(kMaxArrayDepth) + " deep");
        Value::Array a;
        for (auto& e : j) a.push_back(fromJson(e, depth + 1));
        return Value(std::move(a));
    }
    throw ScriptError("JSON objects are not values: write numbers, strings, true/false, null or arrays of them");
}

bool compareValues(const Value& actual, const std::string& op, const Value& expected) {
    // The pairs of kinds are tried from here down and the first that fits decides, so the order of
    // the branches is part of the rules. An integer and a float meet as numbers; a pair that no
    // branch takes counts as different.
    auto cmpNum = [&](double a, double b) {
        // The tolerance widens ==, <= and >= and narrows <, > and !=, which keeps the operators
        // consistent with each other. With 1.00005 against 1, == and >= hold while > and != do
        // not.
        const double eps = 1e-4;
        if (op == "==") return std::fabs(a - b) <= eps;
        if (op == "!=") return std::fabs(a - b) > eps;
        if (op == "<") return a < b - eps;
        if (op == "<=") return a <= b + eps;
        if (op == ">") return a > b + eps;
        if (op == ">=") return a >= b - eps;
        throw ScriptError("unknown comparison \"" + op + "\" (==, !=, <, <=, >, >=)");
    };
    // Applies the operator to an equality already worked out, and rejects ordering operators for
    // kinds that have no order. An unknown operator on such kinds ends here as well, with this
    // message and not the one for numbers.
    auto eqOnly = [&](bool equal) {
        if (op == "==") return equal;
        if (op == "!=") return !equal;
        throw ScriptError("only == and != compare values of this kind");
    };
    using K = Value::Kind;
    if (actual.isNumber() && expected.isNumber()) return cmpNum(actual.asFloat(), expected.asFloat());
    if (actual.kind() == K::Bool && expected.kind() == K::Bool) return eqOnly(actual.asBool() == expected.asBool());
    if (actual.kind() == K::String && expected.kind() == K::String)
        return eqOnly(actual.asString() == expected.asString());
    bool actualRef = actual.kind() == K::Object || actual.kind() == K::Transform || actual.kind() == K::Component ||
                     actual.kind() == K::Asset || actual.kind() == K::Handle || actual.isNull();
    // Comparing with null asks whether the reference points at nothing. An actual value that is
    // itself null counts as a reference above, so it takes this path too.
    if (actualRef && expected.isNull()) return eqOnly(actual.isEmptyReference());
    // Both sides are reduced to the object they belong to, so a component equals its own object or
    // transform. An empty actual value is equal to no object, which is why it is tested before the
    // two pointers are compared.
    if (actualRef &&
        (expected.kind() == K::Object || expected.kind() == K::Component || expected.kind() == K::Transform))
        return eqOnly(!actual.isEmptyReference() && actual.referencedObject() == expected.referencedObject());
    // An asset is also a reference above, but a string on the right passes both of those branches
    // by and arrives here, where the asset's name is compared. A field without an asset is unequal
    // to any string.
    if (actual.kind() == K::Asset && expected.kind() == K::String)
        return eqOnly(actual.asAsset() && actual.asAsset()->name() == expected.asString());
    if (actual.kind() == K::Vec3 && expected.kind() == K::Array && expected.asArray().size() == 3) {
        auto v = actual.asVec3();
        const auto& e = expected.asArray();
        bool eq = true;
        float comps[3] = {v.x, v.y, v.z};
        // A vector is written in a script as an array of three numbers, each compared with the
        // same 1e-4 tolerance as plain numbers. An element that is no number makes the two unequal
        // and is not an error.
        for (int i = 0; i < 3; ++i) eq = eq && e[i].isNumber() && std::fabs(comps[i] - e[i].asFloat()) <= 1e-4;
        return eqOnly(eq);
    }
    if (actual.kind() == K::Array && expected.kind() == K::Array) {
        if (actual.asArray().size() != expected.asArray().size()) return eqOnly(false);
        // Elements are compared with "==" whatever the operator is, and the operator is applied
        // once to the whole. [1,2] != [1,3] thus finds the second pair unequal and yields true;
        // passing != down would demand that every element differ.
        for (size_t i = 0; i < actual.asArray().size(); ++i)
            if (!compareValues(actual.asArray()[i], "==", expected.asArray()[i])) return eqOnly(false);
        return eqOnly(true);
    }
    // Kinds that cannot be matched are simply different: == gives false and != gives true, while
    // an ordering operator still throws.
    return eqOnly(false);
}

const Token& arg(const std::vector<Token>& a, size_t i, const char* what) {
    // Turns a missing argument into a message naming what was expected. The returned reference
    // points into the caller's vector and is valid only as long as that vector is.
    if (i >= a.size()) throw ScriptError(std::string("missing ") + what);
    return a[i];
}

void noMore(const std::vector<Token>& a, size_t n) {
    // Catches surplus tokens only; too few are caught by arg. Many conditions call this before
    // they take their arguments, which works because a short list passes.
    if (a.size() > n) throw ScriptError("unexpected \"" + joined(a, n) + "\" at the end of the line");
}

float number(const Token& t, const char* what) {
    double d = 0;
    // The token must be a bare word, so a quoted "5" is text and is refused here although its
    // characters form a number.
    if (t.kind != Token::Kind::Word || !parseFloat(t.text, d))
        throw ScriptError(std::string(what) + " must be a number, not \"" + t.text + "\"");
    return static_cast<float>(d);
}

int integer(const Token& t, const char* what) {
    int64_t v = 0;
    // The range is checked while the value is still 64 bits wide, so the cast below cannot change
    // it.
    if (t.kind != Token::Kind::Word || !parseInt(t.text, v) || v < INT32_MIN || v > INT32_MAX)
        throw ScriptError(std::string(what) + " must be a whole number, not \"" + t.text + "\"");
    return static_cast<int>(v);
}

std::string describeObject(SceneObject& o) {
    auto p = o.transform().position();
    std::ostringstream s;
    s << o.path() << " (" << (o.activeInHierarchy() ? "active" : "inactive") << ", tag " << o.tag() << ", at "
      << Value(p).toString() << ")";
    return s.str();
}

}  // namespace

// ------------------------------------------------------------------ selectors

Component& DriverContext::component(const std::string& selector) {
    Member m = parseMember(selector, false);
    const platform::TypeInfo* t = world.types().find(m.type);
    if (!t) throw ScriptError("unknown component type \"" + m.type + "\"");
    auto all = world.componentsOf(*t);
    // k counts from 0 in the order in which the world lists components of the type, so Type and
    // Type#0 are the same one. The message gives the number there is, which tells a wrong index
    // from an absent component.
    if (m.k >= all.size())
        throw ScriptError("no " + m.type + (m.k ? "#" + std::to_string(m.k) : "") + " in the world (there are " +
                          std::to_string(all.size()) + ")");
    return *all[m.k];
}

// Returns null when a well-formed selector finds no object, which lets conditions test for
// absence. Malformed selectors and unknown types or fields still throw.
SceneObject* DriverContext::tryObject(const std::string& s) {
    if (s.rfind('@', 0) == 0) {
        // Follows a reference held in a field: @Type.field reads the field and takes the object it
        // refers to, which is null for an empty reference.
        Value v = read(s.substr(1));
        return v.referencedObject();
    }
    // This form differs from the others on a miss: component throws when there is no such
    // component, so an obj: selector cannot be used to test for absence.
    if (s.rfind("obj:", 0) == 0) return &component(s.substr(4)).object();
    if (s.rfind("name:", 0) == 0) return world.findAny(s.substr(5));
    if (s.rfind("path:", 0) == 0) return world.findPath(s.substr(5));
    if (s.rfind("tag:", 0) == 0) {
        std::string tag = s.substr(4);
        size_t k = 0;
        // The split is at the last '#', so tag:Hunt#2 means the third object tagged Hunt. Without
        // a '#' k stays 0 and the first is taken.
        if (auto hash = tag.rfind('#'); hash != std::string::npos) {
            int64_t v = 0;
            if (!parseInt(tag.substr(hash + 1), v) || v < 0)
                throw ScriptError("\"" + s + "\": '#' must be followed by a number");
            k = static_cast<size_t>(v);
            tag = tag.substr(0, hash);
        }
        const auto& all = world.findAllWithTag(tag);
        return k < all.size() ? all[k] : nullptr;
    }
    throw ScriptError("\"" + s +
                      "\" is not an object selector (@Type.field, obj:Type#k, name:NAME, tag:TAG#k, path:A/B)");
}

SceneObject& DriverContext::object(const std::string& selector) {
    SceneObject* o = tryObject(selector);
    if (!o) throw ScriptError("no object for \"" + selector + "\"");
    return *o;
}

Value DriverContext::read(const std::string& selector) {
    Member m = parseMember(selector, true);
    const platform::TypeInfo* t = world.types().find(m.type);
    if (!t) throw ScriptError("unknown component type \"" + m.type + "\"");
    if (m.call) {
        const platform::MethodInfo* mi = t->findMethod(m.member);
        if (!mi) throw ScriptError(m.type + " has no method \"" + m.member + "\"");
        // Reading through a method is limited to those that take nothing and return something,
        // because a selector has no place for arguments; the call command handles the rest.
        if (!mi->params.empty() || !mi->hasResult)
            throw ScriptError(m.type + "." + m.member + " is not a method with a result and no arguments");
        std::string err;
        // Cutting at the first '.' leaves the type with its "#k" and drops the member:
        // "Foo#1.bar()" becomes "Foo#1". The dot is sure to be there, since parseMember was asked
        // to insist on a member.
        Value v = mi->invoke(component(selector.substr(0, selector.find('.'))), {}, err);
        if (!err.empty()) throw ScriptError(m.type + "." + m.member + ": " + err);
        return v;
    }
    const platform::FieldInfo* f = t->findField(m.member);
    if (!f) throw ScriptError(m.type + " has no field \"" + m.member + "\"");
    // A static field belongs to the type, so it can be read while the world holds no component of
    // that type. The accessors below are then given a null component.
    Component* c = f->isStatic ? nullptr : &component(selector.substr(0, selector.find('.')));
    if (m.index >= 0) {
        if (!f->isArray) throw ScriptError(m.type + "." + m.member + " is not an array");
        size_t n = f->size(c);
        if (static_cast<size_t>(m.index) >= n)
            throw ScriptError(selector + ": index past the end (size " + std::to_string(n) + ")");
        return f->getAt(c, static_cast<size_t>(m.index));
    }
    // Without an index the whole field is returned, so an array field arrives as one value and can
    // be compared with a [ ... ] literal.
    return f->get(c);
}

Value DriverContext::literal(const Token& t) {
    // Quoting decides before the content is looked at: "true" or "12" in quotes stays text, while
    // the bare words below become a boolean or a number.
    if (t.kind == Token::Kind::String) return Value(t.text);
    if (t.kind == Token::Kind::Json) {
        // The last argument turns exceptions off, so bad JSON comes back as a discarded value and
        // can be reported as a ScriptError, the one kind of error that runScript catches.
        auto j = nlohmann::json::parse(t.text, nullptr, false);
        if (j.is_discarded()) throw ScriptError("\"" + t.text + "\" is not a valid JSON array");
        return fromJson(j);
    }
    const std::string& s = t.text;
    if (s == "true") return Value(true);
    if (s == "false") return Value(false);
    if (s == "null") return {};
    int64_t i = 0;
    // Whole numbers are tried before floats so that 5 stays an integer. One that does not fit 32
    // bits falls through to the float test and is not cut short.
    if (parseInt(s, i) && i >= INT32_MIN && i <= INT32_MAX) return Value(static_cast<int32_t>(i));
    double d = 0;
    if (parseFloat(s, d)) return Value(d);
    // Goes through object and not tryObject, so a selector used as a value must find something or
    // the line is an error. To compare with nothing, a script writes null.
    if (isObjectSelector(s)) return Value(platform::Ref<SceneObject>(&object(s)));
    throw ScriptError("\"" + s + "\" is not a value (a number, true/false, \"text\", null, [ ... ] or an object)");
}

bool DriverContext::compare(const Value& actual, const std::string& op, const Value& expected) const {
    return compareValues(actual, op, expected);
}

int DriverContext::framesFor(float seconds) const {
    if (seconds <= 0) return 0;
    // Rounds up, so that the frames cover the time asked for. The small subtraction absorbs
    // rounding in the division: at 1/60 s a frame, 0.5 s may come out a hair above 30 and would
    // become 31 without it, while 0.51 s is 30.6 and rightly becomes 31.
    const double frames = std::ceil(static_cast<double>(seconds) / step - 1e-6);
    // Tested before the cast, because converting a double that does not fit an int is undefined.
    // The negated form also refuses a NaN.
    if (!(frames <= INT32_MAX))
        throw ScriptError(Value(seconds).toString() + " s at " + Value(step).toString() +
                          " s per frame is more frames than a run can hold");
    return static_cast<int>(frames);
}

void DriverContext::runFrames(int n) {
    for (int i = 0; i < n; ++i) {
        // Asked before every frame, so the frame in which the game quits is the last one to run,
        // even in the middle of a long advance. The note is printed once, however many later
        // commands ask for frames.
        if (world.system().quitRequested()) {
            // the application has ended: no more frames run, the checks still read its last state
            if (!quitNoted_) driver.print("  the game has quit; no more frames run");
            quitNoted_ = true;
            return;
        }
        world.runFrame(step);
    }
}

// ------------------------------------------------------------------ the driver

Driver::Driver(DriverOptions options, std::ostream& out) : options_(std::move(options)), out_(out) {
    // Commands and conditions are looked up by name when a script line runs, so both tables have
    // to be filled before the first script. Help text relies on this too, as it lists the tables
    // of a newly made driver.
    registerCore();
    registerAdCommands(*this);
    registerKitCommands(*this);
    registerObjectCommands(*this);
}

std::string scriptLanguageHelp(size_t width) {
    std::ostringstream sink;
    // This driver is made just to have its tables filled; it runs no script and so needs no
    // content and no world. A newly registered command therefore appears in the help without any
    // change here.
    const Driver lister(DriverOptions{}, sink);
    std::string out =
        "Each script starts from a fresh world: an empty store, time scale 1, a 4096 MB device,\n"
        "1/60 s per frame. One command a line; docs/driver.md writes the language down.\n";
    auto list = [&](const std::string& head, const std::vector<std::string>& names) {
        std::string line = head;
        for (size_t i = 0; i < names.size(); ++i) {
            const std::string word = names[i] + (i + 1 < names.size() ? "," : ".");
            // The 1 is the space put before each word. A word that would pass the width starts a
            // new line, indented by four with that space; a single word longer than the width is
            // still written, on a line that runs over.
            if (line.size() + 1 + word.size() > width) {
                out += line + "\n";
                line = "   ";
            }
            line += " " + word;
        }
        out += line + "\n";
    };
    list("Commands:", lister.commandNames());
    list("Conditions (of expect and until, each may follow not):", lister.conditionNames());
    return out;
}

std::vector<std::string> Driver::commandNames() const {
    std::vector<std::string> names;
    for (const auto& [name, command] : commands_) names.push_back(name);
    return names;
}

std::vector<std::string> Driver::conditionNames() const {
    std::vector<std::string> names;
    for (const auto& [name, condition] : conditions_) names.push_back(name);
    return names;
}

void Driver::print(const std::string& line) {
    // Quiet silences the trace that goes through here. Failures, errors, the summary and the print
    // command write to out_ directly and are therefore still shown.
    if (!options_.quiet) out_ << line << '\n';
}

// Records one result without throwing, so the script carries on after a failed check and can
// report several in one run.
void Driver::check(bool ok, const std::string& what, const std::string& actual) {
    if (ok) {
        ++current_.passed;
        print(where_ + ": ok " + printable(what));
    } else {
        ++current_.failed;
        out_ << where_ << ": FAIL " << printable(what) << (actual.empty() ? "" : " (actual: " + printable(actual) + ")")
             << '\n';
    }
}

bool Driver::evaluate(DriverContext& ctx, const std::vector<Token>& all, std::string& actual) {
    // each leading `not` turns the result over: counted, not peeled off one copy at a time
    size_t nots = 0;
    while (nots < all.size() && all[nots].kind == Token::Kind::Word && all[nots].text == "not") ++nots;
    if (nots > 0) {
        // The rest starts with something other than `not`, so the recursion goes one level deep.
        // `not active X` flips the result, `not not active X` has an even count and keeps it, and
        // a lone `not` leaves an empty rest and is an error. The text in actual describes the
        // state as found and is not turned over.
        const std::vector<Token> rest(all.begin() + static_cast<long>(nots), all.end());
        return evaluate(ctx, rest, actual) != (nots % 2 == 1);
    }
    const std::vector<Token>& tokens = all;
    if (tokens.empty()) throw ScriptError("missing condition");
    if (tokens[0].kind == Token::Kind::Word) {
        // Registered names are tried first, before the word is looked at as a field or an object
        // selector.
        auto it = conditions_.find(tokens[0].text);
        if (it != conditions_.end()) {
            std::vector<Token> rest(tokens.begin() + 1, tokens.end());
            return it->second(ctx, rest, actual);
        }
        if (tokens[0].text.find('.') != std::string::npos || isObjectSelector(tokens[0].text)) {
            const Token& op = arg(tokens, 1, "comparison operator after the field");
            const Token& v = arg(tokens, 2, "value to compare with");
            noMore(tokens, 3);
            // The left side uses tryObject, so a missing object becomes an empty reference and
            // `name:Door == null` can hold. The right side goes through literal, where a missing
            // object is an error.
            Value a = isObjectSelector(tokens[0].text)
                          ? Value(platform::Ref<SceneObject>(ctx.tryObject(tokens[0].text)))
                          : ctx.read(tokens[0].text);
            actual = a.toString();
            return compareValues(a, op.text, ctx.literal(v));
        }
    }
    throw ScriptError("unknown condition \"" + tokens[0].text + "\"");
}

std::unique_ptr<platform::World> Driver::freshWorld() {
    RuntimeOptions ro;
    ro.content = options_.content;
    ro.types = options_.types;
    ro.deviceMemoryMB = 4096;
    if (!options_.storePath.empty()) {
        std::string msg;
        ro.store = openStore(options_.storePath, msg);
        // A message can come along with a usable store, so it is printed in either case; only the
        // lack of a store stops the script.
        if (!msg.empty()) out_ << msg << '\n';
        if (!ro.store) throw ScriptError("cannot open the store " + options_.storePath);
    }
    auto w = makeWorld(std::move(ro));
    // The callbacks keep a pointer to this driver, so the driver must outlive the world. That
    // holds in runScript, where the world is a local variable.
    w->log().echo = [this](const std::string& l) { print("  log: " + l); };
    w->warnings().echo = [this](const std::string& l) { print("  warning: " + l); };
    return w;
}

Driver::Result Driver::runFile(const std::string& path) {
    // a script is a text file of a few kilobytes: a device or a pipe is not read until memory runs out
    constexpr size_t kMaxScriptBytes = size_t(16) << 20;
    // With an error code the file system calls return false on failure and do not throw, so a path
    // that cannot be examined ends up in the messages below.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        out_ << path << ": "
             << (std::filesystem::exists(path, ec) ? "not a regular file; a scenario script is a text file"
                                                   : "cannot read the script")
             << '\n';
        // A script that cannot be read counts as one failure, so a caller adding up results does
        // not take it for a run without problems.
        return {0, 1};
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        out_ << path << ": cannot read the script\n";
        return {0, 1};
    }
    std::string text;
    char buffer[1 << 16];
    // The last read usually comes up short and fails, yet it has delivered bytes, so gcount keeps
    // the loop going once more. A file of 100000 bytes arrives as 65536 and then 34464, and the
    // next read brings 0 and ends the loop.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<size_t>(in.gcount()));
        // Checked after each block, so no more than one block beyond the limit is held before the
        // file is given up.
        if (text.size() > kMaxScriptBytes) {
            out_ << path << ": more than 16 MB; a scenario script is a text file of a few kilobytes\n";
            return {0, 1};
        }
    }
    return runScript(path, text);
}

Driver::Result Driver::runScript(const std::string& name, const std::string& text) {
    // Counts start over for each script; adding up several scripts is left to the caller.
    current_ = {};
    std::unique_ptr<platform::World> world;
    try {
        world = freshWorld();
    } catch (const ScriptError& e) {
        out_ << name << ": error: " << e.what() << '\n';
        return {0, 1};
    }
    // The context refers to the world and is declared after it, so it is destroyed first.
    DriverContext ctx(*this, *world);
    platform::forEachLine(text, [&](int lineNo, const std::string& line) {
        // Set before the line is tokenized, so that errors in its quoting or brackets carry the
        // right position as well.
        where_ = name + ":" + std::to_string(lineNo);
        try {
            auto tokens = tokenize(line);
            if (tokens.empty()) return true;
            if (tokens[0].kind != Token::Kind::Word) throw ScriptError("a line starts with a command");
            // two-word commands first ("store set", "device memory", "log clear", ...)
            std::string cmd = tokens[0].text;
            size_t used = 1;
            if (tokens.size() > 1 && commands_.count(cmd + " " + tokens[1].text)) {
                cmd += " " + tokens[1].text;
                used = 2;
            }
            auto it = commands_.find(cmd);
            // Just the first word is named, because a second word counts as part of the command
            // only when the table holds the pair.
            if (it == commands_.end()) throw ScriptError("unknown command \"" + tokens[0].text + "\"");
            std::vector<Token> args(tokens.begin() + static_cast<long>(used), tokens.end());
            it->second(ctx, args);
        } catch (const ScriptError& e) {
            // An error adds to the same count as a failed check, so a script that stopped early
            // cannot end up with no failures.
            ++current_.failed;
            out_ << where_ << ": error: " << printable(e.what()) << '\n';
            return false;  // the rest of the script depends on what went wrong
        }
        return true;
    });
    // a script that ends is a game that quits normally: its progress is saved, and progress that
    // cannot be saved fails the run
    if (!options_.storePath.empty()) {
        world->store().saveBeforeExit();
        if (!world->store().lastError().empty()) {
            // Added before the summary is printed, so the totals shown there and the returned
            // result agree. The save is attempted even when an error stopped the script early.
            ++current_.failed;
            out_ << name << ": error: " << world->store().lastError() << '\n';
        }
    }
    out_ << name << ": " << current_.passed << " passed, " << current_.failed << " failed\n";
    return current_;
}

// ------------------------------------------------------------------ commands and conditions

void Driver::registerCore() {
    using Args = std::vector<Token>;

    addCommand("seed", [](DriverContext& c, const Args& a) {
        // A negative seed is accepted and wraps to a large unsigned number, so -1 is a valid and
        // repeatable seed.
        c.world.random().setSeed(static_cast<uint64_t>(integer(arg(a, 0, "seed"), "the seed")));
        noMore(a, 1);
    });
    addCommand("step", [](DriverContext& c, const Args& a) {
        float s = number(arg(a, 0, "seconds per frame"), "the step");
        // The new length holds for the rest of the script and also changes how seconds become
        // frames: with a step of 0.1, advance 1 runs ten frames instead of sixty.
        if (s <= 0 || s > 1) throw ScriptError("the step must lie between 0 and 1 second");
        c.step = s;
        noMore(a, 1);
    });
    addCommand("store set", [](DriverContext& c, const Args& a) {
        const Token& k = arg(a, 0, "key");
        c.world.store().writeInt(k.text, integer(arg(a, 1, "value"), "a stored value"));
        noMore(a, 2);
    });
    addCommand("store expect", [this](DriverContext& c, const Args& a) {
        const Token& k = arg(a, 0, "key");
        int want = integer(arg(a, 1, "value"), "a stored value");
        noMore(a, 2);
        int got = c.world.store().readInt(k.text);
        check(got == want, "store " + k.text + " == " + std::to_string(want), std::to_string(got));
    });
    addCommand("device memory", [](DriverContext& c, const Args& a) {
        c.world.system().setDeviceMemoryMB(integer(arg(a, 0, "megabytes"), "the memory"));
        noMore(a, 1);
    });
    addCommand("start", [this](DriverContext& c, const Args& a) {
        noMore(a, 0);
        // Tested first because scene 0 exists only when the build list has at least one entry.
        if (c.world.buildList().empty()) throw ScriptError("the content has no scenes");
        c.world.loadSceneNow(0);
        print(where_ + ": scene " + c.world.activeSceneName());
    });
    addCommand("load", [this](DriverContext& c, const Args& a) {
        const Token& n = arg(a, 0, "scene name");
        noMore(a, 1);
        int idx = c.world.buildIndexOf(n.text);
        if (idx < 0) {
            std::string names;
            for (auto& s : c.world.buildList()) names += (names.empty() ? "" : ", ") + s.name;
            throw ScriptError("unknown scene \"" + n.text + "\" (the build list holds " + names + ")");
        }
        c.world.loadSceneNow(idx);
        print(where_ + ": scene " + c.world.activeSceneName());
    });
    addCommand("frames", [](DriverContext& c, const Args& a) {
        int n = integer(arg(a, 0, "number of frames"), "the number of frames");
        if (n < 0) throw ScriptError("the number of frames cannot be negative");
        noMore(a, 1);
        c.runFrames(n);
    });
    addCommand("advance", [](DriverContext& c, const Args& a) {
        float s = number(arg(a, 0, "seconds"), "the time");
        if (s < 0) throw ScriptError("time cannot run backwards");
        noMore(a, 1);
        c.runFrames(c.framesFor(s));
    });
    addCommand("until", [this](DriverContext& c, const Args& a) {
        size_t w = a.size();
        // The loop does not stop at the first match, so the last bare `within` separates the
        // condition from the limit, and exactly one token must follow it. For `until active
        // name:Door within 2`, w is 2 of 4 tokens.
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i].kind == Token::Kind::Word && a[i].text == "within") w = i;
        if (w == a.size() || w + 2 != a.size()) throw ScriptError("write: until CONDITION within SECONDS");
        Args cond(a.begin(), a.begin() + static_cast<long>(w));
        float limit = number(a[w + 1], "the time limit");
        std::string actual;
        int frames = c.framesFor(limit);
        // The condition is tested once before any frame runs, so one that already holds passes
        // after 0 frames, and a limit of 0 checks the present state.
        bool ok = evaluate(c, cond, actual);
        int ran = 0;
        // Frames run one at a time with the condition tested after each, so a state that lasts a
        // single frame is still noticed. Once the game has quit nothing can change any more, and
        // the wait ends early.
        while (!ok && ran < frames && !c.world.system().quitRequested()) {
            c.runFrames(1);
            ++ran;
            actual.clear();
            ok = evaluate(c, cond, actual);
        }
        check(ok, "until " + joined(cond) + (ok ? " (after " + std::to_string(ran) + " frames)" : ""), actual);
    });
    addCommand("expect", [this](DriverContext& c, const Args& a) {
        std::string actual;
        bool ok = evaluate(c, a, actual);
        check(ok, joined(a), actual);
    });
    addCommand("call", [this](DriverContext& c, const Args& a) {
        const Token& sel = arg(a, 0, "Type.Method");
        Member m = parseMember(sel.text, true);
        Component& comp = c.component(sel.text.substr(0, sel.text.find('.')));
        // The method is looked up on the type of the component that was found. The "()" may be
        // written or left out, because only the member's name is used here.
        const platform::MethodInfo* mi = comp.typeInfo().findMethod(m.member);
        if (!mi) throw ScriptError(m.type + " has no method \"" + m.member + "\"");
        std::vector<Value> args;
        // Arguments follow the same rules as other values in a script, so an object selector
        // passes the object itself and must find one.
        for (size_t i = 1; i < a.size(); ++i) args.push_back(c.literal(a[i]));
        if (args.size() > 3) throw ScriptError("the driver calls methods of up to three arguments");
        std::string err;
        Value r = mi->invoke(comp, args, err);
        if (!err.empty()) throw ScriptError(m.type + "." + m.member + ": " + err);
        if (mi->hasResult) print(where_ + ": " + m.type + "." + m.member + " -> " + r.toString());
    });
    addCommand("set", [](DriverContext& c, const Args& a) {
        const Token& sel = arg(a, 0, "Type.field");
        Member m = parseMember(sel.text, true);
        Value v = c.literal(arg(a, 1, "value"));
        noMore(a, 2);
        const platform::TypeInfo* t = c.world.types().find(m.type);
        if (!t) throw ScriptError("unknown component type \"" + m.type + "\"");
        const platform::FieldInfo* f = t->findField(m.member);
        if (!f) throw ScriptError(m.type + " has no field \"" + m.member + "\"");
        // As in read, a static field needs no component and can be set before any exists.
        Component* comp = f->isStatic ? nullptr : &c.component(sel.text.substr(0, sel.text.find('.')));
        std::string err;
        // The index is not compared with the array's size here; setAt gets it as it stands and its
        // failure, like that of set, comes back through err.
        bool ok = m.index >= 0 ? f->setAt(comp, static_cast<size_t>(m.index), v, err) : f->set(comp, v, err);
        if (!ok) throw ScriptError(sel.text + ": " + err);
    });
    addCommand("retag", [](DriverContext& c, const Args& a) {
        SceneObject& o = c.object(arg(a, 0, "object").text);
        o.setTag(arg(a, 1, "tag").text);
        noMore(a, 2);
    });
    addCommand("click", [this](DriverContext& c, const Args& a) {
        SceneObject& o = c.object(arg(a, 0, "object").text);
        noMore(a, 1);
        auto* b = o.getComponent<platform::Button>();
        if (!b) throw ScriptError(o.path() + " has no button");
        // A click that does nothing is noted in the trace and is not a failure, and quiet hides
        // the note. A script that depends on the click has to check its effect with expect.
        if (!b->click()) print(where_ + ": click " + o.path() + ": not active or not interactable, nothing runs");
    });
    addCommand("print", [this](DriverContext& c, const Args& a) {
        const Token& t = arg(a, 0, "what to print");
        noMore(a, 1);
        // the value first: a selector that fails is an error line of its own, not half of this one
        std::string shown;
        if (isObjectSelector(t.text)) {
            SceneObject* o = c.tryObject(t.text);
            shown = o ? describeObject(*o) : "null";
        } else {
            shown = c.read(t.text).toString();
        }
        // Written straight to out_, so it appears in quiet runs too, and it counts neither as
        // passed nor as failed.
        out_ << where_ << ": " << printable(t.text) << " = " << printable(shown) << '\n';
    });
    addCommand("log clear", [](DriverContext& c, const Args& a) {
        noMore(a, 0);
        c.world.log().clear();
    });

    // ---- conditions ----
    auto objectArg = [](DriverContext& c, const Args& a, size_t i) -> SceneObject& {
        // Conditions that use this helper end the script when the object is missing. active and
        // inactive use tryObject instead and give false.
        return c.object(arg(a, i, "object").text);
    };
    addCondition("active", [](DriverContext& c, const Args& a, std::string& actual) {
        noMore(a, 1);
        SceneObject* o = c.tryObject(arg(a, 0, "object").text);
        actual = o ? (o->activeInHierarchy() ? "active" : "inactive") : "no such object";
        return o && o->activeInHierarchy();
    });
    addCondition("inactive", [](DriverContext& c, const Args& a, std::string& actual) {
        noMore(a, 1);
        SceneObject* o = c.tryObject(arg(a, 0, "object").text);
        actual = o ? (o->activeInHierarchy() ? "active" : "inactive") : "no such object";
        // A missing object is neither active nor inactive. `not active X` therefore holds for an
        // object that does not exist, while `inactive X` also requires it to be there.
        return o && !o->activeInHierarchy();
    });
    addCondition("interactable", [objectArg](DriverContext& c, const Args& a, std::string& actual) {
        noMore(a, 1);
        SceneObject& o = objectArg(c, a, 0);
        auto* b = o.getComponent<platform::Button>();
        if (!b) throw ScriptError(o.path() + " has no button");
        // This is the button's own flag alone; whether its object is active is a separate
        // condition.
        actual = b->interactable ? "interactable" : "not interactable";
        return b->interactable;
    });
    addCondition("text", [objectArg](DriverContext& c, const Args& a, std::string& actual) {
        noMore(a, 2);
        SceneObject& o = objectArg(c, a, 0);
        auto* t = o.getComponent<platform::Text>();
        if (!t) throw ScriptError(o.path() + " has no text label");
        actual = Value(t->text).toString();
        return t->text == arg(a, 1, "text").text;
    });
    addCondition("sprite", [objectArg](DriverContext& c, const Args& a, std::string& actual) {
        noMore(a, 2);
        SceneObject& o = objectArg(c, a, 0);
        auto* img = o.getComponent<platform::Image>();
        if (!img) throw ScriptError(o.path() + " has no image");
        const Token& want = arg(a, 1, "sprite name or Type.field");
        actual = img->sprite ? img->sprite->name() : "none";
        // A dot marks the argument as a Type.field, so a sprite whose name contains a dot can be
        // checked only through a field. The field form compares the asset itself, so a different
        // sprite of the same name does not match.
        if (want.text.find('.') != std::string::npos) {
            Value v = c.read(want.text);
            return v.kind() == Value::Kind::Asset && v.asAsset() == img->sprite;
        }
        return img->sprite && img->sprite->name() == want.text;
    });
    addCondition("tint", [objectArg](DriverContext& c, const Args& a, std::string& actual) {
        noMore(a, 2);
        SceneObject& o = objectArg(c, a, 0);
        auto* img = o.getComponent<platform::Image>();
        if (!img) throw ScriptError(o.path() + " has no image");
        const Value want = c.read(arg(a, 1, "Type.field holding a colour").text);
        if (want.kind() != Value::Kind::Color) throw ScriptError(arg(a, 1, "colour").text + " is not a colour");
        actual = Value(img->color).toString();
        const platform::Color w = want.asColor(), h = img->color;
        // Each channel, alpha included, must agree within 1e-4, which lets small float rounding
        // through.
        return std::fabs(w.r - h.r) < 1e-4f && std::fabs(w.g - h.g) < 1e-4f && std::fabs(w.b - h.b) < 1e-4f &&
               std::fabs(w.a - h.a) < 1e-4f;
    });
    addCondition("value", [objectArg](DriverContext& c, const Args& a, std::string& actual) {
        noMore(a, 3);
        SceneObject& o = objectArg(c, a, 0);
        auto* s = o.getComponent<platform::Slider>();
        if (!s) throw ScriptError(o.path() + " has no slider");
        actual = Value(s->value).toString();
        return compareValues(Value(s->value), arg(a, 1, "operator").text, c.literal(arg(a, 2, "value")));
    });
    addCondition("listener-paused", [](DriverContext& c, const Args& a, std::string& actual) {
        noMore(a, 0);
        actual = platform::AudioSystem::of(c.world).listenerPaused() ? "paused" : "not paused";
        return platform::AudioSystem::of(c.world).listenerPaused();
    });
    addCondition("enabled", [objectArg](DriverContext& c, const Args& a, std::string& actual) {
        noMore(a, 2);
        SceneObject& o = objectArg(c, a, 0);
        const std::string& kind = arg(a, 1, "audio, statemachine or renderer").text;
        const char* typeName = kind == "audio"          ? "AudioSource"
                               : kind == "statemachine" ? "StateMachine"
                               : kind == "renderer"     ? "Renderer"
                                                        : nullptr;
        if (!typeName) throw ScriptError("enabled takes audio, statemachine or renderer, not \"" + kind + "\"");
        const platform::TypeInfo* t = c.world.types().find(typeName);
        Component* comp = t ? o.getComponent(*t) : nullptr;
        if (!comp) throw ScriptError(o.path() + " has no " + kind + " component");
        actual = comp->enabled() ? "enabled" : "disabled";
        return comp->enabled();
    });
    addCondition("playing", [objectArg](DriverContext& c, const Args& a, std::string& actual) {
        noMore(a, 1);
        SceneObject& o = objectArg(c, a, 0);
        auto* s = o.getComponent<platform::AudioSource>();
        if (!s) throw ScriptError(o.path() + " has no audio source");
        actual = s->isPlaying() ? "playing" : "not playing";
        return s->isPlaying();
    });
    addCondition("clip", [objectArg](DriverContext& c, const Args& a, std::string& actual) {
        noMore(a, 2);
        SceneObject& o = objectArg(c, a, 0);
        auto* s = o.getComponent<platform::AudioSource>();
        if (!s) throw ScriptError(o.path() + " has no audio source");
        actual = s->clip ? s->clip->name() : "none";
        return s->clip && s->clip->name() == arg(a, 1, "clip name").text;
    });
    addCondition("param", [objectArg](DriverContext& c, const Args& a, std::string& actual) {
        noMore(a, 3);
        SceneObject& o = objectArg(c, a, 0);
        auto* sm = o.getComponent<platform::StateMachine>();
        if (!sm) throw ScriptError(o.path() + " has no state machine");
        const std::string& p = arg(a, 1, "parameter").text;
        // A parameter name that does not exist is an error of its own, so a misspelling cannot
        // pass as a comparison with false.
        if (!sm->hasParameter(p)) throw ScriptError(o.path() + "'s state machine has no parameter \"" + p + "\"");
        Value want = c.literal(arg(a, 2, "true or false"));
        if (want.kind() != Value::Kind::Bool) throw ScriptError("param compares with true or false");
        actual = sm->getBool(p) ? "true" : "false";
        return sm->getBool(p) == want.asBool();
    });
    addCondition("descendant", [objectArg](DriverContext& c, const Args& a, std::string& actual) {
        noMore(a, 2);
        SceneObject& o = objectArg(c, a, 0);
        SceneObject& of = objectArg(c, a, 1);
        // The message names the direct parent only, although the check itself accepts an ancestor
        // further up.
        actual = o.parent() ? "child of " + o.parent()->path() : "top-level";
        return o.isDescendantOf(of);
    });
    addCondition("distance", [objectArg](DriverContext& c, const Args& a, std::string& actual) {
        noMore(a, 4);
        SceneObject& o = objectArg(c, a, 0);
        SceneObject& other = objectArg(c, a, 1);
        float d = platform::Vec3::distance(o.transform().position(), other.transform().position());
        actual = Value(d).toString();
        return compareValues(Value(d), arg(a, 2, "operator").text, c.literal(arg(a, 3, "distance")));
    });
    addCondition("count", [](DriverContext& c, const Args& a, std::string& actual) {
        noMore(a, 3);
        const std::string& sel = arg(a, 0, "tag:TAG or name:NAME").text;
        size_t n = 0;
        // All the text after tag: is taken as the tag; unlike in an object selector, "#k" is not
        // split off here.
        if (sel.rfind("tag:", 0) == 0) n = c.world.findAllWithTag(sel.substr(4)).size();
        else if (sel.rfind("name:", 0) == 0) n = c.world.countActiveNamed(sel.substr(5));
        else throw ScriptError("count takes tag:TAG or name:NAME");
        actual = std::to_string(n);
        return compareValues(Value(static_cast<int32_t>(n)), arg(a, 1, "operator").text,
                             c.literal(arg(a, 2, "number")));
    });
    addCondition("scene", [](DriverContext& c, const Args& a, std::string& actual) {
        noMore(a, 1);
        actual = c.world.activeSceneName().empty() ? "none" : c.world.activeSceneName();
        return c.world.activeSceneName() == arg(a, 0, "scene name").text;
    });
    addCondition("time-scale", [](DriverContext& c, const Args& a, std::string& actual) {
        noMore(a, 2);
        actual = Value(c.world.timeScale()).toString();
        return compareValues(Value(c.world.timeScale()), arg(a, 0, "operator").text, c.literal(arg(a, 1, "value")));
    });
    addCondition("log", [](DriverContext& c, const Args& a, std::string& actual) {
        noMore(a, 1);
        const std::string& want = arg(a, 0, "\"TEXT\"").text;
        const auto& lines = c.world.log().lines();
        actual = std::to_string(lines.size()) + " lines since the last clear";
        // The whole line must equal the text; part of a line does not match. `log clear` limits
        // the search to what is logged after it.
        return std::find(lines.begin(), lines.end(), want) != lines.end();
    });
    addCondition("log-count", [](DriverContext& c, const Args& a, std::string& actual) {
        noMore(a, 3);
        const std::string& want = arg(a, 0, "\"TEXT\"").text;
        const auto& lines = c.world.log().lines();
        auto n = static_cast<int32_t>(std::count(lines.begin(), lines.end(), want));
        actual = std::to_string(n);
        return compareValues(Value(n), arg(a, 1, "operator").text, c.literal(arg(a, 2, "number")));
    });
    addCondition("label", [](DriverContext& c, const Args& a, std::string& actual) {
        noMore(a, 1);
        auto* overlay = c.world.findService<platform::Overlay>();
        if (!overlay) throw ScriptError("this world has no overlay");
        const std::string& want = arg(a, 0, "\"TEXT\"").text;
        actual.clear();
        for (auto& l : overlay->lastFrame()) {
            if (l.text == want) return true;
            // Gathers the labels seen so far in case none matches, so a failure shows what was
            // drawn. A match returns at once, and the list then holds only the labels before it.
            actual += (actual.empty() ? "" : ", ") + Value(l.text).toString();
        }
        if (actual.empty()) actual = "no labels drawn";
        return false;
    });
    addCondition("opened", [](DriverContext& c, const Args& a, std::string& actual) {
        noMore(a, 1);
        const auto& urls = c.world.system().openedUrls();
        // The message shows the last address opened, while the check below accepts a match with
        // any of them.
        actual = urls.empty() ? "nothing opened" : Value(urls.back()).toString();
        return std::find(urls.begin(), urls.end(), arg(a, 0, "\"ADDRESS\"").text) != urls.end();
    });
    addCondition("quit", [](DriverContext& c, const Args& a, std::string& actual) {
        noMore(a, 0);
        actual = c.world.system().quitRequested() ? "quit" : "running";
        return c.world.system().quitRequested();
    });
}

}  // namespace hunt
