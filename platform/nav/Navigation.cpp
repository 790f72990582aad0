// The navigation service, on a Detour crowd.
//
// The mesh is built lazily: when something needs it (a sample, a destination, the frame step)
// and the geometry changed since the last build. Identical geometry is served by the mesh cache
// (NavMeshBuild.cpp). Agents register on enable; they join the crowd once there is a mesh point
// near their object, and every frame the crowd moves them and we move their objects.
#include "platform/nav/Navigation.h"

#include "platform/nav/CrowdImpl.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavMeshSettings.h"

namespace platform {

// ------------------------------------------------------------------ the service

Navigation& Navigation::of(World& w) {
    // Find or create: the first caller in a world makes the service, later callers get that same
    // one.
    if (auto* n = w.findService<Navigation>()) return *n;
    return w.addService<Navigation>(w);
}

// The physics service comes first (made here if need be), so its step, which notices moved
// sources, runs before ours in the frame.
Navigation::Navigation(World& w) : impl_(std::make_unique<Impl>(w)) {}

// Defaulted here, not in the header, because destroying the unique_ptr needs Impl to be a complete
// type.
Navigation::~Navigation() = default;

// The match is exact and case-sensitive; an unknown name gives -1, so check before using the
// result as an area.
int Navigation::areaFromName(std::string_view name) const {
    if (name == "Walkable") return navareas::kWalkable;
    if (name == "Not Walkable") return navareas::kNotWalkable;
    if (name == "Jump") return navareas::kJump;
    return -1;
}

// Only marks the mesh dirty; the rebuild waits for the next ensureBuilt(), so adding many meshes
// in a row costs one build.
void Navigation::addSourceMesh(NavSourceMesh mesh) {
    impl_->extra.push_back(std::move(mesh));
    markDirty();
}

// With nothing to remove the mesh stays clean, which avoids recomputing the source key for no
// change.
void Navigation::clearSourceMeshes() {
    if (impl_->extra.empty()) return;
    impl_->extra.clear();
    markDirty();
}

// A cheap test made on every use. A true result does not yet mean a rebuild: ensureBuilt() still
// compares keys.
bool Navigation::needsBuild() { return dirty_ || !impl_->built || impl_->sourceGeneration() != impl_->builtGeneration; }

void Navigation::ensureBuilt() {
    if (!needsBuild()) return;
    Impl& m = *impl_;
    const auto t0 = std::chrono::steady_clock::now();
    dirty_ = false;
    // Settings are resolved before the key because they go into it along with the sources.
    const Settings used = effectiveSettings();
    const uint64_t key = m.sourceKey(*this, used);
    m.builtGeneration = m.sourceGeneration();  // after the sources were seen: it may settle pending colliders
    if (m.built && key == m.data.key) return;  // the same geometry again: keep mesh, crowd and agents
    m.built = true;
    navdetail::MeshSource from = navdetail::MeshSource::Built;
    m.baked.problem.clear();
    std::vector<NavSourceMesh> sources;  // made only when the mesh is really built
    // Passed as a callback and captures locals by reference, so it is valid only during the call
    // below.
    auto gather = [&]() -> const std::vector<NavSourceMesh>& {
        m.gatherSources(*this, sources);
        return sources;
    };
    NavMeshData d = navdetail::cachedNavMeshByKey(key, gather, used, &from, &m.baked);
    if (!m.baked.problem.empty())
        m.world.warnings().warn("baked navigation mesh " + m.baked.problem, "navigation mesh: " + m.baked.problem);
    if (!d.refused.empty()) {
        const std::string why = d.refused + "; the scene has no navigation mesh and its agents stay where they are";
        if (const NavMeshSettings* s = m.world.findComponent<NavMeshSettings>()) s->sceneFault("cellSize", why);
        else m.world.warnings().warn("navigation mesh", "navigation mesh: " + why);
    }
    // `from` starts as Built, so both flags are false after a fresh build.
    m.fromCache = from == navdetail::MeshSource::Cache;
    m.fromBake = from == navdetail::MeshSource::Baked;
    m.install(std::move(d), used);
    buildMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

Navigation::Settings Navigation::effectiveSettings() const {
    // the first active and enabled one, in scene order; inactive subtrees are passed over
    const NavMeshSettings* found = nullptr;
    // Takes itself as a parameter because a lambda cannot name itself. A parent is tested before
    // its children, and once `found` is set every remaining call returns at once.
    auto visit = [&found](const auto& self, const SceneObject& o) -> void {
        if (found || !o.activeInHierarchy()) return;
        if (const auto* s = o.getComponent<NavMeshSettings>(); s && s->isActiveAndEnabled()) {
            found = s;
            return;
        }
        for (auto& c : o.children()) self(self, *c);
    };
    // Persistent roots are walked first, so a settings component there wins over one in the scene.
    for (auto& r : impl_->world.persistentRoots()) visit(visit, *r);
    for (auto& r : impl_->world.sceneRoots()) visit(visit, *r);
    return found ? found->settings() : settings;
}

bool Navigation::hasMesh() const { return !impl_->data.empty(); }
int Navigation::polygonCount() const { return impl_->data.polygons; }
const NavMeshData& Navigation::meshData() const { return impl_->data; }
bool Navigation::lastBuildFromCache() const { return impl_->fromCache; }
bool Navigation::lastBuildFromBake() const { return impl_->fromBake; }
const std::string& Navigation::bakedFolder() const { return impl_->baked.folder; }

// Does not mark the mesh dirty: the folder is first used by the next build.
void Navigation::setBakedFolder(std::string folder, bool writeBuilt) {
    impl_->baked.folder = std::move(folder);
    impl_->baked.writeBuilt = writeBuilt;
}
uint64_t Navigation::moveRequestCount() const { return impl_->moveRequests; }

// A negative radius turns the focus off; zero keeps it on with no extent.
void Navigation::setFocus(const Vec3& focus, float radius) {
    impl_->hasFocus = radius >= 0;
    impl_->focus = focus;
    impl_->focusRadius = std::max(radius, 0.0f);
}

void Navigation::clearFocus() { impl_->hasFocus = false; }

// && binds tighter than +=, so each agent adds 1 only if it is both in the crowd and coarse.
int Navigation::coarseAgentCount() const {
    int n = 0;
    for (const AgentRecord& r : impl_->agents) n += r.agent->crowdIndex_ >= 0 && r.coarse;
    return n;
}

// A negative index marks an agent that is registered but not in the crowd.
int Navigation::crowdAgentCount() const {
    int n = 0;
    for (const AgentRecord& r : impl_->agents) n += r.agent->crowdIndex_ >= 0;
    return n;
}

bool Navigation::samplePosition(const Vec3& source, NavHit& hit, float maxDistance, uint32_t areaMask) {
    hit = NavHit{};
    ensureBuilt();
    Impl& m = *impl_;
    // Written as a negated >= so that NaN is refused along with negative distances.
    if (!m.query || !(maxDistance >= 0)) return false;
    // Detour polygon flags are 16 bits wide, so higher mask bits are dropped. A polygon passes if
    // it shares at least one bit with the mask.
    m.sampleFilter.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffffu));
    m.sampleFilter.setExcludeFlags(0);
    // The search box keeps a small size even for a distance of 0, so a point lying on the mesh can
    // still be found.
    const float e = std::max(maxDistance, 1e-3f);
    const float ext[3] = {e, e, e};
    const float p[3] = {source.x, source.y, source.z};
    dtPolyRef ref = 0;
    float pt[3];
    // Detour can report success with no polygon found, hence the separate test of ref.
    if (dtStatusFailed(nearestPoly(*m.query, p, ext, &m.sampleFilter, &ref, pt)) || !ref) return false;
    const Vec3 at = toVec(pt);
    const float d = Vec3::distance(source, at);
    // The box reaches further than the radius at its corners: with maxDistance 2, a point 2 away
    // on both x and z is inside the box but about 2.83 off, so it is refused.
    if (d > maxDistance) return false;
    m.lastSampleAt = at;
    m.lastSampleRef = ref;
    unsigned char area = 0;
    navdetail::detourMesh(m.data)->getPolyArea(ref, &area);
    hit.hit = true;
    hit.position = at;
    hit.distance = d;
    hit.area = area;
    return true;
}

// The frame step: build if needed, bring crowd agents in line with their components, advance the
// crowd, then write the results back to the objects. Changes must go in before the update to count
// in the same frame.
void Navigation::onPhysics(World& w) {
    ensureBuilt();
    Impl& m = *impl_;
    if (!m.query || m.agents.empty()) return;

    for (AgentRecord& r : m.agents) {
        NavAgent& a = *r.agent;
        if (a.crowdIndex_ < 0) {
            m.place(r);  // not on the mesh yet: look again every frame
            continue;
        }
        // Moved by game code since we wrote it (or always, while it moves the object): follow it.
        bool moved = a.updatePosition
                         ? Vec3::distance(a.transform().position(), r.written) > kMovedByOthers
                         : Vec3::distance(m.footOf(a), toVec(m.crowd->getAgent(a.crowdIndex_)->npos)) > kMovedByOthers;
        // Placing again puts the agent at its new spot. If no mesh point is near, it leaves the
        // crowd, and the -1 index makes later frames retry.
        if (moved) {
            if (!m.place(r)) {
                m.crowd->removeAgent(a.crowdIndex_);
                a.crowdIndex_ = -1;
                continue;
            }
        }
        const bool coarse = m.coarseAt(toVec(m.crowd->getAgent(a.crowdIndex_)->npos), r.coarse);
        // The record holds the values last sent, so the crowd is updated only when one differs.
        if (a.radius != r.radius || a.height != r.height || a.speed != r.speed || a.acceleration != r.acceleration ||
            coarse != r.coarse) {
            r.coarse = coarse;
            const dtCrowdAgentParams ap = paramsOf(a, coarse);
            m.crowd->updateAgentParameters(a.crowdIndex_, &ap);
            r.radius = a.radius;
            r.height = a.height;
            r.speed = a.speed;
            r.acceleration = a.acceleration;
        }
        // Acts only on the change. Stopping drops the crowd's target but keeps the request, so
        // resuming can apply it again unless the agent had arrived.
        if (a.isStopped != r.stopped) {
            r.stopped = a.isStopped;
            r.deferred = false;
            if (a.isStopped) m.crowd->resetMoveTarget(a.crowdIndex_);
            else if (r.hasRequest && !r.arrived) m.applyTarget(r);
        }
        // Clearing the target leaves the velocity, which the crowd would only brake gradually;
        // zeroing it stops the agent at once.
        if (a.isStopped) dtVset(m.crowd->getEditableAgent(a.crowdIndex_)->vel, 0, 0, 0);
    }

    if (!m.crowd) return;
    const float dt = w.deltaTime();
    // With no time passed the crowd stands still, but the pass below still runs.
    if (dt > 0) m.crowd->update(dt, nullptr);

    for (AgentRecord& r : m.agents) {
        NavAgent& a = *r.agent;
        if (a.crowdIndex_ < 0) continue;
        dtCrowdAgent* ag = m.crowd->getEditableAgent(a.crowdIndex_);
        if (a.isStopped) dtVset(ag->vel, 0, 0, 0);
        if (!a.updatePosition) continue;
        m.writeObject(r, ag->npos);
        // A destination held back during a path search is sent once that search has ended.
        if (r.deferred && !Impl::searching(ag)) {
            const float pt[3] = {a.destination_.x, a.destination_.y, a.destination_.z};
            m.steer(r, r.deferredRef, pt);
        }

        if (r.hasRequest && a.hasDestination_ && !a.isStopped) {
            const float left = m.remaining(r);
            // Arriving and leaving use different limits so the agent does not flicker between
            // them. With stoppingDistance 1 and radius 0.3 it arrives at 1 or less, and walks
            // again only beyond 1.5.
            if (!r.arrived && ag->targetState == DT_CROWDAGENT_TARGET_VALID && left <= a.stoppingDistance) {
                m.crowd->resetMoveTarget(a.crowdIndex_);
                r.arrived = true;
                r.deferred = false;
            } else if (r.arrived && left > a.stoppingDistance + std::max(0.5f, a.radius)) {
                m.applyTarget(r);  // pushed off the spot: walk back
            }
        }

        if (a.updateRotation && dt > 0) {
            // Height is dropped so that slopes do not count as turning speed.
            const Vec3 v{ag->vel[0], 0, ag->vel[2]};
            if (v.length() > kTurnMinSpeed) {
                Transform& t = a.transform();
                const Quat rot = t.rotation();
                const Vec3 f = rot * Vec3::forward();
                const float current = std::atan2(f.x, f.z) * kRad2Deg;
                const float wanted = std::atan2(v.x, v.z) * kRad2Deg;
                const float maxStep = std::max(a.angularSpeed, 0.0f) * dt;
                // Wrapping picks the short way round: from 170 to -170 is +20, not -340. At 120
                // degrees per second and dt 0.1 the step is then limited to 12. A negative
                // angularSpeed counts as 0, which keeps the clamp bounds in order.
                const float step = std::clamp(wrapDegrees(wanted - current), -maxStep, maxStep);
                // The yaw is applied on the left, about the world's up axis, so any tilt of the
                // object is kept.
                if (step != 0) t.setRotation((Quat::angleAxis(step, Vec3::up()) * rot).normalized());
            }
        }
    }
}

void registerNavigationTypes(TypeRegistry& r) {
    if (r.find("NavAgent")) return;  // already there (the engine's registration includes it)
    r.add<NavAgent>("NavAgent");
    r.add<NavMeshSettings>("NavMeshSettings");
}

}  // namespace platform
