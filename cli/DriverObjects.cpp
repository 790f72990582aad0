#include "cli/DriverObjects.h"

#include <cmath>

#include "cli/Driver.h"
#include "platform/anim/Animation.h"
#include "platform/audio/AudioSource.h"

namespace hunt {

namespace {

using Args = std::vector<Token>;
using platform::SceneObject;
using platform::Value;
using platform::Vec3;

// Positions compare within a millimetre, rotations within a hundredth of a degree: well above
// what a float pose folded down a few parents loses, well below anything a rule could mean.
constexpr float kPositionTolerance = 1e-3f;
constexpr float kAngleTolerance = 0.01f;

const Token& at(const Args& a, size_t i, const char* what) {
    if (i >= a.size()) throw ScriptError(std::string("missing ") + what);
    return a[i];
}

/// `[x, y, z]`: three numbers.
Vec3 vec3(DriverContext& c, const Token& t, const char* what) {
    if (t.kind != Token::Kind::Json)
        throw ScriptError(std::string(what) + " is written [x, y, z], not \"" + t.text + "\"");
    Value v = c.literal(t);
    const auto& e = v.asArray();
    if (e.size() != 3 || !e[0].isNumber() || !e[1].isNumber() || !e[2].isNumber())
        throw ScriptError(std::string(what) + " is written [x, y, z] with three numbers, not " + t.text);
    const Vec3 v3{e[0].asFloat(), e[1].asFloat(), e[2].asFloat()};
    if (!std::isfinite(v3.x) || !std::isfinite(v3.y) || !std::isfinite(v3.z))
        throw ScriptError(std::string(what) + " must be three finite numbers, not " + t.text);
    return v3;
}

/// An optional last word `local`: relative to the parent rather than in the world.
bool localFlag(const Args& a, size_t i) {
    if (a.size() <= i) return false;
    if (a.size() > i + 1 || a[i].kind != Token::Kind::Word || a[i].text != "local")
        throw ScriptError("unexpected \"" + a[i].text + "\" at the end of the line (only \"local\" may follow)");
    return true;
}

std::string show(const Vec3& v) { return Value(v).toString(); }

}  // namespace

void registerObjectCommands(Driver& d) {
    // place OBJECT [x, y, z] [local]
    d.addCommand("place", [](DriverContext& c, const Args& a) {
        SceneObject& o = c.object(at(a, 0, "object").text);
        const Vec3 p = vec3(c, at(a, 1, "position"), "the position");
        if (localFlag(a, 2)) o.transform().setLocalPosition(p);
        else o.transform().setPosition(p);
    });
    // turn OBJECT [x, y, z] [local]: Euler degrees, as the scene files give rotations
    d.addCommand("turn", [](DriverContext& c, const Args& a) {
        SceneObject& o = c.object(at(a, 0, "object").text);
        const platform::Quat q = platform::Quat::euler(vec3(c, at(a, 1, "rotation"), "the rotation"));
        if (localFlag(a, 2)) o.transform().setLocalRotation(q);
        else o.transform().setRotation(q);
    });
    // scale OBJECT [x, y, z]: its scale relative to its parent
    d.addCommand("scale", [](DriverContext& c, const Args& a) {
        SceneObject& o = c.object(at(a, 0, "object").text);
        const Vec3 s = vec3(c, at(a, 1, "scale"), "the scale");
        if (a.size() > 2) throw ScriptError("unexpected \"" + a[2].text + "\" at the end of the line");
        o.transform().setLocalScale(s);
    });
    // destroy OBJECT [after S]: as game code destroys, at the end of the frame or S seconds later
    d.addCommand("destroy", [](DriverContext& c, const Args& a) {
        SceneObject& o = c.object(at(a, 0, "object").text);
        double delay = 0;
        if (a.size() > 1) {
            if (a.size() != 3 || a[1].text != "after") throw ScriptError("write: destroy OBJECT [after SECONDS]");
            const Value v = c.literal(a[2]);
            if (!v.isNumber() || v.asFloat() < 0)
                throw ScriptError("the delay must be a number of seconds, not \"" + a[2].text + "\"");
            delay = v.asFloat();
        }
        c.world.destroy(&o, delay);
    });

    d.addCondition("position", [](DriverContext& c, const Args& a, std::string& actual) {
        SceneObject& o = c.object(at(a, 0, "object").text);
        const Vec3 want = vec3(c, at(a, 1, "position"), "the position");
        const bool local = localFlag(a, 2);
        const Vec3 p = local ? o.transform().localPosition() : o.transform().position();
        actual = show(p);
        return Vec3::distance(p, want) <= kPositionTolerance;
    });
    d.addCondition("rotation", [](DriverContext& c, const Args& a, std::string& actual) {
        SceneObject& o = c.object(at(a, 0, "object").text);
        const platform::Quat want = platform::Quat::euler(vec3(c, at(a, 1, "rotation"), "the rotation"));
        const bool local = localFlag(a, 2);
        const platform::Quat q = local ? o.transform().localRotation() : o.transform().rotation();
        // the same turn has many spellings in Euler angles: compare the turns themselves
        const float off = platform::Quat::angle(q, want);
        actual = show(q.eulerAngles()) + " (" + Value(off).toString() + " degrees off)";
        return off <= kAngleTolerance;
    });
    d.addCondition("animation", [](DriverContext& c, const Args& a, std::string& actual) {
        SceneObject& o = c.object(at(a, 0, "object").text);
        const std::string& want = at(a, 1, "clip name").text;
        if (a.size() > 2) throw ScriptError("unexpected \"" + a[2].text + "\" at the end of the line");
        auto* player = o.getComponent<platform::ClipPlayer>();
        if (!player) throw ScriptError(o.path() + " has no clip player");
        actual = player->current().empty() ? "no clip" : Value(player->current()).toString();
        if (!player->fadingTo().empty() && player->fadingTo() != player->current())
            actual += ", fading to " + Value(player->fadingTo()).toString();
        return player->current() == want;
    });
    d.addCondition("plays", [](DriverContext& c, const Args& a, std::string& actual) {
        SceneObject& o = c.object(at(a, 0, "object").text);
        auto* s = o.getComponent<platform::AudioSource>();
        if (!s) throw ScriptError(o.path() + " has no audio source");
        if (a.size() != 3) throw ScriptError("write: plays OBJECT OP N");
        const auto n = static_cast<int32_t>(std::min<uint64_t>(s->plays(), INT32_MAX));
        actual = std::to_string(n);
        return c.compare(Value(n), a[1].text, c.literal(a[2]));
    });
}

}  // namespace hunt
