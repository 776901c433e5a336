#include "tools/racesim/race_drive.h"

#include <chrono>
#include <memory>
#include <cstdlib>
#include <string>

#include "bike/bike_body.h"
#include "core/shell/game_flags.h"
#include "core/shell/main_loop.h"
#include "core/tweak/tweak_kinds.h"
#include "platform/time.h"
#include "race/state/camera.h"
#include "race/cameras/camera_vars.h"
#include "race/state/race_clock.h"
#include "racers/bikes.h"
#include "racers/forced_fall.h"
#include "racers/bike.h"
#include "tools/racesim/arcade_log.h"
#include "tools/racesim/bike_probe.h"
#include "tools/racesim/camera_log.h"
#include "tools/racesim/contact_sheet.h"
#include "tools/racesim/catchup_trace.h"
#include "tools/racesim/director_log.h"
#include "tools/racesim/engine_log.h"
#include "tools/racesim/game_driver.h"
#include "tools/racesim/race_digest.h"
#include "tools/racesim/race_tally.h"
#include "tools/racesim/replay_run.h"
#include "tools/racesim/rider_trace.h"

namespace RaceSim {

// The step after which --force-fall knocks bike 0 over: 10 s.
constexpr i32 kForcedFallStep = 600;

// --crash-at: the first camera's bike falls, and the moment is printed (the WAV sink
// writes one step of sound per main-loop step).
void CrashFirstCamerasBike() {
    Camera* c = Cameras::activeCount > 0 ? Cameras::active[0] : nullptr;
    Bike* bike = c ? c->target : nullptr;
    if (!bike || !bike->body) return;
    bike->body->Crash(0);
    std::printf("forced fall of bike %d at race frame %d, main-loop step %d, crowd %d %d\n", bike->index,
                RaceClock::frame, MainLoop::stepCount, bike->crowdLevel[0], bike->crowdLevel[1]);
}

// Each camera's bike when the race began: a held view stays on it.
Bike* g_heldTargets[Cameras::kMaxActive] = {};

void HoldCameraKind(const Options& o, bool first) {
    if (o.camera < 0) return;
    // The view held stays on its bike too: the director chooses none, and a
    // choice it made as the race started running is taken back.
    CameraVars::autoswitchBike.Set(false);
    CameraVars::autoswitchCamera.Set(false);
    for (i32 i = 0; i < Cameras::activeCount; ++i) {
        Camera* c = Cameras::active[i];
        if (!c) continue;
        if (first) g_heldTargets[i] = c->target;
        if (c->kind != o.camera) c->requestedKind = o.camera;
        if (g_heldTargets[i] && c->target != g_heldTargets[i]) c->pendingTarget = g_heldTargets[i];
    }
}

DrivenRace DriveRace(const Options& o, std::FILE* phases, DigestFile* digest, CameraLog* log, EngineLog* engine) {
    DrivenRace run;
    const i32 byTime = i32((o.seconds > 0.0f ? o.seconds : kLongestRace) * 60.0f);
    const i32 limit = o.maxSteps > 0 ? o.maxSteps : byTime;
    RiderTrace trace(o.traceRider, stdout);
    bool traced = false;
    CatchupTrace catchup(stdout);
    DirectorLog director(stdout);
    BeginTally(phases);
    // The race's steps are timed from the first: the mode switch's loading
    // screen and the race's load before it are no step of the race.
    auto start = std::chrono::steady_clock::now();
    i64 processorStart = Plat::ProcessorTime();
    std::string why;
    std::unique_ptr<ContactSheet> sheet;
    if (!o.contactSheet.empty()) sheet = std::make_unique<ContactSheet>(o.contactSheet);
    const char* script = std::getenv("VELKOR_SCRIPT");
    const bool scripted = script && script[0];
    while (run.steps < limit) {
        const bool racing = InRace();
        if (racing && run.steps == 0) {
            start = std::chrono::steady_clock::now();
            processorStart = Plat::ProcessorTime();
        }
        // The kind asked for is taken over at the cameras' next update.
        if (racing) HoldCameraKind(o, run.steps == 0);
        if (racing && o.crashAt > 0 && run.steps == o.crashAt) CrashFirstCamerasBike();
        SetArcadeLogStep(run.steps + 1);
        if (o.damage >= 0.0f) {
            for (i32 i = 0; i < Bikes::count; ++i) {
                if (Bike* b = Bikes::table[i]) b->damage = b->damageTarget = o.damage;
            }
        }
        if (racing) BeforeRaceStep(o);
        if (!GameStep()) break;
        if (!racing) {
            if (run.steps > 0) break;  // the race has been left
            continue;
        }
        ++run.steps;
        ForcedFall::Kind fall;
        if (run.steps == kForcedFallStep && ForcedFall::Parse(o.forceFall.c_str(), &fall) && Bikes::count > 0) {
            ForcedFall::Knock(Bikes::table[0], fall);
        }
        if (o.traceRider >= 0 && !traced) trace.Begin();
        if (o.traceCatchup && !traced) catchup.Begin();
        traced = true;
        CountStep();
        if (o.traceRider >= 0) trace.Step(run.steps - 1);
        if (o.traceCatchup) catchup.Step();
        if (digest) digest->Line(run.steps);
        if (log) log->Line(run.steps);
        if (engine) engine->Line();
        if (o.director) director.Step();
        AfterRaceStep(o);
        if (o.dumpTrackCams && run.steps == 1) DumpTrackCameras(stdout);
        for (const Grab& g : o.grabs) {
            if (g.step != run.steps) continue;
            if (!GrabWithProbe(g.path, stdout, &why)) {
                std::fprintf(stderr, "velkor_racesim: %s\n", why.c_str());
                run.pictures = false;
            }
        }
        if (sheet) {
            if (!sheet->Step()) run.pictures = false;
            if (sheet->Done()) break;
        }
        // Over once every bike has finished, or once it asks to be left;
        // a scripted run goes on through the race's screens until the race
        // mode is left.
        if (RaceClock::phase == RaceClock::kAllFinished) run.finished = true;
        if (!InRace() || (!scripted && (run.finished || (Game::flags & Game::kFlagLeave)))) break;
    }
    run.seconds = std::chrono::duration<f64>(std::chrono::steady_clock::now() - start).count();
    run.processorSeconds = f64(Plat::ProcessorTime() - processorStart) / f64(Plat::PerfFrequency());
    if (sheet) {
        if (sheet->Write(&why)) {
            std::printf("wrote %s\n", o.contactSheet.c_str());
        } else {
            std::fprintf(stderr, "velkor_racesim: %s\n", why.c_str());
            run.pictures = false;
        }
        if (!sheet->Done()) {
            std::fprintf(stderr, "velkor_racesim: the race ended before every camera was filmed\n");
            run.pictures = false;
        }
    }
    if (o.traceCatchup) catchup.End();
    return run;
}

}  // namespace RaceSim
