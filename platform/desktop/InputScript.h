// Scripted input for `hunt play`: what a player would do, one command a line, for the window
// tests and for measuring frames. `#` starts a comment; "..." is a string.
//
// A scripted run steps the game 1/60 s a frame, whatever the frame took to draw: every S below
// is simulated seconds (60 frames a second), the same on a fast machine and a loaded one.
//
//   wait S                  run frames for S seconds (summed frame steps)
//   frames N                run N frames
//   click X Y               left press and release at window pixel X, Y
//   mouse left|right [X Y]  press and release that button (where the pointer is, or at X, Y)
//   move DX DY              move the pointer by DX, DY pixels (the look, when it is captured)
//   key NAME                press and release a key (Escape, F1, Return, W ...)
//   screenshot NAME.png     write the next drawn frame to the screenshot folder
//   until-scene NAME S      run frames until that scene is the active one; fail after S seconds
//   expect-scene NAME       fail unless that scene is the active one
//   expect-active PATH      fail unless the object at PATH (A/B/C) is active in the hierarchy
//   expect-inactive PATH    fail unless it exists and is not
//   expect-ad KIND          fail unless the full-screen ad on top is of KIND (interstitial,
//                           rewarded, rewarded-interstitial, app-open), or none is up (none)
//   call Type.Method ARG... call a described method on the first live component of Type
//   set Type.field VALUE    write a described field (internal ones too) of that component
//   expect-text PATH "TEXT" fail unless the text label of the object at PATH shows TEXT
//   inspect PATH            open the inspector on the object at PATH
//   aim TARGET S            turn the look with the mouse until the (swayed) shot goes to TARGET,
//                           led by its motion and held over for the drop; fail after S seconds.
//                           TARGET is a path A/B/C or tag:TAG#K/B/C (the K-th object of a tag)
//   until-heard LEVEL S     run frames until the sound sent to the device since the last click,
//                           mouse, move or key peaks at LEVEL (0 to 1) or louder; fail after S
//                           seconds or without a sound device
//   until-marker hit|kill S run frames until the hit marker of that kind shows; fail after S
//   drive-to PATH S [DX DZ] steer and pace the car at the wheel (as its keys would) until it is
//                           within 2.5 m of the object at PATH (moved by DX, DZ metres, to line
//                           up for a gate) or nobody is at the wheel; fail after S seconds. The controls are left as
//                           they were on arrival, so the car rolls on
//   pad attach|detach       plug the simulated game pad in (SDL's virtual joystick) or pull it out
//   pad press|release|tap B press, let go of, or tap (two frames) a pad button (a, b, start, dpdown ...)
//   pad axis AXIS V         push a stick (leftx, lefty, rightx, righty: -1..1) or a trigger
//                           (lefttrigger, righttrigger: 0..1) to V
//   expect-focus PATH|none  fail unless the menus' focus is shown on the button at PATH (or on none)
//   expect-shots N          fail unless N shots were fired since the start
//   expect-setting KEY V    fail unless the player's setting KEY reads V as its screen shows it
//                           ("1.1x", "ON", "MEDIUM"), or a binding "keys.ACTION" names the key V
//   resize W H              resize the window to W x H pixels, as a player dragging its edge
//   measure-frames N        run N frames and print their average (real) time
//   quit                    end the run as the player closing the window would
#pragma once

#include <string>
#include <vector>

#include "platform/core/Value.h"

namespace platform {
class World;
}

namespace platform::desktop {

struct ScriptArg {
    std::string text;
    bool quoted = false;
};

struct ScriptCommand {
    int line = 0;
    std::string verb;
    std::vector<ScriptArg> args;
    double number(size_t i) const;  ///< args[i] as a number (checked when parsed)
};

/// Parse a script; false with `error` ("line N: ...") on the first bad line.
bool parseInputScript(const std::string& text, std::vector<ScriptCommand>& out, std::string& error);

/// A script argument as a value: a quoted string, true or false, a whole number, a number, or
/// else the word as a string.
Value scriptValue(const ScriptArg& arg);

/// Write `Type.field` of the first live component of Type. False with `error` when the type, the
/// component or the field is missing or the value does not fit.
bool setDescribed(World& world, const std::string& typeDotField, const Value& value, std::string& error);

/// Call `Type.Method` with arguments on the first live component of Type (in scene order).
/// False with `error` when the type, the component or the method is missing or an argument does
/// not fit; `result` holds a printed result, if the method has one.
bool callDescribed(World& world, const std::string& typeDotMethod, const std::vector<Value>& args, std::string& result,
                   std::string& error);

}  // namespace platform::desktop
