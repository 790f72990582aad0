// The stars of a level button in the menu: the best won on its level, and the look of a level
// already completed, set each time the button's panel is shown.
#pragma once

#include <vector>

#include "platform/core/Describe.h"
#include "platform/ui/Widgets.h"

namespace game {

/// On a level button: `Level` (counted from 1) names its level. A completed level shows its
/// stars in `Row` (earned ones as `StarOn`, the rest as `StarOff`) and its button picture
/// `Plate` takes `CompletedColor` (its `Label`, `CompletedTextColor`); a level never won hides the
/// row and keeps `OpenColor` and `OpenTextColor`.
class LevelStars : public platform::Component {
public:
    int32_t Level = 0;
    platform::Ref<platform::SceneObject> Row;
    std::vector<platform::Ref<platform::Image>> Stars;
    const platform::Sprite* StarOn = nullptr;
    const platform::Sprite* StarOff = nullptr;
    platform::Ref<platform::Image> Plate;
    platform::Color OpenColor{1, 1, 1, 1};
    platform::Color CompletedColor{1, 1, 1, 1};
    platform::Ref<platform::Text> Label;  ///< the level's number, lettered to read on either plate
    platform::Color OpenTextColor{0, 0, 0, 1};
    platform::Color CompletedTextColor{1, 1, 1, 1};

    void onEnabled() override;
    static void describe(platform::TypeBuilder<LevelStars>& d);
};

}  // namespace game
