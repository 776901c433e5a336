// The challenges of the career's flow: a circuit's challenge list, the
// chosen challenge's description, and its start as a race of the training
// mode (its settings reset and its "game.cfg" read, its start file as the
// grid, its placed objects, the player alone on the circuit).
#include <cstdio>

#include "career/challenge_table.h"
#include "career/challenges/challenge_vars.h"
#include "career/player_profiles.h"
#include "core/shell/log.h"
#include "frontend/career_flow.h"
#include "frontend/challenge_description_screen.h"
#include "frontend/challenge_list_screen.h"
#include "frontend/frontend_flow.h"
#include "frontend/frontend_screens.h"
#include "frontend/frontend_state.h"
#include "frontend/race_start.h"
#include "race/entrant.h"
#include "race/game_settings.h"
#include "race/race_end_settings.h"
#include "race/race_setup.h"
#include "track/circuit_table.h"
#include "track/instance_vars.h"
#include "ui/screen_stack.h"
#include "ui/ui_services.h"

namespace challenge_flow {

constexpr i32 kPageLayer = 1;
// A challenge is never ended by laps: its course or its clock ends it.
constexpr i32 kChallengeLaps = 99;

void Show(i32 slot, ScreenCallback callback, const ScreenParams& params) {
    if (Screen* s = FrontendScreens::Get(slot)) ScreenStack::ShowScreen(s, callback, params, -1, kPageLayer, true);
}

PlayerProfile& CurrentProfile() {
    const i32 player = PlayerProfiles::activeCount > 0 ? PlayerProfiles::active[0] : 0;
    return PlayerProfiles::Get(player);
}

i32 g_track = 0;
i32 g_row = 0;

}  // namespace challenge_flow

namespace FrontendFlow {

void ShowChallenges(i32 track) {
    challenge_flow::g_track = track;
    Log::Printf("Frontend: challenges of circuit %d\n", int(track));
    challenge_flow::Show(FrontendScreens::kChallengeList, OnChallengeList, ChallengeListScreen::Params(track));
}

void OnChallengeList(ScreenParams*, i32 result) {
    if (result == ScreenResult::kBack) {
        // Back from a list shown after a race, with no page before it: the
        // championship page.
        if (ScreenStack::PeekHistory(challenge_flow::kPageLayer)) {
            ScreenStack::Back(challenge_flow::kPageLayer);
        } else {
            StartCareer();
        }
        return;
    }
    if (result < 0 || result == ChallengeListScreen::kMoreOptions) return;
    challenge_flow::g_row = result;
    challenge_flow::Show(FrontendScreens::kChallengeDescription, OnChallengeDescription,
                         ChallengeDescriptionScreen::Params(challenge_flow::g_track, result));
}

void OnChallengeDescription(ScreenParams*, i32 result) {
    if (result == ScreenResult::kBack) {
        ScreenStack::Back(challenge_flow::kPageLayer);
    } else if (result == ChallengeDescriptionScreen::kStart) {
        StartChallenge(challenge_flow::g_track, challenge_flow::g_row);
    }
}

bool StartChallenge(i32 track, i32 number) {
    const ChallengeEntry* entry = Challenges::CurrentEntry(track, number);
    const CircuitRow* circuit = CircuitTable::Row(track);
    if (!entry || !circuit) {
        Log::Printf("Frontend: circuit %d has no challenge %d\n", int(track), int(number));
        return false;
    }
    PlayerProfile& profile = challenge_flow::CurrentProfile();
    GameSettings::ResetDefaults();
    RaceSetup::SetTrack(track, GameSettings::kWeatherSunny, false, false);
    GameSettings::mode.Set(GameSettings::kModeTraining);
    GameSettings::challengeNumber.Set(number);
    GameSettings::numLaps.Set(challenge_flow::kChallengeLaps);
    GameSettings::raceEnd.Set(GameSettings::kEndNever);
    GameSettings::maxBikes.Set(1);
    char path[128];
    std::snprintf(path, sizeof path, "challenges/%s/start", entry->identifier);
    GameSettings::startPointFile.Set(path);
    GameSettings::startPointFlags.Set(0);
    std::snprintf(path, sizeof path, "challenges/%s/instances", entry->identifier);
    InstanceVars::fileName.Set(path);
    ChallengeVars::ResetSettings();
    ChallengeVars::ReadSettings(entry->identifier);
    RaceSetup::AddEntrant(kEntrantLocalPlayer, RaceStart::ChosenRider(profile), 0, &profile);
    Frontend::returnState = Frontend::kReturnCareer;
    Log::Printf("Frontend: start challenge %s\n", entry->identifier);
    RaceStart::LogStart();
    ShowTransition();
    return true;
}

}  // namespace FrontendFlow
