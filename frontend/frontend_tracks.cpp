#include "frontend/frontend_tracks.h"

#include <cstdio>

#include "core/files/file_task.h"
#include "core/memory/memory_context.h"
#include "core/shell/log.h"
#include "track/track_outline.h"
#include "track/circuit_table.h"

namespace FrontendTracks {

namespace {

TrackOutline g_tracksOutlines[CircuitTable::kRows];
bool g_tracksLoaded[CircuitTable::kRows] = {};

void TracksForgetOnRelease(void*) { Forget(); }

}  // namespace

bool LoadOne(const char* identifier, TrackOutline& outline, const char* prefix, u8 openFlags) {
    char path[256];
    std::snprintf(path, sizeof path, "%stracks/%s/%s.spline", prefix, identifier, identifier);
    FileReader reader(path, openFlags);
    if (!reader.IsOpen() || !reader.Stream()) return false;
    const bool ok = TrackOutline::Load(outline, *reader.Stream(), kOutlineStep);
    if (!ok) Log::Printf("Frontend: no outline for %s\n", identifier);
    return ok;
}

void LoadOutlines() {
    Mem::MainContext().AddReleaseCallback(TracksForgetOnRelease, nullptr);
    for (i32 i = 0; i < CircuitTable::kRows; ++i) {
        const CircuitRow* row = CircuitTable::Row(i);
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
