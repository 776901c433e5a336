// What the race asks of network play, which stands above it: whether a
// session is active, the session's per-player set-up as the race loads,
// the next network race set up from the session, and the network pumped
// once a step. Network play fills the table when the program starts
// (net/race_net_hooks.cpp); an empty entry does nothing and answers no (no
// session).
#pragma once

namespace RaceNet {

struct Hooks {
    bool (*sessionActive)() = nullptr;
    void (*setupPlayers)() = nullptr;
    void (*setupRace)() = nullptr;
    void (*pump)() = nullptr;
};

extern Hooks hooks;

inline bool SessionActive() { return hooks.sessionActive && hooks.sessionActive(); }
inline void SetupPlayers() {
    if (hooks.setupPlayers) hooks.setupPlayers();
}
inline void SetupRace() {
    if (hooks.setupRace) hooks.setupRace();
}
inline void Pump() {
    if (hooks.pump) hooks.pump();
}

}  // namespace RaceNet
