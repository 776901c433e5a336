/*
 * Draws the lap counter and the lap times, each in a full and a compact multiplayer form. Each
 * Draw reads the camera's target bike and the game settings afresh, gives up when there is no
 * bike, and lays its boxes out from a viewport corner, with label widths measured from the
 * looked-up text. Drawing also leaves results behind: the counters store where their boxes end in
 * the namespace's variables, and the full lap times may widen their own tweak.
 */
#include "hud/lap_overlays.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "core/text/text_ids.h"
#include "core/tweak/tweak_kinds.h"
#include "hud/hud_overlay.h"
#include "hud/lap_texts.h"
#include "hud/overlays.h"
#include "hud/race_load_list.h"
#include "race/state/camera.h"
#include "race/cameras.h"
#include "race/state/entrant.h"
#include "race/state/game_settings.h"
#include "race/state/lap_timer.h"
#include "race/state/race_clock.h"
#include "race/state/race_end_settings.h"
#include "racers/bike.h"
#include "racers/tag_share.h"
#include "ui/shapes.h"
#include "ui/sprites.h"
#include "ui/text_draw.h"
#include "ui/time_format.h"

namespace LapOverlays {

Texture* chequer = nullptr;
// Left behind by the compact counter: the bottom of its box, and the inner edges of a left and a
// right box. The starting 0 and 1 are the screen's own edges, as if no box stood there.
f32 multiBottom = 0.0f, multiLeftInner = 0.0f, multiRightInner = 1.0f;
f32 counterBottom = -1.0f;

namespace {

TweakFloat g_offsetX("overlays/lap_counter/offset_x", 0.0f, 0.0f, 1.0f);
TweakFloat g_offsetY("overlays/lap_counter/offset_y", 0.0f, 0.0f, 0.75f);
TweakFloat g_height("overlays/lap_counter/height", 0.03f, 0.0f, 0.1f);
TweakFloat g_stuntOffset("overlays/lap_counter/stunt_offset", 0.0317f, 0.0f, 0.1f);
TweakFloat g_lapExtra("overlays/lap_counter/lap_extra_width", 0.0291f, 0.0f, 0.1f);
TweakFloat g_lapNumWidth("overlays/lap_counter/lap_num_width", 0.0375f, 0.0f, 0.1f);
TweakFloat g_ofExtra("overlays/lap_counter/of_extra_width", 0.0237f, 0.0f, 0.1f);
TweakFloat g_totalWidth("overlays/lap_counter/total_width", 0.0465f, 0.0f, 0.1f);
TweakFloat g_posWidth("overlays/lap_counter/pos_width", 0.046f, 0.0f, 0.1f);
TweakFloat g_flagWidth("overlays/lap_counter/flag_width", 0.0821f, 0.0f, 0.2f);
TweakFloat g_lastLapBuffer("overlays/lap_counter/last_lap_buffer_x", 0.053f, 0.0f, 0.1f);
TweakFloat g_multiLeftInset("overlays/multiplayer_lap_counter/text_left_inset", 0.01f, 0.0f, 0.2f);
TweakFloat g_multiRightInset("overlays/multiplayer_lap_counter/text_right_inset", 0.01f, 0.0f, 0.2f);
TweakFloat g_timesInsetX("overlays/lap_times/inset_x", 0.0f, 0.0f, 1.0f);
TweakFloat g_timesInsetY("overlays/lap_times/inset_y", 0.0f, 0.0f, 1.0f);
TweakFloat g_boxSizeX("overlays/lap_times/box_size_x", 0.1977f, 0.0f, 1.0f);
TweakFloat g_boxSizeY("overlays/lap_times/box_size_y", 0.06f, 0.0f, 1.0f);
TweakFloat g_timesBoxAlpha("overlays/lap_times/box_alpha", 0.6f, 0.0f, 1.0f);
TweakFloat g_verticalGap("overlays/lap_times/vertical_gap", 0.0189f, 0.0f, 1.0f);
TweakFloat g_horizontalMargin("overlays/lap_times/horizonal_margin", 0.0174f, 0.0f, 1.0f);
TweakInt g_textFontSize("overlays/lap_times/text_font_size", 14, 8, 28);
TweakInt g_timeFontSize("overlays/lap_times/time_font_size", 16, 8, 28);
TweakFloat g_greyBarStart("overlays/lap_times/grey_bar_start", 0.0282f, 0.0f, 0.1f);
TweakFloat g_greyLine("overlays/lap_times/grey_line_thinkness", 0.0017f, 0.0f, 0.1f);
TweakFloat g_multiMarginX("overlays/lap_times_multi/margin_x", 0.01f, 0.0f, 0.1f);

// The counter's text size: its boxes' height.
constexpr f32 kCounterPoints = 14.0f;
const Colour kFlaggedRed{255, 32, 32, 255};

bool IsMode(unsigned m) { return GameSettings::mode.Get() == m; }
bool IsScoring(unsigned s) { return GameSettings::scoringMode.Get() == s; }

Colour BoxBlack(f32 alpha) {
    Colour c;
    return Colour::Set(c, 0, 0, 0, u8(std::clamp(alpha, 0.0f, 1.0f) * 255.0f));
}

// A box with its text centred.
void Box(f32 x0, f32 y0, f32 x1, f32 y1, const Colour& fill, const Colour& ink, const char* text) {
    UiRect::Draw(Vec2{x0, y0}, Vec2{x1, y1}, fill, 0);
    UiText::Draw(Vec2{x0, y0}, Vec2{x1, y1}, TextStyle::Sized(kCounterPoints, ink), text,
                 UiText::kMiddleCentre | UiText::kSingleLine);
}

f32 LabelWidth(const char* text) { return UiText::Width(TextStyle::Size(kCounterPoints), text); }

// Seconds left to a deadline frame, as the time format shows whole seconds.
void TimeLeft(i32 deadline, char* out, size_t size) {
    // Adding 59 rounds a started block of 60 frames up: 1 frame left gives 60, 60 give 119, and 61
    // give 120. The sum is done in 64 bits so that a large deadline cannot overflow, and a
    // deadline long past is held at 0.
    const i64 left = std::clamp<i64>(i64(deadline) + 59 - i64(RaceClock::frame), 0, INT32_MAX);
    TimeFormat::FormatTime(out, size, i32(left), 0, 0);
}

// With three or more views, indexes 1 and 3 are the right-hand column. With two, index 1 is on the
// right only when the screen is split side by side; a lone view counts as left.
bool OnRightSide(const Camera& camera) {
    const i32 views = Overlays::BuiltViews();
    if (views >= 3) return camera.index == 1 || camera.index == 3;
    return views == 2 && Cameras::SideBySide() && camera.index == 1;
}

// Lays its boxes left to right, x moving on past each one, so the position box follows directly on
// whatever the race's end rule put before it, or starts the row when it put nothing.
class CounterOverlay : public HudOverlay {
public:
    void Start(RaceLoadList& files) override { files.AddTexture("overlays/overlay_chequer.tex", &chequer); }
    const char* Name() const override { return "lap counter"; }

    void Draw(Camera* camera, const Vec2& tl, const Vec2&) override {
        // Cleared before the early returns, so a counter that draws nothing leaves -1 and not the
        // bottom of an earlier one. With several viewports the last one drawn decides.
        counterBottom = -1.0f;
        if (!camera || !camera->target) return;
        if (IsMode(GameSettings::kModeGpPractice) || IsMode(GameSettings::kModeTraining) ||
            IsMode(GameSettings::kModeTimeTrial)) {
            return;
        }
        const Bike& bike = *camera->target;
        const f32 h = g_height.Get();
        f32 x = tl.x + g_offsetX.Get(), y = tl.y + g_offsetY.Get();
        const Colour dark = BoxBlack(Overlays::BoxAlpha());
        char text[32];
        f32 flagShift = 0.0f;
        if (IsScoring(GameSettings::kScoreStunt)) {
            const char* label = Text::Lookup(TextIds::kHudTime);
            const f32 w = LabelWidth(label) + g_lapExtra.Get();
            Box(x, y, x + w, y + h, dark, Colours::white, label);
            TimeLeft(bike.lapTimer ? bike.lapTimer->endFrame : 0, text, sizeof text);
            Box(x + w, y, x + w + g_totalWidth.Get(), y + h, dark, Colours::white, text);
            // The stunt time has a row to itself: y drops by one height and x stays, so the
            // following boxes start again at the left beneath it.
            y += h;
            flagShift = g_stuntOffset.Get();
        }
        if (GameSettings::raceEnd.Get() == GameSettings::kEndLapCount) {
            const char* lap = Text::Lookup(TextIds::kHudLap);
            f32 w = LabelWidth(lap) + g_lapExtra.Get();
            Box(x, y, x + w, y + h, dark, Colours::white, lap);
            x += w;
            // A rider past the lap limit gets a dash, so that no lap beyond the race's count is
            // shown, such as 4 of 3.
            if (Bike::IsPastLapLimit(&bike)) {
                std::snprintf(text, sizeof text, "-");
            } else {
                std::snprintf(text, sizeof text, "%d", int(bike.lapCounter));
            }
            Box(x, y, x + g_lapNumWidth.Get(), y + h, Colours::white, Colours::black, text);
            x += g_lapNumWidth.Get();
            const char* of = Text::Lookup(TextIds::kHudOf);
            w = LabelWidth(of) + g_ofExtra.Get();
            Box(x, y, x + w, y + h, dark, Colours::white, of);
            x += w;
            std::snprintf(text, sizeof text, "%d", int(GameSettings::numLaps.Get()));
            Box(x, y, x + g_totalWidth.Get(), y + h, dark, Colours::white, text);
            x += g_totalWidth.Get();
        } else if (GameSettings::raceEnd.Get() == GameSettings::kEndTimeLimit) {
            const char* label = Text::Lookup(TextIds::kHudTime);
            const f32 w = LabelWidth(label) + g_lapExtra.Get();
            Box(x, y, x + w, y + h, dark, Colours::white, label);
            x += w;
            TimeLeft(bike.lapTimer ? bike.lapTimer->endFrame : 0, text, sizeof text);
            Box(x, y, x + g_totalWidth.Get(), y + h, dark, Colours::white, text);
            x += g_totalWidth.Get();
        }
        if (bike.entrant && bike.entrant->out) {
            std::snprintf(text, sizeof text, "-");
        } else {
            std::snprintf(text, sizeof text, "%d", int(bike.racePosition + 1));
        }
        Box(x, y, x + g_posWidth.Get(), y + h, Colours::darkRed, Colours::white, text);
        x += g_posWidth.Get();
        // y already includes the stunt row, so this is the bottom of the position box. The final
        // lap label, which flagShift may put lower, is not counted.
        counterBottom = y + h;
        // Without the second test a one-lap race would announce its only lap as the final one.
        if (i32(bike.lapCounter) == bike.lapLimit && GameSettings::numLaps.Get() > 1) {
            const f32 fx = x + g_lastLapBuffer.Get(), fy = y + flagShift;
            const char* label = Text::Lookup(TextIds::kHudFinalLap);
            const f32 w = LabelWidth(label) + g_lapExtra.Get();
            Box(fx, fy, fx + w, fy + h, Colours::darkRed, Colours::white, label);
            UiSprite::Draw(Vec2{fx + w, fy}, Vec2{fx + w + g_flagWidth.Get(), fy + h}, chequer, Colours::grey128, 0);
        }
    }
};

// How far across its row the lap times' grey band reaches, fading.
constexpr f32 kBandFadeShare = 0.5f;

// One row of the lap-times box: fill, grey band and line, label, time.
void TimesRow(f32 x0, f32 y0, f32 x1, f32 y1, const char* label, const char* time, bool red, const char* split) {
    UiRect::Draw(Vec2{x0, y0}, Vec2{x1, y1}, BoxBlack(g_timesBoxAlpha.Get()), 0);
    // The same grey with alpha 0, so that across the fade only the opacity changes and not the
    // hue.
    Colour clear = Colours::grey153;
    clear.a = 0;
    const f32 band = y0 + g_greyBarStart.Get();
    // With the default sizes the band starts 0.0282 down a row of 0.06. If the start is tuned to
    // the row's height or beyond, no band is drawn and the label's box takes the full row.
    if (band < y1) {
        // The band fades out before the time's place at the right, so that a
        // red time stands on the dark fill.
        UiRect::DrawEx(Vec2{x0, band}, Vec2{x0 + kBandFadeShare * (x1 - x0), y1}, Colours::grey153, clear, 0.0f, 0);
        UiRect::Draw(Vec2{x0, band - g_greyLine.Get()}, Vec2{x1, band}, Colours::grey153, 0);
    }
    // The label over the band, the time on it.
    const f32 m = g_horizontalMargin.Get(), split0 = std::min(band, y1);
    UiText::Draw(Vec2{x0 + m, y0}, Vec2{x1 - m, split0}, TextStyle::Sized(f32(g_textFontSize.Get()), Colours::lightGrey204),
                 label, UiText::kMiddleLeft | UiText::kSingleLine);
    const TextStyle timeStyle = TextStyle::Sized(f32(g_timeFontSize.Get()), red ? kFlaggedRed : Colours::yellow);
    UiText::Draw(Vec2{x0 + m, split0}, Vec2{x1 - m, y1}, timeStyle, time, UiText::kMiddleRight | UiText::kSingleLine);
    // The split hangs below the row, outside its fill, so the caller must leave 0.025 free before
    // the next row.
    if (split && split[0]) {
        UiText::Draw(Vec2{x0 + m, y1}, Vec2{x1 - m, y1 + 0.025f},
                     TextStyle::Sized(f32(g_textFontSize.Get()), kFlaggedRed), split,
                     UiText::kMiddleRight | UiText::kSingleLine);
    }
}

// Two right-aligned rows, the current lap above the best, or in tag scoring a single row with the
// rider's share.
class TimesOverlay : public HudOverlay {
public:
    const char* Name() const override { return "lap times"; }

    void Draw(Camera* camera, const Vec2& tl, const Vec2& br) override {
        if (!camera || !camera->target) return;
        if (IsScoring(GameSettings::kScoreStunt) || IsMode(GameSettings::kModeTraining)) return;
        const Bike& bike = *camera->target;
        const char* current = Text::Lookup(TextIds::kHudCurrentLap);
        const char* best = Text::Lookup(TextIds::kHudBestLap);
        const TextStyle labelStyle = TextStyle::Size(f32(g_textFontSize.Get()));
        const f32 widest = std::max(UiText::Width(labelStyle, current), UiText::Width(labelStyle, best));
        f32 w = g_boxSizeX.Get();
        // The wider label plus a margin on each side sets the least width: a label 0.19 wide with
        // margins of 0.0174 needs 0.2248, more than the default 0.1977. The new width is written
        // to the tweak itself, so it holds for later frames and other viewports, and it is not
        // narrowed again here.
        if (w < widest + 2.0f * g_horizontalMargin.Get()) {
            g_boxSizeX.Set(widest + 2.0f * g_horizontalMargin.Get());
            w = g_boxSizeX.Get();
        }
        const f32 h = g_boxSizeY.Get();
        const f32 x1 = br.x - g_timesInsetX.Get(), x0 = x1 - w;
        f32 y = tl.y + g_timesInsetY.Get();
        char text[LapTimes::kTextSize], split[LapTimes::kTextSize];
        if (IsScoring(GameSettings::kScoreTag)) {
            std::snprintf(text, sizeof text, "%d", int(Tag::ShareOf(bike.tagScore)));
            TimesRow(x0, y, x1, y + h, Text::Lookup(TextIds::kHudTagCount), text, false, nullptr);
            return;
        }
        // This call must come before y moves on: it fills split, whose first character decides
        // whether room is left under the row.
        const bool red = LapTimes::CurrentLapText(bike, RaceClock::frame, text, split);
        TimesRow(x0, y, x1, y + h, current, text, red, split);
        // The 0.025 is the height TimesRow gives the split text; change both together. With
        // default sizes the second row starts 0.0789 below the first one's top, or 0.1039 when a
        // split is shown.
        y += h + g_verticalGap.Get() + (split[0] ? 0.025f : 0.0f);
        const bool bestRed = LapTimes::BestLapText(bike, RaceClock::frame, text);
        TimesRow(x0, y, x1, y + h, best, text, bestRed, nullptr);
    }
};

// One box for each viewport, at its right edge for a right-hand view and at its left edge
// otherwise.
class MultiCounterOverlay : public HudOverlay {
public:
    const char* Name() const override { return "multiplayer lap counter"; }

    void Draw(Camera* camera, const Vec2& tl, const Vec2& br) override {
        if (!camera || !camera->target) return;
        const Bike& bike = *camera->target;
        const bool qualify = IsScoring(GameSettings::kScoreQualify);
        // Two places are enough because the lap row and the time row exclude each other: qualify
        // scoring shows position and time, other scoring lap and position.
        const char* labels[2];
        char values[2][32];
        i32 rows = 0;
        if (!qualify) {
            labels[rows] = Text::Lookup(TextIds::kHudLap);
            // The counter is held at the lap total, so a rider who has finished a 3-lap race still
            // reads 3. The label is stored before rows goes up in this call, which keeps label and
            // value on one index.
            std::snprintf(values[rows++], sizeof values[0], "%d",
                          int(std::min<i32>(bike.lapCounter, GameSettings::numLaps.Get())));
        }
        labels[rows] = Text::Lookup(TextIds::kHudPosition);
        std::snprintf(values[rows++], sizeof values[0], "%d", int(bike.racePosition + 1));
        if (qualify) {
            labels[rows] = Text::Lookup(TextIds::kHudTime);
            TimeLeft(bike.lapTimer ? bike.lapTimer->endFrame : 0, values[rows++], sizeof values[0]);
        }
        const TextStyle style = TextStyle::Sized(kCounterPoints, Colours::white);
        f32 inner = 0.0f;
        for (i32 r = 0; r < rows; ++r) {
            // Both rows share the widest row's width; the 0.01 is the least gap between a label
            // and its value.
            inner = std::max(inner, UiText::Width(style, labels[r]) + 0.01f + UiText::Width(style, values[r]));
        }
        const f32 w = inner + g_multiLeftInset.Get() + g_multiRightInset.Get(), h = g_height.Get();
        const bool right = OnRightSide(*camera);
        const f32 x0 = right ? br.x - w : tl.x, x1 = x0 + w;
        UiRect::Draw(Vec2{x0, tl.y}, Vec2{x1, tl.y + h * f32(rows)}, BoxBlack(Overlays::BoxAlpha()), 0);
        Overlays::NoteBox(Vec2{x0, tl.y}, Vec2{x1, tl.y + h * f32(rows)});
        for (i32 r = 0; r < rows; ++r) {
            const Vec2 p0{x0 + g_multiLeftInset.Get(), tl.y + h * f32(r)};
            const Vec2 p1{x1 - g_multiRightInset.Get(), tl.y + h * f32(r + 1)};
            UiText::Draw(p0, p1, style, labels[r], UiText::kMiddleLeft | UiText::kSingleLine);
            UiText::Draw(p0, p1, style, values[r], UiText::kMiddleRight | UiText::kSingleLine);
        }
        multiBottom = tl.y + h * f32(rows);
        // Each side writes only its own edge, so drawing a left view does not disturb what a right
        // view stored. multiBottom, in contrast, belongs to the viewport drawn last.
        if (right) {
            multiRightInner = x0;
        } else {
            multiLeftInner = x1;
        }
    }
};

// Puts everything on one line in a box measured from that line, so the width follows the text from
// frame to frame. No split is asked for.
class MultiTimesOverlay : public HudOverlay {
public:
    const char* Name() const override { return "multiplayer lap times"; }

    void Draw(Camera* camera, const Vec2& tl, const Vec2& br) override {
        if (!camera || !camera->target) return;
        const Bike& bike = *camera->target;
        char time[LapTimes::kTextSize], text[96];
        const bool red = LapTimes::CurrentLapText(bike, RaceClock::frame, time, nullptr);
        // Unlike the full lap times, tag scoring here keeps the lap time and adds the share after
        // it; snprintf cuts the line at 95 characters.
        if (IsScoring(GameSettings::kScoreTag)) {
            std::snprintf(text, sizeof text, "%s  %s %d", time, Text::Lookup(TextIds::kHudTagCount),
                          int(Tag::ShareOf(bike.tagScore)));
        } else {
            std::snprintf(text, sizeof text, "%s", time);
        }
        const TextStyle style = TextStyle::Sized(f32(g_timeFontSize.Get()), red ? kFlaggedRed : Colours::yellow);
        const f32 m = g_multiMarginX.Get(), h = g_boxSizeY.Get() * 0.6f;
        const f32 w = UiText::Width(style, text) + 2.0f * m;
        // Opposite the lap counter, at the top of the viewport.
        const bool right = !OnRightSide(*camera);
        const f32 x0 = right ? br.x - m - w : tl.x + m;
        UiRect::Draw(Vec2{x0, tl.y}, Vec2{x0 + w, tl.y + h}, BoxBlack(g_timesBoxAlpha.Get()), 0);
        Overlays::NoteBox(Vec2{x0, tl.y}, Vec2{x0 + w, tl.y + h});
        UiText::Draw(Vec2{x0, tl.y}, Vec2{x0 + w, tl.y + h}, style, text, UiText::kMiddleCentre | UiText::kSingleLine);
    }
};

// The accessors below hand out the addresses of these objects, which live as long as the program;
// callers must not delete them.
CounterOverlay g_counter;
TimesOverlay g_times;
MultiCounterOverlay g_multiCounter;
MultiTimesOverlay g_multiTimes;

}  // namespace

HudOverlay* Counter() { return &g_counter; }
f32 CounterHeight() { return g_height.Get(); }
HudOverlay* Times() { return &g_times; }
HudOverlay* MultiCounter() { return &g_multiCounter; }
HudOverlay* MultiTimes() { return &g_multiTimes; }

}  // namespace LapOverlays
