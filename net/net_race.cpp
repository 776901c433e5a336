#include "net/net_race.h"

#include "core/shell/log.h"
#include "net/net.h"
#include "net/net_direct_session.h"
#include "net/net_machine.h"

namespace NetRace {

bool SessionActive() { return Net::SessionRunning(); }

bool DirectSession() { return Net::Program().current == &Net::Direct(); }

void SetupPlayers() {}

void StartSessionRace() { Log::Printf("NetRace: the host starts a race; network races are still to come\n"); }

void Setup() { Log::Printf("NetRace: no network session to set a race up from\n"); }

}  // namespace NetRace
