// A world with the game's types and services, and the game's content installed.
#pragma once

#include "game/GameWorld.h"

namespace testing_support {

inline std::shared_ptr<const platform::Content> gameContent() {
    static std::shared_ptr<const platform::Content> content = [] {
        std::string err;
        auto c = platform::Content::load(std::string(HUNT_TEST_DIR) + "/../content", err);
        if (!c) throw std::runtime_error(err);
        return c;
    }();
    return content;
}

inline std::unique_ptr<platform::World> makeGameWorld(int deviceMemoryMB = 4096) {
    game::RuntimeOptions o;
    o.content = gameContent();
    o.deviceMemoryMB = deviceMemoryMB;
    return game::makeWorld(std::move(o));
}

}  // namespace testing_support
