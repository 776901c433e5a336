// The visual cheats: start-up data and the init and render enumerations.
#pragma once

class TweakBool;

namespace Cheats {
// "cheats/init/reverse_track": the start layer's reversed circuit, frozen
// when a race loads; the spline load reverses its samples while it is on.
extern TweakBool initReverseTrack;

// Loads the cheat files at start-up.
void LoadFiles();
// Every "cheats/init/" and "cheats/render/" enumeration back to its first
// allowed value from 0 (every mode switch).
void ResetInitAndRender();
// Each "cheats/render/" enumeration on when its "cheats/init/" twin is on
// (once, when the race's update is installed).
void CopyInitToRender();
}  // namespace Cheats
