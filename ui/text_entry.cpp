/*
 * Turns pad events and queued typed characters into edits of one UTF-8 line. HandleInput acts on
 * one event a call, then works through the typed queue; both routes add through AddChar and remove
 * through DeleteChar, so the same limits on characters, bytes and width hold for either. The
 * cursor's row and column pick a key, while shift and symbols pick the table that gives its
 * character. Each HandleInput sets the result back to editing first, so the owner must act on the
 * value of the call that ends the entry.
 */
#include "ui/text_entry.h"

#include <algorithm>

#include "core/input/input_history.h"
#include "core/input/pads.h"
#include "core/shell/main_loop.h"
#include "core/text/str.h"
#include "core/text/utf8.h"
#include "ui/screen.h"
#include "ui/text_draw.h"
#include "ui/text_style.h"
#include "ui/ui_services.h"

namespace {

// The four character tables in grid order: letters or symbols, lower or
// upper case.
constexpr u16 kLower[TextEntry::kTableSize] = {'1', '2', '3', '4', '5', '6', '7', '8', '9', '0', 'a', 'b',
                                               'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n',
                                               'o', 'p', 'q', 'r', 's', 't', 'u', 'v', 'w', 'x', 'y', 'z'};
constexpr u16 kUpper[TextEntry::kTableSize] = {'1', '2', '3', '4', '5', '6', '7', '8', '9', '0', 'A', 'B',
                                               'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N',
                                               'O', 'P', 'Q', 'R', 'S', 'T', 'U', 'V', 'W', 'X', 'Y', 'Z'};
constexpr u16 kSymbolsLower[TextEntry::kTableSize] = {
    '\'',   '-',    '+',    '=',    '!',    ',',    '(',    ')',    '&',    ';',    0x00E0, 0x00E1,
    0x00E2, 0x00E4, 0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF, 0x00F2, 0x00F3,
    0x00F4, 0x00F6, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FF, 0x00E7, 0x00DF, 0x00F1, 0x00E6};
// Matches kSymbolsLower index by index, so shift changes the case and not the key. The capital of
// 0x00FF is 0x0178, which needs more than a byte, and 0x00DF stands in both tables.
constexpr u16 kSymbolsUpper[TextEntry::kTableSize] = {
    '\'',   '-',    '+',    '=',    '!',    ',',    '(',    ')',    '&',    ';',    0x00C0, 0x00C1,
    0x00C2, 0x00C4, 0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF, 0x00D2, 0x00D3,
    0x00D4, 0x00D6, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x0178, 0x00C7, 0x00DF, 0x00D1, 0x00C6};

const u16* Table(u8 symbols, u8 shift) {
    if (symbols) return shift ? kSymbolsUpper : kSymbolsLower;
    return shift ? kUpper : kLower;
}

constexpr f32 kWidthPoints = 16.0f;
constexpr f32 kMargin = 0.005f;
constexpr i32 kMoveSoundFrames = 3;
constexpr i32 kBlinkFrames = 15;
// Row 3: six characters, then the space key.
constexpr i32 kRow3Characters = 6;

// Shared by all entries. The start value lies so far back that the first move sounds even at step
// 0.
i32 g_txLastMoveSound = -1000000;

}  // namespace

// The default limit is 0.4 - 2 * 0.005 = 0.39. The reset drops earlier typing, which HandleInput
// would otherwise take as text.
TextEntry::TextEntry() : maxWidth(GridWidth() - 2.0f * kMargin) { InputHistory::Reset(); }

TextEntry::TextEntry(i32 n) : TextEntry() { SetMaxChars(n); }

// The count goes first because SetText stops at maxChars.
TextEntry::TextEntry(const char* initial, i32 n) : TextEntry() {
    SetMaxChars(n);
    SetText(initial);
}

// The space is tested apart because no table holds it. Without allowAscii a '?' fails, being in
// none of the tables.
bool TextEntry::IsValidChar(u32 code, bool allowAscii) {
    if (code == ' ') return true;
    if (allowAscii && code >= 33 && code <= 126) return true;
    for (const u16* table : {kLower, kUpper, kSymbolsLower, kSymbolsUpper}) {
        for (i32 i = 0; i < kTableSize; ++i) {
            if (table[i] == code) return true;
        }
    }
    return false;
}

u32 TextEntry::KeyChar(i32 keyRow, i32 keyColumn) const {
    if (keyRow < 0 || keyRow > 3 || keyColumn < 0 || keyColumn >= kColumns) return 0;
    // Row 3 starts at index 30: column 5 gives 35, the last entry, and columns 6 to 9 give 36 to
    // 39, the space key, answered with 0.
    const i32 index = keyRow * kColumns + keyColumn;
    return index < kTableSize ? Table(symbols, shift)[index] : 0;
}

void TextEntry::SetMaxChars(i32 n) { maxChars = n < 1 ? 1 : (n > kMaxChars ? kMaxChars : n); }

// Null gives an empty text. The buffer is emptied before initial is read, so initial must not
// point into this entry's own text.
void TextEntry::SetText(const char* initial) {
    text[0] = '\0';
    if (!initial) return;
    // Whole characters only, as many as the bytes and the count allow.
    size_t bytes = 0;
    i32 count = 0;
    const char* p = initial;
    while (*p && count < maxChars) {
        const u32 length = Utf8::CharLength(p);
        if (length == 0 || bytes + length > size_t(maxBytes)) break;
        bytes += length;
        p += length;
        ++count;
    }
    Str::CopyN(text, initial, bytes + 1);
}

void TextEntry::SetMaxBytes(i32 n) { maxBytes = std::clamp(n, 1, i32(kTextBytes)); }

bool TextEntry::AddChar(u32 code) {
    const size_t bytes = Str::Length(text);
    const u32 length = Utf8::EncodedLength(code);
    // Tested before anything is written, so a refused character leaves the text as it was. With
    // maxBytes at most 256, the terminator lands at index 256 at the latest, the buffer's last
    // byte.
    if (i32(Utf8::Length(text)) >= maxChars || bytes + length > size_t(maxBytes)) return false;
    // The size is fixed, whatever scale the grid is drawn at, so the scale has no say in how much
    // text is accepted.
    const TextStyle style = TextStyle::Sized(kWidthPoints, Colours::white);
    if (UiText::Width(style, text) + UiText::CharAdvance(code, style) > maxWidth) return false;
    Utf8::Encode(text + bytes, code);
    text[bytes + length] = '\0';
    UiCue::Play(UiCue::kItemChanged);
    return true;
}

bool TextEntry::DeleteChar() {
    if (text[0] == '\0') return false;
    Utf8::RemoveAt(text, -1);
    UiCue::Play(UiCue::kItemChanged);
    return true;
}

void TextEntry::Confirm() {
    if (row < 4) {
        // The first character replaces a pre-filled text. Emptying it before AddChar means the
        // limits are measured on an empty line.
        if (replaceOnType) {
            replaceOnType = 0;
            text[0] = '\0';
        }
        const i32 index = row * kColumns + column;
        AddChar(index < kTableSize ? Table(symbols, shift)[index] : u32(' '));
        return;
    }
    if (column < kSymbolsColumn) {
        shift ^= 1;
        UiCue::Play(UiCue::kItemChanged);
    } else if (column < kDeleteColumn) {
        symbols ^= 1;
        UiCue::Play(UiCue::kItemChanged);
    } else if (column < kDoneColumn) {
        DeleteChar();
        replaceOnType = 0;
    } else {
        // Trailing spaces are cut from the text itself; one of spaces alone ends up empty and
        // editing goes on.
        size_t end = Str::Length(text);
        while (end > 0 && text[end - 1] == ' ') --end;
        text[end] = '\0';
        if (end > 0) result = kDone;
    }
}

// Up and down keep the column, so the cursor can stand anywhere inside a wide key, and the move
// goes by whole keys: in row 4, column 4 goes to 6; in row 3, columns 6 to 9 go to 0.
void TextEntry::MoveRight() {
    if (row < 3) {
        column = column == kColumns - 1 ? 0 : column + 1;
    } else if (row == 3) {
        column = column >= kRow3Characters ? 0 : column + 1;
    } else if (column < kSymbolsColumn) {
        column = kSymbolsColumn;
    } else if (column < kDeleteColumn) {
        column = kDeleteColumn;
    } else if (column < kDoneColumn) {
        column = kDoneColumn;
    } else {
        column = kShiftColumn;
    }
}

void TextEntry::MoveLeft() {
    // Column 9 lies on the last key of every row (the space key in row 3, done in row 4), so one
    // wrap target serves all.
    if (column == 0) {
        column = kColumns - 1;
    } else if (row < 3) {
        column -= 1;
    } else if (row == 3) {
        column = column >= kRow3Characters ? kRow3Characters - 1 : column - 1;
    } else if (column < kDeleteColumn) {
        column = kShiftColumn;
    } else if (column < kDoneColumn) {
        column = kSymbolsColumn;
    } else {
        column = kDeleteColumn;
    }
}

// Code 8 is backspace; it keeps the rest of the text, so later characters append. Either way the
// cursor ends on done, where the next confirm event acts.
void TextEntry::Typed(u32 code) {
    if (code == 8) {
        DeleteChar();
        replaceOnType = 0;
    } else {
        if (replaceOnType) {
            replaceOnType = 0;
            text[0] = '\0';
        }
        AddChar(code);
    }
    ToDone();
}

i32 TextEntry::HandleInput(u32 event) {
    result = kEditing;
    const i32 oldRow = row, oldColumn = column;
    if (event & ScreenEvent::kConfirm) {
        // Waiting characters are dropped, or the loop below would add them after the key's own
        // action.
        while (InputHistory::Pop() != 0) {
        }
        Confirm();
    } else if (event & ScreenEvent::kBack) {
        result = kCancelled;
    } else if (event & ScreenEvent::kRight) {
        MoveRight();
    } else if (event & ScreenEvent::kLeft) {
        MoveLeft();
    } else if (event & ScreenEvent::kDown) {
        row = row == kRows - 1 ? 0 : row + 1;
    } else if (event & ScreenEvent::kUp) {
        row = row == 0 ? kRows - 1 : row - 1;
    }
    bool typed = false;
    // Skipped once the event has set a result. Typed sets none, so otherwise the loop runs until
    // Pop gives 0.
    while (result == kEditing) {
        const u32 code = InputHistory::Pop();
        if (code == 0) break;
        if (code != 8 && !IsValidChar(code, false)) continue;
        Typed(code);
        typed = true;
    }
    MoveSound(oldRow, oldColumn);
    // Typed has left the cursor on done, so the next line does not clear the flag in the same
    // call; a later call does once the cursor leaves done or a result is set.
    if (typed) Pads::confirmSuppressed = 1;
    if (row != kRows - 1 || column < kDoneColumn || result != kEditing) Pads::confirmSuppressed = 0;
    return result;
}

void TextEntry::Tick() { blink = blink + 1 >= kBlinkFrames ? 0 : blink + 1; }

void TextEntry::MoveSound(i32 oldRow, i32 oldColumn) {
    if (row == oldRow && column == oldColumn) return;
    // With the last sound at step 100, step 102 is silent and 103 sounds. The second test lets the
    // cue play when the step count has gone back below the stored one.
    if (MainLoop::stepCount - g_txLastMoveSound < kMoveSoundFrames && MainLoop::stepCount >= g_txLastMoveSound) return;
    g_txLastMoveSound = MainLoop::stepCount;
    UiCue::Play(UiCue::kCursorMoved);
}

void TextEntry::ClearKeyboardFlag() { Pads::confirmSuppressed = 0; }
