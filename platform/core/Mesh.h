// A model of the content built from primitive parts (box, sphere, capsule, cylinder, cone), each
// with its offset, size, rotation and colour. Parts in a named group (a leg, the head) are what
// the desktop front end moves to show walking, running, dying and attacking.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Math.h"

namespace platform {

enum class Shape;

class Mesh final : public Asset {
public:
    struct Part {
        int shape = 0;  ///< a Shape
        Vec3 offset;    ///< centre, in the model's space
        Vec3 size{1, 1, 1};
        Vec3 rotation;  ///< Euler degrees
        Color color{0.8f, 0.8f, 0.8f, 1};
        std::string group;  ///< "leg_front", "leg_back", "head", "tail", "wing" ... or empty
    };
    Mesh(std::string name, std::vector<Part> parts) : Asset(std::move(name)), parts_(std::move(parts)) {}
    const char* kind() const override { return "mesh"; }
    const std::vector<Part>& parts() const { return parts_; }

private:
    std::vector<Part> parts_;
};

}  // namespace platform
