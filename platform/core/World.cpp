/*
 * Owns the trees of scene objects and drives them frame by frame: events, physics, then start,
 * frame, late and overlay hooks, and at the end the queued destructions and a pending scene load.
 * Objects are built detached, then placed, which numbers them and indexes them by name, then
 * activated, which runs their component hooks. Hooks may call back into the world, so state flags
 * are set before a hook runs and queues are moved aside before they are walked. destroy() only
 * marks and queues; flushDestroys() does the freeing, after taking the objects out of the indexes.
 */
#include "platform/core/World.h"

#include <algorithm>
#include <cassert>

namespace platform {

namespace {
// findAllWithTag() returns a reference, so an unknown tag needs an empty list that outlives the
// call.
const std::vector<SceneObject*> kNoObjects;

// Detached objects and prototypes fail this test, which keeps them out of the name and tag indexes
// and makes destroy() and reparent() refuse them.
bool placedInWorld(SceneObject::Placement p) {
    return p == SceneObject::Placement::Scene || p == SceneObject::Placement::Persistent;
}

// Parents come before their children. The child count is read again on each turn, so children
// appended by `fn` are visited as well; `fn` must not free the object it is given, whose children
// are read afterwards.
template <class F>
void dfs(SceneObject& o, F&& fn) {
    fn(o);
    for (size_t i = 0; i < o.childCount(); ++i) dfs(*o.child(i), fn);
}
}  // namespace

World::World(WorldOptions options)
    : types_(std::move(options.types)), scheduler_(clock_), random_(options.seed), store_(std::move(options.store)) {
    assert(types_ && "a World needs a type registry");
    if (!store_) store_ = std::make_unique<MemoryStore>();
    // The owner's list holds one reference to each sequence, given back here when the scheduler is
    // done with it. stopSequencesOf() empties that list before it cancels and releases the states
    // itself, so a report arriving from there finds nothing and no reference is dropped twice.
    scheduler_.onSequenceGone = [](Component* owner, detail::SequenceState* s) {
        auto& list = owner->sequences_;
        auto it = std::find(list.begin(), list.end(), s);
        if (it != list.end()) {
            list.erase(it);
            detail::releaseSequenceState(s);
        }
    };
}

World::~World() {
    // Set before anything goes, so that a destroy() call made during tear-down returns at once
    // instead of queueing.
    tearingDown_ = true;
    // No hooks at tear-down: the objects simply go, and every handle to them reads empty.
    frameList_.clear();
    lateList_.clear();
    overlayList_.clear();
    pendingStart_.clear();
    destroyQueue_.clear();
    componentDestroyQueue_.clear();
    byName_.clear();
    activeByTag_.clear();
    while (!sceneRoots_.empty()) sceneRoots_.pop_back();
    while (!persistentRoots_.empty()) persistentRoots_.pop_back();
    while (!prototypes_.empty()) prototypes_.pop_back();
    services_.clear();
}

// ------------------------------------------------------------------ the frame

void World::runFrame(float realStep) {
    clock_.advance(realStep);
    inFrame_ = true;

    // Services are walked by index everywhere: a service may add another while it runs.
    // 1. queued events (those posted while delivering wait for the next frame)
    if (!events_.empty()) {
        auto events = std::move(events_);
        events_.clear();
        for (auto& e : events) e();
    }
    for (size_t i = 0; i < services_.size(); ++i) services_[i]->onEvents(*this);
    system_.update();  // the outcome of a web address being opened

    // 2. physics and its contacts
    for (size_t i = 0; i < services_.size(); ++i) services_[i]->onPhysics(*this);

    // 3. start hooks
    runStarts();

    // 4. per-frame hooks; the list is a snapshot, so objects made now first run next frame
    if (listsDirty_) rebuildLists();
    for (size_t i = 0; i < frameList_.size(); ++i) {
        Component* c = frameList_[i];
        // The list stays as it was when an earlier hook disables or destroys something, so the
        // state is tested right before each call. A component whose onStart is still to come gets
        // no frame hook either.
        if (c->started_ && c->enabledState_ && !c->object_->pendingDestroy_) c->onFrame();
    }

    // 5. delayed calls, then timed sequences
    scheduler_.runDueCalls();
    scheduler_.runDueSequences();

    // 6. late hooks
    for (size_t i = 0; i < lateList_.size(); ++i) {
        Component* c = lateList_[i];
        if (c->started_ && c->enabledState_ && !c->object_->pendingDestroy_) c->onLateFrame();
    }
    for (size_t i = 0; i < services_.size(); ++i) services_[i]->onLateFrame(*this);

    // 7. overlay
    for (size_t i = 0; i < services_.size(); ++i) services_[i]->onOverlayBegin(*this);
    if (overlay_) {
        for (size_t i = 0; i < overlayList_.size(); ++i) {
            Component* c = overlayList_[i];
            // started_ is not asked for here, so a component may draw its overlay before its
            // onStart has run.
            if (c->enabledState_ && !c->object_->pendingDestroy_) c->onOverlay(*overlay_);
        }
    }
    for (size_t i = 0; i < services_.size(); ++i) services_[i]->onOverlayEnd(*this);

    // 8. end of frame
    flushEndOfFrame();
    inFrame_ = false;
    // By now the destructions and any scene load are done, so services see the scene the next
    // frame begins with.
    for (size_t i = 0; i < services_.size(); ++i) services_[i]->onEndFrame(*this);
}

// Components created or enabled by an onStart land in the emptied pendingStart_ and wait for a
// later call. Starting comes before the frame hooks, so a component can get its onStart and its
// first onFrame in the same frame.
void World::runStarts() {
    if (pendingStart_.empty()) return;
    auto list = std::move(pendingStart_);
    pendingStart_.clear();
    std::vector<Ref<Component>> keep;
    for (auto& r : list) {
        Component* c = r.get();
        if (!c || c->started_ || c->object_->pendingDestroy_) continue;
        // A component created in frame 7 has birthFrame_ 7, is kept while the clock says 7 and
        // starts in frame 8 at the earliest. A disabled one is kept for as long as it stays
        // disabled.
        if (c->birthFrame_ >= clock_.frame || !c->enabledState_) {
            keep.push_back(std::move(r));
            continue;
        }
        c->started_ = true;
        c->onStart();
    }
    // The components held back are older than those queued during the loop, so they go in front
    // and the start order stays the order of creation.
    if (!keep.empty()) {
        for (auto& r : pendingStart_) keep.push_back(std::move(r));
        pendingStart_ = std::move(keep);
    }
}

// The walk fixes the order of the hooks: persistent objects before scene objects, parents before
// children. Inactive and disabled components are listed too, since runFrame() tests their state at
// each call.
void World::rebuildLists() {
    frameList_.clear();
    lateList_.clear();
    overlayList_.clear();
    auto visit = [this](SceneObject& o) {
        for (auto& c : o.components_) {
            uint32_t h = c->type_->hooks;
            if (h & kHookFrame) frameList_.push_back(c.get());
            if (h & kHookLateFrame) lateList_.push_back(c.get());
            if (h & kHookOverlay) overlayList_.push_back(c.get());
        }
    };
    for (auto& r : persistentRoots_) dfs(*r, visit);
    for (auto& r : sceneRoots_) dfs(*r, visit);
    listsDirty_ = false;
}

void World::flushEndOfFrame() {
    flushDestroys();
    // -1 means that no load is waiting. Queued destructions run first, so those objects get their
    // hooks before the old scene is unloaded; the second flush takes what the load itself has
    // queued.
    if (pendingLoad_ >= 0) {
        int idx = pendingLoad_;
        pendingLoad_ = -1;  // a load asked for while this one builds waits for the next frame's end
        doLoad(idx);
        flushDestroys();
    }
}

// ------------------------------------------------------------------ activation

void World::setActive(SceneObject& o, bool active) {
    if (o.activeSelf_ == active) return;
    o.activeSelf_ = active;
    // A top-level object has no parent to ask, so being placed in the world counts as having an
    // active one. Under an inactive parent only the object's own flag changes, and its hooks wait
    // until activateSubtree() reaches it from above.
    bool parentActive = o.parent_ ? o.parent_->activeInHierarchy_ : placedInWorld(o.placement_);
    if (!parentActive) return;
    if (active) {
        activateSubtree(o);
    } else {
        deactivateSubtree(o);
    }
}

// Flag and tag index change together, so activeByTag_ lists placed, active objects only. The early
// return keeps an object from being added or removed twice.
void World::setActiveInHierarchy(SceneObject& o, bool v) {
    if (o.activeInHierarchy_ == v) return;
    o.activeInHierarchy_ = v;
    if (!placedInWorld(o.placement_)) return;
    if (v) {
        indexAdd(activeByTag_, o.tag_, &o);
    } else {
        indexRemove(activeByTag_, o.tag_, &o);
    }
}

// Works in two passes: the whole subtree is marked active and indexed by tag before the first hook
// runs, so a hook in the parent already finds its children through findWithTag(). An object
// switched off itself cuts off everything below it.
void World::activateSubtree(SceneObject& root) {
    std::vector<SceneObject*> newly;
    auto collect = [&](auto& self, SceneObject& o) -> void {
        if (!o.activeSelf_) return;
        if (!o.activeInHierarchy_) {
            setActiveInHierarchy(o, true);
            newly.push_back(&o);
        }
        for (auto& c : o.children_) self(self, *c);
    };
    collect(collect, root);
    for (SceneObject* o : newly) {
        // hooks may add components as they run: walk by index
        for (size_t i = 0; i < o->components_.size(); ++i) runCreatedEnabled(*o->components_[i]);
    }
}

// The mirror of activateSubtree(): every flag in the subtree is cleared before the first
// onDisabled runs. enabledState_ drops before the hook, so a nested call cannot disable the
// component a second time. Sequences are stopped for disabled components as well.
void World::deactivateSubtree(SceneObject& root) {
    std::vector<SceneObject*> gone;
    auto collect = [&](auto& self, SceneObject& o) -> void {
        if (!o.activeInHierarchy_) return;
        setActiveInHierarchy(o, false);
        gone.push_back(&o);
        for (auto& c : o.children_) self(self, *c);
    };
    collect(collect, root);
    for (SceneObject* o : gone) {
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (c.enabledState_) {
                c.enabledState_ = false;
                c.onDisabled();
            }
        }
        for (size_t i = 0; i < o->components_.size(); ++i) stopSequencesOf(*o->components_[i]);
    }
}

// onCreated runs once in a component's life, at the first activation of its object and even if the
// component is disabled. onEnabled runs each time the component becomes effectively enabled;
// enabledState_ records that it did, so onDisabled is called only as its counterpart.
void World::runCreatedEnabled(Component& c) {
    SceneObject& o = *c.object_;
    if (!o.activeInHierarchy_) return;
    if (!c.created_) {
        c.created_ = true;
        c.birthFrame_ = clock_.frame;
        pendingStart_.emplace_back(&c);
        c.onCreated();
    }
    // Asked afresh, because onCreated may have disabled the component, switched off its object or
    // destroyed it.
    if (c.enabled_ && !c.enabledState_ && o.activeInHierarchy_ && !o.pendingDestroy_) {
        c.enabledState_ = true;
        c.onEnabled();
    }
}

void World::componentAdded(Component& c) {
    structureChanged();
    if (c.object_->activeInHierarchy_) runCreatedEnabled(c);
}

// On an inactive object only the wish is recorded, and activation acts on it later. Disabling a
// component leaves its timed sequences running; they stop when the object is deactivated or the
// component is destroyed.
void World::setComponentEnabled(Component& c, bool enabled) {
    if (c.enabled_ == enabled) return;
    c.enabled_ = enabled;
    if (!c.object_->activeInHierarchy_) return;
    if (enabled) {
        runCreatedEnabled(c);
    } else if (c.enabledState_) {
        c.enabledState_ = false;
        c.onDisabled();
    }
}

// ------------------------------------------------------------------ sequences

void World::startSequenceOf(Component& c, Sequence seq, SequenceRef& out) {
    if (!seq) return;
    if (!c.object_->activeInHierarchy_ || c.object_->pendingDestroy_) {
        warnings_.warn("sequence " + c.type_->name + " " + c.object_->path(),
                       c.type_->name + " on " + c.object_->path() +
                           " cannot start a timed sequence while its object is inactive; the sequence is dropped");
        return;
    }
    detail::SequenceState* s = scheduler_.start(&c, std::move(seq));
    // The reference, the owner's list and `out` must all be in place before resume(), since the
    // sequence may run to its end in there: onSequenceGone then finds it in the list, and its body
    // can already use the caller's handle.
    ++s->refs;  // the owner's
    c.sequences_.push_back(s);
    out = SequenceRef(s);
    scheduler_.resume(s);
}

// The list is moved out first, so onSequenceGone cannot erase from it during the walk. Each state
// is released after its cancel, because this reference may be the last one keeping it alive.
void World::stopSequencesOf(Component& c) {
    if (c.sequences_.empty()) return;
    auto list = std::move(c.sequences_);
    c.sequences_.clear();
    for (auto* s : list) {
        scheduler_.cancel(s);
        detail::releaseSequenceState(s);
    }
}

// ------------------------------------------------------------------ objects

std::unique_ptr<SceneObject> World::createDetached(std::string name) {
    return std::make_unique<SceneObject>(*this, std::move(name));
}

SceneObject* World::createObject(std::string name, SceneObject* parent) {
    return place(createDetached(std::move(name)), parent);
}

// order_ is given once, when an object first enters the world, and survives a later move between
// scene and persistent. It must be set before indexAdd(), which sorts by it.
void World::placeTree(SceneObject& root, SceneObject::Placement p) {
    dfs(root, [&](SceneObject& o) {
        bool wasPlaced = placedInWorld(o.placement_);
        o.placement_ = p;
        if (!wasPlaced && placedInWorld(p)) {
            o.order_ = nextOrder_++;
            indexAdd(byName_, o.name_, &o);
        }
    });
}

// Takes over ownership and hands back a plain pointer. Indexing comes before activation, so the
// hooks can already look the new objects up by name. Under a detached or prototype parent the tree
// takes that placement and stays unindexed and inactive.
SceneObject* World::place(std::unique_ptr<SceneObject> root, SceneObject* parent) {
    if (!root) return nullptr;
    SceneObject* r = root.get();
    structureChanged();
    if (parent) {
        r->parent_ = parent;
        r->transform_.markSubtreeDirty();
        parent->children_.push_back(std::move(root));
        placeTree(*r, parent->placement_);
        if (parent->activeInHierarchy_ && r->activeSelf_) activateSubtree(*r);
    } else {
        sceneRoots_.push_back(std::move(root));
        placeTree(*r, SceneObject::Placement::Scene);
        if (r->activeSelf_) activateSubtree(*r);
    }
    return r;
}

// All roots are placed before any is activated, so a hook in the first root can reach objects of
// the last one through findAny() or findPath().
void World::placeScene(std::vector<std::unique_ptr<SceneObject>> roots) {
    std::vector<SceneObject*> placed;
    for (auto& r : roots) {
        if (!r) continue;
        placed.push_back(r.get());
        sceneRoots_.push_back(std::move(r));
        placeTree(*placed.back(), SceneObject::Placement::Scene);
    }
    structureChanged();
    for (SceneObject* r : placed)
        if (r->activeSelf_ && !r->deleting_) activateSubtree(*r);
}

// Builds the copy's objects and components without running hooks or copying fields; copyFields()
// must follow with the same epoch. Each original remembers its copy in cloneCopy_, which links the
// two without a lookup table, and the epoch tells these marks from those of earlier clonings.
std::unique_ptr<SceneObject> World::cloneTree(SceneObject& original, uint32_t epoch) {
    auto copy = createDetached(original.name_);
    copy->tag_ = original.tag_;
    copy->activeSelf_ = original.activeSelf_;
    copy->transform_.setLocalPosition(original.transform_.localPosition());
    copy->transform_.setLocalRotation(original.transform_.localRotation());
    copy->transform_.setLocalScale(original.transform_.localScale());
    original.cloneEpoch_ = epoch;
    original.cloneCopy_ = copy.get();
    for (auto& c : original.components_) {
        auto nc = c->type_->factory();
        nc->object_ = copy.get();
        nc->type_ = c->type_;
        nc->enabled_ = c->enabled_;
        c->cloneEpoch_ = epoch;
        c->cloneCopy_ = nc.get();
        copy->components_.push_back(std::move(nc));
    }
    for (auto& ch : original.children_) {
        auto cc = cloneTree(*ch, epoch);
        cc->parent_ = copy.get();
        cc->transform_.markSubtreeDirty();
        copy->children_.push_back(std::move(cc));
    }
    return copy;
}

// Runs only after cloneTree() has covered everything being cloned, since a field may refer to an
// object or component further on in the tree. Static fields belong to the type rather than to one
// component and are skipped.
void World::copyFields(SceneObject& original, uint32_t epoch) {
    CloneMap map{epoch};
    dfs(original, [&](SceneObject& o) {
        for (auto& c : o.components_) {
            Component& dst = *c->cloneCopy_;
            for (const FieldInfo* f : c->type_->allFields)
                if (!f->isStatic) f->copy(*c, dst, map);
        }
    });
}

std::unique_ptr<SceneObject> World::cloneDetached(SceneObject& original) {
    uint32_t epoch = ++cloneEpoch_;
    auto copy = cloneTree(original, epoch);
    copyFields(original, epoch);
    return copy;
}

// All roots share one epoch and all are copied before the first field is, so references from one
// root into another can be matched to the copies too.
std::vector<std::unique_ptr<SceneObject>> World::cloneScene(const std::vector<SceneObject*>& roots) {
    const uint32_t epoch = ++cloneEpoch_;
    std::vector<std::unique_ptr<SceneObject>> out;
    out.reserve(roots.size());
    for (SceneObject* r : roots) out.push_back(cloneTree(*r, epoch));
    for (SceneObject* r : roots) copyFields(*r, epoch);
    for (SceneObject* r : roots)
        dfs(*r, [](SceneObject& o) {
            // the copy's setters normalised the rotation once more: take the stored values as they are
            Transform& t = o.cloneCopy_->transform_;
            t.localPosition_ = o.transform_.localPosition_;
            t.localRotation_ = o.transform_.localRotation_;
            t.localScale_ = o.transform_.localScale_;
        });
    return out;
}

// Position and rotation are given in world space and turned into the parent's space. Under an
// unrotated, unscaled parent at x = 10, an object asked for at x = 12 gets local x = 2. The scale
// stays the original's local one. The pose is set before place(), so onCreated already sees it.
SceneObject* World::instantiate(SceneObject& original, const Vec3& position, const Quat& rotation,
                                SceneObject* parent) {
    uint32_t epoch = ++cloneEpoch_;
    auto copy = cloneTree(original, epoch);
    copyFields(original, epoch);
    if (parent) {
        Transform& pt = parent->transform();
        copy->transform_.setLocalPosition(pt.inverseTransformPoint(position));
        copy->transform_.setLocalRotation(pt.rotation().inverse() * rotation);
    } else {
        copy->transform_.setLocalPosition(position);
        copy->transform_.setLocalRotation(rotation);
    }
    return place(std::move(copy), parent);
}

// Moves the owning pointer between containers without destroying or recreating anything. Making an
// object a child of itself or of its own descendant is refused, as it would cut a loop off from
// the roots and send the walks round forever.
void World::reparent(SceneObject& o, SceneObject* parent, bool keepWorldPose) {
    if (parent == o.parent_) return;
    if (parent && (parent == &o || parent->isDescendantOf(o))) {
        warnings_.warn("reparent " + o.path(),
                       "cannot make " + o.path() + " a child of its own descendant " + parent->path());
        return;
    }
    if (o.placement_ == SceneObject::Placement::Detached || o.placement_ == SceneObject::Placement::Prototype ||
        (parent && !placedInWorld(parent->placement_))) {
        warnings_.warn("reparent " + o.path(), "only objects placed in the world can change parent: " + o.path());
        return;
    }
    // Read while the old parent is still in place; after the move these would be computed from the
    // new one.
    Vec3 wp = o.transform_.position();
    Quat wr = o.transform_.rotation();
    Vec3 ws = o.transform_.lossyScale();
    bool wasActive = o.activeInHierarchy_;

    // take the owning pointer out of its current container
    std::unique_ptr<SceneObject> holder;
    auto takeFrom = [&](std::vector<std::unique_ptr<SceneObject>>& v) {
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (it->get() == &o) {
                holder = std::move(*it);
                v.erase(it);
                return;
            }
        }
    };
    if (o.parent_) {
        takeFrom(o.parent_->children_);
    } else if (o.placement_ == SceneObject::Placement::Persistent) {
        takeFrom(persistentRoots_);
    } else {
        takeFrom(sceneRoots_);
    }
    assert(holder);
    SceneObject::Placement placement = o.placement_;
    if (parent) {
        o.parent_ = parent;
        placement = parent->placement_;
        parent->children_.push_back(std::move(holder));
    } else {
        o.parent_ = nullptr;
        (placement == SceneObject::Placement::Persistent ? persistentRoots_ : sceneRoots_).push_back(std::move(holder));
    }
    o.transform_.markSubtreeDirty();  // under another parent: another world pose
    // Placement follows the new parent through the whole subtree. An object moved to the top level
    // keeps the placement it had, so a child of a persistent object becomes a persistent root.
    if (placement != o.placement_) dfs(o, [&](SceneObject& x) { x.placement_ = placement; });
    if (keepWorldPose) {
        o.transform_.setPosition(wp);
        o.transform_.setRotation(wr);
        Vec3 ps = parent ? parent->transform_.lossyScale() : Vec3::one();
        // Dividing by the parent's scale keeps the size in the world: world scale 6 under a parent
        // of scale 2 gives local 3. On an axis where the parent's scale is 0 the world value is
        // used as it is.
        auto div = [](float a, float b) { return b == 0.0f ? a : a / b; };
        o.transform_.setLocalScale({div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)});
    }
    structureChanged();
    // Hooks run only if the move changes the effective state; an object active both before and
    // after gets neither onDisabled nor onEnabled.
    bool parentActive = parent ? parent->activeInHierarchy_ : true;
    bool nowActive = o.activeSelf_ && parentActive;
    if (nowActive && !wasActive) {
        activateSubtree(o);
    } else if (!nowActive && wasActive) {
        deactivateSubtree(o);
    }
}

void World::dontDestroyOnLoad(SceneObject* object) {
    if (!object) return;
    SceneObject* r = object->root();
    if (r != object)
        warnings_.warn("dontDestroyOnLoad " + object->path(), object->path() +
                                                                  " is not a top-level object; its top-level object " +
                                                                  r->name() + " is kept through scene loads instead");
    // Objects that are already persistent, detached or prototypes need no move. For the rest the
    // change of list is what counts, as unloadScene() takes its objects from sceneRoots_ alone.
    if (r->placement_ != SceneObject::Placement::Scene) return;
    for (auto it = sceneRoots_.begin(); it != sceneRoots_.end(); ++it) {
        if (it->get() == r) {
            persistentRoots_.push_back(std::move(*it));
            sceneRoots_.erase(it);
            break;
        }
    }
    dfs(*r, [](SceneObject& x) { x.placement_ = SceneObject::Placement::Persistent; });
    structureChanged();
}

void World::destroy(SceneObject* object, double delaySeconds) {
    if (!object || tearingDown_) return;
    if (delaySeconds > 0) {
        // The delayed call holds a handle rather than a pointer, so if the object has gone in the
        // meantime nothing happens.
        Ref<SceneObject> r(object);
        scheduler_.after(delaySeconds, [this, r] {
            if (SceneObject* o = r.get()) destroy(o);
        });
        return;
    }
    if (!placedInWorld(object->placement_)) {
        warnings_.warn("destroy " + object->path(),
                       "only objects placed in the world can be destroyed: " + object->path());
        return;
    }
    if (object->pendingDestroy_) return;
    // Marking the whole subtree at once makes runFrame() skip its hooks for the rest of the frame,
    // while the memory stays until the flush. A second destroy() of the object, or of anything
    // below it, then returns early.
    dfs(*object, [](SceneObject& x) { x.pendingDestroy_ = true; });
    destroyQueue_.emplace_back(object);
}

// The component is not marked, so its hooks go on until the flush. If it is queued twice, the
// second handle reads empty by then and is passed over.
void World::destroy(Component* component) {
    if (!component || tearingDown_) return;
    componentDestroyQueue_.emplace_back(component);
}

// Loops until both queues are empty, because onDisabled and onDestroyed may queue more. A
// component leaves its object's list only after its hooks have run and its sequences are stopped,
// as erasing the entry frees it.
void World::flushDestroys() {
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        if (!componentDestroyQueue_.empty()) {
            auto comps = std::move(componentDestroyQueue_);
            componentDestroyQueue_.clear();
            for (auto& r : comps) {
                Component* c = r.get();
                if (!c) continue;
                if (c->enabledState_) {
                    c->enabledState_ = false;
                    c->onDisabled();
                }
                if (c->created_) c->onDestroyed();
                stopSequencesOf(*c);
                auto& list = c->object_->components_;
                for (auto it = list.begin(); it != list.end(); ++it) {
                    if (it->get() == c) {
                        list.erase(it);
                        break;
                    }
                }
                structureChanged();
            }
        }
        if (!destroyQueue_.empty()) {
            auto queued = std::move(destroyQueue_);
            destroyQueue_.clear();
            std::vector<SceneObject*> batch;
            for (auto& r : queued)
                if (SceneObject* o = r.get(); o && !o->deleting_) batch.push_back(o);
            destroyNow(batch);
        }
    }
}

// Frees the batch in stages: all onDisabled hooks, then all onDestroyed hooks, then the indexes,
// and the memory last. While hooks run the whole subtree therefore still exists, and a destroy()
// called by one of them only queues for the next round of flushDestroys().
void World::destroyNow(std::vector<SceneObject*>& batch) {
    if (batch.empty()) return;
    // A queued object below another queued one goes with its ancestor.
    for (SceneObject* o : batch) o->deleting_ = true;
    // componentsOf() leaves out objects marked deleting_, so the new generation makes it drop
    // lists cached before the marks were set.
    ++structureGen_;
    std::vector<SceneObject*> roots;
    // With A, its child B and an unrelated C in the batch, only A and C become roots. Erasing B
    // separately would touch memory already freed with A.
    for (SceneObject* o : batch) {
        bool underAnother = false;
        for (SceneObject* p = o->parent_; p; p = p->parent_)
            if (p->deleting_) underAnother = true;
        if (!underAnother) roots.push_back(o);
    }
    std::vector<SceneObject*> all;
    for (SceneObject* r : roots) dfs(*r, [&](SceneObject& x) { all.push_back(&x); });

    for (SceneObject* o : all)
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (c.enabledState_) {
                c.enabledState_ = false;
                c.onDisabled();
            }
        }
    for (SceneObject* o : all)
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (c.created_) c.onDestroyed();
            stopSequencesOf(c);
        }

    // The hooks may have changed the subtrees: look again before letting go.
    all.clear();
    for (SceneObject* r : roots) dfs(*r, [&](SceneObject& x) { all.push_back(&x); });
    for (SceneObject* o : all) {
        if (!o->deleting_) ++structureGen_;
        o->deleting_ = true;
        o->pendingDestroy_ = true;
        // Hooks may have started sequences or delayed calls after the first round of stopping, so
        // these are cancelled again before their owner is freed.
        for (auto& c : o->components_) {
            stopSequencesOf(*c);
            scheduler_.cancelInvoke(c.get(), {});
        }
        setActiveInHierarchy(*o, false);
        if (placedInWorld(o->placement_)) indexRemove(byName_, o->name_, o);
    }
    bool fromRoots = false;
    for (SceneObject* r : roots) {
        if (SceneObject* p = r->parent_) {
            auto& v = p->children_;
            for (auto it = v.begin(); it != v.end(); ++it) {
                if (it->get() == r) {
                    v.erase(it);
                    break;
                }
            }
        } else {
            fromRoots = true;
        }
    }
    // Top-level objects go in one sweep by their deleting_ mark, which covers the scene list and
    // the persistent list alike.
    if (fromRoots) {
        auto gone = [](const std::unique_ptr<SceneObject>& p) { return p->deleting_; };
        sceneRoots_.erase(std::remove_if(sceneRoots_.begin(), sceneRoots_.end(), gone), sceneRoots_.end());
        persistentRoots_.erase(std::remove_if(persistentRoots_.begin(), persistentRoots_.end(), gone),
                               persistentRoots_.end());
    }
    structureChanged();
}

// ------------------------------------------------------------------ indexes and lookup

void World::indexAdd(Index& idx, const std::string& key, SceneObject* o) {
    // Each list is sorted by order_, which is unique among placed objects: adding order 5 to [3,
    // 8] puts it in between. The search lands on the object itself if it is already there, so
    // adding it twice changes nothing.
    auto& v = idx[key];
    auto it =
        std::lower_bound(v.begin(), v.end(), o, [](SceneObject* a, SceneObject* b) { return a->order_ < b->order_; });
    if (it != v.end() && *it == o) return;
    v.insert(it, o);
}

void World::indexRemove(Index& idx, const std::string& key, SceneObject* o) {
    auto f = idx.find(key);
    if (f == idx.end()) return;
    auto& v = f->second;
    auto it =
        std::lower_bound(v.begin(), v.end(), o, [](SceneObject* a, SceneObject* b) { return a->order_ < b->order_; });
    if (it != v.end() && *it == o) v.erase(it);
    // Dropping empty lists keeps names and tags no longer in use from piling up. It also ends the
    // life of the vector that findAllWithTag() may have handed out.
    if (v.empty()) idx.erase(f);
}

// Call this after name_ has changed: the old key comes from the argument, the new one from the
// object.
void World::renamed(SceneObject& o, const std::string& oldName) {
    if (!placedInWorld(o.placement_)) return;
    indexRemove(byName_, oldName, &o);
    indexAdd(byName_, o.name_, &o);
}

// Inactive objects are not in the tag index; setActiveInHierarchy() adds them under their current
// tag once they become active.
void World::retagged(SceneObject& o, const std::string& oldTag) {
    if (!placedInWorld(o.placement_) || !o.activeInHierarchy_) return;
    indexRemove(activeByTag_, oldTag, &o);
    indexAdd(activeByTag_, o.tag_, &o);
}

// If several active objects share the name, the one placed first wins, because the list is sorted
// by order_. findAny() goes by the same order but accepts inactive objects.
SceneObject* World::find(std::string_view name) const {
    auto it = byName_.find(name);
    if (it == byName_.end()) return nullptr;
    for (SceneObject* o : it->second)
        if (o->activeInHierarchy_) return o;
    return nullptr;
}

SceneObject* World::findAny(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() || it->second.empty() ? nullptr : it->second.front();
}

size_t World::countActiveNamed(std::string_view name) const {
    auto it = byName_.find(name);
    if (it == byName_.end()) return 0;
    return static_cast<size_t>(
        std::count_if(it->second.begin(), it->second.end(), [](SceneObject* o) { return o->activeInHierarchy_; }));
}

SceneObject* World::findWithTag(std::string_view tag) const {
    auto it = activeByTag_.find(tag);
    return it == activeByTag_.end() || it->second.empty() ? nullptr : it->second.front();
}

// The result is the index's own list, not a copy. Activating, deactivating, retagging or
// destroying objects changes it, so a caller that does any of this while looping must copy it
// first.
const std::vector<SceneObject*>& World::findAllWithTag(std::string_view tag) const {
    auto it = activeByTag_.find(tag);
    return it == activeByTag_.end() ? kNoObjects : it->second;
}

// For "A/B/C" the root A is looked up first, scene roots before persistent ones, then B among its
// children, then C. The first root with a matching name is final: another root of the same name is
// not tried if the rest of the path fails. Inactive objects are found too.
SceneObject* World::findPath(std::string_view path) const {
    if (path.empty()) return nullptr;
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    SceneObject* cur = nullptr;
    for (auto* roots : {&sceneRoots_, &persistentRoots_}) {
        for (auto& r : *roots)
            if (r->name_ == first) {
                cur = r.get();
                break;
            }
        if (cur) break;
    }
    while (cur && slash != std::string_view::npos) {
        path = path.substr(slash + 1);
        slash = path.find('/');
        cur = cur->findChild(path.substr(0, slash));
    }
    return cur;
}

void World::forEachObject(const std::function<void(SceneObject&)>& fn) const {
    for (auto& r : persistentRoots_) dfs(*r, fn);
    for (auto& r : sceneRoots_) dfs(*r, fn);
}

// Inactive objects and disabled components are included; objects being deleted are not. The list
// is returned by value, so the caller's copy survives a change of the scene, though the pointers
// in it last only as long as their components.
std::vector<Component*> World::componentsOf(const TypeInfo& type) const {
    // asked every frame by overlays and scripts: the walk over the whole scene only when it changed
    TypeList& cached = componentsByType_[&type];
    if (cached.gen == structureGen_) return cached.list;
    std::vector<Component*> out;
    forEachObject([&](SceneObject& o) {
        for (auto& c : o.components_)
            if (!o.deleting_ && c->type_->isA(type)) out.push_back(c.get());
    });
    cached.gen = structureGen_;
    cached.list = out;
    return out;
}

// ------------------------------------------------------------------ templates

SceneObject* World::addPrototype(std::unique_ptr<SceneObject> root) {
    if (!root) return nullptr;
    SceneObject* r = root.get();
    dfs(*r, [](SceneObject& x) { x.placement_ = SceneObject::Placement::Prototype; });
    // A later template of the same name takes over the lookup, while the earlier one stays owned
    // by prototypes_, so pointers to it remain valid.
    prototypeByName_[r->name_] = r;
    prototypes_.push_back(std::move(root));
    return r;
}

// Templates are loaded on first request and registered under the requested name, so the next
// request is answered from the map. A null answer is not remembered, and the loader is asked again
// next time.
SceneObject* World::prototype(std::string_view name) {
    auto it = prototypeByName_.find(name);
    if (it != prototypeByName_.end()) return it->second;
    if (!prototypeLoader_) return nullptr;
    // A name listed as being built answers null instead of entering the loader again, which would
    // otherwise recurse without end.
    if (std::find(prototypesBuilding_.begin(), prototypesBuilding_.end(), name) != prototypesBuilding_.end())
        return nullptr;
    auto root = prototypeLoader_(*this, name);
    if (!root) return nullptr;
    root->setName(std::string(name));
    return addPrototype(std::move(root));
}

// ------------------------------------------------------------------ scenes

int World::buildIndexOf(std::string_view name) const {
    for (size_t i = 0; i < buildList_.size(); ++i)
        if (buildList_[i].name == name) return static_cast<int>(i);
    return -1;
}

// Only records the request; the change happens in flushEndOfFrame(), so the hooks of this frame
// finish in the old scene. Of several valid requests in a frame the last one wins, and an invalid
// one leaves an earlier request standing.
void World::loadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
        warnings_.warn("loadScene " + std::to_string(buildIndex),
                       "no scene with build index " + std::to_string(buildIndex) + " in the build list (it holds " +
                           std::to_string(buildList_.size()) + "); the scene stays as it is");
        return;
    }
    pendingLoad_ = buildIndex;
}

void World::loadScene(std::string_view name) {
    int idx = buildIndexOf(name);
    if (idx < 0) {
        warnings_.warn("loadScene " + std::string(name),
                       "no scene named \"" + std::string(name) + "\" in the build list; the scene stays as it is");
        return;
    }
    pendingLoad_ = idx;
}

// Loads without waiting for the end of the frame. The old scene's objects are freed before it
// returns, so the caller must not go on using pointers to them. A load requested earlier through
// loadScene() stays pending.
bool World::loadSceneNow(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
        loadScene(buildIndex);  // for the warning
        return false;
    }
    flushDestroys();
    doLoad(buildIndex);
    flushDestroys();
    return true;
}

// Persistent objects stay. The roots go straight to destroyNow() without passing through the
// queue, and the flush after it handles whatever their hooks have queued.
void World::unloadScene() {
    std::vector<SceneObject*> batch;
    for (auto& r : sceneRoots_) batch.push_back(r.get());
    destroyNow(batch);
    flushDestroys();
}

void World::doLoad(int buildIndex) {
    for (size_t i = 0; i < services_.size(); ++i) services_[i]->onSceneUnloading(*this);
    unloadScene();
    // Name and index change after the old scene is gone and before the new one is built: hooks of
    // the old objects still see the old name, those run during the build see the new one. An entry
    // without a build function gives an empty scene.
    activeSceneName_ = buildList_[buildIndex].name;
    activeSceneIndex_ = buildIndex;
    if (buildList_[buildIndex].build) buildList_[buildIndex].build(*this);
    structureChanged();
    for (size_t i = 0; i < services_.size(); ++i) services_[i]->onSceneLoaded(*this);
}

}  // namespace platform
