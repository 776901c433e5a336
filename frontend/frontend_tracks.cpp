/*
 * Holds a fixed array of outlines with a loaded flag beside each. LoadOutlines fills both by
 * circuit row, and Outline hands out a pointer only where the flag is set.
 */
#include "frontend/frontend_tracks.h"

#include "core/memory/memory_context.h"
#include "track/track_outline.h"
#include "track/circuit_table.h"

namespace FrontendTracks {

namespace {

TrackOutline g_tracksOutlines[CircuitTable::kRows];
bool g_tracksLoaded[CircuitTable::kRows] = {};

void TracksForgetOnRelease(void*) { Forget(); }

}  // namespace

bool LoadOne(const char* identifier, TrackOutline& outline, const char* prefix, u8 openFlags) {
    return TrackOutline::LoadCircuit(identifier, outline, prefix, openFlags);
}

void LoadOutlines() {
    // Registered before the reading starts, so the outlines are dropped when the main memory
    // context is released.
    Mem::MainContext().AddReleaseCallback(TracksForgetOnRelease, nullptr);
    for (i32 i = 0; i < CircuitTable::kRows; ++i) {
        const CircuitRow* row = CircuitTable::Row(i);
        // A missing row counts as not loaded.
        g_tracksLoaded[i] = row && LoadOne(row->identifier, g_tracksOutlines[i]);
    }
}

void Forget() {
    for (i32 i = 0; i < CircuitTable::kRows; ++i) {
        g_tracksOutlines[i] = TrackOutline{};
        g_tracksLoaded[i] = false;
    }
}

const TrackOutline* Outline(i32 circuit) {
    if (circuit < 0 || circuit >= CircuitTable::kRows || !g_tracksLoaded[circuit]) return nullptr;
    return &g_tracksOutlines[circuit];
}

}  // namespace FrontendTracks
