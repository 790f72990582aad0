/*
 * Hands the full-screen ads' requests to their network.
 */
#include "platform/ads/FullScreenAd.h"

#include "platform/ads/AdNetwork.h"

namespace platform {

bool FullScreenAd::canShow() const { return network_->canShow(*this); }
void FullScreenAd::destroy() { network_->destroyAd(*this); }
void FullScreenAd::showWith(std::function<void(const Reward&)> reward) {
    // Stored before showing, so the handler is in place when the ad closes.
    reward_ = std::move(reward);
    network_->show(*this);
}

}  // namespace platform
