/*
 * Holds the race's fixed table of rider slots and its counts, emptied once during static
 * initialization and again at each Clear.
 */
#include "race/state/entrants.h"

namespace Entrants {

Entrant table[kMax];
i32 count = 0;
i32 localHumanCount = 0;
i32 humanCount = 0;
i32 computerCount = 0;

// Declared early for the initializer below, which must stay after the table and counts: globals of
// one file are initialized in order of definition.
void Clear();

namespace {
// The table starts empty.
const bool g_cleared = (Clear(), true);
}  // namespace

void Clear() {
    for (Entrant& e : table) {
        e = Entrant();
        // A fresh Entrant is a local player, so the kind is set afterwards.
        e.kind = kEntrantEmpty;
    }
    count = localHumanCount = humanCount = computerCount = 0;
}

Entrant* LocalPlayerOnPad(i32 pad) {
    for (Entrant& e : table) {
        if (e.kind == kEntrantLocalPlayer && e.controllerIndex == pad) return &e;
    }
    return nullptr;
}

}  // namespace Entrants
