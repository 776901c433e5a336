/*
 * Draws the clock of a timed training challenge, with a number that pops out when its time
 * changes, and a small clock in each view under stunt scoring. Start sets the value and colour
 * getters together or clears both, and Draw shows nothing while they are null. The first Update
 * after Start registers the penalty listener, which reaches the overlay through the static
 * instance. Trigger then loads the pop-out's state, Update ages it, and Draw moves and shows it.
 */
#include "hud/time_remaining.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "career/challenge.h"
#include "career/challenges/challenge_vars.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "core/tweak/tweak_kinds.h"
#include "hud/lap_overlays.h"
#include "hud/overlays.h"
#include "race/state/camera.h"
#include "race/cameras.h"
#include "race/state/game_settings.h"
#include "race/state/lap_timer.h"
#include "race/state/race_clock.h"
#include "racers/bike.h"
#include "ui/shapes.h"
#include "ui/text_draw.h"
#include "ui/time_format.h"

// Null before any constructor runs, so the pointer that g_overlay stores here while it is being
// built is not overwritten afterwards.
TimeRemainingOverlay* TimeRemainingOverlay::instance = nullptr;
f32 (*TimeRemainingOverlay::valueGetter)() = nullptr;
void (*TimeRemainingOverlay::colourGetter)(Colour*) = nullptr;

namespace TimeRemaining {

namespace time_remaining {

// The three multipliers are the share of the remaining way covered in each drawn frame, not speeds
// per second.
TweakFloat g_move("overlays/time_remaining/movement_multiplier", 0.01f, 0.0f, 0.1f);
TweakFloat g_grow("overlays/time_remaining/size_multiplier", 0.02f, 0.0f, 0.1f);
TweakFloat g_fade("overlays/time_remaining/alpha_multiplier", 0.01f, 0.0f, 0.1f);
TweakFloat g_startSize("overlays/time_remaining/start_size", 20.0f, 10.0f, 50.0f);
TweakFloat g_maxSize("overlays/time_remaining/max_size", 100.0f, 10.0f, 200.0f);
TweakBool g_forceStartPos("overlays/time_remaining/force_start_pos", false);
TweakBool g_forceEndPos("overlays/time_remaining/force_end_pos", false);
TweakBool g_forceOn("overlays/time_remaining/force_on", false);
TweakBool g_forceStartAlpha("overlays/time_remaining/force_start_apha", false);
TweakBool g_testTrigger("overlays/time_remaining/test_trigger", false);
// The default lies below the range on purpose: it is kept until set.
TweakFloat g_startAlpha("overlays/time_remaining/start_alpha", 1.0f, 10.0f, 50.0f);
TweakFloat g_maxAlpha("overlays/time_remaining/max_alpha", 0.0f, -1.0f, 1.0f);
// Seconds the pop-out stays up; Stop and force_on also set the age from it.
TweakFloat g_maxTime("overlays/time_remaining/max_time", 1.0f, 0.0f, 5.0f);
TweakFloat g_targetX("overlays/time_remaining/target_x", 0.5f, 0.0f, 1.0f);
TweakFloat g_targetY("overlays/time_remaining/target_y", 0.5f, 0.0f, 1.0f);
TweakFloat g_startX("overlays/time_remaining/start_x", 0.3267f, 0.0f, 1.0f);
TweakFloat g_startY("overlays/time_remaining/start_y", 0.0667f, 0.0f, 1.0f);
TweakFloat g_multiWidth("overlays/time_remaining_multi/width", 0.1f, -1000000.0f, 1000000.0f);

TimeRemainingOverlay g_overlay;

// The 59/60 makes a clock of whole seconds round up: 4.5 left becomes about 5.48 and reads 5,
// while exactly 4 becomes 4.98 and still reads 4.
f32 ChallengeSeconds() { return Challenges::GetInstanceScore() + 59.0f / 60.0f; }

// The timer value serves as the grace flag and the clock rate as the second argument, so a rate of
// exactly 1 gives steady yellow outside the grace period.
void ChallengeColour(Colour* out) {
    *out = ClockColour(Challenges::GetTimerValue(), Challenges::GetClockRate(), RaceClock::frame);
}

// A penalty's seconds shown as the time they took off.
void PenaltyShown(f32 seconds) { TimeRemainingOverlay::Trigger(-seconds); }

// Clamped before the cast, since an alpha outside 0 to 1 would not fit the byte; 0.5 gives 127.
Colour BoxBlack() {
    Colour c;
    return Colour::Set(c, 0, 0, 0, u8(std::clamp(Overlays::BoxAlpha(), 0.0f, 1.0f) * 255.0f));
}

// Holds no state of its own: each call works from the camera it is given, so one object serves all
// the views.
class TimeRemainingMultiOverlay : public HudOverlay {
public:
    const char* Name() const override { return "time remaining multi"; }
    void Draw(Camera* camera, const Vec2& tl, const Vec2& br) override {
        if (GameSettings::scoringMode.Get() != GameSettings::kScoreStunt) return;
        if (!camera || !camera->target) return;
        const Bike& b = *camera->target;
        const bool right = RightCorner(Overlays::BuiltViews(), camera->index, Cameras::SideBySide() ? 0 : 1);
        const f32 w = g_multiWidth.Get();
        const TextStyle style = TextStyle::Sized(TextStyle::kDefaultPoints, Colours::yellow);
        const f32 h = TextStyle::LineHeight(style);
        const f32 x0 = right ? br.x - w : tl.x;
        UiRect::Draw(Vec2{x0, tl.y}, Vec2{x0 + w, tl.y + h}, BoxBlack(), 0);
        char text[32];
        // A bike without a lap timer counts as ending at frame 0, which reads as no time left.
        FramesText(b.lapTimer ? b.lapTimer->endFrame : 0, RaceClock::frame, text, sizeof text);
        UiText::Draw(Vec2{x0, tl.y}, Vec2{x0 + w, tl.y + h}, style, text, UiText::kMiddleCentre | UiText::kSingleLine);
    }
};

TimeRemainingMultiOverlay g_multi;

}  // namespace time_remaining

HudOverlay* Overlay() { return &time_remaining::g_overlay; }
HudOverlay* Multi() { return &time_remaining::g_multi; }

// Only converts seconds to frames; the rounding up is already in the value from ChallengeSeconds.
// The upper limit stays below the largest i32, so the cast cannot overflow.
void ClockText(f32 seconds, char* out, u32 size) {
    const f32 frames = std::clamp(seconds * 60.0f, 0.0f, 2.0e9f);
    TimeFormat::FormatTime(out, size, i32(frames), 0, 0);
}

void FramesText(i32 endFrame, i32 frame, char* out, u32 size) {
    // Subtracted in 64 bits so that far-apart frames cannot overflow. The 59 rounds up to whole
    // seconds: 61 frames left become 120 and read 2, 60 become 119 and read 1. Past the end the
    // clamp holds it at 0.
    const i64 left = std::clamp<i64>(i64(endFrame) - i64(frame) + 59, 0, INT32_MAX);
    TimeFormat::FormatTime(out, size, i32(left), 0, 0);
}

// Grace comes first and is steady red. Otherwise any value but exactly 1 flashes in a cycle of 15
// frames: remainders 0 to 6 red, 7 to 14 yellow.
Colour ClockColour(bool grace, f32 second, i32 frame) {
    if (grace) return Colours::red;
    if (second == 1.0f) return Colours::yellow;
    return frame % 15 >= 7 ? Colours::yellow : Colours::red;
}

bool RightCorner(i32 views, i32 index, i32 splitLayout) {
    // Layout 0 is side by side, where both clocks go right; one above the other, the first goes
    // right and the second left. For other view counts, indices 0 and 2 go right.
    if (views == 2) return splitLayout == 0 ? true : index == 0;
    return index == 0 || index == 2;
}

}  // namespace TimeRemaining

TimeRemainingOverlay::TimeRemainingOverlay() { instance = this; }

void TimeRemainingOverlay::Start(RaceLoadList&) {
    if (GameSettings::mode.Get() == GameSettings::kModeTraining && ChallengeVars::timed.Get()) {
        valueGetter = TimeRemaining::time_remaining::ChallengeSeconds;
        colourGetter = TimeRemaining::time_remaining::ChallengeColour;
    } else {
        valueGetter = nullptr;
        colourGetter = nullptr;
    }
    started = true;
    // Ends a pop-out still in flight from an earlier race.
    Stop();
}

// An age equal to the limit still counts as showing, so it is the next Update's step that hides
// the number.
void TimeRemainingOverlay::Stop() { age = TimeRemaining::time_remaining::g_maxTime.Get(); }

void TimeRemainingOverlay::Update(Camera*) {
    age += 1.0f / 60.0f;
    // The countdown exists once the race's challenge has loaded; the
    // trigger is listed with it on the first update.
    if (started && valueGetter) Challenges::AddPenaltyListener(TimeRemaining::time_remaining::PenaltyShown);
    // Cleared on the first update whether or not there is a challenge, so the listener is added at
    // most once for each Start.
    started = false;
    if (TimeRemaining::time_remaining::g_testTrigger.Get()) {
        // Switched off again at once, so that each setting of the switch gives one pop-out,
        // showing -1.
        TimeRemaining::time_remaining::g_testTrigger.Set(false);
        Trigger(1.0f);
    }
}

// There is one set of pop-out state, so a new change restarts a number still in flight.
// PenaltyShown has already negated its seconds, so the negation here turns a penalty of 5 back
// into a shown 5.
void TimeRemainingOverlay::Trigger(f32 change) {
    TimeRemainingOverlay* o = instance;
    if (!o) return;
    using namespace TimeRemaining::time_remaining;
    const f32 n = -change;
    // Casting a float that is not finite or does not fit an i32 is undefined, hence the check and
    // the clamp. The fraction is dropped: 4.7 shows as 4.
    o->number = std::isfinite(n) ? i32(std::clamp(n, -2.0e9f, 2.0e9f)) : 0;
    o->x = g_startX.Get();
    o->y = g_startY.Get();
    o->size = g_startSize.Get();
    o->alpha = g_startAlpha.Get();
    o->age = 0.0f;
}

// Each value closes a fixed share of its gap, fast at first and then slower: with the defaults the
// size goes from 20 to 20 + 80 * 0.02 = 21.6 in the first step. It steps once per Draw while the
// age steps once per Update.
void TimeRemainingOverlay::Animate() {
    using namespace TimeRemaining::time_remaining;
    x += (g_targetX.Get() - x) * g_move.Get();
    y += (g_targetY.Get() - y) * g_move.Get();
    size += (g_maxSize.Get() - size) * g_grow.Get();
    alpha += (g_maxAlpha.Get() - alpha) * g_fade.Get();
    // The switches come after the easing so that they override the step just made.
    if (g_forceStartPos.Get()) {
        x = g_startX.Get();
        y = g_startY.Get();
    }
    if (g_forceEndPos.Get()) {
        x = g_targetX.Get();
        y = g_targetY.Get();
    }
    // Half the limit keeps the number showing however often Update adds to the age.
    if (g_forceOn.Get()) age = g_maxTime.Get() * 0.5f;
    if (g_forceStartAlpha.Get()) alpha = g_startAlpha.Get();
}

bool TimeRemainingOverlay::PopShowing() const { return age <= TimeRemaining::time_remaining::g_maxTime.Get(); }

void TimeRemainingOverlay::Draw(Camera*, const Vec2& tl, const Vec2&) {
    if (!valueGetter || !colourGetter) return;
    using namespace TimeRemaining::time_remaining;
    const TextStyle style = TextStyle::Default();
    const f32 h = LapOverlays::CounterHeight();
    f32 bx = tl.x;
    const char* label = Text::Lookup(TextIds::kHudTimeRemaining);
    // The extra 0.03 is the padding, half on each side as the text is centred.
    f32 w = UiText::Width(style, label) + 0.03f;
    UiRect::Draw(Vec2{bx, tl.y}, Vec2{bx + w, tl.y + h}, BoxBlack(), 0);
    UiText::Draw(Vec2{bx, tl.y}, Vec2{bx + w, tl.y + h}, TextStyle::WithColour(style, Colours::white), label,
                 UiText::kMiddleCentre | UiText::kSingleLine);
    // The time's box starts where the label's box ends, so the two read as one strip.
    bx += w;
    char text[32];
    TimeRemaining::ClockText(valueGetter(), text, sizeof text);
    Colour ink;
    colourGetter(&ink);
    w = UiText::Width(style, text) + 0.03f;
    UiRect::Draw(Vec2{bx, tl.y}, Vec2{bx + w, tl.y + h}, BoxBlack(), 0);
    UiText::Draw(Vec2{bx, tl.y}, Vec2{bx + w, tl.y + h}, TextStyle::WithColour(style, ink), text,
                 UiText::kMiddleCentre | UiText::kSingleLine);
    // Runs before the showing check so that force_on can bring back a number whose time is over.
    // Stepping a hidden number does no harm, as Trigger resets the whole state.
    Animate();
    if (!PopShowing()) return;
    std::snprintf(text, sizeof text, "%d", int(number));
    Colour pop = Colours::white;
    pop.a = u8(std::clamp(alpha, 0.0f, 1.0f) * 255.0f);
    UiText::DrawLine(Vec2{x, y}, TextStyle::Sized(size, pop), text, UiText::kSingleLine);
}
