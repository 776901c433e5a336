// The championship career as the frontend walks it: choosing or creating a
// season with its own rider, spending the rider's credits, the status map
// of the sixteen rounds, each round's weekend (practice, qualifying, race)
// and challenges, the round results, the career options and the season's
// end. The screens are shown through a small table of operations over the
// screen stack (tests put a recording stand-in there).
#pragma once

#include "core/text/text.h"
#include "core/types.h"
#include "frontend/frontend_screens.h"
#include "ui/screen.h"

class PlayerProfile;
struct Season;
struct RiderStats;
struct PlayerRiderRecord;

namespace CareerFlow {

// The layers the career's screens use.
using FrontendScreens::kPageLayer;
constexpr i32 kPopupLayer = 3;

// How the flow reaches the screens.
struct Screens {
    // Shows the frontend screen of a slot (FrontendScreens::Slot) on a layer.
    void (*show)(i32 slot, ScreenCallback callback, const ScreenParams& params, i32 layer);
    // Steps back on a layer (the screen before from its history).
    void (*back)(i32 layer);
    // The slot of the screen before the current one on a layer; -1 none.
    i32 (*previous)(i32 layer);
    // Forgets the newest record of a layer's history.
    void (*dropPrevious)(i32 layer);
    // A yes/no question on the pop-ups' layer (answer 0 yes).
    void (*ask)(TextId text, ScreenCallback callback);
    // The difficulty list pop-up.
    void (*chooseDifficulty)(ScreenCallback callback);
    // Plays the confirm cue.
    void (*confirmCue)();
    // The championship standings after the last round raced (the race
    // screens' class, shown between rounds); may be null.
    void (*showStandings)(ScreenCallback callback);
};
extern Screens screens;
// The stack's own operations.
Screens StackScreens();

// The rider the create-rider screen edits: filled from the season's rider
// before it shows, copied back when it answers.
struct RiderDraft {
    RiderStats* stats;
    PlayerRiderRecord* rider;
};
RiderDraft Draft();

// The profile the career runs for (the first signed-on player's).
PlayerProfile& Profile();
// Its current season; null when it has none.
Season* CurrentSeason();

// The sixteen round-video flags (a round's video plays once a showing of
// the status map).
extern i32 videoSeen[16];

// The career options' values (line -> action).
enum OptionAction : i32 {
    kActionCredits = 0,
    kActionEditRider = 1,
    kActionDifficulty = 2,
    kActionRaceLength = 3,
    kActionSettings = 4,
    kActionSimulation = 5,
    kActionOptions = 8,
    kActionNone = 9,
};

}  // namespace CareerFlow

namespace FrontendFlow {

void StartCareer();
void ResumeCareer();
void ShowCareer(bool showMap, bool refresh);

void OnCareerRiderSelect(ScreenParams* params, i32 result);
void OnCareerCreateRider(ScreenParams* params, i32 result);
void OnCareerDifficulty(ScreenParams* params, i32 result);
void OnCareerCredits(ScreenParams* params, i32 result);
void OnSeasonCredits(ScreenParams* params, i32 result);
void OnStatusMap(ScreenParams* params, i32 result);
void OnRestartSeason(ScreenParams* params, i32 result);
void OnChampionshipMenu(ScreenParams* params, i32 result);
void OnRestartWeekend(ScreenParams* params, i32 result);
void OnRoundChallenges(ScreenParams* params, i32 result);
void OnRoundChallengeDescription(ScreenParams* params, i32 result);
void OnSeasonCompleted(ScreenParams* params, i32 result);
void OnRoundResults(ScreenParams* params, i32 result);
void OnResultsClosed(ScreenParams* params, i32 result);
void OnCareerOption(ScreenParams* params, i32 result);
void OnCareerRiderEdited(ScreenParams* params, i32 result);
void OnCareerOptions();

void StartPractice();
void StartQualifying();
void StartWeekendRace();
void StartRaceFromGrid();
// params: the challenge description's words (6 the round, 7 the challenge).
void StartChallenge(const ScreenParams& params);

}  // namespace FrontendFlow
