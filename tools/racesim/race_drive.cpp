#include "tools/racesim/race_drive.h"

#include <chrono>
#include <cstdlib>
#include <string>

#include "core/shell/game_flags.h"
#include "race/camera.h"
#include "race/race_clock.h"
#include "tools/racesim/camera_log.h"
#include "tools/racesim/game_driver.h"
#include "tools/racesim/race_digest.h"
#include "tools/racesim/race_tally.h"
#include "tools/racesim/rider_trace.h"

namespace RaceSim {

void HoldCameraKind(const Options& o) {
    if (o.camera < 0) return;
    for (i32 i = 0; i < Cameras::activeCount; ++i) {
        Camera* c = Cameras::active[i];
        if (c && c->kind != o.camera) c->requestedKind = o.camera;
    }
}

DrivenRace DriveRace(const Options& o, std::FILE* phases, DigestFile* digest, CameraLog* log) {
    DrivenRace run;
    const i32 byTime = i32((o.seconds > 0.0f ? o.seconds : kLongestRace) * 60.0f);
    const i32 limit = o.maxSteps > 0 ? o.maxSteps : byTime;
    RiderTrace trace(o.traceRider, stdout);
    bool traced = false;
    BeginTally(phases);
    const auto start = std::chrono::steady_clock::now();
    std::string why;
    const char* script = std::getenv("VELKOR_SCRIPT");
    const bool scripted = script && script[0];
    while (run.steps < limit) {
        const bool racing = InRace();
        // The kind asked for is taken over at the cameras' next update.
        if (racing) HoldCameraKind(o);
        if (!GameStep()) break;
        if (!racing) {
            if (run.steps > 0) break;  // the race has been left
            continue;
        }
        ++run.steps;
        if (o.traceRider >= 0 && !traced) {
            trace.Begin();
            traced = true;
        }
        CountStep();
        if (o.traceRider >= 0) trace.Step(run.steps - 1);
        if (digest) digest->Line(run.steps);
        if (log) log->Line(run.steps);
        for (const Grab& g : o.grabs) {
            if (g.step != run.steps) continue;
            if (GrabFrame(g.path, &why)) {
                std::printf("wrote %s\n", g.path.c_str());
            } else {
                std::fprintf(stderr, "velkor_racesim: %s\n", why.c_str());
                run.pictures = false;
            }
        }
        // Over once every bike has finished, or once it asks to be left;
        // a scripted run goes on through the race's screens until the race
        // mode is left.
        if (RaceClock::phase == RaceClock::kAllFinished) run.finished = true;
        if (!InRace() || (!scripted && (run.finished || (Game::flags & Game::kFlagLeave)))) break;
    }
    run.seconds = std::chrono::duration<f64>(std::chrono::steady_clock::now() - start).count();
    return run;
}

}  // namespace RaceSim
