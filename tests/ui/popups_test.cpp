// The pop-ups on a real screen stack, driven by the pad's words and typed
// characters: the value pop-up's steps, range, sounds and back; the list
// pop-up's disabled entries, change function and no-cancel word; the text
// entry pop-up's done, back and bounded copy; the save warning's frames and
// its three seconds on a stepped clock; the player chooser.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/input/input_history.h"
#include "core/input/pads.h"
#include "core/memory/memory_context.h"
#include "core/shell/app.h"
#include "core/shell/game_flags.h"
#include "core/text/str.h"
#include "platform/input/input.h"
#include "tests/support/fake_clock.h"
#include "tests/ui/cue_recorder.h"
#include "tests/ui/pad_events.h"
#include "tests/ui/stack_rig.h"
#include "tests/ui/ui_fixture.h"
#include "ui/popups.h"
#include "ui/screen_stack.h"
#include "ui/ui_services.h"
#include "ui/value_items.h"

namespace popups_test {

std::vector<i32> g_results;
void Record(ScreenParams*, i32 result) { g_results.push_back(result); }
std::vector<i32> g_changes;
void IntChanged(IntValueItem*, i32 v) { g_changes.push_back(v); }
void ListChanged(NameList*, i32 v) { g_changes.push_back(v); }

// The recording device under a stack in its own memory level.
class PopupsTest : public UiTest::UiRecordingTest {
protected:
    void SetUp() override {
        UiRecordingTest::SetUp();
        Popup::InitScreens();
        UiTest::StartStack();
        g_results.clear();
        g_changes.clear();
    }
    void TearDown() override {
        UiTest::StopStack();
        UiServices::localPlayers = nullptr;
        UiRecordingTest::TearDown();
    }
    static void Updates(int n) {
        for (int i = 0; i < n; ++i) ScreenStack::Update();
    }
    static void Press(u32 bits) { UiTest::UpdateWithPress(bits); }
    // Updates with a frame drawn after each.
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            ScreenStack::Update();
            ScreenStack::DrawAll();
        }
    }

    UiTest::CueRecorder cues;
    UiTest::TestFont font;
    TestSupport::FakeClock clock;
};

TEST_F(PopupsTest, TheValuePopUpStepsWithinItsRange) {
    i32 volume = 9;
    IntValueItem item(Text::kNoText, &volume, 0, 10, IntValueItem::kPlain);
    item.onChange = IntChanged;
    IntPopup::Show(&item, Record);
    Updates(10);
    cues.Cues().clear();
    Press(0x20);
    EXPECT_EQ(volume, 10);
    // At its maximum right is silent and tells nobody.
    Press(0x20);
    EXPECT_EQ(volume, 10);
    EXPECT_EQ(cues.Cues(), (std::vector<u32>{15}));
    EXPECT_EQ(g_changes, (std::vector<i32>{10}));
    for (int i = 0; i < 14; ++i) Press(0x10);
    EXPECT_EQ(volume, 0);
    EXPECT_EQ(g_changes.size(), 11u);
    Press(0x100);
    EXPECT_EQ(g_results, (std::vector<i32>{0}));
    EXPECT_EQ(volume, 0);
    EXPECT_EQ(ScreenStack::Active(3), nullptr);
}

TEST_F(PopupsTest, BackAfterThreeStepsRestoresTheOpeningValue) {
    i32 value = 4;
    IntValueItem item(Text::kNoText, &value, 0, 20, IntValueItem::kPlain);
    item.step = 2;
    IntPopup::Show(&item, Record);
    Updates(10);
    for (int i = 0; i < 3; ++i) Press(0x20);
    EXPECT_EQ(value, 10);
    // Other buttons are not handled.
    Press(0x400);
    Press(0x200);
    EXPECT_EQ(value, 4);
    EXPECT_EQ(g_results, (std::vector<i32>{-2}));
    EXPECT_EQ(ScreenStack::Active(3), nullptr);
}

TEST_F(PopupsTest, ListPopUpSkipsNothingButRefusesDisabledEntries) {
    const NameEntry entries[] = {{Text::kNoText, "Off", 1}, {Text::kNoText, "Low", 0}, {Text::kNoText, "High", 1},
                                 NameEntry{}};
    i32 value = 0;
    NameList list;
    list.value = &value;
    list.entries = entries;
    list.onChange = ListChanged;
    EnumPopup::Show(&list, false, Record);
    Updates(10);
    EXPECT_EQ(EnumPopup::Get().itemCount, 3);
    Press(0x80);
    Updates(6);
    EXPECT_EQ(g_changes, (std::vector<i32>{1}));
    // Confirm on the disabled entry: the pop-up stays, the value too.
    Press(0x100);
    EXPECT_EQ(value, 0);
    EXPECT_NE(ScreenStack::Active(3), nullptr);
    Press(0x80);
    Updates(6);
    Press(0x100);
    EXPECT_EQ(value, 2);
    EXPECT_EQ(g_changes, (std::vector<i32>{1, 2}));
    EXPECT_EQ(g_results, (std::vector<i32>{0}));
}

TEST_F(PopupsTest, ListPopUpWithTheNoCancelWordIgnoresBack) {
    const NameEntry entries[] = {{Text::kNoText, "A", 1}, {Text::kNoText, "B", 1}, NameEntry{}};
    i32 value = 3;
    NameList list;
    list.value = &value;
    list.base = -2;  // value 3 is entry 1
    list.entries = entries;
    // A step as the menu would move: held at the ends.
    EXPECT_EQ(EnumPopup::Step(list, +1), 3);
    EXPECT_EQ(EnumPopup::Step(list, -1), 2);
    EnumPopup::Show(&list, true, Record);
    Updates(10);
    EXPECT_EQ(ScreenStack::Active(3)->params.Int(EnumPopup::kSelection), 1);
    Press(0x200);
    EXPECT_NE(ScreenStack::Active(3), nullptr);
    EXPECT_TRUE(g_results.empty());
    Press(0x40);
    Updates(6);
    Press(0x100);
    EXPECT_EQ(value, 2);
    // Without the word back closes and reports -2.
    EnumPopup::Show(&list, false, Record);
    Updates(10);
    Press(0x200);
    EXPECT_EQ(g_results, (std::vector<i32>{0, -2}));
    EXPECT_EQ(value, 2);
}

TEST_F(PopupsTest, ListPopUpShowsAtMost128Entries) {
    std::vector<NameEntry> entries(200, NameEntry{Text::kNoText, "x", 1});
    entries.push_back(NameEntry{});
    i32 value = 150;
    NameList list;
    list.value = &value;
    list.entries = entries.data();
    EnumPopup::Show(&list, false, Record);
    Updates(10);
    EXPECT_EQ(EnumPopup::Get().itemCount, EnumPopup::kMaxEntries);
    EXPECT_EQ(EnumPopup::Get().items[EnumPopup::kMaxEntries].text, 0u);
    // A value past the shown entries starts on the first.
    EXPECT_EQ(ScreenStack::Active(3)->params.Int(EnumPopup::kSelection), 0);
    ScreenStack::DrawAll();
}

TEST_F(PopupsTest, AnEnumerationItemOpensItsOptions) {
    const EnumOption options[] = {{Text::kNoText, "Chase", 0}, {Text::kNoText, "Cockpit", 1}, EnumOption{}};
    i32 camera = 1;
    EnumValueItem item(Text::kNoText, &camera, options, 0);
    item.labelText = "Camera";
    UiMenu::Activate(UiMenuItem{UiMenuFlag::kValueItem, reinterpret_cast<std::uintptr_t>(&item), 0}, 0);
    Updates(10);
    ASSERT_EQ(ScreenStack::GetScreen(3), &EnumPopup::Get());
    Press(0x40);
    Updates(6);
    Press(0x100);
    EXPECT_EQ(camera, 0);
    // A dimmed or unselectable item does not open it.
    UiMenu::Activate(UiMenuItem{UiMenuFlag::kValueItem | UiMenuFlag::kDimmed, reinterpret_cast<std::uintptr_t>(&item), 0}, 0);
    UiMenu::Activate(UiMenuItem{UiMenuFlag::kValueItem | UiMenuFlag::kUnselectable, reinterpret_cast<std::uintptr_t>(&item), 0}, 0);
    Updates(10);
    EXPECT_EQ(ScreenStack::Active(3), nullptr);
}

TEST_F(PopupsTest, TheTextEntryPopUpTakesTypedTextAndDone) {
    const std::string tooLong(300, 'n');
    TextEntryPopup::Show("Name", tooLong.c_str(), 0, 1e9f, 0, Record);
    EXPECT_EQ(Pads::textEntry, 1u);
    Updates(10);
    const TextEntry& entry = TextEntryPopup::Get().entry;
    EXPECT_EQ(std::string(entry.text), std::string(256, 'n'));
    EXPECT_EQ(entry.row, 4);
    EXPECT_EQ(entry.column, TextEntry::kDoneColumn);
    // Backspaces and a new end, typed.
    TestSupport::FakeClock::Advance(1000000000);
    for (int i = 0; i < 3; ++i) InputHistory::Push(8);
    for (const char c : std::string("xy")) InputHistory::Push(u32(c));
    Updates(1);
    EXPECT_EQ(std::string(entry.text), std::string(253, 'n') + "xy");
    EXPECT_EQ(Pads::confirmSuppressed, 1u);
    Press(0x100);
    ASSERT_EQ(g_results, (std::vector<i32>{0}));
    Updates(10);
    EXPECT_EQ(Pads::textEntry, 0u);
    EXPECT_EQ(Pads::confirmSuppressed, 0u);
}

std::string g_answer;
void KeepText(ScreenParams* params, i32 result) {
    g_results.push_back(result);
    g_answer = params->Pointer<const char>(TextEntryPopup::kText);
}

TEST_F(PopupsTest, TheTextEntryPopUpBacksOutWithTheCallersTextUnlessItMayNot) {
    TextEntryPopup::Show("Name", "Rider", 10, 0.0f, TextEntryPopup::kReplaceOnType, KeepText);
    Updates(10);
    TestSupport::FakeClock::Advance(1000000000);
    InputHistory::Push('Q');
    Updates(1);
    EXPECT_STREQ(TextEntryPopup::Get().entry.text, "Q");
    Press(0x200);
    EXPECT_EQ(g_results, (std::vector<i32>{-2}));
    EXPECT_EQ(g_answer, "Rider");
    Updates(10);
    g_results.clear();
    TextEntryPopup::Show("Name", "Rider", 10, 0.0f, TextEntryPopup::kNoCancel, KeepText);
    Updates(10);
    Press(0x200);
    EXPECT_TRUE(g_results.empty());
    Press(0x100);
    EXPECT_EQ(g_results, (std::vector<i32>{0}));
    EXPECT_EQ(g_answer, "Rider");
}

i32 g_saves = 0;
void Save(std::uintptr_t argument) { g_saves += i32(argument); }

TEST_F(PopupsTest, TheSaveWarningSavesAfterFiveFramesAndStaysThreeSecondsMore) {
    g_saves = 0;
    SaveWarning::Show(Save, 1);
    Frames(8);  // the fade-in, and the first frame fully shown
    ASSERT_EQ(ScreenStack::Active(3)->transition, 0.0f);
    EXPECT_EQ(SaveWarning::Get().framesShown, 1);
    Frames(SaveWarning::kFramesBeforeSave - 1);
    EXPECT_EQ(SaveWarning::Get().framesShown, SaveWarning::kFramesBeforeSave);
    EXPECT_EQ(g_saves, 0);
    Frames(1);
    EXPECT_EQ(g_saves, 1);
    // 3000 ms of steps: still shown; then it closes, having saved once.
    for (int i = 0; i < 180; ++i) {
        TestSupport::FakeClock::Advance(TestSupport::FakeClock::kStep);
        Frames(1);
    }
    EXPECT_NE(ScreenStack::Active(3), nullptr);
    TestSupport::FakeClock::Advance(TestSupport::FakeClock::kStep);
    Frames(1);
    EXPECT_EQ(ScreenStack::Active(3), nullptr);
    EXPECT_EQ(g_saves, 1);
}

i32 g_chosen = -2;
std::uintptr_t g_user = 0;
void Chosen(ScreenParams* params, i32 player) {
    g_chosen = player;
    g_user = params->words[4];
}
i32 TwoPlayers(i32* out) {
    out[0] = 0;
    out[1] = 1;
    return 2;
}

TEST_F(PopupsTest, ThePlayerChooser) {
    g_chosen = -2;
    // The stack's current player.
    ScreenStack::SetCurrentPlayer(1);
    Popup::ShowWithCallback(Chosen, 7, 0);
    EXPECT_EQ(g_chosen, 1);
    EXPECT_EQ(g_user, 7u);
    // Nobody current, nobody holding a button, no title: refused.
    ScreenStack::SetCurrentPlayer(-1);
    UiServices::localPlayers = TwoPlayers;
    g_chosen = -2;
    cues.Cues().clear();
    Popup::ShowWithCallback(Chosen, 7, 0);
    EXPECT_EQ(g_chosen, -2);
    EXPECT_EQ(cues.Cues(), (std::vector<u32>{47}));
    EXPECT_EQ(ScreenStack::Active(3), nullptr);
    // The alert shown, answered by a pad's confirm once it has settled.
    const auto answer = [](i32 pad) {
        ASSERT_NE(ScreenStack::Active(3), nullptr);
        Updates(10);
        UiTest::SetPad(pad, 0x100, 0x100);
        ScreenStack::Update();
        UiTest::ReleasePads();
    };
    // With a title: an alert whose answer names the player.
    Popup::ShowWithCallback(Chosen, 9, Popup::kAskOptions);
    answer(1);
    EXPECT_EQ(g_chosen, 1);
    EXPECT_EQ(g_user, 9u);
    // Asked outright: the alert even while a player holds confirm, and
    // the player who answers it is the one.
    Updates(10);
    g_chosen = -2;
    Pads::Get(1)->state.buttons = 0x100;
    Popup::AskPlayer(Chosen, 3, Popup::kAskOptions);
    Pads::Get(1)->state.buttons = 0;
    EXPECT_EQ(g_chosen, -2);
    answer(0);
    EXPECT_EQ(g_chosen, 0);
    EXPECT_EQ(g_user, 3u);
}

}  // namespace popups_test
