// The path follower drives its object round a track: it never turns faster than its turn rate,
// passes close by every point of the track, and an open track ends exactly on its last point.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Bindings.h"
#include "tests/support/Probe.h"

using platform::PathFollower;
using platform::SceneObject;
using platform::Vec3;

namespace {

// Builds a world holding one path and one follower, steps it at sixty frames a second and measures
// the drive from outside, by position and heading. Track owns the world and keeps plain pointers
// into it, so they last as long as the Track does. The loop test records the sharpest turn and the
// nearest approach to each point, while the open one runs until the follower stops moving.
constexpr float kStep = 1.0f / 60.0f;

struct Track {
    std::unique_ptr<platform::World> w = testing_support::makeProbeWorld();
    SceneObject* path = nullptr;
    PathFollower* follower = nullptr;

    // Needs at least one point, as the jeep is put on the first; next = 1 then makes the second
    // its first goal. The follower is set up while detached, so it enters the world complete.
    Track(const std::vector<Vec3>& points, float speed, float turnRate, float lookAhead, bool loop) {
        auto p = w->createDetached("Track");
        path = p.get();
        w->place(std::move(p));
        for (size_t i = 0; i < points.size(); ++i) {
            auto pt = w->createDetached("T" + std::to_string(i));
            pt->transform().setPosition(points[i]);
            w->place(std::move(pt), path);
        }
        auto j = w->createDetached("Jeep");
        j->transform().setPosition(points[0]);
        follower = j->addComponent<PathFollower>();
        follower->path = platform::Ref<SceneObject>(path);
        follower->speed = speed;
        follower->turnRate = turnRate;
        follower->lookAhead = lookAhead;
        follower->loop = loop;
        follower->next = 1;
        w->place(std::move(j));
    }
    platform::Transform& jeep() { return follower->transform(); }
    // Degrees from +z towards +x, between -180 and 180: facing +x reads 90.
    float heading() {
        Vec3 f = jeep().forward();
        return std::atan2(f.x, f.z) * 180.0f / 3.14159265f;
    }
};

// The shorter way between two headings: from 170 to -170 the difference is -340, which wraps to
// 20.
float turned(float from, float to) {
    float d = to - from;
    while (d > 180) d -= 360;
    while (d < -180) d += 360;
    return std::fabs(d);
}

TEST(PathFollower, TurnsAtItsRateRoundALoopAndPassesNearEveryPoint) {
    // the jeep's track: corners of 60 to 110 degrees
    const std::vector<Vec3> points = {{0, 0, -40}, {35, 0, -35},  {42, 0, -10},
                                      {0, 0, -4},  {-42, 0, -10}, {-35, 0, -35}};
    Track t(points, 6, 40, 7, true);
    std::vector<float> nearest(points.size(), 1e9f);
    float worstTurn = 0;
    float h = t.heading();
    for (int f = 0; f < 60 * 90; ++f) {  // a minute and a half: more than two laps
        t.w->runFrame(kStep);
        const float now = t.heading();
        worstTurn = std::max(worstTurn, turned(h, now));
        h = now;
        for (size_t i = 0; i < points.size(); ++i)
            nearest[i] = std::min(nearest[i], Vec3::distance(t.jeep().position(), points[i]));
    }
    // 40 degrees a second is about 0.667 a frame; the 0.01 allows for rounding.
    EXPECT_LE(worstTurn, 40 * kStep + 0.01f);
    for (size_t i = 0; i < points.size(); ++i) EXPECT_LT(nearest[i], 7.5f) << "point " << i;
    EXPECT_TRUE(t.follower->moving);
}

TEST(PathFollower, AnOpenTrackEndsExactlyOnItsLastPoint) {
    Track t({{0, 0, 0}, {0, 0, 20}, {20, 0, 20}}, 5, 90, 4, false);
    // The track is 40 long, about 8 s at speed 5; the 20 s limit ends the loop should the follower
    // never stop.
    for (int f = 0; f < 60 * 20 && t.follower->moving; ++f) t.w->runFrame(kStep);
    EXPECT_FALSE(t.follower->moving);
    EXPECT_EQ(t.jeep().position(), (Vec3{20, 0, 20}));
}

}  // namespace
