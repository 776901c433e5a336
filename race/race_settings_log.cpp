/*
 * Gathers the settings a starting race reads into one text line and sends it to the log. Line
 * reads the game settings, the init cheat layer, the entrant table and the ghost display at the
 * moment of the call; Write adds the newline and prints the result.
 */
#include "race/race_settings_log.h"

#include <cstdio>

#include "core/shell/log.h"
#include "race/state/entrants.h"
#include "race/state/game_settings.h"
#include "race/state/ghost_display.h"
#include "track/cheats.h"

namespace RaceSettingsLog {

namespace {

// The start layer as a packed cheat word.
unsigned StartCheats() {
    unsigned word = 0;
    // The exclusive cheats are assigned, not ORed, so the last one set in the list wins; the two
    // packed bits are ORed in afterwards and can stand beside it.
    for (Cheats::Cheat c : Cheats::kExclusive) {
        if (Cheats::init[c].Get()) word = c;
    }
    if (Cheats::init[Cheats::kBrringadingding].Get()) word |= Cheats::kPackedBrringadingding;
    if (Cheats::init[Cheats::kTurbo].Get()) word |= Cheats::kPackedTurbo;
    return word;
}

// Gives 0 when no local player is entered, as in a race of computer riders.
f32 PlayerSimulation() {
    for (i32 i = 0; i < Entrants::count && i < Entrants::kMax; ++i) {
        if (Entrants::table[i].kind == kEntrantLocalPlayer) return Entrants::table[i].SimulationLevel();
    }
    return 0.0f;
}

}  // namespace

std::string Line() {
    // A longer text is cut at 255 characters, still terminated.
    char line[256];
    std::snprintf(line, sizeof line,
                  "Race: settings mode %s track %u mirror %d reverse %d laps %d end %s difficulty %s simulation %.3f "
                  "cheats 0x%04x ghost %d ghosts %s",
                  GameSettings::mode.NameAt(GameSettings::mode.Get()), unsigned(GameSettings::track.Get()),
                  Cheats::init[Cheats::kMirrorTrack].Get() ? 1 : 0, Cheats::init[Cheats::kReverseTrack].Get() ? 1 : 0,
                  int(GameSettings::numLaps.Get()), GameSettings::raceEnd.NameAt(GameSettings::raceEnd.Get()),
                  GameSettings::aiDifficulty.NameAt(GameSettings::aiDifficulty.Get()), double(PlayerSimulation()),
                  StartCheats(), GameSettings::ghostBike.Get() ? 1 : 0, GhostDisplay::Shown() ? "shown" : "hidden");
    return line;
}

void Write() { Log::Printf("%s\n", Line().c_str()); }

}  // namespace RaceSettingsLog
