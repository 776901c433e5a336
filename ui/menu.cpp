/*
 * Works on a menu as a bare item array, ended by a zero text word, with the selection and scroll
 * kept by the caller. HandleInput moves the selection, but only while the scroll rests on it;
 * UpdateScroll, called once per update, then glides the scroll over. HighlightOf reads the same
 * pair to share the highlight between two selectable neighbours, and ItemColour turns such a share
 * into a colour. Apart from the tweaks nothing is stored here between calls.
 */
#include "ui/menu.h"

#include "core/text/str.h"
#include "core/text/text.h"
#include "core/tweak/tweak_kinds.h"
#include "ui/ui_services.h"

namespace {

TweakInt g_unselectedR("ui/menu/unselected_r", 210, 0, 255);
TweakInt g_unselectedG("ui/menu/unselected_g", 210, 0, 255);
TweakInt g_unselectedB("ui/menu/unselected_b", 210, 0, 255);
// A factor, not a divisor: at 0.5 a dimmed 210 becomes 105.
TweakFloat g_lockDiv("ui/menu/lock_div", 0.5f, 0.0f, 1.0f);
TweakFloat g_moveSpeed("ui/menus/move_speed", 0.2f, 0.001f, 1.0f);

f32 Clamp01(f32 v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

}  // namespace

namespace UiMenu {

i32 Count(const UiMenuItem* items) {
    if (!items) return 0;
    i32 n = 0;
    while (items[n].text != 0) ++n;
    return n;
}

bool Selectable(const UiMenuItem& item) { return (item.flags & UiMenuFlag::kUnselectable) == 0; }

i32 PrevSelectable(const UiMenuItem* items, i32 i) {
    if (!items) return -1;
    // An index past the end is pulled back to the count, so the walk starts on the last real item.
    i = i < Count(items) ? i : Count(items);
    for (i32 k = i - 1; k >= 0; --k) {
        if (Selectable(items[k])) return k;
    }
    return -1;
}

i32 NextSelectable(const UiMenuItem* items, i32 count, i32 i) {
    if (!items) return -1;
    for (i32 k = (i < -1 ? -1 : i) + 1; k < count; ++k) {
        if (Selectable(items[k])) return k;
    }
    return -1;
}

// With items 0 to 3 and only 3 unselectable, a step of +1 from 2 runs to 4, is clamped to 3 and
// walks back to 2. If nothing can be chosen, the last clamp still returns an index inside the
// array. The step must not be 0, or the loops could spin on an unselectable item.
i32 MoveSelection(const UiMenuItem* items, i32 selection, i32 step) {
    const i32 count = Count(items);
    if (count == 0) return selection;
    i32 s = selection;
    // On to the next selectable item, stopping at either end.
    do {
        s += step;
    } while (s >= 0 && s < count && !Selectable(items[s]));
    if (s >= count) s = count - 1;
    if (s < 0) s = 0;
    // An end that cannot be chosen: back to the last that can.
    while (s >= 0 && s < count && !Selectable(items[s])) s -= step;
    if (s >= count) s = count - 1;
    if (s < 0) s = 0;
    return s;
}

// Starting one past the selection makes the first step of -1 test the selection itself, so a
// selectable one is returned unchanged.
i32 FixSelection(const UiMenuItem* items, i32 selection) {
    if (Count(items) == 0) return selection;
    return MoveSelection(items, selection + 1, -1);
}

void UpdateScroll(const UiMenuItem* items, i32& selection, f32& scroll) {
    selection = FixSelection(items, selection);
    const f32 speed = g_moveSpeed.Get();
    const f32 target = f32(selection);
    if (scroll < target) {
        const i32 p = PrevSelectable(items, selection);
        // The gap sets the pace: from 1 to 3 at speed 0.2 the scroll moves 0.4 an update and
        // arrives in 5.
        scroll += f32(p < 0 ? 1 : selection - p) * speed;
        // Landing on the exact target matters: HandleInput compares for equality and would
        // otherwise stay blocked.
        if (scroll > target) scroll = target;
    } else if (scroll > target) {
        const i32 n = NextSelectable(items, Count(items), selection);
        scroll -= f32(n < 0 ? 1 : n - selection) * speed;
        if (scroll < target) scroll = target;
    }
}

bool HandleInput(const UiMenuItem* items, i32& selection, f32 scroll, u32 buttons, bool horizontal) {
    if (scroll != f32(selection)) return false;
    const u32 back = horizontal ? kPadLeft : kPadUp;
    const u32 on = horizontal ? kPadRight : kPadDown;
    const i32 before = selection;
    if (buttons & back) selection = MoveSelection(items, selection, -1);
    if (buttons & on) selection = MoveSelection(items, selection, +1);
    if (selection == before) return false;
    UiCue::Play(horizontal ? UiCue::kItemChanged : UiCue::kCursorMoved);
    return true;
}

void ItemText(const UiMenuItem& item, char* out, size_t size) {
    if (size == 0) return;
    out[0] = '\0';
    if (item.flags & UiMenuFlag::kString) {
        Str::CopyN(out, reinterpret_cast<const char*>(item.text), size);  // never null: it ends the array
    } else if (item.flags & UiMenuFlag::kTextId) {
        const char* text = Text::Lookup(TextId(item.text));
        if (text) Str::CopyN(out, text, size);
    } else if (item.flags & UiMenuFlag::kValueItem) {
        reinterpret_cast<const MenuValueItem*>(item.text)->WriteText(out, size);
        // Ends the text whatever WriteText left in the last place.
        out[size - 1] = '\0';
    }
}

Colour ItemColour(const UiMenuItem& item, f32 t) {
    Colour unselected;
    Colour::SetFromInts(unselected, g_unselectedR.Get(), g_unselectedG.Get(), g_unselectedB.Get(), 255);
    Colour c;
    Colour::Lerp(c, unselected, Colours::white, t);
    if (item.flags & (UiMenuFlag::kDimmed | UiMenuFlag::kUnselectable)) {
        const f32 k = g_lockDiv.Get();
        c.r = u8(f32(c.r) * k);
        c.g = u8(f32(c.g) * k);
        c.b = u8(f32(c.b) * k);
    }
    return c;
}

f32 HighlightOf(const UiMenuItem* items, i32 selection, f32 scroll, i32 index) {
    if (!items) return 0.0f;
    const f32 sel = f32(selection);
    if (scroll < sel) {
        const i32 p = PrevSelectable(items, selection);
        if (p < 0) return index == selection ? 1.0f : 0.0f;
        // With p 1, selection 3 and scroll 2.5 the selected item gets 0.75 and item 1 the other
        // 0.25; p lies below the selection, so the divisor is at least 1.
        const f32 w = Clamp01((scroll - f32(p)) / (sel - f32(p)));
        return index == selection ? w : (index == p ? 1.0f - w : 0.0f);
    }
    if (scroll > sel) {
        const i32 n = NextSelectable(items, Count(items), selection);
        if (n < 0) return index == selection ? 1.0f : 0.0f;
        const f32 w = Clamp01((scroll - sel) / (f32(n) - sel));
        return index == n ? w : (index == selection ? 1.0f - w : 0.0f);
    }
    return index == selection ? 1.0f : 0.0f;
}

void Highlights(const UiMenuItem* items, i32 count, i32 selection, f32 scroll, f32* out) {
    const i32 n = count < kMaxHighlights ? count : kMaxHighlights;
    // All kMaxHighlights places are cleared whatever the count, so out must have that many.
    for (i32 i = 0; i < kMaxHighlights; ++i) out[i] = 0.0f;
    for (i32 i = 0; i < n; ++i) out[i] = HighlightOf(items, selection, scroll, i);
}

void Activate(const UiMenuItem& item, std::uintptr_t argument) {
    if (item.flags & (UiMenuFlag::kDimmed | UiMenuFlag::kUnselectable)) return;
    if ((item.flags & UiMenuFlag::kValueItem) && item.text) {
        reinterpret_cast<MenuValueItem*>(item.text)->Activate(argument);
    }
}

}  // namespace UiMenu
