// The inspector (F1): the object tree (the objects kept across scene loads, then the scene's),
// each with its active flag, and the described fields of the selected object's components, read
// through reflection. Booleans, whole numbers, numbers and strings can be edited in place; the
// rest is shown as the driver prints it.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace platform {
class World;
}

namespace platform::desktop {

class Inspector {
public:
    bool visible = false;
    /// Draw the inspector's window (between frames: edits apply at once).
    void paint(World& world);
    void select(SceneObject* o) { selected_ = Ref<SceneObject>(o); }

private:
    void tree(SceneObject& o);
    void fields(World& world, SceneObject& o);
    Ref<SceneObject> selected_;
    // Switches asked for while the tree is drawn, made after it (their hooks may change the tree).
    Ref<SceneObject> toggleObject_;
    Ref<Component> toggleComponent_;
    bool toggleTo_ = false;
};

}  // namespace platform::desktop
