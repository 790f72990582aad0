/*
 * Computes the drawn share of a slider and registers its fields.
 */
#include "platform/ui/Slider.h"

namespace platform {

float Slider::fill() const {
    // Equal limits would divide by zero, so an empty or reversed range draws nothing.
    if (maxValue <= minValue) return 0;
    return clamp01((value - minValue) / (maxValue - minValue));
}

void Slider::describe(TypeBuilder<Slider>& d) {
    d.engine()
        .field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("value", &Slider::value)
        .field("wholeNumbers", &Slider::wholeNumbers)
        .field("fillRect", &Slider::fillRect);
}

}  // namespace platform
