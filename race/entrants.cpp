/*
 * Keeps the entrants packed from slot 0 and prepares the settings they depend on. SetTrack belongs
 * before AddEntrant, because an entrant copies the wet flag when it is added and a later change of
 * weather does not reach it.
 */
#include "race/entrants.h"

#include <cstdio>

#include "core/tweak/tweak_kinds.h"
#include "race/game_settings.h"
#include "track/circuit_table.h"

namespace Entrants {

Entrant table[kMax];
i32 count = 0;
i32 localHumanCount = 0;
i32 humanCount = 0;
i32 computerCount = 0;

void Clear() {
    for (Entrant& e : table) {
        e = Entrant();
        // A default Entrant is a local player, so emptiness has to be set explicitly.
        e.kind = kEntrantEmpty;
    }
    count = localHumanCount = humanCount = computerCount = 0;
}

}  // namespace Entrants

namespace RaceSetup {

bool SetTrack(i32 track, u32 weather) {
    const CircuitRow* row = CircuitTable::Row(track);
    if (!row) return false;
    GameSettings::track.Set(u32(track));
    GameSettings::weather.Set(u32(CircuitTable::ResolveWeather(*row, i32(weather))));
    return true;
}

Entrant* AddEntrant(i32 kind, const char* model, i32 gridSlot) {
    if (Entrants::count >= Entrants::kMax) return nullptr;
    Entrant& e = Entrants::table[Entrants::count++];
    e = Entrant();
    e.kind = kind;
    e.playerFlag = kind == kEntrantLocalPlayer ? 1 : 0;
    e.gridSlot = gridSlot;
    // The tyres' grip, the power slide and the wheel spin in the wet.
    e.rainy = GameSettings::weather.Get() == GameSettings::kWeatherRainy ? 1 : 0;
    std::snprintf(e.model, sizeof e.model, "%s", model ? model : "");
    // The count has already gone up, so the first entrant is "rider 1".
    std::snprintf(e.name, sizeof e.name, "rider %d", Entrants::count);
    return &e;
}

}  // namespace RaceSetup
