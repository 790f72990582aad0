#include "cli/Validate.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <unordered_set>

#include "cli/Runtime.h"
#include "game/GameTypes.h"
#include "game/flow/SceneChecks.h"
#include "game/hunt/AnimalAI.h"
#include "platform/anim/Animation.h"
#include "platform/core/Renderer.h"
#include "platform/model/BodyCheck.h"
#include "platform/model/HitboxRig.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/Physics.h"

namespace hunt {

namespace {

using platform::ContentIssue;

// The least share of a hitbox that must lie within the body it stands for.
constexpr float kMinInside = 0.6f;

struct ModelCache {
    std::map<std::string, std::unique_ptr<platform::ModelData>> read;  // by path; null: unreadable
    const platform::ModelData* get(const std::string& path) {
        auto it = read.find(path);
        if (it != read.end()) return it->second.get();
        auto md = std::make_unique<platform::ModelData>();
        std::string error;
        if (!platform::readModelFile(path, *md, error)) md.reset();
        return (read[path] = std::move(md)).get();
    }
};

bool shapeOf(const platform::Collider& c, platform::HitboxShape& out) {
    using Kind = platform::HitboxShape::Kind;
    if (auto* b = dynamic_cast<const platform::BoxCollider*>(&c)) {
        out.kind = Kind::Box;
        out.size = b->size;
    } else if (auto* s = dynamic_cast<const platform::SphereCollider*>(&c)) {
        out.kind = Kind::Sphere;
        out.radius = s->radius;
    } else if (auto* k = dynamic_cast<const platform::CapsuleCollider*>(&c)) {
        out.kind = Kind::Capsule;
        out.radius = k->radius;
        out.height = k->height;
        out.direction = k->direction;
    } else {
        return false;
    }
    return true;
}

// An animal whose body colliders ride on its model's bones: the model and its rig are there,
// have every clip its state machine (or clip player) plays, and each collider lies within the
// drawn body at rest and in mid-stride.
void checkRiggedBody(const platform::SceneObject& top, const std::string& file, ModelCache& models,
                     const std::function<void(const ContentIssue&)>& report) {
    auto fault = [&](const platform::SceneObject& at, const std::string& field, const std::string& message) {
        std::string path = at.path();
        if (auto slash = path.find('/'); slash != std::string::npos) path = path.substr(slash + 1);
        else path.clear();
        report({ContentIssue::Severity::Error, file, path, field, message});
    };
    auto visit = [&](auto& self, const platform::SceneObject& o) -> void {
        for (auto& c : o.children()) self(self, *c);
        auto* rc = o.getComponent<platform::RigColliders>();
        if (!rc) return;
        const platform::Model* model = rc->model;
        if (!model) {
            fault(o, "RigColliders.model", "names no model: the body colliders stand still");
            return;
        }
        const platform::ModelData* rig = model->rig();
        if (!rig)
            fault(o, "RigColliders.model",
                  "the model " + model->name() + " has no rig: the body colliders stand still");
        // the clips the animal asks for
        std::vector<std::string> wanted{"Idle"};
        for (const platform::SceneObject* p = &o; p; p = p->parent()) {
            if (auto* sm = p->getComponent<platform::StateMachine>()) {
                // "Attack" only of an animal that attacks (the lion); the others never raise it
                const auto* ai = p->getComponent<game::AnimalAI>();
                for (const std::string& param : sm->parameters)
                    if (param != "Attack" || (ai && ai->Loin)) wanted.push_back(param);
                break;
            }
            if (auto* cp = p->getComponent<platform::ClipPlayer>()) {
                for (const std::string& clip : cp->clips) wanted.push_back(clip);
                break;
            }
        }
        for (const std::string& clip : wanted) {
            if (!model->clip(clip))
                fault(o, "RigColliders.model",
                      "the model " + model->name() + " has no \"" + clip + "\" clip, which the animal plays");
            else if (rig && rig->findClip(clip) < 0)
                fault(o, "RigColliders.model",
                      "the rig of " + model->name() + " has no \"" + clip + "\" clip: rebuild the content");
        }
        // each collider on the drawn body
        const platform::ModelData* drawn = model->path().empty() ? nullptr : models.get(model->path());
        if (!drawn) return;  // missing or unreadable: the content's own check names it
        struct Posed {
            const char* name;
            platform::Pose pose;
        };
        std::vector<Posed> poses;
        poses.push_back({"at rest", {}});
        platform::restPose(*drawn, poses.back().pose);
        if (int run = drawn->findClip("Run"); run >= 0) {
            poses.push_back({"in mid-stride of Run", {}});
            const platform::ModelClip& clip = drawn->clips[static_cast<size_t>(run)];
            platform::sampleClip(*drawn, clip, clip.duration * 0.5f, poses.back().pose);
        }
        std::vector<platform::DrawnBody> bodies;
        bodies.reserve(poses.size());
        for (const Posed& p : poses) bodies.emplace_back(*drawn, p.pose);
        for (auto& c : o.children()) {
            auto* f = c->getComponent<platform::BoneFollower>();
            auto* collider = c->getComponent<platform::Collider>();
            if (!f || !collider) continue;
            const int bone = drawn->findNode(f->bone);
            if (bone < 0 || (rig && rig->findNode(f->bone) < 0)) {
                fault(*c, "BoneFollower.bone", "the model " + model->name() + " has no bone \"" + f->bone + "\"");
                continue;
            }
            platform::HitboxShape shape;
            if (!shapeOf(*collider, shape)) continue;
            for (size_t i = 0; i < poses.size(); ++i) {
                const platform::Mat4 at = bodies[i].nodes()[static_cast<size_t>(bone)] *
                                          platform::Mat4::translation(f->offset + collider->center);
                const platform::HitboxFit fit = platform::fitInBody(bodies[i], at, shape);
                if (!fit.centreInside || fit.inside < kMinInside) {
                    const int pct = static_cast<int>(std::lround(fit.inside * 100));
                    fault(*c, "BoneFollower.offset",
                          "strays from the body of " + model->name() + " " + poses[i].name + ": " +
                              (fit.centreInside ? "" : "its centre is outside, ") + std::to_string(pct) +
                              "% of it inside (at least " + std::to_string(static_cast<int>(kMinInside * 100)) +
                              "% must be); a shot at what the player sees would miss it");
                    break;
                }
            }
        }
    };
    visit(visit, top);
}

// A prop's, a plant's or a vehicle's model is painted in its own colours: a renderer's colour other
// than the grey dresses a model (multiplies it, as a herd's coats are made), so a stand-in's
// colour left on one darkens the camp, the trees or the stones.
void checkOwnColours(const platform::World& world, const std::string& file,
                     const std::function<void(const ContentIssue&)>& report) {
    world.forEachObject([&](platform::SceneObject& o) {
        if (const platform::Renderer* r = o.getComponent<platform::Renderer>()) {
            if (!r->model || r->firstPerson || r->color == platform::Color{0.8f, 0.8f, 0.8f, 1}) return;
            const std::string& kind = r->model->info().category;
            if (kind != "prop" && kind != "plant" && kind != "vehicle") return;
            report(
                {ContentIssue::Severity::Error, file, o.path(), "Renderer.color",
                 "tints the " + kind + " " + r->model->name() +
                     ", which is painted in its own colours: the renderer keeps the grey (0.8) while the model is drawn"});
        }
    });
}

}  // namespace

int validateContent(const std::shared_ptr<const platform::Content>& content, std::ostream& out) {
    // A fault is listed once, however many scenes and templates meet it.
    std::unordered_set<std::string> listed;
    auto report = [&](const platform::ContentIssue& i) {
        std::string line = i.text();
        if (listed.insert(line).second) out << line << '\n';
    };
    for (auto& i : content->issues()) report(i);
    auto freshWorld = [&] {
        RuntimeOptions ro;
        ro.content = content;
        auto world = makeWorld(std::move(ro));
        // the templates a file includes or refers to are built with it and report to the same
        // list: a fault that only shows through another file (a cycle among templates) is found
        world->setPrototypeLoader([content, &report](platform::World& w, std::string_view name) {
            return content->buildTemplate(w, name, report);
        });
        return world;
    };
    ModelCache models;
    for (auto& name : content->templates()) {
        auto world = freshWorld();
        auto built = content->buildTemplate(*world, name, report);
        if (!built)
            report({platform::ContentIssue::Severity::Error, "templates/" + name + ".json", "", "", "cannot be built"});
        else {
            checkRiggedBody(*built, "templates/" + name + ".json", models, report);
            checkOwnColours(*world, "templates/" + name + ".json", report);
        }
    }
    for (auto& name : content->scenes()) {
        auto world = freshWorld();
        content->buildScene(*world, name, report);
        checkOwnColours(*world, "scenes/" + name + ".json", report);
        if (name == "GamePlay")
            for (auto& f : game::checkGameplayScene(*world, game::levelNeeds()))
                report({platform::ContentIssue::Severity::Error, "scenes/GamePlay.json", f.objectPath, f.field,
                        f.message});
        // the boot scene and the menu: what the game needs of them to get to a level at all
        const bool boot = name == content->scenes().front();
        for (auto& f : boot                 ? game::checkBootScene(*world)
                       : name == "MainMenu" ? game::checkMenuScene(*world)
                                            : std::vector<game::SceneFault>{})
            report({platform::ContentIssue::Severity::Error, "scenes/" + name + ".json", f.objectPath, f.field,
                    f.message});
    }
    for (auto& message : game::checkBuildOrder(content->scenes()))
        report({platform::ContentIssue::Severity::Error, "index.json", "", "scenes", message});
    // the baked navigation meshes: a file that cannot be used costs a build at every load
    namespace fs = std::filesystem;
    std::error_code ec;
    const std::string folder = content->dir() + "/navmesh";
    std::vector<fs::path> baked;
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (e.path().extension() == ".navmesh") baked.push_back(e.path());
    std::sort(baked.begin(), baked.end());
    for (const fs::path& file : baked) {
        const std::string name = file.filename().string();
        uint64_t key = 0;
        const auto read = std::from_chars(name.data(), name.data() + name.size(), key, 16);
        if (read.ec != std::errc() || platform::bakedNavMeshFile(key) != name) continue;  // not one of ours
        std::string problem;
        platform::readBakedNavMesh(folder, key, problem);
        if (!problem.empty()) report({platform::ContentIssue::Severity::Error, "navmesh/" + name, "", "", problem});
    }
    return static_cast<int>(listed.size());
}

}  // namespace hunt
