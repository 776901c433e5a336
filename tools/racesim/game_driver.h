// The race program's run of the game: the game's own set-up (window, settings
// file, device, texts, pads, sound and the rest of game initialisation but
// its first mode), then the race mode entered through the mode switch for
// the options' race, then the main loop's step without its wait, window
// messages first, drawing only the frames asked for. VELKOR_SCRIPT,
// VELKOR_LOCKSTEP, VELKOR_AUDIO and grabs work as in the game; the program
// is headless (VELKOR_HEADLESS=1) and silent (VELKOR_AUDIO=null) unless told
// otherwise.
#pragma once

#include <string>

#include "tools/racesim/race_options.h"

namespace RaceSim {

// The game's set-up; false with why.
bool StartGame(std::string* why);
// The race written (settings, entrants; the local players' pads filled by
// their bikes' computer riders unless VELKOR_SCRIPT drives them) and the
// race mode entered.
bool EnterRace(const Options& options, std::string* why);
// One main-loop step (its frame drawn outside the race mode, or when
// "run/grab" asks); false once the window has closed.
bool GameStep();
// Whether the race mode is the mode running.
bool InRace();
// The frame drawn now as a PNG; false with why.
bool GrabFrame(const std::string& path, std::string* why);
// Camera 0 on the chase view of its bike (of the first bike in a custom
// livery when there is one), or in bike 0's cockpit.
void ChaseView();
// The chase camera turned towards the sun's bearing, lifted to show it, and
// the views drawn a few frames so that the sun's measures settle.
void FaceTheSun();
void CockpitView();
// The game's normal end.
void StopGame();

}  // namespace RaceSim
