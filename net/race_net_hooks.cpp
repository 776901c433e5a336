// The calls the race makes up into network play, installed when the program
// starts: the race stands below the network and is handed these instead of
// including it.
#include "net/net.h"
#include "net/net_race.h"
#include "race/race_net.h"

namespace race_net_hooks {

bool Install() {
    RaceNet::Hooks& h = RaceNet::hooks;
    h.sessionActive = NetRace::SessionActive;
    h.setupPlayers = NetRace::SetupPlayers;
    h.setupRace = NetRace::Setup;
    h.pump = Net::Pump;
    return true;
}

[[maybe_unused]] const bool g_installed = Install();

}  // namespace race_net_hooks
