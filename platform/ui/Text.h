/*
 * Declares the text label component, its nine alignments and the names they go by.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/core/Describe.h"
#include "platform/core/World.h"

namespace platform {

// Values run row by row, three to a row: MiddleRight is 5, so 5 / 3 gives row 1 and 5 % 3 gives
// column 2.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

template <>
struct EnumNames<TextAnchor> {
    // The names follow the enumerators' order, with MiddleCenter at index 4 in both; a new anchor
    // needs its name at the same place.
    static std::vector<std::string> names() {
        return {"UpperLeft",   "UpperCenter", "UpperRight",  "MiddleLeft", "MiddleCenter",
                "MiddleRight", "LowerLeft",   "LowerCenter", "LowerRight"};
    }
};

class Text : public Component {
public:
    std::string text;
    int32_t fontSize = 24;
    Color color{0, 0, 0, 1};
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool raycastTarget = true;  ///< takes the pointer (for the button it belongs to) where it is drawn
    static void describe(TypeBuilder<Text>& d);
};

}  // namespace platform
