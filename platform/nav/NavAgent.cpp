/*
 * Ties an agent to its world's navigation between onEnabled and onDisabled. The navigation holds
 * one record per registered agent in a vector; slot_ is the index there, while a negative
 * crowdIndex_ means the agent has no place in the crowd. Destination changes go through that
 * record to the crowd, and movement calls bring the mesh up to date before using it.
 */
#include "platform/nav/NavAgent.h"

#include "platform/nav/CrowdImpl.h"

namespace platform {

// The navigation's record holds a plain pointer to this agent, so it must be gone before the agent
// is.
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
    // With a build still due the agent stays unplaced here; setDestination tries again after
    // ensureBuilt.
    if (!nav.needsBuild()) m.place(m.agents.back());
}

void NavAgent::onDisabled() {
    if (!nav_) return;
    Navigation::Impl& m = nav_->impl();
    if (crowdIndex_ >= 0 && m.crowd) m.crowd->removeAgent(crowdIndex_);
    crowdIndex_ = -1;
    const auto i = static_cast<size_t>(slot_);
    // The last record fills the gap: removing slot 1 of 5 moves record 4 to 1, and its agent's
    // slot_ must follow.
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
    // Compared with the stored request, which this return leaves unchanged, so many tiny moves
    // still add up to a new request.
    if (r.hasRequest && Vec3::distance(target, r.requested) <= kSameTarget) return crowdIndex_ >= 0;
    if (!m.query) {
        // No mesh yet: remember it, head there once the agent stands on one.
        r.requested = target;
        r.hasRequest = true;
        destination_ = target;
        hasDestination_ = true;
        return false;
    }
    // applyTarget is given only the record, so the new target goes in first and the old one is
    // kept for a refusal.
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

// While disabled, this is the straight line to the destination, or 0 without one.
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

}  // namespace platform
