// One frame of the menus' model view at 640x480 on the OpenGL backend with
// llvmpipe on two rasteriser threads: a roster rider's bike, the posed,
// skinned rider and their stencil shadow on the turntable's floor, beside
// the same frame without the shadow pass. Both are measured over the
// frame's clear, present and read back, which is taken off; the best of
// three rounds. The ratio is the shadow's cost.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "career/roster.h"
#include "core/files/file_system.h"
#include "core/memory/memory_context.h"
#include "core/tweak/tweak_kinds.h"
#include "frontend/frontend_models.h"
#include "frontend/model_turntable.h"
#include "graphics/device.h"
#include "graphics/dynamic_vertices.h"
#include "platform/time.h"
#include "tools/gl_pictures/gl_pictures.h"
#include "track/effects/shadows.h"

namespace {

constexpr u32 kWidth = 640, kHeight = 480;
constexpr int kFrames = 20;

enum class What { kNothing, kModel, kModelAndShadow };

// Milliseconds a frame.
double FrameTime(What what, ModelTurntable& turntable) {
    std::vector<u8> rgba;
    Shadow::draw.Set(what == What::kModelAndShadow);
    const i64 start = Plat::PerfCounter();
    for (int f = 0; f < kFrames; ++f) {
        GlPictures::BeginFrame();
        turntable.Idle();
        turntable.Update();
        FrontendRiderAnim::Tick();
        if (what != What::kNothing) {
            FrontendModels::BeginView(0.0f, 0.0f, 0.15f, 0.85f);
            FrontendModels::DrawBikeAndRider(turntable);
            FrontendModels::EndView();
        }
        GlPictures::EndFrame();
        GlPictures::ReadFrontRgba(kWidth, kHeight, &rgba);
    }
    return double(Plat::PerfCounter() - start) * 1000.0 / double(Plat::PerfFrequency()) / kFrames;
}

}  // namespace

int main() {
    setenv("LP_NUM_THREADS", "2", 0);
    std::string why;
    FileSystem::SetProgramFolder(VELKOR_BINARY_DIR "/");
    FileSystem::Start();
    if (!GlPictures::StartWindowed(kWidth, kHeight, &why)) {
        std::fprintf(stderr, "bench_frontend_model: %s\n", why.c_str());
        return 1;
    }
    Mem::MainContext().Push(0);
    FrontendModels::Init();
    FrontendModels::ShowRider(Roster::GetRider(3));
    FrontendRiderAnim::RandomStart();
    if (!FrontendModels::RiderReady()) {
        std::fprintf(stderr, "bench_frontend_model: the rider's meshes did not load\n");
        return 1;
    }
    ModelTurntable turntable;
    turntable.Init(1.53f, 0.05f);
    FrameTime(What::kModelAndShadow, turntable);  // warm the caches and shaders
    double best[3] = {1e30, 1e30, 1e30};
    for (int round = 0; round < 3; ++round) {
        for (int w = 0; w < 3; ++w) best[w] = std::min(best[w], FrameTime(What(w), turntable));
    }
    const double model = best[1] - best[0], shadowed = best[2] - best[0];
    std::printf("frame without the model (clear, present, read back): %.2f ms\n", best[0]);
    std::printf("bike and rider:               %8.2f ms a frame\n", model);
    std::printf("bike, rider and their shadow: %8.2f ms a frame (aim: under 25)\n", shadowed);
    std::printf("with shadow / without: %.2f\n", model > 0.0 ? shadowed / model : 0.0);
    Mem::MainContext().Pop();
    return 0;
}
