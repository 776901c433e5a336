/*
 * Keeps the camera director switched on and prints a line when the first camera's kind or bike
 * differs from the last one printed. Step does this by polling, so two changes within one step
 * show as one cut. DumpTrackCameras is separate and lists the circuit's camera tables.
 */
#include "tools/racesim/director_log.h"

#include "core/tweak/tweak_kinds.h"
#include "race/state/camera.h"
#include "race/cameras/camera_vars.h"
#include "race/state/race_clock.h"
#include "racers/bike.h"
#include "track/track_cameras.h"

namespace RaceSim {

void DirectorLog::Step() {
    const Camera* c = Cameras::activeCount > 0 ? Cameras::active[0] : nullptr;
    if (!c) return;
    // The race's start puts the player's view back; the director takes it
    // again from the next step.
    CameraVars::autoswitchCamera.Set(true);
    CameraVars::autoswitchBike.Set(true);
    if (!filterSaid_ && CameraVars::autoswitchFilter.Get()) {
        std::fprintf(out_, "filter ON\n");
        filterSaid_ = true;
    }
    // kind_ starts at -1 and target_ at null, so the view found on the first step is printed as a
    // cut too.
    if (c->kind == kind_ && c->target == target_) return;
    kind_ = c->kind;
    target_ = c->target;
    std::fprintf(out_, "cut %d %d %d\n", RaceClock::frame, c->kind, c->target ? c->target->index : -1);
}

void DumpTrackCameras(std::FILE* out) {
    const struct {
        const char* name;
        i32 count;
        const TrackCamera* cams;
    } sets[] = {{"trackcams", TrackCameras::trackCamCount, TrackCameras::trackCams},
                {"tolvarcams", TrackCameras::tolvarCamCount, TrackCameras::tolvarCams}};
    for (const auto& set : sets) {
        // A set with no table prints nothing, whatever its count says.
        for (i32 i = 0; set.cams && i < set.count; ++i) {
            const TrackCamera& c = set.cams[i];
            std::fprintf(out, "%s %d 0x%x %d %d %d %d\n", set.name, i, c.flags, c.trackPos, c.windowEnd, c.slideFrom,
                         c.zoomPos);
        }
    }
    for (i32 i = 0; TrackCameras::heliCams && i < TrackCameras::heliCamCount; ++i) {
        const HeliCamera& h = TrackCameras::heliCams[i];
        std::fprintf(out, "helicams %d 0x%x %u\n", i, h.flags, h.trackPos);
    }
}

}  // namespace RaceSim
