// The settings each local player carries into a race and brings back: a
// block of 27 tweak variables under "gamedata/player/N/" for N = 0..3,
// filled from the player's profile before a race (and in the frontend),
// read by the pad input, the race and the HUD, and read back into the
// profile after the race.
//
//   rumble                 integer 0..10, default 2 (0: no force feedback)
//   left_x .. dd           18 pad bindings, each an action of kActionNames
//   playerassist           on/off, on
//   displaynames_humans    on/off, on
//   displaynames_ai        on/off, off
//   cameratype             integer, 0
//   best_lap               integer in 1/60 s, 18000 (five minutes)
//   high_score             integer, 0
//   showmap                on/off, on (the HUD's track map)
//   showarrows             on/off, on (the HUD's turn arrows)
#pragma once

#include "core/tweak/tweak_kinds.h"
#include "core/types.h"

namespace PlayerSettings {

constexpr i32 kPlayers = 4;
constexpr i32 kBindings = 18;

// The actions a pad control can be bound to, by number; null-ended.
extern const char* const kActionNames[];
// The pad controls, in the order of the bindings.
extern const char* const kControlNames[kBindings];

// An enumeration variable whose value is an action number.
class PadBindingVar : public TweakEnum {
public:
    PadBindingVar(i32 player, i32 control);
};

struct Block {
    // Use BuildBlock.
    explicit Block(i32 player);

    TweakInt rumble;
    PadBindingVar bindings[kBindings];
    TweakBool playerAssist;
    TweakBool displayNamesHumans;
    TweakBool displayNamesAi;
    TweakInt cameraType;
    TweakInt bestLap;
    TweakInt highScore;
    TweakBool showMap;
    TweakBool showArrows;
};

// The block of a player 0..3: every variable registered under
// "gamedata/player/N/" with the default and range above.
Block BuildBlock(i32 player);
// The block of local player 0..3 (player 0's for any other index).
Block& For(i32 player);

}  // namespace PlayerSettings
