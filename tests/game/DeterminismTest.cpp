// The game plays the same way every time: the same levels with the same seed leave every object
// in the same pose (a golden value per level), and a navigation mesh does not depend on how many
// threads built it.
//
// When a change is meant to change how the levels play, print the new values with
//     build/hunt autoplay --levels 1-8 --pose-hash
//     build/hunt autoplay --levels 51 --pose-hash
// and paste them into kGolden below (say in the commit why they changed).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "cli/Autoplay.h"
#include "platform/nav/Navigation.h"
#include "tests/game/GameWorld.h"

namespace {

struct Run {
    int first, last;
};

// hunts (1-4, 7), a drive (5), an escort (6), a walker (8), and the jeep (51) played on its own
const std::vector<Run> kRuns = {{1, 8}, {51, 51}};
const std::map<int, uint64_t> kGolden = {
    {1, 0x7f153938a0937ed6ull}, {2, 0x8bd6e3f4a1bf5355ull}, {3, 0x41940921815a6665ull},
    {4, 0xd485b42087aaa677ull}, {5, 0x5f5a6bb279d06c91ull}, {6, 0xce8cdd23ad7d247bull},
    {7, 0x4afb09b9e0f935aaull}, {8, 0xf930b6b98d74863aull}, {51, 0x02322653a8bf8dcdull},
};

std::map<int, uint64_t> playedPoses() {
    std::map<int, uint64_t> poses;
    for (const Run& run : kRuns) {
        hunt::AutoplayOptions o;
        o.content = testing_support::gameContent();
        o.first = run.first;
        o.last = run.last;
        std::ostringstream out, err;
        const hunt::AutoplayReport report = hunt::autoplay(o, out, err);
        EXPECT_TRUE(report.problem.empty()) << report.problem;
        for (const hunt::LevelResult& r : report.levels) poses[r.level] = r.poseHash;
    }
    return poses;
}

std::string hex(uint64_t v) {
    std::ostringstream s;
    s << "0x" << std::hex << v;
    return s.str();
}

TEST(Determinism, EveryObjectEndsEachLevelInItsGoldenPose) {
    const std::map<int, uint64_t> first = playedPoses();
    ASSERT_EQ(first.size(), kGolden.size());
    for (auto& [level, golden] : kGolden)
        EXPECT_EQ(hex(first.at(level)), hex(golden))
            << "level " << level
            << " played differently; if that is meant, see the top of this file for the new values";
    // a second campaign in the same process (its meshes now from the cache) plays the same
    EXPECT_EQ(playedPoses(), first);
}

/// A rolling ground of 160 m by 160 m (several tiles of the mesh) with a few rocks on it.
std::vector<platform::NavSourceMesh> rollingGround() {
    platform::NavSourceMesh ground;
    const int n = 40;
    const float cell = 4;
    auto height = [](float x, float z) { return 1.5f * std::sin(x * 0.07f) * std::cos(z * 0.05f); };
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const float x0 = static_cast<float>(i) * cell, z0 = static_cast<float>(j) * cell, x1 = x0 + cell,
                        z1 = z0 + cell;
            const platform::Vec3 a{x0, height(x0, z0), z0}, b{x1, height(x1, z0), z0}, c{x1, height(x1, z1), z1},
                d{x0, height(x0, z1), z1};
            ground.triangles.insert(ground.triangles.end(), {a, c, b, a, d, c});
        }
    std::vector<platform::NavSourceMesh> out = {ground};
    for (int k = 0; k < 6; ++k) {
        platform::NavSourceMesh rock;
        rock.area = platform::navareas::kNotWalkable;
        const float x = 15.0f + 23.0f * static_cast<float>(k), z = 20.0f + 19.0f * static_cast<float>(k), r = 2.5f;
        const platform::Vec3 p0{x - r, -2, z - r}, p1{x + r, -2, z - r}, p2{x + r, -2, z + r}, p3{x - r, -2, z + r};
        const platform::Vec3 q0{x - r, 4, z - r}, q1{x + r, 4, z - r}, q2{x + r, 4, z + r}, q3{x - r, 4, z + r};
        rock.triangles = {q0, q2, q1, q0, q3, q2, p0, p1, q1, p0, q1, q0, p1, p2, q2,
                          p1, q2, q1, p2, p3, q3, p2, q3, q2, p3, p0, q0, p3, q0, q3};
        out.push_back(rock);
    }
    return out;
}

std::string bakedBytes(const platform::NavMeshData& mesh, const std::string& what) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("hunt-determinism-" + what + "-" + std::to_string(::getpid()));
    std::string error;
    EXPECT_TRUE(platform::writeBakedNavMesh(dir.string(), mesh, error)) << error;
    std::ifstream in(dir / platform::bakedNavMeshFile(mesh.key), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::error_code ec;
    fs::remove_all(dir, ec);
    return bytes;
}

TEST(Determinism, ANavigationMeshIsTheSameOnOneThreadAsOnMany) {
    const auto sources = rollingGround();
    platform::Navigation::Settings settings;
    const platform::NavMeshData one = platform::buildNavMesh(sources, settings, 1);
    const platform::NavMeshData many = platform::buildNavMesh(sources, settings, 8);
    ASSERT_FALSE(one.empty()) << one.refused;
    EXPECT_GT(one.tiles, 4);
    EXPECT_EQ(one.polygons, many.polygons);
    const std::string a = bakedBytes(one, "one"), b = bakedBytes(many, "many");
    ASSERT_FALSE(a.empty());
    EXPECT_TRUE(a == b) << "the mesh built on 8 threads differs from the one built on 1";
}

}  // namespace
