/*
 * Walks the championship career as a chain of callbacks: a function shows a screen through the
 * table `screens`, and the callback passed with it picks the next step from the result. Setup runs
 * from season selection or rider creation through difficulty and credits to the status map. From
 * there a round leads to its weekend menu, challenges and results. A session leaves the frontend
 * for the race, and ResumeCareer picks the flow up again through ShowCareer. What must outlast a
 * single callback, such as the draft rider, a newly begun slot and the started-session flag, sits
 * in file-level variables.
 */
#include "frontend/career_flow.h"

#include <algorithm>
#include <cstdio>

#include "career/player_profiles.h"
#include "career/save_file.h"
#include "career/progress.h"
#include "career/roster.h"
#include "career/season_cursor.h"
#include "career/season_rounds.h"
#include "core/shell/log.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "core/tweak/tweak_kinds.h"
#include "frontend/career_starts.h"
#include "frontend/challenge_list_screen.h"
#include "frontend/rider_select.h"
#include "frontend/frontend_background.h"
#include "frontend/frontend_flow.h"
#include "frontend/frontend_menus.h"
#include "frontend/frontend_screens.h"
#include "frontend/frontend_state.h"
#include "frontend/player_popups.h"
#include "frontend/race_start.h"
#include "frontend/sound_options_menu.h"
#include "graphics/device_vars.h"
#include "hud/champ_standings.h"
#include "hud/pause_actions.h"
#include "hud/race_screens.h"
#include "ui/alert_screen.h"
#include "ui/menu_screen.h"
#include "ui/popups.h"
#include "ui/screen_stack.h"
#include "ui/ui_services.h"
#include "ui/value_items.h"

namespace career_flow {

using namespace FrontendScreens;
using CareerFlow::kPageLayer;
using CareerFlow::screens;

// Status map entries and results of the career's screens.
constexpr i32 kTrainingEntry = 0;
// Results 1 to 16 lie between the training entry and this one and are the rounds, so result 5 is
// round index 4.
constexpr i32 kNewSeasonEntry = 17;
// One past the last round index, 15. It may stand in the season's roundIndex, but videoSeen has
// sixteen entries and must not be indexed with it.
constexpr i32 kTrainingRound = 16;
// Lies well outside the menu lines, and the callbacks test for it before they read a result as a
// line or a round.
constexpr i32 kMoreOptions = 100;
constexpr i32 kStartCredits = 18;
// Championship menu lines for the reached round, and for the others.
enum ReachedLine : i32 { kChallenges = 0, kPractice, kQualifying, kRace, kRestartWeekend, kResults };
// The same result means another action here: 1 is practice on the reached round but a race from
// the grid on the others. OnChampionshipMenu must therefore compare the rounds before it reads the
// line.
enum OtherLine : i32 { kOtherChallenges = 0, kOtherRaceFromGrid, kOtherResults };
// The credits screen's words and modes.
constexpr u32 kCreditsPool = 6, kCreditsMode = 7;
// The first is for credits gained in the season, the second for the options' credits line, the
// third for a new rider's starting credits.
constexpr i32 kCreditsMustSpend = 0, kCreditsBackWhenSpent = 1, kCreditsMayCancel = 2;

TweakInt g_aiBikesVisible("ui/career_mode/ai_bikes_visible", 10, 0, 20);

// The flow's copy of the season's round and session when it resumed.
i32 g_round = 0, g_session = 0;
// The slot a new season was begun in (freed again when its rider is not
// made), and the season that was current before it.
i32 g_newSlot = -1, g_seasonBefore = -1;
// Season word 1 when the options were opened.
i32 g_difficultyAtOpen = 0;
// Set when a weekend session or a challenge starts: the season's round
// cycle takes its step once the career comes back from it.
bool g_sessionStarted = false;

// The rider the create-rider screen edits.
RiderStats g_draftStats;
// Edits reach the season only through TakeDraft, so backing out of a new rider leaves the season's
// own record as it was.
PlayerRiderRecord g_draftRider;

// Static menus of the career.
const UiMenuItem kRoundResultsItems[] = {{UiMenuFlag::kTextId, TextIds::Career::kRoundResultsRace, 0},
                                         {UiMenuFlag::kTextId, TextIds::Career::kRoundResultsStandings, 0},
                                         {UiMenuFlag::kTextId, TextIds::Career::kRoundResultsPoints, 0},
                                         {}};
// Four choices and an empty closing entry. The options menu reads this array and the pop-up list
// reads the entries below, yet both are bound to the same season word.
EnumOption g_difficultyOptions[5];
NameEntry g_difficultyEntries[5];
NameList g_difficultyList;
// The race lengths in value order: 1, 2, 3, 4, 5, 10, 15, 20 laps, the
// circuit's full distance.
constexpr TextId kRaceLengthFirst = TextIds::Career::kRaceLengthFirst;
EnumOption g_raceLengthOptions[10];
// The value items are kept at file level because the menu lines hold their addresses after
// OnCareerOptions has returned.
IntValueItem g_simulationItem;
EnumValueItem g_difficultyItem;
EnumValueItem g_raceLengthItem;
UiMenuItem g_optionItems[10];
// Runs parallel to the option lines: the value at index i is the action of line i.
i32 g_optionValues[8];

PlayerProfile& TheProfile() { return CareerFlow::Profile(); }

Season* TheSeason() { return CareerFlow::CurrentSeason(); }

i32 TheSlot() { return TheProfile().record.currentSeason; }

StandingsEntry ThePlayer() { return Seasons::PlayerEntry(TheProfile().localIndex, TheSlot()); }

// The fourth difficulty (legend) needs its reward in a signed-on profile.
bool LegendOpen() {
    // One player with the reward is enough, whichever place they signed on in. The index is
    // checked against the profile count before it is used.
    for (i32 i = 0; i < PlayerProfiles::activeCount; ++i) {
        const i32 p = PlayerProfiles::active[i];
        if (p >= 0 && p < PlayerProfiles::kCount && Progress::TestLegend(PlayerProfiles::Get(p).record.progress)) {
            return true;
        }
    }
    return false;
}

// Binds the difficulty choices to season word 1, the fourth only when open.
void BindDifficulty(Season& season) {
    const bool legend = LegendOpen();
    for (i32 i = 0; i < 4; ++i) {
        // The texts start one after kDifficultyFirst while the stored values start at 0, so value
        // 2 shows text kDifficultyFirst + 3.
        g_difficultyOptions[i] = EnumOption{TextId(TextIds::kDifficultyFirst + 1 + u32(i)), nullptr, i};
        g_difficultyEntries[i] = NameEntry{TextId(TextIds::kDifficultyFirst + 1 + u32(i)), nullptr, 1};
    }
    // The two lists treat a closed legend differently: the pop-up keeps the line but disables it,
    // while the options item has it blanked and is left with three choices.
    g_difficultyEntries[3].enabled = legend ? 1 : 0;
    if (!legend) g_difficultyOptions[3] = EnumOption{};
    g_difficultyOptions[4] = EnumOption{};
    g_difficultyEntries[4] = NameEntry{};
    // The item and the list point into this very season, so they have to be bound again before use
    // once another season is current.
    g_difficultyItem = EnumValueItem(TextIds::Career::kDifficulty, &season.header[0], g_difficultyOptions, 0);
    g_difficultyItem.description = TextIds::Career::kDifficultyHelp;
    g_difficultyList = NameList{};
    g_difficultyList.value = &season.header[0];
    g_difficultyList.entries = g_difficultyEntries;
    g_difficultyList.description = TextIds::Career::kDifficultyHelp;
}

// Word 6 keeps the selection as given, -1 for none, while the float in word 12 may not go below
// zero: -1 gives -1 and 0.0, and 1 gives 1 and 1.0.
ScreenParams SeasonParams(Season* season, i32 selection) {
    ScreenParams p;
    p.SetPointer(0, season);
    p.SetInt(6, selection);
    p.SetFloat(12, f32(selection < 0 ? 0 : selection));
    return p;
}

// Word 7 starts at -1, no round chosen; OnStatusMap writes the chosen round into the same word.
void ShowStatusMap() {
    ScreenParams p = SeasonParams(TheSeason(), -1);
    p.SetInt(7, -1);
    screens.show(kChampionshipMap, FrontendFlow::OnStatusMap, p, kPageLayer);
}

// Callers pass -1 for no preset line. The exception is the return from a race from the grid, where
// ShowCareer passes 1 so that the same line is selected again.
void ShowChampionshipMenu(i32 selection) {
    ScreenParams p = SeasonParams(TheSeason(), selection);
    if (selection == 1) p.SetFloat(12, 1.0f);
    screens.show(kChampionshipMenu, FrontendFlow::OnChampionshipMenu, p, kPageLayer);
}

// The pool's word is also read back in OnCareerCredits, which decides by it whether the season's
// rider becomes the profile's chosen rider.
ScreenParams CreditsParams(PlayerRider* rider, i32 pool, i32 mode) {
    ScreenParams p;
    p.SetPointer(0, &TheProfile());
    p.SetPointer(1, rider);
    p.SetInt(kCreditsPool, pool);
    p.SetInt(kCreditsMode, mode);
    return p;
}

// The create-rider screen for the season's rider: the draft filled from it.
void ShowCreateRider(ScreenCallback callback, i32 acceptLine) {
    // Both halves of the draft are filled before the screen gets their addresses. With no current
    // season the draft keeps what it held.
    if (Season* s = TheSeason()) {
        g_draftStats = s->stats;
        g_draftRider = s->rider;
    }
    ScreenParams p;
    p.SetPointer(0, SeasonCursor::FindRider(TheProfile()));
    p.SetPointer(1, &TheProfile());
    p.SetPointer(2, &g_draftStats);
    p.SetPointer(3, &g_draftRider);
    p.SetInt(7, acceptLine);
    screens.show(kCreateRider, callback, p, kPageLayer);
}

// The draft back into the season; the season's identity stays its own.
void TakeDraft(Season& season) {
    // The draft is copied over the whole rider record, so the identity has to be set aside first
    // and put back afterwards.
    const i32 identity = season.rider.identity;
    season.stats = g_draftStats;
    season.rider = g_draftRider;
    season.rider.identity = identity;
}

void StartSession(CareerStarts::Session session) {
    Frontend::returnState = Frontend::kReturnCareer;
    // A refused start returns before the flag is set; otherwise the next return to the career
    // would advance the round for a session that was not run.
    if (!CareerStarts::StartSession(session, TheProfile(), TheSlot())) return;
    g_sessionStarted = true;
    RaceStart::LogStart();
    // The race itself begins in the transition's callback, once that screen answers.
    screens.show(kRaceTransition, [](ScreenParams*, i32) { Frontend::StartRace(); }, ScreenParams{}, kPageLayer);
}

// True when the screen before this one on the page layer is of the slot.
bool PreviousIs(i32 slot) { return screens.previous(kPageLayer) == slot; }

// Stepping back when the wanted screen is the previous one keeps the history from growing with
// each trip to and fro.
void ShowOrBack(i32 slot, void (*show)()) {
    if (PreviousIs(slot)) {
        screens.back(kPageLayer);
    } else {
        show();
    }
}

void ShowRoundResultsMenu() {
    static char title[128];
    // The text is passed as an argument and not as the format, so a percent sign in a translation
    // is printed as it is.
    std::snprintf(title, sizeof title, "%s", Text::Lookup(TextIds::Career::kRoundResultsTitle));
    screens.show(kMenu, FrontendFlow::OnRoundResults,
                 MenuScreen::Params(title, kRoundResultsItems, nullptr, 0, MenuScreen::kCallerFlags), kPageLayer);
}

void OnRoundVideo(ScreenParams*, i32) { ShowChampionshipMenu(-1); }

// The career left for the game-mode menu: a later return to the frontend
// (a mini-game, the visualiser) does not come back into it.
void LeaveCareer() {
    // Both are cleared together: the return state so that the frontend does not reopen the career,
    // and the flag so that a later visit does not advance a round for an old session.
    Frontend::returnState = Frontend::kReturnNone;
    g_sessionStarted = false;
}

// The round's video behind the transition's fade: seen from now on.
void PlayRoundVideo(i32 round) {
    // The round must be 0 to 15. Marking it before the fade means that choosing the round again in
    // this showing of the map goes straight to its menu.
    CareerFlow::videoSeen[round] = 1;
    ScreenParams fade;
    fade.SetInt(0, 1);  // no race follows: the background stays closed
    // The callback is a plain function pointer and its lambda can capture nothing, so the round
    // travels in a static.
    static i32 s_round = 0;
    s_round = round;
    screens.show(kRaceTransition, [](ScreenParams*, i32) {
        // Round videos are numbered from 16 up: round index 3 uses number 19, both for the
        // progress mark and for the video screen.
        Progress::SetVideo(TheProfile().record.progress, kTrainingRound + s_round, true);
        ScreenParams p;
        p.SetInt(0, kTrainingRound + s_round);
        screens.show(kFullScreenVideo, career_flow::OnRoundVideo, p, kPageLayer);
    }, fade, kPageLayer);
}

}  // namespace career_flow

namespace CareerFlow {

using namespace career_flow;

i32 videoSeen[16] = {};

namespace {

void StackShow(i32 slot, ScreenCallback callback, const ScreenParams& params, i32 layer) {
    Screen* s = FrontendScreens::Get(slot);
    // A slot without a screen shows nothing, and the callback is then not called from here.
    if (!s) return;
    Log::Printf("Frontend: show %s\n", FrontendScreens::Name(slot));
    ScreenStack::ShowScreen(s, callback, params, -1, layer, slot != FrontendScreens::kRaceTransition);
}

i32 StackPrevious(i32 layer) {
    const Screen* s = ScreenStack::PeekHistory(layer);
    // The history holds screens and not slots, so the slot is found by comparing pointers. The
    // result is -1 for an empty history and also for a screen that no slot holds.
    if (!s) return -1;
    for (i32 i = 0; i < FrontendScreens::kSlotCount; ++i) {
        if (FrontendScreens::Get(i) == s) return i;
    }
    return -1;
}

void StackDropPrevious(i32 layer) {
    // The popped record is thrown away; this shortens the history without stepping back to that
    // screen.
    ScreenInstance dropped;
    ScreenStack::PopHistory(&dropped, layer);
}

void StackAsk(TextId text, ScreenCallback callback) {
    static const UiMenuItem answers[] = {{UiMenuFlag::kTextId, TextIds::kYes, 0},
                                         {UiMenuFlag::kTextId, TextIds::kNo, 0},
                                         {}};
    ScreenStack::AlertText t;
    t.format = Text::Lookup(text);
    ScreenStack::AlertMenu menu;
    menu.items = answers;
    menu.flags = ScreenStack::kAlertBackAllowed | 1u;  // "no" first; back answers no
    ScreenStack::ShowAlert(t, menu, callback, kPopupLayer, -1, 0, 0);
}

// BindDifficulty has to run first, since the list points at the season word that the choice is
// for.
void StackChooseDifficulty(ScreenCallback callback) { EnumPopup::Show(&g_difficultyList, false, callback); }

void StackConfirmCue() { UiCue::Play(UiCue::kSelect); }

void StackShowStandings(ScreenCallback callback) {
    StandingsScreen& screen = StandingsScreen::Get();
    screen.InitFading();
    screen.source = nullptr;
    Log::Printf("Frontend: show Championship Standings\n");
    ScreenStack::ShowScreen(&screen, callback, ScreenParams{}, -1, kPageLayer, true);
}

}  // namespace

Screens StackScreens() {
    // The entries are matched by position, so their order must follow the members of Screens.
    return Screens{StackShow,      ScreenStack::Back,     StackPrevious,     StackDropPrevious,
                   StackAsk,       StackChooseDifficulty, StackConfirmCue,   StackShowStandings};
}

Screens screens = StackScreens();

// The addresses stay the same for the whole run, but the contents are replaced when
// ShowCreateRider finds a current season.
RiderDraft Draft() { return RiderDraft{&g_draftStats, &g_draftRider}; }

PlayerProfile& Profile() {
    // With nobody signed on this falls back to profile 0, and an index out of range is clamped, so
    // a reference can be returned in either case.
    const i32 player = PlayerProfiles::activeCount > 0 ? PlayerProfiles::active[0] : 0;
    return PlayerProfiles::Get(std::clamp(player, 0, PlayerProfiles::kCount - 1));
}

Season* CurrentSeason() {
    ProfileRecord& r = Profile().record;
    // Only the index is checked, not the slot's free mark, so code that frees the current slot
    // must also move currentSeason, as OnCareerCreateRider does.
    if (r.currentSeason < 0 || r.currentSeason >= i32(ProfileLayout::kSeasonCount)) return nullptr;
    return &r.seasons[r.currentSeason];
}

}  // namespace CareerFlow

namespace FrontendFlow {

using namespace career_flow;

void StartCareer() {
    Frontend::returnState = Frontend::kReturnCareer;
    PlayerProfile& profile = TheProfile();
    g_newSlot = -1;
    g_sessionStarted = false;
    if (TheSeason()) {
        // The career's list holds the ten season slots in order: the
        // current season's slot is the selection's.
        ScreenParams p;
        p.SetPointer(RiderSelect::kWordProfile, &profile);
        p.SetInt(RiderSelect::kWordFlags, i32(RiderSelect::kCareerList));
        p.SetInt(RiderSelect::kWordIndex, profile.record.currentSeason);
        p.SetFloat(RiderSelect::kWordIndexFloat, f32(profile.record.currentSeason));
        screens.show(kRiderSelection, OnCareerRiderSelect, p, kPageLayer);
        return;
    }
    // Read before the new season is selected, because backing out of the rider screen restores
    // this value.
    g_seasonBefore = profile.record.currentSeason;
    g_newSlot = SeasonCursor::SelectOrCreate(profile, -1);
    if (g_newSlot < 0) return;
    ShowCreateRider(OnCareerCreateRider, 1);
}

void ResumeCareer() { ShowCareer(false, true); }

// Goes through the stages in order: the map if asked for, then the result of a session, then
// credits gained, then the screen that suits the session. Callbacks re-enter it with both
// arguments false to go on after a stage. When showMap is true, refresh has no effect.
void ShowCareer(bool showMap, bool refresh) {
    Season* season = TheSeason();
    if (!season) {
        FrontendFlow::ShowMainMenu();
        return;
    }
    if (showMap) {
        ShowStatusMap();
        std::fill(std::begin(CareerFlow::videoSeen), std::end(CareerFlow::videoSeen), 0);
        return;
    }
    if (refresh) {
        // Copied before AdvanceState can change them: the choice of screen at the end needs the
        // round and session just played, and the copies also last through the re-entries without
        // refresh.
        g_round = season->roundIndex;
        g_session = season->roundState;
        // The session's result is in the season already (the race records
        // it as it ends): the round cycle takes its step, once a session.
        if (g_sessionStarted) {
            // Cleared before the step is taken, so that one session cannot advance the cycle
            // twice.
            g_sessionStarted = false;
            // A higher count after the step means that a round was completed, for instance 3
            // before and 4 after.
            const i32 counter = season->roundCounter;
            Seasons::AdvanceState(*season, ThePlayer(), PauseActions::raceQuit);
            // Between rounds: the standings, when the race did not show them.
            if (season->roundCounter > counter && !RaceScreens::standingsShown && screens.showStandings) {
                screens.showStandings([](ScreenParams*, i32 result) {
                    if (result >= 0) FrontendFlow::ShowCareer(false, false);
                });
                return;
            }
        }
    }
    if (season->latestGain != 0) {
        // Comes before the choice of screen. OnSeasonCredits sets the gain to 0 and calls
        // ShowCareer again, which then passes this point.
        screens.show(kDistributeCredits, OnSeasonCredits,
                     CreditsParams(SeasonCursor::FindRider(TheProfile()), season->latestGain, kCreditsMustSpend),
                     kPageLayer);
        return;
    }
    // The screen after the session the flow resumed from.
    if (g_session == CareerStarts::kChallenge) {
        FrontendFlow::ShowChallenges(g_round);
    } else if (g_session == CareerStarts::kRace && g_round == Seasons::kRounds - 1 &&
               season->roundCounter >= Seasons::kRounds) {
        // Reached when round index 15 was raced and the counter stands at 16 or more, so the
        // season is over.
        ScreenParams p;
        p.SetPointer(0, season);
        screens.show(kChampionshipCompleted, OnSeasonCompleted, p, kPageLayer);
    } else if (g_session == CareerStarts::kRace && g_round < season->roundCounter) {
        // The race closed its round, as with round 3 played and the counter now at 4, so the next
        // round is picked on the map.
        ShowStatusMap();
    } else {
        // The weekend is still open, or an earlier round was raced from the grid; both go back to
        // the round's menu.
        ShowChampionshipMenu(g_session == CareerStarts::kRaceFromGrid ? 1 : -1);
    }
}

void OnCareerRiderSelect(ScreenParams* params, i32 result) {
    if (result == ScreenResult::kBack) {
        LeaveCareer();
        screens.back(kPageLayer);
        return;
    }
    if (result < 0) return;
    PlayerProfile& profile = TheProfile();
    // The selection is the season slot (a free one starts a new season).
    const i32 slot = params ? params->Int(RiderSelect::kWordIndex) : -1;
    if (slot >= 0 && slot < i32(ProfileLayout::kSeasonCount) && profile.record.seasons[slot].free == 0) {
        // Makes the chosen slot current before anything is shown, as the screens that follow work
        // through TheSeason.
        SeasonCursor::Resume(profile, slot);
        // A season taken up again opens on its standings so far.
        if (Seasons::LatestStandingsRound(profile.record.seasons[slot]) >= 0 && screens.showStandings) {
            screens.showStandings([](ScreenParams*, i32 result) {
                if (result >= 0) FrontendFlow::ShowCareer(true, false);
            });
            return;
        }
        ShowCareer(true, false);
        return;
    }
    // Reached for a free slot, and also when no valid slot came with the result.
    g_seasonBefore = profile.record.currentSeason;
    g_newSlot = SeasonCursor::SelectOrCreate(profile, slot);
    if (g_newSlot < 0) return;
    ShowCreateRider(OnCareerCreateRider, 1);
}

void OnCareerCreateRider(ScreenParams*, i32 result) {
    Season* season = TheSeason();
    if (result >= 0 && season) {
        // The draft goes in before the difficulty pop-up and the credits screen, which both work
        // on the season and its rider.
        TakeDraft(*season);
        BindDifficulty(*season);
        screens.chooseDifficulty(OnCareerDifficulty);
        return;
    }
    if (result != ScreenResult::kBack) return;
    // Back: the season begun for this rider is given up.
    if (g_newSlot >= 0 && season) {
        // Done only for a slot begun in this flow: it is marked free and the former season becomes
        // current again.
        season->free = 1;
        TheProfile().record.currentSeason = g_seasonBefore;
        g_newSlot = -1;
    }
    while (PreviousIs(kRiderSelection)) screens.dropPrevious(kPageLayer);
    LeaveCareer();
    // The rider selection has been taken out of the history by now, so this step leads past it to
    // the screen that came before.
    screens.back(kPageLayer);
}

void OnCareerDifficulty(ScreenParams*, i32 result) {
    if (result < 0) return;
    screens.show(kDistributeCredits, OnCareerCredits,
                 CreditsParams(SeasonCursor::FindRider(TheProfile()), kStartCredits, kCreditsMayCancel), kPageLayer);
}

void OnCareerCredits(ScreenParams* params, i32 result) {
    if (result < 0) {
        screens.back(kPageLayer);
        return;
    }
    // Credits to spend (a new season's, or those of the career options'
    // credits line) make the season's rider the profile's chosen rider.
    PlayerProfile& profile = TheProfile();
    if (params && params->Int(kCreditsPool) > 0) profile.SetRider(SeasonCursor::FindRider(profile));
    // A season just begun is saved at once: when that fails the player is
    // told (and the game ends), what the disk held stays as it was.
    const bool begun = g_newSlot >= 0;
    // Noted in begun first, then cleared: from here on the season counts as made and backing out
    // no longer frees it. Coming from the career options there is no new slot, so nothing is saved
    // here.
    g_newSlot = -1;
    u32 error = 0;
    if (begun && profile.HasFile() && !profile.Save(&error)) {
        SaveFile::ShowWriteFailed(error);
        return;
    }
    ShowStatusMap();
}

void OnSeasonCredits(ScreenParams*, i32 result) {
    if (result < 0) return;
    // Must be zero before ShowCareer runs, or it would show the credits screen again.
    if (Season* season = TheSeason()) season->latestGain = 0;
    ShowCareer(false, false);
}

void OnStatusMap(ScreenParams* params, i32 result) {
    Season* season = TheSeason();
    if (!season) return;
    if (result == ScreenResult::kBack) {
        // The setup screens are dropped from the history, so that leaving the map does not lead
        // back into making a rider.
        while (PreviousIs(kCreateRider) || PreviousIs(kDistributeCredits) || PreviousIs(kRiderSelection)) {
            screens.dropPrevious(kPageLayer);
        }
        LeaveCareer();
        if (PreviousIs(kGameModeMenu)) {
            screens.back(kPageLayer);
        } else {
            screens.show(kGameModeMenu, OnGameModeMenu, GameModeMenuScreen::Params(GameModeMenuScreen::kChampionship),
                         kPageLayer);
        }
        return;
    }
    if (result == kMoreOptions) {
        OnCareerOptions();
        return;
    }
    if (result == kTrainingEntry) {
        // Marks the challenges as the training ground's; OnRoundChallenges reads it to return to
        // the map and not to a round's menu.
        season->roundIndex = kTrainingRound;
        FrontendFlow::ShowChallenges(kTrainingRound);
        return;
    }
    if (result == kNewSeasonEntry) {
        // The early wording is for a season with rounds left: a counter of 15 that is not finished
        // gets it, a counter of 16 does not.
        screens.ask(season->roundCounter <= 15 && !season->finished ? TextIds::Career::kAskNewSeasonEarly
                                                                   : TextIds::Career::kAskNewSeason,
                    OnRestartSeason);
        return;
    }
    if (result < 1 || result > Seasons::kRounds) return;
    const i32 round = result - 1;
    season->roundIndex = round;
    if (params) params->SetInt(7, round);
    // The video plays when videos are on and this round's has not been seen since the flags were
    // last cleared; its callback then opens the menu that is otherwise shown at once.
    if (CareerFlow::videoSeen[round] == 0 && Dx::videos.Get()) {
        PlayRoundVideo(round);
        return;
    }
    ShowChampionshipMenu(-1);
}

void OnRestartSeason(ScreenParams*, i32 answer) {
    Season* season = TheSeason();
    if (answer != 0 || !season) return;
    // The season is reset first, because the simulation from round 0 and the weather draw both
    // work on the new one.
    season->NewSeason();
    Seasons::SimulateRoundsFrom(*season, 0);
    Seasons::DrawWeather(*season);
    ShowStatusMap();
}

void OnChampionshipMenu(ScreenParams*, i32 result) {
    Season* season = TheSeason();
    if (!season) return;
    if (result == ScreenResult::kBack) {
        ShowOrBack(kChampionshipMap, ShowStatusMap);
        return;
    }
    if (result == kMoreOptions) {
        OnCareerOptions();
        return;
    }
    // The reached round offers six lines and any other round three, so result 2 starts qualifying
    // in the first case and opens the results in the second.
    if (season->roundIndex == season->roundCounter) {
        switch (result) {
        case kChallenges: FrontendFlow::ShowChallenges(season->roundIndex); break;
        case kPractice: StartPractice(); break;
        case kQualifying: StartQualifying(); break;
        case kRace: StartWeekendRace(); break;
        case kRestartWeekend: screens.ask(TextIds::Career::kAskRestartWeekend, OnRestartWeekend); break;
        case kResults: ShowRoundResultsMenu(); break;
        default: break;
        }
        return;
    }
    switch (result) {
    case kOtherChallenges: FrontendFlow::ShowChallenges(season->roundIndex); break;
    case kOtherRaceFromGrid: StartRaceFromGrid(); break;
    case kOtherResults: ShowRoundResultsMenu(); break;
    default: break;
    }
}

void OnRestartWeekend(ScreenParams*, i32 answer) {
    Season* season = TheSeason();
    if (answer != 0 || !season) return;
    Seasons::ResetGrid(*season);
    ShowChampionshipMenu(-1);
}

void OnRoundResults(ScreenParams*, i32 result) {
    if (result == ScreenResult::kBack) {
        screens.back(kPageLayer);
        return;
    }
    // The three lines' numbers are handed on in word 7 to tell the results screen which one was
    // chosen.
    if (result < 0 || result > 2) return;
    ScreenParams p;
    p.SetPointer(0, TheSeason());
    p.SetInt(6, 16);
    p.SetInt(7, result);
    screens.show(kChampionshipResults, OnResultsClosed, p, kPageLayer);
}

void OnResultsClosed(ScreenParams*, i32) { screens.back(kPageLayer); }

void ShowChallenges(i32 round) {
    ScreenParams p = SeasonParams(TheSeason(), 0);
    // OnRoundChallenges reads the round back from this word when a challenge is picked.
    p.SetInt(7, round);
    // The list's circuit: a round is run on the circuit of its number, the
    // training ground on the training circuit.
    p.SetInt(ChallengeListScreen::kTrackWord, round);
    Log::Printf("Frontend: challenges of circuit %d\n", int(round));
    screens.show(kChallengeList, OnRoundChallenges, p, kPageLayer);
}

void OnRoundChallenges(ScreenParams* params, i32 result) {
    Season* season = TheSeason();
    if (!season) return;
    if (result == kMoreOptions) {
        OnCareerOptions();
        return;
    }
    if (result >= 0) {
        ScreenParams p;
        p.SetPointer(0, season);
        // The words shift here: the list carried the round in word 7, while the description has
        // the round in word 6 and the challenge in word 7, as StartChallenge expects.
        p.SetInt(6, params ? params->Int(7) : season->roundIndex);
        p.SetInt(7, result);
        screens.show(kChallengeDescription, OnRoundChallengeDescription, p, kPageLayer);
        return;
    }
    if (result != ScreenResult::kBack) return;
    if (season->roundIndex == kTrainingRound) {
        // The training ground is entered from the map, so Back returns there; a round's list
        // returns to the championship menu.
        ShowOrBack(kChampionshipMap, ShowStatusMap);
    } else {
        ShowOrBack(kChampionshipMenu, [] { ShowChampionshipMenu(-1); });
    }
}

void OnRoundChallengeDescription(ScreenParams* params, i32 result) {
    if (result == ScreenResult::kBack) {
        screens.back(kPageLayer);
        return;
    }
    if (result == kMoreOptions) {
        OnCareerOptions();
        return;
    }
    if (result < 0 || !params) return;
    // The band behind the menus goes dark at once as the challenge starts.
    if (auto* background = static_cast<FrontendBackground*>(FrontendScreens::Get(kBackground))) {
        // Level and target are both set to zero, so there is no old target left for the band to
        // move back to.
        background->videoLevel = 0.0f;
        background->videoLevelTarget = 0.0f;
    }
    StartChallenge(*params);
}

void OnSeasonCompleted(ScreenParams*, i32) { ShowStatusMap(); }

void OnCareerOptions() {
    Season* season = TheSeason();
    if (!season) return;
    // Kept before the menu can change the word; OnCareerOption compares with it on Back.
    g_difficultyAtOpen = season->header[0];
    BindDifficulty(*season);
    for (i32 i = 0; i < 9; ++i) {
        // The season stores the index and not the number of laps: 5 means 10 laps and 8 the full
        // distance.
        g_raceLengthOptions[i] = EnumOption{TextId(kRaceLengthFirst + u32(i)), nullptr, i};
    }
    g_raceLengthOptions[9] = EnumOption{};
    g_raceLengthItem = EnumValueItem(TextIds::Career::kRaceLength, &season->header[1], g_raceLengthOptions, 0);
    g_simulationItem = IntValueItem(TextIds::Career::kSimulation, &season->header[3], 0, 100, IntValueItem::kPercent);
    g_simulationItem.step = 5;
    const UiMenuItem items[] = {
        {UiMenuFlag::kTextId, TextIds::Career::kOptionsSettings, 0},
        {UiMenuFlag::kTextId, TextIds::Career::kOptionsCredits, 0},
        {UiMenuFlag::kTextId, TextIds::Career::kOptionsEditRider, 0},
        {UiMenuFlag::kValueItem, reinterpret_cast<std::uintptr_t>(static_cast<MenuValueItem*>(&g_raceLengthItem)), 0},
        {UiMenuFlag::kValueItem, reinterpret_cast<std::uintptr_t>(static_cast<MenuValueItem*>(&g_difficultyItem)), 0},
        {UiMenuFlag::kValueItem, reinterpret_cast<std::uintptr_t>(static_cast<MenuValueItem*>(&g_simulationItem)), 0},
        {UiMenuFlag::kTextId, TextIds::Career::kOptionsMore, 0},
        {},
    };
    constexpr i32 kValues[8] = {CareerFlow::kActionSettings,   CareerFlow::kActionCredits,
                                CareerFlow::kActionEditRider,  CareerFlow::kActionRaceLength,
                                CareerFlow::kActionDifficulty, CareerFlow::kActionSimulation,
                                CareerFlow::kActionOptions,    CareerFlow::kActionNone};
    // The rest of the array is emptied first, then the seven lines and their closing entry are
    // copied in.
    std::fill(std::begin(g_optionItems), std::end(g_optionItems), UiMenuItem{});
    std::copy(std::begin(items), std::end(items), g_optionItems);
    std::copy(std::begin(kValues), std::end(kValues), g_optionValues);
    static char title[128];
    std::snprintf(title, sizeof title, "%s", Text::Lookup(TextIds::Career::kOptionsTitle));
    screens.show(kMenu, OnCareerOption, MenuScreen::Params(title, g_optionItems, nullptr, 0, MenuScreen::kCallerFlags),
                 kPageLayer);
    screens.confirmCue();
}

void OnCareerOption(ScreenParams*, i32 result) {
    Season* season = TheSeason();
    if (!season) return;
    if (result == ScreenResult::kBack) {
        if (season->header[0] != g_difficultyAtOpen) {
            // A changed difficulty simulates again from the round the season has reached, leaving
            // earlier rounds alone, and sets the round's cycle to state 1. A changed race length
            // or simulation value alone does not cause this.
            Seasons::SimulateRoundsFrom(*season, season->roundCounter);
            season->nextState = 1;
            season->roundState = 1;
        }
        screens.back(kPageLayer);
        return;
    }
    if (result < 0 || result >= 8) return;
    switch (g_optionValues[result]) {
    case CareerFlow::kActionSettings: PlayerPopups::AskAndShow(); break;
    case CareerFlow::kActionCredits: {
        ScreenParams p = CreditsParams(SeasonCursor::FindRider(TheProfile()), 0, kCreditsBackWhenSpent);
        screens.show(kDistributeCredits, OnCareerCredits, p, kPageLayer);
        break;
    }
    case CareerFlow::kActionEditRider: ShowCreateRider(OnCareerRiderEdited, 0); break;
    case CareerFlow::kActionRaceLength:
    case CareerFlow::kActionDifficulty:
    case CareerFlow::kActionSimulation: {
        // In a value line the text field holds the item's address. It was stored as a
        // MenuValueItem pointer, so it has to be read back as that same type.
        auto* item = reinterpret_cast<MenuValueItem*>(g_optionItems[result].text);
        if (item) item->Activate(0);
        break;
    }
    case CareerFlow::kActionOptions: SoundOptionsMenu::Show(true); break;
    default: break;
    }
}

void OnCareerRiderEdited(ScreenParams*, i32) {
    // The result is not looked at: the draft goes into the season however the screen was closed.
    if (Season* season = TheSeason()) TakeDraft(*season);
    screens.back(kPageLayer);
}

void StartPractice() { StartSession(CareerStarts::kPractice); }
void StartQualifying() { StartSession(CareerStarts::kQualifying); }
void StartWeekendRace() { StartSession(CareerStarts::kRace); }
void StartRaceFromGrid() { StartSession(CareerStarts::kRaceFromGrid); }

void StartChallenge(const ScreenParams& params) {
    Frontend::returnState = Frontend::kReturnCareer;
    // As in StartSession, a refused start leaves the session flag alone, so the round cycle takes
    // no step for it.
    if (!CareerStarts::StartChallenge(TheProfile(), TheSlot(), params.Int(7))) return;
    g_sessionStarted = true;
    Log::Printf("Frontend: start challenge %d of round %d\n", int(params.Int(7)), int(TheSeason()->roundIndex));
    screens.show(kRaceTransition, [](ScreenParams*, i32) { Frontend::StartRace(); }, ScreenParams{}, kPageLayer);
}

}  // namespace FrontendFlow
