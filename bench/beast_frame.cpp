// The music visualiser's frame at its heaviest: ten creatures of 199 glow
// sprites each, drawn by the mode's own render function on the OpenGL
// backend at 640 x 480 (headless, software rasteriser with
// LP_NUM_THREADS=2), beside the same number of plain quads of the same size
// sent through the dynamic vertex rings in one flush, as a ratio. The goal
// is a visualiser frame well inside the 16.7 ms of a step.
#include <cstdio>
#include <cstring>

#include "bench/ui_bench.h"
#include "core/shell/main_loop.h"
#include "graphics/camera.h"
#include "graphics/dynamic_vertices.h"
#include "graphics/render_flags.h"
#include "graphics/shader_select.h"
#include "minigames/beast_mode.h"
#include "platform/time.h"

namespace {

constexpr i32 kSprites = 199;
constexpr u32 kFrames = 60;

f64 Milliseconds(i64 ticks) { return 1000.0 * f64(ticks) / f64(Plat::PerfFrequency()); }

void FillVisualiser() {
    Beast::Visualiser& v = BeastGame::Current();
    Random random{77};
    for (Beast::Creature& c : v.creatures) {
        Beast::StartCreature(c, true, random);
        c.genes.segments = kSprites;
        for (i32 i = 0; i < kSprites; ++i) {
            c.segments[i].a = f32(i) * 0.0315f;
            c.segments[i].b = f32(i) * 0.05f;
            c.segments[i].t = f32(i) / f32(kSprites);
            c.segments[i].d = f32(i) * 0.02f;
        }
        c.resort = true;
        c.alpha = 1.0f;
        c.state = Beast::kShown;
        c.morphing = false;
    }
    v.titleFade = 0.0f;
}

// The peer: as many quads of about a glow's size, in one flush.
void DrawPlainQuads() {
    Render::SetProjectionMatrix(Matrix44::identity);
    Render::SetViewMatrix(Matrix44::identity);
    Render::SetWorldMatrix(Matrix44::identity, 1.0f);
    Render::FogOff();
    Render::SetRenderFlags(0x1012002u);
    Render::SelectPixelShader(ShaderKey(41, 0, 0, 0));
    u32 words[24] = {};
    auto put = [&](u32 corner, f32 x, f32 y, u32 colour, f32 u, f32 v) {
        u32* c = words + corner * 6;
        std::memcpy(&c[0], &x, 4);
        std::memcpy(&c[1], &y, 4);
        c[2] = 0;
        c[3] = colour;
        std::memcpy(&c[4], &u, 4);
        std::memcpy(&c[5], &v, 4);
    };
    const f32 size = 0.03f;
    for (i32 i = 0; i < Beast::kCreatures * kSprites; ++i) {
        const f32 x = -0.9f + f32(i % 60) * 0.03f, y = 0.9f - f32(i / 60) * 0.05f;
        const u32 colour = 0x80000000u | u32(i * 2654435761u & 0x7F7F7Fu);
        put(0, x, y, colour, 0, 0);
        put(1, x + size, y, colour, 1, 0);
        put(2, x + size, y - size, colour, 1, 1);
        put(3, x, y - size, colour, 0, 1);
        Render::AddQuad(words);
    }
    Render::FlushDynamicVertices(2);
}

f64 TimeFrames(void (*render)()) {
    MainLoop::render = render;
    MainLoop::frameRender = render;
    Render::RenderFrame(true);  // the first frame makes the programs
    const i64 start = Plat::PerfCounter();
    for (u32 f = 0; f < kFrames; ++f) Render::RenderFrame(true);
    const f64 ms = Milliseconds(Plat::PerfCounter() - start) / kFrames;
    MainLoop::render = nullptr;
    MainLoop::frameRender = nullptr;
    return ms;
}

}  // namespace

int main() {
    const int started = UiBench::StartGl(640, 480);
    if (started != 0) return started == 2 ? 0 : 1;
    BeastGame::Init();
    FillVisualiser();
    const f64 beast = TimeFrames(BeastGame::Render);
    const f64 plain = TimeFrames(DrawPlainQuads);
    // The frame's own cost: the darkening rectangle and the composition.
    for (Beast::Creature& c : BeastGame::Current().creatures) c.state = Beast::kOff;
    const f64 empty = TimeFrames(BeastGame::Render);
    std::printf("music visualiser frame, %d creatures of %d glow sprites, 640 x 480, OpenGL backend\n",
                Beast::kCreatures, kSprites);
    std::printf("  visualiser frame:          %7.2f ms (%.0f %% of a 16.7 ms step)\n", beast, beast * 100.0 / 16.667);
    std::printf("  without creatures:         %7.2f ms\n", empty);
    std::printf("  as many plain ring quads:  %7.2f ms\n", plain);
    std::printf("  visualiser / plain quads:  %7.2f\n", beast / plain);
    return 0;
}
