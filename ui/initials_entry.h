// The three-letter initials of the score tables: each slot rolls through
// 'A' to 'Z' and a blank on up and down, left and right choose the slot,
// and typed letters fill the slots one after another.
#pragma once

#include "core/types.h"
#include "ui/colour.h"

struct InitialsEntry {
    static constexpr i32 kSlots = 3;
    static constexpr i32 kBlank = 26;
    static constexpr i32 kValues = 27;

    InitialsEntry() { Clear(); }
    // Every letter 'A', no roll, slot 0.
    void Clear();
    // Per slot: 'A'..'Z' the letter, a space the blank, anything else 'A'
    // (also the slots past the end of a shorter string).
    void SetText(const char* text);
    // Three characters, the blank as a space, no terminator.
    void GetText(char out[kSlots]) const;
    // The pad event, then each typed character waiting.
    void HandleInput(u32 event);
    // The rolls fall by 1/6 an update; a roll ending steps its letter.
    void Update();
    // Three slots across the rectangle, the edited one boxed; a rolling
    // slot's letter moves out while the next one moves in.
    void Draw(const Vec2& min, const Vec2& max, f32 alpha) const;

    i32 letters[kSlots] = {};
    u8 rollUp[kSlots] = {};
    i32 slot = 0;
    f32 roll[kSlots] = {};
};
