// The value widgets' texts and the value bar's choices: integer and
// enumeration items as a table, the bar's cells or segments, and what the
// bar draws for counts outside their range.
#include <gtest/gtest.h>

#include <string>

#include "tests/ui/ui_fixture.h"
#include "ui/value_bar.h"
#include "ui/value_items.h"

namespace value_widgets_test {

// Runs small tables of cases through the items' text writing and the value bar's static decisions,
// then counts the indexed draws the bar makes on the recording device. The items are given the
// address of a local value, so each case builds a fresh value and item. Only the last test needs
// the graphics fixture; the others work on plain numbers and strings.
TEST(ValueItems, IntegerItemTexts) {
    struct Case {
        i32 value, minimum, maximum, shownMinimum, shownMaximum;
        u32 format;
        const char* expected;
    } cases[] = {
        {5, 0, 10, 0, 100, IntValueItem::kPlain, "Volume: 50"},
        {7, 0, 10, 0, 10, IntValueItem::kPercent, "Volume: 7%"},
        {3, 1, 5, 10, 50, IntValueItem::kPlain, "Volume: 30"},
        // A range of one value shows the shown minimum.
        {4, 4, 4, 20, 80, IntValueItem::kPlain, "Volume: 20"},
        {4, 4, 4, 4, 4, IntValueItem::kPlain, "Volume: 4"},
    };
    for (const Case& c : cases) {
        i32 value = c.value;
        IntValueItem item(Text::kNoText, &value, c.minimum, c.maximum, c.format);
        item.labelText = "Volume";
        // The shown range is set after construction, and the value is scaled linearly from one
        // range to the other: 3 in 1..5 shown as 10..50 gives 10 + (3 - 1) * 40 / 4 = 30.
        item.shownMinimum = c.shownMinimum;
        item.shownMaximum = c.shownMaximum;
        char text[64];
        item.WriteText(text, sizeof text);
        EXPECT_STREQ(text, c.expected);
    }
    // Setting the range sets the shown range with it.
    i32 v = 0;
    IntValueItem item(Text::kNoText, &v, 0, 10, IntValueItem::kPlain);
    // Moves the shown maximum away from the real one first, so the 20 expected below can only come
    // from SetMaximum.
    item.shownMaximum = 100;
    item.SetMaximum(20);
    EXPECT_EQ(item.shownMaximum, 20);
}

TEST(ValueItems, EnumerationItemTexts) {
    // No count is passed with the table; the blank last entry marks its end, and value 2 lands on
    // it.
    const EnumOption options[] = {{Text::kNoText, "Off", 0}, {Text::kNoText, "On", 1}, EnumOption{}};
    struct Case {
        // The offset is added to the value before the option is picked: 3 with -2 gives 1, "On",
        // while 0 with -1 gives -1, before the start.
        i32 value, offset;
        const char* expected;
    } cases[] = {
        {0, 0, "Rumble: Off"}, {1, 0, "Rumble: On"}, {3, -2, "Rumble: On"},
        // Past the end, and before the start: the label alone.
        {2, 0, "Rumble:"},     {-1, 0, "Rumble:"},   {0, -1, "Rumble:"},
    };
    for (const Case& c : cases) {
        i32 value = c.value;
        EnumValueItem item(Text::kNoText, &value, options, c.offset);
        item.labelText = "Rumble";
        char text[64];
        item.WriteText(text, sizeof text);
        EXPECT_STREQ(text, c.expected) << c.value << " " << c.offset;
    }
}

TEST(ValueBarChoice, CellsOrSegments) {
    // Total 50 in a bar narrower than 50 x 0.0084: segments.
    EXPECT_FALSE(ValueBar::DrawsCells(Vec2{0.1f, 0.1f}, Vec2{0.1f + 50 * 0.0084f - 0.01f, 0.12f}, 50, 0));
    // Fifty cells need 50 * 0.0084 = 0.42; this bar is 0.43 wide, the one above 0.41.
    EXPECT_TRUE(ValueBar::DrawsCells(Vec2{0.1f, 0.1f}, Vec2{0.1f + 50 * 0.0084f + 0.01f, 0.12f}, 50, 0));
    // The divisions flag forces cells even at a width of 0.1, far below 0.42.
    EXPECT_TRUE(ValueBar::DrawsCells(Vec2{0.1f, 0.1f}, Vec2{0.2f, 0.12f}, 50, ValueBar::kDivisions));
    // Ten cells need only 0.084 of this 0.8, yet the continuous flag rules them out.
    EXPECT_FALSE(ValueBar::DrawsCells(Vec2{0.1f, 0.1f}, Vec2{0.9f, 0.12f}, 10, ValueBar::kContinuous));
    // Any width would hold zero cells, so a total of 0 has to be refused on its own.
    EXPECT_FALSE(ValueBar::DrawsCells(Vec2{0.1f, 0.1f}, Vec2{0.9f, 0.12f}, 0, 0));
}

// The value is held to 0..total, then the potential to value..total: 8 with potential 2 gives 8
// and 8, and -3 with 40 of 10 gives 0 and 10.
TEST(ValueBarChoice, CountsOutsideTheirRangeAreHeld) {
    struct Case {
        i32 value, potential, total;
        bool drawn;
        i32 value2, potential2;
    } cases[] = {
        {3, 5, 10, true, 3, 5},   {8, 2, 10, true, 8, 8},  {-3, 40, 10, true, 0, 10},
        {12, 11, 10, true, 10, 10}, {3, 5, 0, false, 0, 0}, {3, 5, -4, false, 0, 0},
    };
    for (const Case& c : cases) {
        i32 v = 0, p = 0;
        EXPECT_EQ(ValueBar::Held(c.value, c.potential, c.total, &v, &p), c.drawn) << c.value << " " << c.total;
        // Without a positive total the held counts mean nothing, so the zeros in those rows are
        // not compared.
        if (!c.drawn) continue;
        EXPECT_EQ(v, c.value2) << c.value << " " << c.potential;
        EXPECT_EQ(p, c.potential2) << c.value << " " << c.potential;
    }
}

class ValueBarDraws : public UiTest::UiRecordingTest {};

TEST_F(ValueBarDraws, NoTotalDrawsNothing) {
    for (const i32 total : {0, -4}) {
        Calls().Clear();
        ValueBar::Draw(Vec2{0.1f, 0.1f}, Vec2{0.5f, 0.12f}, 3, 5, total, 0);
        ValueBar::Draw(Vec2{0.1f, 0.1f}, Vec2{0.5f, 0.12f}, 3, 5, total, ValueBar::kContinuous);
        // Ends the 2D drawing before counting, so that a draw issued only at this point is counted
        // too.
        Ui2D::End();
        EXPECT_EQ(Draws(), 0u) << total;
    }
    // The same continuous bar with a total of 10 must draw once, which shows that the zero counts
    // above come from the total.
    Calls().Clear();
    ValueBar::Draw(Vec2{0.1f, 0.1f}, Vec2{0.5f, 0.12f}, 8, 2, 10, ValueBar::kContinuous);
    Ui2D::End();
    EXPECT_EQ(Draws(), 1u);
}

}  // namespace value_widgets_test
