// velkor_riders lint PROGRAM_FOLDER: reads back the rider files of the
//   sample data (PROGRAM_FOLDER/pcdata/) through the game's readers and
//   prints what the lint finds; exit code 1 when anything.
// velkor_riders sheet PROGRAM_FOLDER OUT.png: draws the key poses headless
//   (VELKOR_HEADLESS=1 without a display) into a pose sheet.
// velkor_riders write FOLDER: writes the rider files below FOLDER.
#include <cstdio>
#include <string>
#include <thread>

#include "core/files/file_system.h"
#include "tools/riders/pose_sheet.h"
#include "tools/riders/rider_files.h"
#include "tools/riders/rider_lint.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: velkor_riders lint PROGRAM_FOLDER | sheet PROGRAM_FOLDER OUT.png | write FOLDER\n");
    return 2;
}

void Start(const std::string& folder) {
    FileSystem::SetProgramFolder(folder.c_str());
    FileSystem::Start();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage();
    const std::string command = argv[1], folder = argv[2];
    if (command == "write") {
        std::string error;
        const std::string data = folder.back() == '/' ? folder : folder + "/";
        if (!RiderFiles::WriteAll(data, std::thread::hardware_concurrency(), &error)) {
            std::fprintf(stderr, "velkor_riders: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    if (command == "lint") {
        Start(folder);
        const RiderLint::Report r = RiderLint::Run("data(noassert)|");
        for (const std::string& p : r.problems) std::printf("%s\n", p.c_str());
        std::printf("%u clips decoded, %u fall joins checked (the worst turns a bone %.2f degrees), %zu problems\n", r.clips,
                    r.joins, double(r.worstJoin), r.problems.size());
        return r.problems.empty() ? 0 : 1;
    }
    if (command == "sheet" && argc == 4) {
        Start(folder);
        std::vector<std::string> names;
        std::string error;
        if (!PoseSheet::Write("data(noassert)|", argv[3], &names, &error)) {
            std::fprintf(stderr, "velkor_riders: %s\n", error.c_str());
            return 1;
        }
        for (size_t i = 0; i < names.size(); ++i) {
            std::printf("%2zu (row %zu, column %zu): %s\n", i, i / PoseSheet::kColumns, i % PoseSheet::kColumns, names[i].c_str());
        }
        return 0;
    }
    return Usage();
}
