// velkor_bikes FOLDER       writes the bike files below FOLDER/bikes_2002/
//                           and prints each model's triangles
// velkor_bikes lint         reads the bike files of the sample data beside
//                           the program back through the game's readers
//                           (on the recording graphics device) and checks
//                           them (tools/bikes/bike_lint.h)
// velkor_bikes views FOLDER  draws each model of the sample data from above
//                           and from the side on the OpenGL device,
//                           headless, into FOLDER/<model>_top.png,
//                           FOLDER/<model>_side.png and _quarter.png
// velkor_bikes --corpus FOLDER  writes the seeds of the bike files' fuzz
//                           target (tools/bikes/bike_corpus.h)
// Exit code 0 when everything was written or passed, 1 otherwise, 2 for a
// wrong command line.
#include <cstdio>
#include <string>
#include <vector>

#include "core/files/file_system.h"
#include "core/memory/memory_context.h"
#include "graphics/device.h"
#include "graphics/device_resources.h"
#include "graphics/video_mode.h"
#include "platform/gfx/caps_profile.h"
#include "platform/gfx/recording/recorder.h"
#include "tools/bikes/bike_corpus.h"
#include "tools/bikes/bike_files.h"
#include "tools/bikes/bike_lint.h"
#include "tools/bikes/bike_model.h"
#include "tools/bikes/bike_views.h"

namespace {

int Write(std::string folder) {
    if (folder.back() != '/') folder += '/';
    std::string why;
    if (!BikeFiles::WriteAll(folder + "bikes_2002/", &why)) {
        std::fprintf(stderr, "velkor_bikes: %s\n", why.c_str());
        return 1;
    }
    for (const BikeModel::Look& look : BikeModel::Looks()) {
        const BikeModel::Built bike = BikeModel::Make(look);
        std::printf("%s: %u, %u and %u triangles, %zu pivots\n", look.name, bike.triangles[0], bike.triangles[1],
                    bike.triangles[2], bike.pivots.size());
    }
    return 0;
}

int LintSampleData() {
    FileSystem::Start();
    Mem::MainContext().Push(0);
    Render::StartWith(Gfx::CreateRecordingDirect3D(Gfx::CapsProfile::Full()));
    if (!Device::SetVideoMode()) {
        std::fprintf(stderr, "velkor_bikes: no graphics device\n");
        return 1;
    }
    const BikeLint::Result r = BikeLint::Lint("data(noassert)|");
    for (const std::string& line : r.lines) std::printf("%s\n", line.c_str());
    for (const std::string& failure : r.failures) std::printf("FAILED %s\n", failure.c_str());
    std::printf("bike lint: %s\n", r.Passed() ? "passed" : "failed");
    Device::ResourcesLost();
    Mem::MainContext().Pop();
    return r.Passed() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (argc == 2 && command == "lint") return LintSampleData();
    if (argc == 3 && command == "views") {
        FileSystem::Start();
        std::string why;
        const std::vector<std::string> files = BikeViews::Write(argv[2], &why);
        for (const std::string& f : files) std::printf("%s\n", f.c_str());
        if (!why.empty()) std::fprintf(stderr, "velkor_bikes: %s\n", why.c_str());
        return files.empty() ? 1 : 0;
    }
    if (argc == 3 && command == "--corpus") {
        std::string why;
        if (BikeCorpus::Write(argv[2], &why)) return 0;
        std::fprintf(stderr, "velkor_bikes: %s\n", why.c_str());
        return 1;
    }
    if (argc == 2 && !command.empty() && command[0] != '-') return Write(command);
    std::fprintf(stderr, "usage: velkor_bikes FOLDER | lint | views FOLDER | --corpus FOLDER\n");
    return 2;
}
