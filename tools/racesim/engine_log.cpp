/*
 * Writes one line per race step pairing the engine values of the first camera's bike with the
 * pitch its sound was given. Open comes first; without a file or a bike, Line writes nothing.
 */
#include "tools/racesim/engine_log.h"

#include "core/shell/main_loop.h"
#include "race/state/camera.h"
#include "race/state/race_clock.h"
#include "racers/bike.h"
#include "sound/bike_sound.h"

namespace RaceSim {

bool EngineLog::Open(const std::string& path, std::string* why) {
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        *why = path + ": cannot be written";
        return false;
    }
    std::fprintf(file_, "# step frame revs maxrevs gear kmh throttle pitch model\n");
    return true;
}

void EngineLog::Line() {
    const Camera* c = Cameras::activeCount > 0 ? Cameras::active[0] : nullptr;
    const Bike* bike = c ? c->target : nullptr;
    if (!file_ || !bike) return;
    f32 pitch = 0.0f;
    for (const BikeSound& s : BikeSounds::objects) {
        // The search does not stop at a match, so the last object with an accelerating sound for
        // this bike gives the pitch.
        if (s.bike == bike && s.accel) pitch = s.lastPitch;
    }
    // Displacement is metres per step, at 60 steps a second: 0.5 m gives 0.5 * 60 * 3.6 = 108
    // km/h.
    std::fprintf(file_, "%d %d %.1f %.1f %d %.2f %d %.5f %d\n", MainLoop::stepCount, RaceClock::frame, f64(bike->revs),
                 f64(bike->maxRevs), bike->shownGear, f64(Vec3::Length(bike->displacement)) * 60.0 * 3.6,
                 i32(bike->throttle), f64(pitch), bike->engineModel);
}

EngineLog::~EngineLog() {
    if (file_) std::fclose(file_);
}

}  // namespace RaceSim
