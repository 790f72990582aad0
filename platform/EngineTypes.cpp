/*
 * Fills the type registry it is given with the engine's asset kinds and component types, each
 * under a text name. Asset kinds go in first, keyed by their C++ type identity; component types
 * follow, chosen by template argument. Physics and navigation add further types through functions
 * of their own, called partway down the list.
 */
#include "platform/EngineTypes.h"

#include "platform/anim/Animation.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/MotionSound.h"
#include "platform/camera/Camera.h"
#include "platform/core/Bindings.h"
#include "platform/core/Environment.h"
#include "platform/core/GroundCover.h"
#include "platform/core/Model.h"
#include "platform/core/Renderer.h"
#include "platform/kit/Kit.h"
#include "platform/model/HitboxRig.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/Physics.h"
#include "platform/physics/TriggerBinding.h"
#include "platform/physics/Vehicle.h"
#include "platform/ui/Bindings.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/SettingsScreen.h"
#include "platform/ui/Widgets.h"

namespace platform {

void registerEngineTypes(TypeRegistry& r) {
    // The kind name need not repeat the class name: AudioClip goes in as "clip" and GUISkin as
    // "skin".
    r.registerAssetKind(typeid(Sprite), "sprite");
    r.registerAssetKind(typeid(AudioClip), "clip");
    r.registerAssetKind(typeid(Mesh), "mesh");
    r.registerAssetKind(typeid(Model), "model");
    r.registerAssetKind(typeid(GUISkin), "skin");
    // Each component name below is spelled like its class, but the compiler does not tie the two:
    // renaming a class leaves its string as it was.
    r.add<Canvas>("Canvas");
    r.add<UIRect>("UIRect");
    r.add<Text>("Text");
    r.add<Image>("Image");
    r.add<Button>("Button");
    r.add<Slider>("Slider");
    r.add<StateMachine>("StateMachine");
    r.add<GroundCover>("GroundCover");
    r.add<CoverClearing>("CoverClearing");
    r.add<ClipPlayer>("ClipPlayer");
    r.add<AudioSource>("AudioSource");
    r.add<MotionSound>("MotionSound");
    // Vehicle and TriggerBinding are added directly below, although their headers also sit under
    // physics.
    registerPhysicsTypes(r);
    registerNavigationTypes(r);
    r.add<Vehicle>("Vehicle");
    r.add<TriggerBinding>("TriggerBinding");
    r.add<TimedBinding>("TimedBinding");
    r.add<PathFollower>("PathFollower");
    r.add<ActivateOnEnable>("ActivateOnEnable");
    r.add<ObjectSwitch>("ObjectSwitch");
    r.add<SettingRow>("SettingRow");
    r.add<KeyBindingRow>("KeyBindingRow");
    r.add<SettingsScreen>("SettingsScreen");
    r.add<Rifle>("Rifle");
    r.add<WeaponHolder>("WeaponHolder");
    r.add<Bullet>("Bullet");
    r.add<HitReceiver>("HitReceiver");
    r.add<RigColliders>("RigColliders");
    r.add<BoneFollower>("BoneFollower");
    r.add<DamageManager>("DamageManager");
    r.add<Renderer>("Renderer");
    r.add<Camera>("Camera");
    r.add<FollowCamera>("FollowCamera");
    r.add<Environment>("Environment");
}

}  // namespace platform
