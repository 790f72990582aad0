// Base of the content's named assets (sprites, audio clips, meshes). Assets are immutable and
// outlive every world that uses them.
#pragma once

#include <string>

namespace platform {

class Asset {
public:
    explicit Asset(std::string name) : name_(std::move(name)) {}
    virtual ~Asset() = default;
    const std::string& name() const { return name_; }
    /// The kind as scene files name it ("sprite", "clip", ...).
    virtual const char* kind() const = 0;

private:
    std::string name_;
};

}  // namespace platform
