// Navigation: the mesh from walkable ground and obstacles, sampling with a radius and an area
// mask, the cache of built meshes, and agents walking over the mesh in the frame.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "platform/EngineTypes.h"
#include "platform/core/Hash.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavMeshSettings.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/Physics.h"

namespace {

using namespace platform;

constexpr float kStep = 1.0f / 60.0f;

std::shared_ptr<const TypeRegistry> navRegistry() {
    static auto r = [] {
        auto reg = std::make_shared<TypeRegistry>();
        registerEngineTypes(*reg);
        registerPhysicsTypes(*reg);
        registerNavigationTypes(*reg);
        return reg;
    }();
    return r;
}

std::unique_ptr<World> makeWorld() {
    WorldOptions o;
    o.types = navRegistry();
    return std::make_unique<World>(std::move(o));
}

/// A box collider standing in the scene, its navigation area given.
BoxCollider* addBox(World& w, const Vec3& center, const Vec3& size, const std::string& area,
                    const Quat& rotation = Quat::identity()) {
    auto o = w.createDetached(area.empty() ? "Box" : area);
    o->transform().setPosition(center);
    o->transform().setRotation(rotation);
    auto* b = o->addComponent<BoxCollider>();
    b->size = size;
    b->navArea = area;
    w.place(std::move(o));
    return b;
}

/// A floor collider 2 * half wide whose top is at y = 0.
BoxCollider* addFloor(World& w, float half, const std::string& area = "Walkable", float cx = 0) {
    return addBox(w, {cx, -0.25f, 0}, {half * 2, 0.5f, half * 2}, area);
}

NavAgent* addAgent(World& w, const Vec3& at, float baseOffset = 0) {
    SceneObject* o = w.createObject("Walker");
    o->transform().setPosition(at);
    auto* a = o->addComponent<NavAgent>();
    a->baseOffset = baseOffset;
    return a;
}

void run(World& w, int frames) {
    for (int i = 0; i < frames; ++i) w.runFrame(kStep);
}

Vec3 flat(const Vec3& v) { return {v.x, 0, v.z}; }

// ---------------------------------------------------------------- areas, sampling, the mesh

TEST(NavigationTest, AreaNames) {
    auto w = makeWorld();
    Navigation& nav = Navigation::of(*w);
    EXPECT_EQ(&nav, &Navigation::of(*w));  // one service per world
    const std::pair<const char*, int> cases[] = {{"Walkable", 0}, {"Not Walkable", 1}, {"Jump", 2}, {"walkable", -1},
                                                 {"", -1},        {"Water", -1}};
    for (auto [name, index] : cases) EXPECT_EQ(nav.areaFromName(name), index) << name;
}

TEST(NavigationTest, SampleHitsWithinTheRadiusAndMissesBeyondIt) {
    auto w = makeWorld();
    Navigation& nav = Navigation::of(*w);
    addFloor(*w, 10);

    NavHit hit;
    ASSERT_TRUE(nav.samplePosition({2, 1, 3}, hit, 2));
    EXPECT_TRUE(hit.hit);
    EXPECT_NEAR(hit.position.x, 2, 1e-3);
    EXPECT_NEAR(hit.position.z, 3, 1e-3);
    EXPECT_NEAR(hit.position.y, 0, 0.11);  // within half a cell height of the ground
    EXPECT_NEAR(hit.distance, 1 - hit.position.y, 1e-3);
    EXPECT_EQ(hit.area, navareas::kWalkable);

    // Misses: straight above the ground beyond the radius, and off its edge. The box of the
    // search reaches the mesh in the first case; the 3-D distance must still reject it.
    const Vec3 far[] = {{2, 3.5f, 3}, {13, 0, 0}, {9.5f, 1.5f, 12}};
    for (const Vec3& p : far) {
        NavHit miss;
        miss.hit = true;
        EXPECT_FALSE(nav.samplePosition(p, miss, 2)) << p.x << "," << p.y << "," << p.z;
        EXPECT_FALSE(miss.hit);
        EXPECT_TRUE(std::isinf(miss.position.x) && std::isinf(miss.position.y) && std::isinf(miss.position.z));
        EXPECT_GT(miss.position.x, 0);
        EXPECT_TRUE(std::isinf(miss.distance));
        EXPECT_EQ(miss.area, -1);
    }
}

TEST(NavigationTest, AreaMaskExcludesAreas) {
    auto w = makeWorld();
    Navigation& nav = Navigation::of(*w);
    addFloor(*w, 5, "Walkable", -6);  // x from -11 to -1
    addFloor(*w, 5, "Jump", 6);       // x from 1 to 11

    NavHit hit;
    EXPECT_FALSE(nav.samplePosition({6, 0.5f, 0}, hit, 2, 1u << navareas::kWalkable));
    ASSERT_TRUE(nav.samplePosition({6, 0.5f, 0}, hit, 2, 1u << navareas::kJump));
    EXPECT_EQ(hit.area, navareas::kJump);
    ASSERT_TRUE(nav.samplePosition({6, 0.5f, 0}, hit, 2));
    EXPECT_EQ(hit.area, navareas::kJump);
    ASSERT_TRUE(nav.samplePosition({-6, 0.5f, 0}, hit, 2, 1u << navareas::kWalkable));
    EXPECT_EQ(hit.area, navareas::kWalkable);
    // With the jump ground masked out the nearest point is on the walkable one, when in reach.
    ASSERT_TRUE(nav.samplePosition({1.5f, 0.5f, 0}, hit, 4, 1u << navareas::kWalkable));
    EXPECT_LT(hit.position.x, -1);
}

TEST(NavigationTest, NoWalkableIslandOnOrInsideAnObstacle) {
    auto w = makeWorld();
    Navigation& nav = Navigation::of(*w);
    addFloor(*w, 20);
    addBox(*w, {0, 1.5f, 0}, {6, 3, 6}, "Not Walkable");  // a rock 3 high
    // A wide, low slab, its top well within climbing height, turned 30 degrees: no island on it,
    // and its cut follows its turned outline.
    addBox(*w, {9, 0.4f, 9}, {8, 0.8f, 8}, "Not Walkable", Quat::angleAxis(30, Vec3::up()));

    NavHit hit;
    EXPECT_FALSE(nav.samplePosition({0, 3.1f, 0}, hit, 1)) << "walkable top at y " << hit.position.y;
    EXPECT_FALSE(nav.samplePosition({0, 0.1f, 0}, hit, 1)) << "walkable floor inside the rock";
    EXPECT_FALSE(nav.samplePosition({9, 0.9f, 9}, hit, 1)) << "walkable top of the slab";
    // Beside the rock, past the agent radius, the ground is walkable; so is the corner of the
    // slab's bounding square that the turned slab leaves free.
    ASSERT_TRUE(nav.samplePosition({4.5f, 0.1f, 0}, hit, 0.5f));
    EXPECT_NEAR(hit.position.x, 4.5f, 1e-3);
    EXPECT_TRUE(nav.samplePosition({13.9f, 0.1f, 13.9f}, hit, 0.5f));
}

TEST(NavigationTest, SlopesSteeperThanTheLimitAreNotWalkableWhateverTheWinding) {
    struct Case {
        float degrees;
        bool reversed;
        bool walkable;
    };
    const Case cases[] = {{20, false, true}, {20, true, true}, {60, false, false}, {60, true, false}};
    for (const Case& c : cases) {
        auto w = makeWorld();
        Navigation& nav = Navigation::of(*w);
        // Geometry that is not a collider, wound either way: a ramp 10 wide rising along +x.
        const float rise = std::tan(c.degrees * 3.14159265f / 180) * 10;
        std::vector<Vec3> ramp = {{0, 0, -5}, {0, 0, 5}, {10, rise, 5}, {0, 0, -5}, {10, rise, 5}, {10, rise, -5}};
        if (c.reversed)
            for (size_t i = 0; i < ramp.size(); i += 3) std::swap(ramp[i + 1], ramp[i + 2]);
        nav.addSourceMesh({ramp, navareas::kWalkable});
        NavHit hit;
        EXPECT_EQ(nav.samplePosition({5, rise / 2, 0}, hit, 1), c.walkable)
            << c.degrees << " degrees" << (c.reversed ? ", reversed" : "");
        EXPECT_EQ(nav.hasMesh(), c.walkable);
    }
}

TEST(NavigationTest, CacheSharesTheMeshOfIdenticalGeometry) {
    // Geometry no other test uses, so the first build here is a real one.
    static std::atomic<int> unique{0};
    const float shift = 100.0f + static_cast<float>(unique++);
    auto level = [&](World& w) {
        addFloor(w, 12, "Walkable", shift);
        addBox(w, {shift, 1, 0}, {2, 2, 2}, "Not Walkable");
    };
    auto a = makeWorld();
    auto b = makeWorld();
    level(*a);
    level(*b);
    Navigation& na = Navigation::of(*a);
    Navigation& nb = Navigation::of(*b);
    na.ensureBuilt();
    EXPECT_FALSE(na.lastBuildFromCache());
    nb.ensureBuilt();
    EXPECT_TRUE(nb.lastBuildFromCache());
    ASSERT_TRUE(na.hasMesh());
    EXPECT_EQ(na.meshData().mesh.get(), nb.meshData().mesh.get());
    EXPECT_EQ(na.polygonCount(), nb.polygonCount());

    // The shared mesh outlives the world that built it.
    a.reset();
    NavHit hit;
    EXPECT_TRUE(nb.samplePosition({shift + 5, 0.2f, 5}, hit, 1));

    // Other settings are another mesh.
    auto c = makeWorld();
    level(*c);
    Navigation& nc = Navigation::of(*c);
    nc.settings.agentRadius = 1.0f;
    nc.ensureBuilt();
    EXPECT_FALSE(nc.lastBuildFromCache());
    EXPECT_NE(nc.meshData().mesh.get(), nb.meshData().mesh.get());

    // and so are a scene's own settings, which win over the service's
    auto d = makeWorld();
    level(*d);
    SceneObject* idle = d->createObject("IdleNavMesh");
    idle->addComponent<NavMeshSettings>()->cellSize = 2.0f;
    idle->setActive(false);  // an inactive one does not count
    d->createObject("NavMesh")->addComponent<NavMeshSettings>()->cellSize = 0.8f;
    Navigation& nd = Navigation::of(*d);
    EXPECT_FLOAT_EQ(nd.effectiveSettings().cellSize, 0.8f);
    nd.ensureBuilt();
    EXPECT_FALSE(nd.lastBuildFromCache());
    EXPECT_NE(nd.meshData().mesh.get(), nb.meshData().mesh.get());
    EXPECT_TRUE(nd.samplePosition({shift + 5, 0.2f, 5}, hit, 1));
}

/// A level with a source of every shape: a floor, a rock under a parent, a ball, a post, a
/// generated ground and a ground of given heights.
struct EveryShape {
    std::unique_ptr<World> world = makeWorld();
    Navigation& nav = Navigation::of(*world);
    BoxCollider* floor = nullptr;
    SceneObject* pile = nullptr;
    BoxCollider* rock = nullptr;
    SphereCollider* ball = nullptr;
    CapsuleCollider* post = nullptr;
    TerrainCollider* hills = nullptr;
    TerrainCollider* given = nullptr;

    EveryShape() {
        nav.settings.cellSize = 0.8f;  // coarse: every case builds its mesh
        floor = addFloor(*world, 12);
        pile = world->createObject("Pile");
        pile->transform().setPosition({4, 1, 4});  // the rock sits at its origin: growing it moves nothing
        rock = addBox(*world, {4, 1, 4}, {2, 2, 2}, "Not Walkable");
        rock->object().setParent(pile);
        SceneObject* b = world->createObject("Ball");
        b->transform().setPosition({-4, 0.5f, -4});
        ball = b->addComponent<SphereCollider>();
        ball->radius = 1;
        ball->navArea = "Not Walkable";
        SceneObject* p = world->createObject("Post");
        p->transform().setPosition({-4, 1, 4});
        post = p->addComponent<CapsuleCollider>();
        post->navArea = "Not Walkable";
        hills = addGround("Hills", 40, 17);
        hills->seed = 3;
        given = addGround("Given", -40, 5);
        for (int i = 0; i < 25; ++i) given->heights.push_back(0.1f * static_cast<float>(i % 5));
    }
    TerrainCollider* addGround(const char* name, float x, int resolution) {
        SceneObject* o = world->createObject(name);
        o->transform().setPosition({x, 0, 0});
        auto* t = o->addComponent<TerrainCollider>();
        t->size = {40, 4, 40};
        t->resolution = resolution;
        t->navArea = "Walkable";
        return t;
    }
};

TEST(NavigationTest, ASourceChangedInAnyWayIsAnotherMeshAndTheSameLevelAgainTheSameOne) {
    // the mesh is found by what its sources are made of: each of these must lead to another
    const uint64_t unchanged = [] {
        EveryShape s;
        s.nav.ensureBuilt();
        return s.nav.meshData().key;
    }();
    struct Change {
        const char* name;
        std::function<void(EveryShape&)> apply;
    };
    const std::vector<Change> changes = {
        {"the floor moved",
         [](EveryShape& s) {
             s.floor->transform().setPosition({0, -0.25f, 1});
         }},
        {"the rock turned", [](EveryShape& s) { s.rock->transform().setRotation(Quat::euler(0, 30, 0)); }},
        {"the rock's parent grown",
         [](EveryShape& s) {
             s.pile->transform().setLocalScale({1, 1.5f, 1});
         }},
        {"the rock resized",
         [](EveryShape& s) {
             s.rock->size = {3, 2, 2};
         }},
        {"the rock's centre moved",
         [](EveryShape& s) {
             s.rock->center = {0.5f, 0, 0};
         }},
        {"the rock made walkable", [](EveryShape& s) { s.rock->navArea = "Walkable"; }},
        {"the ball grown", [](EveryShape& s) { s.ball->radius = 1.5f; }},
        {"the post taller", [](EveryShape& s) { s.post->height = 4; }},
        {"the post laid along x", [](EveryShape& s) { s.post->direction = 0; }},
        {"the hills of another seed", [](EveryShape& s) { s.hills->seed = 4; }},
        {"the hills flattened in the middle", [](EveryShape& s) { s.hills->flatRadius = 10; }},
        {"the hills higher", [](EveryShape& s) { s.hills->size.y = 8; }},
        {"the hills finer", [](EveryShape& s) { s.hills->resolution = 33; }},
        {"one given height raised",
         [](EveryShape& s) {
             std::vector<float> h = s.given->heights;
             h[12] += 0.25f;
             s.given->heights = std::move(h);
         }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        EveryShape s;
        run(*s.world, 1);
        ASSERT_TRUE(s.nav.hasMesh());
        EXPECT_EQ(s.nav.meshData().key, unchanged);  // the same level loaded again
        change.apply(s);
        run(*s.world, 1);
        EXPECT_NE(s.nav.meshData().key, unchanged);
    }
}

// Geometry of its own for each test that must see a real build (the process cache is shared).
float uniqueShift() {
    static std::atomic<int> unique{0};
    return 300.0f + 40.0f * static_cast<float>(unique++);
}

std::string freshFolder(const char* what) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("hunt-nav-" + std::string(what) + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    return dir.string();
}

TEST(NavigationTest, ABakedMeshIsReadInPlaceOfABuildAndWalksTheSame) {
    const float shift = uniqueShift();
    const std::string folder = freshFolder("bake");
    // a floor, an obstacle in the way, and an agent walking around it for two seconds
    auto level = [&](World& w, const std::string& baked, bool write) {
        Navigation::of(w).setBakedFolder(baked, write);
        addFloor(w, 12, "Walkable", shift);
        addBox(w, {shift, 1, 0}, {2, 2, 6}, "Not Walkable");
        NavAgent* a = addAgent(w, {shift - 8, 0, 0});
        run(w, 1);
        EXPECT_TRUE(a->setDestination({shift + 8, 0, 0}));
        run(w, 120);
        return a->transform().position();
    };
    auto baking = makeWorld();
    const Vec3 builtWalk = level(*baking, folder, true);
    Navigation& nb = Navigation::of(*baking);
    ASSERT_TRUE(nb.hasMesh());
    EXPECT_FALSE(nb.lastBuildFromBake());
    const std::string file = folder + "/" + bakedNavMeshFile(nb.meshData().key);
    ASSERT_TRUE(std::filesystem::exists(file));

    clearNavMeshCache();
    auto reading = makeWorld();
    const Vec3 bakedWalk = level(*reading, folder, false);
    Navigation& nr = Navigation::of(*reading);
    EXPECT_TRUE(nr.lastBuildFromBake());
    EXPECT_EQ(nr.polygonCount(), nb.polygonCount());
    EXPECT_EQ(nr.meshData().tiles, nb.meshData().tiles);
    // the same tiles in the same order: the same polygons, the same paths, the same steps
    EXPECT_EQ(bakedWalk.x, builtWalk.x);
    EXPECT_EQ(bakedWalk.z, builtWalk.z);
    EXPECT_TRUE(reading->warnings().lines().empty());

    // other geometry finds no file of its own and is built
    clearNavMeshCache();
    auto other = makeWorld();
    Navigation::of(*other).setBakedFolder(folder);
    addFloor(*other, 10, "Walkable", shift);
    Navigation::of(*other).ensureBuilt();
    EXPECT_TRUE(Navigation::of(*other).hasMesh());
    EXPECT_FALSE(Navigation::of(*other).lastBuildFromBake());
    EXPECT_TRUE(other->warnings().lines().empty());
    std::filesystem::remove_all(folder);
}

// A baked file forged with care: a field of the first tile changed, then the checksum made good
// again, so only the check of the tile itself can tell. Offsets: the file's header (32 bytes),
// the mesh's parameters (28), the counts of tiles and polygons (8), the first tile's size (4);
// then Detour's tile header (100 bytes: magic, version, x, y, layer, user id, the polygon count at
// 24, the vertex count at 28, ...), its vertices (12 bytes each) and its polygons.
void forgeTile(std::string& b, size_t offsetInTile, const void* value, size_t size) {
    constexpr size_t kTile = 32 + 28 + 8 + 4;
    std::memcpy(b.data() + kTile + offsetInTile, value, size);
    uint64_t key = 0;
    std::memcpy(&key, b.data() + 16, 8);
    const uint64_t sum = platform::hash::finish(platform::hash::bytes(key, b.data() + 32, b.size() - 32));
    std::memcpy(b.data() + 24, &sum, 8);
}
void forgeTileInt(std::string& b, size_t offsetInTile, int32_t value) {
    forgeTile(b, offsetInTile, &value, sizeof value);
}

TEST(NavigationTest, ADamagedBakedMeshIsReportedAndBuiltAnew) {
    namespace fs = std::filesystem;
    struct Damage {
        const char* name;
        std::function<void(std::string&)> apply;
        const char* said;
    };
    auto firstCorner = [](std::string& b) {
        int32_t vertices = 0;
        std::memcpy(&vertices, b.data() + 72 + 28, 4);
        const uint16_t far = 0xfffe;
        forgeTile(b, 100 + 12 * static_cast<size_t>(vertices) + 4, &far,
                  sizeof far);  // the first polygon's first corner
    };
    const std::vector<Damage> damages = {
        {"a byte flipped in a tile", [](std::string& b) { b[b.size() - 40] ^= 0x5a; }, "is damaged"},
        {"cut short", [](std::string& b) { b.resize(b.size() / 2); }, "is damaged"},
        {"only its header", [](std::string& b) { b.resize(24); }, "is damaged"},
        {"not a mesh at all", [](std::string& b) { b = "{\"objects\": []}"; }, "is not a baked mesh"},
        {"of another format", [](std::string& b) { b[8] = 9; }, "is of another format"},
        {"of other geometry", [](std::string& b) { b[16] ^= 1; }, "holds the mesh of other geometry"},
        {"empty", [](std::string& b) { b.clear(); }, "is not a baked mesh"},
        {"a tile header counting a million vertices", [](std::string& b) { forgeTileInt(b, 28, 1000000); },
         "holds a tile whose header counts more than the tile holds"},
        {"a tile header counting negative polygons", [](std::string& b) { forgeTileInt(b, 24, -5); },
         "holds a tile whose header counts more than the tile holds"},
        {"a tile header counting no links", [](std::string& b) { forgeTileInt(b, 32, 0); }, "does not add up"},
        {"a polygon corner past the vertices", firstCorner, "holds a polygon with a corner past the tile's vertices"},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        const float shift = uniqueShift();
        const std::string folder = freshFolder("damaged");
        {
            auto w = makeWorld();
            Navigation::of(*w).setBakedFolder(folder, true);
            addFloor(*w, 8, "Walkable", shift);
            Navigation::of(*w).ensureBuilt();
        }
        ASSERT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
        const fs::path file = fs::directory_iterator(folder)->path();
        std::string bytes;
        {
            std::ifstream in(file, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
        damage.apply(bytes);
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));

        clearNavMeshCache();
        auto w = makeWorld();
        Navigation& nav = Navigation::of(*w);
        nav.setBakedFolder(folder);
        addFloor(*w, 8, "Walkable", shift);
        nav.ensureBuilt();
        EXPECT_TRUE(nav.hasMesh());
        EXPECT_FALSE(nav.lastBuildFromBake());
        ASSERT_EQ(w->warnings().lines().size(), 1u);
        EXPECT_NE(w->warnings().lines()[0].find(damage.said), std::string::npos) << w->warnings().lines()[0];
        EXPECT_NE(w->warnings().lines()[0].find("built anew"), std::string::npos) << w->warnings().lines()[0];
        fs::remove_all(folder);
    }
}

TEST(NavigationTest, LargeGroundIsTiledAndAgentsCrossTheSeams) {
    auto w = makeWorld();
    Navigation& nav = Navigation::of(*w);
    addFloor(*w, 30);  // 60 x 60: tiles of 64 cells of 0.4 are 25.6 wide
    NavAgent* a = addAgent(*w, {-25, 0, -25});
    run(*w, 1);
    EXPECT_GE(nav.meshData().tiles, 9);
    ASSERT_TRUE(a->setDestination({25, 0, 25}));
    run(*w, 60 * 25);
    EXPECT_LT(Vec3::distance(flat(a->transform().position()), Vec3{25, 0, 25}), 0.5f);
}

// ---------------------------------------------------------------- agents

/// A floor with a long wall between x = -1 and 1; the way round is past its end at z = 10.
struct WallScene {
    std::unique_ptr<World> world = makeWorld();
    Navigation& nav = Navigation::of(*world);
    BoxCollider* wall = nullptr;
    WallScene() {
        addFloor(*world, 20);
        wall = addBox(*world, {0, 1.5f, -5}, {2, 3, 30}, "Not Walkable");  // z from -20 to 10
    }
};

TEST(NavigationTest, AgentWalksAroundAnObstacleAndItsObjectFollows) {
    WallScene s;
    World& w = *s.world;
    NavAgent* a = addAgent(w, {-8, 0, 0}, 0.5f);
    const Vec3 target{8, 0, 0};
    ASSERT_TRUE(a->setDestination(target));
    ASSERT_TRUE(a->isOnNavMesh());
    run(w, 1);
    // The way round the wall's end is much longer than the straight line.
    EXPECT_GT(a->remainingDistance(), 16 + 8);

    bool turnedToHeading = false, enteredWall = false;
    for (int i = 0; i < 60 * 20 && Vec3::distance(flat(a->transform().position()), target) > 0.3f; ++i) {
        w.runFrame(kStep);
        const Vec3 p = a->transform().position();
        enteredWall = enteredWall || (std::fabs(p.x) < 1 && p.z < 10);
        const Vec3 v = flat(a->velocity());
        if (v.length() > 1 && Vec3::dot(flat(a->transform().forward()).normalized(), v.normalized()) > 0.95f)
            turnedToHeading = true;
    }
    const Vec3 p = a->transform().position();
    EXPECT_LT(Vec3::distance(flat(p), target), 0.3f);
    EXPECT_FALSE(enteredWall);
    EXPECT_TRUE(turnedToHeading);
    // The object stands baseOffset above the mesh.
    NavHit ground;
    ASSERT_TRUE(s.nav.samplePosition(p, ground, 2));
    EXPECT_NEAR(p.y, ground.position.y + 0.5f, 1e-3);
    EXPECT_NEAR(p.y, 0.5f, 0.25f);
    EXPECT_LT(a->remainingDistance(), 0.3f);
}

TEST(NavigationTest, RemovingAnObstacleRebuildsAndAgentsKeepTheirDestinations) {
    WallScene s;
    World& w = *s.world;
    NavAgent* a = addAgent(w, {-8, 0, 0});
    a->setDestination({8, 0, 0});
    run(w, 30);
    const Vec3 p = a->transform().position();
    EXPECT_GT(a->remainingDistance(), 20);
    s.wall->setEnabled(false);  // the way is clear now
    run(w, 1);
    EXPECT_TRUE(a->isOnNavMesh());
    EXPECT_LT(Vec3::distance(a->transform().position(), p), 0.3f);  // re-added where it was
    EXPECT_LT(a->remainingDistance(), Vec3::distance(p, {8, 0, 0}) + 0.5f);
    run(w, 60 * 6);
    EXPECT_LT(Vec3::distance(flat(a->transform().position()), Vec3{8, 0, 0}), 0.3f);
}

TEST(NavigationTest, AgentOnTerrainStandsOnTheGround) {
    auto w = makeWorld();
    auto o = w->createDetached("Ground");
    auto* t = o->addComponent<TerrainCollider>();
    t->size = {80, 6, 80};
    t->resolution = 41;
    t->seed = 5;
    t->navArea = "Walkable";
    w->place(std::move(o));
    const Vec3 from{-20, t->heightAt(-20, -15), -15}, to{20, t->heightAt(20, 15), 15};
    NavAgent* a = addAgent(*w, from, 0.25f);
    ASSERT_TRUE(a->setDestination(to));
    // The mesh is voxelised ground: it rides up to about a cell height (plus the rise of a
    // slope across a cell) off the true surface, but it follows the hills.
    float worst = 0, sum = 0;
    const int frames = 60 * 30;
    for (int i = 0; i < frames; ++i) {
        w->runFrame(kStep);
        const Vec3 p = a->transform().position();
        const float e = p.y - 0.25f - t->heightAt(p.x, p.z);
        worst = std::max(worst, std::fabs(e));
        sum += e;
    }
    EXPECT_LT(Vec3::distance(flat(a->transform().position()), flat(to)), 0.5f);
    EXPECT_LT(worst, 0.75f);
    EXPECT_LT(std::fabs(sum / frames), 0.35f);
}

TEST(NavigationTest, TheSameDestinationSetEveryFrameDoesNotReplan) {
    WallScene s;
    World& w = *s.world;
    NavAgent* a = addAgent(w, {-8, 0, 0});
    const uint64_t before = s.nav.moveRequestCount();
    for (int i = 0; i < 60; ++i) {
        a->setDestination({8, 0, 0});
        w.runFrame(kStep);
    }
    EXPECT_EQ(s.nav.moveRequestCount(), before + 1);

    // A target creeping 0.02 a frame is followed once every 0.1 of drift, not every frame.
    const uint64_t mid = s.nav.moveRequestCount();
    for (int i = 1; i <= 60; ++i) {
        a->setDestination({8, 0, 0.02f * static_cast<float>(i)});
        w.runFrame(kStep);
    }
    EXPECT_GE(s.nav.moveRequestCount() - mid, 10u);
    EXPECT_LE(s.nav.moveRequestCount() - mid, 13u);

    // A real change is followed at once.
    const uint64_t last = s.nav.moveRequestCount();
    a->setDestination({8, 0, 5});
    EXPECT_EQ(s.nav.moveRequestCount(), last + 1);
    EXPECT_NEAR(a->destination().z, 5, 1e-3);
}

TEST(NavigationTest, AFleeingTargetIsFollowedToTheEnd) {
    // The flight point runs ahead of the agent and the path's end slides with it; the agent
    // must still end up where the last target was, round the wall.
    WallScene s;
    World& w = *s.world;
    NavAgent* a = addAgent(w, {-8, 0, 0});
    for (int i = 0; i < 60 * 20; ++i) {
        const float k = std::min(1.0f, static_cast<float>(i) / (60 * 4));
        a->setDestination({8, 0, 12 - 16 * k});  // from (8, 12) down to (8, -4), behind the wall
        w.runFrame(kStep);
    }
    EXPECT_LT(Vec3::distance(flat(a->transform().position()), Vec3{8, 0, -4}), 0.3f);
}

TEST(NavigationTest, PausedTimeScaleBarelyMovesAnAgent) {
    WallScene s;
    World& w = *s.world;
    NavAgent* a = addAgent(w, {5, 0, -10});
    a->setDestination({15, 0, -10});
    run(w, 30);  // up to speed
    const Vec3 p0 = a->transform().position();
    w.setTimeScale(0.001f);
    run(w, 60);
    EXPECT_LT(Vec3::distance(a->transform().position(), p0), 0.01f);
    w.setTimeScale(1);
    run(w, 60);
    EXPECT_GT(Vec3::distance(a->transform().position(), p0), 2.0f);
}

TEST(NavigationTest, DestroyedAgentLeavesTheCrowd) {
    WallScene s;
    World& w = *s.world;
    NavAgent* a = addAgent(w, {-8, 0, 0});
    NavAgent* b = addAgent(w, {-8, 0, 3});
    NavAgent* c = addAgent(w, {-8, 0, 6});
    for (NavAgent* x : {a, b, c}) x->setDestination({8, 0, 0});
    run(w, 10);
    EXPECT_EQ(s.nav.crowdAgentCount(), 3);
    w.destroy(&a->object());
    run(w, 10);
    EXPECT_EQ(s.nav.crowdAgentCount(), 2);
    w.destroy(b);  // the component alone
    run(w, 10);
    EXPECT_EQ(s.nav.crowdAgentCount(), 1);
    // The one left still walks, and stops counting when disabled.
    const Vec3 p = c->transform().position();
    run(w, 30);
    EXPECT_GT(Vec3::distance(c->transform().position(), p), 0.5f);
    c->setEnabled(false);
    run(w, 2);
    EXPECT_EQ(s.nav.crowdAgentCount(), 0);
}

TEST(NavigationTest, TheCrowdGrowsForAHerdAndEveryAgentKeepsWalking) {
    // far more agents than the crowd's first slots: all on the mesh, the early ones still going
    auto world = makeWorld();
    World& w = *world;
    addFloor(w, 40);
    Navigation& nav = Navigation::of(w);
    std::vector<NavAgent*> herd;
    for (int i = 0; i < 150; ++i) {
        // the first walks along the herd's edge; the rest stand packed behind it
        Vec3 at = i == 0
                      ? Vec3{-35, 0, 30}
                      // NOLINTNEXTLINE(bugprone-integer-division): i / 15 is the herd's row, meant whole
                      : Vec3{-30.0f + static_cast<float>(i % 15) * 1.5f, 0, -20.0f + static_cast<float>(i / 15) * 1.5f};
        NavAgent* a = addAgent(w, at);
        a->radius = 0.3f;
        herd.push_back(a);
        if (i == 0) {
            ASSERT_TRUE(a->setDestination({35, 0, 30}));
            run(w, 1);
        }
    }
    run(w, 2);
    EXPECT_EQ(nav.crowdAgentCount(), 150);
    const Vec3 start = herd[0]->transform().position();
    run(w, 60);
    EXPECT_GT(Vec3::distance(herd[0]->transform().position(), start), 2.0f);
    EXPECT_GT(herd[0]->remainingDistance(), 1.0f);  // its destination kept through the growth
}

TEST(NavigationTest, StoppedAgentHoldsItsDestinationAndResumes) {
    WallScene s;
    World& w = *s.world;
    NavAgent* a = addAgent(w, {5, 0, -10});
    a->setDestination({15, 0, -10});
    run(w, 30);
    a->isStopped = true;
    run(w, 1);
    const Vec3 p = a->transform().position();
    run(w, 30);
    EXPECT_LT(Vec3::distance(a->transform().position(), p), 1e-3f);
    EXPECT_EQ(a->velocity(), Vec3{});
    EXPECT_TRUE(a->hasDestination());
    a->isStopped = false;
    run(w, 60 * 5);
    EXPECT_LT(Vec3::distance(flat(a->transform().position()), Vec3{15, 0, -10}), 0.3f);
}

TEST(NavigationTest, StoppingDistanceEndsTheWalkShortOfTheDestination) {
    WallScene s;
    World& w = *s.world;
    NavAgent* a = addAgent(w, {3, 0, -10});
    a->stoppingDistance = 4;
    a->setDestination({15, 0, -10});
    run(w, 60 * 6);
    const float left = Vec3::distance(flat(a->transform().position()), Vec3{15, 0, -10});
    EXPECT_GT(left, 2.5f);  // it brakes from speed after the mark: a short overshoot
    EXPECT_LE(left, 4.0f);
    EXPECT_LT(a->velocity().length(), 0.05f);
}

TEST(NavigationTest, AgentFollowsItsObjectWhenGameCodeMovesIt) {
    WallScene s;
    World& w = *s.world;
    NavAgent* a = addAgent(w, {-8, 0, 0});
    run(w, 2);
    a->transform().setPosition({-8, 0, 14});  // teleported by a script
    a->setDestination({-8, 0, 18});
    run(w, 60 * 3);
    EXPECT_LT(Vec3::distance(flat(a->transform().position()), Vec3{-8, 0, 18}), 0.3f);

    // warp: onto the mesh, and refused far from it
    EXPECT_TRUE(a->warp({10, 0.3f, 15}));
    EXPECT_NEAR(a->transform().position().x, 10, 1e-3);
    EXPECT_FALSE(a->warp({100, 0, 100}));
    EXPECT_TRUE(a->isOnNavMesh());
}

TEST(NavigationTest, AgentOffTheMeshWaitsUntilItIsOnOne) {
    auto w = makeWorld();
    Navigation& nav = Navigation::of(*w);
    NavAgent* a = addAgent(*w, {0, 0, 0});
    EXPECT_FALSE(a->setDestination({5, 0, 0}));  // no mesh at all yet
    run(*w, 2);
    EXPECT_FALSE(a->isOnNavMesh());
    EXPECT_EQ(nav.crowdAgentCount(), 0);
    // The ground appears: the agent joins and heads where it was told.
    addFloor(*w, 10);
    run(*w, 60 * 3);
    EXPECT_TRUE(a->isOnNavMesh());
    EXPECT_LT(Vec3::distance(flat(a->transform().position()), Vec3{5, 0, 0}), 0.3f);
}

TEST(NavigationTest, RotationTurnsAtMostAngularSpeed) {
    auto w = makeWorld();
    addFloor(*w, 20);
    NavAgent* a = addAgent(*w, {0, 0, 0});
    a->angularSpeed = 90;
    a->acceleration = 100;                         // at full speed at once
    a->transform().setRotation(Quat::identity());  // facing +z
    a->setDestination({-15, 0, 0});                // due -x: a quarter turn
    run(*w, 30);                                   // half a second: at most 45 degrees
    const Vec3 f = a->transform().forward();
    const float yaw = std::atan2(f.x, f.z) * 57.2957795f;
    EXPECT_NEAR(yaw, -45, 2);
    EXPECT_NEAR(f.y, 0, 1e-4);
    run(*w, 60);
    const Vec3 g = a->transform().forward();
    EXPECT_NEAR(std::atan2(g.x, g.z) * 57.2957795f, -90, 2);
}

TEST(NavigationTest, ClonedAgentKeepsItsSettingsAndWalksOnItsOwn) {
    auto w = makeWorld();
    addFloor(*w, 20);
    NavAgent* a = addAgent(*w, {0, 0, 0}, 0.3f);
    a->speed = 7;
    a->angularSpeed = 300;
    a->stoppingDistance = 1.5f;
    a->radius = 0.8f;
    a->height = 1.2f;
    a->updateRotation = false;
    run(*w, 1);
    SceneObject* copy = w->instantiate(a->object(), {5, 0, 5}, Quat::identity());
    auto* b = copy->getComponent<NavAgent>();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->speed, 7);
    EXPECT_EQ(b->angularSpeed, 300);
    EXPECT_EQ(b->stoppingDistance, 1.5f);
    EXPECT_EQ(b->baseOffset, 0.3f);
    EXPECT_EQ(b->radius, 0.8f);
    EXPECT_EQ(b->height, 1.2f);
    EXPECT_FALSE(b->updateRotation);
    ASSERT_TRUE(b->setDestination({5, 0, 15}));
    run(*w, 60 * 2);
    EXPECT_EQ(Navigation::of(*w).crowdAgentCount(), 2);
    EXPECT_LT(Vec3::distance(flat(a->transform().position()), Vec3{}), 0.05f);  // the original stays
    EXPECT_LT(Vec3::distance(flat(b->transform().position()), Vec3{5, 0, 15}), 1.5f + 0.5f);
}

}  // namespace

namespace {
TEST(NavigationFocus, FarAgentsAvoidCoarselyAndNearOnesFully) {
    auto world = makeWorld();
    World& w = *world;
    addFloor(w, 40);
    Navigation& nav = Navigation::of(w);
    NavAgent* near = addAgent(w, {0, 0, 5});
    NavAgent* far = addAgent(w, {0, 0, 30});
    NavAgent* walker = addAgent(w, {-30, 0, 12});  // walks in past the line and out again
    run(w, 2);
    EXPECT_EQ(nav.coarseAgentCount(), 0);  // no focus: everyone with the full care

    nav.setFocus({0, 0, 0}, 20);
    run(w, 1);
    EXPECT_EQ(nav.coarseAgentCount(), 2);  // the far one and the walker (30 + m out)
    ASSERT_TRUE(walker->setDestination({30, 0, 12}));
    int switches = 0;
    bool wasCoarse = true;
    for (int i = 0; i < 60 * 20; ++i) {
        run(w, 1);
        const bool coarse = nav.coarseAgentCount() == 2;
        switches += coarse != wasCoarse;
        wasCoarse = coarse;
    }
    EXPECT_GT(walker->transform().position().x, 20.0f);  // it walked all the way, coarse or not
    EXPECT_EQ(switches, 2);                              // in, then out again, once each
    (void)near;
    (void)far;

    nav.clearFocus();
    run(w, 1);
    EXPECT_EQ(nav.coarseAgentCount(), 0);
}
}  // namespace
