// The headless race program: the game's own set-up, then a race of the
// race mode entered through the mode switch and run step after step by the
// main loop without its wait (drawing only the frames asked for): by default
// twenty computer riders of the roster on a generated circuit, three laps,
// until every bike has finished. It prints the phase changes, the lap table,
// the falls per lap and the results, then "steps/s N (M x real time)" of
// the race steps. The same options print the same bytes (but the speed).
// With --season N it runs N races one after another instead (season.h) and
// prints their results and standings.
//   velkor_racesim [options]      (velkor_racesim --help for them)
// The sample data is read from the data folders beside the program. Exit
// code 0 when the race ran with a bike for every entrant (and every picture
// asked for was written).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/files/file_system.h"
#include "race/state/entrants.h"
#include "racers/bikes.h"
#include "tools/racesim/arcade_log.h"
#include "tools/racesim/camera_log.h"
#include "tools/racesim/engine_log.h"
#include "tools/racesim/game_driver.h"
#include "tools/racesim/passby.h"
#include "tools/racesim/race_digest.h"
#include "tools/racesim/race_drive.h"
#include "tools/racesim/race_fit.h"
#include "tools/racesim/race_options.h"
#include "tools/racesim/race_tally.h"
#include "tools/racesim/replay_run.h"
#include "tools/racesim/scene.h"
#include "tools/racesim/season.h"

namespace {

// The fit of the circuit: progress on stderr, the row on stdout. One
// circuit a run: every fit starts from a fresh program.
int Fit(const RaceSim::Options& options) {
    FileSystem::Start();
    RaceSim::FitResult result;
    std::string why;
    if (!RaceSim::FitCircuit(options.track, &result, &why, stderr)) {
        std::fprintf(stderr, "velkor_racesim: %s: %s\n", options.track.c_str(), why.c_str());
        return 1;
    }
    std::printf("%s\n", RaceSim::FitRow(result).c_str());
    return 0;
}

// The season's rounds; no speed is printed, so that the same options print
// the same bytes.
int SeasonMain(const RaceSim::Options& options) {
    std::string why;
    const bool ran = RaceSim::StartGame(&why) && RaceSim::RunSeason(options, stdout, &why);
    if (!ran) std::fprintf(stderr, "velkor_racesim: %s\n", why.c_str());
    std::fflush(stdout);
    RaceSim::StopGame();
    return ran ? 0 : 1;
}

bool EndPictures(const RaceSim::Options& o) {
    std::string why;
    const std::pair<void (*)(), const std::string*> wanted[2] = {{RaceSim::ChaseView, &o.pngChase},
                                                                 {RaceSim::CockpitView, &o.pngCockpit}};
    for (const auto& [view, path] : wanted) {
        if (path->empty()) continue;
        if (!RaceSim::InRace()) {
            std::fprintf(stderr, "velkor_racesim: %s: the race has been left\n", path->c_str());
            return false;
        }
        view();
        if (view == RaceSim::ChaseView && o.sunFacing) RaceSim::FaceTheSun();
        if (!RaceSim::GrabFrame(*path, &why)) {
            std::fprintf(stderr, "velkor_racesim: %s\n", why.c_str());
            return false;
        }
        std::printf("wrote %s\n", path->c_str());
    }
    return true;
}

// The scripted pass-by, measured from the file it wrote.
int Passby(RaceSim::Options options) {
    std::string why;
    RaceSim::PreparePassbyAudio(options.passby);
    options.bikes = 1;
    options.phases = RaceSim::PhaseChoice::kNone;
    const bool driven = RaceSim::StartGame(&why) && RaceSim::EnterRace(options, &why) && RaceSim::DrivePassby(&why);
    RaceSim::StopGame();
    RaceSim::PassbyFigures figures;
    if (!driven || !RaceSim::MeasurePassby(options.passby, stdout, &figures, &why)) {
        std::fprintf(stderr, "velkor_racesim: %s\n", why.c_str());
        return 1;
    }
    return 0;
}

// An effect scene: bike 0 alone, ridden by the scene's script.
int SceneMain(RaceSim::Options options) {
    std::string why;
    RaceSim::Scene scene;
    if (!RaceSim::FindScene(options.scene, &scene)) {
        std::fprintf(stderr, "velkor_racesim: --scene %s: no such scene\n", options.scene.c_str());
        return 2;
    }
    RaceSim::PrepareScene(scene, &options);
    const bool ran = RaceSim::StartGame(&why) && RaceSim::EnterRace(options, &why) &&
                     RaceSim::RunScene(scene, options.pngChase, stdout, &why);
    if (!ran) std::fprintf(stderr, "velkor_racesim: %s\n", why.c_str());
    std::fflush(stdout);
    RaceSim::StopGame();
    return ran ? 0 : 1;
}

// A race that draws no picture (nor runs a script, which may grab some)
// builds only the pose bones the race reads.
bool DrawsRiders(const RaceSim::Options& o) {
    const char* script = std::getenv("VELKOR_SCRIPT");
    return !o.pngChase.empty() || !o.pngCockpit.empty() || !o.grabs.empty() || !o.contactSheet.empty() ||
           !o.scene.empty() || !o.passby.empty() || !o.playReplay.empty() || (script && script[0]);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(RaceSim::Usage(), stdout);
        return 0;
    }
    RaceSim::Options options;
    std::string why;
    if (!RaceSim::Parse(args, &options, &why)) {
        std::fprintf(stderr, "velkor_racesim: %s\n%s", why.c_str(), RaceSim::Usage());
        return 2;
    }
    options.ridersDrawn = DrawsRiders(options);
    if (options.fit) return Fit(options);
    if (!options.passby.empty()) return Passby(options);
    if (!options.scene.empty()) return SceneMain(options);
    if (options.season > 0) return SeasonMain(options);
    if (options.listReplays) return RaceSim::ListSavedReplays(options, stdout);
    RaceSim::AddReplaySettings(&options);
    RaceSim::DigestFile digest;
    RaceSim::CameraLog log;
    RaceSim::EngineLog engine;
    if ((!options.digest.empty() && !digest.Open(options.digest, &why)) ||
        (!options.cameraLog.empty() && !log.Open(options.cameraLog, &why)) ||
        (!options.engineLog.empty() && !engine.Open(options.engineLog, &why))) {
        std::fprintf(stderr, "velkor_racesim: %s\n", why.c_str());
        return 1;
    }
    if (!options.playReplay.empty()) {
        const int code = RaceSim::PlaySavedReplay(options, options.digest.empty() ? nullptr : &digest, stdout);
        std::fflush(stdout);
        return code;
    }
    if (!RaceSim::StartGame(&why) || !RaceSim::EnterRace(options, &why)) {
        std::fprintf(stderr, "velkor_racesim: %s\n", why.c_str());
        RaceSim::StopGame();
        return 1;
    }
    if (!RaceSim::PrepareReplayRace(options, stdout)) {
        RaceSim::StopGame();
        return 1;
    }
    const i32 entrants = Entrants::count;
    const bool arcade = options.mode == "arcade";
    if (arcade) RaceSim::StartArcadeLog(stdout);
    const RaceSim::DrivenRace run =
        RaceSim::DriveRace(options, stdout, &digest, options.cameraLog.empty() ? nullptr : &log,
                           options.engineLog.empty() ? nullptr : &engine);
    RaceSim::Report(stdout);
    if (arcade) {
        RaceSim::PrintArcadeTable(stdout);
        RaceSim::StopArcadeLog();
    }
    const bool pictures = run.pictures && EndPictures(options);
    const bool replayed = RaceSim::FinishRecordedRace(options, stdout);
    i32 made = 0;
    for (i32 i = 0; i < Bikes::count; ++i) made += Bikes::table[i] ? 1 : 0;
    // Beside the clock's figure, the same by processor time: the steadier
    // one when other programs share the machine.
    const f64 perSecond = run.seconds > 0.0 ? f64(run.steps) / run.seconds : 0.0;
    const f64 perProcessorSecond = run.processorSeconds > 0.0 ? f64(run.steps) / run.processorSeconds : 0.0;
    std::printf("steps/s %.0f (%.1fx real time; by processor time %.0f, %.1fx)\n", perSecond, perSecond / 60.0,
                perProcessorSecond, perProcessorSecond / 60.0);
    std::fflush(stdout);
    RaceSim::StopGame();
    return made == entrants && pictures && replayed ? 0 : 1;
}
