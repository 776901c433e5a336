// Which riders the map's dots and the gap line place on the circuit: not a
// retired rider, and not a ghost bike with no lap to ride this step (before
// any lap is stored, or once its lap is over). Such a ghost waits unseen
// where the race put it: its dot would stand still on the grid and the gap
// to it, timed from a place it never passed, would read as the lap clock.
#pragma once

struct Bike;

namespace RidersShown {

bool Shown(const Bike& bike);

}  // namespace RidersShown
