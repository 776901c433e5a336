// The rewards: the table's conditions against profiles built for each
// edge, and the granting pass the frontend runs at each resume.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "career/challenge_table.h"
#include "career/progress.h"
#include "career/roster.h"
#include "career/season_rounds.h"
#include "career/season_cursor.h"
#include "career/standings.h"
#include "career/unlockables.h"
#include "career_fixture.h"
#include "core/tweak/tweak_file.h"
#include "frontend/career_starts.h"
#include "race/state/entrants.h"
#include "race/state/game_settings.h"
#include "tests/support/tweak_values_guard.h"

namespace {

// Gives the reward texts short templates, so that an expected announcement can be read as plain
// words. "Unlocked: %1" filled with "circuit %1" and C3 gives "Unlocked: circuit C3". Ids not
// listed here go to the fixture's own texts.
const char* UnlockTexts(TextId id) {
    switch (id) {
    case TextIds::kUnlockYouHaveUnlocked: return "Unlocked: %1";
    case TextIds::kUnlockPlayerHasUnlocked: return "%1 unlocked %2";
    case TextIds::kRewardCircuit: return "circuit %1";
    case TextIds::kRewardCircuit + 1: return "level 1 of %1";
    case TextIds::kRewardCircuit + 2: return "level 2 of %1";
    case TextIds::kRewardVideo: return "video %1";
    case TextIds::kRewardNameCircuit: return "%1";
    case TextIds::kVideoEndTitle: return "The End";
    case TextIds::kUnlockConditionReward: return "%1 -> %2";
    case TextIds::kUnlockWinRace: return "win";
    case TextIds::kUnlockFinishPlace: return "place %1";
    case TextIds::kUnlockOnCircuit: return "%1 at %2";
    default:
        if (id >= TextIds::kCircuitNameFirst && id < TextIds::kCircuitNameFirst + 17) {
            // The strings are static because the caller gets a bare pointer into them. One string
            // for each of the 17 circuits keeps a pointer to one name good while another circuit
            // is looked up for the same message.
            static std::string names[17];
            names[id - TextIds::kCircuitNameFirst] = "C" + std::to_string(id - TextIds::kCircuitNameFirst);
            return names[id - TextIds::kCircuitNameFirst].c_str();
        }
        return CareerTest::Texts(id);
    }
}

// Starts each test with both tables built, one active player with an empty record named Ann, and
// the two frontend counters at zero. The helpers below then shape the profile so that particular
// conditions are met or just missed.
class Rewards : public CareerTest::Fixture {
protected:
    void SetUp() override {
        // The base goes first, so nothing it sets up can replace the text hook or the profile
        // state below.
        CareerTest::Fixture::SetUp();
        Text::SetLookupHook(UnlockTexts);
        Challenges::BuildTable();
        Unlockables::BuildTable();
        // With a single active player the announcements leave out the name; the two-player test
        // raises this count.
        PlayerProfiles::activeCount = 1;
        PlayerProfiles::active[0] = 0;
        Profile().Reset(0);
        std::snprintf(Profile().record.name, sizeof Profile().record.name, "Ann");
        // The counters are static and outlive a test, so they are cleared here.
        topMenus = 0;
        videoRuns = 0;
    }

    static PlayerProfile& Profile() { return PlayerProfiles::Get(0); }

    // The profile's last race.
    static void LastRace(i32 mode, i32 circuit, i32 position, i32 difficulty = 2) {
        // Positions count from 0, so 2 is third place, and -1 stands for a race that was not
        // finished.
        Profile().lastGameMode = mode;
        Profile().lastCircuit = circuit;
        Profile().lastPosition = position;
        Profile().lastAiDifficulty = difficulty;
    }

    // Season slot 0 current, the player at place `place` in the standings
    // after a round (the last one unless told) with `points`, the season's
    // smallest difficulty given.
    static void Season(i32 place, i32 points, i32 smallestDifficulty, i32 round = 15) {
        ::Season& s = Profile().record.seasons[0];
        // Zero marks the slot as taken. Without a season in use, the championship and season
        // challenge conditions are not met.
        s.free = 0;
        Profile().record.currentSeason = 0;
        // This scale runs one above the one BeginSeason takes: 3 is hard and 4 is legend here,
        // while BeginSeason uses 2 and 3.
        s.smallestDifficulty = smallestDifficulty;
        // Fills the places above the player with roster riders whose points fall from 1000, well
        // over the points these tests give the player. For place 4, entries 0 to 3 get 1000 to 997
        // and the player goes to entry 4.
        for (i32 i = 0; i < place; ++i) s.standings[round][i] = StandingsEntry{i, StandingsEntry::kRosterRider, 1000 - i};
        // The player's row has to carry the identity Seasons::PlayerEntry gives for this profile
        // and slot, since that tells it from the roster riders.
        StandingsEntry player = Seasons::PlayerEntry(0, 0);
        player.value = points;
        s.standings[round][place] = player;
    }

    // Finds an item by what it gives, so the tests do not depend on its index. The first match in
    // table order is returned.
    static const UnlockableItem& ItemFor(RewardKind kind, i32 param) {
        for (i32 i = 0; i < Unlockables::Count(); ++i) {
            const UnlockableItem* item = Unlockables::Item(i);
            if (item->rewardKind == kind && item->rewardParam == param) return *item;
        }
        // A missing item fails the test but does not stop it. Item 0 is returned so that the
        // reference is still good, and checks that follow such a failure say nothing about the
        // item asked for.
        ADD_FAILURE() << "no item";
        return *Unlockables::Item(0);
    }

    // The frontend's two ways on from a reward, replaced by counters. The lambdas capture nothing,
    // which is why the counters are static members.
    Unlockables::FrontendCalls Calls() {
        Unlockables::FrontendCalls calls;
        calls.showTopMenu = [] { ++topMenus; };
        calls.playVideos = [] { ++videoRuns; };
        return calls;
    }

    static inline i32 topMenus = 0;
    static inline i32 videoRuns = 0;
    // These prefixes cover the tweaks that the tests here switch: the faked challenges and the
    // videos.
    TestSupport::TweakValuesGuard guard_{"debugcheat/", "dx/videos"};
};

// Pins chosen indexes, because the order of the table decides which of several pending rewards is
// announced first.
TEST_F(Rewards, TheTableHoldsItsItemsInOrder) {
    EXPECT_EQ(Unlockables::Count(), Unlockables::kItems);
    EXPECT_EQ(Unlockables::Item(0)->rewardKind, RewardKind::kDifficulty);
    EXPECT_EQ(Unlockables::Item(1)->VideoId(), Unlockables::kEndVideo);
    // From item 2 to item 15 the circuit given is the index plus one, checked at 2, 14 and 15.
    EXPECT_EQ(Unlockables::Item(2)->TrackReward(), 3);
    EXPECT_EQ(Unlockables::Item(14)->TrackReward(), 15);
    EXPECT_EQ(Unlockables::Item(15)->TrackReward(), 16);
    EXPECT_EQ(Unlockables::Item(16)->VideoId(), 32);
    EXPECT_EQ(Unlockables::Item(67)->conditionParam, 4771);
    EXPECT_EQ(Unlockables::Item(68)->rewardParam, 4);
    EXPECT_EQ(Unlockables::Item(72)->conditionParam, 1000000);
    EXPECT_EQ(Unlockables::Item(84)->rewardParam, 14);
    EXPECT_EQ(Unlockables::Item(90)->ExtraId(), 5);
    // Asking one past the last index gives null and not a wrapped or repeated item.
    EXPECT_EQ(Unlockables::Item(91), nullptr);
    Unlockables::List list;
    Unlockables::ResetList(&list);
    // Indexes 0 to 90 make 91 items, so a fresh list holds 85.
    EXPECT_EQ(list.count, Unlockables::kItems - 6);
}

// Asks single items whether their condition is met, without granting anything. The cases come in
// pairs around a limit, so an off-by-one in the comparison turns one of the two around.
TEST_F(Rewards, ConditionsAtTheirEdges) {
    struct Case {
        const char* what;
        std::function<void()> setUp;
        RewardKind kind;
        i32 param;
        bool met;
    };
    // Sets every best score to the unset value -1 and then fills the first few. The rider needs a
    // total of 100000: a lone 100000 must be enough, which fails if the -1 entries are added in,
    // and 60000 with 39999 is one short.
    auto scores = [](std::initializer_list<i32> values) {
        for (BestScore& s : Profile().record.bestScores) s.score = -1;
        i32 i = 0;
        for (i32 v : values) Profile().record.bestScores[i++].score = v;
    };
    // Kind and param pick the item and setUp builds the profile it is asked about. For the times,
    // 7500 equals the target and is met, 7501 misses it, and 0 means no time was set, although it
    // is the smaller number.
    const Case cases[] = {
        {"third on circuit 2 in a quick race", [] { LastRace(1, 2, 2); }, RewardKind::kCircuit, 3, true},
        {"fourth on circuit 2", [] { LastRace(1, 2, 3); }, RewardKind::kCircuit, 3, false},
        {"third on circuit 2 in time trial", [] { LastRace(7, 2, 2); }, RewardKind::kCircuit, 3, false},
        {"third on circuit 1", [] { LastRace(5, 1, 2); }, RewardKind::kCircuit, 3, false},
        {"not finished", [] { LastRace(2, 2, -1); }, RewardKind::kCircuit, 3, false},
        {"a time equal to the target", [] { Profile().record.bestTimes[0].time = 7500; }, RewardKind::kLevel1, 0,
         true},
        {"a time above the target", [] { Profile().record.bestTimes[0].time = 7501; }, RewardKind::kLevel1, 0,
         false},
        {"no time (0)", [] { Profile().record.bestTimes[0].time = 0; }, RewardKind::kLevel1, 0, false},
        {"champion at hard offers legend", [] { Season(0, 300, 3); }, RewardKind::kDifficulty, 4, true},
        {"champion at legend offers legend", [] { Season(0, 300, 4); }, RewardKind::kDifficulty, 4, true},
        {"champion at normal does not", [] { Season(0, 300, 2); }, RewardKind::kDifficulty, 4, false},
        {"second at legend does not", [] { Season(1, 300, 4); }, RewardKind::kDifficulty, 4, false},
        {"any place completes a championship", [] { Season(19, 5, 1); }, RewardKind::kVideo, 34, true},
        {"no season, no championship", [] {}, RewardKind::kVideo, 34, false},
        {"unset best scores are left out", [&] { scores({100000}); }, RewardKind::kRider, 4, true},
        {"a score short of the total", [&] { scores({60000, 39999}); }, RewardKind::kRider, 4, false},
        {"the all-challenges fake", [] { Tweak::ApplyLine("debugcheat/fake_all_challenges_complete=on", false, false); },
         RewardKind::kCircuit, 16, true},
        {"challenges without a season", [] {}, RewardKind::kCircuit, 16, false},
        {"points at hard open cheat 9", [] { Season(3, 175, 3); }, RewardKind::kCheat, 9, true},
        {"points at normal do not", [] { Season(3, 175, 2); }, RewardKind::kCheat, 9, false},
    };
    for (const Case& c : cases) {
        // The reset clears what the case before left in the profile. The fake is a tweak outside
        // the profile, so it has to be switched off separately.
        Profile().Reset(0);
        Tweak::ApplyLine("debugcheat/fake_all_challenges_complete=off", false, false);
        c.setUp();
        const UnlockableItem& item = ItemFor(c.kind, c.param);
        // The last circuit is read after setUp, so the item sees the race the case describes.
        EXPECT_EQ(item.IsConditionMet(Profile(), Profile().lastCircuit), c.met) << c.what;
    }
}

// A season played race by race as the career plays it: each round's race
// started as the weekend starts it, its results (the player at a place among
// the session's riders) recorded by the season, the round cycle stepped; then
// the rewards the frontend grants.
class SeasonRewards : public Rewards {
protected:
    TestSupport::TweakValuesGuard raceSettings_{"game/", "ai/", "overlays/", "instances/", "cheats/", "ui/",
                                                "gamedata/"};

    // A new season at a difficulty (0 easy .. 3 legend).
    static i32 BeginSeason(i32 difficulty) {
        const i32 slot = SeasonCursor::SelectOrCreate(Profile(), -1);
        // Written before the first race, because each round's session is started from this season.
        Profile().record.seasons[slot].header[0] = difficulty;
        return slot;
    }

    // The next round's race with the player finishing at place k (0 first;
    // past the field, last).
    static void RaceRound(i32 slot, i32 k) {
        ::Season& season = Profile().record.seasons[slot];
        // An ASSERT returns from the function it stands in, so a session that does not start skips
        // this round's results while the calling test goes on. It also needs a function returning
        // void.
        ASSERT_TRUE(CareerStarts::StartSession(CareerStarts::kRace, Profile(), slot));
        // The same identity goes into the results and into both season calls below, which is how
        // the season can find the player among the riders.
        const StandingsEntry player = Seasons::PlayerEntry(Profile().localIndex, slot);
        std::vector<StandingsEntry> field;
        for (i32 i = 0; i < Entrants::count; ++i) {
            const Entrant& e = Entrants::table[i];
            // Takes the computer riders that have a roster rider behind them. The player is left
            // out here and inserted at the wanted place below.
            if (e.kind == kEntrantComputer && e.rider) {
                field.push_back(StandingsEntry{e.rider->Identifier(), StandingsEntry::kRosterRider, 0});
            }
        }
        // Inserting moves the riders from place k on down by one. A k beyond the field is held to
        // its size, so 19 means last however many riders the session has.
        field.insert(field.begin() + std::min<size_t>(size_t(k), field.size()), player);
        Standings::RaceResults race;
        // Cleared first, so places beyond the field hold no leftover entries.
        Standings::Clear(race);
        for (size_t i = 0; i < field.size(); ++i) {
            race.entries[i] = field[i];
            // The values rise with the place, 6000 for the winner, 6060 for second and so on, so
            // the values and the order of the entries agree.
            race.entries[i].value = 6000 + 60 * i32(i);
        }
        // The difficulty is read after the session has started, so it is the one in force for this
        // race.
        Seasons::FinishRace(season, player, race, false, i32(GameSettings::aiDifficulty.Get()));
        // The results are recorded before the round cycle steps on, so they count for the round
        // just raced.
        Seasons::AdvanceState(season, player, false);
    }
};

// Plays seasons through the career's own code instead of writing standings by hand, then grants
// rewards and checks them. A win is worth 25 points and a second place 20, so four wins reach 100
// while four second places stop at 80.
TEST_F(SeasonRewards, PointsPlacesAndWinsOfRacedSeasons) {
    struct Reward {
        RewardKind kind;
        i32 param;
        bool granted;
    };
    // The number of places is the number of rounds raced; 16 make a full season. The rewards
    // listed are the ones checked, and a case may grant others as well.
    struct Case {
        const char* what;
        i32 difficulty;
        std::vector<i32> places;  // the player's place in each round raced
        std::vector<Reward> rewards;
    };
    auto times = [](i32 n, i32 place) { return std::vector<i32>(size_t(n), place); };
    // Fifteen wins and then last place. The champion is decided by the points of the season, not
    // by the final race.
    std::vector<i32> lastInTheFinal = times(15, 0);
    lastInTheFinal.push_back(19);
    // The reverse: a win in the final round after fifteen last places must not make a champion.
    std::vector<i32> lastThenWinner = times(15, 19);
    lastThenWinner.push_back(0);
    const Case cases[] = {
        {"one race won at easy: 25 points", 0, {0},
         {{RewardKind::kCheat, 3, false}, {RewardKind::kCheat, 4, false}, {RewardKind::kExtra, 1, false},
          {RewardKind::kExtra, 2, false}, {RewardKind::kDifficulty, 4, false}}},
        {"three races won at easy: 75 points", 0, {0, 0, 0},
         {{RewardKind::kExtra, 1, false}, {RewardKind::kCheat, 3, false}}},
        {"four races won at easy: 100 points", 0, times(4, 0),
         {{RewardKind::kCheat, 3, true}, {RewardKind::kExtra, 1, true}, {RewardKind::kCheat, 4, false},
          {RewardKind::kExtra, 2, false}}},
        {"second four times at normal: 80 points", 1, times(4, 1),
         {{RewardKind::kExtra, 1, false}, {RewardKind::kCheat, 6, false}}},
        {"a season won at hard", 2, times(16, 0),
         {{RewardKind::kDifficulty, 4, true}, {RewardKind::kVideo, 34, true}, {RewardKind::kCheat, 11, true},
          {RewardKind::kCheat, 14, false}, {RewardKind::kExtra, 5, true}}},
        {"a season won at normal", 1, times(16, 0),
         {{RewardKind::kDifficulty, 4, false}, {RewardKind::kVideo, 34, true}, {RewardKind::kExtra, 4, true},
          {RewardKind::kExtra, 5, false}}},
        {"champion at hard though last in the final round", 2, lastInTheFinal,
         {{RewardKind::kDifficulty, 4, true}, {RewardKind::kVideo, 34, true}}},
        {"last fifteen times, then a win in the final round, at hard", 2, lastThenWinner,
         {{RewardKind::kDifficulty, 4, false}, {RewardKind::kCheat, 9, false}}},
        {"half a season won at hard: no championship yet", 2, times(8, 0),
         {{RewardKind::kDifficulty, 4, false}, {RewardKind::kVideo, 34, false}, {RewardKind::kCheat, 10, false},
          {RewardKind::kCheat, 9, true}}},
    };
    for (const Case& c : cases) {
        Profile().Reset(0);
        // The reset takes the profile back to its start, so the name is given again before the
        // season begins.
        std::snprintf(Profile().record.name, sizeof Profile().record.name, "Ann");
        const i32 slot = BeginSeason(c.difficulty);
        for (i32 place : c.places) RaceRound(slot, place);
        // The season counts as finished after its sixteenth round and not before; the half season
        // checks the other side.
        EXPECT_EQ(Profile().record.seasons[slot].finished, c.places.size() == 16 ? 1 : 0) << c.what;
        // Without announcements, one call grants everything that is due, so no loop over resumes
        // is needed.
        Unlockables::Apply(false, Calls());
        for (const Reward& r : c.rewards) {
            // Looks at what the profile now holds, not at the condition, so the granting is tested
            // along with the rule.
            EXPECT_EQ(ItemFor(r.kind, r.param).IsGranted(Profile()), r.granted)
                << c.what << ": reward kind " << i32(r.kind) << " " << r.param;
        }
    }
}

TEST_F(Rewards, EveryChallengeOfTheSeasonDoneOpensTheTrainingCircuit) {
    // The season has to exist first: without one, the challenge condition is not met.
    Season(5, 10, 1);
    ::Season& s = Profile().record.seasons[0];
    // The number of challenges differs by group, so the inner limit is asked for each group.
    for (i32 g = 0; g < Challenges::kGroups; ++g) {
        for (i32 n = 0; n < Challenges::CountInGroup(g); ++n) s.challengesDone[g][n] = 1;
    }
    const UnlockableItem& item = ItemFor(RewardKind::kCircuit, 16);
    // The condition looks at the season's challenges, so it holds even with -1 given for the
    // circuit.
    EXPECT_TRUE(item.IsConditionMet(Profile(), -1));
    // A single challenge taken back is enough to close the condition again.
    s.challengesDone[16][13] = 0;
    EXPECT_FALSE(item.IsConditionMet(Profile(), -1));
}

TEST_F(Rewards, TwoRewardsOfOneRaceAreAnnouncedOnePerResume) {
    // First place also meets a condition that asks for third or better.
    LastRace(1, 2, 0);
    // 7000 is under the level 1 target of 7500 but not good enough for level 2, so exactly two
    // rewards are pending.
    Profile().record.bestTimes[0].time = 7000;  // level 1 of circuit 0 as well
    // True tells the frontend that the pass stopped to show something. The second reward stays
    // pending until the next call.
    EXPECT_TRUE(Unlockables::Apply(true, Calls()));
    ASSERT_EQ(CareerTest::g_alerts.size(), 1u);
    EXPECT_EQ(CareerTest::g_alerts[0], "Unlocked: circuit C3");
    EXPECT_EQ(topMenus, 1);
    EXPECT_TRUE(Unlockables::Apply(true, Calls()));
    ASSERT_EQ(CareerTest::g_alerts.size(), 2u);
    // Circuit 3 came first because its item stands earlier in the table.
    EXPECT_EQ(CareerTest::g_alerts[1], "Unlocked: level 1 of C0");
    // Both rewards are granted by now, so the pass finds nothing and neither the alerts nor the
    // menu count moves.
    EXPECT_FALSE(Unlockables::Apply(true, Calls()));
    EXPECT_EQ(CareerTest::g_alerts.size(), 2u);
    EXPECT_EQ(topMenus, 2);
}

TEST_F(Rewards, WithoutAnnouncingEveryPendingRewardIsGrantedAtOnce) {
    LastRace(1, 2, 0);
    // 6700 beats the targets of levels 1 and 2 but not that of level 3.
    Profile().record.bestTimes[0].time = 6700;
    // False even though rewards were granted: nothing was shown, so the frontend has nothing to
    // wait for.
    EXPECT_FALSE(Unlockables::Apply(false, Calls()));
    EXPECT_TRUE(CareerTest::g_alerts.empty());
    const ProgressBits& bits = Profile().record.progress;
    // The last argument is 0 for the circuit itself and 1 to 3 for its levels.
    EXPECT_TRUE(Progress::TestTrackFlag(bits, 3, 0));
    EXPECT_TRUE(Progress::TestTrackFlag(bits, 0, 1));
    EXPECT_TRUE(Progress::TestTrackFlag(bits, 0, 2));
    EXPECT_FALSE(Progress::TestTrackFlag(bits, 0, 3));
}

TEST_F(Rewards, ExtrasAreGrantedSilentlyAndNeverStopThePass) {
    // Round 7 leaves the season unfinished. With the default last round the championship would
    // count as complete and its video would be announced, which would stop the pass.
    Season(2, 300, 0, 7);  // points, and the season not completed
    // The extras are granted during the pass, but they do not make it return true as an announced
    // reward does.
    EXPECT_FALSE(Unlockables::Apply(true, Calls()));
    EXPECT_TRUE(CareerTest::g_alerts.empty());
    const ProgressBits& bits = Profile().record.progress;
    EXPECT_TRUE(Progress::TestExtra(bits, 1));
    EXPECT_TRUE(Progress::TestExtra(bits, 2));
    // 300 points are enough for extras 1 and 2, while extra 3 asks for something this season does
    // not meet.
    EXPECT_FALSE(Progress::TestExtra(bits, 3));
}

TEST_F(Rewards, TheEndVideoIsAnnouncedThenPlayedThenFollowedByTheDevelopersVideo) {
    Tweak::ApplyLine("dx/videos=on", false, false);
    // Any place completes the championship, so fifth place earns the end video. It does not earn
    // the legend difficulty, which takes a champion, so the video is the first reward to show.
    Season(4, 20, 2);
    EXPECT_TRUE(Unlockables::Apply(true, Calls()));
    ASSERT_EQ(CareerTest::g_alerts.size(), 1u);
    EXPECT_EQ(CareerTest::g_alerts[0], "Unlocked: video The End");
    EXPECT_EQ(Unlockables::videoToPlay, Unlockables::kEndVideo);
    // The second video is queued behind the first, and a single call to playVideos covers both.
    EXPECT_EQ(Unlockables::nextVideo, Unlockables::kDevelopersVideo);
    EXPECT_EQ(videoRuns, 1);
    // The videos take the place of the menu: one of the two callbacks runs, not both.
    EXPECT_EQ(topMenus, 0);
}

// With videos off a video reward still shows its announcement and leads
// back to the menu; before, it was granted with nothing shown and the
// frontend waited for a screen that never came.
TEST_F(Rewards, WithVideosOffAVideoRewardIsAnnouncedAndTheMenuFollows) {
    Tweak::ApplyLine("dx/videos=off", false, false);
    Season(4, 20, 2);
    EXPECT_TRUE(Unlockables::Apply(true, Calls()));
    ASSERT_EQ(CareerTest::g_alerts.size(), 1u);
    EXPECT_EQ(CareerTest::g_alerts[0], "Unlocked: video The End");
    // With nothing to play, the top menu is what the frontend goes on to after the message.
    EXPECT_EQ(topMenus, 1);
    EXPECT_EQ(videoRuns, 0);
    // The video is still granted to the profile though it was not played.
    EXPECT_TRUE(Progress::TestVideo(Profile().record.progress, Unlockables::kEndVideo));
}

TEST_F(Rewards, TheFakeOpensTheTrainingCircuitThenItsVideoPlaysAtTheNextResume) {
    Tweak::ApplyLine("dx/videos=on", false, false);
    Tweak::ApplyLine("debugcheat/fake_all_challenges_complete=on", false, false);
    // The circuit is announced and ends this pass, so its video is left pending for the next
    // resume.
    EXPECT_TRUE(Unlockables::Apply(true, Calls()));
    ASSERT_EQ(CareerTest::g_alerts.size(), 1u);
    EXPECT_EQ(CareerTest::g_alerts[0], "Unlocked: circuit C16");
    EXPECT_TRUE(Unlockables::AnyVideoPending());
    // True again although no alert is added: a video that is started stops the pass just as an
    // announcement does.
    EXPECT_TRUE(Unlockables::Apply(true, Calls()));
    EXPECT_EQ(CareerTest::g_alerts.size(), 1u) << "video 32 plays without a message";
    EXPECT_EQ(Unlockables::videoToPlay, 32);
    // -1 means that no second video follows, unlike the end video.
    EXPECT_EQ(Unlockables::nextVideo, -1);
    EXPECT_EQ(videoRuns, 1);
    EXPECT_FALSE(Unlockables::AnyVideoPending());
}

TEST_F(Rewards, TwoPlayersAreNamedInTheirAnnouncements) {
    // Two active players switch the announcement to the form with a name. SetUp puts the count
    // back to 1 for the next test.
    PlayerProfiles::activeCount = 2;
    PlayerProfiles::active[1] = 1;
    PlayerProfiles::Get(1).Reset(0);
    // The bound of 8 leaves ample room for "Bo" and its terminator.
    std::snprintf(PlayerProfiles::Get(1).record.name, 8, "Bo");
    PlayerProfiles::Get(1).lastGameMode = 1;
    PlayerProfiles::Get(1).lastCircuit = 2;
    // Second place, which is within the third place asked for. Ann has no race that earns
    // anything, so Bo's circuit is the single announcement.
    PlayerProfiles::Get(1).lastPosition = 1;
    EXPECT_TRUE(Unlockables::Apply(true, Calls()));
    ASSERT_EQ(CareerTest::g_alerts.size(), 1u);
    EXPECT_EQ(CareerTest::g_alerts[0], "Bo unlocked circuit C3");
}

TEST_F(Rewards, DescriptionsJoinConditionCircuitAndReward) {
    // Put together from the templates above: "place %1" with 3, "%1 at %2" with C2, "circuit %1"
    // with C3, and "%1 -> %2" around them. The place is shown counting from 1, while lastPosition
    // counts from 0.
    EXPECT_EQ(Unlockables::DescribeItem(RewardKind::kCircuit, 3), "place 3 at C2 -> circuit C3");
    // No item gives circuit 0, so there is nothing to describe and the text is empty.
    EXPECT_EQ(Unlockables::DescribeItem(RewardKind::kCircuit, 0), "");
    EXPECT_EQ(Unlockables::VideoFile(20), "video|colors_circuit05_2002.vid");
    EXPECT_EQ(Unlockables::VideoFile(34), "video|end.vid");
    EXPECT_EQ(Unlockables::VideoFile(33), "video|pellar.vid");
    // An id that is not among the videos gets a fixed text and not an empty string.
    EXPECT_EQ(Unlockables::VideoName(5), "Unknown Video?");
    // Starts at a value the calls below would not leave by chance, so the check can tell whether
    // kind was written.
    i32 kind = 7;
    EXPECT_EQ(Unlockables::ColourVideoName(33, &kind), "");
    // Without a name to return, the function leaves kind alone; with one, as for video 34, it
    // writes it.
    EXPECT_EQ(kind, 7);
    EXPECT_EQ(Unlockables::ColourVideoName(34, &kind), "credits");
    EXPECT_EQ(kind, 1);
}

}  // namespace
