/*
 * Defines the race's settings as named variables with their starting values, and ResetDefaults
 * puts a large part of them into a known state for a new set-up. The enum settings are read and
 * written by number, so the order of their names has to agree with the constants and tables used
 * with them.
 */
#include "race/state/game_settings.h"

#include "core/tweak/tweak_kinds.h"
#include "race/race_setup.h"
#include "race/state/race_repeat.h"
#include "track/cheats.h"
#include "track/instance_vars.h"

namespace GameSettings {

// The number doubles as the circuit table's row: SetTrack checks it against that table and the
// trackside cameras look up their narrowest view by it. The names therefore have to keep the rows'
// order, with training at 16.
TweakEnum track("game/track",
                {"circuit01_2002", "circuit02_2002", "circuit03_2002", "circuit04_2002", "circuit05_2002",
                 "circuit06_2002", "circuit07_2002", "circuit08_2002", "circuit09_2002", "circuit10_2002",
                 "circuit11_2002", "circuit12_2002", "circuit13_2002", "circuit14_2002", "circuit15_2002",
                 "circuit16_2002", "training_2002"},
                0);
// AddEntrant compares this with rainy only, so "real" and "random" must be resolved to actual
// weather before entrants are added, as SetTrack does.
TweakEnum weather("game/weather", {"sunny", "cloudy", "rainy", "real", "random"}, kWeatherSunny);
TweakEnum mode("game/mode",
               {"none", "quick_race", "arcade", "gp_practice", "gp_qualify", "gp_race", "training", "timetrial",
                "splitscreen", "lan", "live", "demo"},
               kModeQuickRace);
TweakEnum aiDifficulty("game/ai_difficulty", {"off", "easy", "normal", "hard", "legend"}, kAiEasy);
TweakInt numLaps("game/numlaps", 3, 1, 50);
TweakInt maxBikes("game/max_bikes", 20, 1, 20);
TweakBool noCollisions("game/no_collisions", false);
TweakBool noBackwardRiders("game/no_backward_riders", false);
TweakBool pitLaneStart("game/pit_lane_start", false);
TweakBool aiCatchup("ai/catchup/on", true);
TweakBool storeReplay("game/store_replay", true);
TweakBool startGridScoringMode("overlays/messages/startgridscoringmode", true);
TweakBool disableGridOverlay("ui/startinggridscreen/disablegridoverlay", false);
TweakEnum scoringMode("game/scoring_mode", {"championship", "tag", "stunt", "qualify"}, kScoreChampionship);
TweakEnum tagMode("game/tag/mode", {"ownership", "kingofthehill", "monopoly"}, 0);
TweakBool phaseStartingGrid("game/phase/starting_grid", false);
TweakBool phaseUmbrellaGirls("game/phase/umbrella_girls", true);
TweakBool phaseSpinCamera("game/phase/spin_camera", true);
TweakBool phaseStartingLights("game/phase/starting_lights", true);
TweakBool phaseDemoLap("game/phase/demo_lap", false);

// One list for the six message settings, so that a number means the same audience in each.
#define VELKOR_AUDIENCES {"never", "always", "humans", "local", "remote", "airemote"}
TweakEnum messageLeader("overlays/messages/leader", VELKOR_AUDIENCES, kAlways);
TweakEnum messageCrash("overlays/messages/crash", VELKOR_AUDIENCES, kRemote);
TweakEnum messageSplit("overlays/messages/split", VELKOR_AUDIENCES, kLocal);
TweakEnum messageSection("overlays/messages/section", VELKOR_AUDIENCES, kNever);
TweakEnum messageFastestLap("overlays/messages/fastest_lap", VELKOR_AUDIENCES, kHumans);
TweakEnum messageWinner("overlays/messages/winner", VELKOR_AUDIENCES, kAlways);
#undef VELKOR_AUDIENCES

// A score is found by its place in the array, so the order of entries matters. The full integer
// range admits negative scores.
TweakInt stuntScores[kStuntScoreCount] = {
    {"game/stunt/WheelieScore", 0, INT32_MIN, INT32_MAX},
    {"game/stunt/EndoScore", 0, INT32_MIN, INT32_MAX},
    {"game/stunt/BurnoutScore", 0, INT32_MIN, INT32_MAX},
    {"game/stunt/OvertakeScore", 0, INT32_MIN, INT32_MAX},
    {"game/stunt/PowerslideScore", 0, INT32_MIN, INT32_MAX},
    {"game/stunt/JumpScore", 0, INT32_MIN, INT32_MAX},
    {"game/stunt/KillScore", 0, INT32_MIN, INT32_MAX},
    {"game/stunt/CleanSectionScore", 0, INT32_MIN, INT32_MAX},
    {"game/stunt/CleanSectionAccumulate", 0, INT32_MIN, INT32_MAX},
    {"game/stunt/FinishPositionScore", 0, INT32_MIN, INT32_MAX},
    {"game/stunt/TimeLimitScale", 0, INT32_MIN, INT32_MAX},
};

TweakBool showMap("overlays/map/show", true);
TweakString startPointFile("game/startpoint/filename", 80, "");
TweakInt startPointFlags("game/startpoint/flags", 1, 0, 0xFFFF);
TweakInt challengeNumber("challenge/number", 0, INT32_MIN, INT32_MAX);
// Starts at easy, while aiDifficulty starts at off, so the two are one apart: hard is 2 here and 3
// there.
TweakFloat simBase[4] = {
    {"game/simbase/easy", 0.0f, 0.0f, 1.0f},
    {"game/simbase/normal", 0.05f, 0.0f, 1.0f},
    {"game/simbase/hard", 0.15f, 0.0f, 1.0f},
    {"game/simbase/legend", 0.2f, 0.0f, 1.0f},
};

// These are not the starting values above: the mode becomes demo rather than quick race, the
// computer riders' difficulty goes from easy to off, and the split message from local to never.
// The bike limit, tag mode, stunt scores, start point, challenge number and simulation bases are
// not set here.
void ResetDefaults() {
    track.Set(0u);
    weather.Set(kWeatherSunny);
    mode.Set(kModeDemo);
    aiDifficulty.Set(kAiOff);
    numLaps.Set(3);
    noCollisions.Set(false);
    noBackwardRiders.Set(false);
    pitLaneStart.Set(false);
    aiCatchup.Set(true);
    ghostBike.Set(false);
    storeReplay.Set(true);
    startGridScoringMode.Set(true);
    scoringMode.Set(kScoreChampionship);
    raceEnd.Set(kEndNever);
    // All five phases go off, including the three that start out on, so a set-up that wants one
    // has to switch it on after this call.
    phaseStartingGrid.Set(false);
    phaseUmbrellaGirls.Set(false);
    phaseSpinCamera.Set(false);
    phaseStartingLights.Set(false);
    phaseDemoLap.Set(false);
    messageLeader.Set(kAlways);
    messageCrash.Set(kRemote);
    messageSplit.Set(kNever);
    messageSection.Set(kNever);
    messageFastestLap.Set(kHumans);
    messageWinner.Set(kAlways);
    showMap.Set(true);
    // A race set up afresh draws afresh.
    RaceRepeat::flag = 0;
    // Riders have to be added after the reset, not before it.
    RaceSetup::ClearEntrants();
    for (TweakBool& cheat : Cheats::active) cheat.Set(false);
}

}  // namespace GameSettings
