#include "game/ride/PassangerManager.h"

#include <algorithm>

#include "game/flow/GameManager.h"
#include "game/flow/Progress.h"
#include "game/ride/RideHud.h"

namespace game {

platform::Ref<PassangerManager> PassangerManager::_instance;

void PassangerManager::onStart() {
    if (!_instance) _instance = platform::Ref<PassangerManager>(this);
    world().store().save();
    // The level number is the gameplay controller's, as for every other level rule.
    if (GameManager* gm = GameManager::instance.get()) Levelno = gm->Levelno;
    else Levelno = progress::chosenLevel(world().store());
}

void PassangerManager::OnPassangerDrop() {
    ++total;
    if (Levelno < 0 || static_cast<size_t>(Levelno) >= TotalPassangers.size()) {
        sceneFault("TotalPassangers[" + std::to_string(Levelno) + "]", "no passenger number for this level; the drop is only counted");
        return;
    }
    if (RideHud* hud = RideHud::_instance.get(); hud && hud->isActiveAndEnabled())
        hud->PassengerDropped(std::max(0, TotalPassangers[static_cast<size_t>(Levelno)] - total));
    if (total >= TotalPassangers[static_cast<size_t>(Levelno)]) {
        startSequence(LevelComplete());
    } else if (Levelno == 5) {
        for (auto& p : Level7Passanger)
            if (p) p->setActive(true);
    }
}

platform::Sequence PassangerManager::LevelComplete() {
    co_await platform::waitRealSeconds(5);  // real time: it runs out even while the game is paused
    co_await platform::nextFrame();
    // An escort level is won when its passengers are all dropped off.
    if (GameManager* gm = GameManager::instance.get()) gm->LevelComp();
    else sceneFault("GameManager.instance", "no gameplay controller to complete the level");
}

void PassangerManager::levelNeeds(LevelScene& s) {
    PassangerManager* passengers = s.root() ? s.root()->getComponentInChildren<PassangerManager>(true) : nullptr;
    if (!passengers) return;
    s.endsByDropOff = true;
    if (static_cast<size_t>(s.level()) >= passengers->TotalPassangers.size())
        s.fault(passengers->object().path(), LevelScene::at("TotalPassangers", s.level()),
                "is missing: the drop-offs never complete " + s.name());
}

void PassangerManager::describe(platform::TypeBuilder<PassangerManager>& d) {
    d.field("TotalPassangers", &PassangerManager::TotalPassangers)
        .field("PassangersInL7", &PassangerManager::PassangersInL7)
        .field("Level7Passanger", &PassangerManager::Level7Passanger)
        .field("count", &PassangerManager::count)
        .field("total", &PassangerManager::total)
        .staticField("_instance", &PassangerManager::_instance)
        .field("isgameover", &PassangerManager::isgameover)
        .internal("Levelno", &PassangerManager::Levelno);
    d.method("OnPassangerDrop", &PassangerManager::OnPassangerDrop);
}

}  // namespace game
