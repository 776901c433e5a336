// The career's flow over a real season, with a stand-in screen stack that
// records every screen shown and answers for the player: from an empty
// slot through creating the rider, the difficulty and the first credits,
// the status map, the weekend of round 1 (each start's settings checked
// against the weekend's table), the round results, a challenge start, the
// career options, and on to the last round and the completed screen. The
// screens' own rules (the map's entries and camera, the credits pool, the
// results' tables, the completed screen) are checked on their objects.
#include <gtest/gtest.h>

#include "career/challenges/challenge_vars.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "career/challenge_table.h"
#include "career/player_profiles.h"
#include "career/progress.h"
#include "career/roster.h"
#include "career/season_cursor.h"
#include "career/season_rounds.h"
#include "career/sim_race_time.h"
#include "career/standings.h"
#include "core/text/text_ids.h"
#include "core/tweak/tweak_kinds.h"
#include "frontend/career_flow.h"
#include "frontend/career_starts.h"
#include "frontend/frontend_screens.h"
#include "frontend/frontend_menus.h"
#include "frontend/frontend_state.h"
#include "frontend/screens/championship_completed.h"
#include "frontend/screens/championship_menu.h"
#include "frontend/screens/championship_results.h"
#include "frontend/screens/distribute_credits.h"
#include "frontend/screens/season_tables.h"
#include "frontend/screens/status_map.h"
#include "graphics/device_vars.h"
#include "hud/pause_actions.h"
#include "hud/race_screens.h"
#include "race/state/entrants.h"
#include "race/state/game_settings.h"
#include "race/state/race_end_settings.h"
#include "race/race_setup.h"
#include "tests/support/tweak_values_guard.h"
#include "track/circuit_table.h"
#include "track/instance_vars.h"

namespace career_flow_test {

using namespace FrontendScreens;

// The challenge's follow rider and timing, as a challenge's settings name
// them (registered here when nothing else in the program does).
TweakString* FollowName() {
    static TweakString* var = [] {
        auto* found = dynamic_cast<TweakString*>(TweakRegistry::Find("challenge/follow/name"));
        return found ? found : new TweakString("challenge/follow/name", 64, "");
    }();
    return var;
}

// The stand-in stack: a history of shown screens per layer.
struct Shown {
    i32 slot;
    ScreenCallback callback;
    ScreenParams params;
    i32 layer;
};
std::vector<Shown> g_shown;
std::vector<Shown> g_pages;  // layer 1, newest last
TextId g_asked = 0;
ScreenCallback g_askCallback = nullptr;
ScreenCallback g_difficultyCallback = nullptr;
std::string g_followOnLoad;

void FakeShow(i32 slot, ScreenCallback callback, const ScreenParams& params, i32 layer) {
    g_shown.push_back({slot, callback, params, layer});
    if (layer == 1) g_pages.push_back(g_shown.back());
}
void FakeBack(i32 layer) {
    if (layer == 1 && !g_pages.empty()) g_pages.pop_back();
}
i32 FakePrevious(i32 layer) {
    if (layer != 1 || g_pages.size() < 2) return -1;
    return g_pages[g_pages.size() - 2].slot;
}
void FakeDropPrevious(i32 layer) {
    if (layer == 1 && g_pages.size() >= 2) g_pages.erase(g_pages.end() - 2);
}
void FakeAsk(TextId text, ScreenCallback callback) {
    g_asked = text;
    g_askCallback = callback;
}
void FakeDifficulty(ScreenCallback callback) { g_difficultyCallback = callback; }
void FakeCue() {}

class CareerFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        Challenges::BuildTable();
        saved_ = CareerFlow::screens;
        CareerFlow::screens = CareerFlow::Screens{FakeShow, FakeBack,       FakePrevious, FakeDropPrevious,
                                                  FakeAsk,  FakeDifficulty, FakeCue,      nullptr};
        loadSettings_ = CareerStarts::loadChallengeSettings;
        CareerStarts::loadChallengeSettings = [](const char*) { FollowName()->Set(g_followOnLoad.c_str()); };
        g_shown.clear();
        g_pages.clear();
        g_asked = 0;
        g_difficultyCallback = nullptr;
        g_followOnLoad.clear();
        for (i32 i = 0; i < PlayerProfiles::kCount; ++i) PlayerProfiles::Get(i).Reset();
        PlayerProfiles::activeCount = 1;
        PlayerProfiles::active[0] = 0;
        std::snprintf(Profile().record.name, sizeof Profile().record.name, "Ada");
        Dx::videos.Set(false);
        PauseActions::raceQuit = false;
        Standings::Clear();
    }
    void TearDown() override {
        CareerFlow::screens = saved_;
        CareerStarts::loadChallengeSettings = loadSettings_;
        for (i32 i = 0; i < PlayerProfiles::kCount; ++i) PlayerProfiles::Get(i).Reset();
        PlayerProfiles::activeCount = 0;
        Frontend::returnState = Frontend::kReturnNone;
    }
    static PlayerProfile& Profile() { return PlayerProfiles::Get(0); }
    static Season& TheSeason() { return *CareerFlow::CurrentSeason(); }
    static const Shown& Last() { return g_shown.back(); }
    static i32 LastSlot() { return g_shown.empty() ? -1 : g_shown.back().slot; }
    // Answers the newest screen with a result.
    static void Answer(i32 result) {
        Shown s = g_shown.back();
        ASSERT_NE(s.callback, nullptr) << Name(s.slot);
        s.callback(&s.params, result);
    }
    // The race just run: the player at place (from 0) among the roster's
    // riders of the round, times one second apart; the race ends and records
    // its session in the season as a career race does.
    static void RaceResults(i32 place) {
        Standings::Clear();
        const StandingsEntry player = Seasons::PlayerEntry(0, Profile().record.currentSeason);
        for (i32 i = 0, roster = 0; i < 20; ++i) {
            StandingsEntry e = i == place ? player : StandingsEntry{roster++, StandingsEntry::kRosterRider, 0};
            e.value = 6000 + 60 * i;
            Standings::raceResults.entries[i] = e;
        }
        RaceScreens::championshipRecorded = false;
        RaceScreens::RecordChampionship();
    }
    // A session of the weekend started from the championship menu, run and
    // returned from (Resume's career flow).
    static void RunSession(i32 line, i32 place) {
        FrontendFlow::OnChampionshipMenu(nullptr, line);
        ASSERT_EQ(LastSlot(), kRaceTransition);
        RaceResults(place);
        FrontendFlow::ResumeCareer();
    }
    // From a fresh profile to the status map of a new season.
    void BeginSeason() {
        FrontendFlow::StartCareer();
        ASSERT_EQ(LastSlot(), kCreateRider);
        Answer(0);
        ASSERT_NE(g_difficultyCallback, nullptr);
        TheSeason().header[0] = 1;
        g_difficultyCallback(nullptr, 1);
        ASSERT_EQ(LastSlot(), kDistributeCredits);
        EXPECT_EQ(Last().params.Int(DistributeCreditsScreen::kMode), 2) << "a new season's credits may be left";
        ScreenParams params = Last().params;
        DistributeCreditsScreen credits;
        credits.Enter(params);
        EXPECT_EQ(credits.pool, 18);
        EXPECT_EQ(credits.Input(params, ScreenEvent::kConfirm), ScreenResult::kNotHandled);
        for (i32 i = 0; i < 18; ++i) credits.Input(params, ScreenEvent::kRight);
        EXPECT_EQ(credits.pool, 0);
        EXPECT_EQ(credits.Input(params, ScreenEvent::kConfirm), 0);
        EXPECT_EQ(TheSeason().stats.rating[0], 18);
        Last().callback(&params, 0);
        ASSERT_EQ(LastSlot(), kChampionshipMap);
        EXPECT_EQ(Profile().record.chosenRider, TheSeason().rider.identity) << "the credits spent choose the rider";
    }
    // The player picks a roster rider, as the single race's rider selection
    // does.
    static void ChooseRosterRider() {
        Profile().SetRider(Roster::GetRider(3));
        ASSERT_EQ(Profile().record.chosenRider, 3);
    }
    TestSupport::TweakValuesGuard guard_{"game/", "cheats/", "instances/", "overlays/", "ai/", "challenge/",
                                         "ui/",   "dx/",    "debugcheat/", "gamedata/"};
    CareerFlow::Screens saved_{};
    void (*loadSettings_)(const char*) = nullptr;
};

// The weekend's table: what each start writes.
struct WeekendColumn {
    i32 line;  // of the championship menu at the reached round
    i32 state;
    i32 weatherWord;
    u32 mode, raceEnd, scoring;
    bool storeReplay, pitLane, catchup, demoLap, umbrella, spin, grid, lights, noGridOverlay;
    u32 split, leader, crash;
};

void ExpectColumn(const WeekendColumn& c, const Season& season, i32 round, i32 gridSlot) {
    SCOPED_TRACE("session " + std::to_string(c.state));
    EXPECT_EQ(season.roundState, c.state);
    EXPECT_EQ(Frontend::returnState, Frontend::kReturnCareer);
    EXPECT_EQ(GameSettings::track.Get(), u32(round));
    EXPECT_EQ(GameSettings::weather.Get(), u32(season.weather[round][c.weatherWord]));
    EXPECT_EQ(GameSettings::mode.Get(), c.mode);
    EXPECT_EQ(GameSettings::raceEnd.Get(), c.raceEnd);
    EXPECT_EQ(GameSettings::scoringMode.Get(), c.scoring);
    EXPECT_EQ(GameSettings::storeReplay.Get(), c.storeReplay);
    EXPECT_EQ(GameSettings::pitLaneStart.Get(), c.pitLane);
    EXPECT_EQ(GameSettings::aiCatchup.Get(), c.catchup);
    EXPECT_EQ(GameSettings::phaseDemoLap.Get(), c.demoLap);
    EXPECT_EQ(GameSettings::phaseUmbrellaGirls.Get(), c.umbrella);
    EXPECT_EQ(GameSettings::phaseSpinCamera.Get(), c.spin);
    EXPECT_EQ(GameSettings::phaseStartingGrid.Get(), c.grid);
    EXPECT_EQ(GameSettings::phaseStartingLights.Get(), c.lights);
    EXPECT_EQ(GameSettings::disableGridOverlay.Get(), c.noGridOverlay);
    EXPECT_EQ(GameSettings::messageSplit.Get(), c.split);
    EXPECT_EQ(GameSettings::messageLeader.Get(), c.leader);
    EXPECT_EQ(GameSettings::messageCrash.Get(), c.crash);
    EXPECT_FALSE(GameSettings::startGridScoringMode.Get());
    if (c.mode == GameSettings::kModeGpQualify) {
        EXPECT_EQ(GameSettings::timeLimit.Get(), season.header[2] * 60);
    }
    if (c.mode == GameSettings::kModeGpRace) {
        EXPECT_EQ(GameSettings::numLaps.Get(), 3);  // race length 2
        EXPECT_EQ(GameSettings::aiDifficulty.Get(), u32(season.header[0] + 1));
    }
    // The player and nineteen riders of the season's grid.
    ASSERT_EQ(Entrants::count, 20);
    EXPECT_EQ(Entrants::table[0].kind, kEntrantLocalPlayer);
    EXPECT_EQ(Entrants::table[0].gridSlot, gridSlot);
    // The season's rider races, made the profile's chosen rider.
    ASSERT_NE(Entrants::table[0].rider, nullptr);
    EXPECT_EQ(Entrants::table[0].rider->Identifier(), season.rider.identity);
    EXPECT_EQ(PlayerProfiles::Get(0).record.chosenRider, season.rider.identity);
    // The computer riders are ranked by their simulated finishing slots.
    for (i32 i = 1; i < 20; ++i) {
        ASSERT_NE(Entrants::table[i].rider, nullptr);
        const i32 slot = SimRaceTime::FindSlot(Roster::GridRow(round), Entrants::table[i].rider->Identifier());
        EXPECT_GE(slot, 0) << "entrant " << i;
        EXPECT_EQ(Entrants::table[i].order, slot) << "entrant " << i;
    }
    // The race's grid leaves the player's slot to the player (the sessions
    // before it start from the pit lane).
    if (c.mode == GameSettings::kModeGpRace) {
        for (i32 i = 1; i < 20; ++i) EXPECT_NE(Entrants::table[i].gridSlot, gridSlot) << "entrant " << i;
    }
}

TEST_F(CareerFlowTest, FromAnEmptySlotThroughTheWeekendToTheSeasonsEnd) {
    BeginSeason();
    Season& season = TheSeason();
    EXPECT_EQ(Profile().record.currentSeason, 0);
    EXPECT_EQ(season.free, 0u);
    EXPECT_LT(season.rider.identity, 0);

    // The status map: round 1 chosen; the championship menu of round 1.
    ScreenParams map = Last().params;
    StatusMapScreen mapScreen;
    mapScreen.Enter(map);
    EXPECT_EQ(map.Int(StatusMapScreen::kSelection), 1);
    EXPECT_EQ(mapScreen.Input(map, ScreenEvent::kConfirm), 1);
    Answer(1);
    ASSERT_EQ(LastSlot(), kChampionshipMenu);
    EXPECT_EQ(season.roundIndex, 0);

    const WeekendColumn practice{1, 1, 0, GameSettings::kModeGpPractice, GameSettings::kEndNever, 0, false, true,
                                 false, true, false, false, false, false, false, GameSettings::kNever,
                                 GameSettings::kNever, GameSettings::kNever};
    const WeekendColumn qualifying{2, 2, 1, GameSettings::kModeGpQualify, GameSettings::kEndTimeLimit,
                                   GameSettings::kScoreQualify, false, true, true, false, false, false, false, false,
                                   false, GameSettings::kHumans, GameSettings::kNever, GameSettings::kNever};
    const WeekendColumn race{3, 3, 2, GameSettings::kModeGpRace, GameSettings::kEndLapCount,
                             GameSettings::kScoreChampionship, true, false, true, false, true, false, true, true,
                             false, GameSettings::kHumans, GameSettings::kNever, GameSettings::kAiRemote};
    // The defaults the table leaves alone, as a fresh set-up has them.
    GameSettings::ResetDefaults();
    const bool replayDefault = GameSettings::storeReplay.Get(), pitDefault = GameSettings::pitLaneStart.Get();
    const bool catchupDefault = GameSettings::aiCatchup.Get(), demoDefault = GameSettings::phaseDemoLap.Get();
    const bool umbrellaDefault = GameSettings::phaseUmbrellaGirls.Get();
    const bool spinDefault = GameSettings::phaseSpinCamera.Get(), gridDefault = GameSettings::phaseStartingGrid.Get();
    const bool lightsDefault = GameSettings::phaseStartingLights.Get();
    const bool overlayDefault = GameSettings::disableGridOverlay.Get();
    const u32 leaderDefault = GameSettings::messageLeader.Get(), crashDefault = GameSettings::messageCrash.Get();

    // Practice: from the pit lane, the player on slot 1.
    ChooseRosterRider();
    FrontendFlow::OnChampionshipMenu(nullptr, practice.line);
    {
        WeekendColumn c = practice;
        c.umbrella = umbrellaDefault;
        c.spin = spinDefault;
        c.grid = gridDefault;
        c.lights = lightsDefault;
        c.noGridOverlay = overlayDefault;
        ExpectColumn(c, season, 0, 1);
    }
    ASSERT_EQ(LastSlot(), kRaceTransition);
    FrontendFlow::ResumeCareer();
    ASSERT_EQ(LastSlot(), kChampionshipMenu);
    EXPECT_EQ(season.roundState, 2);

    // Qualifying: the player qualifies third.
    ChooseRosterRider();
    FrontendFlow::OnChampionshipMenu(nullptr, qualifying.line);
    {
        WeekendColumn c = qualifying;
        c.catchup = catchupDefault;
        c.demoLap = demoDefault;
        c.umbrella = umbrellaDefault;
        c.spin = spinDefault;
        c.grid = gridDefault;
        c.lights = lightsDefault;
        c.noGridOverlay = overlayDefault;
        c.leader = leaderDefault;
        c.crash = crashDefault;
        ExpectColumn(c, season, 0, 1);
    }
    RaceResults(2);
    FrontendFlow::ResumeCareer();
    ASSERT_EQ(LastSlot(), kChampionshipMenu);
    EXPECT_EQ(season.roundState, 3);
    {
        // Back on the championship menu with the race chosen next.
        ScreenParams menu = Last().params;
        ChampionshipMenuScreen menuScreen;
        menuScreen.Enter(menu);
        EXPECT_EQ(menu.Int(ChampionshipMenuScreen::kSelection), 3);
    }
    const i32 qualified = Seasons::PositionInRound(season, 0, Seasons::PlayerEntry(0, 0));
    ASSERT_GE(qualified, 0);

    // The race: from the player's qualifying place; the player wins.
    ChooseRosterRider();
    FrontendFlow::OnChampionshipMenu(nullptr, race.line);
    {
        WeekendColumn c = race;
        c.storeReplay = replayDefault;
        c.pitLane = pitDefault;
        c.catchup = catchupDefault;
        c.demoLap = demoDefault;
        ExpectColumn(c, season, 0, qualified);
    }
    RaceResults(0);
    FrontendFlow::ResumeCareer();
    EXPECT_EQ(season.roundCounter, 1);
    EXPECT_GT(season.careerPoints[0], 0);
    // The gain is spent first, then the status map.
    ASSERT_EQ(LastSlot(), kDistributeCredits);
    EXPECT_EQ(Last().params.Int(DistributeCreditsScreen::kMode), 0);
    Answer(0);
    EXPECT_EQ(season.latestGain, 0);
    ASSERT_EQ(LastSlot(), kChampionshipMap);

    // The round's results: round 1 again (no longer the reached round).
    Answer(1);
    ASSERT_EQ(LastSlot(), kChampionshipMenu);
    FrontendFlow::OnChampionshipMenu(nullptr, 2);
    ASSERT_EQ(LastSlot(), kMenu);
    Answer(1);
    ASSERT_EQ(LastSlot(), kChampionshipResults);
    EXPECT_EQ(Last().params.Int(6), 16);
    EXPECT_EQ(Last().params.Int(7), 1);
    {
        ScreenParams results = Last().params;
        ChampionshipResultsScreen screen;
        screen.Enter(results);
        results.SetInt(ChampionshipResultsScreen::kRound, 0);
        // The standings after round 1: the twenty of its grid and the player.
        EXPECT_EQ(screen.RowCount(results), 21);
    }
    const size_t pagesBefore = g_pages.size();
    Answer(0);
    EXPECT_EQ(g_pages.size(), pagesBefore - 1);

    // A challenge of round 1, with a rider to follow.
    FrontendFlow::OnChampionshipMenu(nullptr, 0);
    ASSERT_EQ(LastSlot(), kChallengeList);
    Answer(1);
    ASSERT_EQ(LastSlot(), kChallengeDescription);
    const ChallengeEntry* entry = Challenges::Entry(0, 1);
    ASSERT_NE(entry, nullptr);
    g_followOnLoad = Roster::GetRider(4)->Name();
    GameSettings::startPointFlags.Set(5);
    ChallengeVars::timed.Set(true);
    ChooseRosterRider();
    Answer(0);
    ASSERT_EQ(LastSlot(), kRaceTransition);
    EXPECT_EQ(season.roundState, 0);
    EXPECT_EQ(Profile().record.chosenRider, season.rider.identity) << "the season's rider rides the challenge";
    EXPECT_EQ(GameSettings::mode.Get(), u32(GameSettings::kModeTraining));
    EXPECT_EQ(GameSettings::raceEnd.Get(), u32(GameSettings::kEndNever));
    EXPECT_EQ(GameSettings::challengeNumber.Get(), 1);
    EXPECT_EQ(std::string(InstanceVars::fileName.Get()), std::string("challenges/") + entry->identifier + "/instances");
    EXPECT_EQ(std::string(GameSettings::startPointFile.Get()), std::string("challenges/") + entry->identifier + "/start");
    EXPECT_EQ(GameSettings::startPointFlags.Get() & 3, 2);
    ASSERT_EQ(Entrants::count, 2);
    EXPECT_EQ(Entrants::table[0].gridSlot, 0);
    EXPECT_EQ(Entrants::table[1].gridSlot, 1);
    EXPECT_EQ(Entrants::table[1].kind, kEntrantComputer);
    EXPECT_STREQ(Entrants::table[1].name, Roster::GetRider(4)->Name());
    EXPECT_FALSE(ChallengeVars::timed.Get());
    // Back from the challenge: its round's challenge list.
    FrontendFlow::ResumeCareer();
    EXPECT_EQ(LastSlot(), kChallengeList);

    // The career options: the difficulty changed re-simulates the rounds
    // still to come and starts the weekend again.
    season.roundState = season.nextState = 2;
    FrontendFlow::OnCareerOptions();
    ASSERT_EQ(LastSlot(), kMenu);
    std::fill(std::begin(season.results[5]), std::end(season.results[5]), StandingsEntry{});
    season.header[0] = 3;
    FrontendFlow::OnCareerOption(nullptr, ScreenResult::kBack);
    EXPECT_GT(SeasonTables::RowCount(season.results[5]), 0);
    EXPECT_EQ(season.roundState, 1);
    EXPECT_EQ(season.nextState, 1);

    // On to the last round: a race a round, the gain spent after each.
    for (i32 round = 1; round < Seasons::kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round + 1));
        season.roundIndex = round;
        RunSession(3, round % 5);
        ASSERT_EQ(LastSlot(), kDistributeCredits);
        Answer(0);
        if (round < Seasons::kRounds - 1) {
            ASSERT_EQ(LastSlot(), kChampionshipMap);
            Answer(round + 2);
            ASSERT_EQ(LastSlot(), kChampionshipMenu);
        }
    }
    ASSERT_EQ(LastSlot(), kChampionshipCompleted);
    EXPECT_TRUE(season.finished);
    EXPECT_EQ(Last().params.Pointer<Season>(0), &season);
    Answer(0);
    EXPECT_EQ(LastSlot(), kChampionshipMap);
}

TEST_F(CareerFlowTest, AnUnchangedDifficultyLeavesTheSeasonAlone) {
    BeginSeason();
    Season& season = TheSeason();
    season.roundState = season.nextState = 2;
    FrontendFlow::OnCareerOptions();
    std::fill(std::begin(season.results[5]), std::end(season.results[5]), StandingsEntry{});
    season.header[0] = 3;
    season.header[0] = 1;
    FrontendFlow::OnCareerOption(nullptr, ScreenResult::kBack);
    EXPECT_EQ(SeasonTables::RowCount(season.results[5]), 0);
    EXPECT_EQ(season.roundState, 2);
    EXPECT_EQ(season.nextState, 2);
}

TEST_F(CareerFlowTest, TheTrainingGroundOffersOnlyChallengesAndBackGoesToTheMap) {
    BeginSeason();
    FrontendFlow::OnStatusMap(nullptr, StatusMap::kTrainingEntry);
    ASSERT_EQ(LastSlot(), kChallengeList);
    EXPECT_EQ(Last().params.Int(7), 16);
    EXPECT_EQ(TheSeason().roundIndex, 16);
    Answer(ScreenResult::kBack);
    // The map was the page before: back steps to it.
    EXPECT_EQ(g_pages.back().slot, kChampionshipMap);
}

TEST_F(CareerFlowTest, TheRoundVideoPlaysOnceAShowingOfTheMapAndOnlyWithVideosOn) {
    BeginSeason();
    FrontendFlow::OnStatusMap(nullptr, 1);
    EXPECT_EQ(LastSlot(), kChampionshipMenu) << "videos off";
    Dx::videos.Set(true);
    FrontendFlow::OnStatusMap(nullptr, 1);
    // The transition fades the frontend out first (keeping its background
    // closed: no race follows), then the video plays.
    ASSERT_EQ(LastSlot(), kRaceTransition);
    EXPECT_EQ(Last().params.Int(0), 1);
    Answer(0);
    EXPECT_EQ(LastSlot(), kFullScreenVideo);
    EXPECT_EQ(Last().params.Int(0), 16);
    EXPECT_TRUE(Progress::TestVideo(Profile().record.progress, 16));
    Answer(0);
    EXPECT_EQ(LastSlot(), kChampionshipMenu);
    FrontendFlow::OnStatusMap(nullptr, 1);
    EXPECT_EQ(LastSlot(), kChampionshipMenu) << "seen on this showing";
    FrontendFlow::ShowCareer(true, false);
    FrontendFlow::OnStatusMap(nullptr, 1);
    EXPECT_EQ(LastSlot(), kRaceTransition) << "the map shown afresh";
}

// Back from the map leaves the career for the game modes, shown with their
// list (once without it: the menu's first update read a null list); a
// return to the frontend after that (a mini-game, the visualiser) does not
// come back into the career.
TEST_F(CareerFlowTest, BackFromTheMapShowsTheGameModesAndLeavesTheCareer) {
    BeginSeason();
    FrontendFlow::OnStatusMap(nullptr, ScreenResult::kBack);
    ASSERT_EQ(LastSlot(), kGameModeMenu);
    const UiMenuItem* items = Last().params.Pointer<const UiMenuItem>(MenuScreen::kItems);
    ASSERT_NE(items, nullptr);
    EXPECT_GE(UiMenu::Count(items), 4);
    EXPECT_EQ(Last().params.Int(MenuScreen::kSelection), GameModeMenuScreen::kChampionship);
    EXPECT_NE(Last().params.Pointer<const char>(MenuScreen::kTitle), nullptr);
    EXPECT_EQ(Frontend::returnState, Frontend::kReturnNone);
    // Back out of the rider selection too.
    FrontendFlow::StartCareer();
    ASSERT_EQ(LastSlot(), kRiderSelection);
    EXPECT_EQ(Frontend::returnState, Frontend::kReturnCareer);
    Answer(ScreenResult::kBack);
    EXPECT_EQ(Frontend::returnState, Frontend::kReturnNone);
}

// Between rounds the frontend shows the standings when the race did not
// (left through the pause menu's end), and a season taken up again from
// the rider selection opens on its standings; the round cycle steps only
// after a session, never on a return from elsewhere.
TEST_F(CareerFlowTest, TheStandingsBetweenRounds) {
    static i32 standingsShown = 0;
    static ScreenCallback standingsCallback = nullptr;
    standingsShown = 0;
    CareerFlow::screens.showStandings = [](ScreenCallback callback) {
        ++standingsShown;
        standingsCallback = callback;
    };
    BeginSeason();
    Season& season = TheSeason();
    FrontendFlow::ResumeCareer();
    EXPECT_EQ(season.roundState, 1) << "no session run: no step";
    EXPECT_EQ(standingsShown, 0);
    FrontendFlow::OnStatusMap(nullptr, 1);
    RaceScreens::standingsShown = true;
    RunSession(3, 2);
    EXPECT_EQ(season.roundCounter, 1);
    EXPECT_EQ(standingsShown, 0) << "the race showed them";
    ASSERT_EQ(LastSlot(), kDistributeCredits);
    Answer(0);
    ASSERT_EQ(LastSlot(), kChampionshipMap);
    Answer(2);
    RaceScreens::standingsShown = false;
    RunSession(3, 4);
    EXPECT_EQ(season.roundCounter, 2);
    ASSERT_EQ(standingsShown, 1);
    EXPECT_EQ(Seasons::LatestStandingsRound(season), 1);
    standingsCallback(nullptr, 0);
    EXPECT_EQ(LastSlot(), kDistributeCredits) << "then the credits";
    // Taken up again: the standings, then the map; the season's rider is
    // the profile's chosen rider again.
    ChooseRosterRider();
    FrontendFlow::StartCareer();
    ASSERT_EQ(LastSlot(), kRiderSelection);
    ScreenParams select = Last().params;
    Last().callback(&select, 0);
    EXPECT_EQ(Profile().record.chosenRider, season.rider.identity);
    ASSERT_EQ(standingsShown, 2);
    standingsCallback(nullptr, 0);
    EXPECT_EQ(LastSlot(), kChampionshipMap);
}

TEST_F(CareerFlowTest, NewSeasonAsksFirstAndBackFromTheRiderGivesTheSlotUp) {
    BeginSeason();
    FrontendFlow::OnStatusMap(nullptr, StatusMap::kNewSeasonEntry);
    EXPECT_EQ(g_asked, TextIds::Career::kAskNewSeasonEarly);
    TheSeason().roundCounter = 3;
    g_askCallback(nullptr, 0);
    EXPECT_EQ(TheSeason().number, 1);
    EXPECT_EQ(TheSeason().roundCounter, 0);
    EXPECT_EQ(LastSlot(), kChampionshipMap);

    // A second season's rider abandoned: its slot is free again.
    Profile().record.currentSeason = -1;
    FrontendFlow::StartCareer();
    ASSERT_EQ(LastSlot(), kCreateRider);
    EXPECT_EQ(Profile().record.currentSeason, 1);
    Answer(ScreenResult::kBack);
    EXPECT_EQ(Profile().record.seasons[1].free, 1u);
    EXPECT_EQ(Profile().record.currentSeason, -1);
}

TEST_F(CareerFlowTest, EditingTheRiderKeepsTheSeasonsIdentity) {
    BeginSeason();
    const i32 identity = TheSeason().rider.identity;
    FrontendFlow::OnCareerOptions();
    FrontendFlow::OnCareerOption(nullptr, 2);
    ASSERT_EQ(LastSlot(), kCreateRider);
    CareerFlow::RiderDraft draft = CareerFlow::Draft();
    std::snprintf(draft.rider->name, sizeof draft.rider->name, "Grace");
    draft.rider->identity = 77;
    draft.stats->number = 41;
    Answer(ScreenResult::kBack);
    EXPECT_STREQ(TheSeason().rider.name, "Grace");
    EXPECT_EQ(TheSeason().stats.number, 41);
    EXPECT_EQ(TheSeason().rider.identity, identity);
}

// --- the screens' own rules ------------------------------------------------

TEST(StatusMapRules, EntriesAndRounds) {
    const std::pair<i32, i32> entries[] = {{0, 16}, {1, 0}, {8, 7}, {16, 15}, {17, -1}};
    for (const auto& [entry, round] : entries) EXPECT_EQ(StatusMap::RoundOfEntry(entry), round) << entry;
    EXPECT_EQ(StatusMap::EntryOfRound(16, false), 0);
    EXPECT_EQ(StatusMap::EntryOfRound(16, true), 17);
    EXPECT_EQ(StatusMap::EntryOfRound(0, false), 1);
    EXPECT_EQ(StatusMap::EntryOfRound(15, true), 16);
}

TEST(StatusMapRules, ConfirmOnlyOnAReachedRoundTheNewSeasonOrTheFreeFlag) {
    Season season;
    season.roundCounter = 4;
    struct Case {
        i32 entry;
        bool free, chosen;
    };
    const Case cases[] = {{0, false, true},  {1, false, true},  {5, false, true},  {6, false, false},
                          {16, false, false}, {17, false, true}, {6, true, true},   {16, true, true}};
    auto* freeRounds = dynamic_cast<TweakBool*>(TweakRegistry::Find("debugcheat/free_rounds"));
    ASSERT_NE(freeRounds, nullptr);
    for (const Case& c : cases) {
        freeRounds->Set(c.free);
        EXPECT_EQ(StatusMap::MayChoose(c.entry, season), c.chosen) << c.entry << (c.free ? " free" : "");
    }
    freeRounds->Set(false);
    // Enter's choice: the counter's round; 16 the new season's entry when
    // finished, else the training ground.
    StatusMapScreen screen;
    for (bool finished : {false, true}) {
        season.roundCounter = 16;
        season.finished = finished ? 1 : 0;
        ScreenParams p;
        p.SetPointer(0, &season);
        p.SetInt(7, -1);
        screen.Enter(p);
        EXPECT_EQ(p.Int(6), finished ? 17 : 0);
        // A round not reached can be browsed to but not chosen.
        season.roundCounter = 2;
        EXPECT_EQ(screen.Input(p, ScreenEvent::kUp), ScreenResult::kNotHandled);
    }
}

TEST(StatusMapRules, TheCameraClosesATenthAFrameAndNeverJumps) {
    StatusMap::Camera camera = StatusMap::TargetOf(1);
    const StatusMap::Camera target = StatusMap::TargetOf(15);
    f32 before = std::abs(target.x - camera.x);
    for (i32 frame = 0; frame < 60; ++frame) {
        StatusMap::Ease(camera, target);
        const f32 now = std::abs(target.x - camera.x);
        EXPECT_NEAR(now, before * 0.9f, 1e-5f) << frame;
        before = now;
    }
    // The decided targets of brazil and malaysia (entries 12 and 14): the
    // middles of their outlines on our map.
    EXPECT_NEAR(StatusMap::TargetOf(12).x, -0.29f, 1e-6f);
    EXPECT_NEAR(StatusMap::TargetOf(12).zoom, 0.2f, 1e-6f);
    EXPECT_NEAR(StatusMap::TargetOf(14).y, 0.02f, 1e-6f);
    EXPECT_NEAR(StatusMap::TargetOf(14).zoom, 0.12f, 1e-6f);
}

// A short centres file: its records count, and the circuits past them get
// no marker; a cut record is not read.
TEST(StatusMapRules, CentresAreCountedByTheFilesLength) {
    std::vector<u8> bytes(12 * 5 + 7, 0);
    for (i32 i = 0; i < 5; ++i) {
        const f32 v[3] = {f32(i), 0.1f * f32(i), -0.2f * f32(i)};
        std::memcpy(&bytes[12 * i], v, 12);
    }
    Vec2 out[StatusMap::kCircuits] = {};
    EXPECT_EQ(StatusMap::ReadCentres(bytes.data(), bytes.size(), out), 5);
    EXPECT_FLOAT_EQ(out[4].x, 0.4f);
    EXPECT_FLOAT_EQ(out[4].y, -0.8f);
    EXPECT_EQ(StatusMap::ReadCentres(bytes.data(), 11, out), 0);
    std::vector<u8> many(12 * 40, 0);
    EXPECT_EQ(StatusMap::ReadCentres(many.data(), many.size(), out), StatusMap::kCircuits);
}

TEST(CreditsRules, ThePoolAndTheModes) {
    Season season;
    season.stats.rating[0] = 3;
    season.stats.rating[2] = 2;
    struct PoolCase {
        i32 points0, points5, flags;
        i32 pool;
    };
    const PoolCase pools[] = {{0, 0, 0, 13}, {4, 2, 0, 19}, {0, 0, 3, 16}, {1, 0, 1, 15}};
    for (const PoolCase& c : pools) {
        season.careerPoints[0] = c.points0;
        season.careerPoints[5] = c.points5;
        for (auto& row : season.challengesDone) std::fill(std::begin(row), std::end(row), u8(0));
        for (i32 f = 0; f < c.flags; ++f) season.challengesDone[f][f] = 1;
        EXPECT_EQ(DistributeCreditsScreen::Pool(season, season.stats), c.pool);
    }
    season.careerPoints[0] = season.careerPoints[5] = 0;
    for (auto& row : season.challengesDone) std::fill(std::begin(row), std::end(row), u8(0));

    // Modes: 0 confirms only when spent; 1 leaves with back when spent; 2
    // confirms when spent, and back restores the ratings.
    PlayerRider rider;
    rider.Bind(&season);
    for (i32 mode : {0, 1, 2}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        std::fill(std::begin(season.stats.rating), std::end(season.stats.rating), 0);
        season.stats.rating[0] = 3;
        season.stats.rating[2] = 2;
        ScreenParams p;
        p.SetPointer(1, &rider);
        p.SetInt(7, mode);
        DistributeCreditsScreen screen;
        screen.Enter(p);
        EXPECT_EQ(p.Int(6), 13);
        const u32 finish = mode == 1 ? ScreenEvent::kBack : ScreenEvent::kConfirm;
        if (mode == 2) {
            for (i32 i = 0; i < 5; ++i) screen.Input(p, ScreenEvent::kRight);
            screen.Input(p, ScreenEvent::kLeft);
            EXPECT_EQ(screen.Input(p, ScreenEvent::kBack), ScreenResult::kBack);
            EXPECT_EQ(season.stats.rating[0], 3);
            EXPECT_EQ(season.stats.rating[2], 2);
            screen.Enter(p);
        }
        EXPECT_EQ(screen.Input(p, finish), ScreenResult::kNotHandled) << "credits left";
        if (mode != 2) {
            EXPECT_EQ(screen.Input(p, mode == 1 ? ScreenEvent::kConfirm : ScreenEvent::kBack),
                      ScreenResult::kNotHandled);
        }
        // Down one bar, spend the pool; never below 0, never past the level.
        screen.Input(p, ScreenEvent::kDown);
        for (i32 i = 0; i < 40; ++i) screen.Input(p, ScreenEvent::kRight);
        EXPECT_EQ(screen.pool, 0);
        for (i32 i = 0; i < 30; ++i) screen.Input(p, ScreenEvent::kLeft);
        EXPECT_EQ(screen.values[screen.selection], 0);
        for (i32 i = 0; i < 40; ++i) screen.Input(p, ScreenEvent::kRight);
        EXPECT_LE(screen.values[screen.selection], season.stats.level[screen.selection]);
        EXPECT_EQ(screen.Input(p, finish), 0);
        EXPECT_EQ(DistributeCreditsScreen::Pool(season, season.stats), 0);
    }
}

TEST(ResultsRules, WhichTableARoundShows) {
    Season season;
    season.roundCounter = 4;
    struct Case {
        i32 round, mode, nextState;
        const Season::Table* table;  // null: none
    };
    const Case cases[] = {{5, 0, 3, nullptr},           {3, 0, 1, &season.results},
                          {3, 1, 1, &season.standings}, {3, 2, 1, &season.pointsWon},
                          {4, 1, 2, nullptr},           {4, 1, 3, &season.results},
                          {4, 0, 3, &season.results},   {-1, 0, 3, nullptr}};
    for (const Case& c : cases) {
        season.nextState = c.nextState;
        const StandingsEntry* got = SeasonTables::TableFor(season, c.round, c.mode);
        EXPECT_EQ(got, c.table ? (*c.table)[c.round] : nullptr) << c.round << " mode " << c.mode;
    }
}

// The table opens on the season's round, even while that round has no
// table yet (the one after the round just raced); an index out of the
// sixteen rounds opens on the nearest.
TEST(ResultsRules, TheTableOpensOnTheSeasonsRound) {
    Season season;
    season.roundCounter = 3;
    season.nextState = 1;
    for (i32 r = 0; r < 3; ++r) season.results[r][0] = {r, 2, 100};
    const std::pair<i32, i32> cases[] = {{3, 3}, {1, 1}, {0, 0}, {15, 15}, {16, 15}, {-4, 0}};
    for (const auto& [index, opened] : cases) {
        season.roundIndex = index;
        ScreenParams p;
        p.SetPointer(ChampionshipResultsScreen::kSeason, &season);
        ChampionshipResultsScreen screen;
        screen.Enter(p);
        EXPECT_EQ(p.Int(ChampionshipResultsScreen::kRound), opened) << "round index " << index;
    }
    // The round to come has no rows; the one before it has.
    season.roundIndex = 3;
    ScreenParams p;
    p.SetPointer(ChampionshipResultsScreen::kSeason, &season);
    ChampionshipResultsScreen screen;
    screen.Enter(p);
    EXPECT_EQ(screen.RowCount(p), 0);
    screen.Input(p, ScreenEvent::kLeft);
    EXPECT_EQ(p.Int(ChampionshipResultsScreen::kRound), 2);
    EXPECT_EQ(screen.RowCount(p), 1);
}

TEST(ResultsRules, SortingPutsTheUnclassifiedLast) {
    StandingsEntry row[Season::kGrid];
    row[0] = {1, 2, 300};
    row[1] = {2, 0, 5};  // unclassified, however small
    row[2] = {3, 2, 100};
    row[3] = {4, 2, 200};
    // Times lowest first; the standings' and the round's points highest first.
    for (i32 mode : {0, 1, 2}) {
        const StandingsEntry* out[Season::kGrid];
        SeasonTables::Sort(row, mode, out);
        const std::vector<i32> want = mode == 0 ? std::vector<i32>{3, 4, 1, 2} : std::vector<i32>{1, 4, 3, 2};
        for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(out[i]->key, want[i]) << "mode " << mode << " row " << i;
    }
}

TEST(ResultsRules, ScrollStopsAtTheLastSevenRows) {
    for (i32 rows : {7, 23}) {
        Season season;
        season.roundCounter = 3;
        for (i32 i = 0; i < rows; ++i) season.results[1][i] = {i, 2, 100 + i};
        ScreenParams p;
        p.SetPointer(0, &season);
        ChampionshipResultsScreen screen;
        screen.Enter(p);
        p.SetInt(6, 1);
        for (i32 i = 0; i < 10; ++i) screen.Input(p, ScreenEvent::kDown);
        EXPECT_EQ(screen.scrollTarget, rows == 7 ? 0 : 16) << rows;
        screen.Input(p, ScreenEvent::kUp);
        EXPECT_EQ(screen.scrollTarget, rows == 7 ? 0 : 11) << rows;
        for (i32 i = 0; i < 100; ++i) screen.Tick(p);
        EXPECT_EQ(screen.scrollShown, f32(screen.scrollTarget));
        EXPECT_EQ(screen.Input(p, ScreenEvent::kBack), 0);
    }
}

TEST(CompletedRules, BackIsIgnoredAndOnlyATopFivePlayerIsHighlighted) {
    ChampionshipCompletedScreen screen;
    ScreenParams p;
    EXPECT_EQ(screen.Input(p, ScreenEvent::kBack), ScreenResult::kNotHandled);
    EXPECT_EQ(screen.Input(p, ScreenEvent::kConfirm), 0);
    PlayerProfile& profile = PlayerProfiles::Get(0);
    profile.Reset();
    Season& season = profile.record.seasons[0];
    for (i32 place : {2, 6}) {
        for (i32 i = 0; i < 10; ++i) season.standings[15][i] = {i, 2, 200 - 10 * i};
        season.standings[15][10] = Seasons::PlayerEntry(0, 0);
        season.standings[15][10].value = 200 - 10 * place + 5;
        EXPECT_EQ(ChampionshipCompletedScreen::HighlightedRow(season), place < 5 ? place : -1) << place;
    }
    profile.Reset();
}

}  // namespace career_flow_test
