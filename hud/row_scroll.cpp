/*
 * Moves a list's current row towards its target at a steady pace and filters directions held on
 * the pads. Page changes the target alone, Tick brings the current row after it, and both store
 * through Set, which keeps the two values within 0 to 20.
 */
#include "hud/row_scroll.h"

#include <algorithm>
#include <cmath>

#include "core/input/pads.h"
#include "race/state/entrant.h"
#include "racers/bike.h"
#include "racers/bikes.h"
#include "ui/screen.h"

namespace row_scroll {
constexpr i32 kMaxTarget = 20;
constexpr f32 kSettled = 0.1f;
// The glide: speed x this / row spacing rows a frame.
constexpr f32 kStepPerSpeed = 0.0015625f;
}  // namespace row_scroll

void RowScroll::Set(i32 target, f32 current) {
    target_.Set(std::clamp(target, 0, row_scroll::kMaxTarget));
    current_.Set(std::clamp(current, 0.0f, f32(row_scroll::kMaxTarget)));
}

void RowScroll::Tick() {
    const f32 step = f32(speed_.Get()) * row_scroll::kStepPerSpeed / spacing_.Get();
    const f32 target = f32(target_.Get());
    f32 current = current_.Get();
    // Within one step of the target the row lands on it exactly, so it cannot swing to and fro
    // around it.
    if (target - step > current) {
        current += step;
    } else if (target + step < current) {
        current -= step;
    } else {
        current = target;
    }
    Set(target_.Get(), current);
}

bool RowScroll::Settled() const { return std::fabs(current_.Get() - f32(target_.Get())) < row_scroll::kSettled; }

void RowScroll::Page(u32 event, i32 rows) {
    if (event & ScreenEvent::kUp) {
        Set(std::max(target_.Get() - kPage, 0), current_.Get());
    } else if (event & ScreenEvent::kDown) {
        // A list shorter than the window gives a negative limit, which Set raises to 0: 5 rows
        // give 5 - 8 = -3.
        Set(std::min(target_.Get() + kPage, rows - kVisibleRows), current_.Get());
    }
}

namespace RowScrolls {

bool LocalHoldsUpOrDown() {
    for (i32 i = 0; i < Bikes::count; ++i) {
        const Bike* b = Bikes::table[i];
        if (!b || !b->entrant || b->entrant->kind != kEntrantLocalPlayer) continue;
        const Pad* pad = Pads::Get(b->entrant->controllerIndex);
        if (pad && (pad->state.buttons & 0xFFu) >= ScreenEvent::kUp) return true;
    }
    return false;
}

u32 FilterHeld(bool& latch, u32 event, bool (*held)()) {
    if (!latch) return event;
    // A clear latch passes the event through untouched, so the caller has to set it after a page.
    latch = false;
    if ((held ? held : LocalHoldsUpOrDown)()) {
        latch = true;
        event &= ~(ScreenEvent::kUp | ScreenEvent::kDown);
    }
    return event;
}

}  // namespace RowScrolls
