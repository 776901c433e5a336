// The settings of an arcade race, as the frontend's arcade set-up writes
// them: the arcade mode scored by stunts, its laps ridden against the
// arcade clock (the lap timers' limit, which starts at the circuit's
// starting time), and the arcade's stunt scores. The race itself ends by
// its lap count: a race that ended by the limit would let a bike finish
// only once its clock had run out, when no place bonus is paid.
#pragma once

namespace ArcadeSetup {

// The stunt scores of an arcade race, in the order of the race's stunt
// settings (wheelie, endo, burnout, overtake, powerslide, jump, kill, clean
// section, clean-section growth, finishing-place percentage, lap bonus as a
// percentage of the starting time).
constexpr int kStuntScores[11] = {10, 15, 6, 250, 8, 20, 2500, 500, 250, 100, 50};

// Writes the arcade race's settings for the circuit of "game/track" (its
// starting time includes the computer riders' difficulty).
void Apply();

}  // namespace ArcadeSetup
