// The settings a race loads with, as the race itself reads them: one log
// line when a race starts, "Race: settings mode quick_race track 3 mirror 1
// reverse 0 laps 4 end lapcount difficulty hard simulation 0.575 cheats
// 0x4003 ghost 0 ghosts shown" (the circuit variant and the cheats from
// the layer the race froze at its load, the simulation level from the first
// local player's entrant, the ghost from "game/ghost_bike", whether ghosts
// are drawn from the current player's ghost choice).
#pragma once

#include <string>

namespace RaceSettingsLog {

std::string Line();
void Write();

}  // namespace RaceSettingsLog
