#include "race/entrants.h"

#include <cstdio>

namespace Entrants {

Entrant table[kMax];
i32 count = 0;
i32 localHumanCount = 0;
i32 humanCount = 0;
i32 computerCount = 0;

void Clear() {
    for (Entrant& e : table) {
        e = Entrant();
        e.kind = kEntrantEmpty;
    }
    count = localHumanCount = humanCount = computerCount = 0;
}

}  // namespace Entrants

namespace RaceSetup {

Entrant* AddEntrant(i32 kind, const char* model, i32 gridSlot) {
    if (Entrants::count >= Entrants::kMax) return nullptr;
    Entrant& e = Entrants::table[Entrants::count++];
    e = Entrant();
    e.kind = kind;
    e.playerFlag = kind == kEntrantLocalPlayer ? 1 : 0;
    e.gridSlot = gridSlot;
    std::snprintf(e.model, sizeof e.model, "%s", model ? model : "");
    std::snprintf(e.name, sizeof e.name, "rider %d", Entrants::count);
    return &e;
}

}  // namespace RaceSetup
