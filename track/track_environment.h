// The circuit's environment in the "track/" variables: fog, clip planes,
// sky, shadow, light and the sun's flare, glow and sparkles. The track load
// writes them from the circuit table (the row's columns and its preset for
// the weather); the drawing code and the effects read the variables, never
// the table, so the console and settings files may change them between
// loads.
#pragma once

#include "core/types.h"

struct CircuitRow;
class TweakFloat;
class TweakInt;
class TweakBool;

namespace TrackEnvironment {

// Writes the row's clip planes and shadow and its preset for the weather
// into the variables, each value clamped into its variable's range and each
// on/off byte taken as an enumeration index (the first allowed at or after
// it). The weather is "game/weather" resolved for the row
// (CircuitTable::ResolveWeather), so "real", "random" or any value past the
// three presets never indexes past them. Locked and modified flags are
// neither consulted nor changed. Returns the weather applied.
i32 Apply(const CircuitRow& row);

// The variables other modules read most.
extern TweakFloat nearClip;    // "track/clip/nearclip"
extern TweakFloat farClip;     // "track/clip/farclip"
extern TweakInt shadow;        // "track/shadow"
extern TweakFloat lightHeight;  // "track/light/height"
extern TweakBool sunOn;        // "track/sun/on"
// The sky: its colour (0..255, from the weather's ".skycol"), its height
// over the camera, its turn, its scroll speed a step and whether the scroll
// follows the camera's heading.
extern TweakInt skyR, skyG, skyB;  // "track/sky/r", "g", "b"
extern TweakFloat skyHeight;       // "track/sky/height"
extern TweakFloat skyRotate;       // "track/sky/rotate"
extern TweakFloat skySpeed;        // "track/sky/speed"
extern TweakBool skyStraight;      // "track/sky/straight"

}  // namespace TrackEnvironment
