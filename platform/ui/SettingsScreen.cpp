/*
 * Closes settings screens and forwards their resets to the player settings. Close only deactivates
 * the object; the pending rebind is cancelled in onDisabled, so other ways of disabling the screen
 * drop it too.
 */
#include "platform/ui/SettingsScreen.h"

#include "platform/core/PlayerSettings.h"

namespace platform {

void SettingsScreen::Close() { object().setActive(false); }
void SettingsScreen::ResetSettings() { PlayerSettings::of(world()).resetValues(); }
void SettingsScreen::ResetControls() { PlayerSettings::of(world()).resetBindings(); }
void SettingsScreen::onDisabled() { PlayerSettings::of(world()).cancelRebind(); }

bool SettingsScreen::closeTopmost(World& world) {
    const TypeInfo* type = world.types().find("SettingsScreen");
    if (!type) return false;
    SettingsScreen* top = nullptr;
    // There is no early exit, since the last match wins: with the first and second of three
    // screens open, the second is closed.
    for (Component* c : world.componentsOf(*type))
        if (c->isActiveAndEnabled()) top = static_cast<SettingsScreen*>(c);
    if (!top) return false;
    top->Close();
    return true;
}

void SettingsScreen::describe(TypeBuilder<SettingsScreen>& d) {
    d.engine()
        .method("Close", &SettingsScreen::Close)
        .method("ResetSettings", &SettingsScreen::ResetSettings)
        .method("ResetControls", &SettingsScreen::ResetControls);
}

}  // namespace platform
