// The on-screen keyboard: a grid of keys moved over with the pad, and the
// keyboard's typed characters, editing one UTF-8 line of at most 256 bytes.
//
// The grid has five rows: rows 0 to 2 hold ten characters each, row 3 six
// characters (columns 0 to 5) and the space key (columns 6 to 9), row 4 the
// four action keys shift (columns 0 to 2), symbols (3 to 5), delete (6 and
// 7) and done (8 and 9). The 36 characters come from one of four tables:
// letters or symbols, lower or upper case.
//
// The owner screen calls HandleInput, Tick and Draw from its own operations
// and reads the result: 1 done with a non-empty text, 2 cancelled.
#pragma once

#include <cstddef>

#include "core/types.h"
#include "ui/colour.h"

struct TextEntry {
    static constexpr u32 kTextBytes = 256;
    static constexpr i32 kMaxChars = 256;
    static constexpr i32 kColumns = 10;
    static constexpr i32 kRows = 5;
    static constexpr i32 kTableSize = 36;
    static constexpr f32 kKeySize = 0.04f;
    // Row 4's keys by their first column.
    static constexpr i32 kShiftColumn = 0, kSymbolsColumn = 3, kDeleteColumn = 6, kDoneColumn = 8;
    enum Result : i32 { kEditing = 0, kDone = 1, kCancelled = 2 };

    // Empty, letters in lower case, 256 characters allowed, the grid's
    // width less two margins as the widest text; empties the typed queue.
    TextEntry();
    explicit TextEntry(i32 maxChars);
    TextEntry(const char* initial, i32 maxChars);

    // The grid's size in screen units at scale 1 (10 keys across, 6.5 down).
    static f32 GridWidth() { return kColumns * kKeySize; }
    static f32 GridHeight() { return 6.5f * kKeySize; }

    // A space, printable ASCII 33..126 when allowAscii, or a character of
    // the four tables.
    static bool IsValidChar(u32 code, bool allowAscii);
    // The table character under row and column (rows 0 to 3), 0 elsewhere.
    u32 KeyChar(i32 keyRow, i32 keyColumn) const;

    // The text as the caller gives it, cut to 256 bytes and to maxChars
    // characters between two characters.
    void SetText(const char* initial);
    // Appends when the text keeps at most maxChars characters and 256 bytes
    // and its width at 16 points stays within maxWidth (cue 14); otherwise
    // nothing. True when added.
    bool AddChar(u32 code);
    // Removes the last character (cue 14); false when the text was empty.
    bool DeleteChar();

    // One frame of input: the pad event, then each typed character waiting
    // (until a result is set). Returns the result.
    i32 HandleInput(u32 event);
    // The text cursor's blink (0..14).
    void Tick();
    // The grid, the text and its cursor in a box of the given width at
    // position (the grid scaled by width / 0.4).
    void Draw(const Vec2& position, f32 width, f32 alpha) const;

    void SetMaxWidth(f32 w) { maxWidth = w; }
    // The most bytes the text may take (a record's field less its end),
    // clamped to 1..256; the text is cut between two characters.
    void SetMaxBytes(i32 n);
    // Clamped to 1..256.
    void SetMaxChars(i32 n);
    // The cursor moved: the cursor cue, at most once every 3 frames.
    void MoveSound(i32 oldRow, i32 oldColumn);
    // Lets the keyboard's confirm key select again.
    static void ClearKeyboardFlag();

    u8 shift = 0;
    u8 symbols = 0;
    i32 row = 0;
    i32 column = 0;
    i32 blink = 0;
    f32 layout[4] = {};
    char text[kTextBytes + 1] = {};
    u8 replaceOnType = 0;
    f32 maxWidth = 0.0f;
    i32 maxChars = kMaxChars;
    i32 maxBytes = i32(kTextBytes);
    i32 result = kEditing;

private:
    void Confirm();
    void Typed(u32 code);
    void MoveRight();
    void MoveLeft();
    void ToDone() {
        row = 4;
        column = kDoneColumn;
    }
};
