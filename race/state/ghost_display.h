// Whether the race shows its ghost bikes: the current player's ghost
// choice, kept in the profile's time-trial record (the time trial's race
// options and its pause menu step it, the latter while the race runs).
// Hidden ghosts still ride their laps; they are only not drawn. The
// profiles are the career's (career/player_profiles.h); it installs the
// reader when the program starts, and until then ghosts are shown.
#pragma once

namespace GhostDisplay {

// The current player's choice, null until the career installs it.
extern bool (*shown)();
// Through the reader installed, true without one.
bool Shown();

}  // namespace GhostDisplay
