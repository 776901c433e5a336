// AiController: the per-step update, in the order the rider decides:
// start gate, look-ahead, obstacles, target speed, line, steering targets,
// steer, pedals, smoothing, the control bytes, gears, routines and the
// special cases (facing backwards, circling, burn-outs, wheelies).
#include "racers/ai/ai_controller.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/input/pads.h"
#include "core/tweak/tweak_kinds.h"
#include "bike/bike_body.h"
#include "race/state/entrant.h"
#include "race/state/race_clock.h"
#include "racers/ai/ai_plan.h"
#include "racers/bike.h"
#include "racers/bikes.h"
#include "track/spline.h"
#include "track/track.h"

namespace ai_controller {

namespace at = AiTweaks;
using Ai::work;

constexpr f32 kStep = 1.0f / 60.0f;
constexpr f32 kStartingRate = 1.0f / 600.0f;  // ten seconds
constexpr f32 kRecoveringRate = 0.003f;
constexpr f32 kToMph = 2.2374146f;
constexpr f32 kShowOffSpeed = 26.816668f;  // 60 miles per hour

f32 Length(const Vec3& v) { return std::sqrt(Vec3::Dot(v, v)); }

Vec3 Normalised(const Vec3& v) {
    const f32 l = Length(v);
    return l < 1e-5f ? Vec3::zero : v * (1.0f / l);
}

// The level vector across a direction, towards the spline's positive side.
Vec3 Across(const Vec3& d) { return Normalised(Vec3(-d.z, 0.0f, d.x)); }

// The rider sits on the bike, riding (1), unless the bike is down. Riders
// with their own states replace this.
i32 RiderState(const Bike* bike) { return bike->crashCount == 0 ? 1 : 0; }

// Whether the scan considers the other bike.
inline bool Considered(const Bike* self, const Bike* other) {
    if (!other || other == self || other->inactive || !other->body) return false;
    if (other->entrant && other->entrant->seeThrough) return false;
    return !other->noCollision && !other->translucent;
}

// Metres along the lap from a place to the other bike, the shorter way round
// (negative behind); the place given by its lap fraction, worked out once
// for all the bikes measured from it.
inline f32 DistanceAhead(f32 fromFraction, const Bike* other) {
    // The cast to 16 bits wraps the difference into one lap: a position of 100 with the start line
    // at 200 gives 65436, just short of a full lap, and not -100.
    const u16 theirs = u16(other->splinePos.lapPosition - Spline::startLinePosition);
    return Spline::WrappedDeltaFrom(fromFraction, theirs) * Spline::lapLength;
}

// Step 5: candidates within reach and their obstacle times.
void ScanObstacles(const Bike* bike, f32 speed, f32 stopping) {
    Ai::Work& w = work;
    const f32 range = std::max(20.0f, 3.0f * stopping);
    const f32 behind = at::lookBehind.Get();
    // The rider's own lap fraction, once for all the others.
    const f32 own = Spline::LapFraction(u16(bike->splinePos.lapPosition - Spline::startLinePosition));
    const i32 bikes = std::min(Bikes::count, Bikes::kMax);
    i32 views = 0, candidates = 0;
    for (i32 i = 0; i < bikes && views < Ai::kMaxViews; ++i) {
        const Bike* other = Bikes::table[i];
        if (!Considered(bike, other)) continue;
        w.views[views].bike = other;
        const f32 ahead = DistanceAhead(own, other);
        w.viewAhead[views] = ahead;
        if (behind <= ahead && ahead <= range) w.candidates[candidates++] = views;
        ++views;
    }
    w.viewCount = views;
    w.candidateCount = candidates;
    w.threatCount = 0;
    // The threat arrays keep an earlier rider's entries on this path, so readers must go by
    // threatCount, which is already 0.
    if (w.candidateCount == 0) return;
    for (i32 k = 0; k < Ai::kMaxViews; ++k) {
        w.threatTime[k] = Ai::kNoThreat;
        w.threatView[k] = -1;
    }
    const f32 lateral = bike->splinePos.lateral, extent = at::crossExtent.Get();
    i32 filled = 0;  // the list's entries from here on are still cleared
    for (i32 c = 0; c < w.candidateCount; ++c) {
        const i32 v = w.candidates[c];
        const f32 theirs = w.views[v].Lateral();
        if (theirs < lateral - extent || theirs > lateral + extent) continue;
        const f32 t = Ai::ObstacleTime(w.viewAhead[v], speed, w.views[v].Speed());
        // The list stays sorted by time, soonest first. The filled count tells InsertThreat how
        // far entries need shifting, and rises only when a time went in, up to the full list.
        if (Ai::InsertThreat(w.threatTime, w.threatView, t, v, filled)) filled = std::min(filled + 1, Ai::kMaxViews);
    }
    while (w.threatCount < Ai::kMaxViews && w.threatTime[w.threatCount] < 9.999f) ++w.threatCount;
}

// Truncation towards zero of a lane reading, kept to a range an i32 holds.
i32 Truncate(f32 v) { return i32(std::clamp(v, -1000.0f, 1000.0f)); }

// Step 9: the line to hold and whom to follow.
void ChooseLine(AiController* ai) {
    Ai::Work& w = work;
    const Bike* bike = ai->bike;
    const SplinePos& c = bike->splinePos;
    const f32 line = c.signedValue, lateral = c.lateral;
    f32 t = line;
    if (ai->routine == AiController::kStarting) t = (1.0f - ai->routineTimer) * line + ai->routineTimer * lateral;
    if (w.threatCount > 0) {
        f32 lanes[Ai::kLanes];
        // Eight lanes, each 0.25 wide, cover laterals -1 to 1; 1000 marks a lane with no threat in
        // it, which beats a threatened one in ChooseLane.
        for (f32& l : lanes) l = 1000.0f;
        const f32 avoid = at::turningAvoidAmount.Get();
        for (i32 k = 0; k < w.threatCount; ++k) {
            const f32 lat = w.views[w.threatView[k]].Lateral();
            // The lanes covered by the other bike, widened by avoid on both sides: lateral 0 with
            // avoid 0.25 covers 3 to 5.
            const i32 from = std::clamp(Truncate((lat - avoid + 1.0f) * 4.0f), 0, 7);
            const i32 to = std::min(7, std::max(0, Truncate((lat + avoid + 1.0f) * 4.0f)));
            for (i32 j = from; j <= to; ++j) lanes[j] = w.threatTime[k];
        }
        const i32 desired = std::clamp(Truncate((t + 1.0f) * 4.0f), 0, 7);
        const i32 current = Truncate((lateral + 1.0f) * 4.0f);
        const i32 k = Ai::ChooseLane(lanes, desired, current);
        // Lane k has its centre at (2k + 1) x 0.125 - 1, so lane 4 is at 0.125. Taking the line
        // away makes it an offset, and swerve sets what share of the remaining change is made each
        // step.
        ai->lineOffset += at::swerve.Get() * (f32(2 * k + 1) * 0.125f - 1.0f - line - ai->lineOffset);

        // Following the nearest bike ahead in the rider's own track.
        const Ai::AiObstacle* nearest = nullptr;
        f32 nearestAhead = 100.0f;
        for (i32 i = 0; i < w.candidateCount; ++i) {
            const i32 v = w.candidates[i];
            const Ai::AiObstacle& o = w.views[v];
            f32 a = at::followAvoidAmount.Get();
            if (Bike::IsComputer(o.bike)) {
                a *= 0.6f;
            } else if (o.Speed() < 5.0f) {
                a *= 2.0f;
            } else if (o.Speed() < 10.0f) {
                a *= 1.5f;
            }
            if (std::fabs(o.Lateral() - lateral) < a && w.viewAhead[v] > 0.0f && w.viewAhead[v] < nearestAhead) {
                nearest = &o;
                nearestAhead = w.viewAhead[v];
            }
        }
        if (nearest) {
            f32 follow = nearest->Speed();
            const f32 g = Bike::IsComputer(nearest->bike) ? 1.0f : at::followAggression.Get();
            const f32 gap = nearestAhead - at::followTargetDist.Get();
            if (gap < -1.0f) follow *= 0.5f;
            // With room to spare, the rider may go as fast as still lets it brake to the other's
            // speed within the gap: the other at 10, a gap of 5 and braking at -10 give sqrt(200),
            // about 14.1. The factor g scales how much of that surplus is used.
            if (gap > 0.0f) follow += (Ai::SpeedFromStoppingDistance(gap, follow, 0.0f) - follow) * g;
            const f32 theirs = nearest->Lateral();
            const f32 avoidAmount = at::followAvoidAmount.Get();
            // The least following speed grows with the sideways separation: 0.15 apart with an
            // avoid amount of 0.3 gives 10. It is at least 5, so a rider does not stop dead behind
            // a standing bike.
            const f32 floor = avoidAmount > 0.0f ? std::fabs(theirs - lateral) * 10.0f / avoidAmount + 5.0f : 5.0f;
            if (follow < floor) {
                follow = floor;
                if (theirs > 0.5f) {
                    ai->lineOffset = -0.5f;
                } else if (theirs < -0.5f) {
                    ai->lineOffset = 0.5f;
                } else {
                    ai->lineOffset = theirs < lateral ? 0.9f : -0.9f;
                }
            }
            if (follow < w.targetSpeed) {
                // Following only lowers the planned speed. The flag also keeps ComputePedals from
                // applying its speed and turn boosts.
                w.targetSpeed = follow;
                w.following = true;
            }
        }
    } else {
        const f32 wanted = t - line;
        // Nothing is in the way: the offset closes a twentieth of the distance to the wanted one
        // each step, so 0.4 becomes 0.38 when the line itself is wanted.
        ai->lineOffset = wanted + (ai->lineOffset - wanted) * 0.95f;
    }
    if (std::fabs(at::forceOffset.Get()) > 0.01f) ai->lineOffset = at::forceOffset.Get();
}

// In the pit lane the rider follows the lane's line to its end, where it
// joins the track: the racing line lies beyond the pit wall. False outside
// the lane, past its end, or on a circuit without one.
bool PitLaneTargets(const Bike* bike, f32 lookAhead, Vec3 target[2]) {
    const Track* track = Track::current;
    if (!bike->inPitLane || !track) return false;
    Vec3 along = track->pitEnd - track->pitStart;
    along.y = 0.0f;
    const f32 length = Length(along);
    if (length < 1.0f) return false;
    const Vec3 d = along * (1.0f / length);
    const f32 s = Vec3::Dot(bike->position - track->pitStart, d);
    if (s >= length) return false;
    for (i32 k = 0; k < 2; ++k) {
        // The points lie 1 and 1.7 look-aheads on, but not past the lane's end: 10 metres in, with
        // a look-ahead of 20 and a lane of 40, they are at 30 and 40.
        const f32 at = std::min(std::max(s, 0.0f) + (1.0f + 0.7f * f32(k)) * lookAhead, length);
        target[k] = track->pitStart + d * at;
        target[k].y = bike->position.y;
    }
    return true;
}

// What the race's debug drawing shows of this update: the two steering
// points and the bikes watched, those in the rider's path first.
void NoteForDebugDrawing(AiController* ai) {
    const Ai::Work& w = work;
    ai->steeredAt[0] = w.target[0];
    ai->steeredAt[1] = w.target[1];
    i32 n = 0;
    for (i32 t = 0; t < w.threatCount && n < AiController::kMostWatched; ++t) {
        if (w.threatView[t] >= 0) ai->watched[n++] = w.views[w.threatView[t]].bike;
    }
    ai->inPathCount = n;
    for (i32 c = 0; c < w.candidateCount && n < AiController::kMostWatched; ++c) {
        const Bike* other = w.views[w.candidates[c]].bike;
        if (std::find(ai->watched, ai->watched + ai->inPathCount, other) == ai->watched + ai->inPathCount) {
            ai->watched[n++] = other;
        }
    }
    ai->watchedCount = n;
}

// Step 10: the two points the rider steers at.
void SteeringTargets(const AiController* ai) {
    Ai::Work& w = work;
    const Bike* bike = ai->bike;
    if (PitLaneTargets(bike, w.lookAhead, w.target)) return;
    const SplinePos& c = bike->splinePos;
    const i32 sample = c.segment;
    const f32 segment = Spline::segmentLength ? Spline::segmentLength[sample] : 0.0f;
    // The distance already covered in the current segment, so that the look-ahead is counted from
    // the bike and not from the sample.
    const f32 L = segment * c.t;
    for (i32 k = 0; k < 2; ++k) {
        w.target[k] = Ai::OffsetLinePoint(w, sample, (1.0f + 0.7f * f32(k)) * w.lookAhead + L, ai->lineOffset);
    }
    const Vec3 u = Across(c.forward);
    const Vec3 p0 = Ai::OffsetLinePoint(w, sample, 0.0f, ai->lineOffset);
    const f32 e = Vec3::Dot(bike->position - p0, u);
    // Both points shift against the bike's own error: 2 metres to the positive side with a
    // correction of 0.5 moves them 1 metre to the negative side, which steers it back harder.
    const Vec3 move = u * (-at::splineCorrection.Get() * e);
    w.target[0] = w.target[0] + move;
    w.target[1] = w.target[1] + move;
}

// Step 11.
f32 ComputeSteer(const AiController* ai, const Vec3& side, f32 speedFraction) {
    const Ai::Work& w = work;
    const Bike* bike = ai->bike;
    const Vec3 position = bike->body->position;
    f32 a = 0.0f;
    for (i32 k = 0; k < 2; ++k) {
        // Each dot product is the sine of the angle to the point, positive towards side: 30
        // degrees gives 0.5. The tweak angleMultStep takes weight off the farther point.
        a += (1.0f - at::angleMultStep.Get() * f32(k)) * Vec3::Dot(Normalised(w.target[k] - position), side);
    }
    const SplinePos& c = bike->splinePos;
    const f32 deviation = std::fabs(c.lateral - (c.signedValue + ai->lineOffset));
    const f32 f = std::min(1.0f, deviation / at::strengthSens.Get());
    const f32 strength = at::strengthMax.Get() + (at::strengthMin.Get() - at::strengthMax.Get()) * f;
    // The result may pass 1 either way; ComputePedals cuts the target speed by the excess (a steer
    // of 1.1 leaves 0.9 of it, with 0.8 the lowest) before it clamps.
    return strength * a * (at::turnSpeedMultBase.Get() + at::turnSpeedMultScale.Get() * speedFraction);
}

u8 Byte(f32 v) { return u8(std::clamp(i32(v * 255.0f), 0, 255)); }
i8 SignedByte(f32 v) { return i8(std::clamp(i32(v * 127.0f), -127, 127)); }

// Step 15: gears for a bike that shifts by hand.
u32 GearButtons(const AiController* ai) {
    const Bike* bike = ai->bike;
    const BikeBody* body = bike->body;
    const Gearbox& box = body->gearbox;
    // No button is pressed while a shift is still under way, so that one decision does not become
    // several shifts.
    if (!bike->playerFlag || box.targetGear != box.currentGear) return 0;
    if (box.directionMode == Gearbox::kUncoupled) return PadButton::kShiftUp;
    const bool circling = ai->routine >= AiController::kCircleLeft && ai->routine <= AiController::kBurnOut;
    if (circling) return box.currentGear > 1 ? PadButton::kShiftDown : 0;
    const f32 ceiling = body->engine.MaxRevs();
    const f32 r = ceiling > 0.0f ? body->engine.revs / ceiling : 0.0f;
    if (r > 0.75f) return PadButton::kShiftUp;
    if (r < 0.5f && box.currentGear > 1) return PadButton::kShiftDown;
    return 0;
}

// The lowest bits of the float's mantissa change with the slightest movement, so they serve as a
// dice roll that comes out the same again for the same position.
u32 LowByteOf(f32 v) {
    u32 bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    return bits & 0xFFu;
}

}  // namespace ai_controller

void AiController::Reset() {
    accel = brake = turn = lean = lineOffset = 0.0f;
    accelTarget = brakeTarget = 0.0f;
    routine = kStarting;
    routineTimer = 1.0f;
    catchUpGroup = 0;
    speedMultiplier = accelMultiplier = 0.85f;
    startFrame = 0;
    watchedCount = inPathCount = 0;
}

void AiController::SetRoutine(i32 n) {
    routine = n;
    if (n == kStarting || n == kRecovering) routineTimer = 1.0f;
    if (n == kFree) routineTimer = 0.0f;
}

// The steps depend on each other: the window feeds the speed plan and the steering points,
// ChooseLine settles lineOffset and may lower the speed, and the pedals need the steer and that
// speed. The working values are shared between riders, so they have to be filled for this bike
// before they are read.
void AiController::Update(PadState* pad) {
    namespace ac = ai_controller;
    namespace at = AiTweaks;
    Ai::Work& w = Ai::work;
    if (RaceClock::frame < startFrame && RaceClock::phase != 1) return;
    if (at::speedUpdate.Get()) {
        // The table is shared, so the first controller to see the flag rebuilds it for all and
        // clears it.
        Ai::BuildCurveTable(&Ai::curve);
        at::speedUpdate.Set(false);
    }
    const BikeBody* body = bike->body;
    const SplinePos& c = bike->splinePos;
    if (!body || c.segment < 0 || Spline::count < 3) return;

    w.following = false;
    const f32 speed = ac::Length(body->velocity);
    const f32 maxVel = at::approxMaxVel.Get();
    const f32 speedFraction = maxVel > 0.0f ? std::min(1.0f, speed / maxVel) : 1.0f;
    const f32 stopping = Ai::BrakingDistance(speed, 0.0f, 0.0f);
    const Vec3 forward = body->rotation.Row(2);
    const Vec3 side = ac::Across(forward);

    Ai::FillWindow(&w, c.segment);
    ac::ScanObstacles(bike, speed, stopping);
    const f32 lookMin = at::lookaheadStartMin.Get(), lookMax = at::lookaheadStartMax.Get();
    w.lookAhead = lookMin + (lookMax - lookMin) * std::clamp(speedFraction, 0.0f, 1.0f);

    // Target speed: the spline ahead, the catch-up's multiplier, the loss
    // for riding off the line.
    w.targetSpeed = Ai::PlanSpeed(w, c.segment, &w.limitPoint);
    if (at::forceSpeedMult.Get() > 0.1f) speedMultiplier = at::forceSpeedMult.Get();
    w.targetSpeed *= speedMultiplier;
    // This is still the last step's offset, as ChooseLine runs later. At 0.3 off, with a tolerance
    // of 0.1 and a loss of 0.5, the speed is multiplied by 0.9.
    const f32 e = std::max(0.0f, std::fabs(c.lateral - lineOffset - c.signedValue) - at::offSplineTolerance.Get());
    w.targetSpeed *= std::max(1.0f - e * at::offSplineLoss.Get(), at::offSplineMin.Get());
    const bool finished = Bike::IsPastLapLimit(bike);
    // A finished rider eases off, except with the nose raised (a forward.y of 0.05 is about 3
    // degrees), so a wheelie keeps its speed.
    if (finished && forward.y < 0.05f) w.targetSpeed *= 0.6f;

    ac::ChooseLine(this);
    ac::SteeringTargets(this);
    ac::NoteForDebugDrawing(this);
    w.steer = ac::ComputeSteer(this, side, speedFraction);
    Ai::ComputePedals(this, &w, speed, body->steer, bike->lifted[0] != 0);

    // Smoothing towards the targets.
    const f32 da = (accelTarget - accel) * at::accelDamp.Get();
    // The multiplier acts only on the opening of the throttle; closing it runs at the plain
    // damping rate.
    accel += accelTarget > accel ? da * accelMultiplier : da;
    brake += (brakeTarget - brake) * at::brakeDamp.Get();
    turn += (w.turnTarget - turn) * at::turnDamp.Get();
    lean += (w.leanTarget - lean) * at::leanDamp.Get();

    PadState& out = *pad;
    out.steer = ac::SignedByte(turn);
    out.secondAxis = ac::SignedByte(lean);
    out.accelerate = ac::Byte(accel);
    out.brake = ac::Byte(brake);
    out.extra[0] = out.extra[1] = 0;
    out.trigger[0] = out.trigger[1] = 0;
    out.buttons = ac::GearButtons(this);

    // Called after the normal controls but before the overrides below: a routine picked here takes
    // hold of the pad in this same step, while the gear buttons follow it from the next.
    UpdateRoutine(w.targetSpeed);

    // The rear brake is the pad's second trigger in our mapping.
    u8& rearBrake = out.trigger[1];
    const Vec3 lineDirection = c.lineDirection;
    const bool backwards = Vec3::Dot(forward, lineDirection) < 0.0f;
    const bool circling = routine == kCircleLeft || routine == kCircleRight || routine == kBurnOut;
    if (backwards || circling) {
        rearBrake = 255;
        out.accelerate = 255;
        out.brake = 0;
        out.secondAxis = 0;
        out.extra[1] = 0;
        if (backwards) out.steer = Vec3::Dot(body->rotation.Row(0) * -1.0f, lineDirection) < 0.0f ? 64 : -64;
    }
    if (speed * ac::kToMph < 20.0f) {
        if (routine == kCircleLeft) out.steer = -64;
        if (routine == kCircleRight) out.steer = 64;
        // The brake fades over the last three seconds of the timer: 160 at 3, 144 at 1.5, 128 at
        // 0.
        if (routine == kBurnOut) rearBrake = routineTimer <= 3.0f ? u8(i32(routineTimer / 3.0f * 32.0f + 128.0f)) : 160;
    }
    // Placed last, so that a wheelie overrides what facing backwards has set.
    if (at::wheelieDo.Get() || routine == kWheelie) {
        const f32 safety = at::wheelieSafety.Get();
        const f32 up = body->rotation.Row(1).y;
        // Full deflection at an upright up vector of 1, easing to 0 as it tilts to the safety
        // limit: with safety 0.6, an up of 0.8 gives -63. Beyond the limit the clamp holds 0.
        out.secondAxis = i8(std::clamp(i32((up - safety) * -127.0f / (1.0f - safety)), -127, 0));
        out.accelerate = 255;
        out.brake = 0;
        out.extra[1] = 0;
        rearBrake = 0;
    }
}

void AiController::UpdateRoutine(f32 targetSpeed) {
    namespace ac = ai_controller;
    switch (routine) {
    case kStarting:
        routineTimer -= ac::kStartingRate;
        if (routineTimer <= 0.0f) routine = kFree;
        return;
    case kRecovering:
        routineTimer -= ac::kRecoveringRate;
        if (routineTimer <= 0.0f) routine = kFree;
        return;
    case kWheelie:
    case kCircleLeft:
    case kCircleRight:
    case kBurnOut: {
        // Each pass takes a sixtieth off, so a wheelie's timer runs at three times real time and a
        // circle's at twice: a timer of 6 gives a wheelie 2 seconds and a circle 3.
        const i32 times = routine == kWheelie ? 3 : routine == kBurnOut ? 1 : 2;
        for (i32 i = 0; i < times && routine != kFree; ++i) {
            routineTimer -= ac::kStep;
            if (routineTimer <= 0.0f) routine = kFree;
        }
        break;
    }
    default:
        break;
    }
    // Finished riders roll for a show-off once in 128 frames, and a routine still running can be
    // replaced by the new one.
    if (!Bike::IsPastLapLimit(bike) || (RaceClock::frame & 127) != 0) return;
    // Of the 32 values, two lead to a wheelie, two to a circle and one to a burn-out; the others
    // change nothing.
    const u32 pick = ac::LowByteOf(bike->position.z) & 31u;
    const u32 b = ac::LowByteOf(bike->position.x);
    const i32 state = ac::RiderState(bike);
    if (pick == 0 || pick == 16) {
        if (speedMultiplier * ac::kShowOffSpeed < targetSpeed && (state == 1 || state == 3)) {
            routine = kWheelie;
            routineTimer = f32((b & 3u) + 4u);
        }
    } else if (pick == 1 || pick == 17) {
        if (state == 1) {
            // Bit 2 picks the side and the lowest two bits the timer, 7 to 10, which lasts 3.5 to
            // 5 seconds at twice the rate.
            routine = (b & 4u) ? kCircleLeft : kCircleRight;
            routineTimer = f32((b & 3u) + 7u);
        }
    } else if (pick == 2) {
        if (state == 1) {
            routine = kBurnOut;
            routineTimer = f32((b & 3u) + 7u);
        }
    }
}
