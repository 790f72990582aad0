// Base of everything attached to a scene object: the engine's components and the game's.
//
// Lifecycle, in the order the engine runs the hooks (all optional; override them as public):
//   onCreated    once, when the object is first active in the hierarchy: at scene load, at
//                cloning, or at its first activation (also for a disabled component)
//   onEnabled    after onCreated, and on every later activation of the object or the component
//   onStart      once, before the first frame in which the component is active and enabled;
//                objects made during a frame first start and run in the next frame
//   onFrame      every frame while active and enabled (after onStart), in scene order
//   onLateFrame  every frame after the delayed calls and sequences (the camera rig)
//   onContact / onTriggerEnter   after the physics step, for contacts gathered during it
//   onOverlay    in the immediate-mode overlay pass
//   onDisabled   when the object or the component stops being active and enabled; deactivating
//                the object also ends the timed sequences of its components
//   onDestroyed  when the object or component is destroyed (if onCreated ran)
//
// Frame order, fixed (World::runFrame):
//   1. queued events: input and button presses, app-state notices, ad network callbacks
//   2. physics step, then contact and trigger callbacks
//   3. onStart hooks due
//   4. onFrame hooks, in scene order
//   5. delayed calls due, then timed sequences due, each in the order they were scheduled
//   6. onLateFrame hooks
//   7. overlay pass (onOverlay)
//   8. end of frame: deferred destruction, then a pending scene load
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/time/Sequence.h"

namespace platform {

class SceneObject;
class Transform;
class World;
struct TypeInfo;
struct Contact;
struct TriggerEvent;
class Overlay;

class Component : public Anchored {
public:
    Component() = default;
    ~Component() override;

    SceneObject& object() const { return *object_; }
    Transform& transform() const;
    World& world() const;
    const TypeInfo& typeInfo() const { return *type_; }
    const std::string& typeName() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    /// Enabled, and its object active in the hierarchy.
    bool isActiveAndEnabled() const;
    bool hasStarted() const { return started_; }

    template <class T>
    T* getComponent() const;

    /// Report a fault of the scene data met by this component, once per site: "Type on path:
    /// field: message". The caller then takes the sound fallback (usually: skip the step).
    void sceneFault(const std::string& field, const std::string& message) const;

    // ---- hooks, called by the engine ----
    virtual void onCreated() {}
    virtual void onEnabled() {}
    virtual void onStart() {}
    virtual void onFrame() {}
    virtual void onLateFrame() {}
    virtual void onContact(const Contact&) {}
    virtual void onTriggerEnter(const TriggerEvent&) {}
    virtual void onOverlay(Overlay&) {}
    virtual void onDisabled() {}
    virtual void onDestroyed() {}

    // ---- timed sequences, owned by this component ----
    /// Start `seq` under this component; it runs at once up to its first wait. A component whose
    /// object is inactive cannot start one (a warning names it).
    SequenceRef startSequence(Sequence seq);
    /// End every sequence of this component without resuming them.
    void stopAllSequences();
    size_t runningSequences() const { return sequences_.size(); }

    // ---- delayed calls of described methods, by name, on game time ----
    void invoke(std::string_view method, double delaySeconds);
    /// Cancel pending calls of `method` on this component (all of them when empty).
    void cancelInvoke(std::string_view method = {});
    bool isInvoking(std::string_view method = {}) const;

private:
    friend class SceneObject;
    friend class World;
    SceneObject* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool enabledState_ = false;  // onEnabled ran and onDisabled has not since
    bool started_ = false;
    uint64_t birthFrame_ = 0;
    std::vector<detail::SequenceState*> sequences_;
    // cloning scratch
    uint32_t cloneEpoch_ = 0;
    Component* cloneCopy_ = nullptr;
    friend struct CloneMap;
};

}  // namespace platform
