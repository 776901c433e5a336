// The race options menu's entries per kind of race (the rider entries only
// for a player's own created rider, the value changes written into the
// set-up record at once) and the control-style screen (restore, "no", the
// rumble preview) on a real screen stack.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "career/player_profiles.h"
#include "career/season_cursor.h"
#include "frontend/race_start.h"
#include "frontend/screens/control_style.h"
#include "frontend/screens/race_options_menu.h"
#include "tests/frontend/frontend_fixture.h"
#include "tests/ui/pad_events.h"
#include "ui/alert_screen.h"
#include "ui/popups.h"
#include "ui/screen_stack.h"

namespace race_options_test {

// Tests the race options menu in two ways and the control-style screen in one. The entry lists are
// asked for directly, without a screen; the other tests show a real screen on layer 1, press the
// pad through UiTest and read the outcome from profile 0's record. Screens move only when the
// stack is updated, so each press is followed by a run of updates before the next step. Profile 0
// is shared by the whole program and is reset both before and after each stack test.
const char* Words(TextId) { return "x"; }

TEST(RaceOptionsEntries, EachKindsListAndTheRiderEntries) {
    using K = RaceStart::Kind;
    struct Case {
        K kind;
        bool developed;
        std::vector<i32> entries;
    };
    // The order is checked as well as the content. Entries 5 and 6 are the ones that depend on the
    // rider: the arcade list {4, 5, 6, 7, 8, 9} shrinks to {4, 7, 8, 9} without them.
    const Case cases[] = {
        {K::kTimeTrial, true, {4, 5, 6, 7, 10, 11, 8, 9}},
        {K::kTimeTrial, false, {4, 7, 10, 11, 8, 9}},
        {K::kSingleRace, true, {2, 4, 5, 6, 7, 8, 9}},
        {K::kSingleRace, false, {2, 4, 7, 8, 9}},
        {K::kArcade, true, {4, 5, 6, 7, 8, 9}},
        {K::kArcade, false, {4, 7, 8, 9}},
    };
    for (const Case& c : cases) {
        i32 out[RaceOptionsMenu::kMaxItems];
        const i32 n = RaceOptionsMenu::Entries(i32(c.kind), c.developed, out);
        // Only the first n values of out are written, so the comparison stops there.
        EXPECT_EQ(std::vector<i32>(out, out + n), c.entries) << int(c.kind) << c.developed;
    }
}

class StackTest : public FrontendTest::Fixture {
protected:
    void SetUp() override {
        Start(Words);
        Popup::InitScreens();
        ScreenStack::Init(16);
        // Returning -1 leaves an alert open, so that a test can answer it itself with AnswerAlert.
        ScreenStack::SetAlertHandler([](const ScreenStack::Alert&) { return -1; });
        PlayerProfiles::Get(0).Reset(0);
        PlayerProfiles::activeCount = 1;
        PlayerProfiles::active[0] = 0;
    }
    void TearDown() override {
        ScreenStack::SetAlertHandler(nullptr);
        PlayerProfiles::activeCount = 0;
        PlayerProfiles::Get(0).Reset(0);
        Stop();
    }
    static void Updates(int n) {
        for (int i = 0; i < n; ++i) ScreenStack::Update();
    }
    // The updates after the press let a screen it opens or closes settle; a press sent too early
    // could miss it.
    static void Press(u32 bits, int after = 12) {
        UiTest::UpdateWithPress(bits);
        Updates(after);
    }
};

// Each kind's value lines edit that kind's own set-up record at once: the
// line's place in the kind's list, the presses, and the word that must
// change (no other kind's word moves).
TEST_F(StackTest, EachKindsOptionsEditItsOwnSetUpRecordAtOnce) {
    using K = RaceStart::Kind;
    struct Case {
        K kind;
        const char* option;
        i32 line;
        std::vector<u32> presses;  // after the confirm that opens the line's pop-up
        i32 (*word)(const ProfileRecord&);
        // The value before and after the presses. The two differ in every row, so a press that
        // does nothing fails the test.
        i32 fresh, chosen;
    };
    // Simulation moves in steps of 5, so one right takes 0 to 5. Race length and ghost rider are
    // moved with down and up instead: down takes 2 to 3, up takes 1 to 0.
    const Case cases[] = {
        {K::kSingleRace, "race length", 0, {ScreenEvent::kDown, ScreenEvent::kConfirm},
         [](const ProfileRecord& r) { return r.singleRace.raceLength; }, 2, 3},
        {K::kSingleRace, "simulation", 2, {ScreenEvent::kRight, ScreenEvent::kConfirm},
         [](const ProfileRecord& r) { return r.singleRace.simulation; }, 0, 5},
        {K::kArcade, "simulation", 1, {ScreenEvent::kRight, ScreenEvent::kConfirm},
         [](const ProfileRecord& r) { return r.arcade.simulation; }, 0, 5},
        {K::kTimeTrial, "simulation", 1, {ScreenEvent::kRight, ScreenEvent::kConfirm},
         [](const ProfileRecord& r) { return r.timeTrial.simulation; }, 0, 5},
        {K::kTimeTrial, "ghost rider", 2, {ScreenEvent::kUp, ScreenEvent::kConfirm},
         [](const ProfileRecord& r) { return r.timeTrial.ghostRider; }, 1, 0},
    };
    for (const Case& c : cases) {
        PlayerProfile& profile = PlayerProfiles::Get(0);
        // A fresh record for every row, or the value chosen in the row before would fail the check
        // that other kinds are untouched.
        profile.Reset(0);
        RaceOptionsMenu menu("Race Options");
        ScreenStack::ShowScreen(&menu, nullptr, RaceOptionsMenu::Params(i32(c.kind), &profile), -1, 1, true);
        Updates(40);
        ASSERT_EQ(c.word(profile.record), c.fresh) << c.option;
        for (i32 i = 0; i < c.line; ++i) Press(ScreenEvent::kDown);
        Press(ScreenEvent::kConfirm, 20);
        // Pop-ups open on layer 3, above the menu on layer 1.
        ASSERT_NE(ScreenStack::GetScreen(3), nullptr) << int(c.kind) << " " << c.option << ": a pop-up";
        for (u32 press : c.presses) Press(press, 20);
        EXPECT_EQ(c.word(profile.record), c.chosen) << int(c.kind) << " " << c.option;
        // The other kinds' records keep a fresh profile's.
        const bool singleKept = profile.record.singleRace == SingleRaceChoices{};
        const bool arcadeKept = profile.record.arcade == ArcadeChoices{};
        const bool trialKept = profile.record.timeTrial == TimeTrialChoices{};
        // The edited kind is let off its own comparison; for an arcade row the single race and
        // time trial records must still equal their defaults.
        EXPECT_TRUE(c.kind == K::kSingleRace || singleKept) << c.option;
        EXPECT_TRUE(c.kind == K::kArcade || arcadeKept) << c.option;
        EXPECT_TRUE(c.kind == K::kTimeTrial || trialKept) << c.option;
        // The menu is a local of this loop, so the pop-up and then the menu are closed, and the
        // updates run the closing to its end, while the menu still exists.
        ScreenStack::CloseScreen(3);
        ScreenStack::CloseScreen(1);
        Updates(40);
    }
}

TEST_F(StackTest, TheControlStyleRestoresItsDefaultsOnlyOnYes) {
    PlayerProfile& profile = PlayerProfiles::Get(0);
    // All three differ from the defaults 0, 4 and 2, so both a restore and its absence can be
    // seen.
    profile.record.controlMode = 1;
    profile.record.controlOption = 9;
    profile.record.rumble = 7;
    ControlStyleScreen screen("Control Style");
    ScreenStack::ShowScreen(&screen, nullptr, ControlStyleScreen::Params(0), -1, 1, true);
    Updates(40);
    Press(ScreenEvent::kThird);
    // Answer 1 is "no" and 0 is "yes". The assertion also proves that the press raised an alert,
    // as there would be nothing to answer otherwise.
    ASSERT_TRUE(ScreenStack::AnswerAlert(1));
    EXPECT_EQ(profile.record.controlMode, 1);
    EXPECT_EQ(profile.record.controlOption, 9);
    EXPECT_EQ(profile.record.rumble, 7);
    Press(ScreenEvent::kThird);
    ASSERT_TRUE(ScreenStack::AnswerAlert(0));
    EXPECT_EQ(profile.record.controlMode, 0);
    EXPECT_EQ(profile.record.controlOption, 4);
    EXPECT_EQ(profile.record.rumble, 2);
    // The rumble row down to 0: the preview's strength follows it.
    Press(ScreenEvent::kDown);
    // Rumble is two rows below the one selected at the start. Left edits the record at once, with
    // no confirm: the restored 2 goes to 1 and then to 0.
    Press(ScreenEvent::kDown);
    Press(ScreenEvent::kLeft);
    Press(ScreenEvent::kLeft);
    EXPECT_EQ(profile.record.rumble, 0);
    // One press beyond the end of the range: the value has to stay at 0 and neither wrap round nor
    // turn negative.
    Press(ScreenEvent::kLeft);
    EXPECT_EQ(profile.record.rumble, 0) << "no lower than 0";
}

}  // namespace race_options_test
