// Menus: moving the selection past items that cannot be chosen, the pad's
// input and its cues, the sliding highlight, the drawer's layout and the
// time formats.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/tweak/tweak_kinds.h"
#include "core/tweak/tweak_var.h"
#include "tests/ui/cue_recorder.h"
#include "tests/ui/ui_fixture.h"
#include "ui/menu.h"
#include "ui/menu_drawer.h"
#include "ui/text_draw.h"
#include "ui/text_style.h"
#include "ui/time_format.h"

namespace menu_test {

using UiTest::CueRecorder;

// A menu from a pattern: 'o' an item that can be chosen, 'x' one that
// cannot; the array ends after the pattern.
struct Menu {
    explicit Menu(const std::string& pattern) {
        for (char c : pattern) {
            items.push_back(UiMenuItem{c == 'x' ? UiMenuFlag::kUnselectable | UiMenuFlag::kString : UiMenuFlag::kString,
                                       reinterpret_cast<std::uintptr_t>("item"), 0});
        }
        items.push_back(UiMenuItem{});
    }
    const UiMenuItem* Items() const { return items.data(); }
    std::vector<UiMenuItem> items;
};

TEST(UiMenu, SelectionMovesPastItemsThatCannotBeChosenAndTakesThePad) {
    // op: "input" (the pad's buttons through HandleInput), "+" or "-" (one
    // step of MoveSelection), "fix" (FixSelection).
    struct Case {
        const char* menu;
        const char* op;
        i32 selection;
        f32 scroll;  // -1: the scroll rests on the selection
        u32 buttons;
        bool horizontal;
        i32 expected;
        std::vector<u32> cues;
    };
    const Case cases[] = {
        {"ooo", "input", 0, -1, 0x80, false, 1, {15}},   // down
        {"ooo", "input", 1, -1, 0x40, false, 0, {15}},   // up
        {"oox", "input", 1, -1, 0x80, false, 1, {}},     // the last item cannot be chosen: stays
        {"ooxx", "input", 1, -1, 0x80, false, 1, {}},    // nor the last two
        {"xoo", "input", 1, -1, 0x40, false, 1, {}},     // the first cannot be chosen: stays
        {"oxo", "input", 0, -1, 0x80, false, 2, {15}},   // jumps the gap
        {"ooo", "input", 2, -1, 0x80, false, 2, {}},     // no wrap at the end
        {"ooo", "input", 0, -1, 0x40, false, 0, {}},     // nor at the start
        {"ooo", "input", 0, -1, 0x20, true, 1, {14}},    // right in a horizontal menu, the item cue
        {"ooo", "input", 1, -1, 0x10, true, 0, {14}},    // left
        {"ooo", "input", 0, -1, 0x20, false, 0, {}},     // right does nothing in a vertical menu
        {"ooo", "input", 0, -1, 0x80, true, 0, {}},      // down does nothing in a horizontal one
        {"ooo", "input", 1, 0.6f, 0x80, false, 1, {}},   // input waits while the scroll moves
        {"", "input", 0, -1, 0x80, false, 0, {}},        // an empty menu leaves the selection alone
        {"", "input", 5, -1, 0x40, false, 5, {}},
        {"ooo", "input", 1, -1, 0xC0, false, 1, {}},     // up and down in one event: back where it was
        {"oxxo", "+", 0, -1, 0, false, 3, {}},
        {"oxxo", "-", 3, -1, 0, false, 0, {}},
        {"ooo", "+", 7, -1, 0, false, 2, {}},            // out of the list: back to its end
        {"ooo", "-", -4, -1, 0, false, 0, {}},
        {"", "+", -1, -1, 0, false, -1, {}},
        {"xoo", "fix", 0, -1, 0, false, 1, {}},          // the first item cannot be chosen: the first that can
        {"oxo", "fix", 1, -1, 0, false, 0, {}},          // on one that cannot: the nearest above
        {"xxo", "fix", 1, -1, 0, false, 2, {}},          // none above: below
        {"ooo", "fix", 1, -1, 0, false, 1, {}},
        {"xxx", "fix", 1, -1, 0, false, 2, {}},          // none at all: held in the list
        {"", "fix", 3, -1, 0, false, 3, {}},             // an empty menu: as it was
    };
    for (const Case& c : cases) {
        CueRecorder cues;
        const Menu menu(c.menu);
        const std::string op = c.op;
        i32 selection = c.selection;
        if (op == "input") {
            const f32 scroll = c.scroll < 0 ? f32(c.selection) : c.scroll;
            UiMenu::HandleInput(menu.Items(), selection, scroll, c.buttons, c.horizontal);
        } else if (op == "fix") {
            selection = UiMenu::FixSelection(menu.Items(), selection);
        } else {
            selection = UiMenu::MoveSelection(menu.Items(), selection, op == "+" ? 1 : -1);
        }
        EXPECT_EQ(selection, c.expected) << c.menu << " " << c.op << " from " << c.selection << " buttons " << c.buttons;
        EXPECT_EQ(CueRecorder::Cues(), c.cues) << c.menu << " " << c.op << " from " << c.selection;
    }
}

TEST(UiMenu, ScrollCrossesAnyGapInTheSameNumberOfUpdates) {
    const Menu menu("oxxxo");
    i32 selection = 4;
    f32 scroll = 0.0f;
    i32 updates = 0;
    while (scroll != f32(selection) && updates < 100) {
        UiMenu::UpdateScroll(menu.Items(), selection, scroll);
        ++updates;
    }
    // Speed 0.2: five updates for a gap of four items, as for a gap of one.
    EXPECT_EQ(updates, 5);
    const Menu plain("oo");
    selection = 1;
    scroll = 0.0f;
    updates = 0;
    while (scroll != f32(selection) && updates < 100) {
        UiMenu::UpdateScroll(plain.Items(), selection, scroll);
        ++updates;
    }
    EXPECT_EQ(updates, 5);
}

TEST(UiMenu, HighlightSlidesBetweenNeighboursAndStaysInItsWeights) {
    const Menu menu("oxoo");
    f32 w[UiMenu::kMaxHighlights];
    // Gliding down from 0 to 2 (item 1 cannot be chosen), half-way.
    UiMenu::Highlights(menu.Items(), 4, 2, 1.0f, w);
    EXPECT_FLOAT_EQ(w[0], 0.5f);
    EXPECT_FLOAT_EQ(w[1], 0.0f);
    EXPECT_FLOAT_EQ(w[2], 0.5f);
    // Gliding up from 3 to 2, a quarter of the way.
    UiMenu::Highlights(menu.Items(), 4, 2, 2.75f, w);
    EXPECT_FLOAT_EQ(w[2], 0.25f);
    EXPECT_FLOAT_EQ(w[3], 0.75f);
    // At rest.
    UiMenu::Highlights(menu.Items(), 4, 3, 3.0f, w);
    EXPECT_FLOAT_EQ(w[3], 1.0f);
    EXPECT_FLOAT_EQ(w[2], 0.0f);
}

TEST(UiMenu, ALongMenuNeverWritesPastTheHighlightWeights) {
    const Menu menu(std::string(200, 'o'));
    struct Guarded {
        f32 weights[UiMenu::kMaxHighlights];
        f32 guard[8];
    } out;
    for (f32& g : out.guard) g = -7.0f;
    // The selection and its neighbour lie past the 128 weights.
    UiMenu::Highlights(menu.Items(), 200, 129, 128.5f, out.weights);
    for (f32 g : out.guard) EXPECT_EQ(g, -7.0f);
    EXPECT_FLOAT_EQ(out.weights[127], 0.0f);
    // What the drawer asks of an item past them still has its share.
    EXPECT_FLOAT_EQ(UiMenu::HighlightOf(menu.Items(), 129, 128.5f, 129), 0.5f);
}

// A menu screen shown without its item list (the game modes shown from the
// championship map once were) moves, glides and highlights nothing: its
// first update read through the missing list.
TEST(UiMenu, AMissingListIsAnEmptyMenu) {
    i32 selection = 1;
    f32 scroll = 0.0f;
    UiMenu::UpdateScroll(nullptr, selection, scroll);
    EXPECT_EQ(selection, 1);
    EXPECT_FALSE(UiMenu::HandleInput(nullptr, selection, 1.0f, UiMenu::kPadDown, false));
    EXPECT_EQ(UiMenu::PrevSelectable(nullptr, 3), -1);
    EXPECT_EQ(UiMenu::NextSelectable(nullptr, 3, 0), -1);
    EXPECT_EQ(UiMenu::HighlightOf(nullptr, 1, 0.5f, 1), 0.0f);
    f32 weights[UiMenu::kMaxHighlights];
    UiMenu::Highlights(nullptr, 0, 1, 0.5f, weights);
    EXPECT_EQ(weights[0], 0.0f);
}

TEST(UiMenu, ItemColourFadesToWhiteAndDimsLockedItems) {
    UiMenuItem plain{UiMenuFlag::kString, reinterpret_cast<std::uintptr_t>("a"), 0};
    EXPECT_EQ(UiMenu::ItemColour(plain, 0.0f), (Colour{210, 210, 210, 255}));
    EXPECT_EQ(UiMenu::ItemColour(plain, 1.0f), (Colour{255, 255, 255, 255}));
    UiMenuItem locked{UiMenuFlag::kString | UiMenuFlag::kUnselectable, reinterpret_cast<std::uintptr_t>("a"), 0};
    EXPECT_EQ(UiMenu::ItemColour(locked, 1.0f), (Colour{127, 127, 127, 255}));
}

// The drawer's layout works on the font's metrics: the test font's glyph 0
// cell is 20 texels of a 128-texel-high atlas, every glyph 12 texels wide
// with its pads.
class UiMenuDrawerTest : public UiTest::UiRecordingTest {
protected:
    UiTest::TestFont font;
};

TEST_F(UiMenuDrawerTest, LayoutAndExtentFollowTheComputeFlags) {
    const char* texts[] = {"ab", "abcd", "a"};
    UiMenuItem items[4];
    for (u32 i = 0; i < 3; ++i) items[i] = {UiMenuFlag::kString, reinterpret_cast<std::uintptr_t>(texts[i]), 0};
    UiMenuDrawer::Sizes sizes;
    sizes.textSize = 16.0f;
    sizes.selectedGrowth = 4.0f;
    const TextStyle grown = TextStyle::Size(20.0f);
    const f32 fontHeight = TextStyle::FontHeight(grown);
    const f32 widest = UiText::Width(grown, "abcd") + grown.spacing * grown.scaleX;
    UiMenuDrawer::Spacing spacing;
    spacing.spacing = 0.01f;

    // Vertical: rows from the font, the width from the widest text.
    const UiMenuDrawer v(items, 0, 0.0f, Vec2{0.1f, 0.1f}, {}, {}, {}, spacing, sizes, 0);
    EXPECT_EQ(v.range.count, 3);
    EXPECT_EQ(v.range.first, 0);
    EXPECT_EQ(v.range.last, 2);
    EXPECT_FLOAT_EQ(v.rows.size, 0.9f * fontHeight);
    EXPECT_FLOAT_EQ(v.rows.selectedExtra, 0.44f * 0.9f * fontHeight);
    EXPECT_FLOAT_EQ(v.textExtent, widest);
    EXPECT_FLOAT_EQ(v.width.width, widest);
    EXPECT_FLOAT_EQ(v.spacing.arrowMargin, 0.015f);
    EXPECT_FLOAT_EQ(v.Extent(), 2 * 0.01f + 3 * v.rows.size + v.rows.selectedExtra);

    // The width held between its bounds.
    UiMenuDrawer::Width bounded;
    bounded.minimum = 0.5f;
    EXPECT_FLOAT_EQ(UiMenuDrawer(items, 0, 0.0f, Vec2{}, {}, {}, bounded, spacing, sizes, 0).width.width, 0.5f);
    bounded.minimum = 0.0f;
    bounded.maximum = 0.01f;
    EXPECT_FLOAT_EQ(UiMenuDrawer(items, 0, 0.0f, Vec2{}, {}, {}, bounded, spacing, sizes, 0).width.width, 0.01f);

    // The extra in every row.
    const UiMenuDrawer every(items, 0, 0.0f, Vec2{}, {}, {}, {}, spacing, sizes, UiMenuDrawer::kExtraEveryRow);
    EXPECT_FLOAT_EQ(every.Extent(), 2 * 0.01f + 3 * (every.rows.size + every.rows.selectedExtra));

    // Horizontal: the row height from the font, the widest text shared
    // between the row and the selected extra as 16 : 4.
    const UiMenuDrawer h(items, 0, 0.0f, Vec2{}, {}, {}, {}, spacing, sizes, UiMenuDrawer::kHorizontal);
    EXPECT_FLOAT_EQ(h.width.width, fontHeight);
    EXPECT_FLOAT_EQ(h.rows.size, widest * 0.8f);
    EXPECT_FLOAT_EQ(h.rows.selectedExtra, widest - widest * 0.8f);
    EXPECT_FLOAT_EQ(h.spacing.arrowMargin, 0.035f);

    // Caller's values are kept where nothing is to be computed.
    UiMenuDrawer::Rows rows;
    rows.compute = false;
    rows.size = 0.05f;
    rows.selectedExtra = 0.0f;
    const UiMenuDrawer given(items, 0, 0.0f, Vec2{}, {}, rows, {}, spacing, sizes, 0);
    EXPECT_FLOAT_EQ(given.rows.size, 0.05f);
}

TEST_F(UiMenuDrawerTest, ScrollingWindowsAroundTheSelection) {
    std::vector<UiMenuItem> items(21, UiMenuItem{UiMenuFlag::kString, reinterpret_cast<std::uintptr_t>("x"), 0});
    items[20] = UiMenuItem{};
    struct Case {
        i32 count;  // items in the list (the rest cut off by an end item)
        i32 selection;
        u32 flags;
        i32 first, last;
    };
    const Case cases[] = {
        {20, 10, UiMenuDrawer::kScrolling, 8, 12},
        {20, 0, UiMenuDrawer::kScrolling, 0, 4},     // held at the top
        {20, 19, UiMenuDrawer::kScrolling, 15, 19},  // and at the bottom
        {20, 0, UiMenuDrawer::kScrolling | UiMenuDrawer::kUnclamped, -2, 2},
        {3, 1, UiMenuDrawer::kScrolling, -2, 2},     // a list shorter than its window
        {3, 1, 0, 0, 2},
    };
    for (const Case& c : cases) {
        std::vector<UiMenuItem> list(items.begin(), items.begin() + c.count);
        list.push_back(UiMenuItem{});
        UiMenuDrawer::Range range;
        range.half = 2;
        const UiMenuDrawer d(list.data(), c.selection, f32(c.selection), Vec2{}, range, {}, {}, {}, {}, c.flags);
        EXPECT_EQ(d.range.first, c.first) << c.count << " " << c.selection << " " << c.flags;
        EXPECT_EQ(d.range.last, c.last) << c.count << " " << c.selection << " " << c.flags;
        // The window's extent is that of its 2 x half + 1 rows.
        if (c.flags & UiMenuDrawer::kScrolling) {
            EXPECT_FLOAT_EQ(d.Extent(), 5 * d.rows.size + d.rows.selectedExtra);
        }
    }
}

// Custom rows record where they are drawn.
struct DrawnRow {
    i32 index;
    f32 y;
};
std::vector<DrawnRow> g_drawnRows;
void RecordRow(const UiMenuItem&, const UiMenuDrawer&, const Vec2& rowMin, const Vec2&, const Vec2&, const Vec2&,
               i32 index, f32) {
    g_drawnRows.push_back({index, rowMin.y});
}

TEST_F(UiMenuDrawerTest, AShortWindowSkipsTheRowsBeforeItsFirstItemAndReadsNoneOfThem) {
    // Two items that must never be drawn sit before the list.
    UiMenuItem block[6];
    for (UiMenuItem& item : block) item = {UiMenuFlag::kCustom, reinterpret_cast<std::uintptr_t>(&RecordRow), 0};
    block[5] = UiMenuItem{};
    const UiMenuItem* items = block + 2;  // three items
    UiMenuDrawer::Range range;
    range.half = 2;
    UiMenuDrawer::Rows rows;
    rows.compute = false;
    rows.size = 0.04f;
    rows.selectedExtra = 0.0f;
    UiMenuDrawer::Spacing spacing;
    spacing.spacing = 0.01f;
    struct Case {
        i32 selection;
        u32 flags;
        std::vector<DrawnRow> rows;
    };
    const Case cases[] = {
        // Three items in a window of five: the items fill its last three rows.
        {1, UiMenuDrawer::kScrolling, {{0, 0.2f}, {1, 0.25f}, {2, 0.3f}}},
        // Unclamped, at the top: the selection stays in the window's middle.
        {0, UiMenuDrawer::kScrolling | UiMenuDrawer::kUnclamped, {{0, 0.2f}, {1, 0.25f}, {2, 0.3f}}},
        {1, UiMenuDrawer::kScrolling | UiMenuDrawer::kUnclamped, {{0, 0.15f}, {1, 0.2f}, {2, 0.25f}}},
    };
    for (const Case& c : cases) {
        g_drawnRows.clear();
        const UiMenuDrawer d(items, c.selection, f32(c.selection), Vec2{0.1f, 0.1f}, range, rows, {}, spacing, {},
                             c.flags);
        d.Draw();
        ASSERT_EQ(g_drawnRows.size(), c.rows.size()) << c.selection << " " << c.flags;
        for (size_t i = 0; i < c.rows.size(); ++i) {
            EXPECT_EQ(g_drawnRows[i].index, c.rows[i].index);
            EXPECT_NEAR(g_drawnRows[i].y, c.rows[i].y, 1e-5f) << "row " << c.rows[i].index;
        }
    }
}

TEST(TimeFormat, CutsToTheLastShownDecimal) {
    struct Case {
        const char* format;  // "time", "seconds" or "signed"
        i32 steps;
        i32 decimals;
        u32 flags;
        const char* expected;
    };
    const Case cases[] = {
        {"time", 3723, 2, 0, "1:02.05"},
        {"time", -1, 2, 0, "--:--.--"},
        {"time", 3723, 0, 1, "--:--"},
        {"time", 3599, 0, 0, "0:59"},      // 59.98 s: cut, never 0:60
        {"time", 3599, 1, 0, "0:59.9"},
        {"time", 0, 3, 0, "0:00.000"},
        {"time", 216000, 0, 0, "60:00"},
        {"seconds", 90, 2, 0, "1.50"},     // under a minute: seconds only
        {"seconds", 3599, 0, 0, "59"},
        {"seconds", 3723, 2, 0, "1:02.05"},
        {"seconds", -90, 1, 0, "-1.5"},
        {"signed", 0, 2, 0, " 00.00"},     // 0 with no flags: a blank for the sign
        {"signed", 0, 2, 1, "+00.00"},
        {"signed", 0, 2, 2, "-00.00"},
        {"signed", 90, 2, 0, "+01.50"},
        {"signed", -3723, 2, 0, "-1:02.05"},
        {"signed", 3599, 0, 0, "+59"},
    };
    for (const Case& c : cases) {
        char out[32];
        const std::string f = c.format;
        if (f == "time") TimeFormat::FormatTime(out, sizeof out, c.steps, c.decimals, c.flags);
        if (f == "seconds") TimeFormat::FormatSeconds(out, sizeof out, c.steps, c.decimals);
        if (f == "signed") TimeFormat::FormatTimeSigned(out, sizeof out, c.steps, c.decimals, c.flags);
        EXPECT_STREQ(out, c.expected) << c.format << " " << c.steps << " " << c.decimals;
    }
    EXPECT_FLOAT_EQ(TimeFormat::StepsToSeconds(60), 1.0000001f);
}

}  // namespace menu_test
