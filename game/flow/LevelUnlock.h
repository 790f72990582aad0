// A level marker of the menu, named by its level number.
#pragma once

#include <string>

#include "platform/core/Describe.h"
#include "platform/ui/Widgets.h"

namespace game {

/// A level marker: named by its level number, it shows the lock picture while "LevelsUnlocked"
/// is below that number.
class LevelUnlock : public platform::Component {
public:
    const platform::Sprite* Locked = nullptr;

    void onStart() override;
    static void describe(platform::TypeBuilder<LevelUnlock>& d);

private:
    std::string name;
    int32_t levelnum = 0;
};

}  // namespace game
