// The create-rider screen's eight pop-ups. Each edits the screen's copy of
// the rider (CreateRider::current) while it is open and draws the
// same window: at the safe area's left edge plus
// "frontend/create_rider_screen/popup_window_x", popup_window_width wide,
// between the bars less popup_window_ygap, in the grey popup_window_col,
// titled at popup_textfontsize points. A pop-up's Draw puts the global
// alpha factor and "ui/popup/window_col" back as it found them.
#pragma once

#include <cstddef>

#include "core/input/pads.h"
#include "core/types.h"
#include "ui/colour.h"
#include "ui/initials_entry.h"
#include "ui/menu.h"
#include "ui/screen.h"
#include "ui/text_entry.h"

struct LiverySlot;
struct RiderKey;

namespace CreateRiderPopups {

struct Window {
    Vec2 min, max;
};
// The window of every pop-up, from the layout settings and the bars.
Window WindowRect();
// Draws the window and its title with the alpha factor at its value times
// 1 - |transition|, leaves the factor there for the contents and returns
// the factor it found (the caller puts it back). A pop-up that fills less
// than the column gives its own window.
f32 DrawWindow(const char* title, f32 transition, const Window& w = WindowRect());
// A vertical list in the window: rows in 16-point text, centred between the
// bars and moved down by the offset.
void DrawList(const UiMenuItem* items, i32 selection, f32 scroll, f32 offset);
// A text row of a list, selectable or not.
void SetString(UiMenuItem& item, const char* text, bool selectable);

// The numbers 0..99 that no roster rider races with, in order; returns how
// many (at most 100).
i32 FreeNumbers(i32 out[100]);

// The livery adjuster: one byte (wrapping through a turn of 256) or a pair
// (clamped), moved by the pads' direction buttons or a stick.
struct Adjuster {
    u8* first = nullptr;
    u8* second = nullptr;
    f32 value[2] = {};
    i32 opened[2] = {};
    i32 xFactor = 1, yFactor = 1;
    i32 minimum = 0, maximum = 0;
    bool wrap = false;

    // A signed pair reads its bytes sign-extended.
    void Open(u8* a, u8* b, i32 minimum, i32 maximum, i32 yFactor, bool wrap);
    // The step of one call from the pads in order: direction buttons newly
    // pressed 1, repeating 5; the first pad whose first stick is off centre
    // gives stick x 0.002 and y 0.002 instead, and no later pad is read.
    static void Steps(const Pad* const* pads, i32 count, f32* x, f32* y);
    // Moves the values by the step and writes the bytes.
    void Apply(f32 x, f32 y);
    // The bytes as they were when opened.
    void Restore();
    // "%.0f" of the angle (x 1.40625), or "%.3f / %.3f" of the pair over the
    // maximum, each shown as -1 or 1 past 0.998, the second negated when
    // the range is signed.
    void Shown(char* out, size_t size) const;
};

// The text entry: word 0 the title, 1 what it edits (Target), 2 the livery
// slot, 3 set when typing replaces the text shown (a name that is still the
// profile's); the entry takes at most the field's bytes, and a name at most
// kNameWidth of the keyboard's width.
class TextWindow : public PopupScreen {
public:
    static constexpr f32 kNameWidth = 0.85f;
    enum Target : i32 { kName = 0, kNickname = 1, kLogoText = 2 };
    enum Word : u32 { kTitle = 0, kTarget = 1, kSlot = 2, kReplace = 3 };
    TextWindow();
    void Enter(ScreenParams& params) override;
    void Tick(ScreenParams& params) override;
    i32 Input(ScreenParams& params, u32 event) override;
    void Leave(ScreenParams& params) override;
    void Draw(ScreenParams& params, f32 transition, bool isTop) override;
    // The limits of a target: characters and bytes.
    static i32 MaxChars(i32 target);
    static i32 MaxBytes(i32 target);
    // The entered text into the field of the target.
    static void Store(i32 target, i32 slot, const char* text);

    TextEntry entry;
};

// The 42 nationalities as a strip of flags. Word 6 the selection.
class NationalityPopup : public PopupScreen {
public:
    NationalityPopup();
    void Enter(ScreenParams& params) override;
    i32 Input(ScreenParams& params, u32 event) override;
    void Draw(ScreenParams& params, f32 transition, bool isTop) override;
};

// The free race numbers as a strip of badges; a move sets the number at
// once, back restores the number it opened with. Words: 2 that number, 6
// the selection, 12 the scroll.
class NumberPopup : public PopupScreen {
public:
    NumberPopup();
    void Enter(ScreenParams& params) override;
    void Tick(ScreenParams& params) override;
    i32 Input(ScreenParams& params, u32 event) override;
    void Draw(ScreenParams& params, f32 transition, bool isTop) override;

    i32 numbers[100] = {};
    i32 count = 0;
};

// The initials: every change written at once; back restores them.
class InitialsPopup : public PopupScreen {
public:
    InitialsPopup();
    void Enter(ScreenParams& params) override;
    void Tick(ScreenParams& params) override;
    i32 Input(ScreenParams& params, u32 event) override;
    void Draw(ScreenParams& params, f32 transition, bool isTop) override;

    InitialsEntry entry;
    char saved[4] = {};
};

// A key's design: its style, three colours, random colours and the other
// key's colours. Words: 0 the mode (0 initials key, 1 number key), 6 the
// selection, 12 the scroll.
class StyleBox : public PopupScreen {
public:
    enum Line : i32 { kStyle = 0, kColour1, kColour2, kColour3, kRandom, kCopy, kLines };
    StyleBox();
    static RiderKey* KeyOf(i32 mode);
    void Enter(ScreenParams& params) override;
    void Tick(ScreenParams& params) override;
    i32 Input(ScreenParams& params, u32 event) override;
    void Draw(ScreenParams& params, f32 transition, bool isTop) override;

    UiMenuItem items[kLines + 1];
    char texts[kLines][96] = {};
};

// The nine styles as a strip of swatches (layer 4, over the design box); a move writes the style (and for
// the number key the bike) at once; back restores both. Words: 0 the mode,
// 2 and 3 the style and bike it opened with, 6 the selection.
class StyleList : public PopupScreen {
public:
    StyleList();
    void Enter(ScreenParams& params) override;
    i32 Input(ScreenParams& params, u32 event) override;
    void Draw(ScreenParams& params, f32 transition, bool isTop) override;
    // Writes a style into the key of the mode.
    static void SetStyle(i32 mode, i32 style);
};

// The colour grid (layer 4) for one colour: a key's colour word (word 0,
// word 1 = 0) or a logo's four colour bytes (word 0, word 1 = 1). Words 6
// and 7 the cursor's column and row, 2 the colour it opened with.
class ColourGrid : public PopupScreen {
public:
    enum Word : u32 { kTarget = 0, kBytes = 1, kOld = 2, kColumn = 6, kRow = 7 };
    ColourGrid();
    void Enter(ScreenParams& params) override;
    i32 Input(ScreenParams& params, u32 event) override;
    void Draw(ScreenParams& params, f32 transition, bool isTop) override;
    // Shows the grid for a key's colour word or a slot's colour bytes.
    static void ShowForWord(u32* word);
    static void ShowForBytes(u8* bytes);
    // The grid cell nearest a colour.
    static void CellOf(u32 rgb, i32* column, i32* row);
};

// The logos on the bike: the slot list (page 0), a slot's editing page (1),
// its kind list or a value adjuster (2). C copies the selected slot, V
// pastes the copy over it.
class LiveryPopup : public PopupScreen {
public:
    enum Page : i32 { kSlots = 0, kEdit = 1, kDetail = 2 };
    enum EditLine : i32 { kKind = 0, kColour, kPosition, kSize, kAngle, kSlant, kText, kEditLines };
    static constexpr i32 kKinds = 6;
    LiveryPopup();
    void Enter(ScreenParams& params) override;
    void Tick(ScreenParams& params) override;
    i32 Input(ScreenParams& params, u32 event) override;
    void Draw(ScreenParams& params, f32 transition, bool isTop) override;

    // The slot being edited in the screen's copy.
    LiverySlot& Slot() const;
    void BuildLists();
    void ToPage(i32 newPage);
    // The copy slot: kind 0, "Velkor", white, 64 and 64 (once a run).
    static LiverySlot& Clipboard();

    i32 slot = 0;
    f32 slotScroll = 0.0f;
    i32 edit = 0;
    f32 editScroll = 0.0f;
    i32 kind = 0;
    f32 kindScroll = 0.0f;
    i32 page = kSlots;
    f32 pagePosition = 0.0f;
    i32 kindAtOpen = 0;
    Adjuster adjuster;
    u32 adjusterText = 0;
    UiMenuItem slotItems[9];
    UiMenuItem editItems[kEditLines + 1];
    UiMenuItem kindItems[kKinds + 1];
    char slotTexts[8][64] = {};
    char editTexts[kEditLines][64] = {};
};

}  // namespace CreateRiderPopups
