// The headless riding program: a bike made from our generated parameters
// rides our generated circuit, with a rider that follows the centre line,
// or with a scripted control track; then the scripted checks of the
// bike's figures.
//   velkor_bikesim                      one lap with the centre-line rider,
//                                       then the checks; path in bikesim.png
//   velkor_bikesim --lap [model]        the lap only
//   velkor_bikesim --checks [model]     the checks only
//   velkor_bikesim --script FILE        a control track from the grid slot
//   velkor_bikesim --tune [model]       the small search behind the model's
//                                       parameter file (tools/bikesim/tune.h)
//   --png FILE                          where the top view goes
// The sample data is read from the data folders beside the program. Exit
// code 0 when the lap is finished without a crash and every check holds.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "core/files/file_system.h"
#include "tools/bike_params/bike_models.h"
#include "tools/bikesim/control_track.h"
#include "tools/bikesim/lap_run.h"
#include "tools/bikesim/sim_checks.h"
#include "tools/bikesim/top_view.h"
#include "tools/bikesim/tune.h"

int main(int argc, char** argv) {
    bool lap = true, checks = true, tune = false;
    std::string model = "testbike", script, picture = "bikesim.png";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--lap") {
            checks = false;
        } else if (arg == "--checks") {
            lap = false;
        } else if (arg == "--tune") {
            tune = true;
        } else if (arg == "--script" && i + 1 < argc) {
            script = argv[++i];
            checks = false;
        } else if (arg == "--png" && i + 1 < argc) {
            picture = argv[++i];
        } else if (arg[0] != '-') {
            model = arg;
        } else {
            std::fprintf(stderr, "usage: velkor_bikesim [--lap|--checks|--tune|--script FILE] [--png FILE] [model]\n");
            return 2;
        }
    }
    if (tune) {
        const std::string folder =
            (std::filesystem::temp_directory_path() / ("velkor_tune_" + std::to_string(getpid()))).string();
        const BikeSim::TuneResult result = BikeSim::Tune(model, folder);
        for (const std::string& line : result.lines) std::printf("%s\n", line.c_str());
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        return result.best >= 0 ? 0 : 1;
    }
    FileSystem::Start();
    BikeScene::Circuit circuit;
    std::string why;
    if (!BikeScene::LoadCircuit(circuit, &why)) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return 1;
    }
    if (!BikeScene::CacheParamFiles(BikeParamsGen::Models())) return 1;

    bool ok = true;
    if (lap || !script.empty()) {
        BikeSim::LapResult result;
        if (!script.empty()) {
            BikeSim::ControlTrack track;
            if (!BikeSim::ReadControlTrack(script, &track, &why)) {
                std::fprintf(stderr, "%s: %s\n", script.c_str(), why.c_str());
                return 1;
            }
            result = BikeSim::RideScript(circuit, model, track);
        } else {
            result = BikeSim::RideLap(circuit, model);
        }
        for (const std::string& line : result.lines) std::printf("%s\n", line.c_str());
        if (script.empty()) {
            std::printf("lap %s: %.2f s, top speed %.1f mph, greatest lean %.1f degrees, %d crash%s\n",
                        result.finished ? "finished" : "not finished", f64(result.lapTime), f64(result.topSpeed),
                        f64(result.greatestLean), result.crashes, result.crashes == 1 ? "" : "es");
            ok = result.finished && result.crashes == 0;
        } else {
            std::printf("script: top speed %.1f mph, greatest lean %.1f degrees, %d crash%s\n", f64(result.topSpeed),
                        f64(result.greatestLean), result.crashes, result.crashes == 1 ? "" : "es");
        }
        if (!BikeSim::WriteTopView(picture, circuit, result.path)) {
            std::fprintf(stderr, "%s could not be written\n", picture.c_str());
            return 1;
        }
        std::printf("top view: %s\n", picture.c_str());
    }
    if (checks) {
        const BikeSim::CheckFigures figures = BikeSim::RunChecks(model);
        for (const std::string& line : figures.lines) std::printf("%s\n", line.c_str());
        ok = ok && figures.AllHold();
    }
    return ok ? 0 : 1;
}
