// The menus without a mouse: a focus that the arrow keys and the pad's D-pad move between the
// buttons on screen, and that Enter or the pad's A presses. It rests only on buttons that a click
// at their middle would reach (a panel over a screen keeps its buttons out of reach), never on a
// part of a larger control (a settings row's arrows), and comes back to where it was when a screen
// over it closes. The painter draws it while the keyboard or the pad is in use.
#pragma once

#include <vector>

#include "platform/desktop/Layout.h"

namespace platform::desktop {

enum class FocusMove { Up, Down, Left, Right };

/// The buttons the focus may rest on, with their rectangles, in painting order.
std::vector<const UiTarget*> focusTargets(const UiFrame& frame);

/// The button Escape and the pad's back button press: the topmost `cancel` button a click would
/// reach, or null (then the game decides what going back means on that screen).
Button* backButton(const UiFrame& frame);

class MenuFocus {
public:
    /// After each layout: keep the focus on its button while it can take it, else go back to the
    /// one it rested on before, else to the screen's first (its `focusFirst` button, or its largest).
    void update(const UiFrame& frame);
    /// To the nearest button that way (straight ahead counts more than aside). The first press
    /// after the mouse was used only shows where the focus is.
    void move(const UiFrame& frame, FocusMove direction);
    /// The button Enter presses: the focused one (shown from now on), or null.
    Button* press(const UiFrame& frame);
    Button* current() const { return focus_.get(); }
    bool visible() const { return visible_ && focus_; }
    void show() { visible_ = true; }
    void hide() { visible_ = false; }
    void clear();

private:
    Ref<Button> focus_;
    std::vector<Ref<Button>> earlier_;  // where it rested before, the latest last
    bool visible_ = false;
};

}  // namespace platform::desktop
