// The standard screens drawn headless through the OpenGL device at
// 640 x 480 by the real stack: an alert over a menu page, then the page
// alone before and after two moves down. The pictures are probed where the
// layout puts each part and kept in build/ to be looked at.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/input/pads.h"
#include "core/memory/memory_context.h"
#include "core/shell/app.h"
#include "core/shell/game_flags.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "platform/input/input.h"
#include "tests/ui/golden_png.h"
#include "tests/ui/pad_events.h"
#include "tests/ui/ui_stack_gl_fixture.h"
#include "ui/alert_screen.h"
#include "ui/button_prompts.h"
#include "ui/menu_screen.h"
#include "ui/safe_area.h"
#include "ui/screen_stack.h"
#include "ui/shapes.h"

namespace screens_gl_test {

using UiTest::kCardHeight;
using UiTest::kCardWidth;

const char* EnglishWords(TextId id) {
    switch (id) {
    case TextIds::kPromptMove: return "Move";
    case TextIds::kPromptSelect: return "Select";
    case TextIds::kPromptBack: return "Back";
    default: return "";
    }
}

constexpr Colour kBackdrop{30, 34, 44, 255};

class ScreensGl : public UiTest::UiStackGlTest {
protected:
    ScreensGl() : UiStackGlTest(EnglishWords) {}

    std::vector<u32> DrawFrame(const char* name) {
        Begin(false);
        Vec2 min, max;
        UiSafeArea::Get43(min, max, false);
        UiRect::Draw(min, max, kBackdrop, 0);
        ScreenStack::DrawAll();
        std::vector<u32> frame = Finish();
        UiGolden::WritePng(std::string(VELKOR_BINARY_DIR) + "/" + name + ".png", kCardWidth, kCardHeight, frame);
        return frame;
    }
    static void Updates(int n) {
        for (int i = 0; i < n; ++i) ScreenStack::Update();
    }
    static void Press(u32 bits) { UiTest::UpdateWithPress(bits); }
};

// The pixel at a point of the screen (x 0..1, y 0..0.75).
u32 At(const std::vector<u32>& frame, f32 x, f32 y) {
    const u32 px = u32(x * kCardWidth), py = u32(y / 0.75f * kCardHeight);
    return frame[py * kCardWidth + px] & 0xFFFFFF;
}

::testing::AssertionResult Near(u32 got, u32 r, u32 g, u32 b, int tolerance) {
    const int dr = int((got >> 16) & 0xFF) - int(r), dg = int((got >> 8) & 0xFF) - int(g), db = int(got & 0xFF) - int(b);
    if (std::abs(dr) <= tolerance && std::abs(dg) <= tolerance && std::abs(db) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << std::hex << got << " is not near " << std::dec << r << ", " << g << ", " << b;
}

// Pixels of a rectangle whose channels all stay at or under level.
f32 DarkShare(const std::vector<u32>& frame, Vec2 min, Vec2 max, u32 level) {
    u32 dark = 0, all = 0;
    for (u32 py = u32(min.y / 0.75f * kCardHeight); py < u32(max.y / 0.75f * kCardHeight); ++py) {
        for (u32 px = u32(min.x * kCardWidth); px < u32(max.x * kCardWidth); ++px) {
            const u32 c = frame[py * kCardWidth + px];
            ++all;
            if (((c >> 16) & 0xFF) <= level && ((c >> 8) & 0xFF) <= level && (c & 0xFF) <= level) ++dark;
        }
    }
    return all ? f32(dark) / f32(all) : 0.0f;
}

UiMenuItem Item(const char* text) { return UiMenuItem{UiMenuFlag::kString, reinterpret_cast<std::uintptr_t>(text), 0}; }

// The accent's solid start in the selection bar of a row (0.004 into it).
Vec2 AccentOf(const UiMenuDrawer& d, i32 row) {
    const f32 r = d.rows.size, g = d.rows.selectedExtra;
    const f32 top = d.position.y + f32(row - d.range.first) * (r + d.spacing.spacing);
    return {d.position.x - 0.01f + 0.004f, top + (r + g) / 2.0f};
}

TEST_F(ScreensGl, AnAlertOverAMenuPageThenThePageAloneAsItsSelectionMoves) {
    const UiMenuItem page[] = {Item("Music volume: 6"), Item("Effects volume: 10"),
                               Item("Soundtrack: Sample Soundtrack"), Item("Stop soundtrack"), UiMenuItem{}};
    MenuScreen menu;
    ScreenStack::ShowScreen(&menu, nullptr, MenuScreen::Params("Sound Options", page, nullptr, 0, 0), -1, 1, false);
    const UiMenuItem answers[] = {Item("Overwrite"), Item("Do not overwrite"), UiMenuItem{}};
    ScreenStack::AlertText text;
    text.format = "Game settings is damaged and cannot be loaded.\nOverwrite it with new data?";
    ScreenStack::AlertMenu question;
    question.items = answers;
    question.flags = 1;
    ScreenStack::ShowAlert(text, question, nullptr, 3, -1, 0, 0);
    Updates(25);

    const std::vector<u32> alert = DrawFrame("screens_alert");
    const AlertScreen& a = AlertScreen::Get();
    // The window fits what it holds: its two lines, its answers and its
    // prompt line, in the middle of the safe area.
    const f32 middle = (UiSafeArea::Top() + UiSafeArea::Bottom()) / 2.0f;
    EXPECT_NEAR((a.windowMin.y + a.windowMax.y) / 2.0f, middle, 0.002f);
    EXPECT_LT(a.windowMax.y - a.windowMin.y, 0.3f);
    EXPECT_LT(a.messageBottom, a.menuTop);
    EXPECT_LT(a.menuTop, a.promptTop);
    const f32 mid = (a.windowMin.y + a.windowMax.y) / 2.0f;
    // The window's white border strips.
    EXPECT_TRUE(Near(At(alert, 0.5f, a.windowMin.y - 0.0035f), 255, 255, 255, 2));
    EXPECT_TRUE(Near(At(alert, a.windowMin.x - 0.0035f, mid), 255, 255, 255, 2));
    EXPECT_TRUE(Near(At(alert, a.windowMax.x + 0.0035f, mid), 255, 255, 255, 2));
    EXPECT_TRUE(Near(At(alert, 0.5f, a.windowMax.y + 0.0035f), 255, 255, 255, 2));
    // The screen behind dimmed by 0.6136.
    EXPECT_TRUE(Near(At(alert, 0.01f, 0.4f), 11, 13, 17, 2));
    // The selection bar's dark red accent on the second answer, none on the first.
    ScreenParams shown = ScreenStack::Active(3)->params;
    UiMenuDrawer list(answers, 1, 1.0f, Vec2{}, {}, {}, {}, {}, UiMenuDrawer::Sizes{15.3216f, 2.0f}, 0);
    list.position = {(a.windowMin.x + a.windowMax.x) / 2.0f - list.width.width / 2.0f, a.menuTop};
    EXPECT_EQ(shown.Int(7), 1);
    EXPECT_TRUE(Near(At(alert, AccentOf(list, 1).x, AccentOf(list, 1).y), 100, 0, 15, 3));
    EXPECT_TRUE(Near(At(alert, AccentOf(list, 0).x, list.position.y + 0.5f * list.rows.size), 0, 0, 0, 3));
    // A black body beside the answers.
    EXPECT_GT(DarkShare(alert, Vec2{a.windowMin.x + 0.01f, a.menuTop}, Vec2{a.windowMin.x + 0.1f, a.promptTop - 0.02f}, 4),
              0.999f);
    // Prompt glyphs on the window's own prompt line: the picture of "u" at
    // its left end, of "A" towards its right.
    const f32 line = a.promptTop;
    const f32 left = a.windowMin.x + 0.01f, right = a.windowMax.x - 0.01f;
    EXPECT_LT(DarkShare(alert, Vec2{left, line}, Vec2{left + 0.02f, line + 0.02f}, 20), 0.9f);
    EXPECT_LT(DarkShare(alert, Vec2{right - 0.15f, line}, Vec2{right - 0.07f, line + 0.02f}, 20), 0.9f);
    // Nothing of them outside it.
    EXPECT_GT(DarkShare(alert, Vec2{0.0f, line}, Vec2{a.windowMin.x - 0.01f, line + 0.02f}, 20), 0.999f);

    // The alert answered and gone: the page alone, then two moves down.
    Press(0x100);
    Updates(10);
    ASSERT_EQ(ScreenStack::Active(3), nullptr);
    const std::vector<u32> before = DrawFrame("screens_menu_before");
    const UiMenuDrawer d0 = MenuScreen::Drawer(ScreenStack::Active(1)->params);
    Press(0x80);
    Updates(6);
    Press(0x80);
    Updates(6);
    const std::vector<u32> after = DrawFrame("screens_menu_after");
    const UiMenuDrawer d2 = MenuScreen::Drawer(ScreenStack::Active(1)->params);
    EXPECT_EQ(d2.selection, 2);
    EXPECT_TRUE(Near(At(before, AccentOf(d0, 0).x, AccentOf(d0, 0).y), 100, 0, 15, 3));
    EXPECT_FALSE(Near(At(before, AccentOf(d2, 2).x, AccentOf(d2, 2).y), 100, 0, 15, 30));
    EXPECT_TRUE(Near(At(after, AccentOf(d2, 2).x, AccentOf(d2, 2).y), 100, 0, 15, 3));
    EXPECT_FALSE(Near(At(after, AccentOf(d0, 0).x, AccentOf(d0, 0).y), 100, 0, 15, 30));
    // The title box's accent at the top of the safe area.
    EXPECT_TRUE(Near(At(after, UiSafeArea::Left(false) + 0.006f, UiSafeArea::Top() + 0.03f), 100, 0, 15, 3));
}

}  // namespace screens_gl_test
