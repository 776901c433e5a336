// The settings of a challenge ("challenge/..."), which the challenge's
// "game.cfg" sets like any settings file, and their reset before it is read.
#pragma once

#include "core/tweak/tweak_kinds.h"

namespace ChallengeVars {

extern TweakBool boxes;               // "challenge/boxes": the course of trigger boxes
extern TweakFloat instancePenalty;    // seconds off the countdown per object hit
extern TweakBool timed;               // the countdown can fail the challenge
extern TweakFloat timeLimit;          // the countdown's start, in seconds
extern TweakBool minimumSpeedActive;  // "challenge/torvin/active"
extern TweakBool stayOnTrack;
extern TweakString followName;        // emptied before every challenge
extern TweakBool testTest;
extern TweakFloat hitGrace;           // seconds after a counted hit that cost nothing
extern TweakBool drawBoxes;           // "challenge/requirements/boxes/draw"
extern TweakFloat minimumSpeed;       // miles per hour
extern TweakFloat warmUpSeconds;
extern TweakFloat slowGraceSeconds;
extern TweakFloat offTrackGrace;

// The arrows over the course and the boxes' own switches.
extern TweakFloat arrowHeight;
extern TweakFloat arrowWidth;
extern TweakFloat arrowUpFromGround;
extern TweakFloat arrowWobbleSpeed;
extern TweakFloat arrowWobbleAmount;
extern TweakFloat powerslideTrigger;  // read as a number of steps
extern TweakInt debugBoxAlpha;
extern TweakBool debugDrawBoxes;

// Before a challenge's "game.cfg": the course on, one second a hit, no
// minimum speed, no track rule, no leader, the countdown able to fail, and
// no starting lights.
void ResetSettings();
// Applies "challenges/<identifier>/game.cfg" without marking the variables
// modified; false when the file could not be read.
bool ReadSettings(const char* identifier);

}  // namespace ChallengeVars
