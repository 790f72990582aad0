// Anything the ad network hands out: its kind, its ad unit and its id. Owned by the network until
// destroyed; the game holds handles to it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ads/AdTypes.h"
#include "platform/core/Ref.h"

namespace platform {

class AdNetwork;

/// Anything the network hands out. Owned by the network until destroyed.
class AdObject : public Anchored {
public:
    AdObject(AdNetwork& network, AdKind kind, std::string unitId, uint64_t id)
        : network_(&network), kind_(kind), unitId_(std::move(unitId)), id_(id) {}
    AdKind kind() const { return kind_; }
    const std::string& unitId() const { return unitId_; }
    uint64_t id() const { return id_; }
    std::string handleText() const override;

protected:
    AdNetwork* network_;

private:
    AdKind kind_;
    std::string unitId_;
    uint64_t id_;
};

}  // namespace platform
