#include "cli/Autoplay.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <sys/resource.h>

#include "cli/Runtime.h"
#include "game/flow/GameManager.h"
#include "game/flow/MainMenuManager.h"
#include "game/flow/Progress.h"
#include "game/hunt/AnimalAI.h"
#include "game/hunt/AnimalManager.h"
#include "game/hunt/Hit_Body.h"
#include "game/ride/MyPathManager.h"
#include "game/ride/PassangerAI.h"
#include "game/ride/PassangerManager.h"
#include "game/ride/UsmenMove.h"
#include "platform/core/PoseHash.h"
#include "platform/kit/Kit.h"
#include "platform/model/HitboxRig.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Vehicle.h"

namespace hunt {

using platform::Ref;
using platform::SceneObject;
using platform::Vec3;

namespace {

constexpr float kStep = 1.0f / 60.0f;

/// The player at the controls: one decision a frame, taken between frames like any input.
class Bot {
public:
    explicit Bot(platform::World& w) : w_(w) {}

    void reset() {
        pressedOk_ = false;
        lastSeen_.clear();
        shotAt_.clear();
        nearLastGate_ = false;
    }

    void act() {
        game::GameManager* gm = game::GameManager::instance.get();
        if (!gm) return;
        if (!pressedOk_) {
            if (SceneObject* panel = gm->InstructionPanal.get())
                if (SceneObject* ok = panel->findChild("OK"))
                    if (auto* b = ok->getComponent<platform::Button>()) b->click();
            pressedOk_ = true;
            return;
        }
        if (gm->isComp || gm->isFail) return;
        SceneObject* driver = gm->Player.get();  // the player at the wheel, inside the car
        SceneObject* car = driver;
        while (car && !car->getComponent<platform::Vehicle>()) car = car->parent();
        if (driver && driver->activeInHierarchy() && car) {
            drive(*gm, *car);
        } else {
            hunt();
        }
        for (auto* ai : animals()) lastSeen_[ai] = ai->transform().position();
    }

private:
    std::vector<game::AnimalAI*> animals() {
        std::vector<game::AnimalAI*> out;
        for (SceneObject* o : w_.findAllWithTag("Hunt"))
            if (auto* ai = o->getComponent<game::AnimalAI>()) out.push_back(ai);
        return out;
    }

    /// Where to hold the crosshair on a part of an animal, leading it by its speed.
    Vec3 lead(game::AnimalAI* ai, const Vec3& part, float flight) {
        auto it = lastSeen_.find(ai);
        if (it == lastSeen_.end()) return part;
        Vec3 velocity = (ai->transform().position() - it->second) / kStep;
        return part + velocity * flight;
    }

    /// The first thing a straight shot at `point` meets is the animal itself.
    bool clearShot(const Vec3& from, const Vec3& point, SceneObject& animal) {
        auto hits = platform::Physics::of(w_).raycastAll(from, point + (point - from).normalized() * 0.5f);
        SceneObject* player = game::GameManager::instance ? game::GameManager::instance->FPSpLayer.get() : nullptr;
        for (auto& h : hits) {
            SceneObject* o = h.object();
            if (!o) continue;
            if (player && (o == player || o->isDescendantOf(*player))) continue;
            if (game::GameManager::instance && game::GameManager::instance->Jeep &&
                (o == game::GameManager::instance->Jeep.get() || o->isDescendantOf(*game::GameManager::instance->Jeep)))
                continue;
            return o == &animal || o->isDescendantOf(animal);
        }
        return false;
    }

    void hunt() {
        platform::ShootingKit& kit = platform::ShootingKit::of(w_);
        platform::Rifle* rifle = kit.rifle();
        platform::WeaponHolder* holder = kit.weaponHolder();
        if (!rifle || !holder || !rifle->isActiveAndEnabled()) return;
        if (w_.time() - lastShot_ < rifle->fireInterval + 0.05) return;
        const Vec3 muzzle = rifle->muzzlePosition();
        // nearest first: the charging lion comes before the far herd
        auto targets = animals();
        std::sort(targets.begin(), targets.end(), [&](game::AnimalAI* a, game::AnimalAI* b) {
            return Vec3::distance(a->transform().position(), muzzle) <
                   Vec3::distance(b->transform().position(), muzzle);
        });
        for (game::AnimalAI* ai : targets) {
            auto* hp = ai->getComponent<platform::DamageManager>();
            if (ai->isDead() || !hp || hp->hitPoints <= 0) continue;
            auto shot = shotAt_.find(ai);
            if (shot != shotAt_.end() && w_.time() - shot->second < 0.6) continue;  // its bullet is on the way
            SceneObject& animal = ai->object();
            platform::poseRigsUnder(animal);  // its parts where its clip has them now
            for (int part : {1, 0}) {         // the head, else the body
                platform::Collider* c = nullptr;
                std::vector<game::Hit_Body*> receivers;
                collect(animal, receivers);
                for (auto* r : receivers)
                    if (r->bodyPart == part) c = r->object().getComponent<platform::Collider>();
                if (!c) continue;
                Vec3 point = c->bounds().center();
                float flight = Vec3::distance(muzzle, point) / std::max(rifle->muzzleSpeed, 1.0f);
                Vec3 aim = lead(ai, point, flight);
                if (!clearShot(muzzle, aim, animal)) continue;
                rifle->aimFor(aim);
                if (holder->fire()) {
                    lastShot_ = w_.time();
                    shotAt_[ai] = w_.time();
                }
                return;
            }
        }
    }

    static void collect(SceneObject& o, std::vector<game::Hit_Body*>& out) {
        if (auto* r = o.getComponent<game::Hit_Body>()) out.push_back(r);
        for (auto& c : o.children()) collect(*c, out);
    }

    void steerTo(platform::Vehicle& v, SceneObject& car, const Vec3& goal, bool stopThere) {
        Vec3 to = goal - car.transform().position();
        to.y = 0;
        Vec3 f = car.transform().forward();
        f.y = 0;
        float angle = std::atan2(Vec3::cross(f, to).y, Vec3::dot(f, to)) * 57.2958f;
        // left-handed with +y up: a positive cross y puts the goal to the right, where steer > 0 turns
        v.steer = std::clamp(angle / 25.0f, -1.0f, 1.0f);
        float distance = to.length();
        float speed = v.speed();
        float wanted = std::fabs(angle) > 35 ? 5.0f : (stopThere && distance < 15 ? 4.0f : 11.0f);
        v.throttle = speed < wanted ? 1.0f : 0.0f;
        v.brake = speed > wanted + 2 ? 1.0f : 0.0f;
    }

    void drive(game::GameManager& gm, SceneObject& car) {
        auto* v = car.getComponent<platform::Vehicle>();
        if (!v) return;
        SceneObject* level = gm.Levelno >= 0 && static_cast<size_t>(gm.Levelno) < gm.Levels.size()
                                 ? gm.Levels[static_cast<size_t>(gm.Levelno)].get()
                                 : nullptr;
        if (!level) return;
        if (level != escortLevel_.get()) {
            // looked for once a level: the search went through the whole level every frame
            escortLevel_ = Ref<SceneObject>(level);
            escort_ = level->getComponentInChildren<game::PassangerManager>(false) != nullptr;
        }
        if (escort_) {
            // the posts still waiting for their ranger (one riding in the car), in the rangers'
            // scene order
            SceneObject* post = nullptr;
            const auto visit = [&](const auto& self, SceneObject& o) -> void {
                if (post || !o.activeInHierarchy()) return;
                if (auto* ranger = o.getComponent<game::PassangerAI>(); ranger && ranger->isActiveAndEnabled())
                    post = ranger->waitingPost();  // null once dropped off, or while the post is not out yet
                for (auto& ch : o.children()) self(self, *ch);
            };
            visit(visit, *level);
            if (post) {
                steerTo(*v, car, post->transform().position(), true);
                return;
            }
            v->throttle = 0;
            v->brake = 1;
            return;
        }
        game::MyPathManager* route = game::MyPathManager::_instance.get();
        SceneObject* drop = nullptr;
        for (auto& child : level->children())
            if (child->compareTag("Drop")) drop = child.get();
        if (route && route->Target && !nearLastGate_) {
            Vec3 gate = route->Target->position();
            bool last = route->count == route->co - 1;
            Vec3 to = gate - car.transform().position();
            to.y = 0;
            if (last && to.length() < 3.0f) nearLastGate_ = true;
            if (!nearLastGate_) {
                // aim a little past the gate so the car goes through it, not to its middle
                Vec3 through = gate + (gate - car.transform().position()).normalized() * 2.0f;
                steerTo(*v, car, through, false);
                return;
            }
        }
        if (drop) steerTo(*v, car, drop->transform().position(), true);
    }

    platform::World& w_;
    bool pressedOk_ = false;
    bool nearLastGate_ = false;
    platform::Ref<SceneObject> escortLevel_;  ///< the level `escort_` was found for
    bool escort_ = false;
    double lastShot_ = -10;
    std::map<const game::AnimalAI*, Vec3> lastSeen_;
    std::map<const game::AnimalAI*, double> shotAt_;
};

double peakMemoryMB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

int environmentOf(int level) { return ((level - 1) / 5) % 3; }

const char* kindName(const game::GameManager& gm) {
    SceneObject* level = gm.Levelno >= 0 && static_cast<size_t>(gm.Levelno) < gm.Levels.size()
                             ? gm.Levels[static_cast<size_t>(gm.Levelno)].get()
                             : nullptr;
    if (!level) return "?";
    if (level->getComponentInChildren<game::PassangerManager>(false)) return "escort";
    if (level->getComponentInChildren<game::UsmenMove>(false)) return "walker";
    if (gm.Player && gm.Player->activeInHierarchy()) return "drive";
    if (gm.Jeep && gm.Jeep->activeInHierarchy()) return "jeep";
    return "hunt";
}

}  // namespace

AutoplayReport autoplay(const AutoplayOptions& options, std::ostream& out, std::ostream& err) {
    AutoplayReport report;
    std::vector<LevelResult>& results = report.levels;
    // The running count is one line of the terminal, drawn again after each row; it is wiped
    // before anything else is written, so the rows and the messages stay whole on the screen.
    bool progressShown = false;
    auto clearProgress = [&] {
        if (progressShown) err << "\r\033[K" << std::flush;
        progressShown = false;
    };
    auto stop = [&](const std::string& why) {
        clearProgress();
        err << "autoplay: " << why << '\n';
        report.problem = why;
    };
    RuntimeOptions ro;
    ro.content = options.content;
    ro.seed = options.seed;
    ro.deviceMemoryMB = 4096;
    ro.bakeNavMeshes = options.bakeNavMeshes;
    if (!options.storePath.empty()) {
        std::string message;
        ro.store = openStore(options.storePath, message);
        if (!message.empty()) err << "autoplay: " << message << '\n';
        if (!ro.store) {
            report.problem = message;
            return report;
        }
    }
    auto world = makeWorld(std::move(ro));
    platform::World& w = *world;
    w.warnings().echo = [&err, &clearProgress](const std::string& line) {
        clearProgress();
        err << "  warning: " << line << '\n';
    };
    Bot bot(w);
    const auto campaignStart = std::chrono::steady_clock::now();
    uint64_t lastMesh = 0;
    std::set<uint64_t> meshKeys;
    int meshesBuilt = 0, meshesBaked = 0, meshesCached = 0;
    const double gameStart = w.realTime();

    // Every wait for the game is bounded, in frames (a paused game's clock barely moves).
    auto runUntil = [&](const std::function<bool()>& done, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kStep) && !done(); ++i) w.runFrame(kStep);
        return done();
    };
    auto inScene = [&](const char* name) { return [&w, name] { return w.activeSceneName() == name; }; };

    // boot: the ad SDK starts, the menu follows
    if (!w.loadSceneNow(0)) {
        stop("the boot scene (the first of the content's index) cannot be loaded");
        return report;
    }
    if (!runUntil(inScene("MainMenu"), 10)) {
        stop("the boot scene \"" + w.activeSceneName() +
             "\" did not hand over to the main menu within 10 s; no level can be picked (is `hunt validate` clean?)");
        return report;
    }

    char line[256];
    std::snprintf(line, sizeof line, "%-6s %-7s %-10s %8s %6s %6s %9s %9s\n", "level", "kind", "outcome", "game s",
                  "shots", "kills", "load ms", "play ms");
    out << line;
    for (int level = options.first; level <= options.last; ++level) {
        LevelResult r;
        r.level = level;
        // the menu, as a player picks the level: the environment first, then the level button
        game::MainMenuManager* menu =
            runUntil(inScene("MainMenu"), 2) ? w.findComponent<game::MainMenuManager>() : nullptr;
        if (!menu) {
            stop("no main menu to pick level " + std::to_string(level) + " from (the scene is \"" +
                 w.activeSceneName() + "\")");
            break;
        }
        menu->EnvirmentS(environmentOf(level));
        menu->Level(level);
        auto t0 = std::chrono::steady_clock::now();
        if (!runUntil(inScene("GamePlay"), 10)) {
            stop("the menu did not load level " + std::to_string(level) + " within 10 s (the scene is \"" +
                 w.activeSceneName() + "\"; is \"GamePlay\" in the content's index?)");
            break;
        }
        // the level's set-up runs in its first frame (after that frame's physics); the second
        // builds the navigation mesh of the ground it showed
        w.runFrame(kStep);
        w.runFrame(kStep);
        auto t1 = std::chrono::steady_clock::now();
        r.loadMilliseconds = std::chrono::duration<double, std::milli>(t1 - t0).count();
        {
            const platform::Navigation& nav = platform::Navigation::of(w);
            if (nav.hasMesh()) meshKeys.insert(nav.meshData().key);
            if (nav.meshData().key != lastMesh) {
                lastMesh = nav.meshData().key;
                ++(nav.lastBuildFromCache() ? meshesCached : nav.lastBuildFromBake() ? meshesBaked : meshesBuilt);
            }
        }

        bot.reset();
        uint64_t shots0 = platform::ShootingKit::of(w).shotsFired;
        double start = w.time();
        game::GameManager* gm = nullptr;
        double endedAt = -1;
        // 75 s of the game's time, and at most twice that in frames should the game stand paused
        const int maxFrames = static_cast<int>(150 / kStep);
        for (int frame = 0; frame < maxFrames && w.time() - start < 75; ++frame) {
            bot.act();
            w.runFrame(kStep);
            gm = game::GameManager::instance.get();
            if (r.kind.empty() && gm && w.time() - start > 0.1) r.kind = kindName(*gm);
            if (gm && (gm->isComp || gm->isFail) && endedAt < 0) endedAt = w.time();
            if (endedAt >= 0 && w.time() - endedAt > 0.5) break;
        }
        auto t2 = std::chrono::steady_clock::now();
        r.playMilliseconds = std::chrono::duration<double, std::milli>(t2 - t1).count();
        r.gameSeconds = (endedAt >= 0 ? endedAt : w.time()) - start;
        r.shots = static_cast<int>(platform::ShootingKit::of(w).shotsFired - shots0);
        if (auto* m = game::AnimalManager::_instance.get()) r.kills = m->counter;
        r.completed = gm && gm->isComp;
        r.outcome = !gm ? "no level" : gm->isComp ? "completed" : gm->isFail ? "failed" : "timed out";
        if (r.kind.empty()) r.kind = "?";
        r.poseHash = platform::poseHash(w);
        std::snprintf(line, sizeof line, "%-6d %-7s %-10s %8.1f %6d %6d %9.1f %9.1f\n", r.level, r.kind.c_str(),
                      r.outcome.c_str(), r.gameSeconds, r.shots, r.kills, r.loadMilliseconds, r.playMilliseconds);
        clearProgress();
        out << line;
        if (options.printPoseHash) {
            std::snprintf(line, sizeof line, "pose hash: level %d 0x%016llx\n", r.level,
                          static_cast<unsigned long long>(r.poseHash));
            out << line;
        }
        out << std::flush;
        results.push_back(r);
        if (options.progress) {
            int done = level - options.first + 1, total = options.last - options.first + 1;
            int completed = 0;
            for (auto& x : results) completed += x.completed;
            err << "autoplay: " << done << "/" << total << " levels played, " << completed << " completed"
                << std::flush;
            progressShown = true;
        }
        // back to the menu, as the level's "Menu" button does
        if (gm) gm->GameManagerUIFunc("Menu");
        w.runFrame(kStep);
    }
    clearProgress();  // the count is done: the rows and the totals say it all
    // the bot quits the game as a player does: its progress is saved
    if (!options.storePath.empty()) {
        w.store().saveBeforeExit();
        if (!w.store().lastError().empty()) stop(w.store().lastError());
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - campaignStart).count();
    const double game = w.realTime() - gameStart;
    std::snprintf(line, sizeof line, "campaign: %.0f s of play in %.2f s (%.0f times real time), peak memory %.1f MB\n",
                  game, wall, wall > 0 ? game / wall : 0.0, peakMemoryMB());
    out << line;
    std::snprintf(line, sizeof line, "navigation meshes: %d read baked, %d built%s, %d from the process cache\n",
                  meshesBaked, meshesBuilt, options.bakeNavMeshes ? " and baked" : "", meshesCached);
    out << line;
    // A bake of the whole campaign leaves just its meshes: files of geometry that no longer
    // exists would only be carried along.
    if (options.bakeNavMeshes && options.first == 1 && options.last == game::progress::kLevels) {
        namespace fs = std::filesystem;
        const std::string folder = platform::Navigation::of(w).bakedFolder();
        std::set<std::string> current;
        for (uint64_t k : meshKeys) current.insert(platform::bakedNavMeshFile(k));
        std::vector<fs::path> stale;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(folder, ec))
            if (e.path().extension() == ".navmesh" && !current.count(e.path().filename().string()))
                stale.push_back(e.path());
        for (const fs::path& p : stale) {
            fs::remove(p, ec);
            out << "navigation meshes: removed the stale " << p.filename().string() << "\n";
        }
    }
    return report;
}

}  // namespace hunt
