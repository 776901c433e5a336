// Triangles per second through the OpenGL backend at 640x480, headless: a
// scene of 100,000 textured, depth-tested triangles in 200 indexed draws
// (200 small grids, each with its own world matrix, four textures taken in
// turn), as the fixed-function pipeline draws it. On a machine without a
// GPU this is Mesa's llvmpipe; the figure is a baseline for later work.
// The backend keeps the C library from handing the rasteriser's freed
// blocks back to the kernel, as the game's start-up does, so the figure is
// the one the game sees.
#include "platform/gfx/backend.h"
#include "platform/gfx/warm_up.h"
#include "platform/system_memory.h"
#include "platform/time.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr u32 kWidth = 640;
constexpr u32 kHeight = 480;
// 200 draws of 500 triangles make the 100,000 of a frame.
constexpr u32 kDraws = 200;
// Must stay kColumns * kRows * 2, since it sizes the index buffer that the grid loops fill: 25 *
// 10 * 2 = 500.
constexpr u32 kTrianglesPerDraw = 500;  // a 25 x 10 grid of quads
constexpr u32 kColumns = 25, kRows = 10;
// Corners are shared between quads: 26 * 11 = 286 vertices, which 16-bit indices reach easily.
constexpr u32 kGridVertices = (kColumns + 1) * (kRows + 1);

// The order of the fields must match kFvf: position, then diffuse colour, then one pair of texture
// coordinates. sizeof(Vertex), 24 bytes, is also the stream's stride.
struct Vertex {
    f32 x, y, z;
    D3DCOLOR colour;
    f32 u, v;
};
constexpr u32 kFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;

D3DMATRIX Identity() {
    D3DMATRIX m{};
    for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
    return m;
}

}  // namespace

int main() {
    // The last argument, 0, leaves a value already in the environment alone, so both settings can
    // be chosen from the shell.
    setenv("VELKOR_HEADLESS", "1", 0);
    setenv("VELKOR_GFX", "gl", 0);
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (!d3d) {
        std::printf("no OpenGL 4.5 core context\n");
        return 0;
    }
    D3DPRESENT_PARAMETERS p = Gfx::WindowedPresentParams(kWidth, kHeight);
    IDirect3DDevice9* device = nullptr;
    if (FAILED(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &device))) {
        std::printf("CreateDevice failed\n");
        d3d->Release();
        return 0;
    }

    // One grid in the vertex buffer, one index list over it; each draw moves it.
    IDirect3DVertexBuffer9* vb = nullptr;
    IDirect3DIndexBuffer9* ib = nullptr;
    device->CreateVertexBuffer(kGridVertices * sizeof(Vertex), D3DUSAGE_WRITEONLY, kFvf, D3DPOOL_MANAGED, &vb,
                               nullptr);
    // Three indices a triangle at 2 bytes each: 3,000 bytes.
    device->CreateIndexBuffer(kTrianglesPerDraw * 3 * 2, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib,
                              nullptr);
    void* data = nullptr;
    vb->Lock(0, 0, &data, 0);
    auto* v = static_cast<Vertex*>(data);
    for (u32 r = 0; r <= kRows; ++r) {
        for (u32 c = 0; c <= kColumns; ++c) {
            // fx and fy run from 0 to 1, which makes a grid 0.4 wide and 0.16 high centred on the
            // origin. The vertices go out row by row, the order the index formula below counts on.
            // The colour terms stay between 100 and 200, so none leaves its byte.
            const f32 fx = static_cast<f32>(c) / kColumns, fy = static_cast<f32>(r) / kRows;
            *v++ = {fx * 0.4f - 0.2f, fy * 0.16f - 0.08f, 0.0f, D3DCOLOR_XRGB(200, 200 - r * 10, 100 + c * 4), fx * 2.0f,
                    fy};
        }
    }
    vb->Unlock();
    ib->Lock(0, 0, &data, 0);
    auto* ix = static_cast<u16*>(data);
    for (u32 r = 0; r < kRows; ++r) {
        for (u32 c = 0; c < kColumns; ++c) {
            // a and b are a quad's corners on row r, d and e those on the next row. For r = 1, c =
            // 2 they are 28, 29, 54 and 55, giving the triangles (28, 29, 54) and (54, 29, 55),
            // which share the edge from b to d.
            const u16 a = static_cast<u16>(r * (kColumns + 1) + c), b = static_cast<u16>(a + 1);
            const u16 d = static_cast<u16>(a + kColumns + 1), e = static_cast<u16>(d + 1);
            *ix++ = a; *ix++ = b; *ix++ = d;
            *ix++ = d; *ix++ = b; *ix++ = e;
        }
    }
    ib->Unlock();
    IDirect3DTexture9* textures[4] = {};
    for (u32 t = 0; t < 4; ++t) {
        // A level count of 0 asks for the whole mip chain, 64 down to 1, so the loop fills each
        // level the texture reports; an unfilled one would show wherever the sampler picked it.
        device->CreateTexture(64, 64, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &textures[t], nullptr);
        for (u32 l = 0; l < textures[t]->GetLevelCount(); ++l) {
            D3DSURFACE_DESC desc{};
            textures[t]->GetLevelDesc(l, &desc);
            D3DLOCKED_RECT lr{};
            textures[t]->LockRect(l, &lr, nullptr, 0);
            for (u32 y = 0; y < desc.Height; ++y) {
                // Pitch is in bytes and may be more than Width * 4, so the row is found from a
                // byte pointer before the cast.
                auto* row = reinterpret_cast<u32*>(static_cast<u8*>(lr.pBits) + y * static_cast<u32>(lr.Pitch));
                for (u32 x = 0; x < desc.Width; ++x) {
                    // Squares of 8 texels, with t shifting the pattern by one square and tinting
                    // the darker colour: t = 1 gives 0xFF607080. Up to t = 3 the sum doesn't carry
                    // into alpha. Levels under 8 texels wide or high have fewer squares, down to a
                    // single colour.
                    row[x] = ((x / 8 + y / 8 + t) & 1) ? 0xFFFFFFFF : 0xFF406080 + t * 0x201000;
                }
            }
            textures[t]->UnlockRect(l);
        }
    }

    // The vertices carry no normals, so lighting is off and their own colours are used.
    device->SetRenderState(D3DRS_LIGHTING, 0);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_POINT);
    device->SetFVF(kFvf);
    device->SetStreamSource(0, vb, 0, sizeof(Vertex));
    device->SetIndices(ib);
    // A texture is bound before the state is prepared, so that the preparation sees the same kind
    // of state as the draws. Its time is taken apart from the frames' time.
    device->SetTexture(0, textures[0]);
    const i64 compileStart = Plat::PerfCounter();
    Gfx::PrepareCurrentState(device);
    const f64 compileMs =
        1000.0 * static_cast<f64>(Plat::PerfCounter() - compileStart) / static_cast<f64>(Plat::PerfFrequency());

    IDirect3DSurface9* shot = nullptr;
    device->CreateOffscreenPlainSurface(kWidth, kHeight, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &shot, nullptr);
    auto frame = [&](u32 n) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF102030, 1.0f, 0);
        device->BeginScene();
        for (u32 i = 0; i < kDraws; ++i) {
            D3DMATRIX world = Identity();
            // Row 3 holds the translation. Five grids a row, 0.4 apart, meet edge to edge; the n
            // term slides the scene by up to 0.06 over seven frames. Rows are 0.045 apart but 0.16
            // high, so they overlap and give the depth test work. Depth stays below the cleared
            // 1.0. With n = 0, draw 7 lands at x = 0, y = -0.855, z = 7/17. No view or projection
            // is set, so Direct3D's identity defaults make these clip-space positions.
            world.m[3][0] = -0.8f + 0.4f * static_cast<f32>(i % 5) + 0.01f * static_cast<f32>(n % 7);
            world.m[3][1] = -0.9f + 0.045f * static_cast<f32>(i / 5);
            world.m[3][2] = static_cast<f32>(i % 17) / 17.0f;
            device->SetTransform(D3DTS_WORLD, &world);
            device->SetTexture(0, textures[i % 4]);
            device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, kGridVertices, 0, kTrianglesPerDraw);
        }
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
    };
    for (u32 i = 0; i < 5; ++i) frame(i);  // warm up
    // Reading back here finishes the warm-up frames before the clock starts, so their work isn't
    // charged to the measured ones.
    device->GetFrontBufferData(0, shot);
    // The final read waits for every queued frame, so the time is honest.
    const i64 start = Plat::PerfCounter();
    u32 frames = 0;
    // The clock is checked between frames, and the closing read is timed too, so the run lasts
    // somewhat over 3 seconds; the rates divide by the time really taken.
    while (Plat::PerfCounter() - start < Plat::PerfFrequency() * 3) {
        frame(frames);
        ++frames;
    }
    device->GetFrontBufferData(0, shot);
    const f64 seconds = static_cast<f64>(Plat::PerfCounter() - start) / static_cast<f64>(Plat::PerfFrequency());
    // Converted to f64 before multiplying: in 32 bits the product would overflow after 42,949
    // frames.
    const f64 triangles = static_cast<f64>(frames) * kDraws * kTrianglesPerDraw;
    std::printf("Textured triangles at %ux%u, %u draws of %u triangles a frame, headless\n", kWidth, kHeight, kDraws,
                kTrianglesPerDraw);
    std::printf("program made ahead in %.1f ms; freed memory kept in the process: %s\n", compileMs,
                Plat::FreedMemoryRetained() ? "yes" : "no");
    std::printf("%u frames in %.2f s = %.2f frames/s (%.1f ms a frame), %.0f triangles/s\n", frames, seconds,
                frames / seconds, 1000.0 * seconds / frames, triangles / seconds);

    shot->Release();
    // Unbinding first makes the device drop its references to the buffers and the texture, so the
    // releases below can be their last. The device goes after its resources, and the object that
    // made it goes last.
    device->SetStreamSource(0, nullptr, 0, 0);
    device->SetIndices(nullptr);
    device->SetTexture(0, nullptr);
    for (IDirect3DTexture9* t : textures) t->Release();
    ib->Release();
    vb->Release();
    device->Release();
    d3d->Release();
    return 0;
}
