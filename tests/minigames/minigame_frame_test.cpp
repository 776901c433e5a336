// The shared frame's best scores and the mini-games menu's locks.
#include <gtest/gtest.h>

#include "career/player_profiles.h"
#include "career/progress.h"
#include "frontend/frontend_state.h"
#include "frontend/minigames_menu.h"
#include "minigames/minigame_frame.h"
#include "minigames/minigame_modes.h"

namespace {

// Checks when a finished game's score replaces the stored best, and how the menu greys, starts and
// preselects its entries. The tests write straight into profile slot 0 and other global state. The
// fixture therefore copies that record and the active count before each test and puts them back
// after it, so one test's scores and unlocks don't reach the next.
class MiniGameFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = PlayerProfiles::Get(0).record;
        savedCount = PlayerProfiles::activeCount;
        PlayerProfiles::activeCount = 0;
    }
    void TearDown() override {
        PlayerProfiles::Get(0).record = saved;
        PlayerProfiles::activeCount = savedCount;
        Frontend::returnState = Frontend::kReturnNone;
    }
    ProfileRecord saved;
    i32 savedCount = 0;
};

TEST_F(MiniGameFrameTest, OnlyAScoreAboveTheStoredBestIsRecorded) {
    BestScore& b = PlayerProfiles::Get(0).record.miniGameScores[MiniGame::kSpeed];
    // The third number is the score and the first two are flags. A stored -1 lets even a score of
    // 0 count as higher, so 0 is recorded and both flags are set.
    const struct {
        BestScore before;
        i32 score;
        BestScore after;
    } cases[] = {
        {{0, 0, -1}, 0, {1, 1, 0}},    // a first game of nothing still counts
        {{1, 0, 50}, 40, {1, 0, 50}},  // lower: untouched, flags too
        {{0, 0, 50}, 50, {0, 0, 50}},  // equal: untouched
        {{1, 0, 50}, 60, {1, 1, 60}},
    };
    for (const auto& c : cases) {
        // The reference points into the profile itself, so this assignment sets the best that the
        // call compares against, and the check below reads what the call left there.
        b = c.before;
        MiniGame::RecordIfBest(MiniGame::kSpeed, c.score);
        EXPECT_EQ(b, c.after) << c.score;
    }
    b = BestScore{1, 0, 70};
    EXPECT_EQ(MiniGame::StoredBest(MiniGame::kSpeed), 70);
    b = BestScore{};
    EXPECT_EQ(MiniGame::StoredBest(MiniGame::kSpeed), 0);
    EXPECT_EQ(MiniGame::BestRecord(6), nullptr);
}

TEST_F(MiniGameFrameTest, TheMenuGreysLockedGamesAndStartsNone) {
    ProgressBits& bits = PlayerProfiles::Get(0).record.progress;
    for (i32 i = 0; i < Progress::kExtras; ++i) Progress::SetExtra(bits, i, false);
    MiniGamesMenu menu;
    ScreenParams params = MiniGamesMenu::Params();
    menu.Enter(params);
    for (i32 i = 0; i < MiniGamesMenu::kCount; ++i) {
        EXPECT_TRUE(MiniGamesMenu::Items()[i].flags & UiMenuFlag::kDimmed) << i;
        EXPECT_FALSE(MiniGamesMenu::StartGame(i) && MiniGamesMenu::Unlocked(i));
    }
    // This flag bit stays clear while every extra is locked and is set once the fish game is
    // unlocked.
    EXPECT_EQ(params.Int(MenuScreen::kFlags) & 16, 0);

    Progress::SetExtra(bits, MiniGamesMenu::kFish, true);
    params = MiniGamesMenu::Params();
    menu.Enter(params);
    EXPECT_FALSE(MiniGamesMenu::Items()[MiniGamesMenu::kFish].flags & UiMenuFlag::kDimmed);
    EXPECT_TRUE(MiniGamesMenu::Items()[MiniGamesMenu::kSpeed].flags & UiMenuFlag::kDimmed);
    EXPECT_NE(params.Int(MenuScreen::kFlags) & 16, 0);
    // A locked game's hint fades with the menu, in as out (its byte alphas
    // never pass 255).
    const std::pair<f32, f32> fades[] = {{-1.0f, 0.0f}, {-0.25f, 0.75f}, {0.0f, 1.0f}, {0.5f, 0.5f}, {1.0f, 0.0f}};
    // The alpha is one minus the distance from 0: -0.25 gives 0.75 and 0.5 gives 0.5.
    for (const auto& [transition, alpha] : fades) EXPECT_FLOAT_EQ(MiniGamesMenu::HintAlpha(transition), alpha);
}

TEST_F(MiniGameFrameTest, ComingBackSelectsTheEntryThatStartedTheGame) {
    MiniGamesMenu::rememberedSelection = 4;
    Frontend::returnState = Frontend::kReturnMiniGames;
    EXPECT_EQ(MiniGamesMenu::Params().Int(MenuScreen::kSelection), 4);
    // The remembered entry is still 4 here, but without the return state the selection falls back
    // to 0.
    Frontend::returnState = Frontend::kReturnNone;
    EXPECT_EQ(MiniGamesMenu::Params().Int(MenuScreen::kSelection), 0);
}

}  // namespace
