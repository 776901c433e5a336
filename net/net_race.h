// What the race asks of network play: whether a session is active (and
// whether it is the direct-connection session), the per-player set-up the
// race init calls and the network race set-up a new race goes through. The
// race set-up is a stand-in until the lobby and the network race exist: it
// only logs.
#pragma once

namespace NetRace {

// True while a network session is active.
bool SessionActive();
// True when the active session is the direct-connection one.
bool DirectSession();
// The session's per-player set-up, called by the race init.
void SetupPlayers();
// Sets up the next network race from the session's settings.
void Setup();
// The host starts the session's next race (the lobby's start, confirmed).
void StartSessionRace();

}  // namespace NetRace
