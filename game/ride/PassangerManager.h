// The passenger drop-off counter of an escort level: counts the drops reported by the scene
// against the level's number of passengers, brings the extra passengers in on level index 5,
// and completes the level five seconds of real time after the number is reached.
#pragma once

#include <vector>

#include "game/checks/LevelScene.h"
#include "platform/core/Describe.h"

namespace game {

class PassangerManager : public platform::Component {
public:
    std::vector<int32_t> TotalPassangers;
    std::vector<platform::Ref<platform::SceneObject>> PassangersInL7;
    std::vector<platform::Ref<platform::SceneObject>> Level7Passanger;
    int32_t count = 0;
    int32_t total = 0;
    static platform::Ref<PassangerManager> _instance;
    bool isgameover = false;

    void onStart() override;
    /// One drop-off.
    void OnPassangerDrop();
    /// What an escort level needs: a passenger count for the level, whose drop-offs end it.
    static void levelNeeds(LevelScene& scene);

    static void describe(platform::TypeBuilder<PassangerManager>& d);

private:
    platform::Sequence LevelComplete();
    int32_t Levelno = 0;
};

}  // namespace game
