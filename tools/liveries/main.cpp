// velkor_liveries write DATA_FOLDER: writes the custom liveries' files
//   (sources, fonts, logo areas) below DATA_FOLDER.
// velkor_liveries lint PROGRAM_FOLDER: reads them back from the sample data
//   (PROGRAM_FOLDER/pcdata/) through the game's livery loaders and prints
//   what the lint finds; exit code 1 when anything.
#include <cstdio>
#include <string>

#include "core/files/file_system.h"
#include "tools/liveries/livery_data.h"
#include "tools/liveries/livery_lint.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: velkor_liveries write DATA_FOLDER | lint PROGRAM_FOLDER\n");
        return 2;
    }
    const std::string command = argv[1], folder = argv[2];
    if (command == "write") {
        std::string error;
        if (!LiveryData::WriteAll(folder.back() == '/' ? folder : folder + "/", &error)) {
            std::fprintf(stderr, "velkor_liveries: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    if (command == "lint") {
        FileSystem::SetProgramFolder(folder.c_str());
        FileSystem::Start();
        const LiveryLint::Report r = LiveryLint::Run("data(noassert)|");
        for (const std::string& p : r.problems) std::printf("%s\n", p.c_str());
        std::printf("%zu problems\n", r.problems.size());
        return r.problems.empty() ? 0 : 1;
    }
    std::fprintf(stderr, "velkor_liveries: unknown command %s\n", command.c_str());
    return 2;
}
