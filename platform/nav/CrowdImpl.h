// The navigation's private side, shared by the service (Navigation.cpp) and its agents
// (NavAgent.cpp): the crowd's constants and helpers, an agent's record and Navigation::Impl.
// Only the files of this folder include it.
#pragma once

#include <cstddef>

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/nav/MeshCache.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/Physics.h"

namespace platform {

namespace nav_internal {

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

inline Vec3 toVec(const float* p) { return {p[0], p[1], p[2]}; }

/// The nearest mesh point within the box `extents` around `p`, looked for first in a small box:
/// a point found there no farther than the small box's half size is the nearest in the large box
/// too (anything nearer lies inside the small box), and most queries are of points on the mesh.
inline dtStatus nearestPoly(const dtNavMeshQuery& q, const float* p, const float* extents, const dtQueryFilter* filter,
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

inline dtCrowdAgentParams paramsOf(const NavAgent& a, bool coarse) {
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
    p.updateFlags =
        DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    p.obstacleAvoidanceType = coarse ? 1 : 0;
    p.queryFilterType = 0;
    return p;
}

/// Degrees in -180..180.
inline float wrapDegrees(float d) {
    d = std::fmod(d, 360.0f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

}  // namespace nav_internal

using namespace nav_internal;  // the folder's own header: the crowd's constants and helpers

/// What the navigation keeps per agent.
struct AgentRecord {
    NavAgent* agent = nullptr;
    Vec3 written;    ///< the object position we last set
    Vec3 requested;  ///< the destination as last asked for (before snapping to the mesh)
    bool hasRequest = false;
    bool arrived = false;   ///< within stopping distance: the crowd target was dropped
    bool stopped = false;   ///< isStopped as last applied to the crowd
    float slid = 0;         ///< how far the path's end slid since the last path search
    bool deferred = false;  ///< a nearby destination waits for the path search under way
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
        if (dtStatusFailed(nearestPoly(*query, p, kPlaceExtents, &allAreas, &ref, nearest)) || !ref) return false;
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
        if (ag->targetState != DT_CROWDAGENT_TARGET_VALID || ag->partial || ag->corridor.getPathCount() == 0)
            return false;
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

}  // namespace platform
