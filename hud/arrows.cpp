/*
 * Chooses and fades one sign at the top centre of each viewport: wrong way, a turn arrow or the
 * slipstream sign. View::Update picks the sign from the followed bike's state, in that order of
 * priority, and passes it to Step with a target for its red. Step handles the fades and holds back
 * a new sign until the old one is gone. Draw then shows the zone of the shared atlas that Step
 * settled on. Stop and Step also publish each view's visibility in visibleFlags.
 */
#include "hud/arrows.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "bike/bike_body.h"
#include "career/player_settings.h"
#include "core/tweak/tweak_kinds.h"
#include "hud/countdown.h"
#include "hud/overlays.h"
#include "hud/race_load_list.h"
#include "physics/slipstream.h"
#include "race/state/camera.h"
#include "race/state/entrant.h"
#include "race/state/race_clock.h"
#include "racers/bike.h"
#include "racers/bikes.h"
#include "track/cheats.h"
#include "track/spline.h"
#include "ui/sprites.h"
#include "ui/zoned_texture.h"

namespace Arrows {

ZonedTexture atlas;
// Indexed by the view's index, so it must have room for Overlays::kMaxViews entries.
bool visibleFlags[4] = {};

namespace arrows {

TweakInt g_lookAhead("overlays/arrows/look_ahead", 20, INT32_MIN, INT32_MAX);
TweakInt g_fadeIn("overlays/arrows/fade_in", 8, 0, 255);
TweakInt g_fadeOut("overlays/arrows/fade_out", 8, 0, 255);
// Compared with the velocity per step, not per second: 0.1 corresponds to 6 per second at the
// factor of 60 used in Update.
TweakFloat g_minSpeed("overlays/wrongway/minspeed", 0.1f, 0.0f, 0.4f);
TweakInt g_maxRed("overlays/arrows/maxred", 110, 0, 255);
// The closing speed at which the slipstream sign starts to redden; speedsens2 is the further speed
// needed for full red.
TweakFloat g_sens1("bike/slipstream/speedsens1", 0.0f, -1000000.0f, 1000000.0f);
TweakFloat g_sens2("bike/slipstream/speedsens2", 1.0f, -1000000.0f, 1000000.0f);
TweakFloat g_slipMinSpeed("bike/slipstream/min_speed", 100.0f, -1000000.0f, 1000000.0f);

View g_views[Overlays::kMaxViews];

// The second modulo brings negative indices into range: -5 with 100 samples gives 95. Callers add
// in 64 bits, so a large look-ahead can't overflow, and an empty spline gives 0.
i32 Wrap(i64 i, i32 n) { return n > 0 ? i32(((i % n) + n) % n) : 0; }

// The bend of the track 25 to 34 segments ahead, seen from the body.
f32 BendAhead(const Bike& b, i32 segment) {
    Vec3 side;
    Vec3::Cross(side, b.up, b.forward);
    const f32 len = Vec3::Length(side);
    if (len <= 0.0f) return 0.0f;
    side = side * (1.0f / len);
    f32 bend = 0.0f;
    for (i32 k = 25; k <= 34; ++k) {
        const Vec3 d = Spline::samples[Wrap(i64(segment) + k, Spline::count)].centre - b.position;
        const f32 l = Vec3::Length(d);
        // Each sample adds the sine of its angle away from the body's vertical plane, left or
        // right alike. The sum runs from 0 for a straight to 10; ten samples at 30 degrees give 5.
        if (l > 0.0f) bend += std::fabs(Vec3::Dot(d * (1.0f / l), side));
    }
    return bend;
}

bool ArrowsWanted(const Bike& b) {
    // The setting belongs to local players; a view following any other bike shows the arrows
    // regardless.
    if (!b.entrant || b.entrant->kind != kEntrantLocalPlayer) return true;
    return PlayerSettings::For(b.entrant->playerIndex).showArrows.Get();
}

}  // namespace arrows

View& At(i32 index) { return arrows::g_views[std::clamp(index, 0, Overlays::kMaxViews - 1)]; }

HudOverlay* ForView(i32 index) {
    View& v = At(index);
    v.index = std::clamp(index, 0, Overlays::kMaxViews - 1);
    return &v;
}

// Turn kinds come in pairs that share a zone, the even one flipped. Mirroring and reversing each
// swap left and right, so together they cancel out, except for zone 0, where only mirroring
// counts. Kind 4 gives zone 3 flipped, and unflipped on a mirrored track. On false the outputs are
// left untouched.
bool TurnZone(i32 turnKind, bool mirrored, bool reversed, i32* zone, bool* flipped) {
    static constexpr i32 kZones[10] = {-1, -1, 4, 4, 3, 3, 2, 2, 0, 0};
    if (turnKind < 2 || turnKind > 9) return false;
    *zone = kZones[turnKind];
    *flipped = (turnKind % 2) == 0;
    const bool invert = *zone == 0 ? mirrored : (mirrored != reversed);
    if (invert) *flipped = !*flipped;
    return true;
}

i32 RedFor(f32 ratio, i32 maxRed) {
    if (ratio < 1.1f) return 0;
    if (ratio > 1.3f) return maxRed;
    // The factor 5 spreads the range from 1.1 to 1.3 over the whole of maxRed, so a ratio of 1.2
    // gives about half.
    return std::clamp(i32((ratio - 1.1f) * f32(maxRed) * 5.0f), 0, maxRed);
}

f32 SafeSpeed(f32 speed, f32 bodySpeed, f32 bend) {
    // At speed 100 with a bend of 5, s is about 4.48 and the result about 65. Update then gets a
    // ratio of about 1.53, which is full red. The result is never reduced below 30.
    const f32 s = (bodySpeed * 0.013333334f * 2.8f + 0.75f) * bend * 0.2f;
    if (s >= 1.0f && speed > 30.0f) return std::max(30.0f, speed - (s - 1.0f) * 10.0f);
    return speed;
}

i32 AheadSegment(i32 segment, i32 lookAhead, i32 n) { return arrows::Wrap(i64(segment) + lookAhead, n); }

i32 SlipRed(f32 closing, f32 sens1, f32 sens2, i32 maxRed) {
    // A sensitivity of 0 gives no red at all.
    if (sens2 == 0.0f) return 0;
    const f32 r = (closing - sens1) / sens2 * f32(maxRed);
    if (!std::isfinite(r)) return r > 0.0f ? maxRed : 0;
    // The inner clamp comes before the conversion because a float outside the integer range has no
    // defined result. With sensitivities 0 and 1 and a maximum of 110, closing at 0.5 gives 55.
    return std::clamp(i32(std::clamp(r, -1.0e6f, 1.0e6f)), 0, maxRed);
}

// Red rises twice as fast as it fades: 0 to 110 takes 28 steps, and the way back 55.
i32 StepRed(i32 current, i32 target) {
    if (current < target) return std::min(target, current + 4);
    if (current > target) return std::max(target, current - 2);
    return current;
}

void View::Stop() {
    alpha = 0.0f;
    kind = 0;
    flipped = false;
    targetRed = red = 0;
    visible = false;
    visibleFlags[index] = false;
}

void View::Step(i32 wantKind, bool flipWanted, i32 wantRed, bool countdownShowing) {
    bool shown = wantKind >= 0;
    // While the old sign fades, its kind, flip and target red stay as they were. At 8 per step a
    // full alpha of 255 needs 32 steps to reach 0, and the next step takes over the new sign.
    if (shown && visible && (wantKind != kind || flipWanted != flipped)) {
        // The old sign fades out before the new one shows.
        shown = false;
    } else if (shown) {
        kind = wantKind;
        flipped = flipWanted;
        targetRed = wantRed;
    }
    // During the countdown a sign is still adopted but its alpha only falls, so it starts to fade
    // in once the countdown has gone.
    if (shown && !countdownShowing) {
        alpha = std::min(255.0f, alpha + f32(arrows::g_fadeIn.Get()));
    } else {
        alpha = std::max(0.0f, alpha - f32(arrows::g_fadeOut.Get()));
    }
    visible = alpha > 0.0f;
    visibleFlags[index] = visible;
    red = StepRed(red, targetRed);
}

void View::Update(Camera* camera) {
    const Bike* b = camera ? camera->target : nullptr;
    const bool countdown = Countdown::showing[index];
    if (!b || Spline::count <= 0 || b->splinePos.segment < 0) {
        Step(-1, false, 0, countdown);
        return;
    }
    const i32 maxRed = arrows::g_maxRed.Get();
    const i32 segment = b->splinePos.segment;
    const f32 perStep = Vec3::Length(b->velocity);
    // Tested before the wrong-way check, so a crashed bike sliding backwards doesn't raise that
    // sign.
    if (b->crashCount > 0 || b->inPitLane || Bike::IsPastLapLimit(b)) {
        Step(-1, false, 0, countdown);
        return;
    }
    // Wrong way: moving against the track's direction where the bike is.
    const Vec3& along = Spline::samples[arrows::Wrap(segment, Spline::count)].forward;
    // A negative dot product means moving more than 90 degrees away from the track's direction;
    // the minimum speed keeps a nearly stationary bike from setting it off.
    if (Vec3::Dot(b->velocity, along) < 0.0f && perStep > arrows::g_minSpeed.Get()) {
        Step(kWrongWayZone, false, maxRed, countdown);
        return;
    }
    if (arrows::ArrowsWanted(*b)) {
        // A negative look-ahead wraps backwards round the lap.
        const i32 ahead = AheadSegment(segment, arrows::g_lookAhead.Get(), Spline::count);
        const i32 turn = Spline::samples[ahead].turnIndex;
        const SplineTurn* record = Spline::TurnAt(turn);
        i32 zone = 0;
        bool flip = false;
        // Without a usable turn ahead, or when too slow, control falls through to the slipstream
        // check below.
        if (record && perStep > arrows::g_minSpeed.Get() &&
            TurnZone(i32(record->value), Cheats::render[Cheats::kMirrorTrack].Get(), Cheats::initReverseTrack.Get(),
                     &zone, &flip)) {
            const f32 bodySpeed = perStep * 60.0f;
            const f32 safe = SafeSpeed(bodySpeed, bodySpeed, arrows::BendAhead(*b, segment));
            const f32 ratio = safe > 0.0f ? bodySpeed / safe : 1.0f;
            Step(zone, flip, RedFor(ratio, maxRed), countdown);
            return;
        }
    }
    const SlipstreamBike* slip = Bikes::SlipstreamOf(b->index);
    if (slip && slip->source >= 0 && Vec3::Length(slip->wind) > 0.0f && b->speed > arrows::g_slipMinSpeed.Get()) {
        const Bike* leader = slip->source < Bikes::kMax ? Bikes::table[slip->source] : nullptr;
        // Positive when the bike gains on its leader, measured along its own heading and scaled to
        // a second. Without a leader the sign still shows, with a closing speed of 0.
        const f32 closing = leader ? Vec3::Dot(b->velocity - leader->velocity, b->forward) * 60.0f : 0.0f;
        Step(kSlipstreamZone, false, SlipRed(closing, arrows::g_sens1.Get(), arrows::g_sens2.Get(), maxRed), countdown);
        return;
    }
    Step(-1, false, 0, countdown);
}

void View::Draw(Camera*, const Vec2& tl, const Vec2& br) {
    if (!visible) return;
    Vec2 z0, z1;
    if (!ZonedTexture::ZoneRect(atlas, u32(kind), z0, z1) || !atlas.texture) return;
    // Both sides are divided by the same 640, so the zone keeps its proportions; a width of 128
    // becomes 0.2.
    const f32 w = (z1.x - z0.x) / 640.0f, h = (z1.y - z0.y) / 640.0f;
    const f32 cx = (tl.x + br.x) * 0.5f;
    Colour c;
    // Green and blue stay 0, so the tint runs from black to red as the warning grows.
    Colour::Set(c, u8(std::clamp(red, 0, 255)), 0, 0, u8(std::clamp(alpha, 0.0f, 255.0f)));
    UiSprite::DrawZone(Vec2{cx - w * 0.5f, tl.y}, Vec2{cx + w * 0.5f, tl.y + h}, atlas, u32(kind), c,
                       flipped ? 128u : 0u);
}

}  // namespace Arrows
