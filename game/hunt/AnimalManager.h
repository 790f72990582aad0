// The roster of a hunting level: clones the level's animals at its spawn points from the level's
// template list, counts quarry kills against the level's objective, completes the level 3 seconds
// after the objective is met, and supplies the timed kill check of animals that take alarm.
#pragma once

#include <array>
#include <vector>

#include "game/checks/LevelScene.h"
#include "platform/core/Describe.h"

namespace game {

class AnimalManager : public platform::Component {
public:
    using Templates = std::vector<platform::Ref<platform::SceneObject>>;

    static platform::Ref<AnimalManager> _instance;

    std::vector<int32_t> KillCounts;
    int32_t counter = 0;
    std::vector<float> FirstCheck;
    std::vector<float> SecondCheck;
    Templates Level1Enemys, Level4Enemys, Level11Enemys, Level12Enemys, Level2Enemys, Level3Enemys, Level5Enemys,
        Level6Enemys, Level7Enemys, Level8Enemys, Level9Enemys, Level10Enemys, Level13Enemys, Level14Enemys,
        Level15Enemys, Level16Enemys, Level17Enemys, Level18Enemys, Level19Enemys, Level20Enemys, Level21Enemys,
        Level22Enemys, Level23Enemys, Level24Enemys, Level25Enemys, Level26Enemys, Level27Enemys, Level28Enemys,
        Level29Enemys, Level30Enemys, Level31Enemys, Level32Enemys, Level33Enemys, Level34Enemys, Level35Enemys,
        Level36Enemys, Level37Enemys, Level38Enemys, Level39Enemys, Level40Enemys, Level41Enemys, Level42Enemys,
        Level43Enemys, Level44Enemys, Level45Enemys, Level46Enemys, Level47Enemys, Level48Enemys, Level49Enemys,
        Level50Enemys;
    std::vector<platform::Ref<platform::SceneObject>> SpwanPoint;
    int32_t count = 0;
    platform::Ref<platform::SceneObject> EnemyLion, EnemyEagle, EnemyRabbit, EnemyDeer, EnemyWolf, FlyingEnemyEg,
        EnemyZebra, EneWolf, EneDEER, EneLoiness;

    void onStart() override;

    /// One quarry death: counts it, and from the kill that meets the objective on, completes the
    /// level 3 seconds later.
    void AnimalKillCallBack();
    /// The level's objective (quarry kills that win it), or -1 when the level has none.
    int32_t needed() const;
    /// The kill check an alarmed animal runs under itself: no kill by the first test, or fewer
    /// than the objective by the second, fails the level 3 seconds later.
    platform::Sequence CheckKills();

    /// The template list number for a level (1 to 50), or 0 when the level has none. Below 50
    /// the levels n and n + 5 of each block of ten share a list.
    static int listNumber(int32_t levelno);
    Templates* templateList(int32_t levelno);

    /// What a level needs of the roster: its spawn group, objective, template list and kill-check
    /// times, and of each animal template the components the hunt uses.
    static void levelNeeds(LevelScene& scene);

    static void describe(platform::TypeBuilder<AnimalManager>& d);

private:
    platform::Sequence AniLevelComp();
    platform::Sequence AniLevelFail();
    bool objectiveOf(int32_t& kills);

    int32_t Levelno = 0;
    std::vector<platform::Ref<platform::SceneObject>> allSpwan;
};

}  // namespace game
