// The start camera (kind 19): the starting grid filmed from in front of the
// first ten places and from behind the rest, one of eight scripted
// framings while the umbrellas are held, and a turn round the rider in the
// spin phase. In the other phases it keeps its last shot.
#include <cmath>

#include "core/maths/random.h"
#include "core/shell/main_loop.h"
#include "core/tweak/owned_tweak.h"
#include "core/tweak/tweak_kinds.h"
#include "race/state/camera.h"
#include "race/cameras/camera_kinds.h"
#include "race/state/race_clock.h"
#include "racers/bike.h"
#include "racers/rider.h"

namespace start_camera {

TweakFloat gridIncrement("camera/start/start_grid_increment", 0.01f, 0.0f, 0.05f);
TweakFloat umbrellaIncrement("camera/start/umbrella_girls_increment", 0.005f, 0.0f, 0.05f);
TweakFloat spinIncrement("camera/start/spin_bike_increment", 0.005f, 0.0f, 0.05f);
TweakFloat front("camera/start/front", 7.5f, 0.0f, 10.0f);
TweakFloat frontWide("camera/start/front_wide", 6.0f, 0.0f, 10.0f);
TweakFloat upVar("camera/start/up", 2.5f, 0.0f, 10.0f);
TweakFloat pitchVar("camera/start/pitch", 2.0f, 0.0f, 10.0f);
TweakFloat fovVar("camera/start/fov", 0.9f, 0.0f, 2.0f);
TweakInt brollyTweak("camera/brolly/tweak", 0, 0, 3);
TweakFloat brollyMu("camera/brolly/mu", 0.0f, 0.0f, 1.0f);
TweakInt brollyWhich("camera/brolly/which", 0, 0, 7);
OwnedTweak widescreen("vmode/current/widescreen");

Random shots;

constexpr f32 kPi = 3.14159f;
constexpr f32 kSpinSweep = 2.6703515f;
constexpr f32 kSpinRadius = 1.6f;

// Distance, yaw, pitch, and the target offset (side, up, forward) in the
// bike's frame, at the start (a) and the end (b) of each umbrella shot.
struct ShotKey {
    f32 d, yaw, pitch, side, up, forward;
};
constexpr ShotKey kShots[8][2] = {
    {{1.71177f, -0.10644f, 0.01172f, -0.4427f, 0.55078f, -1.20572f}, {1.67052f, 0.0f, -0.32812f, -0.14639f, 0.98828f, -0.00708f}},
    {{2.55488f, -0.76856f, 0.01562f, 0.09058f, 0.41406f, -0.8488f}, {2.1019f, 2.34081f, -0.23437f, 0.71239f, 0.94922f, -0.95955f}},
    {{4.76891f, 2.00878f, -0.71875f, -0.32623f, 0.74219f, -0.65851f}, {1.40828f, 0.0f, -0.08984f, -0.08309f, 1.22266f, -0.93362f}},
    {{1.64689f, -0.69044f, 0.00781f, 0.24856f, 0.88281f, -0.56484f}, {6.3908f, 0.15234f, -0.19141f, -0.06909f, 0.125f, -0.46462f}},
    {{2.46811f, 2.75878f, 0.10938f, 0.17044f, 0.92188f, -1.56177f}, {2.46811f, 6.75487f, -0.14844f, 0.21402f, 0.90625f, -0.85749f}},
    {{2.00181f, 0.82031f, 0.10156f, 0.17352f, 0.89062f, -0.38085f}, {1.6469f, -2.17188f, 0.10938f, -0.1338f, 0.83203f, -0.98564f}},
    {{6.71033f, 6.32519f, -0.35156f, -0.25452f, -0.23828f, -0.12259f}, {1.71177f, 6.21972f, 0.06641f, 0.07308f, 1.375f, -1.52309f}},
    {{1.34121f, -1.71778f, 0.12109f, 0.18673f, 0.98438f, -0.78379f}, {5.00736f, -3.04591f, 0.03516f, 0.76852f, 0.90625f, -0.7079f}},
};

f32 Mix(f32 a, f32 b, f32 u) { return (1.0f - u) * a + u * b; }

Vec3 CrossOf(const Vec3& a, const Vec3& b) {
    Vec3 out;
    Vec3::Cross(out, a, b);
    return out;
}

Vec3 Unit(const Vec3& v) {
    Vec3 out;
    Vec3::Normalize(out, v);
    return out;
}

// The point the spin circles: the rider's body, or above the seat without one.
Vec3 SpinPoint(const Bike& bike) {
    return bike.rider ? bike.rider->rootSmoothed : bike.position + bike.up * 1.0f;
}

}  // namespace start_camera

void Camera::UpdateStart() {
    using namespace start_camera;
    if (snap) start.phaseSeen = 0;
    const i32 p = RaceClock::phase;
    const Bike& bike = *target;
    if (p == RaceClock::kStartingGrid) {
        const f32 side = bike.racePosition < 10 ? 1.0f : -1.0f;
        const f32 f = widescreen.On() ? frontWide.Get() : front.Get();
        position = bike.position + bike.forward * (side * f) + bike.up * upVar.Get();
        forward = Unit(bike.position + Vec3(0, pitchVar.Get(), 0) - position);
        fov = fovVar.Get();
    } else if (p == RaceClock::kUmbrellaGirls || brollyTweak.Get() != 0) {
        if (p != start.phaseSeen && brollyTweak.Get() == 0) {
            shots.state += u64(i64(MainLoop::stepCount));
            brollyWhich.Set(i32(shots.Next() & 7));
            start.progress = 0;
            start.step = umbrellaIncrement.Get();
        }
        const f32 u = start.progress;
        start.progress = u + start.step;
        const i32 which = brollyWhich.Get() < 0 || brollyWhich.Get() > 7 ? 0 : brollyWhich.Get();
        const ShotKey& a = kShots[which][0];
        const ShotKey& b = kShots[which][1];
        const f32 d = Mix(a.d, b.d, u), yaw = Mix(a.yaw, b.yaw, u), pitch = Mix(a.pitch, b.pitch, u);
        const Vec3 r = Unit(CrossOf(bike.up, bike.forward));
        const Vec3 fw = Unit(bike.forward);
        const Vec3 up2 = Unit(CrossOf(fw, r));
        // (0, 0, d) turned by pitch about x, then yaw about y, in the bike's frame.
        const f32 cx = std::cos(pitch), sx = std::sin(pitch), cy = std::cos(yaw), sy = std::sin(yaw);
        const Vec3 arm = (r * (cx * sy) - up2 * sx + fw * (cx * cy)) * d;
        const Vec3 aim = bike.position + r * Mix(a.side, b.side, u) + up2 * Mix(a.up, b.up, u) +
                         fw * Mix(a.forward, b.forward, u);
        position = aim + arm;
        forward = Unit(arm * -1.0f);
        fov = 1.15f;
    } else if (p == RaceClock::kSpinCamera) {
        if (start.phaseSeen != RaceClock::kSpinCamera) {
            start.progress = 0;
            start.step = spinIncrement.Get();
        }
        const f32 u = start.progress;
        start.progress = u + start.step;
        const f32 angle = u * kSpinSweep + kPi;
        const Vec3 r = CrossOf(bike.up, bike.forward);
        const Vec3 centre = SpinPoint(bike);
        position = centre + (r * std::sin(angle) + bike.forward * std::cos(angle)) * kSpinRadius;
        forward = Unit(centre - position);
        fov = 1.4f;
    }
    up = Vec3(0, 1, 0);
    start.phaseSeen = p;
}

void StartCamera::Update(Camera& camera) { camera.UpdateStart(); }
