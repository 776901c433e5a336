// A signed-on player's own pad bindings: for each of the 18 controls of a
// game controller the binding action it drives. They are the player's
// profile's (the career records own them and say when they apply: while a
// profile is signed on for the player); the pad reads them every step and,
// on the player's game controllers, they take those 18 controls over from
// the defaults and the mapping store. The controls they leave alone (Start,
// Back) keep their mappings, and keyboards, mice and plain joysticks are
// mapped from the defaults and the store alone, as is every device of a
// player without a profile.
//
// The controls, in binding order: left stick x and y, right stick x and y,
// left and right stick presses, the A, B, X and Y buttons, the left
// ("white") and right ("black") shoulder buttons, the left and right
// triggers, the d-pad's left, right, up and down.
//
// The binding actions and what the pad makes of them: 0 none, 1 gear up,
// 2 gear down, 3 change view, 4 rear view (glance backwards), 5 turn (the
// steering axis), 6 rider (the lean axis), 7 accelerate and 8 brake as
// buttons, 9 accelerate and brake on one axis (its negative half
// accelerates), 10 front brake and 11 rear brake (the pad's two brake
// bytes, which the keyboard's Control keys also drive), 12 turn left,
// 13 turn right, 14 lean forwards and 15 lean backwards as buttons.
#pragma once

#include <vector>

#include "core/types.h"
#include "platform/input/input.h"

namespace PadBindings {

constexpr i32 kControls = 18;
constexpr i32 kActions = 16;

// The pad reader's own actions for the two brakes (beyond the action
// table's numbers 0..22): 0..255 into the pad state's brake bytes.
constexpr u32 kFrontBrakeAction = 23;
constexpr u32 kRearBrakeAction = 24;

// The game-controller control of pad control 0..17; 0 outside.
u32 ControlOf(i32 padControl);
// The pad reader's action number of binding action 1..15; -1 for none (0)
// and for numbers outside the list.
i32 ReaderActionOf(i32 bindingAction);

// Where a player's bindings come from: true, with the 18 binding actions,
// while they apply to the player's pad.
using Source = bool (*)(i32 player, i32 actions[kControls]);
void SetSource(Source source);
// The bindings of player 0..3 when they apply; false otherwise (no source,
// no profile signed on).
bool Read(i32 player, i32 actions[kControls]);

// A game controller's map with the bindings in: the 18 controls lose what
// map gave them and take their binding's action (none leaves the control
// unmapped).
void Apply(const i32 actions[kControls], std::vector<Plat::Input::Binding>* map);

}  // namespace PadBindings
