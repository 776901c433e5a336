// What the race asks of its HUD and race screens, which stand above it: the
// overlays, markers and race screens loaded, reset, stepped and drawn at
// their places in the race's load, step and frame, the pause and replay
// screens opened, and the views' logo wipes drawn. The HUD fills the table
// when the program starts (hud/race_hud_hooks.cpp); an empty entry does
// nothing and answers no.
#pragma once

#include <type_traits>

#include "core/types.h"

struct Camera;
struct TrackView;

namespace RaceHud {

struct Hooks {
    // The load: the overlays started on the race's load list, the race
    // screens made, the load list's pages read, the markers put back, and
    // practice's demo lap outline of a circuit read (false: none).
    void (*startOverlays)() = nullptr;
    void (*initScreens)() = nullptr;
    void (*loadPages)() = nullptr;
    void (*resetMarkers)() = nullptr;
    bool (*loadDemoLapOutline)(const char* circuit) = nullptr;
    // The reset: the overlays shut down; the race screens back to the start
    // (skipGrid: a restart that skips the starting grid).
    void (*shutdownOverlays)() = nullptr;
    void (*restartScreens)(bool skipGrid) = nullptr;
    // The step: the markers and overlays in the sub-step, the race screens
    // after it.
    void (*updateMarkers)() = nullptr;
    void (*updateOverlays)() = nullptr;
    void (*updateScreens)() = nullptr;
    // The flow: the results entered as the race is left for the frontend,
    // a player's pause screen, and the replay screen over a saved replay
    // (false when its playback did not start).
    void (*recordOnLeaving)() = nullptr;
    void (*showPauseScreen)(i32 player) = nullptr;
    bool (*showSavedReplay)() = nullptr;
    // The frame: the markers in a view's passes; over each finished view
    // its whiteout and logo wipe; over the whole screen the global wipe,
    // the overlays and the race screens.
    void (*drawMarkers)(const TrackView& view) = nullptr;
    void (*drawViewWipe)(const Camera& camera, f32 brightness) = nullptr;
    void (*drawScreen)(f32 brightness) = nullptr;
};

extern Hooks hooks;

// An entry called when it is filled; Ask answers false for an empty one.
template <typename... A>
void Call(void (*fn)(A...), std::type_identity_t<A>... args) {
    if (fn) fn(args...);
}
template <typename... A>
bool Ask(bool (*fn)(A...), std::type_identity_t<A>... args) {
    return fn && fn(args...);
}
// The step's entries as parts of the race's step table.
inline void UpdateMarkers() { Call(hooks.updateMarkers); }
inline void UpdateOverlays() { Call(hooks.updateOverlays); }

}  // namespace RaceHud
