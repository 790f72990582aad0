// A sound clip of the content: its length and how the desktop makes it.
#pragma once

#include <string>

#include "platform/core/Asset.h"

namespace platform {

/// A sound clip of the content. The desktop back end synthesises it from `synth`.
class AudioClip final : public Asset {
public:
    AudioClip(std::string name, float length, std::string synth = {})
        : Asset(std::move(name)), length_(length), synth_(std::move(synth)) {}
    const char* kind() const override { return "clip"; }
    float length() const { return length_; }
    const std::string& synth() const { return synth_; }

private:
    float length_;
    std::string synth_;
};

}  // namespace platform
