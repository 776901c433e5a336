#include "tools/racesim/race_entry.h"

#include <cstdio>
#include <cstdlib>

#include "core/shell/main_loop.h"
#include "core/tweak/tweak_file.h"
#include "core/tweak/tweak_kinds.h"
#include "race/entrant.h"
#include "race/entrants.h"
#include "race/game_settings.h"
#include "racers/ai_catchup.h"
#include "race/race_setup.h"
#include "racers/bike_tweaks.h"
#include "track/circuit_table.h"

namespace RaceSim {

namespace race_entry {

u32 RaceEnd(const std::string& word) {
    if (word == "timelimit") return GameSettings::kEndTimeLimit;
    if (word == "never") return GameSettings::kEndNever;
    return GameSettings::kEndLapCount;
}

void Phases(const Options& o) {
    const bool all = o.phases == PhaseChoice::kAll;
    GameSettings::phaseStartingGrid.Set(all);
    GameSettings::phaseUmbrellaGirls.Set(all);
    GameSettings::phaseSpinCamera.Set(all);
    GameSettings::phaseStartingLights.Set(o.phases != PhaseChoice::kNone);
    GameSettings::phaseDemoLap.Set(all && GameSettings::mode.Get() == GameSettings::kModeGpPractice);
}

void AddEntrants(const Options& o) {
    RaceSetup::AddLocalPlayers(o.players);
    // A season's round takes the circuit's grid row of the roster in order.
    if (o.season > 0) {
        RaceSetup::AddSeasonAiEntrants(o.bikes - o.players, 0, false);
    } else {
        RaceSetup::AddRandomAiEntrants(o.bikes - o.players);
    }
    if (o.models.empty()) return;
    for (i32 i = 0; i < Entrants::count; ++i) {
        const std::string& model = o.models[size_t(i) % o.models.size()];
        std::snprintf(Entrants::table[i].model, sizeof Entrants::table[i].model, "%s", model.c_str());
    }
}

}  // namespace race_entry

i32 CircuitOf(const std::string& track) {
    char* end = nullptr;
    const long number = std::strtol(track.c_str(), &end, 10);
    const CircuitRow* row = end != track.c_str() && *end == '\0' ? CircuitTable::Row(i32(number))
                                                                  : CircuitTable::Find(track.c_str());
    return row ? row->number : -1;
}

bool WriteRaceSettings(const Options& o, std::string* why) {
    const i32 circuit = CircuitOf(o.track);
    if (circuit < 0) {
        *why = "no circuit \"" + o.track + "\" in the table";
        return false;
    }
    MainLoop::stepCount = o.seed;
    GameSettings::ResetDefaults();
    const i32 mode = o.mode.empty() ? -1 : GameSettings::mode.IndexOf(o.mode.c_str());
    GameSettings::mode.Set(mode >= 0 ? u32(mode)
                           : o.start == StartKind::kPractice ? GameSettings::kModeGpPractice
                                                             : GameSettings::kModeQuickRace);
    if (o.attract >= 0) RaceSetup::attractCounter = o.attract;
    GameSettings::raceEnd.Set(race_entry::RaceEnd(o.raceEnd));
    GameSettings::numLaps.Set(o.laps);
    GameSettings::noBackwardRiders.Set(o.backwards);
    GameSettings::pitLaneStart.Set(o.start != StartKind::kGrid);
    race_entry::Phases(o);
    if (o.difficulty >= 0) GameSettings::aiDifficulty.Set(u32(o.difficulty));
    // The catch-up draws from its stream as a fresh program's: the seed
    // alone decides the race.
    AiCatchup::ResetStream();
    if (o.visible >= 0) BikeTweaks::numberVisible.Set(o.visible);
    RaceSetup::SetTrack(circuit, GameSettings::kWeatherSunny, false, false);
    for (const std::string& line : o.settings) Tweak::ApplyLine(line.c_str(), false, true);
    // A weather the settings lines chose ("real", "random") is resolved for
    // the circuit before the entrants are added in it.
    GameSettings::weather.Set(u32(CircuitTable::ResolveWeather(*CircuitTable::Row(circuit),
                                                               i32(GameSettings::weather.Get()))));
    race_entry::AddEntrants(o);
    return true;
}

}  // namespace RaceSim
