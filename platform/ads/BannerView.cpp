/*
 * Passes each banner request to the network that owns the view, which may free it during destroy.
 */
#include "platform/ads/BannerView.h"

#include "platform/ads/AdNetwork.h"

namespace platform {

void BannerView::load(const AdRequest&) { network_->bannerLoad(*this); }
void BannerView::show() { network_->bannerShow(*this); }
void BannerView::hide() { network_->bannerHide(*this); }
void BannerView::destroy() { network_->destroyAd(*this); }

}  // namespace platform
