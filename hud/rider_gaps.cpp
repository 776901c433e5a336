#include "hud/rider_gaps.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "core/tweak/tweak_kinds.h"
#include "hud/hud_overlay.h"
#include "hud/lap_overlays.h"
#include "hud/riders_shown.h"
#include "race/state/camera.h"
#include "race/state/entrant.h"
#include "race/state/game_settings.h"
#include "race/state/race_clock.h"
#include "racers/bike.h"
#include "racers/bikes.h"
#include "racers/race_order.h"
#include "track/spline.h"
#include "ui/shapes.h"
#include "ui/text_draw.h"
#include "ui/time_format.h"

namespace RiderGaps {

namespace rider_gaps {

TweakBool g_testerShow("overlays/pos_tester/show", false);
TweakFloat g_tlx("overlays/pos_tester/tlx", 0.3f, -1.0f, 2.0f);
TweakFloat g_tly("overlays/pos_tester/tly", 0.3f, -1.0f, 2.0f);
TweakFloat g_brx("overlays/pos_tester/brx", 0.3f, -1.0f, 2.0f);
TweakFloat g_bry("overlays/pos_tester/bry", 0.3f, -1.0f, 2.0f);
TweakFloat g_insetX("overlays/rider_diff/inset_x", 0.0f, 0.0f, 1.0f);
TweakFloat g_insetY("overlays/rider_diff/inset_y", 0.0154f, 0.0f, 1.0f);
TweakFloat g_nameWidth("overlays/rider_diff/name_width", 0.2308f, 0.0f, 1.0f);
TweakInt g_fontSize("overlays/rider_diff/font_size", 14, 5, 20);
TweakFloat g_verticalGap("overlays/rider_diff/vertical_gap", 0.0026f, 0.0f, 1.0f);

constexpr i64 kLap = 65536;

const char* NameOf(const Bike& b) {
    if (!b.entrant) return "";
    if (b.entrant->displayName && b.entrant->displayName[0]) return b.entrant->displayName;
    return b.entrant->name;
}

// The frame the bike passed a point of segment s at fraction t (its visits
// of s and of the next segment, blended).
f32 PassingFrame(const Bike& b, i32 s, f32 t) {
    if (!b.visitFrames || b.visitFrameCount <= 0) return f32(RaceClock::frame);
    const i32 n = b.visitFrameCount;
    const i32 a = ((s % n) + n) % n, c = (a + 1) % n;
    // A remote bike's place comes from the network: its fraction may lie
    // outside the segment.
    const f32 along = std::isfinite(t) ? std::clamp(t, 0.0f, 1.0f) : 0.0f;
    return f32(b.visitFrames[a]) + (f32(b.visitFrames[c]) - f32(b.visitFrames[a])) * along;
}

class TesterOverlay : public HudOverlay {
public:
    const char* Name() const override { return "position tester"; }
    void Draw(Camera*, const Vec2&, const Vec2&) override {
        if (!g_testerShow.Get()) return;
        UiRect::Draw(Vec2{g_tlx.Get(), g_tly.Get()}, Vec2{g_brx.Get(), g_bry.Get()}, Colours::black, 0);
    }
};

class GapsOverlay : public HudOverlay {
public:
    const char* Name() const override { return "rider differences"; }
    void Draw(Camera* camera, const Vec2& tl, const Vec2&) override {
        if (!camera || !camera->target || !Shown()) return;
        const Bike& viewer = *camera->target;
        const Bike *ahead = nullptr, *behind = nullptr;
        Neighbours(viewer, &ahead, &behind);
        const TextStyle style = TextStyle::Sized(f32(g_fontSize.Get()), Colours::white);
        const f32 line = TextStyle::LineHeight(style);
        const f32 x = tl.x + g_insetX.Get(), w = g_nameWidth.Get();
        // The rows share the view's top-left corner with the lap counter:
        // they start below its rows.
        f32 y = tl.y + g_insetY.Get();
        if (LapOverlays::counterBottom >= 0.0f) y = std::max(y, LapOverlays::counterBottom + g_verticalGap.Get());
        const bool timeTrial = GameSettings::mode.Get() == GameSettings::kModeTimeTrial;
        for (const Bike* other : {ahead, behind}) {
            if (other) {
                char gap[48];
                GapText(viewer, *other, RaceClock::frame, gap, sizeof gap);
                // A long name narrows to the room the gap leaves it, a space apart.
                const f32 room = w - UiText::Width(style, gap) - UiText::Width(style, " ");
                UiText::DrawFitted(Vec2{x, y}, Vec2{x + room, y + line}, style, NameOf(*other), Vec2{0.0f, 0.0f},
                                   Vec2{1.0f, 0.75f}, UiText::kMiddleLeft | UiText::kSingleLine);
                UiText::Draw(Vec2{x, y}, Vec2{x + w, y + line}, style, gap, UiText::kMiddleRight | UiText::kSingleLine);
            }
            if (!timeTrial) y += line + g_verticalGap.Get();
        }
    }
};

TesterOverlay g_tester;
GapsOverlay g_gaps;

}  // namespace rider_gaps

HudOverlay* Overlay() { return &rider_gaps::g_gaps; }
HudOverlay* PositionTester() { return &rider_gaps::g_tester; }

bool Shown() {
    const unsigned scoring = GameSettings::scoringMode.Get();
    if (scoring == GameSettings::kScoreTag || scoring == GameSettings::kScoreQualify) return false;
    if (GameSettings::mode.Get() == GameSettings::kModeGpPractice) return false;
    i32 bikes = 0;
    for (i32 i = 0; i < Bikes::count && i < Bikes::kMax; ++i) bikes += Bikes::table[i] != nullptr;
    return bikes > 1;
}

i64 Progress(const Bike& b) {
    // Counted as the race order counts: the laps begun at the line (a
    // rider before the line on a pit-lane start has begun none) and the
    // way from the line round the lap.
    return i64(b.splinePos.lapCounter) * rider_gaps::kLap + i64(u16(b.splinePos.lapPosition - Spline::startLinePosition));
}

i32 SegmentsApart(const Bike& a, const Bike& b) {
    i32 d = a.splinePos.segment - b.splinePos.segment;
    const i32 n = Spline::count;
    // Round the lap the shorter way: the spline's first segment need not
    // be the line's, so its numbers wrap within a lap.
    if (n > 0) {
        d = ((d % n) + n) % n;
        d = std::min(d, n - d);
    }
    return std::abs(d);
}

void GapText(const Bike& viewer, const Bike& other, i32 raceFrame, char* out, u32 size) {
    const i64 pv = Progress(viewer), po = Progress(other);
    const i64 diff = std::llabs(po - pv);
    if (diff > rider_gaps::kLap) {
        std::snprintf(out, size, "%d %s", int(diff / rider_gaps::kLap), Text::Lookup(TextIds::kHudLap));
        return;
    }
    const bool otherAhead = po > pv;
    i32 gap = 0;
    if (SegmentsApart(viewer, other) >= 2) {
        // The time since the leader passed where the other rider is now.
        const Bike& leader = otherAhead ? other : viewer;
        const Bike& trailer = otherAhead ? viewer : other;
        const f32 passed = rider_gaps::PassingFrame(leader, trailer.splinePos.segment, trailer.splinePos.t);
        // At most a day of frames: a bike that never passed there (a jump
        // of a remote bike) gives no overflow.
        const f64 frames = std::fabs(f64(raceFrame) - f64(passed));
        gap = std::isfinite(frames) ? i32(std::lround(std::min(frames, 5184000.0))) : 0;
    }
    TimeFormat::FormatTimeSigned(out, size, otherAhead ? -gap : gap, 2,
                                 otherAhead ? TimeFormat::kZeroMinus : TimeFormat::kZeroPlus);
}

void Neighbours(const Bike& viewer, const Bike** ahead, const Bike** behind) {
    *ahead = *behind = nullptr;
    i32 at = -1;
    for (i32 i = 0; i < RaceOrder::count; ++i) {
        if (RaceOrder::order[i] == &viewer) at = i;
    }
    if (at < 0) return;
    for (i32 i = at - 1; i >= 0 && !*ahead; --i) {
        if (RaceOrder::order[i] && RidersShown::Shown(*RaceOrder::order[i])) *ahead = RaceOrder::order[i];
    }
    for (i32 i = at + 1; i < RaceOrder::count && !*behind; ++i) {
        if (RaceOrder::order[i] && RidersShown::Shown(*RaceOrder::order[i])) *behind = RaceOrder::order[i];
    }
}

}  // namespace RiderGaps
