// The qualifying helmet row (three helmets that pop in and shrink away as
// a rider's qualifying record changes, drawn over the race in qualify
// scoring and by the qualifying monitor) and the tag times (tag scoring:
// the time and owner of the rider's last section, and the rider's own).
#pragma once

#include "core/types.h"
#include "ui/colour.h"

class HudOverlay;
class Texture;
struct Bike;

struct HelmetRow {
    struct Slot {
        i32 state = 0;     // 0 none; 1, 2, 3 drawn grey, blue, dark red
        i32 shown = 0;     // the frame it shows from
        i32 hidden = -1;   // the frame it goes from; -1 still shown
    };
    static constexpr i32 kSlots = 3;
    Slot slots[kSlots];

    // The size factor and pop of a slot at a frame (period steps to pop);
    // false when nothing of it shows.
    static bool Look(const Slot& slot, i32 frame, i32 period, f32* scale, f32* pop);
    // Draws the row from its first helmet's centre at position; returns how
    // many helmets are visible.
    static i32 Draw(const HelmetRow& row, const Vec2& position, f32 size, f32 gap, f32 maxSize, i32 period,
                    i32 frame);
};

namespace Helmets {

HudOverlay* Overlay();
HudOverlay* TagTimes();
// A bike's row, from its lap timer's qualifying record: a helmet for each
// split point of the lap, in the colour of the split's verdict (plain, the
// rider's best, the session's best), shown from the frame the split was
// passed until the line puts the three out one after the other. Empty
// without a timer.
HelmetRow RowOf(const Bike& bike);
extern Texture* helmet;
// Cues of the three states.
constexpr u32 kStateCues[4] = {0, 49, 48, 46};
extern void (*playCue)(u32 sampleId);

// The section the tag times show for a rider whose last section is last
// (changed at changeFrame from previous), at a race frame.
i32 TagSectionShown(i32 last, i32 previous, i32 changeFrame, i32 frame);

}  // namespace Helmets
