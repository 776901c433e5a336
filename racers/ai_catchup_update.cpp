// The catch-up's step: each group's anchor (its middle computer rider in
// the race order) and target (a fixed distance behind the group in front),
// the human each group is tied to, and every computer rider's speed and
// acceleration multipliers.
#include <algorithm>

#include "core/tweak/tweak_kinds.h"
#include "race/state/entrant.h"
#include "race/state/game_settings.h"
#include "racers/ai/ai_controller.h"
#include "racers/ai_catchup.h"
#include "racers/bike.h"
#include "racers/race_order.h"
#include "track/spline.h"

namespace ai_catchup_update {

constexpr f32 kLapUnits = 65536.0f;
// Metres to the target within which a rider holds its group's pace, and
// beyond which it speeds up or slows down no further.
constexpr f32 kDeadBand = 5.0f, kFullCorrection = 50.0f;
constexpr f32 kGainPerMetre = 0.02f;
// With catch-up off.
constexpr f32 kPlainSpeed = 0.9f, kPlainAccel = 1.0f;

bool ComputerDriven(const Bike* b) { return b && b->ai && b->entrant && b->entrant->IsComputer(); }
bool Human(const Bike* b) { return b && b->entrant && b->entrant->IsHuman(); }

// The group's anchor: its ((members + 1) / 2)-th computer rider in the race
// order, or the last one when it has fewer; false when it has none.
bool Anchor(const AiCatchup::State& state, i32 g, Bike* const* order, i32 count, i64* out) {
    const i32 want = (state.groups[g].members + 1) / 2;
    i32 seen = 0;
    bool found = false;
    for (i32 i = 0; i < count; ++i) {
        const Bike* b = order[i];
        if (!ComputerDriven(b) || b->ai->catchUpGroup != g) continue;
        *out = AiCatchup::PositionOf(b);
        found = true;
        if (++seen >= want) break;
    }
    return found;
}

}  // namespace ai_catchup_update

namespace AiCatchup {

i64 PositionOf(const Bike* bike) {
    const u16 along = u16(bike->splinePos.lapPosition - Spline::startLinePosition);
    return i64(along) + i64(bike->splinePos.lapCounter) * 65536;
}

void UpdateOrder(const State& state, Bike* const* order, i32 count) {
    namespace au = ai_catchup_update;
    namespace t = AiCatchupTweaks;
    if (!GameSettings::aiCatchup.Get()) {
        for (i32 i = 0; i < count; ++i) {
            if (!order[i] || !order[i]->ai) continue;
            order[i]->ai->speedMultiplier = au::kPlainSpeed;
            order[i]->ai->accelMultiplier = au::kPlainAccel;
        }
        return;
    }
    const i32 groups = std::clamp(state.groupCount, 0, kMaxGroups);
    if (groups == 0) return;

    // Anchors; a group without a computer rider takes the nearest group's
    // in front, else the nearest behind.
    i64 anchor[kMaxGroups] = {};
    bool has[kMaxGroups] = {};
    bool any = false;
    for (i32 g = 0; g < groups; ++g) any |= has[g] = au::Anchor(state, g, order, count, &anchor[g]);
    if (!any) return;
    i64 filled[kMaxGroups] = {};
    for (i32 g = 0; g < groups; ++g) {
        i32 from = -1;
        for (i32 k = g; k >= 0 && from < 0; --k) from = has[k] ? k : -1;
        for (i32 k = g + 1; k < groups && from < 0; ++k) from = has[k] ? k : -1;
        filled[g] = anchor[from];
    }

    i64 target[kMaxGroups] = {};
    const f32 lapLength = Spline::lapLength;
    const i64 spacing = lapLength > 0.0f ? i64(t::dist.Get() / lapLength * au::kLapUnits) : 0;
    if (groups == 1) {
        target[0] = filled[0];
    } else {
        target[0] = filled[1] + spacing;
        for (i32 g = 1; g < groups; ++g) target[g] = filled[g - 1] - spacing;
    }

    // The humans in race order, and the one each group is tied to.
    const Bike* humans[RaceOrder::kMax] = {};
    i32 h = 0;
    for (i32 i = 0; i < count && h < RaceOrder::kMax; ++i) {
        if (au::Human(order[i])) humans[h++] = order[i];
    }
    i64 tied[kMaxGroups] = {};
    const bool easier = GameSettings::aiDifficulty.Get() < GameSettings::kAiHard;
    f32 accel[kMaxGroups] = {};
    for (i32 g = 0; g < groups; ++g) {
        const i32 index = groups == 1 ? 0 : i32(f32(g) * f32(h - 1) / f32(groups - 1) + 0.5f);
        if (h > 0) tied[g] = PositionOf(humans[std::clamp(index, 0, h - 1)]);
        accel[g] = state.groups[g].baseAccel;
        const f64 behind = f64(filled[g] - tied[g]);
        if (easier && h >= 1 && behind > 0.0) {
            accel[g] *= 1.0f - 0.5f * f32(std::min(1.0, behind / f64(t::accelMaxDist.Get())));
        }
    }

    for (i32 i = count - 1; i >= 0; --i) {
        Bike* b = order[i];
        if (!au::ComputerDriven(b)) continue;
        const i32 g = b->ai->catchUpGroup;
        if (g < 0 || g >= groups) continue;
        const Group& group = state.groups[g];
        const f32 x = Spline::WrappedDelta(b->splinePos, u16(target[g])) * lapLength;
        f32 v = group.baseSpeed;
        if (x >= au::kDeadBand) v += std::min(x, au::kFullCorrection) * au::kGainPerMetre * group.catchUpGain;
        if (x <= -au::kDeadBand) v += std::max(x, -au::kFullCorrection) * au::kGainPerMetre * group.slowDownGain;
        const f64 lead = h > 0 ? f64(PositionOf(b) - tied[g]) : 0.0;
        const f64 maxDist = t::speedMaxDist.Get();
        if (easier && lead > maxDist) {
            v *= 1.0f - group.leadPenalty * f32(std::min(1.0, (lead - maxDist) / f64(t::speedRange.Get())));
        }
        f32 acc = accel[g];
        if (lead < 0.0) {
            v += (1.0f - v) * group.behindBoost;
            acc += (1.0f - acc) * group.behindBoost;
        }
        b->ai->speedMultiplier = std::min(v, t::maxSpeed.Get());
        b->ai->accelMultiplier = acc;
    }
}

void Update() {
    if (current) UpdateOrder(*current, RaceOrder::order, RaceOrder::count);
}

}  // namespace AiCatchup
