// Menus: an array of items ended by an item whose text word is 0, a signed
// selection and a float scroll position that glides toward it. The rules
// here move the selection past items that cannot be chosen (never wrapping
// round), glide the scroll, take the pad's directions, and give each item
// its text, its colour and its share of the sliding highlight.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/types.h"
#include "ui/colour.h"

// One menu item. What the text word holds follows the flags: a UTF-8
// string (1), a text identifier (2), a value item (4, a MenuValueItem*),
// a texture drawn instead of text (8), a draw function (16); with none of
// them the text is empty. For text items the value word is 0 or a texture
// (a padlock, say) drawn before the text.
struct UiMenuItem {
    u32 flags = 0;
    std::uintptr_t text = 0;
    std::uintptr_t value = 0;
};

namespace UiMenuFlag {
constexpr u32 kString = 1;
constexpr u32 kTextId = 2;
constexpr u32 kValueItem = 4;
constexpr u32 kIcon = 8;
constexpr u32 kCustom = 16;
constexpr u32 kDimmed = 32;
constexpr u32 kUnselectable = 64;  // also drawn dimmed
}  // namespace UiMenuFlag

// The object behind a value item: it writes the item's text ("Music
// volume: 6") and is activated when the item is chosen.
class MenuValueItem {
public:
    virtual ~MenuValueItem() = default;
    virtual void Activate(std::uintptr_t argument) = 0;
    virtual void WriteText(char* out, size_t size) const = 0;
};

namespace UiMenu {

// Pad bits of the directions: vertical menus move on up and down,
// horizontal ones on left and right.
constexpr u32 kPadLeft = 0x10, kPadRight = 0x20, kPadUp = 0x40, kPadDown = 0x80;
// The weights Highlights fills.
constexpr i32 kMaxHighlights = 128;

i32 Count(const UiMenuItem* items);
bool Selectable(const UiMenuItem& item);
// The nearest selectable index below i, or -1.
i32 PrevSelectable(const UiMenuItem* items, i32 i);
// The nearest selectable index above i and below count, or -1.
i32 NextSelectable(const UiMenuItem* items, i32 count, i32 i);

// The selection after one step (-1 or +1) past unselectable items; at an
// end it stays on the last selectable item that way. An empty menu leaves
// the selection as it is.
i32 MoveSelection(const UiMenuItem* items, i32 selection, i32 step);
// A selection on an unselectable item moves to the nearest selectable one
// above it (a lower index), else below it.
i32 FixSelection(const UiMenuItem* items, i32 selection);
// Fixes the selection, then moves the scroll toward it so that it crosses
// the gap between two selectable neighbours in 1 / "ui/menus/move_speed"
// updates, whatever their distance.
void UpdateScroll(const UiMenuItem* items, i32& selection, f32& scroll);
// Moves the selection on the pad's direction bits, only while the scroll
// rests on the selection; a move plays the cursor cue (vertical) or the
// item cue (horizontal). True when the selection changed.
bool HandleInput(const UiMenuItem* items, i32& selection, f32 scroll, u32 buttons, bool horizontal);

// The item's text into out (always ended).
void ItemText(const UiMenuItem& item, char* out, size_t size);
// From the unselected colour (t 0) to white (t 1); dimmed items darker.
Colour ItemColour(const UiMenuItem& item, f32 t);
// The share of the highlight item index has (0..1): the selected item and
// the neighbour the scroll glides from share it.
f32 HighlightOf(const UiMenuItem* items, i32 selection, f32 scroll, i32 index);
// One weight per item into out (kMaxHighlights places): items past that
// many get none.
void Highlights(const UiMenuItem* items, i32 count, i32 selection, f32 scroll, f32* out);

// Chooses the item: runs its value item's activation unless the item is
// dimmed or cannot be chosen.
void Activate(const UiMenuItem& item, std::uintptr_t argument);

}  // namespace UiMenu
