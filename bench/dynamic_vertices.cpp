// Immediate-mode quads through the dynamic vertex rings: quads per second
// reserved, written and flushed (Render::AddQuad, Render::FlushDynamicVertices)
// in frames of 100,000 quads, on the OpenGL backend (headless, 640x480, the
// game's "gouraud_tex1" and "tex_gouraudalpha_rgb" shaders) beside the
// recording backend (the rings' own cost with a device that draws nothing),
// and the draw calls a frame takes. The shaders come from the sample data.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/files/file_system.h"
#include "core/shell/main_loop.h"
#include "graphics/camera.h"
#include "graphics/device.h"
#include "graphics/device_resources.h"
#include "graphics/device_vars.h"
#include "graphics/dynamic_vertices.h"
#include "graphics/render_flags.h"
#include "graphics/render_frame.h"
#include "graphics/shader_select.h"
#include "graphics/shader_tables.h"
#include "graphics/video_mode.h"
#include "platform/gfx/backend.h"
#include "platform/gfx/gl/gl_backend.h"
#include "platform/gfx/recording/recorder.h"
#include "platform/time.h"

namespace {

constexpr u32 kWidth = 640, kHeight = 480;
constexpr u32 kQuadsPerFrame = 100000;
constexpr u32 kColumns = 400;  // quads of 1.6 x 1.92 pixels, 400 a row, 250 rows

f64 Seconds(i64 ticks) { return f64(ticks) / f64(Plat::PerfFrequency()); }

// One frame's quads: a grid over the screen, each quad with its colour and
// texture corner.
void DrawQuads() {
    Render::SetProjectionMatrix(Matrix44::identity);
    Render::SetViewMatrix(Matrix44::identity);
    Render::SetWorldMatrix(Matrix44::identity, 1.0f);
    Render::FogOff();
    Render::SetRenderFlags(0x1002);
    Render::SelectPixelShader(ShaderKey(41, 0, 0, 0));
    const f32 w = 2.0f / kColumns, h = 2.0f / (kQuadsPerFrame / kColumns);
    u32 words[24] = {};
    auto put = [&](u32 corner, f32 x, f32 y, D3DCOLOR colour, f32 u, f32 v) {
        u32* c = words + corner * 6;
        std::memcpy(&c[0], &x, 4);
        std::memcpy(&c[1], &y, 4);
        c[2] = 0;
        c[3] = colour;
        std::memcpy(&c[4], &u, 4);
        std::memcpy(&c[5], &v, 4);
    };
    for (u32 i = 0; i < kQuadsPerFrame; ++i) {
        const f32 x = -1.0f + f32(i % kColumns) * w, y = 1.0f - f32(i / kColumns) * h;
        const D3DCOLOR colour = D3DCOLOR_ARGB(255, i & 255, (i >> 3) & 255, 128);
        put(0, x, y, colour, 0, 0);
        put(1, x + w, y, colour, 1, 0);
        put(2, x + w, y - h, colour, 1, 1);
        put(3, x, y - h, colour, 0, 1);
        Render::AddQuad(words);
    }
    Render::FlushDynamicVertices(2);
}

struct Result {
    bool ran = false;
    f64 quadsPerSecond = 0;
    f64 drawsPerFrame = 0;
};

// Frames of quads through the game's frame on the device the Direct3D
// object makes; shaders and rings made as game initialisation makes them.
Result Run(IDirect3D9* d3d, u32 frames) {
    Result r;
    if (!d3d) return r;
    Render::StartWith(d3d);
    Vmode::requested.width.Set(i32(kWidth));
    Vmode::requested.height.Set(i32(kHeight));
    Vmode::requested.windowed.Set(true);
    if (!Device::SetVideoMode()) return r;
    if (Gfx::Recorder* recorder = Gfx::RecorderOf(Render::d3d)) recorder->SetLogLimit(64);
    Shaders::LoadAllAndMakeRings();
    MainLoop::render = DrawQuads;
    MainLoop::frameRender = DrawQuads;
    Render::RenderFrame(true);  // the first frame makes the programs
    const u64 draws = Render::DynamicDrawCount();
    const i64 start = Plat::PerfCounter();
    for (u32 f = 0; f < frames; ++f) Render::RenderFrame(true);
    const f64 s = Seconds(Plat::PerfCounter() - start);
    r.ran = true;
    r.quadsPerSecond = f64(kQuadsPerFrame) * frames / s;
    r.drawsPerFrame = f64(Render::DynamicDrawCount() - draws) / frames;
    MainLoop::render = nullptr;
    MainLoop::frameRender = nullptr;
    return r;
}

}  // namespace

int main() {
    setenv("VELKOR_HEADLESS", "1", 0);
    FileSystem::SetProgramFolder(VELKOR_BINARY_DIR);
    FileSystem::Start();
    const Result recorded = Run(Gfx::CreateRecordingDirect3D(Gfx::CapsProfile::Full()), 20);
    // The second device starts with an empty resource list.
    Shaders::ReleaseAll();
    Render::ForgetPrimitiveTables();
    Device::ClearResources();
    const Result gl = Run(Gfx::CreateGlDirect3D(), 5);
    std::printf("dynamic vertex rings, frames of %u quads (format 1, 24-byte vertices)\n", kQuadsPerFrame);
    if (recorded.ran) {
        std::printf("  recording backend: %8.2f million quads/s, %.0f draws a frame\n", recorded.quadsPerSecond / 1e6,
                    recorded.drawsPerFrame);
    }
    if (gl.ran) {
        std::printf("  OpenGL backend:    %8.2f million quads/s, %.0f draws a frame\n", gl.quadsPerSecond / 1e6,
                    gl.drawsPerFrame);
    } else {
        std::printf("  OpenGL backend: no OpenGL 4.5 core context\n");
    }
    const u32 quadsPerDraw = std::min(Render::DynamicFormat(1).capacity / 4, Render::kIndexRingCapacity / 6);
    std::printf("  fewest draws a frame the rings allow: %u (the format-1 ring holds %u vertices, the index ring %u "
                "indices: %u quads a draw)\n",
                (kQuadsPerFrame + quadsPerDraw - 1) / quadsPerDraw, Render::DynamicFormat(1).capacity,
                Render::kIndexRingCapacity, quadsPerDraw);
    if (recorded.ran && gl.ran) {
        std::printf("  OpenGL / recording: %.3f (the share of a frame the rings themselves take)\n",
                    gl.quadsPerSecond / recorded.quadsPerSecond);
    }
    return 0;
}
