// How much a camera sits in the spray the bikes ahead of it throw up in the
// wet: 0 in the clear, rising towards 1 close behind fast bikes in line with
// the view. The raindrops on the lens read it (more, larger drops, gathered
// towards the middle of the picture); it is kept at 0 while they are off.
#pragma once

#include "core/maths/vec3.h"
#include "core/types.h"

struct Camera;

namespace CameraSpray {

// One bike throwing spray: its place and its speed (miles per hour).
struct Source {
    Vec3 position;
    f32 speed = 0.0f;
};

// The exposure the sources give an eye at position looking along forward,
// 0..1. A source counts only ahead of the eye (beyond half a metre, so a
// cockpit's own bike does not), the more the closer, the nearer the line of
// sight and the faster it goes.
f32 Target(const Vec3& position, const Vec3& forward, const Source* sources, i32 count);
// One step of the camera's exposure towards its target: it rises quickly as
// the spray comes and falls slowly as it clears.
f32 Approach(f32 exposure, f32 target);
// The step for every active camera from the race's bikes (0 for all when
// the drops are off).
void UpdateAll(bool dropletsOn);

}  // namespace CameraSpray
