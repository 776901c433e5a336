// The player options and bike setup pages on a real screen stack, driven
// by the pad's words and typed characters: their value items open the
// value and list pop-ups bound to the profile, the sound options open with
// history, a set-up is stored under a typed name and chosen again, and back
// marks a changed set-up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "career/player_profiles.h"
#include "career/saved_settings.h"
#include "core/input/input_history.h"
#include "core/input/pads.h"
#include "core/memory/memory_context.h"
#include "core/shell/app.h"
#include "core/shell/game_flags.h"
#include "core/text/text.h"
#include "frontend/player_popups.h"
#include "frontend/sound_options_menu.h"
#include "platform/input/input.h"
#include "tests/support/fake_clock.h"
#include "tests/ui/cue_recorder.h"
#include "tests/ui/pad_events.h"
#include "tests/ui/stack_rig.h"
#include "ui/popups.h"
#include "ui/screen_stack.h"

namespace player_popups_test {

std::vector<i32> g_results;
void Record(ScreenParams*, i32 result) { g_results.push_back(result); }

class PlayerPopupsTest : public ::testing::Test {
protected:
    void SetUp() override {
        SavedSettings::Create();
        for (i32 i = 0; i < PlayerProfiles::kCount; ++i) PlayerProfiles::Get(i).Reset();
        PlayerProfiles::activeCount = 1;
        PlayerProfiles::active[0] = 0;
        SoundOptionsMenu::InitScreens();
        Popup::InitScreens();
        PlayerPopups::InitScreens();
        UiTest::StartStack();
        g_results.clear();
    }
    void TearDown() override {
        UiTest::StopStack();
        PlayerProfiles::activeCount = 0;
        SavedSettings::Create();
        for (i32 i = 0; i < PlayerProfiles::kCount; ++i) PlayerProfiles::Get(i).Reset();
    }
    static void Updates(int n) {
        for (int i = 0; i < n; ++i) ScreenStack::Update();
    }
    static void Press(u32 bits) {
        UiTest::UpdateWithPress(bits);
        Updates(12);
    }
    static void Type(const std::string& text) {
        TestSupport::FakeClock::Advance(1000000000);
        for (const char c : text) InputHistory::Push(u32(u8(c)));
    }

    TestSupport::FakeClock clock;
    UiTest::CueRecorder cues;
};

TEST_F(PlayerPopupsTest, PlayerOptionsBindTheProfileAndOpenTheSoundOptions) {
    PlayerProfile& profile = PlayerProfiles::Get(0);
    profile.record.rumble = 2;
    PlayerPopups::ShowPlayerSettings();
    Updates(25);
    ASSERT_EQ(ScreenStack::GetScreen(1), &PlayerOptionsMenu::Get());
    EXPECT_EQ(PlayerOptionsMenu::Get().player, 0);
    // Vibration: two steps up in the value pop-up, confirmed.
    Press(0x80);
    Press(0x80);
    Press(0x100);
    ASSERT_EQ(ScreenStack::GetScreen(3), &IntPopup::Get());
    Press(0x20);
    Press(0x20);
    Press(0x100);
    EXPECT_EQ(profile.record.rumble, 4);
    // Rider names: a list pop-up; one up, confirmed.
    Press(0x80);
    Press(0x100);
    ASSERT_EQ(ScreenStack::GetScreen(3), &EnumPopup::Get());
    Press(0x40);
    Press(0x100);
    EXPECT_EQ(profile.record.nameDisplay, 1);
    // The split-screen layout lives in the settings record.
    Press(0x80);
    Press(0x80);
    Press(0x100);
    Press(0x80);
    Press(0x100);
    EXPECT_EQ(SavedSettings::game.record.splitOrientation, 1);
    // The sound options, over the page with history; back returns to it.
    for (int i = 0; i < 5; ++i) Press(0x40);
    Press(0x100);
    ASSERT_EQ(ScreenStack::GetScreen(1), &OptionsMenu::Get());
    Updates(20);
    Press(0x200);
    EXPECT_EQ(ScreenStack::GetScreen(1), &PlayerOptionsMenu::Get());
}

TEST_F(PlayerPopupsTest, WithNoPlayerEveryItemIsDisabled) {
    PlayerProfiles::activeCount = 2;
    PlayerProfiles::active[1] = 1;
    PlayerPopups::ShowPlayerSettings();
    Updates(25);
    EXPECT_EQ(PlayerOptionsMenu::Get().player, -1);
    const i32 rumble = PlayerProfiles::Get(0).record.rumble;
    Press(0x100);
    Press(0x80);
    Press(0x80);
    Press(0x100);
    EXPECT_EQ(ScreenStack::GetScreen(1), &PlayerOptionsMenu::Get());
    EXPECT_EQ(ScreenStack::Active(3), nullptr);
    EXPECT_EQ(PlayerProfiles::Get(0).record.rumble, rumble);
}

TEST_F(PlayerPopupsTest, BikeSetupStoresANamedSetupAndMarksAChange) {
    PlayerProfile& profile = PlayerProfiles::Get(0);
    ScreenStack::SetCurrentPlayer(0);
    PlayerPopups::ShowBikeSetup(Record);
    Updates(25);
    ASSERT_EQ(ScreenStack::GetScreen(1), &BikeSetupMenu::Get());
    const i32 gears = profile.setup.a;
    // Gear ratios one step up.
    Press(0x100);
    Press(gears < 3 ? 0x20 : 0x10);
    Press(0x100);
    EXPECT_NE(profile.setup.a, gears);
    // Stored under a typed name in the first slot without one.
    for (int i = 0; i < 5; ++i) Press(0x80);
    Press(0x100);
    ASSERT_EQ(ScreenStack::GetScreen(3), &TextEntryPopup::Get());
    Type("Wet Race");
    Updates(1);
    // Return under the freshly typed text does not finish it; the pad does.
    EXPECT_EQ(Pads::confirmSuppressed, 1u);
    Press(0x100);
    // (A fresh profile names set-up 0 "Default".)
    EXPECT_STREQ(profile.record.bikeSetups[0].name, "Default");
    EXPECT_STREQ(profile.record.bikeSetups[1].name, "Wet Race");
    EXPECT_EQ(BikeSetupFields::Unpack(profile.record.bikeSetups[1].word), profile.setup);
    // The stored set-ups: the named ones are enabled, the others are not;
    // the second chosen becomes the one edited.
    Press(0x80);
    Press(0x100);
    ASSERT_EQ(ScreenStack::GetScreen(3), &EnumPopup::Get());
    EXPECT_EQ(EnumPopup::Get().itemCount, i32(ProfileLayout::kBikeSetupCount));
    EXPECT_EQ(EnumPopup::Get().items[1].flags & UiMenuFlag::kDimmed, 0u);
    EXPECT_NE(EnumPopup::Get().items[2].flags & UiMenuFlag::kDimmed, 0u);
    Press(0x80);
    Press(0x100);
    EXPECT_EQ(profile.setupIndex, 1);
    EXPECT_EQ(profile.setupModified, 0);
    // Back after a change: marked, and the caller hears -2.
    Press(0x40);
    Press(0x40);
    for (int i = 0; i < 4; ++i) Press(0x40);
    Press(0x100);
    Press(profile.setup.a < 3 ? 0x20 : 0x10);
    Press(0x100);
    Press(0x200);
    EXPECT_EQ(profile.setupModified, 1);
    EXPECT_EQ(g_results, (std::vector<i32>{-2}));
    EXPECT_EQ(ScreenStack::GetScreen(1), nullptr);
}

}  // namespace player_popups_test
