/*
 * Runs the screens around a race: the opening one, the background behind the pages, the end
 * screens and the way out. Init prepares the screens and clears the per-race state, Restart picks
 * the opening screen, and Update then steps the stack while Draw renders it. When the local riders
 * have finished, Update calls ShowEndScreen; the callbacks of the pages shown from here lead to
 * Finish, which records the season, then either opens the replay or sets the leave flag. The
 * season can be recorded from several paths, so a shared flag lets only the first one through.
 */
#include "hud/race_screens.h"

#include <algorithm>

#include "career/player_profiles.h"
#include "career/season_rounds.h"
#include "career/standings.h"
#include "core/shell/game_flags.h"
#include "core/shell/log.h"
#include "core/tweak/tweak_kinds.h"
#include "hud/challenge_screens.h"
#include "hud/champ_standings.h"
#include "hud/frontend_pages.h"
#include "hud/hud_fade.h"
#include "hud/pause_actions.h"
#include "hud/pause_menu.h"
#include "hud/qualify_monitor.h"
#include "hud/race_results.h"
#include "hud/replay_screen.h"
#include "hud/reposition.h"
#include "hud/starting_grid.h"
#include "hud/stunt_results.h"
#include "hud/waiting_screen.h"
#include "race/state/game_settings.h"
#include "race/state/race_clock.h"
#include "ui/alert_screen.h"
#include "ui/button_prompts.h"
#include "ui/colour.h"
#include "ui/draw_2d.h"
#include "ui/emblem.h"
#include "ui/safe_area.h"
#include "ui/screen_stack.h"
#include "ui/shapes.h"
#include "ui/text_draw.h"
#include "ui/text_style.h"
#include "ui/ui_services.h"

namespace RaceScreens {

bool standingsShown = false;
// Set by RecordChampionship once a season was found, and cleared by Init. Without it the results
// page and Finish would each enter the same race into the season.
bool championshipRecorded = false;

namespace race_screen_set {

TweakBool g_render("overlays/screens/render", true);

constexpr i32 kHistoryDepth = 16;
// Update looks at this layer alone to tell whether the background is up.
constexpr i32 kBackgroundLayer = 0;
// The background's bands: their height, and the share of the width they
// keep their alpha before fading out.
constexpr f32 kBandHeight = 0.045f;
constexpr f32 kBandSolidPart = 0.35f;
// The emblems, the title and its name plate, measured from the safe area's
// corners: the faint emblems from its top left, the title from its top
// right (its left edge at "velkor_logo_x", its top "velkor_logo_y_offset"
// below the safe area's top).
TweakFloat g_logoX("ui/background/velkor_logo_x", 0.68f, 0.0f, 1.0f);
TweakFloat g_logoYOffset("ui/background/velkor_logo_y_offset", 0.067f, 0.0f, 0.2f);
TweakFloat g_logoSize("ui/background/velkor_logo_size", 0.12f, 0.0f, 0.3f);
TweakFloat g_logoShadow("ui/background/logo_shadow", 0.006f, 0.0f, 0.01f);
TweakFloat g_logo1X("ui/background/bkgnd_logo1_x", 0.0f, 0.0f, 0.2f);
TweakFloat g_logo1Y("ui/background/bkgnd_logo1_y", 0.0f, 0.0f, 0.2f);
TweakFloat g_logo2X("ui/background/bkgnd_logo2_x", 0.0496f, 0.0f, 0.2f);
TweakFloat g_logo2Y("ui/background/bkgnd_logo2_y", 0.0923f, 0.0f, 0.2f);
TweakFloat g_logo3X("ui/background/bkgnd_logo3_x", 0.0923f, 0.0f, 0.2f);
TweakFloat g_logo3Y("ui/background/bkgnd_logo3_y", 0.0646f, 0.0f, 0.2f);
TweakFloat g_logo2W("ui/background/bkgnd_logo2_width", 0.2464f, 0.0f, 0.4f);
TweakFloat g_logo2H("ui/background/bkgnd_logo2_height", 0.1783f, 0.0f, 0.4f);
TweakFloat g_logo3W("ui/background/bkgnd_logo3_width", 0.3348f, 0.0f, 0.4f);
TweakFloat g_logo3H("ui/background/bkgnd_logo3_height", 0.2543f, 0.0f, 0.4f);
// The plate's and the live icons' settings, kept for the settings file and
// the console: the page draws no plate under its title.
TweakFloat g_plateW("ui/background/velkorcom/w", 0.22f, 0.0f, 1.0f);
TweakFloat g_plateH("ui/background/velkorcom/h", 0.03f, 0.0f, 0.1f);
TweakFloat g_liveIconW("ui/background/liveicon/w", 0.125f, 0.0f, 1.0f);
TweakFloat g_liveIconH("ui/background/liveicon/h", 0.06f, 0.0f, 1.0f);
TweakFloat g_liveIconGap("ui/background/liveicon/gap", 0.004f, 0.0f, 1.0f);
TweakFloat g_liveIconSize("ui/background/liveicon/size", 0.05f, 0.0f, 1.0f);
TweakFloat g_liveIconAlpha("ui/background/liveicon/alpha", 0.3f, 0.0f, 1.0f);
// The faint emblems' alpha: a watermark under the pages' text.
constexpr f32 kEmblemAlpha = 0.16f;
// The season state in which it shows its standings after a round.
constexpr i32 kSeasonShowsStandings = 3;

// The results page returns 0 on confirm; other results leave the race where it is.
void OnResults(ScreenParams*, i32 result) {
    if (result == 0) Finish();
}

// The round is recorded here, before the standings page opens, so that the page can show the new
// state. The standings then end through OnResults, and the second recording attempt in Finish is
// turned away by championshipRecorded.
void OnChampionshipResults(ScreenParams*, i32 result) {
    if (result != 0) return;
    if (applyChampionship()) {
        standingsShown = true;
        ScreenStack::ShowScreen(&StandingsScreen::Get(), OnResults, ScreenParams{}, -1, ScreenStack::kDefaultLayer,
                                false);
    } else {
        Finish();
    }
}

// The first local player's current season; null without one.
Season* ChampionshipSeason(StandingsEntry* player) {
    // The active profile index and the season index are both range checked before they are used,
    // so a race without a profile or a season yields null instead of reading outside the arrays.
    if (PlayerProfiles::activeCount <= 0) return nullptr;
    const i32 index = PlayerProfiles::active[0];
    if (index < 0 || index >= PlayerProfiles::kCount) return nullptr;
    PlayerProfile& profile = PlayerProfiles::Get(index);
    ProfileRecord& record = profile.record;
    if (record.currentSeason < 0 || record.currentSeason >= i32(ProfileLayout::kSeasonCount)) return nullptr;
    if (player) *player = Seasons::PlayerEntry(profile.localIndex, record.currentSeason);
    // Points into the profile's own record, not at a copy, so what Seasons::FinishRace changes
    // through it stays in the profile.
    return &record.seasons[record.currentSeason];
}


bool AnyActive() {
    for (i32 layer = 0; layer < ScreenStack::kLayers; ++layer) {
        if (ScreenStack::Active(layer)) return true;
    }
    return false;
}

void CloseAll() {
    for (i32 layer = 0; layer < ScreenStack::kLayers; ++layer) ScreenStack::CloseScreen(layer);
}

}  // namespace race_screen_set
using namespace race_screen_set;

// OnChampionshipResults calls through this pointer, so the step can be replaced; true means that
// the standings page should follow.
bool (*applyChampionship)() = ApplyChampionship;

// Carries kHidesHud but not kRaceBackground, the flag by which Update decides whether a background
// is wanted.
Background::Background() : Screen("RaceBackground", 0, kHidesHud, 0, 0) {}

Background& Background::Get() {
    static Background screen;
    return screen;
}

void Background::Draw(ScreenParams&, f32 transition, bool) {
    // Three translucent white bands that fade out to the right, with the
    // screen's own fade.
    const f32 alpha = std::clamp(1.0f - std::abs(transition), 0.0f, 1.0f);
    // The fade is multiplied in by hand because the bands are drawn before Ui2D::alphaFactor is
    // lowered. At full view the 0.7 band has alpha 178, halfway through the fade 89.
    auto band = [alpha](f32 top, f32 bottom, f32 a) {
        const Colour solid{255, 255, 255, u8(255.0f * a * alpha)};
        UiRect::DrawEx(Vec2{0.0f, top}, Vec2{1.0f, bottom}, solid, Colour{255, 255, 255, 0}, kBandSolidPart, 0);
    };
    const f32 top = UiSafeArea::Top(), bottom = UiSafeArea::Bottom(), left = UiSafeArea::Left(false);
    band(top, top + kBandHeight, 0.7f);
    band(bottom - 2.0f * kBandHeight, bottom - kBandHeight, 0.5f);
    band(bottom - kBandHeight, bottom, 0.3f);

    const f32 saved = Ui2D::alphaFactor;
    // From here the global factor carries the fade, so the emblem colour leaves it out; applying
    // both would fade the emblems twice. The saved value goes back after the title, or the pages
    // above would inherit the fade.
    Ui2D::alphaFactor = saved * alpha;
    // The three emblems, faint in white (the first takes the third's size).
    const Colour faint{255, 255, 255, u8(255.0f * kEmblemAlpha)};
    auto emblem = [&](f32 x, f32 y, f32 w, f32 h) {
        UiPanel::DrawColoured(Vec2{left + x, top + y}, Vec2{left + x + w, top + y + h}, faint, 0);
    };
    emblem(g_logo1X.Get(), g_logo1Y.Get(), g_logo3W.Get(), g_logo3H.Get());
    emblem(g_logo3X.Get(), g_logo3Y.Get(), g_logo3W.Get(), g_logo3H.Get());
    // Drawn last, so the second emblem lies over the other two where they overlap.
    emblem(g_logo2X.Get(), g_logo2Y.Get(), g_logo2W.Get(), g_logo2H.Get());
    // The title emblem with its caption, the game's own name plate.
    UiLogo::DrawTitleAt(Vec2{g_logoX.Get(), top + g_logoYOffset.Get()}, g_logoSize.Get(), g_logoShadow.Get());
    Ui2D::alphaFactor = saved;
    // The prompt line's place at the bottom, for the page above.
    ButtonPrompts::AddAt(0.0f);
}

// Adds no fade or background flags, only kHidesHud; ShowBlank puts it up when the race is being
// left.
Blank::Blank() : Screen("BlankScreen", 1, kHidesHud, 0, 0) {}

Blank& Blank::Get() {
    static Blank screen;
    return screen;
}

void Init() {
    const i32 full = Screen::FadeFrames(FadingScreen::kFadeUnits);
    // These two get their fade lengths set directly, while the screens below use InitFading. The
    // casts give the list a single element type, which the loop needs.
    for (Screen* s : {static_cast<Screen*>(&Background::Get()), static_cast<Screen*>(&Blank::Get())}) {
        s->fadeInFrames = s->fadeOutFrames = full;
    }
    PauseScreen::Get().InitFading();
    RaceResultsScreen::Get().InitFading();
    AlertScreen::Get().InitFading();
    FrontendPages::initScreens();
    FrontendPages::useRaceScreens();
    QualifyMonitorScreen::Get().InitFading();
    WaitingScreen::Get().InitFading();
    StartingGridScreen::Get().InitFading();
    StandingsScreen::Get().InitFading();
    StuntResultsScreen::Get().InitFading();
    RepositionScreen::Get().InitFading();
    ReplayScreen::Get().InitFading();
    ReplayUi::QueuePages();
    ChallengeScreens::InitScreens();
    ScreenStack::Init(kHistoryDepth);
    HudFade::Set(1.0f);
    // From here on the state of the last race is dropped: no player pending for the pause menu, no
    // quit noted, pausing allowed and the season not yet recorded.
    PauseActions::pendingPlayer = -1;
    PauseActions::raceQuit = false;
    Race::pauseLock = false;
    championshipRecorded = false;
    standingsShown = false;
}

// The order of the tests is the priority: waiting for a network race comes before the qualifying
// monitor, and that before the grid. skipGrid affects only the grid. If none applies no screen
// opens, and Update ends an untimed starting-grid phase by itself.
void Restart(bool skipGrid) {
    CloseAll();
    Race::pauseLock = false;
    if (WaitingScreens::Wanted()) {
        // A network race holds on its grid until every machine is ready.
        WaitingScreens::Show();
    } else if (GameSettings::scoringMode.Get() == GameSettings::kScoreQualify) {
        QualifyMonitor::Show();
    } else if (GameSettings::mode.Get() == GameSettings::kModeGpRace && !skipGrid &&
               GameSettings::phaseStartingGrid.Get()) {
        StartingGrid::Show();
    }
}

void Update() {
    ReplayUi::LeaveWhenOver();
    // The end screen waits until no layer is active, so an open pause menu or results page holds
    // it back. The leave flag set by Finish keeps it from opening again on the way out.
    if ((Game::flags & Game::kFlagLocalsFinished) && !(Game::flags & Game::kFlagLeave) && !AnyActive()) {
        ShowEndScreen();
    }
    // A starting-grid phase without its screen (a mode without one) ends
    // at once.
    if (RaceClock::phase == RaceClock::kStartingGrid && !RaceClock::timed &&
        !ScreenStack::FindClassLayer(&StartingGridScreen::Get(), nullptr, true) &&
        !ScreenStack::FindClassLayer(&WaitingScreen::Get(), nullptr, true)) {
        RaceClock::NextStartPhase();
    }
    const bool wantsBackground = ScreenStack::AnyScreenWithFlags(Screen::kRaceBackground, false);
    const bool backgroundShown = ScreenStack::GetScreen(kBackgroundLayer) == &Background::Get();
    // Opens or closes the background to match what the other screens ask for. It opens only on an
    // empty layer, so a different screen found there is left alone.
    if (!wantsBackground && backgroundShown) {
        ScreenStack::CloseScreen(kBackgroundLayer);
    } else if (wantsBackground && !ScreenStack::Active(kBackgroundLayer)) {
        ScreenStack::ShowScreen(&Background::Get(), nullptr, ScreenParams{}, -1, ScreenStack::kDefaultLayer, true);
    }
    // The HUD may show only while no screen hides it and the race is not being left.
    HudFade::Step(!ScreenStack::AnyScreenWithFlags(Screen::kHidesHud, true) && !(Game::flags & Game::kFlagLeave));
    // The stack is stepped last, after this update's screens have been opened and closed.
    ScreenStack::Update();
}

void Draw() {
    // The setting stops only the drawing; Update goes on stepping the screens, so the race still
    // reaches its end.
    if (!g_render.Get()) return;
    ScreenStack::Render(nullptr);
}

void ShowEndScreen() {
    const auto show = [](Screen* screen, ScreenCallback callback) {
        // No pause over the race's result screens.
        Race::pauseLock = true;
        ScreenStack::ShowScreen(screen, callback, ScreenParams{}, -1, ScreenStack::kDefaultLayer, false);
    };
    const bool qualifying = GameSettings::scoringMode.Get() == GameSettings::kScoreQualify;
    Log::Printf("Race: end screens\n");
    // The end screens are no one player's: every local player's pad answers
    // them, whoever paused the race last.
    ScreenStack::SetCurrentPlayer(-1);
    // The mode chooses the page and also the callback, which decides what follows a confirm:
    // OnResults finishes at once, while the championship race may show the standings first.
    switch (GameSettings::mode.Get()) {
    case GameSettings::kModeQuickRace: show(&RaceResultsScreen::Get(), OnResults); break;
    case GameSettings::kModeSplitScreen:
    case GameSettings::kModeLan:
    case GameSettings::kModeLive:
        if (qualifying) {
            QualifyMonitor::Show();
        } else {
            show(&RaceResultsScreen::Get(), OnResults);
        }
        break;
    case GameSettings::kModeGpQualify:
        // If the qualifying monitor is already up, there is no further page to show and the race
        // finishes directly.
        if (ScreenStack::IsClassShown(&QualifyMonitorScreen::Get())) {
            Finish();
        } else {
            QualifyMonitor::Show();
        }
        break;
    case GameSettings::kModeGpRace: show(&RaceResultsScreen::Get(), OnChampionshipResults); break;
    // A challenge ends through its passed and failed screens.
    case GameSettings::kModeGpPractice:
    case GameSettings::kModeTraining: break;
    case GameSettings::kModeArcade:
        Race::pauseLock = true;
        StuntResults::Show();
        break;
    default: Finish(); break;
    }
}

void Finish() {
    const i32 mode = i32(GameSettings::mode.Get());
    // Split screen is counted here along with the LAN and live modes, so none of the three
    // collects results or records a season round.
    const bool networked = mode == GameSettings::kModeSplitScreen || mode == GameSettings::kModeLan ||
                           mode == GameSettings::kModeLive;
    if (!(Game::flags & Game::kFlagReplayPlayback) && !networked) {
        // The results must be collected first, because RecordChampionship passes
        // Standings::raceResults on as it finds them.
        Standings::CollectRaceResults();
        RecordChampionship();
    }
    PauseActions::recordPlayerResults();
    // A replay after the race returns before the leave flag is set, so the race is not left yet.
    if (ReplayUi::WantedAfterRace()) {
        ReplayUi::ShowAfterRace();
        return;
    }
    Game::flags |= Game::kFlagLeave;
    ShowBlank();
}

void ShowBlank() {
    ScreenStack::ShowScreen(&Blank::Get(), nullptr, ScreenParams{}, -1, ScreenStack::kDefaultLayer, true);
}

void RecordChampionship() {
    const u32 mode = GameSettings::mode.Get();
    // Does nothing if the race is already recorded, does not return to the career, or is neither a
    // qualifying session nor a championship race. Callers can therefore call it without testing
    // the mode.
    if (championshipRecorded || !FrontendPages::returnsToCareer() ||
        (mode != GameSettings::kModeGpQualify && mode != GameSettings::kModeGpRace)) {
        return;
    }
    StandingsEntry player;
    Season* season = ChampionshipSeason(&player);
    if (!season) return;
    // Set only after a season was found, so an attempt without one does not block a later call.
    championshipRecorded = true;
    Seasons::FinishRace(*season, player, Standings::raceResults, PauseActions::raceQuit,
                        i32(GameSettings::aiDifficulty.Get()));
    // These counts serve the log line only. Empty entries are skipped, and each other entry adds
    // to exactly one of the two, by whether its rider was still racing.
    i32 finished = 0, racing = 0;
    for (i32 i = 0; i < Standings::kEntries; ++i) {
        if (Standings::raceResults.entries[i].kind == StandingsEntry::kEmpty) continue;
        ++(Standings::raceResults.stillRacing[i] ? racing : finished);
    }
    Log::Printf("Season: round %d session %d recorded%s, %d finished, %d still racing\n", int(season->roundIndex + 1),
                int(season->roundState), PauseActions::raceQuit ? " (left)" : "", int(finished), int(racing));
}

void RecordOnLeaving() {
    // Tested before collecting, so that leaving after the round was recorded does not replace the
    // results already gathered. During a replay's playback nothing is collected either.
    if (championshipRecorded || (Game::flags & Game::kFlagReplayPlayback)) return;
    if (!FrontendPages::returnsToCareer()) return;
    Standings::CollectRaceResults();
    RecordChampionship();
}

bool ApplyChampionship() {
    // Fetched first as a guard, but its roundState is read only after RecordChampionship. Both
    // functions look up the same season in the profile, so the state returned on is the one after
    // the round was entered.
    const Season* season = ChampionshipSeason(nullptr);
    if (!season) return false;
    Standings::CollectRaceResults();
    RecordChampionship();
    return season->roundState == kSeasonShowsStandings;
}

}  // namespace RaceScreens

namespace Race {

// Raised when the result screens open, so that a pause cannot cover them; Init and Restart lower
// it again.
bool pauseLock = false;

void ShowPauseScreen(i32 player) {
    // A locked request is dropped before anything changes: the current player, the pending player
    // and the profile stay as they were.
    if (pauseLock) return;
    ScreenStack::SetCurrentPlayer(player);
    PauseActions::pendingPlayer = player;
    ScreenStack::ShowScreen(&PauseScreen::Get(), nullptr, ScreenParams{}, -1, ScreenStack::kDefaultLayer, true);
    UiCue::Play(UiCue::kSelect);
    // The range check allows a player number that has no profile, such as -1: the pause screen
    // still opens and no profile is touched.
    if (player >= 0 && player < PlayerProfiles::kCount) PlayerProfiles::Get(player).setupModified = 0;
    Log::Printf("Race: pause screen for player %d\n", int(player));
}

}  // namespace Race
