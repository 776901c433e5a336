// The frontend's pictures (tools/frontend_art), every file of the
// frontend's file table, and `velkor_datagen lint frontend`, which reads
// them back through the game's readers.
#include <cstdio>
#include <string>
#include <vector>

#include "core/files/file_system.h"
#include "graphics/device.h"
#include "graphics/video_mode.h"
#include "platform/gfx/recording/recorder.h"
#include "tools/datagen/generator.h"
#include "tools/frontend_art/frontend_art.h"

namespace DataGen {

int RunFrontendLint(const std::string& programFolder) {
    std::string root = programFolder;
    if (root.empty() || root.back() != '/') root += '/';
    FileSystem::SetProgramFolder(root.c_str());
    FileSystem::Start();
    // The meshes are read into a device: the recording one.
    Render::StartWith(Gfx::CreateRecordingDirect3D(Gfx::CapsProfile::Full()));
    if (!Device::SetVideoMode()) {
        std::fprintf(stderr, "velkor_datagen: no video mode on the recording device\n");
        return 1;
    }
    std::vector<std::string> report;
    const int errors = FrontendArt::Lint(&report);
    for (const std::string& line : report) std::printf("%s\n", line.c_str());
    return errors == 0 ? 0 : 1;
}

}  // namespace DataGen

namespace {

bool GenerateFrontend(const std::string& root) {
    std::string error;
    if (!FrontendArt::WriteAll(root + "pcdata/", nullptr, &error)) {
        std::fprintf(stderr, "datagen: frontend: %s\n", error.c_str());
        return false;
    }
    return true;
}

DataGen::Generator g_frontend("frontend", GenerateFrontend);

}  // namespace
