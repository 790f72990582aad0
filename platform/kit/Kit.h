// The sniper-shooting kit: the rifle with its scope, the weapon holder and its shooting event,
// bullets that travel with speed and drop and report every collider they strike to the hit
// receiver on it, and the damage holder that counts hit points and raises a death once.
//
// The kit knows nothing of the game: a death is handed to whoever the world's kit was told to
// call (`ShootingKit::setDeathHandler`). What the player is to see and hear of the shooting (a
// shot fired, where a bullet struck and what, a hit or a kill on a target) the kit keeps as a
// short list of events that a front end reads (`ShootingKit::events`); its sounds it plays
// through the audio sources of the scene.
//
// Each class of the kit has its own file pair, named by the class; this header gathers them for
// the many sources that use the kit as a whole.
#pragma once

#include "platform/kit/Bullet.h"
#include "platform/kit/DamageManager.h"
#include "platform/kit/HitReceiver.h"
#include "platform/kit/Rifle.h"
#include "platform/kit/ShootingKit.h"
#include "platform/kit/WeaponHolder.h"
