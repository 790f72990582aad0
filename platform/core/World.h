// One world per run (tests make one per test): the scenes, the objects that survive scene loads,
// the templates, the clock, the scheduler, the store, the logs, the random source and the services.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Settings.h"
#include "platform/core/TypeInfo.h"
#include "platform/store/Store.h"
#include "platform/system/Log.h"
#include "platform/system/System.h"
#include "platform/time/Clock.h"
#include "platform/time/Random.h"

namespace platform {

/// Subsystems that take part in the frame (physics, navigation, ads, the shooting kit ...).
class Service {
public:
    virtual ~Service() = default;
    virtual void onEvents(World&) {}        ///< frame step 1, after the queued events
    virtual void onPhysics(World&) {}       ///< frame step 2
    virtual void onLateFrame(World&) {}     ///< frame step 6, after the late hooks
    virtual void onOverlayBegin(World&) {}  ///< frame step 7, before the overlay hooks
    virtual void onOverlayEnd(World&) {}    ///< frame step 7, after them
    virtual void onEndFrame(World&) {}      ///< frame step 8, after destruction and loading
    virtual void onSceneUnloading(World&) {}
    virtual void onSceneLoaded(World&) {}
};

/// The screen the game draws on, in pixels.
struct Screen {
    int width = 1920;
    int height = 1080;
};

struct SceneEntry {
    std::string name;
    /// Builds the scene's objects (detached) and places them with World::placeScene.
    std::function<void(World&)> build;
};

struct WorldOptions {
    std::shared_ptr<const TypeRegistry> types;
    std::unique_ptr<Store> store;  ///< a memory store when empty
    uint64_t seed = 1;
};

class World {
public:
    explicit World(WorldOptions options);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    const TypeRegistry& types() const { return *types_; }

    // ---- time ----
    const Clock& clock() const { return clock_; }
    float deltaTime() const { return clock_.deltaTime; }
    float unscaledDeltaTime() const { return clock_.unscaledDeltaTime; }
    double time() const { return clock_.time; }
    double realTime() const { return clock_.realTime; }
    float timeScale() const { return clock_.timeScale; }
    void setTimeScale(float s) { clock_.timeScale = s < 0 ? 0 : s; }
    uint64_t frameCount() const { return clock_.frame; }

    // ---- services ----
    Scheduler& scheduler() { return scheduler_; }
    Random& random() { return random_; }
    Store& store() { return *store_; }
    void setStore(std::unique_ptr<Store> s) { store_ = std::move(s); }
    DebugLog& log() { return log_; }
    Warnings& warnings() { return warnings_; }
    SystemServices& system() { return system_; }
    Screen& screen() { return screen_; }
    Settings& settings() { return settings_; }

    template <class S, class... Args>
    S& addService(Args&&... args) {
        auto s = std::make_unique<S>(std::forward<Args>(args)...);
        S& ref = *s;
        serviceIndex_[std::type_index(typeid(S))] = s.get();
        services_.push_back(std::move(s));
        return ref;
    }
    template <class S>
    S* findService() const {
        auto it = serviceIndex_.find(std::type_index(typeid(S)));
        return it == serviceIndex_.end() ? nullptr : static_cast<S*>(it->second);
    }
    void setOverlay(Overlay* overlay) { overlay_ = overlay; }
    Overlay* overlay() const { return overlay_; }

    // ---- the frame ----
    /// Run one frame of `realStep` seconds in the fixed order written down in Component.h.
    void runFrame(float realStep);
    /// Queue an event for step 1 of the next frame (input, button presses, SDK callbacks).
    void post(std::function<void()> event) { events_.push_back(std::move(event)); }
    bool inFrame() const { return inFrame_; }

    // ---- objects ----
    /// A new active object in the active scene (or under `parent`); its hooks run at once.
    SceneObject* createObject(std::string name, SceneObject* parent = nullptr);
    /// A new object outside the world: scene loaders and clones fill it, then place it.
    std::unique_ptr<SceneObject> createDetached(std::string name);
    /// Put a detached tree into the active scene (or under `parent`) and run its hooks.
    SceneObject* place(std::unique_ptr<SceneObject> root, SceneObject* parent = nullptr);
    /// Put the top-level objects of a scene in place together, then run their hooks in order.
    void placeScene(std::vector<std::unique_ptr<SceneObject>> roots);
    /// Copy `original` (a scene object or a template) with its subtree, components and field
    /// values; references inside the copy point into the copy. The copy is a new top-level
    /// object (or a child of `parent`) at the given world position and rotation.
    SceneObject* instantiate(SceneObject& original, const Vec3& position, const Quat& rotation,
                             SceneObject* parent = nullptr);
    /// The same copy, kept detached (scene loaders place template instances themselves).
    std::unique_ptr<SceneObject> cloneDetached(SceneObject& original);
    /// Detached copies of a scene's top-level objects together: references from one to another
    /// point into the copies, and the local poses are the originals' to the bit (a scene loaded
    /// from a copy plays exactly as one built from its file).
    std::vector<std::unique_ptr<SceneObject>> cloneScene(const std::vector<SceneObject*>& roots);
    /// Destroy at the end of this frame, or after `delaySeconds` of game time.
    void destroy(SceneObject* object, double delaySeconds = 0);
    void destroy(Component* component);
    /// Keep the object (its top-level ancestor) through scene loads.
    void dontDestroyOnLoad(SceneObject* object);

    // ---- lookup ----
    /// First active object with that name, in scene order.
    SceneObject* find(std::string_view name) const;
    /// First object with that name, active or not.
    SceneObject* findAny(std::string_view name) const;
    size_t countActiveNamed(std::string_view name) const;
    /// First active object with the tag, in scene order (clones after the scene's own objects).
    SceneObject* findWithTag(std::string_view tag) const;
    /// Every active object with the tag, in scene order.
    const std::vector<SceneObject*>& findAllWithTag(std::string_view tag) const;
    /// "A/B/C": first top-level object named A, its child B, that one's child C.
    SceneObject* findPath(std::string_view path) const;
    /// Depth-first over the objects that survive scene loads, then the active scene's.
    void forEachObject(const std::function<void(SceneObject&)>& fn) const;
    /// Every live component of `type` (or a type derived from it), in scene order.
    std::vector<Component*> componentsOf(const TypeInfo& type) const;
    template <class T>
    T* findComponent() const;
    const std::vector<std::unique_ptr<SceneObject>>& sceneRoots() const { return sceneRoots_; }
    const std::vector<std::unique_ptr<SceneObject>>& persistentRoots() const { return persistentRoots_; }

    // ---- templates ----
    /// A template by name (built on first use by the prototype loader); null if unknown, and
    /// null for one whose tree is being built now (it would be built inside itself for ever).
    SceneObject* prototype(std::string_view name);
    /// The templates whose trees are being built now, outermost first. The loader keeps it, so
    /// that a template that includes or refers to one of them is reported as a cycle.
    std::vector<std::string>& prototypesBuilding() { return prototypesBuilding_; }
    SceneObject* addPrototype(std::unique_ptr<SceneObject> root);
    void setPrototypeLoader(std::function<std::unique_ptr<SceneObject>(World&, std::string_view)> loader) {
        prototypeLoader_ = std::move(loader);
    }

    // ---- scenes ----
    void setBuildList(std::vector<SceneEntry> scenes) { buildList_ = std::move(scenes); }
    const std::vector<SceneEntry>& buildList() const { return buildList_; }
    int buildIndexOf(std::string_view name) const;
    /// Load at the end of the frame. An unknown name or index is a warning and changes nothing.
    void loadScene(int buildIndex);
    void loadScene(std::string_view name);
    /// Load at once (between frames: the driver's start and load, tests).
    bool loadSceneNow(int buildIndex);
    const std::string& activeSceneName() const { return activeSceneName_; }
    int activeSceneIndex() const { return activeSceneIndex_; }
    bool sceneLoadPending() const { return pendingLoad_ >= 0; }

    /// Run the end-of-frame step now (between frames: after the driver's calls).
    void flushEndOfFrame();

private:
    friend class SceneObject;
    friend class Component;

    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using Index = std::unordered_map<std::string, std::vector<SceneObject*>, NameHash, std::equal_to<>>;

    void setActive(SceneObject& o, bool active);
    void activateSubtree(SceneObject& root);
    void deactivateSubtree(SceneObject& root);
    void runCreatedEnabled(Component& c);
    void componentAdded(Component& c);
    void setComponentEnabled(Component& c, bool enabled);
    void reparent(SceneObject& o, SceneObject* parent, bool keepWorldPose);
    void placeTree(SceneObject& root, SceneObject::Placement p);
    void indexAdd(Index& idx, const std::string& key, SceneObject* o);
    void indexRemove(Index& idx, const std::string& key, SceneObject* o);
    void renamed(SceneObject& o, const std::string& oldName);
    void retagged(SceneObject& o, const std::string& oldTag);
    void setActiveInHierarchy(SceneObject& o, bool v);
    void runStarts();
    void rebuildLists();
    void flushDestroys();
    void destroyNow(std::vector<SceneObject*>& batch);
    void doLoad(int buildIndex);
    void unloadScene();
    std::unique_ptr<SceneObject> cloneTree(SceneObject& original, uint32_t epoch);
    void copyFields(SceneObject& original, uint32_t epoch);
    void startSequenceOf(Component& c, Sequence seq, SequenceRef& out);
    void stopSequencesOf(Component& c);

    std::shared_ptr<const TypeRegistry> types_;
    Clock clock_;
    Scheduler scheduler_;
    Random random_;
    std::unique_ptr<Store> store_;
    DebugLog log_;
    Warnings warnings_;
    SystemServices system_;
    Screen screen_;
    Settings settings_;
    std::vector<std::unique_ptr<Service>> services_;
    std::unordered_map<std::type_index, Service*> serviceIndex_;
    Overlay* overlay_ = nullptr;

    std::vector<std::function<void()>> events_;
    bool inFrame_ = false;

    std::vector<std::unique_ptr<SceneObject>> persistentRoots_;
    std::vector<std::unique_ptr<SceneObject>> sceneRoots_;
    std::vector<std::unique_ptr<SceneObject>> prototypes_;
    std::unordered_map<std::string, SceneObject*, NameHash, std::equal_to<>> prototypeByName_;
    std::function<std::unique_ptr<SceneObject>(World&, std::string_view)> prototypeLoader_;
    std::vector<std::string> prototypesBuilding_;
    uint64_t nextOrder_ = 1;
    uint32_t cloneEpoch_ = 0;

    Index byName_;
    Index activeByTag_;

    bool listsDirty_ = true;
    /// Goes up whenever the objects, their order or their components change (with listsDirty_,
    /// which the frame clears): componentsOf keeps its answers until it does.
    uint64_t structureGen_ = 0;
    void structureChanged() {
        listsDirty_ = true;
        ++structureGen_;
    }
    struct TypeList {
        uint64_t gen = ~0ull;
        std::vector<Component*> list;
    };
    mutable std::unordered_map<const TypeInfo*, TypeList> componentsByType_;
    std::vector<Component*> frameList_, lateList_, overlayList_;
    std::vector<Ref<Component>> pendingStart_;
    std::vector<Ref<SceneObject>> destroyQueue_;
    std::vector<Ref<Component>> componentDestroyQueue_;

    std::vector<SceneEntry> buildList_;
    std::string activeSceneName_;
    int activeSceneIndex_ = -1;
    int pendingLoad_ = -1;
    bool tearingDown_ = false;
};

// ---- templates that need the world ----

template <class T>
T* SceneObject::addComponent() {
    const TypeInfo* type = world().types().template of<T>();
    if (!type) {
        world().warnings().error("component type not registered: " + std::string(typeid(T).name()));
        return nullptr;
    }
    return static_cast<T*>(attachComponent(std::make_unique<T>(), *type));
}

template <class T>
T* SceneObject::getComponent() const {
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
T* SceneObject::getComponentInChildren(bool includeInactive) const {
    if (includeInactive || activeInHierarchy_)
        if (T* t = getComponent<T>()) return t;
    for (auto& ch : children_)
        if (T* t = ch->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
T* Component::getComponent() const {
    return object_->getComponent<T>();
}

template <class T>
T* World::findComponent() const {
    T* found = nullptr;
    auto visit = [&found](const auto& self, const SceneObject& o) -> void {
        if (found) return;
        if ((found = o.getComponent<T>())) return;
        for (auto& ch : o.children()) self(self, *ch);
    };
    for (auto& r : persistentRoots_) visit(visit, *r);
    for (auto& r : sceneRoots_) visit(visit, *r);
    return found;
}

}  // namespace platform
