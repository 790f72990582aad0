/*
 * Builds an ad's label, such as "banner #3 unitA".
 */
#include "platform/ads/AdObject.h"

namespace platform {

std::string AdObject::handleText() const {
    return std::string(adKindName(kind_)) + " #" + std::to_string(id_) + " " + unitId_;
}

}  // namespace platform
