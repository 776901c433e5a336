// The catch-up's groups: how many, which bikes by grid slot, and each
// group's pace from the difficulty table.
#include <algorithm>
#include <cmath>

#include "core/tweak/tweak_kinds.h"
#include "race/state/entrant.h"
#include "race/state/game_settings.h"
#include "racers/ai/ai_controller.h"
#include "racers/ai_catchup.h"
#include "racers/bike.h"

namespace ai_catchup_groups {

// Per level: base speed, catch-up gain, slow-down gain, base acceleration
// and lead penalty of the first and the last group, and the boost a rider
// behind its human gets.
const AiCatchup::Row kTable[4] = {
    {{0.65f, 0.45f}, {0.1f, 0.1f}, {0.1f, 0.2f}, {0.4f, 0.4f}, {0.6f, 0.87f}, 0.0f},
    {{0.73f, 0.55f}, {0.1f, 0.1f}, {0.1f, 0.2f}, {0.4f, 0.4f}, {0.5f, 0.75f}, 0.3f},
    {{0.85f, 0.8f}, {0.05f, 0.1f}, {0.1f, 0.1f}, {0.9f, 0.9f}, {0.2f, 0.2f}, 0.6f},
    {{0.95f, 0.85f}, {0.05f, 0.1f}, {0.1f, 0.1f}, {1.0f, 1.0f}, {0.0f, 0.0f}, 1.0f},
};

// The level of each "game/ai_difficulty" setting: off, easy, normal, hard,
// legend.
constexpr f32 kLevelOfSetting[5] = {2.0f, 0.0f, 1.0f, 2.0f, 3.0f};

f32 Blend(f32 a, f32 b, f32 t) { return (1.0f - t) * a + t * b; }

// The slope, 6 * c * c + 1.5, is least where c is 0 (x = 0.475), so the share climbs slowest
// mid-grid and the groups there take more slots. Twelve bikes in four groups split 3, 5, 3 and 1.
f32 Curve(f32 x) {
    const f32 c = 2.0f * x - 0.95f;
    return c * c * c + 1.5f * x;
}

}  // namespace ai_catchup_groups

namespace AiCatchup {

f32 SlotShare(f32 x) {
    namespace g = ai_catchup_groups;
    const f32 f0 = g::Curve(0.0f), f1 = g::Curve(1.0f);
    // Shifting and scaling by the curve's end values makes 0 map to 0 and 1 to 1.
    return std::clamp((g::Curve(x) - f0) / (f1 - f0), 0.0f, 1.0f);
}

// The cap often decides: below 6 bikes there is one group, 9 bikes give 3 whatever the draw, and 6
// groups need at least 18. The result is never 0, so groups - 1 is a valid index even with no
// bikes.
i32 GroupCount(u32 draw, i32 bikes) { return std::min(3 + i32(draw % 4), std::max(1, bikes / 3)); }

f32 Level() {
    namespace g = ai_catchup_groups;
    const u32 setting = GameSettings::aiDifficulty.Get();
    f32 d = setting < 5 ? g::kLevelOfSetting[setting] : 0.0f;
    if (GameSettings::mode.Get() == GameSettings::kModeGpRace) d += AiCatchupTweaks::gpModeIncrement.Get();
    d = std::clamp(d, 0.0f, 3.0f);
    // A forced level replaces both the setting and the grand-prix increment; the default of -1
    // lies below the threshold and forces nothing.
    if (AiCatchupTweaks::forceDifficulty.Get() > -0.5f) d = AiCatchupTweaks::forceDifficulty.Get();
    return d;
}

Row TableAt(f32 level) {
    namespace g = ai_catchup_groups;
    // Stopping at 2 keeps row k + 1 inside the table: level 3 becomes k = 2 with t = 1, which is
    // exactly the last row.
    const i32 k = std::clamp(i32(level), 0, 2);
    const f32 t = level - f32(k);
    const Row& a = g::kTable[k];
    const Row& b = g::kTable[k + 1];
    Row r;
    for (i32 i = 0; i < 2; ++i) {
        r.speed[i] = g::Blend(a.speed[i], b.speed[i], t);
        r.catchUp[i] = g::Blend(a.catchUp[i], b.catchUp[i], t);
        r.slowDown[i] = g::Blend(a.slowDown[i], b.slowDown[i], t);
        r.accel[i] = g::Blend(a.accel[i], b.accel[i], t);
        r.penalty[i] = g::Blend(a.penalty[i], b.penalty[i], t);
    }
    r.boost = g::Blend(a.boost, b.boost, t);
    return r;
}

void FormGroups(State* state, Bike* const* bikes, i32 bikeCount, u32 draw, f32 level) {
    i32 n = 0;
    for (i32 i = 0; i < bikeCount; ++i) n += bikes[i] ? 1 : 0;
    *state = State();
    const i32 groups = GroupCount(draw, n);
    state->groupCount = groups;
    for (i32 i = 0; i < bikeCount; ++i) {
        // Marks the rider as unplaced, which the pass after the slot loop relies on; a group left
        // from the last race would hide it.
        if (bikes[i] && bikes[i]->ai) bikes[i]->ai->catchUpGroup = -1;
    }
    for (i32 p = 0; p < n; ++p) {
        const i32 g = std::min(i32(SlotShare(f32(p) / f32(n)) * f32(groups)), groups - 1);
        for (i32 i = 0; i < bikeCount; ++i) {
            Bike* b = bikes[i];
            // The first bike found on a slot takes it. Bikes without a controller count as members
            // too.
            if (!b || !b->entrant || b->entrant->gridSlot != p) continue;
            if (b->ai) b->ai->catchUpGroup = g;
            Group& group = state->groups[g];
            ++group.members;
            if (group.firstSlot < 0) group.firstSlot = p;
            group.lastSlot = p;
            break;
        }
    }
    // Catches riders with no entrant, a slot of n or above, or a slot another bike already took.
    for (i32 i = 0; i < bikeCount; ++i) {
        Bike* b = bikes[i];
        if (!b || !b->ai || b->ai->catchUpGroup >= 0) continue;
        b->ai->catchUpGroup = groups - 1;
        ++state->groups[groups - 1].members;
    }
    const Row row = TableAt(level);
    // A lone group divides by 1, so its t is 0 and it gets the first group's values.
    const f32 last = f32(groups > 1 ? groups - 1 : 1);
    for (i32 g = 0; g < groups; ++g) {
        const f32 t = f32(g) / last;
        Group& group = state->groups[g];
        // Speed falls by an equal ratio from group to group, the other values by equal steps: 0.73
        // to 0.55 over three groups puts the middle one at about 0.634. The first speed must not
        // be 0.
        group.baseSpeed = row.speed[0] * std::pow(row.speed[1] / row.speed[0], t);
        group.catchUpGain = row.catchUp[0] + (row.catchUp[1] - row.catchUp[0]) * t;
        group.slowDownGain = row.slowDown[0] + (row.slowDown[1] - row.slowDown[0]) * t;
        group.baseAccel = row.accel[0] + (row.accel[1] - row.accel[0]) * t;
        group.leadPenalty = row.penalty[0] + (row.penalty[1] - row.penalty[0]) * t;
        group.behindBoost = row.boost;
    }
}

}  // namespace AiCatchup
