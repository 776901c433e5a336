// Where the bikes start: on their grid slots; in the pit lane (a pit-lane
// start, or a player who joins late); or, in practice and qualifying,
// spread round the circuit already rolling, the same way every time.
#include <algorithm>
#include <cmath>

#include "core/maths/random.h"
#include "core/tweak/tweak_kinds.h"
#include "bike/bike_body.h"
#include "bike/bike_shape.h"
#include "physics/collision_triangle.h"
#include "race/state/entrant.h"
#include "race/state/game_settings.h"
#include "racers/bike.h"
#include "racers/bikes.h"
#include "track/spline.h"
#include "track/track.h"

namespace start_placement {

// Rows behind the last grid slot for entrants past the track's grid.
constexpr f32 kExtraRowSpacing = 8.0f;
// The rolling start of practice is never faster than this (60 mph).
constexpr f32 kMostRollingSpeed = 26.816668f;
// Pit-lane places: each grid slot 5 per cent further along the line.
constexpr f32 kPitSlotShare = 0.05f;

bool PracticeMode() {
    const u32 mode = GameSettings::mode.Get();
    return mode == GameSettings::kModeGpPractice || mode == GameSettings::kModeGpQualify;
}

i32 GridSlotOf(const Bike* bike) { return bike->entrant ? std::max(bike->entrant->gridSlot, 0) : bike->index; }

// The grid's slot, or a place in rows behind its last slot.
StartPosition GridStart(i32 slot) {
    StartPosition start;
    const i32 n = TrackGlobals::gridCount;
    if (n <= 0) return start;
    if (slot < n) return TrackGlobals::grid[slot];
    start = TrackGlobals::grid[n - 1];
    start.position = start.position - start.direction * (kExtraRowSpacing * f32(slot - n + 1));
    return start;
}

void Settle(Bike* bike) {
    bike->displacement = Vec3::zero;
    bike->headingChange = 0.0f;
    bike->startPosition = bike->position;
    bike->startForward = bike->forward;
    bike->startUp = bike->up;
    Bike::SeatOnSpline(bike);
    if (bike->body) {
        Bike::Reset(bike);
        Bike::PlaceOnGrid(bike);
        Bike::UpdateVisualMotion(bike);
    }
}

// From sample start on, once round the lap, the first whose centre has
// track under it; the start sample when none has (and the ground point
// then is the centre itself).
i32 SampleWithGround(i32 start, Vec3* ground) {
    const i32 n = Spline::count;
    for (i32 k = 0; k < n; ++k) {
        const i32 s = (start + k) % n;
        const Vec3& c = Spline::samples[s].centre;
        f32 fraction = 0.0f;
        const Vec3 from = c + Vec3(0, 200, 0), to = c - Vec3(0, 1, 0);
        if (Track::RaycastCollision(from, to, &fraction)) {
            *ground = from + (to - from) * fraction;
            return s;
        }
    }
    *ground = Spline::samples[start].centre;
    return start;
}

}  // namespace start_placement

void Bike::SeatOnSpline(Bike* bike) {
    bike->splinePos = BikeSplinePos();
    if (Spline::count <= 0) return;
    Spline::FindNearest(bike->splinePos, bike->position, false, false, nullptr);
    bike->splinePos.InitLapCount();
    bike->lapCounter = bike->splinePos.highestLap;
}

void Bike::PlaceInPitLane(Bike* bike) {
    namespace sp = start_placement;
    const Track* track = Track::current;
    const Vec3 a = track ? track->pitStart : Vec3::zero, b = track ? track->pitEnd : Vec3::zero;
    const Vec3 along = b - a;
    if (Vec3::Dot(along, along) < 1e-6f) {
        // A circuit without a pit lane: the grid slot instead.
        const StartPosition start = sp::GridStart(sp::GridSlotOf(bike));
        bike->position = start.position;
        bike->forward = start.direction;
        bike->up = start.up;
        sp::Settle(bike);
        return;
    }
    Vec3 p = a + along * (f32(sp::GridSlotOf(bike)) * sp::kPitSlotShare);
    f32 fraction = 0.0f;
    const Vec3 from = p + Vec3(0, 100, 0), to = p - Vec3(0, 100, 0);
    if (Track::RaycastCollision(from, to, &fraction)) p = from + (to - from) * fraction;
    bike->position = p;
    Vec3 forward = along;
    bike->forward = Vec3::Normalize(forward, forward);
    bike->up = Vec3(0, 1, 0);
    sp::Settle(bike);
}

void Bike::PlaceAt(Bike* bike, const Vec3& position, const Vec3& forward) {
    if (!bike) return;
    bike->position = position;
    Vec3 heading = forward;
    bike->forward = Vec3::Normalize(heading, heading);
    bike->up = Vec3(0, 1, 0);
    start_placement::Settle(bike);
}

namespace Bikes {

void PlaceForStart() {
    namespace sp = start_placement;
    if (pitStart || GameSettings::pitLaneStart.Get()) {
        PlaceInPitLane();
        return;
    }
    for (i32 i = 0; i < count; ++i) {
        Bike* bike = table[i];
        if (!bike) continue;
        const StartPosition start = sp::GridStart(sp::GridSlotOf(bike));
        bike->position = start.position;
        bike->forward = start.direction;
        bike->up = start.up;
        sp::Settle(bike);
    }
}

void PlaceInPitLane() {
    if (!start_placement::PracticeMode()) {
        for (i32 i = 0; i < count; ++i) {
            if (table[i]) Bike::PlaceInPitLane(table[i]);
        }
        return;
    }
    if (count > 0 && table[0]) Bike::PlaceInPitLane(table[0]);
    ScatterForPractice();
}

void ScatterForPractice() {
    namespace sp = start_placement;
    if (count < 2 || Spline::count <= 0) return;
    RandomStream random;
    random.state = 123456789u;
    random.multiplier = 31415821u;
    const i32 n = Spline::count;
    for (i32 i = 1; i < count; ++i) {
        // The draws are made for empty slots too: a bike's place does not
        // depend on which others race.
        const f32 u = random.Float(0.1f);
        const f32 share = random.Float(1.0f);
        Bike* bike = table[i];
        if (!bike) continue;
        const i32 wanted = std::clamp(i32(std::trunc((u + f32(i) / f32(count)) * f32(n) * 0.9f)), 0, n - 1);
        Vec3 ground;
        const i32 s = sp::SampleWithGround(wanted, &ground);
        const SplineSample& sample = Spline::samples[s];
        if (i == 1 && TrackGlobals::qualifyingCount > 0) {
            // The qualifying point's own direction: the drawn sample's
            // lies somewhere else on the lap, and would set the bike off
            // across the track (or backwards) from that point.
            bike->position = TrackGlobals::qualifying[0].position;
            bike->forward = TrackGlobals::qualifying[0].direction;
        } else {
            bike->position = ground + (sample.centre - ground) * share;
            bike->forward = sample.forward;
        }
        bike->up = Vec3(0, 1, 0);
        sp::Settle(bike);
        if (!bike->body) continue;
        const f32 speed = std::min(Spline::CornerSpeedAhead(bike->splinePos, 0.0f), sp::kMostRollingSpeed);
        bike->body->SetVelocities(bike->forward * speed, Vec3::zero);
        if (bike->shape) bike->shape->previousPosition = bike->body->position;
        Bike::UpdateVisualMotion(bike);
    }
}

}  // namespace Bikes
