// The two cameras for looking at a race freely, steered by the game
// window's keyboard and mouse rather than the pads: kind 20 flies where it
// is pointed ("A" forward, "Z" back, the right button looks, the middle
// button slides, the left button drops the first bike at the eye), kind 21
// circles the target bike ("A" and "Z" zoom, the right button turns round
// it, the middle button moves the centre). With "camera/debug/really_free"
// on, the free flight runs after every camera's update and flies one eye
// shared by all of them.
#pragma once

#include "core/maths/vec3.h"
#include "core/types.h"

struct Camera;

namespace DebugCamera {

// Kind 20: the free flight of the camera's eye (or of the shared eye).
void UpdateFree(Camera& camera);

// What the cameras read of the window's input in one update.
struct Input {
    bool keyA = false, keyZ = false;
    bool shift = false, control = false, alt = false;
    bool left = false, right = false, middle = false;
    i32 dx = 0, dy = 0;  // pointer from the centre of the window
};
// The input as the window procedure keeps it.
Input ReadInput();

// The free camera's eye.
struct Eye {
    Vec3 position;
    Vec3 forward = Vec3(0, 0, 1);
    Vec3 up = Vec3(0, 1, 0);
};

// Flying speed a step: 1.2 with Shift, else 0.2; x6 with Control; x0.25
// with Alt.
f32 FlySpeed(const Input& in);
// The orbit's zoom factor: 1.1 with Shift, else 1.05; squared with
// Control; square-rooted with Alt.
f32 ZoomFactor(const Input& in);
// One free-flight update of the eye; the mouse steers only when it was
// captured at the previous update (captured is updated). True when the eye
// changed.
bool Fly(Eye* eye, const Input& in, bool* captured);
// Pulls up toward the world's vertical unless the eye looks within about
// 25 degrees of straight up or down, then makes the axes orthonormal.
void Level(Eye* eye);

// The shared eye of "camera/debug/really_free".
extern Eye sharedEye;
// Whether the mouse was captured at the previous update.
extern bool mouseCaptured;
// "camera/debug/really_free".
bool ReallyFree();

}  // namespace DebugCamera
