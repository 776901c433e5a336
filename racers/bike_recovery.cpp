// Putting bikes back: after a fall (once the bike has lain still long
// enough a wipe runs over its cameras, and at its height the bike stands
// again beside where it fell), after leaving the circuit (the wipe at
// once, the bike put at the track's edge), and when its place on the
// spline is lost (straight to the spline's nearest point).
#include <algorithm>

#include "bike/bike_body.h"
#include "physics/collision_triangle.h"
#include "race/state/camera.h"
#include "racers/ai/ai_controller.h"
#include "racers/bike.h"
#include "racers/bikes.h"
#include "track/effects/skids.h"
#include "track/spline.h"
#include "track/track.h"

namespace Bikes {
void (*startWipe)(LogoWipeRecord* record) = nullptr;
i32 (*wipeLength)() = nullptr;
}  // namespace Bikes

namespace bike_recovery {

// A fallen bike lies still once it moves less than this (squared) a step.
constexpr f32 kRestDisplacement2 = 0.0005f;
// From this many steps of a fall on, the bike may be put back; past the
// second it counts as lying still whether it does or not.
constexpr i32 kCrashSettle = 60;
constexpr i32 kCrashGiveUp = 300;
// Steps the bike lies still before the wipe: a computer rider longer.
constexpr i32 kHumanWait = 90;
constexpr i32 kComputerWait = 180;
constexpr i32 kFadeFall = 24;

void ForEachFollowingCamera(Bike* bike, bool startWipe) {
    for (i32 i = 0; i < Cameras::activeCount && i < Cameras::kMaxActive; ++i) {
        Camera* camera = Cameras::active[i];
        if (!camera || camera->target != bike) continue;
        if (startWipe) {
            if (Bikes::startWipe) Bikes::startWipe(&camera->wipe);
        } else {
            camera->snap = 1;
        }
    }
}

// The unit vector across the track at the cursor, towards its positive
// edge (the side the lateral offset counts as positive).
Vec3 Across(const Vec3& forward) {
    Vec3 side(-forward.z, 0.0f, forward.x);
    return Vec3::Normalize(side, side);
}

void SpoilLap(Bike* bike) {
    bike->lapInvalid = 1;
    bike->leftTrack = 1;
}

}  // namespace bike_recovery

void Bike::ResetState(Bike* bike) {
    Skids::ReleaseBike(bike);
    BikeSplinePos& c = bike->splinePos;
    if (c.segment < 0 && Spline::count > 0) Spline::FindNearest(c, bike->position, false, false, nullptr);
    if (c.segment >= 0) {
        bike->position = c.centre;
        bike->forward = c.forward;
    } else {
        // No spline to stand on: where the race started it.
        bike->position = bike->startPosition;
        bike->forward = bike->startForward;
    }
    bike->up = Vec3(0, 1, 0);
    bike->inPitLane = 0;
    bike->slowZoneLimit = -1;
    if (bike->body) {
        Reset(bike);
        PlaceOnGrid(bike);
        UpdateVisualMotion(bike);
        UpdateVisualMotion(bike);
    }
    bike_recovery::ForEachFollowingCamera(bike, false);
    bike_recovery::SpoilLap(bike);
    ++bike->resetCount;
}

void Bike::UpdateCrashRecovery(Bike* bike) {
    namespace br = bike_recovery;
    if (!bike->resetRequested) {
        if (bike->crashCount == 0) {
            bike->resetFade = std::max(bike->resetFade - br::kFadeFall, 0);
            return;
        }
        br::SpoilLap(bike);
        if (bike->crashCount < br::kCrashSettle) {
            bike->recoveryCounter = 0;
            return;
        }
        if (bike->recoveryCounter == 0) {
            const f32 moved = Vec3::Dot(bike->displacement, bike->displacement);
            if (bike->crashCount > br::kCrashGiveUp || moved < br::kRestDisplacement2) bike->recoveryCounter = 1;
            return;
        }
        ++bike->recoveryCounter;
        const i32 wait = IsComputer(bike) ? br::kComputerWait : br::kHumanWait;
        if (bike->recoveryCounter <= wait) return;
    }
    br::ForEachFollowingCamera(bike, true);
    const i32 length = std::max(Bikes::wipeLength ? Bikes::wipeLength() : 0, 1);
    bike->resetFade = std::min(bike->resetFade + 255 / length, 255);
    if (bike->resetFade >= 255) {
        ResetToTrack(bike);
        bike->resetRequested = 0;
    }
}

void Bike::ResetToTrack(Bike* bike) {
    namespace br = bike_recovery;
    const BikeSplinePos& c = bike->splinePos;
    const bool placed = c.segment >= 0 && c.segment < Spline::count;
    bike->position = bike->position + bike->forward * -0.7f + bike->up * 0.5f;
    bike->up = Vec3(0, 1, 0);
    if (bike->resetRequested && placed) {
        const f32 edge = c.lateral > 0.0f ? c.positiveEdge : c.negativeEdge;
        bike->position = c.centre + br::Across(c.forward) * edge;
    }
    if (placed) {
        if (bike->inPitLane || c.lateral >= 1.0f || c.lateral <= -1.0f) {
            bike->forward = c.forward;
        } else {
            const SplineSample& s = Spline::samples[c.segment];
            const f32 edge = c.lateral > 0.0f ? s.positiveEdge : s.negativeEdge;
            const Vec3 target = s.centre + br::Across(s.forward) * edge + s.forward * 10.0f;
            Vec3 towards = target - bike->position;
            if (Vec3::Dot(towards, towards) > 1e-6f) bike->forward = Vec3::Normalize(towards, towards);
        }
    }
    f32 fraction = 0.0f;
    if (const CollisionTriangle* hit = Track::RaycastCollision(bike->position + Vec3(0, 0.5f, 0),
                                                       bike->position - Vec3(0, 0.5f, 0), &fraction)) {
        bike->up = hit->face.normal;
        Vec3 f = bike->forward - bike->up * Vec3::Dot(bike->forward, bike->up);
        if (Vec3::Dot(f, f) > 1e-8f) bike->forward = Vec3::Normalize(f, f);
    }
    if (bike->body) {
        Reset(bike);
        PlaceOnGrid(bike);
        UpdateVisualMotion(bike);
    }
    if (bike->ai) bike->ai->SetRoutine(AiController::kRecovering);
    br::ForEachFollowingCamera(bike, false);
    br::SpoilLap(bike);
    ++bike->resetCount;
}

bool Bike::IsOverTrack(const Bike* bike) {
    const Vec3 offsets[3] = {Vec3::zero, Vec3(0.01f, 0, 0), Vec3(0.01f, 0, 0.01f)};
    for (const Vec3& o : offsets) {
        const Vec3 p = bike->position + o;
        if (Track::RaycastCollision(p + Vec3(0, 1, 0), p - Vec3(0, 5, 0), nullptr)) return true;
    }
    return false;
}
