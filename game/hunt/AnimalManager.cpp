/*
 * Sets up a hunting level and judges it by its kills. onStart fixes Levelno and clones one
 * template per spawn point; after that AnimalAI calls in, with AnimalKillCallBack for a quarry
 * death and CheckKills after an alarm. Both compare the shared counter with the level's entry in
 * KillCounts and hand the result to GameManager through a sequence that waits 3 seconds.
 * levelNeeds repeats the lookups of onStart on a scene that has not started, so gaps in the data
 * are reported before play. Levelno indexes the per-level tables, so onStart has to run before any
 * kill is judged.
 */
#include "game/hunt/AnimalManager.h"

#include "game/flow/GameManager.h"
#include "game/flow/Progress.h"
#include "game/hunt/AnimalAI.h"
#include "game/hunt/Hit_Body.h"
#include "platform/anim/Animation.h"
#include "platform/kit/Kit.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/Navigation.h"

namespace game {

using platform::Ref;
using platform::SceneObject;
using platform::Sequence;

Ref<AnimalManager> AnimalManager::_instance;

namespace {
// The lists by number, 1 to 50.
using ListField = AnimalManager::Templates AnimalManager::*;
// List k stands at index k - 1, and both templateList and describe count on that, so the order
// here must stay strictly numeric.
const std::array<ListField, 50> kLists = {
    &AnimalManager::Level1Enemys,  &AnimalManager::Level2Enemys,  &AnimalManager::Level3Enemys,
    &AnimalManager::Level4Enemys,  &AnimalManager::Level5Enemys,  &AnimalManager::Level6Enemys,
    &AnimalManager::Level7Enemys,  &AnimalManager::Level8Enemys,  &AnimalManager::Level9Enemys,
    &AnimalManager::Level10Enemys, &AnimalManager::Level11Enemys, &AnimalManager::Level12Enemys,
    &AnimalManager::Level13Enemys, &AnimalManager::Level14Enemys, &AnimalManager::Level15Enemys,
    &AnimalManager::Level16Enemys, &AnimalManager::Level17Enemys, &AnimalManager::Level18Enemys,
    &AnimalManager::Level19Enemys, &AnimalManager::Level20Enemys, &AnimalManager::Level21Enemys,
    &AnimalManager::Level22Enemys, &AnimalManager::Level23Enemys, &AnimalManager::Level24Enemys,
    &AnimalManager::Level25Enemys, &AnimalManager::Level26Enemys, &AnimalManager::Level27Enemys,
    &AnimalManager::Level28Enemys, &AnimalManager::Level29Enemys, &AnimalManager::Level30Enemys,
    &AnimalManager::Level31Enemys, &AnimalManager::Level32Enemys, &AnimalManager::Level33Enemys,
    &AnimalManager::Level34Enemys, &AnimalManager::Level35Enemys, &AnimalManager::Level36Enemys,
    &AnimalManager::Level37Enemys, &AnimalManager::Level38Enemys, &AnimalManager::Level39Enemys,
    &AnimalManager::Level40Enemys, &AnimalManager::Level41Enemys, &AnimalManager::Level42Enemys,
    &AnimalManager::Level43Enemys, &AnimalManager::Level44Enemys, &AnimalManager::Level45Enemys,
    &AnimalManager::Level46Enemys, &AnimalManager::Level47Enemys, &AnimalManager::Level48Enemys,
    &AnimalManager::Level49Enemys, &AnimalManager::Level50Enemys,
};

// Tells whether a level number has an entry in a per-level table. Negative numbers are refused
// before the cast to an unsigned size, so the index is valid whenever this returns true.
template <class T>
bool inRange(const std::vector<T>& v, int32_t i) {
    return i >= 0 && static_cast<size_t>(i) < v.size();
}
}  // namespace

// Each block of ten levels below 50 uses five lists: level 2 gives 0 + 2 + 1 = 3, level 7 gives 3
// as well, and level 49 gives 20 + 4 + 1 = 25. From 50 on each level has its own list, 50 taking
// list 26 and 74 taking list 50. Negative numbers and those above 74 give 0.
int AnimalManager::listNumber(int32_t n) {
    if (n >= 0 && n < 50) return 5 * (n / 10) + (n % 5) + 1;
    if (n >= 50 && n <= 74) return n - 24;
    return 0;
}

// The result points into this manager's own fields and must not outlive it. It is null for a level
// with no list number, but a list that exists may still be empty.
AnimalManager::Templates* AnimalManager::templateList(int32_t levelno) {
    int k = listNumber(levelno);
    return k ? &(this->*kLists[static_cast<size_t>(k - 1)]) : nullptr;
}

void AnimalManager::onStart() {
    // The first manager to start becomes the shared one, and a later one does not displace it
    // while it exists.
    if (!_instance) _instance = Ref<AnimalManager>(this);
    count = 0;
    // Levelno is copied once, so a later change of the controller's level does not reach this
    // manager.
    if (GameManager* gm = GameManager::instance.get()) {
        Levelno = gm->Levelno;
    } else {
        // Without a gameplay controller the level number comes from the store, as it would.
        Levelno = progress::chosenLevel(world().store());
        sceneFault("GameManager.instance", "no gameplay controller; the level number is read from the store");
    }
    // A table that is too short and an entry left empty are treated alike: the fault is reported
    // and the level runs without animals.
    if (!inRange(SpwanPoint, Levelno) || !SpwanPoint[static_cast<size_t>(Levelno)]) {
        sceneFault("SpwanPoint[" + std::to_string(Levelno) + "]", "no spawn group for this level; no animal is placed");
        return;
    }
    SceneObject* group = SpwanPoint[static_cast<size_t>(Levelno)].get();
    int32_t quarry = 0;
    std::string placed;
    // Sized up front so that allSpwan[i] is child i of the group, also for points that end up
    // without an animal.
    allSpwan.assign(group->childCount(), {});
    for (size_t i = 0; i < group->childCount(); ++i) {
        SceneObject* point = group->child(i);
        allSpwan[i] = Ref<SceneObject>(point);
        Templates* list = templateList(Levelno);
        if (Levelno == 10 || Levelno == 15) world().log().write("Level10");
        // A level without a list is no fault here: its spawn points are still recorded, but
        // nothing is cloned.
        if (!list) continue;
        std::string field = "Level" + std::to_string(listNumber(Levelno)) + "Enemys[" + std::to_string(i) + "]";
        // Spawn point i takes template i, so a gap in the list leaves only its own point empty and
        // the loop goes on with the others.
        if (i >= list->size()) {
            sceneFault(field, "the template list is shorter than the spawn group; the spawn point stays empty");
            continue;
        }
        SceneObject* tmpl = (*list)[i].get();
        if (!tmpl) {
            sceneFault(field, "the template entry is empty; the spawn point stays empty");
            continue;
        }
        // at the spawn point's world position, turned by its rotation within the group only
        SceneObject* animal =
            world().instantiate(*tmpl, point->transform().position(), point->transform().localRotation());
        // The tag test adds 1 or 0. The total is compared with the objective after the loop, and
        // the names gathered below go into that report.
        quarry += animal->compareTag("Hunt");
        placed += (placed.empty() ? "" : ", ") + animal->name();
    }
    // Only animals tagged "Hunt" count as kills: a level that places animals, but too few of
    // those, can never be won. (Escort levels place none and are won by their drop-offs.)
    if (!placed.empty() && inRange(KillCounts, Levelno) && quarry < KillCounts[static_cast<size_t>(Levelno)])
        sceneFault("KillCounts[" + std::to_string(Levelno) + "]",
                   "asks for " + std::to_string(KillCounts[static_cast<size_t>(Levelno)]) + " kills, but only " +
                       std::to_string(quarry) + " of the animals placed (" + placed +
                       ") are tagged \"Hunt\"; the level cannot be won by kills");
}

// Used where a kill is being judged, so a missing entry is reported. needed() answers the same
// question silently with -1.
bool AnimalManager::objectiveOf(int32_t& kills) {
    if (!inRange(KillCounts, Levelno)) {
        sceneFault("KillCounts[" + std::to_string(Levelno) + "]",
                   "no kill count for this level; the kill is not judged");
        return false;
    }
    kills = KillCounts[static_cast<size_t>(Levelno)];
    return true;
}

int32_t AnimalManager::needed() const {
    return inRange(KillCounts, Levelno) ? KillCounts[static_cast<size_t>(Levelno)] : -1;
}

// The counter rises before the comparison so that the kill being reported is included: with an
// objective of 2, the second call sees 2 >= 2 and starts the completion. Without a KillCounts
// entry the kill is still counted, but nothing follows from it.
void AnimalManager::AnimalKillCallBack() {
    ++counter;
    world().log().write("K1");
    int32_t objective = 0;
    if (objectiveOf(objective) && counter >= objective) startSequence(AniLevelComp());
}

// The second time is counted from the end of the first wait, not from the alarm. With 20 in
// FirstCheck and 30 in SecondCheck, the tests fall 20 and 50 seconds after the start.
Sequence AnimalManager::CheckKills() {
    Ref<AnimalManager> self(this);  // the check runs under an animal; the manager may go first
    world().log().write("K3");
    // Both tables are tested before the first wait, because they are indexed without a bounds
    // check below.
    if (!inRange(FirstCheck, Levelno) || !inRange(SecondCheck, Levelno)) {
        sceneFault("FirstCheck/SecondCheck[" + std::to_string(Levelno) + "]",
                   "no check times for this level; no kill check runs");
        co_return;
    }
    co_await platform::waitSeconds(FirstCheck[static_cast<size_t>(Levelno)]);
    // After a wait the manager may be gone, so `self` is tested before any member is read.
    if (!self) co_return;
    // The first test asks for a single kill, whatever the objective. Failing it ends the check, so
    // the second test cannot fail the level again.
    if (counter < 1) {
        world().log().write("LevelF");
        startSequence(AniLevelFail());
        co_return;
    }
    co_await platform::waitSeconds(SecondCheck[static_cast<size_t>(Levelno)]);
    if (!self) co_return;
    int32_t objective = 0;
    // Meeting the objective needs no action here, since AnimalKillCallBack has already started the
    // completion.
    if (objectiveOf(objective) && counter < objective) startSequence(AniLevelFail());
}

// The controller is looked up only after the wait, so one that went away in those 3 seconds leads
// to a reported fault and not to a call on a dead object.
Sequence AnimalManager::AniLevelComp() {
    co_await platform::waitSeconds(3);
    if (GameManager* gm = GameManager::instance.get()) gm->LevelComp();
    else sceneFault("GameManager.instance", "no gameplay controller to complete the level");
    co_await platform::nextFrame();
}

// Both tests of CheckKills end here, so the player is given the same cause for no kills and for
// too few.
Sequence AnimalManager::AniLevelFail() {
    co_await platform::waitSeconds(3);
    if (GameManager* gm = GameManager::instance.get()) gm->LevelFailedFor(static_cast<int32_t>(FailCause::TooFewKills));
    else sceneFault("GameManager.instance", "no gameplay controller to fail the level");
    co_await platform::nextFrame();
}

namespace {

/// An animal template as the hunt uses it, checked once.
void checkAnimal(LevelScene& s, SceneObject& t) {
    // One template can fill many spawn points and serve several levels, so its faults are reported
    // at the first meeting only.
    if (!s.firstMeeting(t)) return;
    const std::string where = "template " + t.name();
    auto missing = [&](bool ok, const char* what) {
        if (!ok) s.fault(where, "", std::string("an animal needs ") + what + " on its top object");
    };
    // These four are looked for on the top object itself, while the Hit_Body receivers below may
    // sit on its children.
    missing(t.getComponent<AnimalAI>() != nullptr, "an AnimalAI");
    missing(t.getComponent<platform::DamageManager>() != nullptr, "a DamageManager");
    missing(t.getComponent<platform::NavAgent>() != nullptr, "a NavAgent");
    missing(t.getComponent<platform::StateMachine>() != nullptr, "a StateMachine");
    if (!t.getComponentInChildren<Hit_Body>(true))
        s.fault(where, "", "an animal needs Hit_Body receivers on its body colliders, or no shot counts");
}

}  // namespace

// Run once for each level on a scene that has not started, so it reads the tables directly and
// takes the level from the scene description, not from Levelno. It stops early where the remaining
// checks would have nothing to work on.
void AnimalManager::levelNeeds(LevelScene& s) {
    AnimalManager* am = s.findAnywhere<AnimalManager>();
    const int n = s.level();
    if (!am) {
        // A missing manager concerns the whole scene, so it is reported at level 0 only and not
        // again for each level.
        if (n == 0) s.fault("", "", "no AnimalManager: no level places its animals or counts its kills");
        return;
    }
    // The whole list is announced here, including entries beyond the last spawn point, and before
    // the return for a missing spawn group.
    if (Templates* list = am->templateList(n))
        for (auto& t : *list)
            if (t) s.mayPlace(*t);
    const std::string path = am->object().path();
    const std::string level = s.name();
    SceneObject* group =
        static_cast<size_t>(n) < am->SpwanPoint.size() ? am->SpwanPoint[static_cast<size_t>(n)].get() : nullptr;
    if (!group) {
        s.fault(path, LevelScene::at("SpwanPoint", n), "is missing: " + level + " places no animals");
        return;
    }
    // Kept for the quarry comparison at the end, which must not index KillCounts when the entry is
    // missing.
    const bool hasKills = static_cast<size_t>(n) < am->KillCounts.size();
    if (!hasKills) s.fault(path, LevelScene::at("KillCounts", n), "is missing: " + level + " has no objective");
    else if (am->KillCounts[static_cast<size_t>(n)] < 0)
        s.fault(path, LevelScene::at("KillCounts", n),
                "is " + std::to_string(am->KillCounts[static_cast<size_t>(n)]) +
                    ": a level asks for no kills or more, never fewer");
    // Only alarm levels start CheckKills, so other levels may lack these times. The pointer
    // comparison below tells which of the two tables is being reported.
    if (AnimalAI::herdTakesAlarm(n))
        for (auto* checks : {&am->FirstCheck, &am->SecondCheck})
            if (static_cast<size_t>(n) >= checks->size())
                s.fault(path, LevelScene::at(checks == &am->FirstCheck ? "FirstCheck" : "SecondCheck", n),
                        "is missing: the kill check of " + level + " has no time");

    const std::string list = "Level" + std::to_string(listNumber(n)) + "Enemys";
    Templates* templates = am->templateList(n);
    const size_t points = group->childCount();
    // As in onStart, a level without a template list places nothing, and that alone is no fault.
    if (!templates) return;
    if (templates->size() < points)
        s.fault(path, list,
                "has " + std::to_string(templates->size()) + " entries for the " + std::to_string(points) +
                    " spawn points of " + level);
    int quarry = 0;
    // Only pairs of point and template count as placed. With 4 points and 3 entries, three are
    // checked here and the shortage has been reported above.
    for (size_t i = 0; i < std::min(points, templates->size()); ++i) {
        SceneObject* t = (*templates)[i].get();
        if (!t) {
            s.fault(path, LevelScene::at(list, static_cast<int>(i)),
                    "is empty: spawn point " + std::to_string(i) + " of " + level + " stays bare");
            continue;
        }
        s.places(*t, true);
        quarry += t->tag() == "Hunt";
        checkAnimal(s, *t);
    }
    // A level that ends by drop-off is not won by kills, so its count is not held against the
    // quarry. Otherwise an objective of 3 with 2 tagged animals is reported.
    if (hasKills && !s.endsByDropOff && quarry < am->KillCounts[static_cast<size_t>(n)])
        s.fault(path, LevelScene::at("KillCounts", n),
                "asks for " + std::to_string(am->KillCounts[static_cast<size_t>(n)]) + " kills, but " + level +
                    " places " + std::to_string(quarry) + " quarry (tag \"Hunt\")");
}

// Every list is registered under a name built from its number, so that name must match the scene
// data.
void AnimalManager::describe(platform::TypeBuilder<AnimalManager>& d) {
    d.staticField("_instance", &AnimalManager::_instance);
    d.field("KillCounts", &AnimalManager::KillCounts)
        .field("counter", &AnimalManager::counter)
        .field("FirstCheck", &AnimalManager::FirstCheck)
        .field("SecondCheck", &AnimalManager::SecondCheck);
    // declared in the order the scene data lists them
    const int declared[] = {1, 4, 11, 12, 2, 3, 5, 6, 7, 8, 9, 10};
    for (int k : declared) d.field("Level" + std::to_string(k) + "Enemys", kLists[static_cast<size_t>(k - 1)]);
    // The twelve numbers above cover 1 to 12 once each, and this loop adds 13 to 50, so no list is
    // left out or declared twice.
    for (int k = 13; k <= 50; ++k) d.field("Level" + std::to_string(k) + "Enemys", kLists[static_cast<size_t>(k - 1)]);
    d.internal("Levelno", &AnimalManager::Levelno)
        .field("SpwanPoint", &AnimalManager::SpwanPoint)
        .internal("allSpwan", &AnimalManager::allSpwan)
        .field("count", &AnimalManager::count)
        .field("EnemyLion", &AnimalManager::EnemyLion)
        .field("EnemyEagle", &AnimalManager::EnemyEagle)
        .field("EnemyRabbit", &AnimalManager::EnemyRabbit)
        .field("EnemyDeer", &AnimalManager::EnemyDeer)
        .field("EnemyWolf", &AnimalManager::EnemyWolf)
        .field("FlyingEnemyEg", &AnimalManager::FlyingEnemyEg)
        .field("EnemyZebra", &AnimalManager::EnemyZebra)
        .field("EneWolf", &AnimalManager::EneWolf)
        .field("EneDEER", &AnimalManager::EneDEER)
        .field("EneLoiness", &AnimalManager::EneLoiness);
    d.method("AnimalKillCallBack", &AnimalManager::AnimalKillCallBack).method("CheckKills", &AnimalManager::CheckKills);
}

}  // namespace game
