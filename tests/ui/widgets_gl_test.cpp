// The widgets drawn headless through the OpenGL device at 640 x 480: the
// title emblem, value bars, the colour picker, the initials mid-roll, the
// on-screen keyboard with shift and symbols on, the list pop-up with a
// disabled entry and the save warning. Each picture is probed where the
// layout puts its parts; with VELKOR_GOLDEN_PNG=1 it is kept in build/ to be
// looked at.
#include <gtest/gtest.h>

#include <algorithm>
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
#include "ui/colour_picker.h"
#include "ui/emblem.h"
#include "ui/initials_entry.h"
#include "ui/popup_frame.h"
#include "ui/popups.h"
#include "ui/rider_exp_bar.h"
#include "ui/safe_area.h"
#include "ui/screen_stack.h"
#include "ui/shapes.h"
#include "ui/text_entry.h"
#include "ui/value_bar.h"

namespace widgets_gl_test {

using UiTest::kCardHeight;
using UiTest::kCardWidth;

const char* Words(TextId id) {
    switch (id) {
    case TextIds::kPromptMove: return "Move";
    case TextIds::kPromptSelect: return "Select";
    case TextIds::kPromptBack: return "Back";
    case TextIds::kKeyShift: return "Shift";
    case TextIds::kKeySymbols: return "Symbols";
    case TextIds::kKeyDelete: return "Delete";
    case TextIds::kKeyDone: return "Done";
    case TextIds::kKeySpace: return "Space";
    case TextIds::kSaveWarning: return "Saving. Please do not switch off or quit the game.";
    default: return "";
    }
}

struct Rgb {
    int r, g, b;
};

class WidgetsGl : public UiTest::UiStackGlTest {
protected:
    WidgetsGl() : UiStackGlTest(Words) {}
    void SetUp() override {
        Popup::InitScreens();
        UiStackGlTest::SetUp();
    }

    // The frame as drawn by draw(), kept as build/NAME.png when asked.
    template <typename F>
    std::vector<u32> Picture(const char* name, F draw) {
        Begin(false);
        draw();
        std::vector<u32> frame = Finish();
        if (std::getenv("VELKOR_GOLDEN_PNG")) {
            UiGolden::WritePng(std::string(VELKOR_BINARY_DIR) + "/" + name + ".png", kCardWidth, kCardHeight, frame);
        }
        return frame;
    }
};

Rgb At(const std::vector<u32>& frame, f32 x, f32 y) {
    const u32 px = u32(x * kCardWidth), py = u32(y / 0.75f * kCardHeight);
    const u32 c = frame[py * kCardWidth + px];
    return {int((c >> 16) & 0xFF), int((c >> 8) & 0xFF), int(c & 0xFF)};
}

::testing::AssertionResult Near(const Rgb& got, int r, int g, int b, int tolerance) {
    if (std::abs(got.r - r) <= tolerance && std::abs(got.g - g) <= tolerance && std::abs(got.b - b) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << got.r << ", " << got.g << ", " << got.b << " is not near " << r << ", " << g
                                         << ", " << b;
}

// Pixels of a rectangle near a colour.
f32 Share(const std::vector<u32>& frame, Vec2 min, Vec2 max, int r, int g, int b, int tolerance) {
    u32 hit = 0, all = 0;
    for (u32 py = u32(min.y / 0.75f * kCardHeight); py < u32(max.y / 0.75f * kCardHeight); ++py) {
        for (u32 px = u32(min.x * kCardWidth); px < u32(max.x * kCardWidth); ++px) {
            const u32 c = frame[py * kCardWidth + px];
            ++all;
            hit += std::abs(int((c >> 16) & 0xFF) - r) <= tolerance && std::abs(int((c >> 8) & 0xFF) - g) <= tolerance &&
                   std::abs(int(c & 0xFF) - b) <= tolerance;
        }
    }
    return all ? f32(hit) / f32(all) : 0.0f;
}

// The middle of a piece's four points in the rectangle.
Vec2 PieceCentre(const Vec2& min, const Vec2& max, i32 piece) {
    Vec2 sum;
    for (i32 k = 0; k < 4; ++k) {
        Vec2 p;
        UiPanel::MapPoint(min, max.x - min.x, max.y - min.y, UiPanel::PiecePoints(piece)[k], &p);
        sum.x += p.x / 4.0f;
        sum.y += p.y / 4.0f;
    }
    return sum;
}

TEST_F(WidgetsGl, TheEmblemsPiecesAndTheFlagsThatLeaveThemOut) {
    const Colour pieces[5] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255},
                              {0, 255, 255, 255}};
    const Vec2 aMin{0.05f, 0.05f}, aMax{0.05f + 0.3f * UiLogo::kAspect, 0.35f};
    const Vec2 bMin{0.55f, 0.05f}, bMax{0.55f + 0.2f * UiLogo::kAspect, 0.25f};
    const Vec2 cMin{0.55f, 0.3f}, cMax{0.55f + 0.2f * UiLogo::kAspect, 0.5f};
    const Vec2 dMin{0.05f, 0.45f}, dMax{0.05f + 0.2f * UiLogo::kAspect, 0.65f};
    const std::vector<u32> frame = Picture("widgets_emblem", [&] {
        UiPanel::Draw(aMin, aMax, pieces, Colours::white, Colours::white, 0);
        UiPanel::Draw(bMin, bMax, pieces, Colours::white, Colours::white, UiPanel::kNoPiece0 | UiPanel::kNoPiece2 | UiPanel::kNoPiece4);
        UiPanel::Draw(cMin, cMax, pieces, Colours::white, Colours::white, UiPanel::kNoPieces);
        // The house colours with the caption in the font's emblem glyphs.
        UiPanel::Draw(dMin, dMax, pieces, Colours::white, Colours::white, UiPanel::kHouseColours | UiPanel::kCaption);
    });
    const Rgb colours[5] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {0, 255, 255}};
    for (i32 p = 0; p < 5; ++p) {
        const Vec2 a = PieceCentre(aMin, aMax, p), b = PieceCentre(bMin, bMax, p), c = PieceCentre(cMin, cMax, p);
        EXPECT_TRUE(Near(At(frame, a.x, a.y), colours[p].r, colours[p].g, colours[p].b, 2)) << p;
        const bool left = p == 0 || p == 2 || p == 4;
        const Rgb want = left ? Rgb{0, 0, 0} : colours[p];
        EXPECT_TRUE(Near(At(frame, b.x, b.y), want.r, want.g, want.b, 2)) << p;
        EXPECT_TRUE(Near(At(frame, c.x, c.y), 0, 0, 0, 2)) << p;
    }
    const Vec2 d0 = PieceCentre(dMin, dMax, 0), d1 = PieceCentre(dMin, dMax, 1);
    EXPECT_TRUE(Near(At(frame, d0.x, d0.y), 100, 0, 15, 2));
    EXPECT_TRUE(Near(At(frame, d1.x, d1.y), 102, 102, 102, 2));
    // The caption's first four glyphs in dark red right of point 6.
    Vec2 p6;
    UiPanel::MapPoint(dMin, dMax.x - dMin.x, dMax.y - dMin.y, 6, &p6);
    EXPECT_GT(Share(frame, Vec2{p6.x, p6.y - 0.01f}, Vec2{p6.x + 0.15f, p6.y + 0.05f}, 100, 0, 15, 30), 0.02f);
}

TEST_F(WidgetsGl, ValueBarsWithCellsAndContinuous) {
    const Vec2 aMin{0.1f, 0.1f}, aMax{0.6f, 0.14f};
    const Vec2 bMin{0.1f, 0.3f}, bMax{0.1f + 50 * 0.0084f - 0.05f, 0.32f};
    const std::vector<u32> frame = Picture("widgets_value_bars", [&] {
        ValueBar::Draw(aMin, aMax, 4, 7, 10, 0);
        ValueBar::Draw(bMin, bMax, 10, 30, 50, 0);
    });
    // Cells: 4 yellow, 3 grey 51, 3 of the rest, with black gaps between.
    const f32 y = (aMin.y + aMax.y) / 2.0f;
    for (i32 i = 0; i < 10; ++i) {
        const f32 left = ValueBar::CellLeft(aMin, aMax, 10, i), right = ValueBar::CellLeft(aMin, aMax, 10, i + 1) - 0.002f;
        const Rgb want = i < 4 ? Rgb{255, 255, 0} : (i < 7 ? Rgb{51, 51, 51} : Rgb{30, 30, 30});
        EXPECT_TRUE(Near(At(frame, (left + right) / 2.0f, y), want.r, want.g, want.b, 2)) << i;
    }
    // Continuous: a fifth yellow, two fifths grey, the rest.
    const f32 w = bMax.x - bMin.x, yb = (bMin.y + bMax.y) / 2.0f;
    EXPECT_TRUE(Near(At(frame, bMin.x + 0.1f * w, yb), 255, 255, 0, 2));
    EXPECT_TRUE(Near(At(frame, bMin.x + 0.4f * w, yb), 51, 51, 51, 2));
    EXPECT_TRUE(Near(At(frame, bMin.x + 0.8f * w, yb), 30, 30, 30, 2));
    // No gaps: the whole middle row of the grey part is grey.
    EXPECT_GT(Share(frame, Vec2{bMin.x + 0.25f * w, yb}, Vec2{bMin.x + 0.55f * w, yb + 0.002f}, 51, 51, 51, 2), 0.99f);
}

TEST_F(WidgetsGl, TheRiderExperiencePanel) {
    RiderExpBar::Statistics rider;
    const i32 current[4] = {10, 25, 40, 50}, potential[4] = {30, 25, 45, 50};
    for (i32 i = 0; i < 4; ++i) {
        rider.labels[i] = TextIds::kPromptMove;
        rider.current[i] = current[i];
        rider.potential[i] = potential[i];
    }
    const Vec2 at{0.1f, 0.1f};
    const f32 scale = 2.0f;
    const std::vector<u32> frame = Picture("widgets_rider_exp", [&] { RiderExpBar::Draw(at, rider, scale); });
    for (i32 i = 0; i < 4; ++i) {
        Vec2 min, max;
        RiderExpBar::BarRect(at, scale, i, &min, &max);
        const f32 w = max.x - min.x, y = (min.y + max.y) / 2.0f;
        // Yellow to the current value, grey 51 to the potential, the rest after.
        auto at_ = [&](i32 units) { return At(frame, min.x + (f32(units) + 0.5f) / 50.0f * w, y); };
        EXPECT_TRUE(Near(at_(current[i] - 2), 255, 255, 0, 2)) << i;
        if (potential[i] - current[i] >= 4) {
            EXPECT_TRUE(Near(at_(current[i] + 1), 51, 51, 51, 2)) << i;
        }
        if (potential[i] < 48) {
            EXPECT_TRUE(Near(at_(49), 30, 30, 30, 2)) << i;
        }
        // The label's text left of the bar.
        EXPECT_GT(Share(frame, Vec2{at.x, min.y - 0.01f}, Vec2{min.x - 0.01f, max.y + 0.01f}, 255, 255, 255, 60), 0.02f)
            << i;
    }
    EXPECT_EQ(RiderExpBar::NextStep(), 1);
    for (int i = 0; i < 19; ++i) RiderExpBar::NextStep();
    EXPECT_EQ(RiderExpBar::NextStep(), 0);
}

TEST_F(WidgetsGl, TheColourPickersCorners) {
    const Vec2 min{0.1f, 0.1f}, max{0.9f, 0.6f};
    const std::vector<u32> frame = Picture("widgets_colour_picker", [&] { ColourPicker::Draw(min, max, 4, 7, 1.0f); });
    const f32 w = (max.x - min.x) / 16.0f, h = (max.y - min.y) / 10.0f;
    for (const auto& [row, column] : std::vector<std::pair<i32, i32>>{{0, 0}, {0, 15}, {9, 0}, {9, 15}, {5, 8}}) {
        Colour c;
        ColourPicker::CellColour(c, row, column);
        EXPECT_TRUE(Near(At(frame, min.x + (f32(column) + 0.5f) * w, min.y + (f32(row) + 0.5f) * h), c.r, c.g, c.b, 2))
            << row << " " << column;
    }
    // The cursor's frame darkens the edge of the cell above it.
    Colour above;
    ColourPicker::CellColour(above, 3, 7);
    const Rgb edge = At(frame, min.x + 7.5f * w, min.y + 4.0f * h - 0.0015f);
    EXPECT_LT(edge.r + edge.g + edge.b, (int(above.r) + above.g + above.b) * 3 / 4);
}

TEST_F(WidgetsGl, TheInitialsMidRoll) {
    InitialsEntry e;
    e.SetText("KAZ");
    e.slot = 1;
    e.HandleInput(0x80);  // slot 1 rolls up from 'A' to 'B'
    for (int i = 0; i < 3; ++i) e.Update();
    const Vec2 min{0.3f, 0.2f}, max{0.7f, 0.4f};
    const std::vector<u32> frame = Picture("widgets_initials", [&] { e.Draw(min, max, 1.0f); });
    const f32 third = (max.x - min.x) / 3.0f;
    // The edited slot's white frame, none round the others.
    EXPECT_TRUE(Near(At(frame, min.x + 1.5f * third, min.y + 0.001f), 255, 255, 255, 2));
    EXPECT_TRUE(Near(At(frame, min.x + 0.5f * third, min.y + 0.001f), 40, 40, 40, 2));
    // Every slot shows letter pixels; the rolling one in both halves.
    for (i32 i = 0; i < 3; ++i) {
        EXPECT_GT(Share(frame, Vec2{min.x + f32(i) * third + 0.01f, min.y + 0.01f},
                        Vec2{min.x + f32(i + 1) * third - 0.01f, max.y - 0.01f}, 255, 255, 255, 60),
                  0.02f)
            << i;
    }
    const f32 mid = (min.y + max.y) / 2.0f;
    const Vec2 s0{min.x + third + 0.01f, min.y + 0.01f}, s1{min.x + 2.0f * third - 0.01f, max.y - 0.01f};
    EXPECT_GT(Share(frame, s0, Vec2{s1.x, mid}, 255, 255, 255, 60), 0.01f);
    EXPECT_GT(Share(frame, Vec2{s0.x, mid}, s1, 255, 255, 255, 60), 0.01f);
}

TEST_F(WidgetsGl, TheKeyboardWithShiftAndSymbols) {
    TextEntry entry;
    entry.shift = 1;
    entry.symbols = 1;
    entry.row = 1;
    entry.column = 0;
    entry.SetText("Rider");
    const Vec2 at{0.1f, 0.1f};
    const f32 width = 0.8f, key = 0.08f;
    const std::vector<u32> frame = Picture("widgets_text_entry", [&] { entry.Draw(at, width, 1.0f); });
    // The cursor's key (row 1, column 0) lit dark red round its label "À".
    const f32 gridTop = at.y + 1.5f * key;
    const Vec2 keyMin{at.x, gridTop + key}, keyMax{at.x + key, gridTop + 2.0f * key};
    EXPECT_TRUE(Near(At(frame, keyMin.x + 0.005f, keyMin.y + 0.005f), 100, 0, 15, 2));
    EXPECT_GT(Share(frame, Vec2{keyMin.x + 0.01f, keyMin.y + 0.01f}, Vec2{keyMax.x - 0.01f, keyMax.y - 0.01f}, 255, 255,
                    255, 60),
              0.05f);
    // The glyph stands higher than a plain capital: the grave above it.
    const f32 capTop = keyMin.y + 0.018f;
    EXPECT_GT(Share(frame, Vec2{keyMin.x + 0.02f, keyMin.y + 0.004f}, Vec2{keyMax.x - 0.02f, capTop}, 255, 255, 255, 80),
              0.0f);
    // Another key unlit; the shift and symbols labels in yellow.
    EXPECT_TRUE(Near(At(frame, at.x + key + 0.005f, gridTop + key + 0.005f), 60, 60, 60, 2));
    EXPECT_GT(Share(frame, Vec2{at.x, gridTop + 4.0f * key}, Vec2{at.x + 6.0f * key, gridTop + 5.0f * key}, 255, 255, 0,
                    60),
              0.01f);
    // The text line holds the text.
    EXPECT_GT(Share(frame, at, Vec2{at.x + 0.3f, at.y + 1.2f * key}, 255, 255, 255, 60), 0.02f);
    // With the font: a text as wide as the most allowed takes no more.
    TextEntry narrow;
    narrow.SetMaxWidth(0.05f);
    i32 added = 0;
    while (added < 50 && narrow.AddChar('W')) ++added;
    EXPECT_GT(added, 0);
    EXPECT_LT(added, 50);
    EXPECT_LE(UiText::Width(TextStyle::Sized(16.0f, Colours::white), narrow.text), 0.05f);
}

TEST_F(WidgetsGl, TheListPopUpWithADisabledEntry) {
    const NameEntry entries[] = {{Text::kNoText, "Chase camera", 1}, {Text::kNoText, "Cockpit camera", 0},
                                 {Text::kNoText, "Wheel camera", 1}, NameEntry{}};
    i32 value = 0;
    NameList list;
    list.value = &value;
    list.entries = entries;
    list.descriptionText = "The view the race starts with.";
    EnumPopup::Show(&list, false, nullptr);
    for (int i = 0; i < 10; ++i) ScreenStack::Update();
    const std::vector<u32> frame = Picture("widgets_enum_popup", [] {
        Vec2 min, max;
        UiSafeArea::Get43(min, max, false);
        UiRect::Draw(min, max, Colour{30, 34, 44, 255}, 0);
        ScreenStack::DrawAll();
    });
    const EnumPopup& p = EnumPopup::Get();
    EXPECT_TRUE(Near(At(frame, 0.5f, p.windowMin.y - 0.0035f), 255, 255, 255, 2));
    EXPECT_TRUE(Near(At(frame, p.windowMin.x - 0.0035f, (p.windowMin.y + p.windowMax.y) / 2.0f), 255, 255, 255, 2));
    EXPECT_TRUE(Near(At(frame, p.windowMin.x + 0.005f, p.windowMin.y + 0.005f), 0, 0, 0, 2));
    // The bar above the prompts in grey 0.4144.
    EXPECT_TRUE(Near(At(frame, p.windowMin.x + 0.05f, Popup::ButtonBarTop() + 0.003f), 105, 105, 105, 2));
    // The disabled entry's text is dimmed: its brightest pixel is darker
    // than the enabled entry's below it.
    auto brightest = [&](i32 row) {
        const f32 top = p.listAt.y + f32(row) * (p.rowSize + p.rowGap) + p.selectedExtra;
        int most = 0;
        for (u32 py = u32(top / 0.75f * kCardHeight); py < u32((top + p.rowSize) / 0.75f * kCardHeight); ++py) {
            for (u32 px = u32(p.listAt.x * kCardWidth); px < u32((p.listAt.x + p.listWidth) * kCardWidth); ++px) {
                const u32 c = frame[py * kCardWidth + px];
                most = std::max(most, int((c >> 8) & 0xFF));
            }
        }
        return most;
    };
    EXPECT_GT(brightest(2), 180);
    EXPECT_LT(brightest(1), 130);
    EXPECT_GT(brightest(1), 60);
}

TEST_F(WidgetsGl, TheSaveWarning) {
    SaveWarning::Show(nullptr, 0);
    for (int i = 0; i < 10; ++i) ScreenStack::Update();
    const std::vector<u32> frame = Picture("widgets_save_warning", [] {
        Vec2 min, max;
        UiSafeArea::Get43(min, max, false);
        UiRect::Draw(min, max, Colour{30, 34, 44, 255}, 0);
        ScreenStack::DrawAll();
    });
    const SaveWarning& w = SaveWarning::Get();
    // A window as tall as its text's two lines and their gaps, in the
    // middle of the safe area.
    const f32 middle = (UiSafeArea::Top() + UiSafeArea::Bottom()) / 2.0f;
    EXPECT_LT(w.windowMax.y - w.windowMin.y, 0.1f);
    EXPECT_NEAR((w.windowMin.y + w.windowMax.y) / 2.0f, middle, 0.001f);
    EXPECT_TRUE(Near(At(frame, 0.5f, w.windowMin.y - 0.0035f), 255, 255, 255, 2));
    EXPECT_TRUE(Near(At(frame, w.windowMax.x + 0.0035f, middle), 255, 255, 255, 2));
    // The warning's text in the middle of the window, black round it.
    EXPECT_GT(Share(frame, Vec2{w.windowMin.x + 0.05f, w.windowMin.y}, Vec2{w.windowMax.x - 0.05f, w.windowMax.y}, 255,
                    255, 255, 40),
              0.02f);
    EXPECT_TRUE(Near(At(frame, w.windowMin.x + 0.005f, w.windowMin.y + 0.005f), 0, 0, 0, 2));
    // No bar above the prompts: black along the window's foot.
    EXPECT_TRUE(Near(At(frame, w.windowMin.x + 0.05f, w.windowMax.y - 0.003f), 0, 0, 0, 2));
}

}  // namespace widgets_gl_test
