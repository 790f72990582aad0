// A spawn area: while an object of a tag (the player) is within its range it makes copies of its
// enemy templates on the ground below random points of its area, one after every wait, up to a
// cap of live copies. Its transform is its configuration: position the centre, local scale on x
// the range and the width of the area, on z its depth.
#pragma once

#include <string>
#include <vector>

#include "game/checks/LevelScene.h"
#include "platform/core/Describe.h"

namespace game {

class EnemySpawner : public platform::Component {
public:
    std::vector<platform::Ref<platform::SceneObject>> Objectman;
    float TimeSpawn = 3;
    int32_t MaxObject = 10;
    std::string PlayerTag = "Player";
    bool PlayerEnter = true;
    bool OnActive = false;

    void onStart() override;
    void onFrame() override;
    /// Recount the live copies.
    void ObjectExistCheck();
    /// The ground point below a position (within 1000 units), or the position itself.
    platform::Vec3 DetectGround(const platform::Vec3& position);
    int32_t liveCopies() const { return ObjectsNumber; }
    size_t madeCopies() const { return spawnList.size(); }
    /// What a level's spawn areas need: the player's start within range of those that wait for the player.
    static void levelNeeds(LevelScene& scene);

    static void describe(platform::TypeBuilder<EnemySpawner>& d);

private:
    float timetemp = 0;
    int32_t indexSpawn = 0;
    std::vector<platform::Ref<platform::SceneObject>> spawnList;
    int32_t ObjectsNumber = 0;
};

}  // namespace game
