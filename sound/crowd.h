// The crowd, the tannoy and the race's ambience around the first view's
// bike: tannoy and crowd on both sides of the track, cheers that follow an
// excitement level, horns, a gasp at a fall, the grid revving before the
// start, the helicopter under a helicopter camera, and rain. The race
// resets it with itself and updates it once a step after its sub-steps;
// the same update hands the bike sound objects to the nearest bikes.
#pragma once

#include "core/maths/vec3.h"
#include "core/types.h"

struct Bike;
struct Voice;

namespace Crowd {

// Ambient and positional voices stopped, every owned voice forgotten, the
// excitement back to 3, every bike sound object detached.
void Reset();
// One race step.
void Update();

// The excitement level and the target it moves toward this step (tests).
f32 Excitement();
// The target before "stunt" and the rise limits: min(0.25 + step / 600, 1)
// x 4 / max(position, 1), 0 in arcade races.
f32 PositionTarget(i32 raceStep, i32 position, bool arcade);
// The four-way pan weights (front-left, front-right, rear-left,
// rear-right) of a direction seen by a camera with right and forward axes,
// each 0.25..1 and growing as the direction points toward its quadrant.
void PanWeights(const Vec3& direction, const Vec3& right, const Vec3& forward, f32 out[4]);
// The bike shows a stunt that excites the crowd: a wheelie or a stoppie, or
// its body's power slide with the back wheel spun up in full.
bool ShowsStunt(const Bike& bike);
// The track's side axis where the bike rides: the spline's direction there
// turned a quarter to the left in the horizontal plane (side 1 of the
// crowd lies along it), unit length; the bike's heading stands in off the
// spline.
Vec3 TrackSide(const Bike& bike);
// The owned voices by name, for tests: "tannoy0", "background1", "grid0",
// "helicopter", "rain", ...; null when not playing or not known.
Voice* OwnedVoice(const char* name);

}  // namespace Crowd
