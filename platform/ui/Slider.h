#pragma once

#include "platform/core/Describe.h"
#include "platform/core/World.h"
#include "platform/ui/UIRect.h"

namespace platform {

/// A bar between `minValue` and `maxValue`. The value is kept as given (a health bar may go
/// below its range); `fill` is what is drawn. With a `fillRect`, that rectangle is the bar's fill:
/// it is drawn over `fill` of the bar's width from the left (a filled image takes it as its fill
/// amount); without one the front end draws a bar of its own.
class Slider : public Component {
public:
    float minValue = 0;
    float maxValue = 1;
    float value = 0;
    bool wholeNumbers = false;
    Ref<UIRect> fillRect;
    /// Drawn fill, 0..1.
    float fill() const;
    static void describe(TypeBuilder<Slider>& d);
};

}  // namespace platform
