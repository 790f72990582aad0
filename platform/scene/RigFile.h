// An animal's rig as the content holds it: the skeleton of its model (every node's name,
// parent and rest pose) and its clips' key tracks for the bones that carry body colliders, baked
// at content-build time from the model file (content/rigs/<model>.json). It is a ModelData with
// no mesh, so the animator and the pose functions serve it as they serve the drawn model; the
// model file itself is never read where nothing is drawn. Read with the content (JSON stays in
// the content loader).
#pragma once

#include <string>

#include "platform/model/ModelData.h"

namespace platform {

/// Read a rig from its JSON text (`name` is used in messages). False with `error` saying what
/// is wrong: not JSON, a node whose parent is not before it, a track of a node or a path that
/// does not exist, keys out of order, values that do not match the keys.
bool readRigText(const std::string& text, const std::string& name, ModelData& out, std::string& error);
bool readRigFile(const std::string& path, ModelData& out, std::string& error);

}  // namespace platform
