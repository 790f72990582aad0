// The UI model: panels laid out by UIRect, text labels, images with sprites, buttons with click
// bindings, and sliders. The headless run keeps the model; the desktop front end draws it.
//
// Each widget has its own file pair, named by its class; this header gathers them for the many
// sources that use the UI model whole.
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"
