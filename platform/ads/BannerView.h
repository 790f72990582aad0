// A banner ad: loaded in the background, shown at one of the seven anchors in its size.
#pragma once

#include <functional>

#include "platform/ads/AdObject.h"

namespace platform {

class BannerView final : public AdObject {
public:
    BannerView(AdNetwork& n, std::string unitId, uint64_t id, AdSize size, AdPosition position)
        : AdObject(n, AdKind::Banner, std::move(unitId), id), size_(size), position_(position) {}

    /// Start loading in the background; when it completes the banner becomes visible by itself.
    void load(const AdRequest& request);
    void show();
    void hide();
    /// Removes it from the screen and frees it; no event of this view arrives afterwards.
    void destroy();
    void onLoaded(std::function<void()> handler) { loaded_ = std::move(handler); }
    void onLoadFailed(std::function<void(const AdError&)> handler) { failed_ = std::move(handler); }

    const AdSize& size() const { return size_; }
    AdPosition position() const { return position_; }
    bool isLoaded() const { return isLoaded_; }
    /// On screen, as the network shows it.
    bool isVisible() const { return visible_; }

private:
    friend class SimulatedAdNetwork;
    AdSize size_;
    AdPosition position_;
    bool isLoaded_ = false;
    bool visible_ = false;
    std::function<void()> loaded_;
    std::function<void(const AdError&)> failed_;
};

}  // namespace platform
