// Lightning in a rainy race on a circuit whose row allows it: flashes come
// in groups of 3 to 10, each raising a flash level (0..255) that fades step
// by step, and the first flash of a group sends a pair of thunder claps
// after a short delay. Every draw comes from a sequence seeded by the race
// frame and the circuit, so the same frames give the same lightning, also
// in replays. Other drawing brightens itself by FlashLevel: the sky's and
// the camera's fog, the wet road's reflection.
#pragma once

#include "core/types.h"

class TweakBool;
class TweakInt;
struct Bike;
struct TrackView;

namespace Lightning {

struct State {
    u8 enabled = 0;
    i32 level = 0;       // 0..255
    i32 flashesLeft = 0;  // 0: no group running
    i32 thunderCountdown = 0;  // steps; 0: none pending
    u8 thunderScheduled = 0;   // the running group has drawn its thunder delay
};
extern State state;

extern TweakInt groupFreq;  // "display/lightning/group_freq": chance a step, of 65536, that a group starts
extern TweakInt flashFreq;  // "display/lightning/flash_freq": chance a step that a running group flashes
extern TweakInt fade;       // "display/lightning/fade": level lost a step
extern TweakInt force;      // "display/lightning/force": the smallest level reported while enabled
extern TweakBool draw;      // "display/lightning/draw"

// Enabled when "game/weather" is rainy and the circuit's row ("game/track")
// has its lightning flag; the level, group and thunder are cleared either way.
void Load();
// One simulation step (nothing when not enabled). Plays the thunder through
// playThunder.
void Update();
// Plays a thunder clap's sample with its eight-channel mix. The sound
// stands above the track and installs it when the program starts
// (sound/sound_hooks.cpp); until then no thunder is heard.
extern void (*playThunder)(u32 sample, const f32* mix);
// The level a view sees: 0 when not enabled, else max(level, force)
// scaled by how open the sky is over the followed bike (its spline's cover
// channel: 255 under a roof sees nothing).
i32 FlashLevel(const Bike* target);
i32 FlashLevel(const TrackView& view);

// What one step did (tests): the thunder samples played (0 or 2) and their ids.
struct StepReport {
    i32 thunderCount = 0;
    u32 thunder[2] = {};
};
StepReport Step(i32 frame, i32 track);

}  // namespace Lightning
