#include "net/net_race.h"

#include "core/shell/log.h"

namespace NetRace {

bool SessionActive() { return false; }

bool DirectSession() { return false; }

void SetupPlayers() {}

void Setup() { Log::Printf("NetRace: no network session to set a race up from\n"); }

}  // namespace NetRace
