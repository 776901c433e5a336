// The scroll of a race list screen (results, standings): a target row the
// pad pages by six, and a current row that glides to it; both kept in tweak
// variables so the console can watch and set them. One push pages once: a
// direction held when the list opens, or still held after a page, is
// ignored until released.
#pragma once

#include "core/tweak/tweak_kinds.h"
#include "core/types.h"

class RowScroll {
public:
    static constexpr i32 kPage = 6;
    static constexpr i32 kVisibleRows = 8;

    RowScroll(TweakInt& target, TweakFloat& current, TweakInt& speed, const TweakFloat& spacing)
        : target_(target), current_(current), speed_(speed), spacing_(spacing) {}

    void Set(i32 target, f32 current);
    i32 Target() const { return target_.Get(); }
    f32 Current() const { return current_.Get(); }
    // Once a frame: the current row towards the target.
    void Tick();
    // Within 0.1 row of the target.
    bool Settled() const;
    // Pages up (0x40) or down (0x80) within a list of rows.
    void Page(u32 event, i32 rows);

private:
    TweakInt& target_;
    TweakFloat& current_;
    TweakInt& speed_;
    const TweakFloat& spacing_;
};

namespace RowScrolls {
// Any local player's pad holds up or down.
bool LocalHoldsUpOrDown();
// The held-direction latch: cleared, then set again (and the directions
// taken out of the event) while a direction is still held.
u32 FilterHeld(bool& latch, u32 event, bool (*held)());
}  // namespace RowScrolls
