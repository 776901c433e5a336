// The replay panel's controls: hiding, the cursor and the grey save cell,
// the idle park on stop, the camera and filter choices.
#include <gtest/gtest.h>

#include <vector>

#include "hud/replay_panel.h"
#include "hud/replay_screen.h"
#include "core/text/utf8.h"
#include "race/replay.h"

namespace replay_panel_test {

using namespace ReplayUi;

// The panel acts through its hooks. The fixture's hooks write each call down here, and the tests
// read these records beside the panel's own state.
std::vector<i32> g_commands, g_cameras, g_filters;
i32 g_saves = 0, g_clears = 0;
bool g_toon = false;

class ReplayPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_commands.clear();
        g_cameras.clear();
        g_filters.clear();
        g_saves = g_clears = 0;
        g_toon = false;
        // The state must not be 0 here, because in state 0 the pause button queues kSingleStep and
        // not kPause.
        Replay::playbackState = 2;
        panel.hooks.command = [](i32 c) { g_commands.push_back(c); };
        panel.hooks.chooseCamera = [](i32 k) { g_cameras.push_back(k); };
        // Keeps g_toon in step with the chosen filter, so that filterOn answers the panel from its
        // own earlier choices.
        panel.hooks.chooseFilter = [](i32 id) {
            g_filters.push_back(id);
            g_toon = id == kToonFilter;
        };
        panel.hooks.clearFilters = [] {
            ++g_clears;
            g_toon = false;
        };
        panel.hooks.filterOn = [](i32 id) { return id == kToonFilter && g_toon; };
        panel.hooks.filterUnlocked = [](i32) { return true; };
        panel.hooks.askSave = [] { ++g_saves; };
        panel.Enter(false, true);
    }
    // The playback state is global and would otherwise carry over into the next test.
    void TearDown() override { Replay::playbackState = 0; }
    // The false means no slow motion. With true the play cell reads kSlow, as the last panel test
    // shows.
    void Press(u32 event) { panel.Input(event, false); }
    Panel panel;
};

TEST_F(ReplayPanelTest, InputWhileHiddenOnlyShowsThePanel) {
    EXPECT_EQ(panel.Selected(), kStop);
    // The bottom row runs stop, pause, play, save, camera, hide, so five steps to the right lead
    // from stop to hide.
    Press(kEventRight);
    Press(kEventRight);
    Press(kEventRight);
    Press(kEventRight);
    Press(kEventRight);
    ASSERT_EQ(panel.Selected(), kHide);
    Press(kEventConfirm);
    EXPECT_TRUE(panel.hidden);
    Press(kEventLeft);
    EXPECT_FALSE(panel.hidden);
    EXPECT_EQ(panel.Selected(), kHide) << "the event that shows the panel moves nothing";
    // The first confirm hides the panel and the second is used up showing it again, so no command
    // may come of either.
    Press(kEventConfirm);
    Press(kEventConfirm);
    EXPECT_TRUE(g_commands.empty());
}

TEST_F(ReplayPanelTest, AfterASaveTheGreyCellIsSkippedAndAFailedSaveGivesItBack) {
    for (i32 i = 0; i < 3; ++i) Press(kEventRight);
    ASSERT_EQ(panel.Selected(), kSave);
    // One confirm on save does four things: it pauses the replay, asks for the save, turns the
    // cell grey and moves the cursor to stop, since a grey cell cannot be selected.
    Press(kEventConfirm);
    EXPECT_EQ(g_saves, 1);
    ASSERT_EQ(g_commands.size(), 1u);
    EXPECT_EQ(g_commands[0], Replay::kPause);
    EXPECT_EQ(panel.Selected(), kStop) << "the cursor stands on stop";
    EXPECT_EQ(panel.Cell(3, 1), kSaveGrey);
    // Right from play jumps over the grey cell; down from end does not go.
    Press(kEventRight);
    Press(kEventRight);
    EXPECT_EQ(panel.Selected(), kPlay);
    Press(kEventRight);
    EXPECT_EQ(panel.Selected(), kCamera);
    Press(kEventLeft);
    EXPECT_EQ(panel.Selected(), kPlay);
    // Up from play and then right reaches kEnd in the top row, directly above the grey cell. Down
    // has nowhere to land there, so the cursor stays.
    Press(kEventUp);
    Press(kEventRight);
    EXPECT_EQ(panel.Selected(), kEnd);
    Press(kEventDown);
    EXPECT_EQ(panel.Selected(), kEnd);
    // The save job failed: the save cell comes back.
    panel.SaveDone(false);
    EXPECT_EQ(panel.Cell(3, 1), kSave);
    Press(kEventDown);
    EXPECT_EQ(panel.Selected(), kSave);
    panel.SaveDone(true);
    EXPECT_EQ(panel.Cell(3, 1), kSave) << "a success changes nothing more";
}

TEST_F(ReplayPanelTest, IdleFramesParkTheCursorOnStopAndInputResetsTheCount) {
    // Moves the cursor off stop first, to kRewind in the top row, so that parking it shows as a
    // change of both row and column.
    Press(kEventUp);
    Press(kEventRight);
    // Input with event 0 counts an idle frame and ParkCursorOnStop compares the count with its
    // limit. After 299 frames the cursor still stands on rewind; the 300th parks it.
    for (i32 i = 0; i < 299; ++i) {
        panel.Input(0, false);
        panel.ParkCursorOnStop(300);
    }
    EXPECT_EQ(panel.Selected(), kRewind);
    panel.Input(0, false);
    panel.ParkCursorOnStop(300);
    EXPECT_EQ(panel.Selected(), kStop);
    // A real event sets the count back to 0, so the park call right after it leaves the cursor on
    // pause.
    Press(kEventRight);
    EXPECT_EQ(panel.idle, 0);
    panel.ParkCursorOnStop(300);
    EXPECT_EQ(panel.Selected(), kPause);
}

TEST_F(ReplayPanelTest, ToonAndTheHelicopterExcludeEachOther) {
    // With "toon" on, the cameras go round without kind 7.
    g_toon = true;
    // Two full rounds take the choice past the wrap at the end of the list, so the helicopter must
    // be skipped there as well.
    for (i32 i = 0; i < 2 * kCameraCount; ++i) panel.StepCamera(1);
    for (i32 k : g_cameras) EXPECT_NE(k, kHelicopterKind);
    // On the helicopter, the filters go round without "toon".
    g_toon = false;
    while (kCameraKinds[panel.cameraIndex] != kHelicopterKind) panel.StepCamera(1);
    // Only choices made while the camera is on the helicopter may count in the check below.
    g_filters.clear();
    for (i32 i = 0; i < 2 * kFilterCount; ++i) panel.StepFilter(1);
    ASSERT_FALSE(g_filters.empty());
    for (i32 id : g_filters) EXPECT_NE(id, kToonFilter);
}

TEST_F(ReplayPanelTest, AutomaticFilterSwitchingIsDroppedOffTheTracksideViews) {
    panel.StepFilter(1);
    ASSERT_EQ(kFilters[panel.filterIndex], kAutoFilter);
    panel.StepCamera(1);  // kind 6: kept
    EXPECT_EQ(kFilters[panel.filterIndex], kAutoFilter);
    // Only the difference matters, since earlier steps may have cleared the filters too.
    const i32 clears = g_clears;
    panel.StepCamera(1);  // kind 7: dropped
    EXPECT_EQ(panel.filterIndex, 0);
    EXPECT_EQ(g_clears, clears + 1);
}

TEST_F(ReplayPanelTest, TheTransportButtonsQueueTheirCommands) {
    struct Case {
        i32 column, row, command;
    } cases[] = {{0, 0, Replay::kFirst}, {1, 0, Replay::kPrevious}, {2, 0, Replay::kNext},
                 {3, 0, Replay::kLast},  {0, 1, Replay::kEnd},      {1, 1, Replay::kPause},
                 {2, 1, Replay::kPlay}};
    // The cell names and the commands do not match one to one: the stop cell at 0,1 queues
    // Replay::kEnd, while the cell called kEnd at 3,0 queues Replay::kLast. Emptying the list for
    // each case makes the size check prove that one confirm queues exactly one command.
    for (const Case& c : cases) {
        g_commands.clear();
        panel.column = c.column;
        panel.row = c.row;
        Press(kEventConfirm);
        ASSERT_EQ(g_commands.size(), 1u);
        EXPECT_EQ(g_commands[0], c.command) << c.column << "," << c.row;
    }
    // Paused, the pause button steps one frame; slow motion shows slow.
    Replay::playbackState = 0;
    g_commands.clear();
    // The row is still 1 from the last case, so setting the column alone puts the cursor on pause.
    panel.column = 1;
    Press(kEventConfirm);
    EXPECT_EQ(g_commands.back(), Replay::kSingleStep);
    // Right moves from pause to the play column, whose cell reads kSlow because the slow motion
    // flag is set.
    panel.Input(kEventRight, true);
    EXPECT_EQ(panel.Selected(), kSlow);
}

}  // namespace replay_panel_test

// The clock moves its code points up by 341 into the display digits; its
// dark copy shows every digit as the display "8" and keeps the colon.
TEST(ReplayClock, DisplayDigitsOverDarkEights) {
    char clock[32], eights[32];
    // 7620 seconds give "2:07": the hours have no leading zero, the minutes have two digits and
    // the seconds are not shown.
    ReplayScreen::ClockTexts(3600 * 2 + 60 * 7, clock, eights, sizeof clock);
    const u32 wantClock[] = {'2' + 341, ':' + 341, '0' + 341, '7' + 341};
    const u32 wantEights[] = {'8' + 341, ':' + 341, '8' + 341, '8' + 341};
    const char* c = clock;
    const char* e = eights;
    for (i32 i = 0; i < 4; ++i) {
        // Raised by 341, '2' becomes code point 391, which takes two bytes in UTF-8. The texts are
        // therefore read by code point, and Next moves the pointer along.
        EXPECT_EQ(Utf8::Next(c), wantClock[i]) << i;
        EXPECT_EQ(Utf8::Next(e), wantEights[i]) << i;
    }
    // Both pointers have passed four code points, so a zero here proves that nothing follows them.
    EXPECT_EQ(*c, 0);
    EXPECT_EQ(*e, 0);
}
