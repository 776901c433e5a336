// The headless race program: twenty entrants' bikes on a generated circuit,
// placed for the start (on the grid, in the pit lane, or scattered round
// the lap for practice), raced by their computer riders (or the first, or
// all, with idle, spline-following or scripted controls) until every bike
// has finished or for a time, followed on the racing spline with their
// laps counted and judged, fallen bikes and bikes that leave the circuit
// put back; then the lap table, the falls per lap and the finishing order.
// Each bike's rider is animated; --trace-rider N prints the animation rows
// bike N's rider goes through. The same options print the same bytes.
//   velkor_racesim [options]      (velkor_racesim --help for them)
// The sample data is read from the data folders beside the program. Exit
// code 0 when every entrant got its bike (and every picture asked for
// with --png-chase or --png-cockpit was written).
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "core/files/file_system.h"
#include "racers/bikes.h"
#include "tools/racesim/race_fit.h"
#include "tools/racesim/race_controls.h"
#include "tools/racesim/race_options.h"
#include "tools/racesim/race_pictures.h"
#include "tools/racesim/race_session.h"
#include "tools/racesim/rider_trace.h"

namespace {

// The fit of the circuit: progress on stderr, the row on stdout. One
// circuit a run: every fit starts from a fresh program.
int Fit(const RaceSim::Options& options) {
    RaceSim::FitResult result;
    std::string why;
    if (!RaceSim::FitCircuit(options.track, &result, &why, stderr)) {
        std::fprintf(stderr, "velkor_racesim: %s: %s\n", options.track.c_str(), why.c_str());
        return 1;
    }
    std::printf("%s\n", RaceSim::FitRow(result).c_str());
    return 0;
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
    std::unique_ptr<RaceSim::ControlSource> controls;
    if (options.controls == RaceSim::ControlKind::kComputer) {
        controls = RaceSim::MakeIdle();
    } else if (options.controls == RaceSim::ControlKind::kScript) {
        BikeSim::ControlTrack track;
        if (!BikeSim::ReadControlTrack(options.script, &track, &why)) {
            std::fprintf(stderr, "velkor_racesim: %s: %s\n", options.script.c_str(), why.c_str());
            return 1;
        }
        controls = RaceSim::MakeScript(track);
    } else if (options.controls == RaceSim::ControlKind::kRide) {
        controls = RaceSim::MakeSplineRider();
    } else {
        controls = RaceSim::MakeIdle();
    }
    if (options.computerOthers || options.controls == RaceSim::ControlKind::kComputer) {
        controls = RaceSim::MakeComputerRiders(std::move(controls));
    }
    FileSystem::Start();
    if (options.fit) return Fit(options);
    if (!RaceSim::Start(options, &why)) {
        std::fprintf(stderr, "velkor_racesim: %s\n", why.c_str());
        return 1;
    }
    if (options.traceRider >= 0) {
        RaceSim::RiderTrace trace(options.traceRider, stdout);
        trace.Begin();
        RaceSim::Run(options, *controls, &trace);
    } else {
        RaceSim::Run(options, *controls);
    }
    RaceSim::Report(stdout);
    bool pictures = true;
    const std::pair<RaceSim::PictureView, const std::string*> wanted[2] = {
        {RaceSim::PictureView::kChase, &options.pngChase}, {RaceSim::PictureView::kCockpit, &options.pngCockpit}};
    for (const auto& [view, path] : wanted) {
        if (path->empty()) continue;
        if (!RaceSim::WritePicture(view, *path, &why)) {
            std::fprintf(stderr, "velkor_racesim: %s\n", why.c_str());
            pictures = false;
            break;
        }
        std::printf("wrote %s\n", path->c_str());
    }
    RaceSim::FinishPictures();
    i32 made = 0;
    for (i32 i = 0; i < Bikes::count; ++i) made += Bikes::table[i] ? 1 : 0;
    RaceSim::Finish();
    return made == options.bikes && pictures ? 0 : 1;
}
