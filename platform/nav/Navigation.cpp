// The navigation service and its agents, on a Detour crowd.
//
// The mesh is built lazily: when something needs it (a sample, a destination, the frame step)
// and the geometry changed since the last build. Identical geometry is served by the mesh cache
// (NavMeshBuild.cpp). Agents register on enable; they join the crowd once there is a mesh point
// near their object, and every frame the crowd moves them and we move their objects.
#include <cstddef>

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/nav/MeshCache.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/Physics.h"

namespace platform {


namespace {

constexpr int kMaxAgents = 4096;
// The crowd walks every one of its slots each update, so it starts small and doubles when full.
constexpr int kFirstCrowdSlots = 32;
/// A destination this close to the one being followed is the same destination: the game
/// re-targets every frame toward slowly moving points, and a re-plan each frame would be waste.
constexpr float kSameTarget = 0.1f;
/// An object farther than this from where we last put it was moved by someone else.
constexpr float kMovedByOthers = 0.01f;
/// Slower than this an agent keeps its heading (no jitter while standing).
constexpr float kTurnMinSpeed = 0.1f;
/// A destination moved by at most this much slides the end of the current path along the mesh
/// instead of searching a new one (a fleeing animal re-targets every few frames).
constexpr float kSlideTarget = 1.5f;
/// After the path's end has slid this far in all, the next change searches a fresh path: slid
/// paths are valid but drift away from the shortest one.
constexpr float kSlideBudget = 6.0f;
/// How far from its object an agent looks for the mesh to stand on.
constexpr float kPlaceExtents[3] = {3.0f, 4.0f, 3.0f};
/// How far from a destination we look for the mesh point to head for.
constexpr float kTargetExtents[3] = {5.0f, 5.0f, 5.0f};
constexpr float kRad2Deg = 57.29577951f;

Vec3 toVec(const float* p) { return {p[0], p[1], p[2]}; }

/// The nearest mesh point within the box `extents` around `p`, looked for first in a small box:
/// a point found there no farther than the small box's half size is the nearest in the large box
/// too (anything nearer lies inside the small box), and most queries are of points on the mesh.
dtStatus nearestPoly(const dtNavMeshQuery& q, const float* p, const float* extents, const dtQueryFilter* filter,
                     dtPolyRef* ref, float* pt) {
    constexpr float kNear = 0.5f;
    if (extents[0] > kNear && extents[1] > kNear && extents[2] > kNear) {
        const float small[3] = {kNear, kNear, kNear};
        dtStatus s = q.findNearestPoly(p, small, filter, ref, pt);
        if (dtStatusSucceed(s) && *ref && dtVdist(p, pt) <= kNear) return s;
    }
    return q.findNearestPoly(p, extents, filter, ref, pt);
}

/// Agents this much beyond the focus radius turn coarse, and this much within it fine again:
/// one standing on the line does not switch every frame.
constexpr float kFocusHysteresis = 2.0f;

dtCrowdAgentParams paramsOf(const NavAgent& a, bool coarse) {
    dtCrowdAgentParams p{};
    p.radius = std::max(a.radius, 0.0f);
    p.height = std::max(a.height, 0.01f);
    p.maxAcceleration = std::max(a.acceleration, 0.0f);
    p.maxSpeed = std::max(a.speed, 0.0f);
    const float r = std::max(p.radius, 0.05f);
    // far from the player an agent looks at fewer neighbours and samples fewer velocities
    p.collisionQueryRange = r * (coarse ? 5.0f : 8.0f);
    p.pathOptimizationRange = r * 30.0f;
    p.separationWeight = 0;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    p.obstacleAvoidanceType = coarse ? 1 : 0;
    p.queryFilterType = 0;
    return p;
}

/// Degrees in -180..180.
float wrapDegrees(float d) {
    d = std::fmod(d, 360.0f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

}  // namespace

/// What the navigation keeps per agent.
struct AgentRecord {
    NavAgent* agent = nullptr;
    Vec3 written;          ///< the object position we last set
    Vec3 requested;        ///< the destination as last asked for (before snapping to the mesh)
    bool hasRequest = false;
    bool arrived = false;  ///< within stopping distance: the crowd target was dropped
    bool stopped = false;  ///< isStopped as last applied to the crowd
    float slid = 0;        ///< how far the path's end slid since the last path search
    bool deferred = false; ///< a nearby destination waits for the path search under way
    dtPolyRef deferredRef = 0;
    float radius = 0, height = 0, speed = 0, acceleration = 0;  ///< as last given to the crowd
    bool coarse = false;  ///< far from the focus: the cheaper avoidance, as last given to the crowd
};

struct Navigation::Impl {
    World& world;
    Physics& physics;
    NavMeshData data;
    bool built = false;
    bool fromCache = false;
    bool fromBake = false;
    navdetail::BakedMeshes baked;
    uint64_t builtGeneration = 0;
    dtNavMeshQuery* query = nullptr;
    dtCrowd* crowd = nullptr;
    dtQueryFilter sampleFilter;
    dtQueryFilter allAreas;  // what the crowd's agents walk on (the crowd's default filter)
    std::vector<AgentRecord> agents;
    std::vector<NavSourceMesh> extra;
    uint64_t moveRequests = 0;
    float agentRadius = 0.5f;
    int crowdSlots = kFirstCrowdSlots;
    /// The last point samplePosition found and its polygon: an animal samples its flight point
    /// and heads for it in the same frame, and the second search would find the same polygon.
    Vec3 lastSampleAt;
    dtPolyRef lastSampleRef = 0;
    bool hasFocus = false;
    Vec3 focus;
    float focusRadius = 0;

    explicit Impl(World& w) : world(w), physics(Physics::of(w)) {}
    ~Impl() {
        for (AgentRecord& r : agents) {
            r.agent->nav_ = nullptr;
            r.agent->slot_ = -1;
            r.agent->crowdIndex_ = -1;
        }
        dropCrowd();
    }

    void dropCrowd() {
        dtFreeCrowd(crowd);
        dtFreeNavMeshQuery(query);
        crowd = nullptr;
        query = nullptr;
        for (AgentRecord& r : agents) r.agent->crowdIndex_ = -1;
    }

    /// The geometry generation of the colliders (changes whenever a nav source does).
    uint64_t sourceGeneration() const { return physics.navSourceGeneration(); }

    /// The key of the mesh of the current sources with these settings. No triangle is made for
    /// it: a reloaded level finds its mesh (cached or baked) by the colliders' descriptions.
    uint64_t sourceKey(const Navigation& nav, const Settings& settings) {
        std::vector<navdetail::SourceDigest> colliders;
        physics.forEachNavSourceDigest([&](const Collider& c, uint64_t digest) {
            const int area = nav.areaFromName(c.navArea);
            if (area >= 0) colliders.push_back({area, digest});
        });
        return navdetail::worldMeshKey(colliders, extra, settings);
    }

    /// The triangles to build from: the same sources as `sourceKey`, in the same order.
    void gatherSources(const Navigation& nav, std::vector<NavSourceMesh>& out) {
        physics.forEachNavSource([&](const Collider& c, std::vector<Vec3>& tris) {
            const int area = nav.areaFromName(c.navArea);
            if (area >= 0 && !tris.empty()) out.push_back({std::move(tris), area});
        });
        out.insert(out.end(), extra.begin(), extra.end());
    }

    void install(NavMeshData d, const Settings& settings) {
        dropCrowd();
        lastSampleRef = 0;
        data = std::move(d);
        dtNavMesh* nav = navdetail::detourMesh(data);
        if (!nav) return;
        query = dtAllocNavMeshQuery();
        if (!query || dtStatusFailed(query->init(nav, 2048))) {
            dropCrowd();
            return;
        }
        agentRadius = settings.agentRadius;
        for (AgentRecord& r : agents) place(r);
    }

    /// The crowd is made when the first agent needs it: a scene without agents (the menus)
    /// does not pay for the agent slots.
    bool ensureCrowd() {
        if (crowd) return true;
        if (!query) return false;
        crowd = dtAllocCrowd();
        float maxRadius = agentRadius;
        for (const AgentRecord& r : agents) maxRadius = std::max(maxRadius, r.agent->radius);
        if (!crowd || !crowd->init(crowdSlots, std::max(maxRadius, 0.1f), navdetail::detourMesh(data))) {
            dtFreeCrowd(crowd);
            crowd = nullptr;
            return false;
        }
        dtObstacleAvoidanceParams oa = *crowd->getObstacleAvoidanceParams(0);
        oa.velBias = 0.5f;
        oa.adaptiveDivs = 5;
        oa.adaptiveRings = 2;
        oa.adaptiveDepth = 2;
        crowd->setObstacleAvoidanceParams(0, &oa);
        // Far from the player: about a fifth of the samples. The division count must stay odd:
        // with an even one the library's adaptive pattern leaves one sample unwritten, and the
        // agents then steer by whatever the stack held (runs stopped repeating themselves).
        oa.adaptiveDivs = 3;
        oa.adaptiveRings = 1;
        oa.adaptiveDepth = 1;
        crowd->setObstacleAvoidanceParams(1, &oa);
        return true;
    }

    /// A crowd with twice the slots, every agent in it again where it stands (their paths are
    /// searched anew). False when the crowd is at its largest.
    bool growCrowd() {
        if (crowdSlots >= kMaxAgents) return false;
        crowdSlots = std::min(crowdSlots * 2, kMaxAgents);
        std::vector<size_t> placed;
        for (size_t i = 0; i < agents.size(); ++i)
            if (agents[i].agent->crowdIndex_ >= 0) placed.push_back(i);
        dtFreeCrowd(crowd);
        crowd = nullptr;
        for (AgentRecord& r : agents) r.agent->crowdIndex_ = -1;
        if (!ensureCrowd()) return false;
        for (size_t i : placed) place(agents[i]);
        return true;
    }

    Vec3 footOf(const NavAgent& a) const { return a.transform().position() - Vec3{0, a.baseOffset, 0}; }

    void writeObject(AgentRecord& r, const float* pos) {
        Transform& t = r.agent->transform();
        t.setPosition(toVec(pos) + Vec3{0, r.agent->baseOffset, 0});
        r.written = t.position();
    }

    /// Put the agent into the crowd at the mesh point nearest `foot`.
    bool placeAt(AgentRecord& r, const Vec3& foot) {
        if (!ensureCrowd()) return false;
        NavAgent& a = *r.agent;
        dtPolyRef ref = 0;
        float nearest[3];
        const float p[3] = {foot.x, foot.y, foot.z};
        if (dtStatusFailed(nearestPoly(*query, p, kPlaceExtents, &allAreas, &ref, nearest)) || !ref)
            return false;
        if (a.crowdIndex_ >= 0) crowd->removeAgent(a.crowdIndex_);
        r.coarse = coarseAt(foot, r.coarse);
        const dtCrowdAgentParams ap = paramsOf(a, r.coarse);
        a.crowdIndex_ = crowd->addAgent(nearest, &ap);
        if (a.crowdIndex_ < 0 && growCrowd()) a.crowdIndex_ = crowd->addAgent(nearest, &ap);
        if (a.crowdIndex_ < 0) return false;
        r.radius = a.radius;
        r.height = a.height;
        r.speed = a.speed;
        r.acceleration = a.acceleration;
        r.stopped = a.isStopped;
        if (a.updatePosition) writeObject(r, crowd->getAgent(a.crowdIndex_)->npos);
        if (r.hasRequest) applyTarget(r);
        return true;
    }
    bool place(AgentRecord& r) { return placeAt(r, footOf(*r.agent)); }

    /// Whether an agent at `p` gets the coarse avoidance, given what it had.
    bool coarseAt(const Vec3& p, bool was) const {
        if (!hasFocus) return false;
        const float dx = p.x - focus.x, dz = p.z - focus.z;
        const float edge = focusRadius + (was ? -kFocusHysteresis : kFocusHysteresis);
        return dx * dx + dz * dz > edge * edge;
    }

    /// Snap the requested destination to the mesh and hand it to the crowd.
    bool applyTarget(AgentRecord& r) {
        if (!query) return false;
        NavAgent& a = *r.agent;
        dtPolyRef ref = 0;
        float pt[3];
        const float p[3] = {r.requested.x, r.requested.y, r.requested.z};
        if (lastSampleRef && r.requested == lastSampleAt) {
            ref = lastSampleRef;  // a point just found on the mesh: its own polygon
            dtVcopy(pt, p);
        } else if (dtStatusFailed(nearestPoly(*query, p, kTargetExtents, &allAreas, &ref, pt)) || !ref) {
            return false;
        }
        a.destination_ = toVec(pt);
        a.hasDestination_ = true;
        r.arrived = false;
        if (a.crowdIndex_ >= 0 && !a.isStopped) {
            steer(r, ref, pt);
            ++moveRequests;
        }
        return true;
    }

    static bool searching(const dtCrowdAgent* ag) {
        return ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
               ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
               ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
    }

    /// Hand a destination on the mesh to the crowd: slide the path's end there when it is near,
    /// wait for a search under way when it heads nearly there anyway (a new request would start
    /// that search over, and a target moving every frame would never get its path), or search.
    void steer(AgentRecord& r, dtPolyRef ref, const float* pt) {
        const dtCrowdAgent* ag = crowd->getAgent(r.agent->crowdIndex_);
        r.deferred = false;
        if (searching(ag) && dtVdist(ag->targetPos, pt) <= kSlideTarget) {
            r.deferred = true;
            r.deferredRef = ref;
            return;
        }
        if (slideTarget(r, pt)) return;
        crowd->requestMoveTarget(r.agent->crowdIndex_, ref, pt);
        r.slid = 0;
    }

    /// Move the end of a followed path to a nearby point when the mesh surface leads there
    /// straight from the old end; the crowd's topology pass straightens the path later.
    bool slideTarget(AgentRecord& r, const float* pt) {
        dtCrowdAgent* ag = crowd->getEditableAgent(r.agent->crowdIndex_);
        if (ag->targetState != DT_CROWDAGENT_TARGET_VALID || ag->partial || ag->corridor.getPathCount() == 0) return false;
        const float step = dtVdist(ag->targetPos, pt);
        if (step > kSlideTarget || r.slid + step > kSlideBudget) return false;
        if (!ag->corridor.moveTargetPosition(pt, query, crowd->getFilter(ag->params.queryFilterType))) return false;
        if (dtVdist2DSqr(ag->corridor.getTarget(), pt) > 1e-4f) {
            return false;  // blocked on the way: the full request below replaces the corridor's end
        }
        ag->targetRef = ag->corridor.getLastPoly();
        dtVcopy(ag->targetPos, ag->corridor.getTarget());
        r.slid += step;
        return true;
    }

    AgentRecord& recordOf(const NavAgent& a) { return agents[static_cast<size_t>(a.slot_)]; }

    float remaining(const AgentRecord& r) {
        const NavAgent& a = *r.agent;
        if (!a.hasDestination_) return 0;
        if (a.crowdIndex_ < 0) return Vec3::distance(footOf(a), a.destination_);
        const dtCrowdAgent* ag = crowd->getAgent(a.crowdIndex_);
        const Vec3 from = toVec(ag->npos);
        if (r.arrived || ag->targetState != DT_CROWDAGENT_TARGET_VALID || ag->ncorners == 0)
            return Vec3::distance(from, a.destination_);
        // Along the corners the crowd steers by; past the last one known, straight on.
        float d = 0;
        Vec3 prev = from;
        for (int i = 0; i < ag->ncorners; ++i) {
            const Vec3 c = toVec(&ag->cornerVerts[static_cast<ptrdiff_t>(i) * 3]);
            d += Vec3::distance(prev, c);
            prev = c;
        }
        if (!(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) d += Vec3::distance(prev, a.destination_);
        return d;
    }
};

// ------------------------------------------------------------------ the service

Navigation& Navigation::of(World& w) {
    if (auto* n = w.findService<Navigation>()) return *n;
    return w.addService<Navigation>(w);
}

// The physics service comes first (made here if need be), so its step, which notices moved
// sources, runs before ours in the frame.
Navigation::Navigation(World& w) : impl_(std::make_unique<Impl>(w)) {}

Navigation::~Navigation() = default;

int Navigation::areaFromName(std::string_view name) const {
    if (name == "Walkable") return navareas::kWalkable;
    if (name == "Not Walkable") return navareas::kNotWalkable;
    if (name == "Jump") return navareas::kJump;
    return -1;
}

void Navigation::addSourceMesh(NavSourceMesh mesh) {
    impl_->extra.push_back(std::move(mesh));
    markDirty();
}

void Navigation::clearSourceMeshes() {
    if (impl_->extra.empty()) return;
    impl_->extra.clear();
    markDirty();
}

bool Navigation::needsBuild() { return dirty_ || !impl_->built || impl_->sourceGeneration() != impl_->builtGeneration; }

void Navigation::ensureBuilt() {
    if (!needsBuild()) return;
    Impl& m = *impl_;
    const auto t0 = std::chrono::steady_clock::now();
    dirty_ = false;
    const Settings used = effectiveSettings();
    const uint64_t key = m.sourceKey(*this, used);
    m.builtGeneration = m.sourceGeneration();  // after the sources were seen: it may settle pending colliders
    if (m.built && key == m.data.key) return;  // the same geometry again: keep mesh, crowd and agents
    m.built = true;
    navdetail::MeshSource from = navdetail::MeshSource::Built;
    m.baked.problem.clear();
    std::vector<NavSourceMesh> sources;  // made only when the mesh is really built
    auto gather = [&]() -> const std::vector<NavSourceMesh>& {
        m.gatherSources(*this, sources);
        return sources;
    };
    NavMeshData d = navdetail::cachedNavMeshByKey(key, gather, used, &from, &m.baked);
    if (!m.baked.problem.empty()) m.world.warnings().warn("baked navigation mesh " + m.baked.problem, "navigation mesh: " + m.baked.problem);
    if (!d.refused.empty()) {
        const std::string why = d.refused + "; the scene has no navigation mesh and its agents stay where they are";
        if (const NavMeshSettings* s = m.world.findComponent<NavMeshSettings>()) s->sceneFault("cellSize", why);
        else m.world.warnings().warn("navigation mesh", "navigation mesh: " + why);
    }
    m.fromCache = from == navdetail::MeshSource::Cache;
    m.fromBake = from == navdetail::MeshSource::Baked;
    m.install(std::move(d), used);
    buildMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

Navigation::Settings Navigation::effectiveSettings() const {
    // the first active and enabled one, in scene order; inactive subtrees are passed over
    const NavMeshSettings* found = nullptr;
    auto visit = [&found](const auto& self, const SceneObject& o) -> void {
        if (found || !o.activeInHierarchy()) return;
        if (const auto* s = o.getComponent<NavMeshSettings>(); s && s->isActiveAndEnabled()) {
            found = s;
            return;
        }
        for (auto& c : o.children()) self(self, *c);
    };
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

void Navigation::setBakedFolder(std::string folder, bool writeBuilt) {
    impl_->baked.folder = std::move(folder);
    impl_->baked.writeBuilt = writeBuilt;
}
uint64_t Navigation::moveRequestCount() const { return impl_->moveRequests; }

void Navigation::setFocus(const Vec3& focus, float radius) {
    impl_->hasFocus = radius >= 0;
    impl_->focus = focus;
    impl_->focusRadius = std::max(radius, 0.0f);
}

void Navigation::clearFocus() { impl_->hasFocus = false; }

int Navigation::coarseAgentCount() const {
    int n = 0;
    for (const AgentRecord& r : impl_->agents) n += r.agent->crowdIndex_ >= 0 && r.coarse;
    return n;
}

int Navigation::crowdAgentCount() const {
    int n = 0;
    for (const AgentRecord& r : impl_->agents) n += r.agent->crowdIndex_ >= 0;
    return n;
}

bool Navigation::samplePosition(const Vec3& source, NavHit& hit, float maxDistance, uint32_t areaMask) {
    hit = NavHit{};
    ensureBuilt();
    Impl& m = *impl_;
    if (!m.query || !(maxDistance >= 0)) return false;
    m.sampleFilter.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffffu));
    m.sampleFilter.setExcludeFlags(0);
    const float e = std::max(maxDistance, 1e-3f);
    const float ext[3] = {e, e, e};
    const float p[3] = {source.x, source.y, source.z};
    dtPolyRef ref = 0;
    float pt[3];
    if (dtStatusFailed(nearestPoly(*m.query, p, ext, &m.sampleFilter, &ref, pt)) || !ref) return false;
    const Vec3 at = toVec(pt);
    const float d = Vec3::distance(source, at);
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
        bool moved = a.updatePosition ? Vec3::distance(a.transform().position(), r.written) > kMovedByOthers
                                      : Vec3::distance(m.footOf(a), toVec(m.crowd->getAgent(a.crowdIndex_)->npos)) > kMovedByOthers;
        if (moved) {
            if (!m.place(r)) {
                m.crowd->removeAgent(a.crowdIndex_);
                a.crowdIndex_ = -1;
                continue;
            }
        }
        const bool coarse = m.coarseAt(toVec(m.crowd->getAgent(a.crowdIndex_)->npos), r.coarse);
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
        if (a.isStopped != r.stopped) {
            r.stopped = a.isStopped;
            r.deferred = false;
            if (a.isStopped) m.crowd->resetMoveTarget(a.crowdIndex_);
            else if (r.hasRequest && !r.arrived) m.applyTarget(r);
        }
        if (a.isStopped) dtVset(m.crowd->getEditableAgent(a.crowdIndex_)->vel, 0, 0, 0);
    }

    if (!m.crowd) return;
    const float dt = w.deltaTime();
    if (dt > 0) m.crowd->update(dt, nullptr);

    for (AgentRecord& r : m.agents) {
        NavAgent& a = *r.agent;
        if (a.crowdIndex_ < 0) continue;
        dtCrowdAgent* ag = m.crowd->getEditableAgent(a.crowdIndex_);
        if (a.isStopped) dtVset(ag->vel, 0, 0, 0);
        if (!a.updatePosition) continue;
        m.writeObject(r, ag->npos);
        if (r.deferred && !Impl::searching(ag)) {
            const float pt[3] = {a.destination_.x, a.destination_.y, a.destination_.z};
            m.steer(r, r.deferredRef, pt);
        }

        if (r.hasRequest && a.hasDestination_ && !a.isStopped) {
            const float left = m.remaining(r);
            if (!r.arrived && ag->targetState == DT_CROWDAGENT_TARGET_VALID && left <= a.stoppingDistance) {
                m.crowd->resetMoveTarget(a.crowdIndex_);
                r.arrived = true;
                r.deferred = false;
            } else if (r.arrived && left > a.stoppingDistance + std::max(0.5f, a.radius)) {
                m.applyTarget(r);  // pushed off the spot: walk back
            }
        }

        if (a.updateRotation && dt > 0) {
            const Vec3 v{ag->vel[0], 0, ag->vel[2]};
            if (v.length() > kTurnMinSpeed) {
                Transform& t = a.transform();
                const Quat rot = t.rotation();
                const Vec3 f = rot * Vec3::forward();
                const float current = std::atan2(f.x, f.z) * kRad2Deg;
                const float wanted = std::atan2(v.x, v.z) * kRad2Deg;
                const float maxStep = std::max(a.angularSpeed, 0.0f) * dt;
                const float step = std::clamp(wrapDegrees(wanted - current), -maxStep, maxStep);
                if (step != 0) t.setRotation((Quat::angleAxis(step, Vec3::up()) * rot).normalized());
            }
        }
    }
}

// ------------------------------------------------------------------ the agent

NavAgent::~NavAgent() {
    if (nav_) onDisabled();
}

void NavAgent::onEnabled() {
    Navigation& nav = Navigation::of(world());
    if (nav_) return;
    Navigation::Impl& m = nav.impl();
    nav_ = &nav;
    slot_ = static_cast<int>(m.agents.size());
    AgentRecord r;
    r.agent = this;
    if (hasDestination_) {
        r.requested = destination_;
        r.hasRequest = true;
    }
    m.agents.push_back(r);
    if (!nav.needsBuild()) m.place(m.agents.back());
}

void NavAgent::onDisabled() {
    if (!nav_) return;
    Navigation::Impl& m = nav_->impl();
    if (crowdIndex_ >= 0 && m.crowd) m.crowd->removeAgent(crowdIndex_);
    crowdIndex_ = -1;
    const auto i = static_cast<size_t>(slot_);
    if (i + 1 != m.agents.size()) {
        m.agents[i] = m.agents.back();
        m.agents[i].agent->slot_ = slot_;
    }
    m.agents.pop_back();
    nav_ = nullptr;
    slot_ = -1;
}

bool NavAgent::setDestination(const Vec3& target) {
    if (!nav_) return false;
    Navigation& nav = *nav_;
    nav.ensureBuilt();
    Navigation::Impl& m = nav.impl();
    AgentRecord& r = m.recordOf(*this);
    if (crowdIndex_ < 0) m.place(r);
    if (r.hasRequest && Vec3::distance(target, r.requested) <= kSameTarget) return crowdIndex_ >= 0;
    if (!m.query) {
        // No mesh yet: remember it, head there once the agent stands on one.
        r.requested = target;
        r.hasRequest = true;
        destination_ = target;
        hasDestination_ = true;
        return false;
    }
    const Vec3 before = r.requested;
    const bool hadRequest = r.hasRequest;
    r.requested = target;
    r.hasRequest = true;
    if (!m.applyTarget(r)) {
        r.requested = before;  // nowhere near the mesh: keep heading where we were
        r.hasRequest = hadRequest;
        return false;
    }
    return crowdIndex_ >= 0;
}

Vec3 NavAgent::velocity() const {
    if (!nav_ || crowdIndex_ < 0 || isStopped) return {};
    return toVec(nav_->impl().crowd->getAgent(crowdIndex_)->vel);
}

float NavAgent::remainingDistance() const {
    if (!nav_) return hasDestination_ ? Vec3::distance(transform().position(), destination_) : 0.0f;
    Navigation::Impl& m = nav_->impl();
    return m.remaining(m.recordOf(*this));
}

bool NavAgent::isOnNavMesh() const { return nav_ && crowdIndex_ >= 0; }

bool NavAgent::warp(const Vec3& position) {
    if (!nav_) return false;
    nav_->ensureBuilt();
    Navigation::Impl& m = nav_->impl();
    return m.placeAt(m.recordOf(*this), position);
}

void NavAgent::describe(TypeBuilder<NavAgent>& d) {
    d.engine()
        .field("speed", &NavAgent::speed)
        .field("acceleration", &NavAgent::acceleration)
        .field("angularSpeed", &NavAgent::angularSpeed)
        .field("stoppingDistance", &NavAgent::stoppingDistance)
        .field("baseOffset", &NavAgent::baseOffset)
        .field("updatePosition", &NavAgent::updatePosition)
        .field("radius", &NavAgent::radius)
        .field("height", &NavAgent::height)
        .field("updateRotation", &NavAgent::updateRotation)
        .field("isStopped", &NavAgent::isStopped);
}

void NavMeshSettings::describe(TypeBuilder<NavMeshSettings>& d) {
    d.engine()
        .field("cellSize", &NavMeshSettings::cellSize)
        .field("cellHeight", &NavMeshSettings::cellHeight)
        .field("agentHeight", &NavMeshSettings::agentHeight)
        .field("agentRadius", &NavMeshSettings::agentRadius)
        .field("agentMaxClimb", &NavMeshSettings::agentMaxClimb)
        .field("agentMaxSlope", &NavMeshSettings::agentMaxSlope)
        .field("tileSize", &NavMeshSettings::tileSize);
}

void registerNavigationTypes(TypeRegistry& r) {
    if (r.find("NavAgent")) return;  // already there (the engine's registration includes it)
    r.add<NavAgent>("NavAgent");
    r.add<NavMeshSettings>("NavMeshSettings");
}

}  // namespace platform
