/*
 * Searches the scene's object trees for the level checks, depth first with a parent tested before
 * its children, and derives an animal's name from its template's object name.
 */
#include "game/checks/LevelScene.h"

#include <cctype>

namespace game {

using platform::SceneObject;

const SceneObject* LevelScene::findIn(const SceneObject& root, const Test& test) {
    if (test(root)) return &root;
    for (auto& c : root.children())
        if (const SceneObject* hit = findIn(*c, test)) return hit;
    return nullptr;
}

bool LevelScene::anyShared(const Test& test) const {
    std::function<bool(const SceneObject&)> walk = [&](const SceneObject& o) {
        // Returning here skips the root's whole subtree, so another level's objects cannot satisfy
        // this level's check. levelRoots must be filled beforehand.
        if (state_->levelRoots.count(&o)) return false;
        if (test(o)) return true;
        for (auto& c : o.children())
            if (walk(*c)) return true;
        return false;
    };
    for (auto& r : world_->sceneRoots())
        if (walk(*r)) return true;
    return false;
}

const SceneObject* LevelScene::startPoint() const {
    for (auto& r : world_->sceneRoots())
        if (const SceneObject* s = findIn(*r, [](const SceneObject& o) { return o.tag() == "FPSStartingPoint"; }))
            return s;
    return nullptr;
}

std::string LevelScene::speciesOf(const SceneObject& t) {
    std::string name = t.name();
    // Everything from the word onward is cut, so "RabbitBystander (2)" gives "rabbit"; at > 0
    // keeps a name that starts with the word from becoming empty.
    if (const size_t at = name.find("Bystander"); at != std::string::npos && at > 0) name.erase(at);
    for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return name;
}

}  // namespace game
