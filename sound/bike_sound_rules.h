// The bike sound's rules as plain functions over plain values, so that a
// test can hold each one in its hand: where a bike is heard from a view,
// the standing-start quieting, the engine's pitch and gain.
#pragma once

#include "core/maths/vec3.h"
#include "core/types.h"

namespace BikeSoundRules {

// The camera as the placement reads it.
struct View {
    i32 kind = 0;
    Vec3 position;
    Vec3 forward = Vec3(0, 0, 1);
    Vec3 up = Vec3(0, 1, 0);
    Vec3 velocity;  // its change of position in the last update
};

// A bike as the placement reads it.
struct Source {
    Vec3 position;
    Vec3 forward = Vec3(0, 0, 1);
    Vec3 up = Vec3(0, 1, 0);
    Vec3 velocity;      // per step
    i32 crashTime = 0;  // steps since the fall, 0 while riding
};

// Half a unit behind the bike's position and a quarter unit above it.
Vec3 SoundPoint(const Source& bike);

// p scaled to the given length; a p of no length is put that far straight
// ahead of the listener (its forward component), so no direction is made
// up out of nothing and no NaN reaches the mixer.
Vec3 ScaleTo(const Vec3& p, f32 length);

struct Placed {
    Vec3 position;  // in the camera's frame: side, up, forward
    Vec3 velocity;
};

// Where bike b is heard through view v that follows target t (b == t when
// isTarget). presence is the object's; heldVelocity the velocity its
// listener holds from the last update; minDist "sound/3d/min_dist";
// mirror the mirrored-track cheat.
Placed Place(const View& v, const Source& b, const Source& t, bool isTarget, f32 presence,
             const Vec3& heldVelocity, f32 minDist, bool mirror);

// The standing-start quieting factor of the engine gains: 1 from revs2 on;
// below it 1 - (1 - u)(1 - t) x fade, t = (revs - revs1) / (revs2 - revs1),
// u = speed / velThreshold, each limited to 0..1. A threshold of 0 counts
// the speed term as 1 (no quieting); equal revs1 and revs2 make the revs
// term 0 below revs2.
f32 StillFactor(f32 revs, f32 speed, f32 revs1, f32 revs2, f32 velThreshold, f32 fade);

// The gear factor after a step: a jump of more than one gear (into a gear)
// takes the new factor at once, otherwise it is smoothed toward it.
f32 GearFactor(f32 previous, i32 gear, i32 lastGear, f32 gearPitch, f32 smoothing);

// A computer bike's pitch during the race's first blendSteps steps: from
// startPitch to its real value in proportion to the race step.
f32 ComputerPitch(f32 pitch, i32 raceStep, f32 blendSteps, f32 startPitch);

}  // namespace BikeSoundRules
