// A scene object: name, tag, active flag, transform, ordered children and ordered components.
// The world owns top-level objects; objects own their children and components.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace platform {

class World;
class Component;
struct TypeInfo;

class SceneObject : public Anchored {
public:
    /// Where an object lives: built but not yet placed, in the active scene, among the objects
    /// that survive scene loads, or among the templates (never active, never run).
    enum class Placement : uint8_t { Detached, Scene, Persistent, Prototype };

    SceneObject(World& world, std::string name);
    ~SceneObject() override;

    World& world() const { return *world_; }
    const std::string& name() const { return name_; }
    void setName(std::string name);
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag);
    bool compareTag(std::string_view t) const { return tag_ == t; }

    bool activeSelf() const { return activeSelf_; }
    /// Active itself and every ancestor active, and placed in the running world.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Activation runs "created" (first time) and "enabled" hooks; deactivation runs "disabled"
    /// and ends the timed sequences of the subtree.
    void setActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    SceneObject* parent() const { return parent_; }
    SceneObject* root();
    const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
    size_t childCount() const { return children_.size(); }
    SceneObject* child(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
    SceneObject* findChild(std::string_view name) const;
    /// Move under `parent` (null: to the top level of the object's scene), keeping the world
    /// pose unless `keepWorldPose` is false.
    void setParent(SceneObject* parent, bool keepWorldPose = true);
    /// Append a detached child while building a tree (scene loading, tests); a child given to
    /// a placed object is placed at once and its hooks run.
    SceneObject* addChild(std::unique_ptr<SceneObject> child);
    bool isDescendantOf(const SceneObject& ancestor) const;
    /// Slash-separated names from the top-level object down to this one.
    std::string path() const;

    // ---- components ----
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    /// Add a component of a registered type; hooks run at once if the object is active.
    template <class T>
    T* addComponent();
    Component* addComponent(const TypeInfo& type);
    template <class T>
    T* getComponent() const;
    /// First `T` on this object or its descendants, this object first, depth first.
    template <class T>
    T* getComponentInChildren(bool includeInactive = true) const;
    Component* getComponent(const TypeInfo& type) const;

    Placement placement() const { return placement_; }
    bool isPendingDestroy() const { return pendingDestroy_; }
    uint64_t order() const { return order_; }

private:
    friend class World;
    friend class Component;
    friend struct CloneMap;

    Component* attachComponent(std::unique_ptr<Component> c, const TypeInfo& type);
    void setPlacementRecursive(Placement p);

    World* world_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool pendingDestroy_ = false;
    bool deleting_ = false;
    Placement placement_ = Placement::Detached;
    uint64_t order_ = 0;
    SceneObject* parent_ = nullptr;
    Transform transform_;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    // cloning scratch
    uint32_t cloneEpoch_ = 0;
    SceneObject* cloneCopy_ = nullptr;
};

}  // namespace platform
