/*
 * Turns what a player's bike is doing in a frame into levels for the two rumble motors of that
 * player's pad. A RumbleState carries the fading levels, the wheelie counts and the last surfaces
 * from one Update to the next. Update first decays the levels, then lets the effects raise them
 * through AddEffect, and last shapes the rise by the player's strength and sends the result to the
 * pad. Effects do not add up: for each motor the strongest one wins. The tuning variables are read
 * on each use, so a changed value works from the next call.
 */
#include "core/input/rumble.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <new>

#include "core/shell/main_loop.h"
#include "core/input/pads.h"
#include "core/maths/random.h"
#include "core/tweak/owned_tweak.h"
#include "core/tweak/tweak_kinds.h"
#include "core/tweak/tweak_var.h"

// The part of a level kept per Update once the start has passed: at 0.9 it halves in about seven
// calls.
static TweakFloat g_smallDecay("rumble/small_decay", 0.9f, 0.0f, 1.0f);
static TweakFloat g_largeDecay("rumble/large_decay", 0.9f, 0.0f, 1.0f);
static TweakFloat g_minSmall("rumble/min_small", 0.05f, 0.0f, 1.0f);
static TweakFloat g_minLarge("rumble/min_large", 0.05f, 0.0f, 1.0f);
// Levels may be stored above the 1 a motor can give, which makes a strong jolt last: from 4, at a
// decay of 0.9, the motor stays at full for 13 more calls.
static TweakFloat g_maxSmall("rumble/max_small", 4.0f, 1.0f, 16.0f);
static TweakFloat g_maxLarge("rumble/max_large", 4.0f, 1.0f, 16.0f);
static TweakInt g_raceStartDecay("rumble/race_start_decay", 600, 0, 7200);
static TweakInt g_riderCrashDecay("rumble/rider_crash_decay", 2400, 0, 7200);
static TweakFloat g_wheelSpeedMin("rumble/wheel_speed_min", 0.02f, 0.0f, 10.0f);
static TweakFloat g_wheelSpeedOffset("rumble/wheel_speed_offset", 0.5f, 0.0f, 10.0f);
static TweakInt g_wheelieTime("rumble/wheelie_time", 60, 0, 600);
static TweakFloat g_wheelieScale("rumble/wheelie_scale", 2.5f, 0.0f, 10.0f);
static TweakFloat g_roadBumpScale("rumble/road_bump_scale", 0.5f, 0.0f, 100.0f);

namespace Rumble {

namespace {

// An input of min maps to 0 and one of max to 1. Results up to cut are dropped, rand is the width
// of the noise, freq and depth shape a sine wave over the steps, and small and large are each
// motor's share.
struct GroupDefaults {
    const char* name;
    bool on;
    f32 min, max, cut, rand, freq, depth, small, large;
};

// The rows must stand in the order of RumbleGroup, whose values index them. The assertion below
// checks only their number.
const GroupDefaults kGroups[] = {
    {"start", true, 0.2f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.5f},
    {"revs", false, 0.6f, 1.0f, 0.0f, 0.3f, 0.0f, 0.0f, 0.6f, 0.0f},
    {"speed", true, 0.8f, 1.5f, 0.1f, 0.0f, 0.0f, 0.0f, 0.2f, 0.3f},
    {"skid", true, 0.0f, 1.0f, 0.0f, 0.2f, 1.2f, 0.3f, 1.0f, 0.0f},
    {"brake", true, 0.2f, 2.0f, 0.0f, 0.2f, 0.9f, 0.3f, 0.0f, 1.0f},
    {"hit", true, 0.4f, 4.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 1.0f},
    {"cone", true, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 1.0f},
    {"road", true, 0.0f, 1.0f, 0.2f, 0.0f, 0.0f, 0.0f, 1.0f, 0.3f},
    {"road2", true, 0.0f, 1.0f, 0.1f, 0.1f, 0.0f, 0.0f, 1.0f, 0.3f},
    {"startroad2", true, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.8f},
    {"strip", true, 0.1f, 1.0f, 0.1f, 0.0f, 1.5f, 1.0f, 1.0f, 0.0f},
    {"grass", true, 0.0f, 1.0f, 0.1f, 0.2f, 0.0f, 0.0f, 1.5f, 0.7f},
    {"gravel", true, 0.0f, 1.0f, 0.1f, 0.5f, 0.0f, 0.0f, 0.7f, 1.0f},
};
static_assert(sizeof(kGroups) / sizeof(kGroups[0]) == size_t(RumbleGroup::Count));

// The nine variables of one effect group, "rumble/<group>/<leaf>".
struct GroupVars {
    std::unique_ptr<TweakBool> on;
    std::unique_ptr<TweakFloat> min, max, cut, rand, freq, depth, small, large;

    explicit GroupVars(const GroupDefaults& d) {
        auto name = [&](const char* leaf) { return TweakName::Format("rumble/%s/%s", d.name, leaf); };
        on = std::make_unique<TweakBool>(name("on"), d.on);
        min = std::make_unique<TweakFloat>(name("min"), d.min, -1.0f, 4.0f);
        max = std::make_unique<TweakFloat>(name("max"), d.max, -1.0f, 4.0f);
        cut = std::make_unique<TweakFloat>(name("cut"), d.cut, -1.0f, 4.0f);
        rand = std::make_unique<TweakFloat>(name("rand"), d.rand, 0.0f, 1.0f);
        freq = std::make_unique<TweakFloat>(name("freq"), d.freq, 0.0f, 4.0f);
        depth = std::make_unique<TweakFloat>(name("depth"), d.depth, 0.0f, 2.0f);
        small = std::make_unique<TweakFloat>(name("small"), d.small, 0.0f, 1.0f);
        large = std::make_unique<TweakFloat>(name("large"), d.large, 0.0f, 1.0f);
    }
};

struct AllGroups {
    std::unique_ptr<GroupVars> group[size_t(RumbleGroup::Count)];
    AllGroups() {
        for (size_t i = 0; i < size_t(RumbleGroup::Count); ++i) group[i] = std::make_unique<GroupVars>(kGroups[i]);
    }
};

// Built on the first call, so it does not depend on the order in which static objects are
// initialised.
AllGroups& Groups() {
    static AllGroups groups;
    return groups;
}

// Registered with the other variables before main().
[[maybe_unused]] const AllGroups& g_registered = Groups();

// The index is not checked here; PlayerStrength does that first.
OwnedTweak& StrengthVar(i32 player) {
    static OwnedTweak vars[4] = {OwnedTweak("gamedata/player/0/rumble"), OwnedTweak("gamedata/player/1/rumble"),
                                 OwnedTweak("gamedata/player/2/rumble"), OwnedTweak("gamedata/player/3/rumble")};
    return vars[player];
}

// The stamp is left alone, as Update sets it itself.
void ClearLevels(RumbleState* s) {
    s->small = s->large = 0;
    s->wheelieCount[0] = s->wheelieCount[1] = 0;
    s->surface[0] = s->surface[1] = 0;
}

// Only the rise above the decayed level is amplified. From 0.5 to 0.8 a gain of 1 gives 0.8 and a
// gain of 4.5 gives 1.85, before the maximum applies.
f32 Shape(f32 level, f32 decayed, f32 minimum, f32 maximum, f32 floor, f32 gain) {
    if (level < minimum * floor) return 0;
    return std::min(decayed + (level - decayed) * gain, maximum);
}

}  // namespace

// 0 means no rumble, which is also the answer for a player outside 0 to 3.
i32 PlayerStrength(i32 player) {
    if (player < 0 || player > 3) return 0;
    return std::clamp(StrengthVar(player).Int(2), 0, 10);
}

// With the speed group's defaults, x = 1.15 gives t = (1.15 - 0.8) / 0.7 = 0.5, so small is at
// least 0.1 and large 0.15. An x of 0.85 gives 0.07, below the cut of 0.1, and does nothing. There
// is no upper limit on t here.
void AddEffect(RumbleState* state, f32 x, RumbleGroup group) {
    const GroupVars& g = *Groups().group[size_t(group)];
    if (!g.on->Get()) return;
    // The two ends are tuned separately. With min above max the span is negative and the effect
    // grows as x falls.
    const f32 span = g.max->value - g.min->value;
    if (span == 0) return;  // an empty range says nothing about x
    f32 t = (x - g.min->value) / span;
    // Written as a negation so that a t that is not a number is dropped too.
    if (!(t > g.cut->value)) return;
    if (g.rand->value > 0) {
        // The low 16 bits are scaled to 0..1 and centred, so a rand of 0.2 moves t by at most 0.1
        // either way. The numbers come from the shared generator.
        const u32 r = Random::global.Next() & 0xFFFF;
        t += (f32(r) * 1.5259022e-05f - 0.5f) * g.rand->value;
        if (t <= 0) return;
    }
    if (g.depth->value > 0) {
        // The factor swings between 1 - depth and 1 + depth: 0.7 to 1.3 for a depth of 0.3. A
        // depth above 1 can make it negative, hence the test after it.
        t = (std::sin(g.freq->value * f32(MainLoop::stepCount)) * g.depth->value + 1) * t;
        if (t <= 0) return;
    }
    state->small = std::max(state->small, g.small->value * t);
    state->large = std::max(state->large, g.large->value * t);
}

void Update(RumbleState* s, const RumbleInput& in) {
    if (!s) return;
    const i32 c = in.frame;

    // A jump of the clock (a replay moved) starts afresh.
    if (c < s->stamp || c > s->stamp + 2) ClearLevels(s);
    s->stamp = c;

    const i32 player = in.player;
    // Nothing is sent here, so a rumble already running ends when Pads::Update finds it stale.
    if (!in.felt || PlayerStrength(player) == 0) {
        ClearLevels(s);
        return;
    }
    const i32 strength = PlayerStrength(player);

    // Decay, slowed down over the first frames after the start.
    const i32 startDecay = g_raceStartDecay.value;
    // f falls from 1 at frame 0 to 0 at startDecay. At frame 300 of 600 it is 0.5, and a decay of
    // 0.9 becomes 0.95. A startDecay of 0 fails the range test, so there is no division by zero.
    const f32 f = (c >= 0 && c < startDecay) ? f32(startDecay - c) / f32(startDecay) : 0.0f;
    s->small *= f + g_smallDecay.value * (1 - f);
    s->large *= g_largeDecay.value * (1 - f) + f;
    // Taken after the decay and before any effect, so that Shape can tell this call's rise from
    // what was left over.
    const f32 s0 = s->small;
    const f32 l0 = s->large;

    const f32 v = in.speed;
    const f32 revs = in.revs;

    if (in.crashCount == 0) {
        if (in.starting) {
            AddEffect(s, revs, RumbleGroup::Start);
        } else {
            AddEffect(s, revs, RumbleGroup::Revs);
            AddEffect(s, v, RumbleGroup::Speed);
        }
    }

    f32 slide = 0;
    f32 braking = 0;
    for (int w = 0; w < 2; ++w) {
        const RumbleInput::Wheel& wheel = in.wheels[w];
        // A wheel in the air neither skids nor brakes.
        if (!wheel.onGround) continue;
        slide += wheel.sliding;
        braking += wheel.brake / 255;
    }
    AddEffect(s, slide, RumbleGroup::Skid);
    // Multiplied by the speed, so brakes held at a standstill give an input of 0.
    AddEffect(s, v * braking, RumbleGroup::Brake);

    for (int w = 0; w < 2; ++w) {
        if (in.wheels[w].lifted) {
            // The count is refilled while the wheel is up and runs down after it lands. Until it
            // reaches 0 the bumps under that wheel are scaled up.
            s->wheelieCount[w] = g_wheelieTime.value;
        } else if (s->wheelieCount[w] > 0) {
            --s->wheelieCount[w];
        }
    }

    // Below this speed the stored surfaces are not updated either, so a change made while slower
    // is felt once the bike speeds up.
    if (v > g_wheelSpeedMin.value) {
        const f32 offsetSpeed = g_wheelSpeedOffset.value + v;
        for (int w = 0; w < 2; ++w) {
            const RumbleInput::Wheel& wheel = in.wheels[w];
            const f32 weight = 1 + 0.5f * wheel.forceFeedback;
            const i32 contacts = std::clamp(wheel.contactCount, 0, 4);
            for (i32 k = 0; k < contacts; ++k) {
                const RumbleInput::Contact& contact = wheel.contacts[k];
                // Count marks a contact without an effect and would index past the end of the
                // group array.
                if (contact.group == RumbleGroup::Count) continue;
                // A bump of 0.05 at speed 1 with the default offset gives 0.05 * 10 * 1.5 = 0.75,
                // or 1.875 shortly after a wheelie.
                f32 x = contact.bump * 10 * offsetSpeed;
                if (s->wheelieCount[w] > 0) x *= g_wheelieScale.value;
                AddEffect(s, contact.weighted ? x * weight : x, contact.group);
            }
            const f32 change = offsetSpeed * g_roadBumpScale.value * weight;
            // Each wheel is compared with its own last surface, so the two wheels cross an edge
            // separately. Going onto the dark track is felt at full, coming off it at half.
            if (s->surface[w] == RumbleInput::kTrack && wheel.surface == RumbleInput::kDarkTrack) {
                AddEffect(s, change, RumbleGroup::StartRoad2);
            } else if (s->surface[w] == RumbleInput::kDarkTrack && wheel.surface == RumbleInput::kTrack) {
                AddEffect(s, change * 0.5f, RumbleGroup::StartRoad2);
            }
            s->surface[w] = wheel.surface;
        }
    }

    if (in.collisionKind >= 0 && in.collisionKind <= 2) {
        AddEffect(s, in.collisionStrength, RumbleGroup::Hit);
    } else if (in.collisionKind >= 3 && in.collisionKind <= 7) {
        AddEffect(s, in.collisionStrength, RumbleGroup::Cone);
    }

    // The first six counts of a crash pass undamped, so the impact itself is felt.
    if (in.crashCount > 6) {
        if (in.crashFlag) {
            s->small = s->large = 0;
        } else if (in.watched) {
            const i32 crashDecay = g_riderCrashDecay.value;
            // At count 1200 of 2400 the levels are halved on each call, on top of the normal
            // decay. A crashDecay of 0 silences them.
            const f32 k =
                crashDecay > 0 ? std::max(0.0f, f32(crashDecay - in.crashCount) / f32(crashDecay)) : 0.0f;
            s->small *= k;
            s->large *= k;
        }
    }

    // The player's strength: 2 leaves the levels as they are, less raises
    // the floor below which nothing is felt, more amplifies every rise.
    const f32 p = f32(strength) * 0.25f;
    // Strength 2 gives floor 1 and gain 1. Strength 1 gives 3.375 and 0.5625, so a minimum of 0.05
    // becomes about 0.17. Strength 4 gives 0 and 4.5, and above that the floor is negative.
    const f32 floorBase = 2 - 2 * p;
    const f32 floor = floorBase * floorBase * floorBase;
    const f32 gain = 4 * p * p * p + 0.5f;
    s->small = Shape(s->small, s0, g_minSmall.value, g_maxSmall.value, floor, gain);
    s->large = Shape(s->large, l0, g_minLarge.value, g_maxLarge.value, floor, gain);

    // Only the values sent are limited to 1; the state keeps the larger ones for the next decay.
    Pads::SendRumble(Pads::Get(player), std::clamp(s->small, 0.0f, 1.0f), std::clamp(s->large, 0.0f, 1.0f));
}

}  // namespace Rumble
