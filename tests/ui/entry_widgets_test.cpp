// The entry widgets without a display: the on-screen keyboard's moves,
// keys and typed characters as one table, the keyboard's confirm held back
// after typing, the initials' rolls and typed letters, and the colour
// picker's cells and moves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/input/input_history.h"
#include "core/input/pads.h"
#include "core/shell/main_loop.h"
#include "core/text/utf8.h"
#include "tests/support/fake_clock.h"
#include "tests/ui/cue_recorder.h"
#include "ui/colour_picker.h"
#include "ui/initials_entry.h"
#include "ui/text_entry.h"

namespace entry_widgets_test {

// Drives the entry widgets one event at a time: a test sets the cursor and text directly, queues
// typed characters, calls HandleInput with these event bits and reads back the cursor, the text
// and the result. Characters must be queued before the call that is to take them. The queue and
// the flag that holds back confirm are shared by the whole program, so the fixture clears both
// after each test.
constexpr u32 kL = 0x10, kR = 0x20, kU = 0x40, kD = 0x80, kA = 0x100, kB = 0x200;

// Characters typed after the keyboard queue's quiet time has passed.
void Type(const std::string& utf8) {
    TestSupport::FakeClock::Advance(1000000000);
    const char* p = utf8.c_str();
    // Next moves p along and gives 0 at the end of the string, so an empty string moves the clock
    // but queues nothing.
    for (u32 c = Utf8::Next(p); c != 0; c = Utf8::Next(p)) InputHistory::Push(c);
}

class EntryWidgets : public ::testing::Test {
protected:
    void TearDown() override {
        // Pop gives 0 once the queue is empty. Characters left here would be taken by the next
        // test's first HandleInput.
        while (InputHistory::Pop() != 0) {
        }
        Pads::confirmSuppressed = 0;
    }
    TestSupport::FakeClock clock;
    UiTest::CueRecorder cues;
};

TEST_F(EntryWidgets, TheKeyboardFromInputToCursorAndText) {
    // One event on one keyboard state, and the state after it. The result is 0 while entry goes
    // on, 1 when done is accepted and 2 when it is cancelled.
    struct Case {
        const char* what;
        i32 row, column;
        u8 shift, symbols;
        const char* text;
        u32 event;
        const char* typed;
        i32 rowAfter, columnAfter;
        const char* textAfter;
        i32 result;
    };
    // Rows have ten columns. In row 3 columns 6 to 9 are one space key; in row 4 shift starts at
    // column 0, symbols at 3, delete at 6 and done at 8. Sideways moves treat a wide key as one
    // stop: from column 4, right goes to 6 and not to 5. Moving up or down keeps the column. A
    // typed character or backspace sends the cursor to done at row 4, column 8, while a refused
    // one leaves it alone. Confirm uses the key under the cursor and drops what was typed: "c",
    // not "cxyz".
    const Case cases[] = {
        {"row 0 wraps right", 0, 9, 0, 0, "", kR, "", 0, 0, "", 0},
        {"row 1 wraps left", 1, 0, 0, 0, "", kL, "", 1, 9, "", 0},
        {"row 2 steps left", 2, 5, 0, 0, "", kL, "", 2, 4, "", 0},
        {"row 3: the last character to the space key", 3, 5, 0, 0, "", kR, "", 3, 6, "", 0},
        {"row 3: the space key wraps right to 0", 3, 8, 0, 0, "", kR, "", 3, 0, "", 0},
        {"row 3: left from the space key", 3, 9, 0, 0, "", kL, "", 3, 5, "", 0},
        {"row 3: left from column 0 to the space key", 3, 0, 0, 0, "", kL, "", 3, 9, "", 0},
        {"row 4 right: shift to symbols", 4, 1, 0, 0, "", kR, "", 4, 3, "", 0},
        {"row 4 right: symbols to delete", 4, 4, 0, 0, "", kR, "", 4, 6, "", 0},
        {"row 4 right: delete to done", 4, 7, 0, 0, "", kR, "", 4, 8, "", 0},
        {"row 4 right: done to shift", 4, 9, 0, 0, "", kR, "", 4, 0, "", 0},
        {"row 4 left: shift to done", 4, 0, 0, 0, "", kL, "", 4, 9, "", 0},
        {"row 4 left: done to delete", 4, 8, 0, 0, "", kL, "", 4, 6, "", 0},
        {"row 4 left: delete to symbols", 4, 7, 0, 0, "", kL, "", 4, 3, "", 0},
        {"row 4 left: symbols to shift", 4, 5, 0, 0, "", kL, "", 4, 0, "", 0},
        {"down from row 4 to row 0", 4, 8, 0, 0, "", kD, "", 0, 8, "", 0},
        {"up from row 0 to row 4", 0, 2, 0, 0, "", kU, "", 4, 2, "", 0},
        {"a letter", 1, 0, 0, 0, "x", kA, "", 1, 0, "xa", 0},
        {"shift: an upper-case letter", 1, 1, 1, 0, "", kA, "", 1, 1, "B", 0},
        {"shift and symbols: row 1 column 0", 1, 0, 1, 1, "", kA, "", 1, 0, "\xC3\x80", 0},
        {"symbols: row 0", 0, 4, 0, 1, "", kA, "", 0, 4, "!", 0},
        {"row 3 column 6 types a space", 3, 6, 0, 0, "ab", kA, "", 3, 6, "ab ", 0},
        {"row 3 column 9 types a space", 3, 9, 0, 0, "ab", kA, "", 3, 9, "ab ", 0},
        {"row 3 column 5: the last character", 3, 5, 0, 0, "", kA, "", 3, 5, "z", 0},
        {"a typed accented letter is taken", 0, 0, 0, 0, "", 0, "\xC3\xA9", 4, 8, "\xC3\xA9", 0},
        {"a typed question mark is refused", 0, 0, 0, 0, "ab", 0, "?", 0, 0, "ab", 0},
        {"typed backspace", 2, 2, 0, 0, "ab", 0, "\b", 4, 8, "a", 0},
        {"delete", 4, 6, 0, 0, "ab\xC3\xA9", kA, "", 4, 6, "ab", 0},
        {"delete on an empty text", 4, 7, 0, 0, "", kA, "", 4, 7, "", 0},
        {"done trims trailing spaces", 4, 8, 0, 0, "ab  ", kA, "", 4, 8, "ab", 1},
        {"done on spaces does not finish", 4, 9, 0, 0, "   ", kA, "", 4, 9, "", 0},
        {"done on nothing does not finish", 4, 9, 0, 0, "", kA, "", 4, 9, "", 0},
        {"back cancels", 2, 2, 0, 0, "ab", kB, "", 2, 2, "ab", 2},
        {"confirm empties the typed queue", 1, 2, 0, 0, "", kA, "xyz", 1, 2, "c", 0},
        {"shift toggles", 4, 0, 0, 0, "", kA, "", 4, 0, "", 0},
    };
    for (const Case& c : cases) {
        TextEntry entry;
        entry.row = c.row;
        entry.column = c.column;
        entry.shift = c.shift;
        entry.symbols = c.symbols;
        entry.SetText(c.text);
        Type(c.typed);
        const i32 result = entry.HandleInput(c.event);
        EXPECT_EQ(entry.row, c.rowAfter) << c.what;
        EXPECT_EQ(entry.column, c.columnAfter) << c.what;
        EXPECT_STREQ(entry.text, c.textAfter) << c.what;
        EXPECT_EQ(result, c.result) << c.what;
        // Whatever the widget did not take is dropped, so that it cannot reach the next case.
        while (InputHistory::Pop() != 0) {
        }
    }
}

TEST_F(EntryWidgets, ShiftAndDeleteSoundOnlyWhenTheyChangeSomething) {
    TextEntry entry;
    entry.row = 4;
    entry.column = 0;
    cues.Cues().clear();
    entry.HandleInput(kA);
    EXPECT_EQ(entry.shift, 1);
    // The column is set directly because a move through HandleInput could add a cue of its own to
    // the list.
    entry.column = 6;
    entry.HandleInput(kA);  // nothing to delete: silent
    // The single cue is the one from shift.
    EXPECT_EQ(cues.Cues(), (std::vector<u32>{14}));
}

TEST_F(EntryWidgets, AddCharRefusesPastTheCountAndTheBytes) {
    // The limit of 3 counts characters, not bytes: the accented letter takes two bytes, and the
    // third character still fits.
    TextEntry three(3);
    EXPECT_TRUE(three.AddChar('a'));
    EXPECT_TRUE(three.AddChar(0xE9));
    EXPECT_TRUE(three.AddChar('c'));
    EXPECT_FALSE(three.AddChar('d'));
    // The literal is split because "c" is a hexadecimal digit and would otherwise be read as part
    // of the escape before it.
    EXPECT_STREQ(three.text, "a\xC3\xA9" "c");
    // 255 bytes leave room for one more byte, not for a two-byte character.
    TextEntry bytes;
    // A huge width takes the width limit out of play, leaving only the byte limit to refuse a
    // character.
    bytes.SetMaxWidth(1e9f);
    for (int i = 0; i < 255; ++i) bytes.text[i] = 'a';
    bytes.text[255] = '\0';
    bytes.SetMaxChars(256);
    // 255 + 2 bytes would pass 256, while 255 + 1 just reaches it. The refusal must leave the text
    // as it was, or the next call would fail.
    EXPECT_FALSE(bytes.AddChar(0xE9));
    EXPECT_TRUE(bytes.AddChar('b'));
    EXPECT_FALSE(bytes.AddChar('c'));
    EXPECT_EQ(std::string(bytes.text).size(), 256u);
}

// The text entry pop-up's copy of the caller's text: cut to 256 bytes and
// to the most characters, between two characters.
TEST_F(EntryWidgets, SetTextCutsTheCallersTextBetweenCharacters) {
    TextEntry entry;
    std::string longText(300, 'x');
    entry.SetText(longText.c_str());
    EXPECT_EQ(std::string(entry.text), std::string(256, 'x'));
    // 255 bytes, then a two-byte character that would pass the end.
    std::string split = std::string(255, 'y') + "\xC3\xA9";
    entry.SetText(split.c_str());
    EXPECT_EQ(std::string(entry.text), std::string(255, 'y'));
    // From here the count is the tighter limit: three two-byte characters are 6 bytes, far below
    // 256, but only two of them are kept.
    entry.SetMaxChars(2);
    entry.SetText("\xC3\xA9\xC3\xA9\xC3\xA9");
    EXPECT_STREQ(entry.text, "\xC3\xA9\xC3\xA9");
}

TEST_F(EntryWidgets, ReturnTypedAfterACharacterDoesNotPressDone) {
    TextEntry entry;
    entry.row = 0;
    entry.column = 0;
    Type("ab");
    // A single call takes the whole queue, both letters, and returns 0 although the cursor now
    // rests on done.
    EXPECT_EQ(entry.HandleInput(0), 0);
    EXPECT_EQ(entry.row, 4);
    EXPECT_EQ(entry.column, TextEntry::kDoneColumn);
    // The keyboard's Return is held back while the cursor rests on done.
    EXPECT_EQ(Pads::confirmSuppressed, 1u);
    // Leaving done lets it select again; so does a result.
    entry.HandleInput(kL);
    EXPECT_EQ(Pads::confirmSuppressed, 0u);
    Type("c");
    entry.HandleInput(0);
    EXPECT_EQ(Pads::confirmSuppressed, 1u);
    // The flag does not stop an event handed straight to HandleInput: done is accepted, and the
    // result clears the flag.
    EXPECT_EQ(entry.HandleInput(kA), 1);
    EXPECT_STREQ(entry.text, "abc");
    EXPECT_EQ(Pads::confirmSuppressed, 0u);
    // Sets the flag by hand to show that it can be cleared without an entry object.
    Pads::confirmSuppressed = 1;
    TextEntry::ClearKeyboardFlag();
    EXPECT_EQ(Pads::confirmSuppressed, 0u);
}

TEST_F(EntryWidgets, ValidCharactersAreTheTablesAndASpace) {
    for (u32 c : {u32(' '), u32('a'), u32('Z'), u32('0'), u32('&'), 0xE9u, 0x178u, 0xDFu}) {
        EXPECT_TRUE(TextEntry::IsValidChar(c, false)) << c;
    }
    for (u32 c : {u32('?'), u32('@'), u32('\n'), 0x3042u}) EXPECT_FALSE(TextEntry::IsValidChar(c, false)) << c;
    // The second argument widens the set: the question mark refused above is accepted with true.
    EXPECT_TRUE(TextEntry::IsValidChar('?', true));
}

// Rolls run 6 updates; a typed letter fills the slot and moves on.
TEST_F(EntryWidgets, InitialsRollThroughTheBlankAndTakeTypedLetters) {
    // The blank lies next to 'A' in the ring of letters, so one step down from it gives 'A', and
    // one step up leads back.
    InitialsEntry e;
    e.letters[0] = InitialsEntry::kBlank;
    e.HandleInput(kD);  // an upward roll
    for (int i = 0; i < 6; ++i) e.Update();
    EXPECT_EQ(e.letters[0], 0);
    EXPECT_EQ(e.roll[0], 0.0f);
    e.HandleInput(kU);  // downward: 'A' to the blank
    for (int i = 0; i < 6; ++i) e.Update();
    EXPECT_EQ(e.letters[0], InitialsEntry::kBlank);
    // A second roll waits for the first to end.
    e.HandleInput(kD);
    e.HandleInput(kD);
    // Twelve updates are enough for two rolls, yet the slot shows 'A' and not 'B': the press made
    // during the first roll adds no second step.
    for (int i = 0; i < 12; ++i) e.Update();
    EXPECT_EQ(e.letters[0], 0);
    // Left from slot 0 wraps to slot 2, the last of three.
    e.HandleInput(kL);
    EXPECT_EQ(e.slot, 2);
    // 'q' fills slot 2 as a capital and the slot wraps to 0, '7' is passed over, and 'Z' fills
    // slot 0 and moves on to 1.
    Type("q7Z");
    e.HandleInput(0);
    EXPECT_EQ(e.letters[2], 'Q' - 'A');
    EXPECT_EQ(e.letters[0], 'Z' - 'A');
    EXPECT_EQ(e.slot, 1);
    // GetText fills exactly three characters and is given no room for a terminator, so the length
    // has to be passed when the string is built.
    char out[3];
    e.GetText(out);
    EXPECT_EQ(std::string(out, 3), "ZAQ");
}

TEST_F(EntryWidgets, InitialsFromAShortString) {
    struct Case {
        const char* text;
        // A blank is kept, but a lower-case letter becomes 'A', as does each place the string does
        // not reach. Null counts as an empty string.
        const char* expected;
    } cases[] = {{"ABC", "ABC"}, {"A C", "A C"}, {"xyZ", "AAZ"}, {"B", "BAA"}, {"", "AAA"}, {nullptr, "AAA"}};
    for (const Case& c : cases) {
        InitialsEntry e;
        e.SetText(c.text);
        char out[3];
        e.GetText(out);
        EXPECT_EQ(std::string(out, 3), c.expected) << (c.text ? c.text : "(null)");
    }
}

TEST_F(EntryWidgets, ColourPickerCellsAndMoves) {
    Colour c;
    // The grey column runs from black in row 0 to white in row 9.
    ColourPicker::CellColour(c, 0, ColourPicker::kGreyColumn);
    EXPECT_EQ(c, (Colour{0, 0, 0, 255}));
    ColourPicker::CellColour(c, 9, ColourPicker::kGreyColumn);
    EXPECT_EQ(c, (Colour{255, 255, 255, 255}));
    // Column 0 is hue 290 (a violet: red and blue, no green); row 5 full.
    ColourPicker::CellColour(c, 5, 0);
    EXPECT_EQ(c.g, 0);
    // Hue 290 is 50 of the 60 degrees from blue at 240 to magenta at 300, so red is 255 x 50 / 60
    // = 212.5; the tolerance allows for rounding either way.
    EXPECT_NEAR(c.r, 255.0 * 50.0 / 60.0, 1.0);
    EXPECT_EQ(c.b, 255);
    // Row 9 is pale: saturation 1 - 4 x 2/11.
    ColourPicker::CellColour(c, 9, 0);
    EXPECT_EQ(c.b, 255);
    // Saturation is 3/11, so the weakest channel is 255 x (1 - 3/11), about 185.
    EXPECT_NEAR(c.g, 255.0 * 8.0 / 11.0, 1.0);
    // Row 0 is dark: value (0.375) squared.
    ColourPicker::CellColour(c, 0, 0);
    EXPECT_NEAR(c.b, 255.0 * 0.375 * 0.375, 1.0);
    i32 row = 0, column = 0;
    // Both directions are pushed at once in a corner: the cell is held at the edge and does not
    // wrap, unlike the keyboard's cursor.
    ColourPicker::Move(kL | kU, &row, &column);
    EXPECT_EQ(row, 0);
    EXPECT_EQ(column, 0);
    row = 9;
    column = 15;
    ColourPicker::Move(kR | kD, &row, &column);
    EXPECT_EQ(row, 9);
    EXPECT_EQ(column, 15);
    // Away from the edges one event moves the row and the column together.
    ColourPicker::Move(kL | kU, &row, &column);
    EXPECT_EQ(row, 8);
    EXPECT_EQ(column, 14);
}

}  // namespace entry_widgets_test
