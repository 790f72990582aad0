// A model of the content: a binary glTF file under the content's models/ folder, and what the
// content's asset list says of it (its kind, clips with their durations and gait speeds, bounds,
// the nodes the game drives) and, for an animal, its rig (content/rigs/). The headless run keeps
// this entry and the rig; the desktop front end reads the file the first time it draws the model.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Math.h"

namespace platform {

class ModelData;

class Model final : public Asset {
public:
    struct Clip {
        std::string name;
        float duration = 0;  ///< seconds
        float speed = 0;     ///< metres a second the feet travel at 1x; 0 when the clip is not a gait
    };
    struct Info {
        std::string file;      ///< as listed: "deer.glb"
        std::string path;      ///< where it is read from; empty for content held in memory
        std::string category;  ///< animal, person, vehicle, plant, prop or weapon
        std::vector<Clip> clips;
        std::vector<std::string> nodes;
        Vec3 boundsMin{0, 0, 0}, boundsMax{0, 0, 0};
        long triangles = 0;
        int joints = 0;
        long bytes = 0;
        std::string rigFile;  ///< the rig's file under the content's rigs/ folder; empty: none
    };

    Model(std::string name, Info info) : Asset(std::move(name)), info_(std::move(info)) {}
    const char* kind() const override { return "model"; }
    const Info& info() const { return info_; }
    const std::string& path() const { return info_.path; }
    /// The listed clip of that name, or null.
    const Clip* clip(std::string_view name) const {
        for (const Clip& c : info_.clips)
            if (c.name == name) return &c;
        return nullptr;
    }

    /// The skeleton and the clips' bone tracks, baked from the file for the headless game (the
    /// body colliders follow them), or null: a model without one, or one that could not be read.
    const ModelData* rig() const { return rig_.get(); }
    void setRig(std::shared_ptr<const ModelData> rig) { rig_ = std::move(rig); }

private:
    Info info_;
    std::shared_ptr<const ModelData> rig_;
};

}  // namespace platform
