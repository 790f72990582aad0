/*
 * Registers the image's fields with the type description. The quoted names are what scene data
 * goes by, so renaming one would break the data that uses it.
 */
#include "platform/ui/Image.h"

namespace platform {

void Image::describe(TypeBuilder<Image>& d) {
    d.engine()
        .field("sprite", &Image::sprite)
        .field("color", &Image::color)
        .field("imageType", &Image::imageType)
        .field("fillMethod", &Image::fillMethod)
        .field("fillOrigin", &Image::fillOrigin)
        .field("fillAmount", &Image::fillAmount)
        .field("preserveAspect", &Image::preserveAspect)
        .field("coverAspect", &Image::coverAspect)
        .field("raycastTarget", &Image::raycastTarget);
}

}  // namespace platform
