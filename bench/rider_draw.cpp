// Drawing twenty riders on the OpenGL backend at 640x480: a race of twenty
// bikes standing on the grid under the lights, seen from a chase camera
// behind the field, so that the level of detail gives the riders all three
// meshes by distance. Beside it, in the same run and frame, drawing the
// twenty bikes; both measured over the frame's clear, present and read
// back, which is taken off; the best of three rounds. Each rider's skinning matrices are built anew
// every frame, as the game's frame does once the riders have stepped.
// Run it with LP_NUM_THREADS=2 to keep llvmpipe to two threads.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "graphics/device.h"
#include "graphics/dynamic_vertices.h"
#include "graphics/lod/lod.h"
#include "graphics/render_frame.h"
#include "core/shell/main_loop.h"
#include "bench/race_bench.h"
#include "core/files/file_system.h"
#include "race/state/camera.h"
#include "race/cameras.h"
#include "race/race_mode.h"
#include "racers/bike.h"
#include "racers/bike_draw.h"
#include "racers/rider.h"
#include "racers/rider_draw.h"
#include "tools/gl_pictures/gl_pictures.h"

namespace {

constexpr u32 kWidth = 640, kHeight = 480;
constexpr i32 kFrames = 30;

enum class What { kNothing, kRiders, kBikes };

// Microseconds a frame of the view with what, its pixels read back.
f64 FrameTime(const LodCamera& lod, What what) {
    IDirect3DDevice9* d = Device::device;
    std::vector<u8> rgba;
    const i64 start = Plat::PerfCounter();
    for (i32 f = 0; f < kFrames; ++f) {
        d->BeginScene();
        d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF204060u, 1.0f, 0);
        Cameras::SetupForDrawing(0);
        if (what == What::kRiders) {
            for (i32 i = 0; i < Riders::count; ++i) Riders::table[i]->skinFresh = 0;
            Riders::DrawAll(lod, false);
            Riders::DrawAll(lod, true);
        } else if (what == What::kBikes) {
            BikeDraw::DrawAll(lod, 0, false);
            BikeDraw::DrawAll(lod, 0, true);
        }
        Render::FlushDynamicVertices(2);
        d->EndScene();
        d->Present(nullptr, nullptr, nullptr, nullptr);
        GlPictures::ReadFrontRgba(kWidth, kHeight, &rgba);
    }
    return RaceBench::Microseconds(Plat::PerfCounter() - start) / kFrames;
}

}  // namespace

int main() {
    std::string why;
    FileSystem::SetProgramFolder(VELKOR_BINARY_DIR);
    FileSystem::Start();
    if (!GlPictures::StartWindowed(kWidth, kHeight, &why)) {
        std::fprintf(stderr, "bench_rider_draw: %s\n", why.c_str());
        return 1;
    }
    RaceSim::Options options;
    options.bikes = 20;
    options.players = 1;
    options.phases = RaceSim::PhaseChoice::kLights;
    if (!RaceSim::Start(options, &why)) {
        std::fprintf(stderr, "bench_rider_draw: %s\n", why.c_str());
        return 1;
    }
    for (i32 i = 0; i < 40; ++i) RaceSim::Step();
    Camera& camera = *Cameras::active[0];
    camera.SetKind(Camera::kChase1);
    camera.target = RaceSim::Hindmost();
    camera.Update(false);
    // One frame of the race fills the level of detail's lists for the view.
    MainLoop::render = MainLoop::frameRender = RaceMode::Render;
    Render::RenderFrame(true);
    LodCamera lod;
    lod.kind = camera.kind;
    lod.target = camera.target;
    lod.position = camera.position;
    lod.direction = camera.forward;
    i32 levels[3] = {0, 0, 0};
    for (u32 i = 0; i < Lod::riderList.count; ++i) {
        const i32 level = Lod::riderList.entries[i]->meshLevel;
        if (level >= 0 && level < 3) ++levels[level];
    }
    FrameTime(lod, What::kNothing);  // warm the caches and shaders
    // The best of three rounds of each: the machine is shared.
    f64 best[3] = {1e30, 1e30, 1e30};
    for (i32 round = 0; round < 3; ++round) {
        for (i32 w = 0; w < 3; ++w) best[w] = std::min(best[w], FrameTime(lod, What(w)));
    }
    const f64 empty = best[0];
    const f64 riders = best[1] - empty;
    const f64 bikes = best[2] - empty;
    std::printf("riders drawn: %d high, %d mid, %d low of %d\n", levels[2], levels[1], levels[0], Riders::count);
    std::printf("frame without them (clear, present, read back): %.0f us\n", empty);
    std::printf("twenty riders:  %8.0f us a frame\n", riders);
    std::printf("twenty bikes:   %8.0f us a frame\n", bikes);
    std::printf("riders / bikes: %.2f\n", bikes > 0.0 ? riders / bikes : 0.0);
    MainLoop::render = MainLoop::frameRender = nullptr;
    RaceSim::Finish();
    return 0;
}
