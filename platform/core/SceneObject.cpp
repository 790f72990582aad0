/*
 * Implements a node of the scene tree, which owns its components and children and points back to
 * its parent with a plain pointer. Changes the world must know of pass through it: a rename or
 * retag is reported afterwards, while activation and reparenting are handed over whole.
 */
#include "platform/core/SceneObject.h"

#include "platform/core/Component.h"
#include "platform/core/TypeInfo.h"
#include "platform/core/World.h"

namespace platform {

SceneObject::SceneObject(World& world, std::string name) : world_(&world), name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() {
    // Components go before children, each in reverse order of addition.
    while (!components_.empty()) components_.pop_back();
    while (!children_.empty()) children_.pop_back();
}

void SceneObject::setName(std::string name) {
    if (name == name_) return;
    // The old name is saved because the world is told after the change, when the object already
    // carries the new one.
    std::string old = std::move(name_);
    name_ = std::move(name);
    world_->renamed(*this, old);
}

void SceneObject::setTag(std::string tag) {
    if (tag == tag_) return;
    std::string old = std::move(tag_);
    tag_ = std::move(tag);
    world_->retagged(*this, old);
}

void SceneObject::setActive(bool active) { world_->setActive(*this, active); }

SceneObject* SceneObject::root() {
    SceneObject* r = this;
    while (r->parent_) r = r->parent_;
    return r;
}

SceneObject* SceneObject::findChild(std::string_view name) const {
    for (auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

void SceneObject::setParent(SceneObject* parent, bool keepWorldPose) { world_->reparent(*this, parent, keepWorldPose); }

SceneObject* SceneObject::addChild(std::unique_ptr<SceneObject> child) {
    if (!child) return nullptr;
    // Once this object is placed, the world does the adding; the direct linking below is only for
    // a detached tree.
    if (placement_ != Placement::Detached) return world_->place(std::move(child), this);
    child->parent_ = this;
    // The parent has just changed, so world poses cached below the child no longer hold.
    child->transform_.markSubtreeDirty();
    children_.push_back(std::move(child));
    return children_.back().get();
}

// The walk starts at the parent, so an object is not its own descendant.
bool SceneObject::isDescendantOf(const SceneObject& ancestor) const {
    for (const SceneObject* p = parent_; p; p = p->parent_)
        if (p == &ancestor) return true;
    return false;
}

std::string SceneObject::path() const {
    if (!parent_) return name_;
    return parent_->path() + "/" + name_;
}

Component* SceneObject::addComponent(const TypeInfo& type) {
    if (!type.factory) return nullptr;
    return attachComponent(type.factory(), type);
}

Component* SceneObject::attachComponent(std::unique_ptr<Component> c, const TypeInfo& type) {
    // Owner and type are set before the world hears of the component, so both can be read during
    // that call.
    c->object_ = this;
    c->type_ = &type;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    world_->componentAdded(*raw);
    return raw;
}

Component* SceneObject::getComponent(const TypeInfo& type) const {
    // Components are tried in order of addition and a derived type matches too, so the first that
    // fits wins.
    for (auto& c : components_)
        if (c->type_->isA(type)) return c.get();
    return nullptr;
}

SceneObject* CloneMap::object(SceneObject* original) const {
    // The epoch stamp tells this cloning's copies from those of an earlier one, so old cloneCopy_
    // pointers read as null without being cleared.
    return original && original->cloneEpoch_ == epoch ? original->cloneCopy_ : nullptr;
}

Component* CloneMap::component(Component* original) const {
    return original && original->cloneEpoch_ == epoch ? original->cloneCopy_ : nullptr;
}

}  // namespace platform
