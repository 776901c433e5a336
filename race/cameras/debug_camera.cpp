// Kinds 20 (free flight) and 21 (orbit round the target bike), and the
// shared eye that "camera/debug/really_free" flies after every camera.
#include "race/cameras/debug_camera.h"

#include <cmath>

#include "core/input/keyboard.h"
#include "core/maths/matrix.h"
#include "core/tweak/tweak_kinds.h"
#include "race/state/camera.h"
#include "race/race_shell.h"
#include "racers/bike.h"
#include "racers/bikes.h"

namespace debug_camera {

// Game key codes (core/input/keyboard.h).
constexpr u32 kKeyA = 'A';
constexpr u32 kKeyZ = 'Z';
constexpr u32 kKeyShift = 253;
constexpr u32 kKeyControl = 254;
constexpr u32 kKeyAlt = 255;

// The mouse turns this many pixels into a radian, slides 128 pixels a metre.
constexpr f32 kTurnPixels = 256.0f;
constexpr f32 kSlidePixels = 128.0f;
// Below this |cos| between the world's vertical and the view the up axis is
// pulled upright.
constexpr f32 kLevelLimit = 0.9f;
constexpr f32 kOrbitFov = 1.15f;

TweakFloat g_fov("camera/debug/fov", 1.15f, 0.0001f, 1.8f);
// A one-time request in radians: Fly applies it and sets it back to zero.
TweakFloat g_roll("camera/debug/rotate", 0.0f, -2.0f, 2.0f);
TweakBool g_reallyFree("camera/debug/really_free", false);
TweakFloat g_orbitDist("camera/debug2/dist", 3.0f, 0.0001f, 1000.0f);
TweakFloat g_orbitRotate("camera/debug2/rotate", 3.141593f, -1000000.0f, 1000000.0f);
// The range ends about 0.008 radians short of a quarter turn; at a full quarter turn the view
// would be vertical in the unlocked frame and its cross product with the vertical would vanish.
TweakFloat g_orbitAngle("camera/debug2/angle", -0.5f, -1.562981f, 1.562981f);
TweakVec3 g_orbitOffset("camera/debug2/offset", 0.0f, 0.0f, 0.0f);
TweakBool g_orbitLock("camera/debug2/lock", false);

// v turned by angle radians about the unit axis.
Vec3 Turn(const Vec3& v, const Vec3& axis, f32 angle) {
    const f32 c = std::cos(angle), s = std::sin(angle);
    Vec3 across;
    Vec3::Cross(across, axis, v);
    // Rodrigues' formula: the part along the axis stays and the rest turns. A quarter turn about
    // (0, 1, 0) takes (0, 0, 1) to (1, 0, 0). The axis must have unit length, or the result is
    // scaled as well.
    return v * c + across * s + axis * (Vec3::Dot(axis, v) * (1.0f - c));
}

Vec3 Unit(const Vec3& v) {
    Vec3 out;
    return Vec3::Normalize(out, v);
}

Vec3 CrossOf(const Vec3& a, const Vec3& b) {
    Vec3 out;
    Vec3::Cross(out, a, b);
    return out;
}

// The pointer is measured from the window's centre, so putting it back there makes the next
// reading a fresh movement. Without a hook nothing happens.
void CentreCursor() {
    if (RaceShell::hooks.centreCursor) RaceShell::hooks.centreCursor();
}

// The left button puts the race's first bike at the eye, facing its
// heading, upright, and seats it on the track there.
void DropFirstBike(const DebugCamera::Eye& eye) {
    Bike* bike = Bikes::count > 0 ? Bikes::table[0] : nullptr;
    if (!bike) return;
    // The height is dropped so that the bike stands level however steeply the eye looks.
    const Vec3 heading = Unit(Vec3(eye.forward.x, 0.0f, eye.forward.z));
    if (Vec3::Dot(heading, heading) < 0.5f) return;  // looking straight up or down
    Bike::PlaceAt(bike, eye.position, heading);
}

}  // namespace debug_camera

namespace DebugCamera {

// Keeps its pose while "really free" is off, so switching it on again resumes from the same place.
Eye sharedEye;
// One flag serves both the free flight and the orbit, whichever camera ran last.
bool mouseCaptured = false;

bool ReallyFree() { return debug_camera::g_reallyFree.Get(); }

Input ReadInput() {
    namespace dc = debug_camera;
    Input in;
    in.keyA = Keyboard::down[dc::kKeyA] != 0;
    in.keyZ = Keyboard::down[dc::kKeyZ] != 0;
    in.shift = Keyboard::down[dc::kKeyShift] != 0;
    in.control = Keyboard::down[dc::kKeyControl] != 0;
    in.alt = Keyboard::down[dc::kKeyAlt] != 0;
    in.left = (Mouse::buttons & 1) != 0;
    in.right = (Mouse::buttons & 2) != 0;
    in.middle = (Mouse::buttons & 4) != 0;
    in.dx = Mouse::dx;
    in.dy = Mouse::dy;
    return in;
}

f32 FlySpeed(const Input& in) {
    // The modifiers multiply: Shift with Control gives 7.2, adding Alt brings it to 1.8, and Alt
    // alone gives 0.05.
    f32 speed = in.shift ? 1.2f : 0.2f;
    if (in.control) speed *= 6.0f;
    if (in.alt) speed *= 0.25f;
    return speed;
}

f32 ZoomFactor(const Input& in) {
    f32 m = in.shift ? 1.1f : 1.05f;
    // Squaring comes before the root, so Control and Alt together cancel out. Shift with Control
    // gives 1.21.
    if (in.control) m *= m;
    if (in.alt) m = std::sqrt(m);
    return m;
}

void Level(Eye* eye) {
    namespace dc = debug_camera;
    // An eye that is upside down levels to upside down, so crossing over the top does not flip the
    // picture.
    const Vec3 h = eye->up.y < 0.0f ? Vec3(0, -1, 0) : Vec3(0, 1, 0);
    const f32 c = std::fabs(Vec3::Dot(h, eye->forward));
    if (c < dc::kLevelLimit) {
        // The pull fades out toward the limit instead of stopping short: c of 0 gives 0.5, 0.45
        // gives 0.25 and 0.9 gives 0.
        const f32 k = (1.0f - c / dc::kLevelLimit) * 0.5f;
        eye->up = h * k + eye->up * (1.0f - k);
    }
    eye->forward = dc::Unit(eye->forward);
    // The view direction is kept and up is rebuilt at right angles to it, so the levelling never
    // changes where the eye looks.
    const Vec3 side = dc::CrossOf(eye->forward, eye->up);
    eye->up = dc::Unit(dc::CrossOf(side, eye->forward));
}

bool Fly(Eye* eye, const Input& in, bool* captured) {
    namespace dc = debug_camera;
    bool changed = false;
    if (in.keyA || in.keyZ) {
        // The speed is a distance for one update, with no scaling by elapsed time. Holding both
        // keys cancels the movement but still counts as a change.
        const f32 speed = FlySpeed(in);
        if (in.keyA) eye->position = eye->position + eye->forward * speed;
        if (in.keyZ) eye->position = eye->position - eye->forward * speed;
        changed = true;
    }
    const bool moved = in.dx != 0 || in.dy != 0;
    // captured still holds the previous update's state here. The update in which a button goes
    // down therefore only captures the mouse, and the pointer's distance from the centre at that
    // moment moves nothing.
    if (*captured && in.middle && moved) {
        const Vec3 side = dc::CrossOf(eye->forward, eye->up);
        // side has unit length because Level left the axes orthonormal; 128 pixels slide the eye
        // by 1.
        eye->position = eye->position + (side * f32(in.dx) - eye->up * f32(in.dy)) * (1.0f / dc::kSlidePixels);
        changed = true;
    }
    if (*captured && in.right && moved) {
        // Heading turns first, about up, and the pitch then uses the side axis of the new heading.
        // Up is pitched along with forward so that the two stay at right angles. 256 pixels make
        // one radian.
        eye->forward = dc::Turn(eye->forward, eye->up, -f32(in.dx) / dc::kTurnPixels);
        const Vec3 side = dc::Unit(dc::CrossOf(eye->forward, eye->up));
        const f32 pitch = f32(in.dy) / dc::kTurnPixels;
        eye->forward = dc::Turn(eye->forward, side, pitch);
        eye->up = dc::Turn(eye->up, side, pitch);
        changed = true;
    }
    if (dc::g_roll.Get() != 0.0f) {
        eye->up = dc::Turn(eye->up, dc::Unit(eye->forward), dc::g_roll.Get());
        // Left set, the roll would be applied again at every update.
        dc::g_roll.Set(0.0f);
        changed = true;
    }
    // An untouched eye is not levelled, so a rolled view holds still until the next movement pulls
    // it further upright.
    if (changed) Level(eye);
    *captured = in.right || in.middle;
    return changed;
}

}  // namespace DebugCamera

// Kind 20, and after every camera's update while "really free" is on: the
// camera's own eye, or the shared one.
void Camera::UpdateFreeDebug() {
    namespace dc = debug_camera;
    const DebugCamera::Input in = DebugCamera::ReadInput();
    const bool shared = DebugCamera::ReallyFree();
    DebugCamera::Eye own{position, forward, up};
    // Fly works on whichever eye is bound here. With the shared eye this camera's own pose stays
    // as it was, and just its field of view is written.
    DebugCamera::Eye& eye = shared ? DebugCamera::sharedEye : own;
    DebugCamera::Fly(&eye, in, &DebugCamera::mouseCaptured);
    // Comes after Fly, so the bike lands at the eye's new place. It is placed again at each update
    // while the button is held.
    if (in.left) dc::DropFirstBike(eye);
    if (DebugCamera::mouseCaptured) dc::CentreCursor();
    fov = dc::g_fov.Get();
    if (!shared) {
        position = own.position;
        forward = own.forward;
        up = own.up;
    }
}

// Kind 21: round the target at "camera/debug2/dist", turned by the mouse.
void Camera::UpdateOrbit() {
    namespace dc = debug_camera;
    if (!target) return;
    const DebugCamera::Input in = DebugCamera::ReadInput();
    const bool moved = in.dx != 0 || in.dy != 0;
    // The same rule as in Fly: movement counts from the update after the capture.
    if (DebugCamera::mouseCaptured && moved) {
        if (in.right) {
            dc::g_orbitRotate.Set(dc::g_orbitRotate.Get() + f32(in.dx) / dc::kTurnPixels);
            dc::g_orbitAngle.Set(dc::g_orbitAngle.Get() + f32(in.dy) / dc::kTurnPixels);
        }
        if (in.middle) {
            dc::g_orbitOffset.y -= f32(in.dy) / dc::kTurnPixels;
            if (in.dx != 0) {
                const f32 r = dc::g_orbitRotate.Get();
                // The slide follows the orbit's heading, so the centre moves sideways as seen on
                // screen: at heading 0 it goes along x, at a quarter turn along negative z.
                dc::g_orbitOffset.x += f32(in.dx) * std::cos(r) / dc::kTurnPixels;
                dc::g_orbitOffset.z -= f32(in.dx) * std::sin(r) / dc::kTurnPixels;
            }
        }
    }
    if (in.keyA || in.keyZ) {
        // Zooming by a ratio keeps the steps in proportion to the distance: from 3.0, "A" gives
        // about 2.86 and "Z" 3.15.
        const f32 m = DebugCamera::ZoomFactor(in);
        f32 dist = dc::g_orbitDist.Get();
        if (in.keyA) dist /= m;
        if (in.keyZ) dist *= m;
        dc::g_orbitDist.Set(dist);
    }
    DebugCamera::mouseCaptured = in.right || in.middle;
    if (DebugCamera::mouseCaptured) dc::CentreCursor();

    Matrix33 frame;
    // Unlocked, the frame's up axis is the world's vertical and the bike's lean does not tilt the
    // orbit; locked, the frame is built from the bike's own up and forward and leans with it.
    if (!dc::g_orbitLock.Get()) {
        frame.SetRow(0, dc::Unit(dc::CrossOf(Vec3(0, 1, 0), target->forward)));
        frame.SetRow(1, Vec3(0, 1, 0));
        frame.SetRow(2, target->forward);
    } else {
        const Vec3 right = dc::Unit(dc::CrossOf(target->up, target->forward));
        const Vec3 ahead = dc::Unit(target->forward);
        frame.SetRow(0, right);
        frame.SetRow(1, dc::Unit(dc::CrossOf(ahead, right)));
        frame.SetRow(2, ahead);
    }
    Matrix33 turn;
    turn.SetRotationXY(dc::g_orbitAngle.Get(), dc::g_orbitRotate.Get());
    Vec3 local, arm, offset;
    // The arm is turned by the orbit's angles within the frame first and carried into the world by
    // the frame second.
    Vec3::Rotate(local, Vec3(0, 0, dc::g_orbitDist.Get()), turn);
    Vec3::Rotate(arm, local, frame);
    Vec3::Rotate(offset, Vec3(dc::g_orbitOffset.x, dc::g_orbitOffset.y, dc::g_orbitOffset.z), frame);
    // The view runs back along the arm, so it looks at the shifted centre rather than at the bike
    // itself.
    forward = dc::Unit(-arm);
    position = target->position + offset + arm;
    // This is the vertical with its part along the view removed, which keeps the horizon level
    // even in the locked frame.
    up = dc::Unit(dc::CrossOf(dc::CrossOf(forward, Vec3(0, 1, 0)), forward));
    fov = dc::kOrbitFov;
}

// "Really free": the shared eye flies after this camera's own update, and
// the camera takes the free camera's field of view.
void Camera::UpdateSharedEye() {
    // Kind 20 has already flown the shared eye in its own update; a second flight would move it
    // twice.
    if (!DebugCamera::ReallyFree() || kind == kFreeDebug) return;
    UpdateFreeDebug();
}

void DebugCamera::UpdateFree(Camera& camera) { camera.UpdateFreeDebug(); }
