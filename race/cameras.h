// The race cameras as the main loop and the race mode drive them: one camera
// a viewport, initialised by the race load, reset when the lights begin and
// stepped every sub-step. A stand-in for the race's camera system until it
// is built: each camera follows its bike from behind and above (kinds 3 and
// 4 from the rider's seat), with no director, switching or effects.
#pragma once

#include "core/maths/vec3.h"
#include "core/types.h"

struct Bike;
struct Camera;
class TweakInt;

namespace Cameras {

// The kinds the stand-in tells apart.
constexpr i32 kCockpit = 3;
constexpr i32 kCockpitLow = 4;
constexpr i32 kStart = 19;

// "camera/num_cameras": the race's viewports (its local players, at least one).
extern TweakInt numCameras;

// Set while the mouse steers a camera; cleared when the window loses the focus.
extern u8 mouseSteering;

// One camera a viewport (1..4): viewport i follows the i-th local player's
// bike; without local players the bike at the back of the grid, which looks
// up the field.
void Init(i32 views);
// Every camera cut anew to its bike.
void ResetAll();
// The per-step update of all race cameras (frozen: only the cameras move).
void Update(i32 frozen);
// Every camera's kind.
void SetAllKinds(i32 kind);

// Where camera i looks from and at, with its field of view (radians,
// vertical) and near clip.
struct Pose {
    Vec3 eye;
    Vec3 look;
    Vec3 up = Vec3(0, 1, 0);
    f32 fov = 1.0f;
    f32 nearZ = 0.5f;
};
// False without a camera or a bike to follow.
bool PoseOf(i32 index, Pose* pose);
// The cockpit view of a bike as the first cockpit camera sets it at rest
// (no sway with steering or lean, no wheelie lift, the field of view of low
// speed): the eye at the rider's head in the bike's frame, looking along the
// bike blended towards the ground's forward direction, its up halfway
// between the world's and the bike's, so that a leaning bike leans the view
// half as far and the cockpit, placed with the bike, rolls the other half on
// the screen.
void CockpitPose(const Bike& bike, Pose* pose);
// Viewport index of count (1..4) in screen fractions: one view whole, two
// stacked, three or four in quarters.
void ViewportOf(i32 index, i32 count, f32* x, f32* y, f32* w, f32* h);

}  // namespace Cameras
