/*
 * Turns a rig's JSON text into a ModelData holding nodes and clips. readRigFile loads the whole
 * file and hands its text to readRigText, which reads the nodes first and the clips after them,
 * because a clip's channels name nodes by index and are checked against the finished list. A rig
 * is taken or refused as a whole: the first failed check ends the read with a message and an
 * emptied result.
 */
#include "platform/scene/RigFile.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace platform {

namespace {

using json = nlohmann::json;

// Integers pass as well as fractions; strings, null, lists and objects do not.
bool finite(const json& v) { return v.is_number() && std::isfinite(v.get<double>()); }

// Copies exactly n numbers; a longer or shorter list is refused. On false, out may be partly
// written, so callers must not use it.
bool floats(const json& j, size_t n, float* out) {
    if (!j.is_array() || j.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (!finite(j[i])) return false;
        out[i] = j[i].get<float>();
    }
    return true;
}

}  // namespace

bool readRigText(const std::string& text, const std::string& name, ModelData& out, std::string& error) {
    out = ModelData{};
    out.source = name;
    // With exceptions turned off, bad JSON comes back as a discarded value, which the check below
    // turns into an ordinary failure.
    json doc = json::parse(text, nullptr, false);
    // Empties out again, so a caller that gets false does not see half a rig, nor the source name
    // set above.
    auto fail = [&](const std::string& what) {
        error = name + ": " + what;
        out = ModelData{};
        return false;
    };
    if (doc.is_discarded() || !doc.is_object()) return fail("not a JSON object");
    const json* nodes = doc.contains("nodes") ? &doc["nodes"] : nullptr;
    if (!nodes || !nodes->is_array() || nodes->empty()) return fail("no nodes");
    for (const json& n : *nodes) {
        if (!n.is_object()) return fail("a node is not an object");
        ModelNode node;
        node.name = n.value("name", std::string());
        node.parent = n.value("parent", -1);
        // The index this node is about to get. For the third node self is 2, so its parent may be
        // -1 (a root), 0 or 1. That rules out cycles and makes the parent's slot in out.nodes
        // exist when the child is added to it.
        const int self = static_cast<int>(out.nodes.size());
        if (node.parent >= self || node.parent < -1)
            return fail("node " + node.name + " has a parent that does not come before it");
        // A part of the pose that is left out becomes no movement, no rotation or a scale of 1;
        // one that is present must have the exact count of numbers.
        float t[3], r[4], s[3];
        if (!floats(n.value("translation", json::array({0, 0, 0})), 3, t) ||
            !floats(n.value("rotation", json::array({0, 0, 0, 1})), 4, r) ||
            !floats(n.value("scale", json::array({1, 1, 1})), 3, s))
            return fail("node " + node.name + " has a pose that is not numbers");
        node.rest.translation = {t[0], t[1], t[2]};
        node.rest.rotation = Quat{r[0], r[1], r[2], r[3]}.normalized();
        node.rest.scale = {s[0], s[1], s[2]};
        if (node.parent >= 0) out.nodes[static_cast<size_t>(node.parent)].children.push_back(self);
        out.order.push_back(self);  // parents come first
        out.nodes.push_back(std::move(node));
    }
    if (auto c = doc.find("clips"); c != doc.end()) {
        if (!c->is_object()) return fail("clips is not an object");
        // The JSON library keeps object keys sorted, so clips end up in name order, not in the
        // order of the file.
        for (auto it = c->begin(); it != c->end(); ++it) {
            ModelClip clip;
            clip.name = it.key();
            if (!it->is_object() || !finite(it->value("duration", json())))
                return fail("clip " + clip.name + " has no duration");
            clip.duration = (*it)["duration"].get<float>();
            // Zero is accepted: a clip may be a single pose.
            if (!(clip.duration >= 0)) return fail("clip " + clip.name + " has a negative duration");
            for (const json& ch : it->value("channels", json::array())) {
                ClipChannel channel;
                channel.node = ch.value("node", -1);
                if (channel.node < 0 || channel.node >= static_cast<int>(out.nodes.size()))
                    return fail("clip " + clip.name + " moves a node that does not exist");
                const std::string path = ch.value("path", std::string());
                if (path == "translation") channel.path = ClipChannel::Path::Translation;
                else if (path == "rotation") channel.path = ClipChannel::Path::Rotation;
                else if (path == "scale") channel.path = ClipChannel::Path::Scale;
                else return fail("clip " + clip.name + " has a track of \"" + path + "\"");
                // A missing or unknown interpolation name becomes Linear, whereas an unknown path
                // above fails the whole rig.
                const std::string how = ch.value("interpolation", std::string("LINEAR"));
                channel.interpolation = how == "STEP"          ? ClipChannel::Interpolation::Step
                                        : how == "CUBICSPLINE" ? ClipChannel::Interpolation::CubicSpline
                                                               : ClipChannel::Interpolation::Linear;
                const json& times = ch.value("times", json::array());
                const json& values = ch.value("values", json::array());
                if (!times.is_array() || !values.is_array() || times.empty())
                    return fail("clip " + clip.name + " has a track without keys");
                for (const json& t : times) {
                    if (!finite(t)) return fail("clip " + clip.name + " has a key time that is not a number");
                    const float v = t.get<float>();
                    // Equal neighbouring times are accepted; only a step backwards is refused.
                    if (!channel.times.empty() && v < channel.times.back())
                        return fail("clip " + clip.name + " has key times out of order");
                    channel.times.push_back(v);
                }
                // The values are one flat list, so its length must be keys times width times per.
                // Five linear rotation keys need 5 * 4 * 1 = 20 numbers; two cubic translation
                // keys need 2 * 3 * 3 = 18.
                const size_t width = channel.path == ClipChannel::Path::Rotation ? 4 : 3;
                const size_t per = channel.interpolation == ClipChannel::Interpolation::CubicSpline ? 3 : 1;
                if (values.size() != channel.times.size() * width * per)
                    return fail("clip " + clip.name + " has a track whose values do not match its keys");
                for (const json& v : values) {
                    if (!finite(v)) return fail("clip " + clip.name + " has a value that is not a number");
                    channel.values.push_back(v.get<float>());
                }
                clip.channels.push_back(std::move(channel));
            }
            out.clips.push_back(std::move(clip));
        }
    }
    return true;
}

// The path doubles as the name in messages. When the file cannot be opened, out is left as the
// caller passed it; failures after that empty it.
bool readRigFile(const std::string& path, ModelData& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return readRigText(text.str(), path, out, error);
}

}  // namespace platform
