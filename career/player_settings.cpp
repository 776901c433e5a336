/*
 * Sets up a block of tweak variables for each of four local players and hands the blocks out by
 * player number. All are built in static initialisation, their names carrying the player number.
 * For returns a reference to the shared block, so readers see what was last written through it.
 */
#include "career/player_settings.h"

#include <cstdint>

#include "career/profile_record.h"
#include "core/input/pad_bindings.h"

namespace PlayerSettings {

// A name's position is its action number, which profiles store: a name put in the middle would
// change the meaning of saved bindings.
const char* const kActionNames[] = {
    "none",        "gear_up",     "gear_down",  "change_view",  "rear_view",     "turn",
    "rider",       "digiaccel",   "digibrake",  "accel_brake",  "front_brake",   "rear_brake",
    "turn_left",   "turn_right",  "rider_forward", "rider_backward", nullptr,
};

// Position i names bindings[i]: control 6 of player 2 becomes "gamedata/player/2/a".
const char* const kControlNames[kBindings] = {
    "left_x", "left_y", "right_x", "right_y",  "left_press", "right_press", "a",  "b",  "x",
    "y",      "white",  "black",   "left_trig", "right_trig", "dl",         "dr", "du", "dd",
};

// The pad reads the bindings in this order and of these actions.
static_assert(kBindings == PadBindings::kControls);
// The extra one is the closing null.
static_assert(sizeof kActionNames / sizeof kActionNames[0] == PadBindings::kActions + 1);

namespace {
constexpr i32 kAnyInt = INT32_MIN;
constexpr i32 kAnyIntMax = INT32_MAX;
}  // namespace

PadBindingVar::PadBindingVar(i32 player, i32 control)
    : TweakEnum(TweakName::Format("gamedata/player/%d/%s", player, kControlNames[control]),
                u32(kDefaultBindings[control]), kActionNames) {}

// The second number of each pair must equal its position, as the pad takes bindings[i] for control
// i. PadBindingVar has no default constructor, so a control left out does not compile.
Block::Block(i32 p)
    : rumble(TweakName::Format("gamedata/player/%d/rumble", p), 2, 0, 10),
      bindings{{p, 0},  {p, 1},  {p, 2},  {p, 3},  {p, 4},  {p, 5},  {p, 6},  {p, 7},  {p, 8},
               {p, 9},  {p, 10}, {p, 11}, {p, 12}, {p, 13}, {p, 14}, {p, 15}, {p, 16}, {p, 17}},
      playerAssist(TweakName::Format("gamedata/player/%d/playerassist", p), true),
      displayNamesHumans(TweakName::Format("gamedata/player/%d/displaynames_humans", p), true),
      displayNamesAi(TweakName::Format("gamedata/player/%d/displaynames_ai", p), false),
      cameraType(TweakName::Format("gamedata/player/%d/cameratype", p), 0, kAnyInt, kAnyIntMax),
      bestLap(TweakName::Format("gamedata/player/%d/best_lap", p), 18000, kAnyInt, kAnyIntMax),
      highScore(TweakName::Format("gamedata/player/%d/high_score", p), 0, kAnyInt, kAnyIntMax),
      showMap(TweakName::Format("gamedata/player/%d/showmap", p), true),
      showArrows(TweakName::Format("gamedata/player/%d/showarrows", p), true) {}

Block BuildBlock(i32 player) { return Block(player); }

namespace {
Block g_playerBlocks[kPlayers] = {BuildBlock(0), BuildBlock(1), BuildBlock(2), BuildBlock(3)};
}  // namespace

Block& For(i32 player) { return g_playerBlocks[player >= 0 && player < kPlayers ? player : 0]; }

}  // namespace PlayerSettings
