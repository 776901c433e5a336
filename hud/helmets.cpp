/*
 * Draws the qualifying helmets and the tag times over a viewport, each only under its own scoring
 * mode. For the helmets, RowOf turns the lap timer's split record into slots, Look works out a
 * slot's size from the frame number alone, and HelmetRow::Draw paints it, so the animation needs
 * no stored state. The tag times keep a small memory for each viewport, updated while drawing, of
 * the sections finished last.
 */
#include "hud/helmets.h"

#include <algorithm>
#include <cstdio>

#include "core/tweak/tweak_kinds.h"
#include "hud/hud_overlay.h"
#include "hud/lap_overlays.h"
#include "hud/overlays.h"
#include "hud/race_load_list.h"
#include "race/state/camera.h"
#include "race/state/entrant.h"
#include "race/state/game_settings.h"
#include "race/state/lap_timer.h"
#include "race/state/race_clock.h"
#include "racers/bike.h"
#include "racers/bikes.h"
#include "sound/sound.h"
#include "track/spline.h"
#include "track/track.h"
#include "track/track_sections.h"
#include "ui/sprites.h"
#include "ui/text_draw.h"
#include "ui/time_format.h"

namespace Helmets {

Texture* helmet = nullptr;

namespace helmets {

TweakFloat g_size("overlays/helmets/helmet_size", 0.0508f, 0.0f, 1.0f);
TweakFloat g_gap("overlays/helmets/helmet_gap", 0.0223f, 0.0f, 1.0f);
TweakFloat g_maxSize("overlays/helmets/max_size", 0.07f, 0.0f, 1.0f);
TweakInt g_period("overlays/helmets/period", 10, 0, 300);
TweakFloat g_tagWidth("overlays/tag_times/width", 0.2f, 0.0f, 1.0f);
TweakFloat g_tagGap("overlays/tag_times/gap", 0.01f, 0.0f, 0.1f);
TweakInt g_tagFont("overlays/tag_times/font_size", 14, 5, 20);
TweakFloat g_tagVerticalGap("overlays/tag_times/vertical_gap", 0.0026f, 0.0f, 1.0f);

void PlaySound(u32 id) { Sound::PlaySample(id, nullptr, 1.0f, 1.0f, 0.0f, Sound::kMixCentred, nullptr, nullptr, 1); }

Colour StateColour(i32 state) {
    switch (state) {
        case 1: return Colours::grey153;
        case 2: return Colours::blue;
        default: return Colours::darkRed;
    }
}

class HelmetOverlay : public HudOverlay {
public:
    const char* Name() const override { return "helmet row"; }
    void Start(RaceLoadList& files) override { files.AddTexture("overlays/overlay_alpha_helmet.tex", &helmet); }
    void Draw(Camera* camera, const Vec2& tl, const Vec2&) override {
        if (GameSettings::scoringMode.Get() != GameSettings::kScoreQualify) return;
        if (!camera || !camera->target) return;
        const HelmetRow row = RowOf(*camera->target);
        const f32 size = g_size.Get();
        // Under the lap counter, at the left.
        const Vec2 at{tl.x + size * 0.5f + 0.01f, tl.y + 0.08f + size * 0.5f};
        HelmetRow::Draw(row, at, size, g_gap.Get(), g_maxSize.Get(), g_period.Get(), RaceClock::frame);
        // One frame may be drawn more than once, for several viewports or while the clock stands
        // still. The frame noted after a cue keeps later draws of it silent.
        if (RaceClock::frame == lastCueFrame_) return;
        for (const HelmetRow::Slot& s : row.slots) {
            // The test is for the very frame a helmet appears, so a frame that is not drawn plays
            // no cue. The range check keeps the index inside kStateCues.
            if (s.state >= 1 && s.state <= 3 && s.shown == RaceClock::frame) {
                playCue(kStateCues[s.state]);
                lastCueFrame_ = RaceClock::frame;
            }
        }
    }

private:
    i32 lastCueFrame_ = -1;
};

// Per viewport: the section the rider is in, the last one it finished,
// the one finished before that, and when the last changed.
struct TagMemory {
    const Bike* bike = nullptr;
    i32 in = -1, last = -1, previous = -1, changed = 0;
};

class TagOverlay : public HudOverlay {
public:
    const char* Name() const override { return "tag times"; }
    void Stop() override {
        for (TagMemory& m : memory_) m = TagMemory();
    }
    void Draw(Camera* camera, const Vec2& tl, const Vec2& br) override {
        if (GameSettings::scoringMode.Get() != GameSettings::kScoreTag) return;
        if (!camera || !camera->target || !Track::current || !Track::current->sections) return;
        const Bike& b = *camera->target;
        const TrackSectionTable& table = *Track::current->sections;
        TagMemory& m = memory_[std::clamp(camera->index, 0, 3)];
        const i32 now = RaceClock::frame;
        if (b.splinePos.segment >= 0 && Spline::count > 0) {
            const i32 s = TrackSections::Find(table, u32(b.splinePos.segment), u32(Spline::count));
            // A viewport that turns to another bike starts with no finished section, so nothing
            // shows until that bike leaves the one it is in.
            if (m.bike != &b) m = TagMemory{&b, s, -1, -1, now};
            // The section just left becomes the rider's last one.
            if (s != m.in) {
                // Each value moves down before it is overwritten. Riding through sections 0, 1, 2
                // gives last 0 on entering 1, then last 1 and previous 0 on entering 2.
                m.previous = m.last;
                m.last = m.in;
                m.in = s;
                m.changed = now;
            }
        }
        const i32 shown = TagSectionShown(m.last, m.previous, m.changed, now);
        if (shown < 0 || shown >= table.count) return;
        const TrackSection& section = table.sections[shown];
        if (section.bestValue == 0xFFFFFFFFu) return;
        const TextStyle style = TextStyle::Sized(f32(g_tagFont.Get()), Colours::white);
        const f32 line = TextStyle::LineHeight(style);
        const f32 x0 = tl.x, x1 = tl.x + g_tagWidth.Get();
        f32 y = br.y - line;
        char text[48];
        TimeFormat::FormatSeconds(text, sizeof text, i32(section.bestValue), 2);
        UiText::Draw(Vec2{x0, y}, Vec2{x1, y + line}, style, text, UiText::kMiddleRight | UiText::kSingleLine);
        const Bike* owner = section.bestOwner < u32(Bikes::kMax) ? Bikes::table[section.bestOwner] : nullptr;
        if (owner && owner->entrant) {
            UiText::Draw(Vec2{x1 + g_tagGap.Get(), y}, Vec2{br.x, y + line}, style, owner->entrant->name,
                         UiText::kMiddleLeft | UiText::kSingleLine);
        }
        // Rows are stacked upwards from the viewport's bottom, so the rider's own time stands
        // above the section's best.
        y -= line + g_tagVerticalGap.Get();
        const i32 own = b.lapTimer && shown < LapTimer::kSectionBests ? b.lapTimer->sectionBests[shown] : -1;
        const bool holds = section.bestOwner == u32(b.index);
        TimeFormat::FormatSeconds(text, sizeof text, own, 2);
        UiText::Draw(Vec2{x0, y}, Vec2{x1, y + line}, TextStyle::WithColour(style, holds ? Colours::yellow : Colours::white),
                     text, UiText::kMiddleRight | UiText::kSingleLine);
    }

private:
    TagMemory memory_[4];
};

HelmetOverlay g_helmets;
TagOverlay g_tag;

}  // namespace helmets

void (*playCue)(u32) = helmets::PlaySound;

HudOverlay* Overlay() { return &helmets::g_helmets; }
HudOverlay* TagTimes() { return &helmets::g_tag; }

HelmetRow RowOf(const Bike& bike) {
    HelmetRow row;
    const LapTimer* timer = bike.lapTimer;
    if (!timer) return row;
    static_assert(HelmetRow::kSlots == LapTimer::kSplitPoints, "a helmet for each split point");
    for (i32 i = 0; i < HelmetRow::kSlots; ++i) {
        const u32 verdict = timer->splitVerdicts[i];
        // A skipped slot keeps state 0, which Look treats as nothing to draw. Verdicts inside the
        // range are used directly as the slot's state.
        if (verdict < LapTimer::kPlain || verdict > LapTimer::kRaceBest) continue;
        row.slots[i] = HelmetRow::Slot{i32(verdict), timer->splitFrames[i], timer->splitHighlights[i]};
    }
    return row;
}

// A new section is shown 60 frames late: with previous 2, last 3 and a change at frame 600, frames
// 600 to 659 give 2 and frame 660 gives 3. With no previous section, or before race frame 60, last
// shows at once.
i32 TagSectionShown(i32 last, i32 previous, i32 changeFrame, i32 frame) {
    if (previous >= 0 && frame - changeFrame < 60 && frame >= 60) return previous;
    return last;
}

}  // namespace Helmets

// Take shown 100 and period 10. Up to frame 110 scale and pop rise together, 0.5 each at 105; up
// to 120 scale stays 1 while pop falls, 0.25 at 115; then pop is 0. At frame 100 itself the scale
// is 0, so the answer is false. If the first test fails, scale and pop are left unwritten.
bool HelmetRow::Look(const Slot& slot, i32 frame, i32 period, f32* scale, f32* pop) {
    if (slot.state == 0 || frame < slot.shown) return false;
    // The period's tweak may be 0; holding it to at least 1 avoids a division by zero.
    const f32 t = f32(frame - slot.shown), p = f32(std::max(period, 1));
    if (t < p) {
        *pop = t / p;
        *scale = t / p;
    } else if (t < 2.0f * p) {
        const f32 q = 1.0f - (t - p) / p;
        *pop = q * q;
        *scale = 1.0f;
    } else {
        *pop = 0.0f;
        *scale = 1.0f;
    }
    // Shrinking replaces whatever scale the phases gave: with hidden 300 and period 10, frame 305
    // gives 0.5 and frame 310 gives 0, which ends the helmet.
    if (slot.hidden >= 0 && frame >= slot.hidden) *scale = std::max(0.0f, 1.0f - f32(frame - slot.hidden) / p);
    return *scale > 0.0f;
}

i32 HelmetRow::Draw(const HelmetRow& row, const Vec2& position, f32 size, f32 gap, f32 maxSize, i32 period, i32 frame) {
    i32 visible = 0;
    for (i32 i = 0; i < kSlots; ++i) {
        f32 k = 0.0f, p = 0.0f;
        if (!Look(row.slots[i], frame, period, &k, &p)) continue;
        // Pop blends the resting size towards maxSize. With sizes 0.0508 and 0.07 at full scale,
        // pop 1 gives 0.07 and pop 0.25 gives 0.0556.
        const f32 s = k * (p * maxSize + (1.0f - p) * size);
        const f32 cx = position.x + f32(i) * (size + gap), cy = position.y;
        UiSprite::Draw(Vec2{cx - s * 0.5f, cy - s * 0.5f}, Vec2{cx + s * 0.5f, cy + s * 0.5f}, Helmets::helmet,
                       Helmets::helmets::StateColour(row.slots[i].state), 0);
        ++visible;
    }
    return visible;
}
