// The riders and the grid character: skeletons, skinned and shadow meshes,
// collision spheres, suit textures, sprites and every clip, made by our
// rider generator (tools/riders) on one thread (a few hundredths of a
// second: more threads do not pay at this size), then read back through the
// game's readers by the rider lint: a problem fails the sample-data build.
#include <cstdio>
#include <string>

#include "core/files/file_system.h"
#include "tools/datagen/generator.h"
#include "tools/riders/rider_files.h"
#include "tools/riders/rider_lint.h"

namespace {

bool WriteRiderFiles(const std::string& root) {
    std::string error;
    if (!RiderFiles::WriteAll(root + "pcdata/", 1, &error)) {
        std::fprintf(stderr, "datagen: %s\n", error.c_str());
        return false;
    }
    FileSystem::SetProgramFolder(root.c_str());
    FileSystem::Start();
    const RiderLint::Report report = RiderLint::Run("data(noassert)|");
    for (const std::string& p : report.problems) std::fprintf(stderr, "datagen: rider lint: %s\n", p.c_str());
    return report.problems.empty();
}

DataGen::Generator g_riders("riders", WriteRiderFiles);

}  // namespace
