/*
 * Shows each viewport's stunt points as rows that ease between target rows, sizes and colours. The
 * arcade rules report through Add, Update(kind) and Remove, which only change an entry's state and
 * targets and then call Sort to hand out rows. Update(Camera*) links the overlay to the followed
 * bike and runs Step, which moves everything towards its targets, banks points into the total and
 * frees faded entries. Draw only reads the result, through the order array that Sort fills. An
 * entry goes from counting either to lost, or to banked and then flying, before its slot is free
 * again.
 */
#include "hud/arcade_points.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/shell/game_flags.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "core/tweak/tweak_kinds.h"
#include "hud/lap_overlays.h"
#include "hud/overlays.h"
#include "race/state/camera.h"
#include "race/cameras.h"
#include "race/state/game_settings.h"
#include "race/state/race_clock.h"
#include "racers/bike.h"
#include "sound/sound.h"
#include "ui/shapes.h"
#include "ui/text_draw.h"

namespace ArcadePoints {

namespace arcade_points {

TweakInt g_newTime("arcade/display/new_time", 30, 0, 300);
TweakInt g_lostTime("arcade/display/lost_time", 30, 0, 300);
TweakInt g_queueTime("arcade/display/queue_time", 60, 0, 300);
// The share of the remaining distance covered in one Step: at 0.05 a row going from 4 to 0 passes
// 3.8, then 3.61. At 1 entries jump to their targets.
TweakFloat g_inter("arcade/display/inter", 0.05f, 0.0f, 1.0f);
TweakInt g_specialTime("arcade/display/special_time", 120, INT32_MIN, INT32_MAX);
TweakFloat g_textGap("arcade/display/text_gap", 0.006f, 0.0f, 0.01f);
// The box_size pair sizes the total's box in a single view; the mbox_size pair replaces it when
// several views are built.
TweakFloat g_boxX("overlays/arcadepoints/box_size_x", 0.1977f, 0.0f, 1.0f);
TweakFloat g_boxY("overlays/arcadepoints/box_size_y", 0.048f, 0.0f, 1.0f);
TweakFloat g_mboxX("overlays/arcadepoints/mbox_size_x", 0.1977f, 0.0f, 1.0f);
TweakFloat g_mboxY("overlays/arcadepoints/mbox_size_y", 0.048f, 0.0f, 1.0f);
TweakFloat g_splitY("overlays/arcadepoints/muti_split_y", 0.005f, 0.0f, 1.0f);

void PlaySound(u32 id) { Sound::PlaySample(id, nullptr, 1.0f, 1.0f, 0.0f, Sound::kMixCentred, nullptr, nullptr, 1); }

ArcadePointsOverlay g_views[Overlays::kMaxViews];

// White with no alpha, so a blend to or from it changes only the transparency and the text doesn't
// darken on the way.
const Colour kClearWhite{255, 255, 255, 0};

bool Stunt() { return GameSettings::scoringMode.Get() == GameSettings::kScoreStunt; }

// A viewport on the left side of the screen aligns its list to the left.
bool LeftAligned(i32 index) {
    // With four views, 0 and 2 are on the left and 1 and 3 on the right. With two, view 1 is on
    // the left only when the views are stacked.
    const i32 views = Overlays::BuiltViews();
    if (index == 0) return true;
    if (index == 2) return views >= 3;
    if (index == 1) return views == 2 && !Cameras::SideBySide();
    return false;
}

// Kinds index a consecutive run of text ids, so a kind outside the run gives an empty name instead
// of some unrelated text.
const char* KindName(i32 kind) {
    if (kind < 0 || kind >= TextIds::kHudStuntCount) return "";
    return Text::Lookup(TextId(TextIds::kHudStuntFirst + kind));
}

// A negative current value means "not placed yet" and jumps straight to the target, so a new entry
// appears at its row instead of sliding in from -1.
f32 Ease(f32 target, f32 current, f32 i) { return current < 0.0f ? target : target * i + current * (1.0f - i); }

}  // namespace arcade_points

void (*playCue)(u32) = arcade_points::PlaySound;

// Unlike At, this also records the index in the overlay, which Draw needs to choose the side of
// the screen. An index out of range gets the nearest valid view.
HudOverlay* ForView(i32 index) {
    ArcadePointsOverlay& o = At(index);
    o.index = std::clamp(index, 0, Overlays::kMaxViews - 1);
    return &o;
}

ArcadePointsOverlay& At(i32 index) { return arcade_points::g_views[std::clamp(index, 0, Overlays::kMaxViews - 1)]; }

}  // namespace ArcadePoints

using ArcadePoints::arcade_points::kClearWhite;

void ArcadePointsOverlay::Stop() {
    // The race's bikes may be gone already: the link is dropped unread.
    bike = nullptr;
    for (ArcadePointsEntry& e : entries) e = ArcadePointsEntry();
    // The order array starts out as null pointers; from here on it points at the entries.
    for (i32 i = 0; i < kEntries; ++i) order[i] = &entries[i];
    shownTotal = targetTotal = 0;
    nextSequence = 0;
    lastCue = -1000;
}

void ArcadePointsOverlay::Follow(Bike* next) {
    if (next == bike) return;
    // The old bike's link is cleared only if it still points here, so a link that another display
    // has since taken over is left alone.
    if (bike && bike->arcade && bike->arcade->display == this) bike->arcade->display = nullptr;
    bike = next;
    if (bike && bike->arcade) bike->arcade->display = this;
    shownTotal = targetTotal = 0;
}

// For a distance of 1 or more the step is never larger than the distance. Rising from 0 to 500,
// the total climbs by 14 until 100 or less remains, then by 11, and by 1 over the last 10.
i32 ArcadePointsOverlay::TotalStep(i32 d) {
    if (d <= 10) return 1;
    if (d <= 100) return 11;
    if (d <= 1000) return 14;
    if (d <= 10000) return 201;
    return 301;
}

i32 ArcadePointsOverlay::Used() const {
    i32 n = 0;
    for (const ArcadePointsEntry& e : entries) n += e.state != ArcadePointsEntry::kFree;
    return n;
}

// Add reuses the entry found here, so a kind has at most one counting entry, though lost, banked
// or flying ones of the same kind may still be on screen.
ArcadePointsEntry* ArcadePointsOverlay::Counting(i32 kind) {
    for (ArcadePointsEntry& e : entries) {
        if (e.state == ArcadePointsEntry::kCounting && e.kind == kind) return &e;
    }
    return nullptr;
}

void ArcadePointsOverlay::Cue(u32 id) {
    const i32 now = RaceClock::frame;
    // A cue at frame 100 silences frames 100 to 103, and 104 may sound again. The second test lets
    // a cue through when the frame counter has gone back, as otherwise it would stay silent until
    // the old frame was reached.
    if (now - lastCue < 4 && now >= lastCue) return;
    // This comes before lastCue is set, so a cue muted by the flags doesn't hold back the next
    // one.
    if (Game::flags & (0x10u | 0x40u | 0x80u)) return;
    lastCue = now;
    ArcadePoints::playCue(id);
}

void ArcadePointsOverlay::Add(i32 kind, i32 points) {
    if (points == 0) return;
    if (ArcadePointsEntry* e = Counting(kind)) {
        // The points replace the old value and are not added to it, so the caller passes the
        // running amount for the kind.
        e->points = points;
    } else {
        ArcadePointsEntry* fresh = nullptr;
        for (ArcadePointsEntry& f : entries) {
            if (f.state == ArcadePointsEntry::kFree) {
                fresh = &f;
                break;
            }
        }
        // With all 30 entries in use the new stunt gets no row, but the cue below is still played.
        if (fresh) {
            *fresh = ArcadePointsEntry();
            fresh->state = ArcadePointsEntry::kCounting;
            fresh->kind = kind;
            fresh->points = points;
            fresh->sequence = nextSequence++;
            fresh->colour = kClearWhite;
            fresh->targetColour = Colours::white;
            if (kind == kSpecialKind) {
                // Only the special kind gets a timer; Step banks the entry when it runs out. It
                // grows from nothing to three times the text size, while other kinds start at that
                // size and shrink to normal, for example from 42 to 14.
                fresh->timer = ArcadePoints::arcade_points::g_specialTime.Get();
                fresh->size = 0.0f;
                fresh->targetSize = 3.0f * textSize;
            } else {
                fresh->size = 3.0f * textSize;
                fresh->targetSize = textSize;
            }
        }
    }
    Sort();
    if (kind != 1) Cue(ArcadePoints::kEarnedCue);
}

void ArcadePointsOverlay::Update(i32 kind, i32) {
    ArcadePointsEntry* e = Counting(kind);
    if (e) {
        // A lost entry fades and grows while it drops, and Step frees it once its alpha reaches 0.
        // Its points never reach the total.
        e->state = ArcadePointsEntry::kLost;
        e->targetRow = 20.0f;
        e->targetColour = kClearWhite;
        e->targetSize = 3.0f * textSize;
    }
    Sort();
    Cue(ArcadePoints::kLostCue);
}

void ArcadePointsOverlay::Remove(i32 kind, i32) {
    // The special entry ignores this call because its own timer banks it.
    if (kind != kSpecialKind) {
        if (ArcadePointsEntry* e = Counting(kind)) e->state = ArcadePointsEntry::kBanked;
    }
    Sort();
    Cue(ArcadePoints::kBankedCue);
}

void ArcadePointsOverlay::Sort() {
    for (i32 i = 0; i < kEntries; ++i) order[i] = &entries[i];
    std::stable_sort(order, order + kEntries, [](const ArcadePointsEntry* a, const ArcadePointsEntry* b) {
        const bool fa = a->state == ArcadePointsEntry::kFree, fb = b->state == ArcadePointsEntry::kFree;
        // Free entries go last, so the used ones form the front of the array; within a kind the
        // older entry comes first.
        if (fa != fb) return fb;
        if (a->kind != b->kind) return a->kind < b->kind;
        return a->sequence < b->sequence;
    });
    // Banked rows are numbered before the counting ones, which puts them next to the total. With
    // one banked and two counting entries these get rows 1, 2 and 3, and a lost entry sorted after
    // them heads for row 8, twice the next free row. Flying entries keep the row 0 that Step gave
    // them.
    i32 row = 1;
    for (ArcadePointsEntry* e : order) {
        if (e->state == ArcadePointsEntry::kBanked) e->targetRow = f32(row++);
    }
    for (ArcadePointsEntry* e : order) {
        if (e->state == ArcadePointsEntry::kCounting && e->kind != kSpecialKind) {
            e->targetRow = f32(row++);
        } else if (e->state == ArcadePointsEntry::kLost) {
            e->targetRow = f32(2 * row);
        }
    }
}

void ArcadePointsOverlay::Step(i32 frame) {
    const i32 d = std::abs(shownTotal - targetTotal);
    const i32 step = TotalStep(d);
    if (shownTotal < targetTotal) {
        shownTotal = std::min(targetTotal, shownTotal + step);
    } else if (shownTotal > targetTotal) {
        // The total falls 20 times faster than it rises: from 500 to 0 it drops by 280 to 220 and
        // then reaches 0 on the next step.
        shownTotal = std::max({targetTotal, shownTotal - 20 * step, 0});
    }
    const f32 i = ArcadePoints::arcade_points::g_inter.Get();
    bool flying = false;
    for (ArcadePointsEntry& e : entries) {
        if (e.state == ArcadePointsEntry::kFree) continue;
        Colour::Lerp(e.colour, e.colour, e.targetColour, i);
        // A blend that stalls short of its target takes the last step.
        if (e.colour.a != e.targetColour.a && std::abs(i32(e.colour.a) - i32(e.targetColour.a)) <= 1 && i > 0.0f) {
            e.colour.a = e.targetColour.a;
        }
        e.row = ArcadePoints::arcade_points::Ease(e.targetRow, e.row, i);
        e.size = ArcadePoints::arcade_points::Ease(e.targetSize, e.size, i);
        // A counting entry also starts with alpha 0, so only flying and lost ones may be freed
        // here.
        if ((e.state == ArcadePointsEntry::kFlying || e.state == ArcadePointsEntry::kLost) && e.colour.a == 0) {
            e = ArcadePointsEntry();
            continue;
        }
        if (e.timer > 0 && --e.timer == 0 && e.kind == kSpecialKind && e.state == ArcadePointsEntry::kCounting) {
            e.state = ArcadePointsEntry::kBanked;
            e.targetSize = textSize;
            // stampFrom is the later frame. Draw divides the frames left until it by the span of
            // 30, so an entry banked at frame 100 is halfway to its row at frame 115.
            e.stampFrom = frame + 30;
            e.stampTo = frame;
            targetTotal = 0;
        }
        flying = flying || e.state == ArcadePointsEntry::kFlying;
    }
    // Banked entries wait until the previous batch has faded out, then all leave together. Their
    // points join the target as the flight starts, so the total rolls while they move; a special
    // entry sets the target to zero instead.
    if (!flying) {
        for (ArcadePointsEntry& e : entries) {
            if (e.state != ArcadePointsEntry::kBanked) continue;
            e.state = ArcadePointsEntry::kFlying;
            e.targetRow = 0.0f;
            e.targetColour = kClearWhite;
            targetTotal = e.kind == kSpecialKind ? 0 : targetTotal + e.points;
        }
    }
    Sort();
}

void ArcadePointsOverlay::Update(Camera* camera) {
    if (!ArcadePoints::arcade_points::Stunt()) return;
    Follow(camera ? camera->target : nullptr);
    // Set before Step, which uses it as the target size of a banked special entry.
    textSize = Overlays::BuiltViews() > 1 ? 12.0f : 14.0f;
    Step(RaceClock::frame);
}

void ArcadePointsOverlay::Draw(Camera*, const Vec2& tl, const Vec2& br) {
    using namespace ArcadePoints::arcade_points;
    if (!Stunt()) return;
    const bool one = Overlays::BuiltViews() <= 1;
    const bool left = !one && LeftAligned(index);
    const f32 gap = g_textGap.Get();
    Vec2 b0, b1;
    char text[96];
    std::snprintf(text, sizeof text, "%d", int(shownTotal));
    Colour dark;
    // Clamped before the conversion, as a value above 255 wouldn't fit the u8 alpha.
    Colour::Set(dark, 0, 0, 0, u8(std::clamp(Overlays::BoxAlpha(), 0.0f, 1.0f) * 255.0f));
    if (one) {
        b0 = Vec2{br.x - g_boxX.Get(), tl.y};
        b1 = Vec2{br.x, tl.y + g_boxY.Get()};
        UiRect::Draw(b0, b1, dark, 0);
        const TextStyle style = TextStyle::Sized(14.0f, Colours::white);
        UiText::Draw(Vec2{b0.x + gap, b0.y}, Vec2{b1.x - gap, b1.y}, style, Text::Lookup(TextIds::kHudArcadeScore),
                     UiText::kMiddleLeft | UiText::kSingleLine);
        UiText::Draw(Vec2{b0.x + gap, b0.y}, Vec2{b1.x - gap, b1.y}, style, text,
                     UiText::kMiddleRight | UiText::kSingleLine);
    } else {
        // With several views the box hangs below the lap overlay's bottom edge, so it follows that
        // overlay's layout.
        const f32 y0 = LapOverlays::multiBottom + g_splitY.Get();
        const f32 x1 = left ? tl.x + g_mboxX.Get() : br.x;
        b0 = Vec2{x1 - g_mboxX.Get(), y0};
        b1 = Vec2{x1, y0 + g_mboxY.Get()};
        UiRect::Draw(b0, b1, dark, 0);
        UiText::Draw(Vec2{b0.x + gap, b0.y}, Vec2{b1.x - gap, b1.y}, TextStyle::Sized(12.0f, Colours::white), text,
                     UiText::kMiddleRight | UiText::kSingleLine);
    }
    const u32 align = (left ? UiText::kMiddleLeft : UiText::kMiddleRight) | UiText::kSingleLine;
    for (const ArcadePointsEntry* e : order) {
        if (!e || e->state == ArcadePointsEntry::kFree) continue;
        const TextStyle style = TextStyle::Sized(std::max(e->size, 0.0f), e->colour);
        // The line height comes from the normal text size, not the entry's own, so rows keep their
        // spacing while an entry grows or shrinks.
        const f32 line = TextStyle::LineHeight(TextStyle::Size(textSize));
        if (e->kind == kSpecialKind) {
            std::snprintf(text, sizeof text, "%s", KindName(e->kind));
            const Vec2 c{(tl.x + br.x) * 0.5f, (tl.y + br.y) * 0.5f};
            const f32 rowY = b1.y - line + std::max(e->row, 0.0f) * line;
            f32 k = 1.0f;  // 1 in the middle, 0 at its row
            if (e->state != ArcadePointsEntry::kCounting) {
                const i32 span = e->stampFrom - e->stampTo;
                // An entry that left the counting state without being stamped has a span of 0; it
                // is drawn at its row, and the division is avoided.
                k = span > 0 ? std::clamp(f32(e->stampFrom - RaceClock::frame) / f32(span), 0.0f, 1.0f) : 0.0f;
            }
            const f32 y = rowY + (c.y - rowY) * k;
            UiText::Draw(Vec2{tl.x, y - line}, Vec2{br.x, y + line}, style, text,
                         UiText::kMiddleCentre | UiText::kSingleLine);
            continue;
        }
        if (one) {
            std::snprintf(text, sizeof text, "%s: %d", KindName(e->kind), int(e->points));
        } else {
            std::snprintf(text, sizeof text, "%d", int(e->points));
        }
        // Row 0 is the last line inside the total's box and row 1 starts at its lower edge, so
        // flying entries end up in the box.
        const f32 y = b1.y - line + std::max(e->row, 0.0f) * line;
        UiText::Draw(Vec2{b0.x + gap, y}, Vec2{b1.x - gap, y + line}, style, text, align);
    }
}
