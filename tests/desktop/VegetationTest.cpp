// The scatter that dresses a ground: as many plants as its density asks for, thick or sparse
// (a layer sparser than one a chunk used to get one a chunk all the same), none inside the
// clear radius, and the same plants every time.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/desktop/Vegetation.h"
#include "platform/physics/Physics.h"
#include "tests/desktop/DesktopSupport.h"

using namespace platform;

namespace {

TEST(Vegetation, AScatterHoldsItsDensityKeepsClearOfTheMiddleAndRepeats) {
    auto w = desktop_test::makeWorld();
    auto* tc = w->createObject("Ground")->addComponent<TerrainCollider>();
    tc->size = {192, 4, 192};
    tc->resolution = 33;
    tc->roughness = 0;
    const float area = 190.0f * 190.0f;  // the scatter keeps a metre from the edge
    struct Case {
        float density, clear;
    };
    for (Case c : {Case{0.2f, 0}, Case{0.01f, 0}, Case{0.0015f, 0}, Case{0.004f, 60}}) {
        desktop::PlantField field, again;
        field.scatter(*tc, c.density, c.clear, 1, {}, 7, 1, 1);
        again.scatter(*tc, c.density, c.clear, 1, {}, 7, 1, 1);
        const float expected = c.density * (area - 3.14159f * c.clear * c.clear);
        EXPECT_NEAR(static_cast<float>(field.size()), expected, std::max(6.0f, expected * 0.3f)) << c.density;
        EXPECT_EQ(field.size(), again.size());
        size_t inside = 0;
        field.gather({0, 0, 0}, {0, 0, 1}, -1, 1000, 1, [&](const desktop::Plant& p, float) {
            if (std::hypot(p.position.x, p.position.z) < c.clear) ++inside;
        });
        EXPECT_EQ(inside, 0u) << c.density;
    }
}

}  // namespace
