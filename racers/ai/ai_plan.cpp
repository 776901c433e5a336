#include "racers/ai/ai_plan.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/tweak/tweak_kinds.h"
#include "bike/bike_body.h"
#include "racers/ai/ai_controller.h"
#include "racers/bike.h"
#include "track/spline.h"

namespace Ai {

CurveTable curve;
Work work;

namespace ai_plan {

// i modulo n, 0..n-1 (0 for no n); the window's indices, at most one lap
// past, without a division.
i32 Wrap(i32 i, i32 n) {
    if (n <= 0) return 0;
    if (i >= 0 && i < n) return i;
    if (i >= n && i - n < n) return i - n;
    return ((i % n) + n) % n;
}

}  // namespace ai_plan

void BuildCurveTable(CurveTable* t) {
    const TweakFloatArray& v = AiTweaks::curveSpeeds;
    const f32* values = v.values;
    u32 n = std::min(v.count, AiTweaks::kCurveCapacity);
    // A settings line can leave the list empty: the built-in list stands in.
    if (n == 0) {
        values = AiTweaks::kBuiltInCurve;
        n = AiTweaks::kBuiltInCurveCount;
    }
    t->count = i32(n);
    for (u32 i = 0; i < n; ++i) t->values[i] = values[i];
    t->maxCurve = AiTweaks::curveMaxCurve.Get();
    t->step = t->maxCurve / f32(n);
    t->inverseStep = t->maxCurve > 0.0f ? f32(n) / t->maxCurve : 0.0f;
    t->scale = 1.0f;
}

f32 CurveTable::SpeedFor(f32 c) const {
    if (count <= 0) return 0.0f;
    if (count == 1) return values[0] * scale;
    const i32 k = std::clamp(i32(c * inverseStep), 0, count - 2);
    const f32 t = step > 0.0f ? std::clamp(c - f32(k) * step, 0.0f, step) / step : 0.0f;
    return ((1.0f - t) * values[k] + t * values[k + 1]) * scale;
}

f32 BrakingDistance(f32 from, f32 to, f32 a) {
    if (a == 0.0f) a = AiTweaks::brakingAccel.Get();
    if (a == 0.0f) return 0.0f;
    return (from * from - to * to) / (-2.0f * a);
}

f32 SpeedFromStoppingDistance(f32 d, f32 e, f32 a) {
    if (a == 0.0f) a = AiTweaks::brakingAccel.Get();
    const f32 r = e * e - 2.0f * a * d;
    return r < 0.0f ? 100000.0f : std::sqrt(r);
}

f32 AiObstacle::Lateral() const { return bike->splinePos.lateral; }
f32 AiObstacle::OffsetFromLine() const { return bike->splinePos.lateral - bike->splinePos.signedValue; }
Vec3 AiObstacle::Position() const { return bike->body ? bike->body->position : bike->position; }
f32 AiObstacle::Speed() const { return bike->body ? Vec3::Length(bike->body->velocity) : 0.0f; }

void FillWindow(Work* w, i32 cursorSample) {
    const i32 n = Spline::count;
    const i32 s = ai_plan::Wrap(cursorSample + 1, n);
    w->windowStart = s;
    const f32* curvature = Spline::curvature;
    const f32* length = Spline::segmentLength;
    f32 sum = 0.0f;
    if (n < 1 || !curvature || !length) {
        // A spline without samples or tables: what there is, stepped.
        for (i32 i = 0, p = s; i < kWindow; ++i, p = p + 1 < n ? p + 1 : 0) {
            w->curvature[i] = curvature ? curvature[p] : 0.0f;
            sum += length ? length[p] : 0.0f;
            w->distance[i] = sum;
        }
    } else {
        // The samples s, s + 1, ... wrapped at n, in runs of consecutive
        // samples; the distances summed in window order.
        for (i32 i = 0, p = s; i < kWindow; p = 0) {
            for (const i32 end = i + std::min(kWindow - i, n - p); i < end; ++i, ++p) {
                w->curvature[i] = curvature[p];
                sum += length[p];
                w->distance[i] = sum;
            }
        }
    }
    f32 curvy = 0.0f;
    for (i32 i = 1; i <= 9; ++i) curvy += w->curvature[i];
    w->curviness = std::min(5.0f, curvy) * 0.2f;
}

namespace ai_plan {

// Everything the plan's loop reads, laid out without gaps so that two sets
// compare byte for byte.
struct PlanInputs {
    i32 cursorSample = 0, count = 0, start = 0, end = 0;
    i64 overridePoint[AiTweaks::kOverrides] = {}, overrideRange[AiTweaks::kOverrides] = {};
    f32 overrideSpeed[AiTweaks::kOverrides] = {};
    f32 distMultiplier = 0, brakingAccel = 0;
    CurveTable curve;
    f32 curvature[kWindow] = {}, distance[kWindow] = {};
    i32 spare = 0;  // fills the record to its alignment: no byte is padding
};
static_assert(sizeof(PlanInputs) == 4 * 4 + 16 * AiTweaks::kOverrides + 4 * AiTweaks::kOverrides + 2 * 4 +
                                        sizeof(CurveTable) + 2 * 4 * kWindow + 4);

struct PlanResult {
    f32 best = 0;
    bool limited = false;  // limitPoint was set
    i32 limitPoint = 0;
};

PlanResult Plan(const PlanInputs& in) {
    PlanResult out;
    out.best = 1000.0f;
    const f32 a = in.brakingAccel;
    for (i32 i = in.start; i < in.end; ++i) {
        f32 v = in.curve.SpeedFor(in.curvature[i]) * kMilesPerHour;
        const i32 p = Wrap(in.cursorSample + i, in.count);
        for (i32 k = 0; k < AiTweaks::kOverrides; ++k) {
            // 64-bit: the override variables span the whole integer range.
            const i64 off = in.overridePoint[k] - i64(p);
            if ((off < 0 ? -off : off) <= in.overrideRange[k]) v = in.overrideSpeed[k];
        }
        const f32 u = 0.9f * SpeedFromStoppingDistance(in.distMultiplier * in.distance[i], v, a);
        if (u < out.best) {
            out.best = u;
            out.limited = true;
            out.limitPoint = Wrap(p + 1, in.count);
        }
    }
    return out;
}

// The plans made lately, one a slot by cursor sample: the riders pass the
// same samples one after another, and a rider stays on a sample for a few
// steps. A plan is taken only when every input is the same, byte for byte,
// so it is the loop's own result whatever race or settings made it.
constexpr i32 kPlanSlots = 64;
struct KeptPlan {
    bool used = false;
    PlanInputs in;
    PlanResult out;
};
KeptPlan g_plans[kPlanSlots];

}  // namespace ai_plan

f32 PlanSpeed(const Work& w, i32 cursorSample, i32* limitPoint) {
    namespace at = AiTweaks;
    if (at::lookAheadEnd.Get() > kWindow) at::lookAheadEnd.Set(kWindow);
    ai_plan::PlanInputs in;
    in.cursorSample = cursorSample;
    in.count = std::max(Spline::count, 1);
    in.start = std::max(at::lookAheadStart.Get(), 0);
    in.end = std::max(at::lookAheadEnd.Get(), in.start);
    // The variables read once, not once a sample.
    for (i32 k = 0; k < at::kOverrides; ++k) {
        in.overridePoint[k] = i64(at::overridePoint[k].Get());
        in.overrideRange[k] = i64(at::overrideRange[k].Get());
        in.overrideSpeed[k] = at::overrideSpeed[k].Get() * kMilesPerHour;
    }
    in.distMultiplier = at::distMultiplier.Get();
    in.brakingAccel = at::brakingAccel.Get();
    in.curve = curve;
    for (i32 i = in.start; i < in.end; ++i) {
        in.curvature[i] = w.curvature[i];
        in.distance[i] = w.distance[i];
    }
    ai_plan::KeptPlan& kept = ai_plan::g_plans[u32(cursorSample) % u32(ai_plan::kPlanSlots)];
    if (!kept.used || std::memcmp(&kept.in, &in, sizeof in) != 0) {
        kept.in = in;
        kept.out = ai_plan::Plan(in);
        kept.used = true;
    }
    if (kept.out.limited && limitPoint) *limitPoint = kept.out.limitPoint;
    return std::max(kept.out.best, at::speedClamp.Get());
}

f32 ObstacleTime(f32 d, f32 speed, f32 otherSpeed) {
    const f32 relMin = AiTweaks::relVelMin.Get();
    if (d >= -1.5f && d <= 1.5f) return 0.0f;
    const f32 v = speed - otherSpeed;
    if (d > 1.5f) return v < -1.0f ? kNoThreat : d / std::max(v, relMin);
    return v > 1.0f ? kNoThreat : d / std::min(v, -relMin);
}

bool InsertThreat(f32* times, i32* views, f32 t, i32 view, i32 filled) {
    if (!(t < times[kMaxViews - 1])) return false;
    i32 at = 0;
    while (at < kMaxViews - 1 && times[at] <= t) ++at;
    for (i32 j = std::clamp(filled, 0, kMaxViews - 1); j > at; --j) {
        times[j] = times[j - 1];
        views[j] = views[j - 1];
    }
    times[at] = t;
    views[at] = view;
    return true;
}

i32 LaneOf(f32 lateral) { return std::clamp(i32((lateral + 1.0f) * 4.0f), 0, kLanes - 1); }

i32 ChooseLane(const f32 laneTime[kLanes], i32 desired, i32 current) {
    const i32 from = std::max(1, current - 2), to = std::min(6, current + 2);
    i32 best = -1;
    for (i32 k = from; k <= to; ++k) {
        if (best < 0 || laneTime[k] > laneTime[best]) {
            best = k;
        } else if (laneTime[k] == laneTime[best] && std::abs(k - desired) < std::abs(best - desired)) {
            best = k;
        }
    }
    // A current lane far outside the track searches nothing: stay nearest it.
    return best < 0 ? std::clamp(current, 1, 6) : best;
}

void ComputePedals(AiController* ai, Work* w, f32 speed, f32 b, bool frontLifted) {
    namespace at = AiTweaks;
    f32 steer = w->steer;
    if (std::fabs(steer) > 1.0f) w->targetSpeed *= std::max(0.8f, 2.0f - std::fabs(steer));
    steer = std::clamp(steer, -1.0f, 1.0f);
    w->turnTarget = steer;
    if (!w->following && ((b < steer && steer < 0.0f) || (b > steer && steer > 0.0f))) {
        w->targetSpeed *= at::accelBoost.Get();
        w->turnTarget = std::clamp(at::turnBoost.Get() * steer, -1.0f, 1.0f);
    }
    const f32 err = w->targetSpeed - speed;
    const f32 tooFast = at::tooFastAmount.Get();
    if (err > 0.0f) {
        ai->accelTarget = std::min(1.0f, at::accelMult.Get() * err);
        ai->brakeTarget = 0.0f;
        w->leanTarget = std::min(1.0f, 0.1f * err);
    } else if (err < -tooFast) {
        ai->accelTarget = 0.0f;
        ai->brakeTarget = std::min(1.0f, (-tooFast - err) * at::brakeMult.Get());
        w->leanTarget = std::max(-1.0f, 0.8f * err);
    } else {
        w->leanTarget = 0.0f;
    }
    if (frontLifted) w->leanTarget = -1.0f;
}

Vec3 OffsetLinePoint(const Work& w, i32 cursorSample, f32 D, f32 o) {
    const i32 n = std::max(Spline::count, 1);
    auto point = [&](i32 sample, bool clamp) {
        const SplineSample& s = Spline::samples[ai_plan::Wrap(sample, n)];
        f32 l = s.signedValue + o;
        if (clamp) l = std::clamp(l, -1.0f, 1.0f);
        const f32 width = l >= 0.0f ? l * s.positiveEdge : -(l * s.negativeEdge);
        return s.centre + Vec3(-s.forward.z, 0.0f, s.forward.x) * width;
    };
    i32 i = 0;
    while (i < kWindow && w.distance[i] < D) ++i;
    if (i == kWindow) return point(cursorSample + kWindow - 1, false);
    if (i == 0) return point(cursorSample, true);
    const f32 span = w.distance[i] - w.distance[i - 1];
    // A long segment has no length in the spline's table: the two
    // distances are equal and the later sample's point stands.
    if (span == 0.0f) return point(cursorSample + i, true);
    const f32 t = (D - w.distance[i - 1]) / span;
    const Vec3 a = point(cursorSample + i - 1, true), b = point(cursorSample + i, true);
    return a + (b - a) * t;
}

}  // namespace Ai
