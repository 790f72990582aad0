/*
 * Counts passenger drop-offs in an escort level and ends the level when enough have been made.
 * OnPassangerDrop raises total, has RideHud announce the remainder, and either starts the delayed
 * completion or, on one level, brings in more passengers. The level index read in onStart selects
 * the target number, so it must be in place before a drop is judged. levelNeeds checks the scene
 * for that number and for the rangers' seats.
 */
#include "game/ride/PassangerManager.h"

#include <algorithm>
#include <map>

#include "game/flow/GameManager.h"
#include "game/flow/Progress.h"
#include "game/ride/PassangerAI.h"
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

// With a number of 3, the first drop makes total 1 and announces 2 left, the second announces 1,
// and the third announces 0 and starts LevelComplete. Total rises before the table is consulted,
// so a level without an entry still counts its drops but cannot complete.
void PassangerManager::OnPassangerDrop() {
    ++total;
    if (Levelno < 0 || static_cast<size_t>(Levelno) >= TotalPassangers.size()) {
        sceneFault("TotalPassangers[" + std::to_string(Levelno) + "]",
                   "no passenger number for this level; the drop is only counted");
        return;
    }
    // The remainder is held at 0 so that a drop beyond the number is not announced as a negative
    // count.
    if (RideHud* hud = RideHud::_instance.get(); hud && hud->isActiveAndEnabled())
        hud->PassengerDropped(std::max(0, TotalPassangers[static_cast<size_t>(Levelno)] - total));
    if (total >= TotalPassangers[static_cast<size_t>(Levelno)]) {
        startSequence(LevelComplete());
    } else if (Levelno == 5) {
        // Runs on each drop that falls short of the number, so the first drop already brings these
        // passengers in; empty entries are skipped.
        for (auto& p : Level7Passanger)
            if (p) p->setActive(true);
    }
}

// The controller is looked up after the wait, not before it, so whichever one is current then
// completes the level.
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
    // Set before the count is checked, so a level with a missing number is still marked as ending
    // by drop-offs.
    s.endsByDropOff = true;
    if (static_cast<size_t>(s.level()) >= passengers->TotalPassangers.size())
        s.fault(passengers->object().path(), LevelScene::at("TotalPassangers", s.level()),
                "is missing: the drop-offs never complete " + s.name());
    // every ranger the car carries rides in a seat of his own until his post
    std::map<const platform::Transform*, const PassangerAI*> seated;
    // Seats are told apart by address. emplace does not overwrite an existing entry, so the first
    // ranger found keeps the seat, and every later one sharing it is faulted with that first
    // ranger's path. The walk does not test for activity, so rangers that start switched off are
    // checked too.
    const auto visit = [&](const auto& self, const platform::SceneObject& o) -> void {
        if (const auto* ranger = o.getComponent<PassangerAI>()) {
            const platform::Transform* seat = ranger->Seat.get();
            if (!seat)
                s.fault(o.path(), "PassangerAI.Seat", "is not set: the ranger does not ride in the car to his post");
            else if (auto [it, fresh] = seated.emplace(seat, ranger); !fresh)
                s.fault(o.path(), "PassangerAI.Seat",
                        "is " + seat->object().path() + ", the seat of " + it->second->object().path() +
                            " too: two rangers ride in one place");
        }
        for (const auto& ch : o.children()) self(self, *ch);
    };
    visit(visit, *s.root());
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
