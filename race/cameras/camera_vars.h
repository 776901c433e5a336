// Room race/cameras: the camera kinds' updates (chase and rear, cockpit,
// wheel), the camera collision, the effects (blur, shake, glare, haze), the
// drawing set-up of each view and the cameras' own random numbers. The
// camera record is race/state/camera.h and the set race/cameras.h; this header
// holds what the room's files share.
#pragma once

#include "core/types.h"

class TweakBool;
class TweakFloat;
class TweakInt;

namespace CameraVars {

// The game flags the cameras read: a replay plays back; a screen freezes
// the race.
constexpr u32 kFlagReplayPlayback = 0x10;
constexpr u32 kFlagFrozen = 0x80;

// "camera/offset/bikefront", "camera/offset/bikeup": the pivot on the bike
// (along its forward and up axes) that the collision and the crash view
// turn about.
extern TweakFloat offsetBikeFront;
extern TweakFloat offsetBikeUp;
// "track/draw_dist" (0..100): the far plane's share of the circuit's.
extern TweakInt drawDistance;
// "camera/bikecam/random_switch", "camera/bikecam/switch_time": the on-bike
// views switch among themselves at random every switch_time race frames
// (always with the switch on, else once the target has finished).
extern TweakBool bikecamRandomSwitch;
extern TweakInt bikecamSwitchTime;
// The director's switches: "camera/autoswitch/bike" chooses the followed
// bike, "camera/autoswitch/camera" the kind; "camera/autoswitch/filter"
// picks a picture effect at every change of kind, from all of them with
// "camera/autoswitch/unlock_filters".
extern TweakBool autoswitchBike;
extern TweakBool autoswitchCamera;
extern TweakBool autoswitchFilter;
extern TweakBool autoswitchUnlockFilters;

}  // namespace CameraVars
