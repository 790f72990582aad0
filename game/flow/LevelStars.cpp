/*
 * Looks up the best star count stored for the button's level when the component is enabled, and
 * paints the row, the star pictures, the plate and the label from that one number.
 */
#include "game/flow/LevelStars.h"

#include "game/flow/Progress.h"

namespace game {

void LevelStars::onEnabled() {
    // `Level` counts from 1 and the store lookup from 0, so level 8 asks for index 7. A number
    // outside 1 to 75 reads as never won.
    const int32_t won =
        Level >= 1 && Level <= progress::kLevels ? progress::storedStars(world().store(), Level - 1) : 0;
    if (platform::SceneObject* row = Row.get()) row->setActive(won > 0);
    // With 2 stars won, entries 0 and 1 take `StarOn` and entry 2 `StarOff`.
    for (size_t i = 0; i < Stars.size(); ++i)
        if (platform::Image* star = Stars[i].get()) star->sprite = static_cast<int32_t>(i) < won ? StarOn : StarOff;
    if (platform::Image* plate = Plate.get()) plate->color = won > 0 ? CompletedColor : OpenColor;
    if (platform::Text* label = Label.get()) label->color = won > 0 ? CompletedTextColor : OpenTextColor;
}

void LevelStars::describe(platform::TypeBuilder<LevelStars>& d) {
    d.field("Level", &LevelStars::Level)
        .field("Row", &LevelStars::Row)
        .field("Stars", &LevelStars::Stars)
        .field("StarOn", &LevelStars::StarOn)
        .field("StarOff", &LevelStars::StarOff)
        .field("Plate", &LevelStars::Plate)
        .field("OpenColor", &LevelStars::OpenColor)
        .field("CompletedColor", &LevelStars::CompletedColor)
        .field("Label", &LevelStars::Label)
        .field("OpenTextColor", &LevelStars::OpenTextColor)
        .field("CompletedTextColor", &LevelStars::CompletedTextColor);
}

}  // namespace game
