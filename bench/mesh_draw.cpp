// Frame time of a scene of meshes on the OpenGL backend at 640x480: 200
// draws of 500 triangles (100,000 triangles), each a set of one mesh with a
// textured layer over vertex colours, drawn through Mesh::Draw with its
// material state, stream and shader caches, and the game's frame. Beside
// it, in the same run, the shortest plain OpenGL program that draws the
// same triangles: one buffer, one draw. The ratio is what our layers cost.
// Run it with LP_NUM_THREADS=2 to keep llvmpipe to two threads.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/files/file_system.h"
#include "core/shell/main_loop.h"
#include "graphics/camera.h"
#include "graphics/device.h"
#include "graphics/dynamic_vertices.h"
#include "graphics/mesh.h"
#include "graphics/render_flags.h"
#include "graphics/render_frame.h"
#include "graphics/shader_tables.h"
#include "graphics/video_mode.h"
#include "graphics/device_vars.h"
#include "platform/gfx/backend.h"
#include "platform/gfx/gl/gl_backend.h"
#include "platform/gfx/gl/gl_context.h"
#include "platform/time.h"
#include "tools/meshes/mesh_writer.h"

namespace {

constexpr u32 kWidth = 640, kHeight = 480;
constexpr u32 kDraws = 200;
constexpr u32 kColumns = 25, kRows = 10;  // 500 triangles a draw
// 26 x 11 = 286 vertices a grid, so 200 grids make 57,200, within reach of the u16 indices that
// Scene writes. 229 grids still fit; from 230 on the indices would wrap.
constexpr u32 kGridVertices = (kColumns + 1) * (kRows + 1);
// kDraws has to be a multiple of this. The number of grid rows is the whole-number quotient, 200 /
// 20 = 10, and grids left over would land below the bottom edge of clip space.
constexpr u32 kGridsAcross = 20;

f64 Seconds(i64 ticks) { return f64(ticks) / f64(Plat::PerfFrequency()); }

// The corner of grid g in clip space: 20 across, 10 down.
void GridCorner(u32 g, f32* x, f32* y) {
    *x = -1.0f + f32(g % kGridsAcross) * (2.0f / kGridsAcross);
    *y = 1.0f - f32(g / kGridsAcross + 1) * (2.0f / (kDraws / kGridsAcross));
}

// One part holds 200 sets that share one vertex buffer and one index list. Each set has a single
// entry with its own range of both, which is what makes the scene 200 draws and not one.
MeshWriter::MeshDesc Scene() {
    MeshWriter::MeshDesc recipe;
    recipe.groups.resize(1);
    MeshWriter::Part part;
    part.flags = 0x01;
    part.modes[0] = 41;
    part.textures[0] = 0;
    MeshWriter::VertexBuffer vb;
    // The buffer repeats the part's flags and mode so that the two describe the same vertices;
    // change them together.
    vb.flags = part.flags;
    vb.modes[0] = 41;
    std::vector<u16> indices;
    for (u32 g = 0; g < kDraws; ++g) {
        f32 x0, y0;
        GridCorner(g, &x0, &y0);
        // Taken before the grid's vertices are added, so it is the index of the first of them: 858
        // for grid 3.
        const u32 base = u32(vb.vertices.size());
        for (u32 r = 0; r <= kRows; ++r) {
            for (u32 c = 0; c <= kColumns; ++c) {
                MeshWriter::Vertex v;
                // A grid is 0.1 wide and 0.2 high in clip space. Grid 0 starts at (-1, 0.8), its
                // lower left corner, and rows go upwards from there.
                v.position[0] = x0 + f32(c) / kColumns * (2.0f / kGridsAcross);
                v.position[1] = y0 + f32(r) / kRows * (2.0f / (kDraws / kGridsAcross));
                v.position[2] = 0.5f;
                // Green falls from 100 to 50 over the rows and blue rises from 60 to 110 over the
                // columns. The sums are unsigned, so more than 20 rows would wrap the green below
                // zero.
                v.colour = D3DCOLOR_ARGB(255, 100, 100 - r * 5, 60 + c * 2);
                v.coords[0][0] = f32(c) / kColumns;
                v.coords[0][1] = f32(r) / kRows;
                vb.vertices.push_back(v);
            }
        }
        MeshWriter::Set set;
        const u32 first = u32(indices.size());
        for (u32 r = 0; r < kRows; ++r) {
            for (u32 c = 0; c < kColumns; ++c) {
                // a and b are neighbours in one row, d and e the vertices above them, kColumns + 1
                // further on. The two triangles share the edge from b to d and turn the same way;
                // the first cell of grid 0 gives 0, 1, 26 and 26, 1, 27.
                const u16 a = u16(base + r * (kColumns + 1) + c), b = u16(a + 1);
                const u16 d = u16(a + kColumns + 1), e = u16(d + 1);
                for (u16 i : {a, b, d, d, b, e}) indices.push_back(i);
            }
        }
        // The last two numbers count indices, not triangles: 10 x 25 x 6 = 1500 a grid, so grid 1
        // starts at vertex 286 and index 1500. The indices already have base added in.
        set.levels[0].push_back({0, 0, 0, base, kGridVertices, first, kRows * kColumns * 6});
        part.sets.push_back(set);
    }
    recipe.groups[0].parts.push_back(part);
    recipe.vertexBuffers.push_back(vb);
    recipe.indexBuffers.push_back(indices);
    recipe.textures.push_back(TexWriter::MakeDesc(10, 64, 64, TexWriter::FullChain(64, 64),
                                                [](u32, u32, i32 x, i32 y, i32, i32) {
                                                    return ((x / 8 + y / 8) & 1) ? TexWriter::Rgba{255, 255, 255, 255}
                                                                                 : TexWriter::Rgba{64, 96, 128, 255};
                                                },
                                                0x300));
    return recipe;
}

// Global because the main loop's render hooks take a plain function without arguments. GameFrameMs
// builds it before it sets DrawScene as a hook.
Mesh g_scene;

void DrawScene() {
    // The positions are written in clip space already, so all three matrices are the identity.
    Render::SetProjectionMatrix(Matrix44::identity);
    Render::SetViewMatrix(Matrix44::identity);
    Render::SetWorldMatrix(Matrix44::identity, 1.0f);
    Render::FogOff();
    g_scene.Draw(0, RenderFlags::kNoCull, 0);
}

// Milliseconds a frame of the scene through the game's frame; 0 when no
// OpenGL context could be had.
f64 GameFrameMs(u32 frames) {
    IDirect3D9* d3d = Gfx::CreateGlDirect3D();
    if (!d3d) return 0;
    Render::StartWith(d3d);
    // The wanted size goes in before SetVideoMode is called, and the shaders and the mesh follow
    // once there is a device. A step that fails returns 0, which main reports in place of a time.
    Vmode::requested.width.Set(i32(kWidth));
    Vmode::requested.height.Set(i32(kHeight));
    Vmode::requested.windowed.Set(true);
    if (!Device::SetVideoMode()) return 0;
    Shaders::LoadAllAndMakeRings();
    const u32 keys[1] = {ShaderKey(2, 0, 0, 0)};
    // This is the file main writes under pcdata/bench, so main has to write it and start the file
    // system before this function runs.
    if (!g_scene.Build("data|bench/scene.mesh", keys, 1, 0, 0)) return 0;
    MainLoop::render = DrawScene;
    MainLoop::frameRender = DrawScene;
    Render::RenderFrame(true);  // the first frame makes the programs
    Render::RenderFrame(true);
    const i64 start = Plat::PerfCounter();
    for (u32 f = 0; f < frames; ++f) Render::RenderFrame(true);
    const f64 ms = 1000.0 * Seconds(Plat::PerfCounter() - start) / frames;
    // Unhooked again, so that a later frame does not call DrawScene.
    MainLoop::render = nullptr;
    MainLoop::frameRender = nullptr;
    return ms;
}

// The locations 0, 1 and 2 have to match the VertexAttribPointer calls in PlainFrameMs.
const char* const kPlainVertex = R"(#version 450 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec4 colour;
layout(location = 2) in vec2 uv;
out vec4 vColour;
out vec2 vUv;
void main() { gl_Position = vec4(position, 1.0); vColour = colour; vUv = uv; }
)";
// The product is doubled, so a vertex channel of 60 under a white texel comes out as 120; products
// above one half saturate in the RGBA8 target.
const char* const kPlainFragment = R"(#version 450 core
in vec4 vColour;
in vec2 vUv;
uniform sampler2D tex;
out vec4 colour;
void main() { colour = texture(tex, vUv) * vColour * 2.0; }
)";

// 24 bytes without padding: the position at 0, the colour at 12, the texture coordinates at 16.
// The attribute offsets in PlainFrameMs are written out as numbers and depend on this order.
struct PlainVertex {
    f32 x, y, z;
    u8 r, g, b, a;
    f32 u, v;
};

// The same triangles from one buffer in one draw, straight on OpenGL.
f64 PlainFrameMs(u32 frames) {
    using namespace Gfx::Gl;
    std::string error;
    if (!AcquireVideo(&error)) return 0;
    f64 ms = 0;
    {
        // The inner block ends the context's life before the ReleaseVideo at the end of the
        // function.
        Context context;
        if (!context.Create(nullptr, &error)) {
            ReleaseVideo();
            return 0;
        }
        const Functions& gl = context.gl();
        std::vector<PlainVertex> vertices;
        for (u32 g = 0; g < kDraws; ++g) {
            f32 x0, y0;
            GridCorner(g, &x0, &y0);
            // Gives the same position and texture coordinates as Scene does for row r and column c
            // of this grid.
            auto at = [&](u32 r, u32 c) {
                return PlainVertex{x0 + f32(c) / kColumns * (2.0f / kGridsAcross),
                                   y0 + f32(r) / kRows * (2.0f / (kDraws / kGridsAcross)),
                                   0.5f, 60, u8(100 - r * 5), u8(100), 255, f32(c) / kColumns, f32(r) / kRows};
            };
            for (u32 r = 0; r < kRows; ++r) {
                for (u32 c = 0; c < kColumns; ++c) {
                    // The corners come in the order of Scene's indices, but written out in full as
                    // there is no index buffer: 200 x 250 x 6 = 300,000 vertices, 7.2 MB in all.
                    for (const PlainVertex& v : {at(r, c), at(r, c + 1), at(r + 1, c), at(r + 1, c), at(r, c + 1),
                                                 at(r + 1, c + 1)}) {
                        vertices.push_back(v);
                    }
                }
            }
        }
        // The frames go to a framebuffer object with its own colour and depth storage at the
        // scene's size, so no window surface is needed.
        GLuint framebuffer = 0, colour = 0, depth = 0, vao = 0, vbo = 0, texture = 0;
        gl.GenFramebuffers(1, &framebuffer);
        gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        gl.GenRenderbuffers(1, &colour);
        gl.BindRenderbuffer(GL_RENDERBUFFER, colour);
        gl.RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
        gl.GenRenderbuffers(1, &depth);
        gl.BindRenderbuffer(GL_RENDERBUFFER, depth);
        gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, kWidth, kHeight);
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
        auto compile = [&](GLenum kind, const char* text) {
            const GLuint s = gl.CreateShader(kind);
            gl.ShaderSource(s, 1, &text, nullptr);
            gl.CompileShader(s);
            return s;
        };
        const GLuint program = gl.CreateProgram();
        gl.AttachShader(program, compile(GL_VERTEX_SHADER, kPlainVertex));
        gl.AttachShader(program, compile(GL_FRAGMENT_SHADER, kPlainFragment));
        gl.LinkProgram(program);
        gl.UseProgram(program);
        gl.GenTextures(1, &texture);
        gl.BindTexture(GL_TEXTURE_2D, texture);
        std::vector<u32> texels(64 * 64);
        // The same 8-texel checker as in Scene. On a little-endian machine 0xFF806040 lies in
        // memory as 64, 96, 128, 255, which is the order GL_RGBA reads.
        for (u32 i = 0; i < texels.size(); ++i) texels[i] = (((i % 64) / 8 + (i / 64) / 8) & 1) ? 0xFFFFFFFFu : 0xFF806040u;
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        // Has to come after the upload of level 0. The filter set next reads mipmaps, and without
        // the full chain the texture would be incomplete.
        gl.GenerateMipmap(GL_TEXTURE_2D);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        gl.GenVertexArrays(1, &vao);
        gl.BindVertexArray(vao);
        gl.GenBuffers(1, &vbo);
        // VertexAttribPointer records the buffer bound at the time of the call in the bound vertex
        // array, so both have to be bound before the three calls below. Their pointer argument is
        // then a byte offset into the buffer.
        gl.BindBuffer(GL_ARRAY_BUFFER, vbo);
        gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(PlainVertex)), vertices.data(),
                      GL_STATIC_DRAW);
        gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(PlainVertex), nullptr);
        // GL_TRUE scales the bytes to the range 0 to 1, so 100 reaches the shader as about 0.39.
        gl.VertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(PlainVertex), reinterpret_cast<void*>(12));
        gl.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(PlainVertex), reinterpret_cast<void*>(16));
        for (GLuint a = 0; a < 3; ++a) gl.EnableVertexAttribArray(a);
        gl.Enable(GL_DEPTH_TEST);
        gl.Viewport(0, 0, kWidth, kHeight);
        auto frame = [&] {
            // The depth has to be cleared each frame: the triangles all lie at the same depth, and
            // under the default GL_LESS test a second frame over the old depths would draw
            // nothing.
            gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            gl.DrawArrays(GL_TRIANGLES, 0, GLsizei(vertices.size()));
            // Waits until the drawing is done. Without it the clock could stop with work still
            // queued.
            gl.Finish();
        };
        // Two frames go untimed, as in GameFrameMs, so that the costs of first use stay out of the
        // mean.
        frame();
        frame();
        const i64 start = Plat::PerfCounter();
        for (u32 f = 0; f < frames; ++f) frame();
        ms = 1000.0 * Seconds(Plat::PerfCounter() - start) / frames;
        gl.DeleteBuffers(1, &vbo);
        gl.DeleteVertexArrays(1, &vao);
        gl.DeleteTextures(1, &texture);
        gl.DeleteProgram(program);
        gl.DeleteRenderbuffers(1, &colour);
        gl.DeleteRenderbuffers(1, &depth);
        gl.DeleteFramebuffers(1, &framebuffer);
    }
    ReleaseVideo();
    return ms;
}

}  // namespace

int main() {
    namespace fs = std::filesystem;
    // The last argument 0 leaves a value already set in the environment alone. Both variables have
    // to be in place before the first OpenGL context is made.
    setenv("VELKOR_HEADLESS", "1", 0);
    setenv("LP_NUM_THREADS", "2", 0);
    // A program folder of the run's own: the sample shaders and the scene.
    const fs::path folder = fs::temp_directory_path() / ("velkor_bench_mesh_" + std::to_string(getpid()));
    const fs::path built = fs::path(VELKOR_BINARY_DIR) / "pcdata";
    std::error_code ec;
    for (const char* sub : {"vshader", "pshader"}) {
        fs::create_directories(folder / "pcdata" / sub, ec);
        fs::copy(built / sub, folder / "pcdata" / sub, fs::copy_options::recursive, ec);
    }
    std::string error;
    if (!MeshWriter::Write(Scene(), (folder / "pcdata/bench/scene.mesh").string(), &error)) {
        std::printf("%s\n", error.c_str());
        return 1;
    }
    // The folder is set before Start, and ends in a slash, as the data paths are found from it.
    FileSystem::SetProgramFolder((folder.string() + "/").c_str());
    FileSystem::Start();

    constexpr u32 kFrames = 20;
    // The plain run gives up its context and the video system before the game's device is made, so
    // the two are not alive together.
    const f64 plain = PlainFrameMs(kFrames);
    const f64 game = GameFrameMs(kFrames);
    // Only now, as GameFrameMs reads the shaders and the scene from this folder. With ec a failed
    // removal does not throw.
    fs::remove_all(folder, ec);
    std::printf("mesh scene, %u draws of %u triangles at %ux%u (OpenGL backend)\n", kDraws, kRows * kColumns * 2,
                kWidth, kHeight);
    // Either function gives 0 when its setup failed. Leaving here keeps the ratio from dividing by
    // zero, and the exit code 0 lets a machine without the needed OpenGL pass.
    if (game <= 0 || plain <= 0) {
        std::printf("  no OpenGL 4.5 core context\n");
        return 0;
    }
    std::printf("  Mesh::Draw through the game's frame: %8.2f ms a frame\n", game);
    std::printf("  plain OpenGL, one buffer, one draw:  %8.2f ms a frame\n", plain);
    std::printf("  ratio (the layers' cost):            %8.2f\n", game / plain);
    return 0;
}
