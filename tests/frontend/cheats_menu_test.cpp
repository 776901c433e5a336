// The cheats menu on a real screen stack: the code map both ways, the word
// written back on back only, the preview switch (exactly one while shown,
// the list's cursor while the list is open, none after leaving) and locked
// choices that preview but cannot be chosen.
#include <gtest/gtest.h>

#include "core/tweak/tweak_kinds.h"
#include "frontend/cheats_menu.h"
#include "tests/frontend/frontend_fixture.h"
#include "tests/ui/pad_events.h"
#include "track/cheats.h"
#include "ui/popups.h"
#include "ui/screen_stack.h"

namespace cheats_menu_test {

const char* Words(TextId) { return "x"; }

TEST(CheatCodes, IndexAndCodeMapBothWays) {
    const u32 codes[] = {0, 3, 4, 5, 6, 8, 9, 11, 12, 13, 14};
    for (i32 i = 0; i < CheatCodes::kChoices; ++i) {
        EXPECT_EQ(CheatCodes::CodeOf(i), codes[i]);
        EXPECT_EQ(CheatCodes::IndexOf(codes[i]), i);
    }
    for (u32 code : {1u, 2u, 7u, 10u, 15u, 16u, 0x3FFFu}) EXPECT_EQ(CheatCodes::IndexOf(code), 0) << code;
    EXPECT_EQ(CheatCodes::CodeOf(-1), 0u);
    EXPECT_EQ(CheatCodes::CodeOf(11), 0u);
    // Bits 14 and 15 come from their lines; bits above 15 are kept.
    EXPECT_EQ(CheatCodes::Pack(0x12340007u, 0, true, false), 0x12340000u | 0x4000u);
    EXPECT_EQ(CheatCodes::Pack(0xC000u, 8, false, true), 0x8000u | 12u);
}

class CheatsMenuTest : public FrontendTest::Fixture {
protected:
    void SetUp() override {
        Start(Words);
        Popup::InitScreens();
        ScreenStack::Init(16);
        CheatsMenu::hasItem = [](i32 cheat) { return cheat != Cheats::kMosaic; };
    }
    void TearDown() override {
        CheatsMenu::hasItem = saved;
        Cheats::ResetInitAndRender();
        Stop();
    }
    void Show(u32* word) {
        ScreenStack::ShowScreen(&menu, nullptr, CheatsMenu::MakeParams(word, true), -1, 1, true);
        Updates(30);
    }
    static void Updates(int n) {
        for (int i = 0; i < n; ++i) ScreenStack::Update();
    }
    static i32 RenderSwitchesOn(u32* which) {
        i32 on = 0;
        for (u32 c = 0; c < Cheats::kCount; ++c) {
            if (Cheats::render[c].Get()) {
                ++on;
                *which = c;
            }
        }
        return on;
    }

    bool (*saved)(i32) = CheatsMenu::hasItem;
    CheatsMenu menu;
};

TEST_F(CheatsMenuTest, OnePreviewAtATimeAndNoneAfterLeaving) {
    u32 word = 0x10000u | 0x8000u | Cheats::kBrringadingding;  // code 7: not in the list
    Show(&word);
    EXPECT_EQ(CheatsMenu::LineAt(CheatsMenu::kVisual).value, 0);
    EXPECT_EQ(CheatsMenu::LineAt(CheatsMenu::kTurbo).value, 1);
    u32 which = 99;
    EXPECT_EQ(RenderSwitchesOn(&which), 0) << "none is previewed for 'none'";
    // Open the visual line's list and move down: toon, then wireframe.
    UiTest::UpdateWithPress(ScreenEvent::kConfirm);
    Updates(12);
    ASSERT_EQ(ScreenStack::GetScreen(3), &EnumPopup::Get());
    UiTest::UpdateWithPress(ScreenEvent::kDown);
    Updates(8);
    ASSERT_EQ(RenderSwitchesOn(&which), 1);
    EXPECT_EQ(which, u32(Cheats::kToon));
    UiTest::UpdateWithPress(ScreenEvent::kDown);
    Updates(8);
    ASSERT_EQ(RenderSwitchesOn(&which), 1);
    EXPECT_EQ(which, u32(Cheats::kWireframe));
    UiTest::UpdateWithPress(ScreenEvent::kConfirm);
    Updates(12);
    EXPECT_EQ(CheatsMenu::LineAt(CheatsMenu::kVisual).value, 2);
    ASSERT_EQ(RenderSwitchesOn(&which), 1);
    EXPECT_EQ(which, u32(Cheats::kWireframe));
    // Back writes the word: wireframe's code, bit 14 cleared (code 7 was
    // not bit 14), bit 15 and the high bits kept.
    UiTest::UpdateWithPress(ScreenEvent::kBack);
    Updates(30);
    EXPECT_EQ(word, 0x10000u | 0x8000u | u32(Cheats::kWireframe));
    EXPECT_EQ(RenderSwitchesOn(&which), 0) << "leaving switches every preview off";
}

TEST_F(CheatsMenuTest, ALockedChoicePreviewsButCannotBeChosen) {
    u32 word = 0;
    Show(&word);
    const CheatLine& visual = CheatsMenu::LineAt(CheatsMenu::kVisual);
    EXPECT_EQ(visual.entries[0].enabled, 1);
    EXPECT_EQ(visual.entries[8].enabled, 0) << "mosaic is locked";
    UiTest::UpdateWithPress(ScreenEvent::kConfirm);
    Updates(12);
    for (int i = 0; i < 8; ++i) {
        UiTest::UpdateWithPress(ScreenEvent::kDown);
        Updates(8);
    }
    u32 which = 0;
    ASSERT_EQ(RenderSwitchesOn(&which), 1);
    EXPECT_EQ(which, u32(Cheats::kMosaic));
    UiTest::UpdateWithPress(ScreenEvent::kConfirm);
    Updates(12);
    EXPECT_EQ(ScreenStack::GetScreen(3), &EnumPopup::Get()) << "the list stays open";
    EXPECT_EQ(visual.value, 0);
}

}  // namespace cheats_menu_test
