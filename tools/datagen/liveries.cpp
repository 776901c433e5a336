// The custom liveries (bikes_2002/custom/, riders/custom/): the sources, the
// fonts and the logo areas, made by our livery generator (tools/liveries),
// then read back through the game's livery loaders by the livery lint: a
// problem fails the sample-data build.
#include <cstdio>
#include <string>

#include "core/files/file_system.h"
#include "tools/datagen/generator.h"
#include "tools/liveries/livery_data.h"
#include "tools/liveries/livery_lint.h"

namespace {

bool WriteLiveryFiles(const std::string& root) {
    std::string error;
    if (!LiveryData::WriteAll(root + "pcdata/", &error)) {
        std::fprintf(stderr, "datagen: %s\n", error.c_str());
        return false;
    }
    FileSystem::SetProgramFolder(root.c_str());
    FileSystem::Start();
    const LiveryLint::Report report = LiveryLint::Run("data(noassert)|");
    for (const std::string& p : report.problems) std::fprintf(stderr, "datagen: livery lint: %s\n", p.c_str());
    return report.problems.empty();
}

DataGen::Generator g_liveries("liveries", WriteLiveryFiles);

}  // namespace
