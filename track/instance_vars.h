// The settings of the placed objects: each object type's ".params" file
// sets the instance/* variables before its objects are made (the box of
// its inertia and its render flags are put back to their defaults first;
// mass and kind carry over from the type before unless the file sets them),
// and the race's "instances/" switches.
#pragma once

#include "core/tweak/tweak_kinds.h"

namespace InstanceVars {

extern TweakFloat mass;                          // 0 makes the object static
extern TweakFloat cuboidX, cuboidY, cuboidZ;     // the box of its inertia
extern TweakInt renderState;                     // render flags of its mesh
extern TweakBool assertOn;                       // read by nothing
extern TweakBool render;                         // draw the objects
extern TweakString fileName;                     // the race's object file; empty: the circuit's own

// The kinds "instance/type" (InstanceRuntime::type, the body's) gives, in order.
enum Kind : u32 { kPlop, kBody, kBike, kCone, kBarrel, kBoard, kMarker, kCheckpoint, kInvalid };

// The text that turns the objects off for a race.
constexpr const char* kNoInstances = "(no instances thanks very much)";

}  // namespace InstanceVars
