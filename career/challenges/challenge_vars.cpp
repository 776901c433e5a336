/*
 * Defines the challenge settings, each with its key, starting value and, for numbers, its range,
 * and prepares them for one challenge. ResetSettings has to come first, then ReadSettings lays the
 * challenge's own file over it, and only then may the requirements be created, because some
 * settings are read just once, at that point.
 */
#include "career/challenges/challenge_vars.h"

#include <cstdio>

#include "core/tweak/tweak_file.h"
#include "race/state/game_settings.h"

namespace ChallengeVars {

TweakBool boxes("challenge/boxes", true);
TweakFloat instancePenalty("challenge/instance_penalty", 0.0f, -1e6f, 1e6f);
TweakBool timed("challenge/timed", false);
TweakFloat timeLimit("challenge/time_limit", -1.0f, -1e6f, 1e6f);
TweakBool minimumSpeedActive("challenge/torvin/active", false);
TweakBool stayOnTrack("challenge/stay_on_track", false);
TweakString followName("challenge/follow/name", 41, "");
TweakBool testTest("challenge/test_test", false);
TweakFloat hitGrace("challenge/requirements/instance/grace", 2.0f, 0.0f, 10.0f);
TweakBool drawBoxes("challenge/requirements/boxes/draw", true);
TweakFloat minimumSpeed("challenge/torvin/min_speed_mph", 50.0f, 0.0f, 200.0f);
TweakFloat warmUpSeconds("challenge/torvin/warm_up_seconds", 10.0f, 0.0f, 60.0f);
TweakFloat slowGraceSeconds("challenge/torvin/grace_seconds", 0.5f, 0.0f, 10.0f);
TweakFloat offTrackGrace("challenge/on_track/grace_time", 1.0f, 0.0f, 5.0f);

TweakFloat arrowHeight("challenge/arrows/height", 6.0f, 0.0f, 15.0f);
TweakFloat arrowWidth("challenge/arrows/width", 4.0f, 0.0f, 11.25f);
TweakFloat arrowUpFromGround("challenge/arrows/up_from_ground", 10.0f, 0.0f, 10.0f);
TweakFloat arrowWobbleSpeed("challenge/arrows/wobble_speed", 0.0825f, 0.0f, 0.4f);
TweakFloat arrowWobbleAmount("challenge/arrows/wobble_amount", 2.1376f, 0.0f, 10.0f);
// PowerSlideBox needs a count above this value, so 1.0 asks for two sliding steps in a row.
TweakFloat powerslideTrigger("challenge/boxes/powerslide/trigger_seconds", 1.0f, 0.0f, 5.0f);
TweakInt debugBoxAlpha("challenge/debug/gBoxAlpha", 128, 0, 255);
TweakBool debugDrawBoxes("challenge/debug/draw_boxes", false);

// Clears what the previous challenge left behind. The values are not all the starting ones above:
// a hit costs 1 second instead of 0, and timed is on, which also undoes the switching off by a
// follow box.
void ResetSettings() {
    boxes.Set(true);
    instancePenalty.Set(1.0f);
    minimumSpeedActive.Set(false);
    stayOnTrack.Set(false);
    followName.Set("");
    timed.Set(true);
    GameSettings::phaseStartingLights.Set(false);
}

// Gives back the loader's result; it does not call ResetSettings itself, so the caller has to.
bool ReadSettings(const char* identifier) {
    char path[128];
    std::snprintf(path, sizeof path, "challenges/%s/game.cfg", identifier);
    return Tweak::LoadFile(path, false);
}

}  // namespace ChallengeVars
