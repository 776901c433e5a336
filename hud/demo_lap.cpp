/*
 * Draws the demo lap's display: gear and speed panels, the circuit's names, and the track outline
 * with the turns lit as the rider reaches and passes them. LoadOutline must have loaded the
 * circuit's outline for the map to show; the rest draws without it. For the turns, Draw hands the
 * spline's turn ids to TurnRuns, which cuts the loop into runs and picks a base point, then asks
 * RunLook how each run looks for the rider and paints it with DrawRun. Runs, base and rider are
 * all spline points on a closed loop, so they are compared only after wrapping them relative to
 * that base.
 */
#include "hud/demo_lap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "core/text/utf8.h"
#include "core/memory/memory_context.h"
#include "core/tweak/tweak_kinds.h"
#include "track/track_outline.h"
#include "hud/hud_overlay.h"
#include "race/state/camera.h"
#include "race/state/entrant.h"
#include "race/state/game_settings.h"
#include "race/state/lap_timer.h"
#include "racers/bike.h"
#include "racers/bikes.h"
#include "track/circuit_table.h"
#include "track/spline.h"
#include "track/track.h"
#include "ui/draw_2d.h"
#include "ui/emblem.h"
#include "ui/shapes.h"
#include "ui/text_draw.h"

namespace DemoLap {

namespace demo_lap {

TweakFloat g_gearY("overlays/demolap/gear_y_offset", 0.0f, 0.0f, 0.3f);
TweakFloat g_speedY("overlays/demolap/speed_y_offset", 0.07f, 0.0f, 0.3f);
TweakFloat g_panelH("overlays/demolap/gear_speed_height", 0.05f, 0.0f, 0.2f);
TweakFloat g_panelW("overlays/demolap/gear_speed_width", 0.2f, 0.0f, 0.4f);
TweakFloat g_gearsX("overlays/demolap/gears_x_offset", 0.015f, 0.0f, 0.2f);
TweakFloat g_redH("overlays/demolap/red_title_height", 0.023f, 0.0f, 0.2f);
TweakInt g_font("overlays/demolap/font_size", 14, 8, 24);
TweakInt g_speedFont("overlays/demolap/speed_font_size", 16, 8, 24);
TweakFloat g_textX("overlays/demolap/text_x_offset", 0.0226f, 0.0f, 0.2f);
TweakFloat g_textY("overlays/demolap/gears_speed_text_y_offset", 0.021f, 0.0f, 0.2f);
TweakFloat g_speedW("overlays/demolap/speed_text_width", 0.04f, 0.0f, 0.5f);
TweakFloat g_gearW("overlays/demolap/gear_text_width", 0.03f, 0.0f, 0.1f);
TweakFloat g_logoX("overlays/demolap/logo_x_offset", 0.041f, 0.0f, 1.0f);
TweakFloat g_logoY("overlays/demolap/logo_y_offset", 0.5606f, 0.0f, 1.0f);
TweakFloat g_logoW("overlays/demolap/logo_width", 0.2273f, 0.0f, 1.0f);
TweakFloat g_logoH("overlays/demolap/logo_height", 0.1394f, 0.0f, 0.4f);
TweakInt g_bigFont("overlays/demolap/big_font_size", 52, 20, 72);
TweakFloat g_bigY("overlays/demolap/big_name_y_offset", 0.518f, 0.0f, 1.0f);
TweakFloat g_bigW("overlays/demolap/big_name_width", 0.7f, 0.0f, 1.0f);
TweakFloat g_bigH("overlays/demolap/big_name_height", 0.2f, 0.0f, 0.4f);
TweakFloat g_smallY("overlays/demolap/small_name_y_offset", 0.597f, 0.0f, 1.0f);
TweakFloat g_smallW("overlays/demolap/small_name_width", 0.74f, 0.0f, 1.0f);
TweakFloat g_smallH("overlays/demolap/small_name_height", 0.045f, 0.0f, 0.3f);
TweakInt g_smallFont("overlays/demolap/small_font_size", 18, 8, 28);
TweakFloat g_trackX("overlays/demolap/track_x", 0.205f, 0.0f, 1.0f);
TweakFloat g_trackY("overlays/demolap/track_y", 0.3923f, 0.0f, 1.0f);
TweakFloat g_trackSize("overlays/demolap/track_size", 0.3923f, 0.0f, 1.0f);
TweakInt g_turnFont("overlays/demolap/turn_font_size", 16, 8, 28);
TweakFloat g_turnX("overlays/demolap/turn_x", 0.01f, 0.0f, 1.0f);
TweakFloat g_turnY("overlays/demolap/turn_y", 0.1681f, 0.0f, 1.0f);

const Colour kStrip{100, 0, 15, 255};
const Colour kGearLit{255, 255, 0, 178};
const Colour kLitRun{243, 244, 162, 255};
const Colour kPassedRun{104, 104, 69, 255};

// The remainder of a negative number is negative in C++, so n is added and the remainder taken
// again: with n 10, -3 becomes 7 and 13 becomes 3. The argument is 64-bit so that callers can
// widen a sum before it overflows. An n of 0 or less gives 0.
i32 Wrap(i64 i, i32 n) { return n > 0 ? i32(((i % n) + n) % n) : 0; }

// Whether the first local player reads km/h.
bool Metric() {
    // Looks for the lowest playerIndex among the local players, wherever that bike stands in the
    // table. Without a local player the speed reads in mph.
    const Bike* first = nullptr;
    for (i32 i = 0; i < Bikes::count && i < Bikes::kMax; ++i) {
        const Bike* b = Bikes::table[i];
        if (!b || !b->entrant || b->entrant->kind != kEntrantLocalPlayer) continue;
        if (!first || b->entrant->playerIndex < first->entrant->playerIndex) first = b;
    }
    return first && first->kilometres;
}

void Panel(f32 x, f32 y, const char* title) {
    const f32 w = g_panelW.Get(), h = g_panelH.Get();
    // The dark box goes first, since the title strip lies on its upper part and the title on the
    // strip.
    UiRect::Draw(Vec2{x, y}, Vec2{x + w, y + h}, Colour{0, 0, 0, 200}, 0);
    UiRect::Draw(Vec2{x, y}, Vec2{x + w, y + g_redH.Get()}, kStrip, 0);
    UiText::Draw(Vec2{x + g_textX.Get(), y}, Vec2{x + w, y + g_redH.Get()},
                 TextStyle::Sized(f32(g_font.Get()), Colours::white), title, UiText::kMiddleLeft | UiText::kSingleLine);
}

TrackOutline g_outline;
bool g_outlineLoaded = false;

// A run of spline points a..b (relative to base, b may pass n) drawn over
// the outline: spline point k is the outline's point k x M / N.
void DrawRun(const TrackOutline& o, i32 a, i32 b, i32 base, i32 n, const Vec2& centre, f32 size,
             const Colour& colour) {
    const i32 m = o.count;
    if (m < 2 || n <= 0) return;
    // The product is taken in 64 bits before the division. With n 1000, m 200 and base 950, point
    // 100 wraps to 50 and lands on outline point 50 x 200 / 1000 = 10. Rounding down can put both
    // ends of a short run on the same outline point.
    const i32 first = i32(i64(Wrap(i64(a) + base, n)) * m / n) % m;
    i32 last = i32(i64(Wrap(i64(b) + base, n)) * m / n) % m;
    // A range that starts where it ends is the whole loop to the drawer:
    // a run of the whole loop draws it once, a short run one step.
    if (last == first) last = b - a >= n ? (first + m - 1) % m : (first + 1) % m;
    Colour clear = colour;
    clear.a = 0;
    TrackOutline::DrawRange(&o, centre, size, first, last, colour, clear, 0);
}

class DemoLapOverlay : public HudOverlay {
public:
    const char* Name() const override { return "demo lap"; }
    void Draw(Camera* camera, const Vec2& tl, const Vec2& br) override;
};

DemoLapOverlay g_overlay;

void DemoLapOverlay::Draw(Camera* camera, const Vec2& tl, const Vec2& br) {
    if (!GameSettings::phaseDemoLap.Get()) return;
    // Without a camera or target the panels still draw, with no gear lit and a speed of 0; the
    // turns are left out.
    const Bike* bike = camera ? camera->target : nullptr;
    // The factor is shared by other 2D drawing and is put back at the end of Draw. A return added
    // between here and there would leave it at 1.
    const f32 saved = Ui2D::alphaFactor;
    Ui2D::alphaFactor = 1.0f;
    const f32 vx = tl.x, vy = tl.y, cx = (tl.x + br.x) * 0.5f;
    // Gears.
    Panel(vx, vy + g_gearY.Get(), Text::Lookup(TextIds::kHudDemoGear));
    // LitGear gives 0 for anything outside 1 to 6, which matches none of the figures, so all six
    // stay grey.
    const i32 lit = LitGear(bike ? bike->shownGear : 0);
    for (i32 g = 1; g <= 6; ++g) {
        char text[12];
        std::snprintf(text, sizeof text, "%d", int(g));
        // With the default tweaks the sixth figure's box runs from 0.165 to 0.195, just inside the
        // 0.2 wide panel.
        const f32 x0 = vx + g_gearsX.Get() + f32(g - 1) * g_gearW.Get();
        UiText::Draw(Vec2{x0, vy + g_gearY.Get() + g_textY.Get()},
                     Vec2{x0 + g_gearW.Get(), vy + g_gearY.Get() + g_panelH.Get()},
                     TextStyle::Sized(f32(g_speedFont.Get()), g == lit ? kGearLit : Colours::grey153), text,
                     UiText::kMiddleLeft | UiText::kSingleLine);
    }
    // Speed.
    Panel(vx, vy + g_speedY.Get(), Text::Lookup(TextIds::kHudDemoSpeed));
    {
        const bool metric = Metric();
        // The bike's speed is in mph: 100 becomes 160.9 and is shown as 160, as the fraction is
        // cut off below.
        f32 speed = bike ? (metric ? bike->speed * 1.609f : bike->speed) : 0.0f;
        // A bike not yet ridden may hold no usable speed.
        if (!std::isfinite(speed)) speed = 0.0f;
        // Limits the text to three figures. The finite check has to come first, because a NaN
        // would pass through the clamp unchanged.
        speed = std::clamp(speed, 0.0f, 999.0f);
        char text[48];
        std::snprintf(text, sizeof text, "%d %s", int(speed), Text::Lookup(metric ? TextIds::kHudKmh : TextIds::kHudMph));
        const f32 right = vx + g_panelW.Get();
        UiText::Draw(Vec2{right - g_speedW.Get() - 0.04f, vy + g_speedY.Get() + g_textY.Get()},
                     Vec2{right - 0.005f, vy + g_speedY.Get() + g_panelH.Get()},
                     TextStyle::Sized(f32(g_speedFont.Get()), kGearLit), text,
                     UiText::kMiddleRight | UiText::kSingleLine);
    }
    // The logo panel, a frame behind the names: centred on the viewport's
    // middle plus logo_x_offset, drawn first so that the names lie on it.
    {
        const f32 lx = cx + g_logoX.Get();
        const Colour pieces[UiPanel::kPieces] = {kStrip, Colours::black, kStrip, Colours::black, kStrip};
        UiPanel::Draw(Vec2{lx - g_logoW.Get() * 0.5f, g_logoY.Get()},
                      Vec2{lx + g_logoW.Get() * 0.5f, g_logoY.Get() + g_logoH.Get()}, pieces, Colours::black,
                      Colours::black, 0);
    }
    // The circuit's names: the shared row's text is upper-cased in a copy.
    const CircuitRow* row = Track::current ? Track::current->row : nullptr;
    // No names are drawn until a track with a circuit row is current.
    if (row) {
        char name[128];
        std::snprintf(name, sizeof name, "%s", row->texts[0] ? row->texts[0] : "");
        Utf8::ToUpperInPlace(name);
        const f32 bw = g_bigW.Get() * 0.5f;
        // From the top of its box, clear of the second line below it.
        UiText::Draw(Vec2{cx - bw, vy + g_bigY.Get()}, Vec2{cx + bw, vy + g_bigY.Get() + g_bigH.Get()},
                     TextStyle::Sized(f32(g_bigFont.Get()), Colours::white), name,
                     UiText::kTopCentre | UiText::kSingleLine);
        const f32 sw = g_smallW.Get() * 0.5f;
        const Vec2 s0{cx - sw, vy + g_smallY.Get()}, s1{cx + sw, vy + g_smallY.Get() + g_smallH.Get()};
        UiRect::Draw(s0, s1, Colour{0, 0, 0, 200}, 0);
        UiText::Draw(s0, s1, TextStyle::Sized(f32(g_smallFont.Get()), Colours::white),
                     row->texts[2] ? row->texts[2] : "", UiText::kMiddleCentre | UiText::kSingleLine);
    }
    // The outline and the turns.
    const TrackOutline& outline = g_outline;
    const Vec2 centre{br.x - g_trackX.Get(), g_trackY.Get()};
    const f32 size = g_trackSize.Get();
    // The whole outline goes down first so that the coloured runs lie on top of it.
    if (g_outlineLoaded) TrackOutline::Draw(&outline, centre, size, Colours::black, Colours::grey153, 0);
    const i32 n = Spline::count;
    if (n > 0 && Spline::samples && bike && bike->splinePos.segment >= 0) {
        // TurnRuns takes a plain array of ids, so they are copied out of the samples anew at each
        // draw.
        std::vector<i32> ids(static_cast<size_t>(n));
        for (i32 i = 0; i < n; ++i) ids[size_t(i)] = Spline::samples[i].turnIndex;
        TurnRun runs[kMaxRuns];
        i32 base = 0, lastLength = 0;
        const i32 count = TurnRuns(ids.data(), n, Spline::startSegment, runs, kMaxRuns, &base, &lastLength);
        RiderOnLap rider;
        // Measured from the same base as the runs, as RunLook compares the two directly.
        rider.point = Wrap(i64(bike->splinePos.segment) - base, n);
        rider.lap = bike->lapCounter;
        rider.lapsDone = bike->lapTimer ? bike->lapTimer->lapsDone : 0;
        // The unsigned 16-bit difference wraps: a rider 100 units short of the start line comes
        // out as 65436, not -100. RunLook reads values above 32768 as still being before the line.
        rider.fromStart = u16(bike->splinePos.lapPosition - Spline::startLinePosition);
        i32 turn = -1;
        bool found = false;
        for (i32 r = 0; r < count; ++r) {
            // Runs that TurnRuns folded away have equal ends and must be skipped: DrawRun would
            // still paint one step for them.
            if (runs[r].start == runs[r].end) continue;
            const i32 look = RunLook(runs[r], base, n, lastLength, rider);
            if (look == 0) continue;
            // A run that crosses the base gets its end lifted past n: with n 1000, a 950 and b 20
            // become 950 and 1020.
            i32 a = Wrap(runs[r].start - base, n), b = Wrap(runs[r].end - base, n);
            while (b < a) b += n;
            DrawRun(outline, a, b, base, n, centre, size, look == 2 ? kLitRun : kPassedRun);
            if (look == 2) {
                // The run the rider is on supplies the name below; an unnamed stretch has a
                // negative id and shows none.
                turn = runs[r].id;
                found = true;
            }
        }
        const SplineTurn* record = found && turn >= 0 ? Spline::TurnAt(turn) : nullptr;
        if (record) {
            UiText::Draw(Vec2{tl.x, g_turnY.Get()}, Vec2{br.x - g_turnX.Get(), g_turnY.Get() + 0.05f},
                         TextStyle::Sized(f32(g_turnFont.Get()), Colours::white), record->name,
                         UiText::kMiddleRight | UiText::kShadow);
        }
    }
    Ui2D::alphaFactor = saved;
}

}  // namespace demo_lap

HudOverlay* Overlay() { return &demo_lap::g_overlay; }

bool LoadOutline(const char* circuit) {
    // Dropped before anything can fail, so a missing or unreadable circuit leaves no outline
    // rather than the previous one.
    ForgetOutline();
    if (!circuit || !circuit[0]) return false;
    demo_lap::g_outlineLoaded = TrackOutline::LoadCircuit(circuit, demo_lap::g_outline);
    // When the main memory context is released the outline is forgotten too, so that it is not
    // drawn afterwards. Each successful load adds a callback; running several is harmless, as
    // ForgetOutline just resets the same state.
    if (demo_lap::g_outlineLoaded) Mem::MainContext().AddReleaseCallback([](void*) { ForgetOutline(); }, nullptr);
    return demo_lap::g_outlineLoaded;
}

void ForgetOutline() {
    demo_lap::g_outline = TrackOutline();
    demo_lap::g_outlineLoaded = false;
}

// Null until a load succeeds and again after ForgetOutline; callers must check it.
const TrackOutline* Outline() { return demo_lap::g_outlineLoaded ? &demo_lap::g_outline : nullptr; }

i32 LitGear(i32 gear) { return gear >= 1 && gear <= 6 ? gear : 0; }

// Cuts a closed loop of ids into runs of equal id, end exclusive, starting at the first change
// after reference. With ids 0 0 1 1 1 2 2 0 and reference 1 the cuts are 2 to 5 (id 1), 5 to 7 (id
// 2) and 7 to 2 (id 0), the last one holding the reference. Short unnamed runs are then folded,
// and base and lastLength describe the last run left: here 7 and 3. Returns the number of runs,
// folded ones included.
i32 TurnRuns(const i32* ids, i32 n, i32 reference, TurnRun* runs, i32 maxRuns, i32* base, i32* lastLength) {
    *base = 0;
    *lastLength = 0;
    if (n <= 0 || !ids || maxRuns <= 0) return 0;
    const i32 ref = demo_lap::Wrap(reference, n);
    // The first point after the reference with another id; a loop of one
    // id has none and no runs.
    i32 first = -1;
    for (i32 k = 1; k <= n; ++k) {
        const i32 at = (ref + k) % n;
        if (ids[at] != ids[ref]) {
            first = at;
            break;
        }
    }
    if (first < 0) return 0;
    i32 count = 0;
    i32 start = first;
    // The step j == n is back at first and closes the last run there, even when that run crosses
    // index 0.
    for (i32 j = 1; j <= n && count < maxRuns; ++j) {
        const i32 at = (first + j) % n;
        if (j == n || ids[at] != ids[start]) {
            runs[count++] = TurnRun{start, at, ids[start]};
            start = at;
        }
    }
    // Short unnamed runs fold into their neighbours at their middle.
    for (i32 r = 0; r < count; ++r) {
        TurnRun& run = runs[r];
        // Equal ends wrap to 0, which is read as the full loop, so such a run is never taken for a
        // short one.
        const i32 length = demo_lap::Wrap(run.end - run.start, n) == 0 ? n : demo_lap::Wrap(run.end - run.start, n);
        if (run.id >= 0 || length >= kShortestGap) continue;
        // If 6 is below kShortestGap, an unnamed run from 10 to 16 collapses to 13, the run before
        // it now ends at 13 and the one after it starts there. The entry stays in the array with
        // equal ends, which is how Draw and RunLook know to pass over it.
        const i32 mid = demo_lap::Wrap(i64(run.start) + length / 2, n);
        run.start = run.end = mid;
        runs[(r + count - 1) % count].end = mid;
        runs[(r + 1) % count].start = mid;
    }
    const TurnRun* last = nullptr;
    // A last run that was folded shares its start with runs[0], which was moved to the same
    // middle, so the search steps back to the run before it.
    for (i32 r = count - 1; r >= 0 && !last; --r) {
        if (runs[r].start != runs[0].start) last = &runs[r];
    }
    if (last) {
        *base = last->start;
        *lastLength = demo_lap::Wrap(last->end - last->start, n);
    } else {
        *base = runs[0].start;
    }
    return count;
}

// Gives 2 while the rider is on the run, 1 once it is passed and 0 otherwise. The rider's point
// must already be relative to base, from 0 to n - 1.
i32 RunLook(const TurnRun& run, i32 base, i32 n, i32 lastLength, const RiderOnLap& rider) {
    if (n <= 0 || run.start == run.end) return 0;
    const i32 a = demo_lap::Wrap(run.start - base, n);
    i32 b = demo_lap::Wrap(run.end - base, n);
    while (b < a) b += n;
    const i32 p = rider.point;
    // The end is exclusive, so where two runs meet the rider lights only the later one.
    if (p >= a && p < b) return 2;
    // Passed means behind the rider, or still ahead once more than one lap is done. The last case
    // covers the stretch from base to the start line: with base 7, lastLength 3 and n 8, a rider
    // at spline point 7 has p 0, below the run from 3 to 6, yet has ridden it this lap. A large
    // fromStart shows that the line is still to come.
    const bool passed = p >= b || (p < a && rider.lapsDone > 1) ||
                        (p < a && p < lastLength && rider.lapsDone >= 1 && rider.fromStart > 32768);
    // While the lap counter is 0 no run counts as passed, though the one under the rider is still
    // lit.
    return passed && rider.lap != 0 ? 1 : 0;
}

}  // namespace DemoLap
