// Golden-image tests of the OpenGL device: small scenes drawn headless,
// read back from the front buffer and compared, within a tolerance, with a
// picture the test computes itself (a small reference rasteriser with
// Direct3D 9's pixel-centre rule). Pixels whose centre lies on an edge, or
// whose value sits on a threshold, are left out of the comparison. On a
// mismatch both pictures are written as PNG files into the build folder
// ("golden_NAME_actual.png", "golden_NAME_expected.png"), and for every scene
// when VELKOR_GOLDEN_PNG is set.
#pragma once

#include "tests/platform/gfx_fixture.h"

#include "platform/gfx/cpu/pixels.h"
#include "platform/gfx/formats.h"
#include "platform/gfx/gl/gl_backend.h"
#include "platform/gfx/gl/gl_device.h"
#include "platform/gfx/png_writer.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace GfxGolden {

using GfxTest::Rig;

inline bool OpenGl(Rig& rig, u32 size = 64, D3DFORMAT format = D3DFMT_A8R8G8B8) {
    rig.d3d = Gfx::CreateGlDirect3D();
    if (!rig.d3d) return false;
    EXPECT_EQ(rig.Open(GfxTest::WindowedParams(size, size, format)), D3D_OK);
    return rig.device != nullptr;
}

#define GOLDEN_OPEN_OR_SKIP(rig, ...)                                                   \
    do {                                                                                \
        if (!GfxGolden::OpenGl(rig __VA_OPT__(, ) __VA_ARGS__)) GTEST_SKIP() << "no OpenGL 4.5 context"; \
    } while (0)

// A picture of A8R8G8B8 words and a mask of the pixels that count.
struct Picture {
    u32 width = 0, height = 0;
    std::vector<u32> pixels;
    std::vector<u8> care;

    Picture(u32 w, u32 h, D3DCOLOR fill) : width(w), height(h), pixels(w * h, fill), care(w * h, 1) {}
    u32& at(u32 x, u32 y) { return pixels[y * width + x]; }
    void Ignore(u32 x, u32 y) { care[y * width + x] = 0; }
};

inline u8 Channel(D3DCOLOR c, int shift) { return static_cast<u8>((c >> shift) & 0xFF); }

inline D3DCOLOR Argb(f32 a, f32 r, f32 g, f32 b) {
    auto q = [](f32 v) { return static_cast<u32>(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f)); };
    return (q(a) << 24) | (q(r) << 16) | (q(g) << 8) | q(b);
}

// Screen-space vertex of the reference rasteriser, with values to interpolate.
struct RefVertex {
    f32 x, y;
    f32 v[4];
};

// Fills a triangle (either winding) in Direct3D 9 screen coordinates: pixel
// (x, y) is covered when its centre (x, y) is inside. Values are
// interpolated linearly (the scenes use w = 1). Centres within a hair of an
// edge are left out.
inline void FillTriangle(Picture& p, const RefVertex& a, const RefVertex& b, const RefVertex& c,
                         const std::function<D3DCOLOR(const f32* v, u32 x, u32 y)>& shade) {
    const f32 area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    if (std::fabs(area) < 1e-6f) return;
    for (u32 y = 0; y < p.height; ++y) {
        for (u32 x = 0; x < p.width; ++x) {
            const f32 px = static_cast<f32>(x), py = static_cast<f32>(y);
            f32 w0 = ((b.x - px) * (c.y - py) - (b.y - py) * (c.x - px)) / area;
            f32 w1 = ((c.x - px) * (a.y - py) - (c.y - py) * (a.x - px)) / area;
            f32 w2 = 1.0f - w0 - w1;
            const f32 hair = 1e-3f;
            if (w0 < -hair || w1 < -hair || w2 < -hair) continue;
            if (w0 < hair || w1 < hair || w2 < hair) {
                p.Ignore(x, y);
                continue;
            }
            f32 v[4];
            for (int i = 0; i < 4; ++i) v[i] = w0 * a.v[i] + w1 * b.v[i] + w2 * c.v[i];
            p.at(x, y) = shade(v, x, y);
        }
    }
}

inline void FillRect(Picture& p, f32 x0, f32 y0, f32 x1, f32 y1, D3DCOLOR colour) {
    RefVertex a{x0, y0, {}}, b{x1, y0, {}}, c{x1, y1, {}}, d{x0, y1, {}};
    auto flat = [colour](const f32*, u32, u32) { return colour; };
    FillTriangle(p, a, b, c, flat);
    FillTriangle(p, a, c, d, flat);
}

inline std::string OutputPath(const std::string& name) { return std::string(VELKOR_BINARY_DIR) + "/golden_" + name; }

inline void Save(const Picture& p, const std::string& path) {
    std::vector<u8> rgba;
    rgba.reserve(p.pixels.size() * 4);
    for (u32 c : p.pixels) {
        rgba.push_back(Channel(c, 16));
        rgba.push_back(Channel(c, 8));
        rgba.push_back(Channel(c, 0));
        rgba.push_back(Channel(c, 24));
    }
    Gfx::WritePng(path, p.width, p.height, rgba);
}

// Compares every cared-for pixel channel by channel (alpha too when
// withAlpha) within tolerance.
inline ::testing::AssertionResult Matches(const std::string& name, const std::vector<u32>& actual,
                                          const Picture& expected, int tolerance, bool withAlpha = false) {
    if (actual.size() != expected.pixels.size()) return ::testing::AssertionFailure() << name << ": no picture";
    u32 bad = 0, firstX = 0, firstY = 0, got = 0, want = 0;
    for (u32 i = 0; i < actual.size(); ++i) {
        if (!expected.care[i]) continue;
        const u32 a = actual[i], e = expected.pixels[i];
        bool same = true;
        for (int shift = 0; shift < (withAlpha ? 32 : 24); shift += 8) {
            same = same && std::abs(int(Channel(a, shift)) - int(Channel(e, shift))) <= tolerance;
        }
        if (!same) {
            if (bad++ == 0) {
                firstX = i % expected.width;
                firstY = i / expected.width;
                got = a;
                want = e;
            }
        }
    }
    // VELKOR_GOLDEN_PNG=1 keeps every scene's pictures for a look.
    const bool keep = std::getenv("VELKOR_GOLDEN_PNG") != nullptr;
    if (bad != 0 || keep) {
        Picture shot(expected.width, expected.height, 0);
        shot.pixels = actual;
        Save(shot, OutputPath(name + "_actual.png"));
        Save(expected, OutputPath(name + "_expected.png"));
    }
    if (bad == 0) return ::testing::AssertionSuccess();
    char text[160];
    std::snprintf(text, sizeof(text), "%s: %u pixels differ; first at (%u, %u): got %08X, want %08X", name.c_str(),
                  bad, firstX, firstY, got, want);
    return ::testing::AssertionFailure() << text;
}

// Ends the scene, presents and reads the frame back; GL must have raised no error.
inline std::vector<u32> Finish(IDirect3DDevice9* d, u32 size = 64) {
    if (auto* gl = dynamic_cast<Gfx::Gl::GlDevice*>(d)) {
        EXPECT_EQ(gl->TakeGlError(), 0u);
    }
    EXPECT_EQ(d->EndScene(), D3D_OK);
    EXPECT_EQ(d->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    return GfxTest::ReadFront(d, size, size);
}

// Pre-transformed vertex with a colour and one texture set.
struct ScreenVertex {
    f32 x, y, z, rhw;
    D3DCOLOR colour;
    f32 u, v;
};
inline constexpr u32 kScreenFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// A screen rectangle from (x0, y0) to (x1, y1) as a strip of two triangles
// (clockwise, so the default culling keeps it).
inline void DrawScreenRect(IDirect3DDevice9* d, f32 x0, f32 y0, f32 x1, f32 y1, D3DCOLOR colour, f32 z = 0.5f,
                           f32 u0 = 0.0f, f32 v0 = 0.0f, f32 u1 = 1.0f, f32 v1 = 1.0f) {
    ScreenVertex q[4] = {{x0, y0, z, 1.0f, colour, u0, v0},
                         {x1, y0, z, 1.0f, colour, u1, v0},
                         {x0, y1, z, 1.0f, colour, u0, v1},
                         {x1, y1, z, 1.0f, colour, u1, v1}};
    EXPECT_EQ(d->SetFVF(kScreenFvf), D3D_OK);
    EXPECT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, q, sizeof(ScreenVertex)), D3D_OK);
}

// A texture of a per-pixel format filled through locks from a function of the texel.
inline IDirect3DTexture9* MakeTexture(IDirect3DDevice9* d, u32 w, u32 h, u32 levels, D3DFORMAT format,
                                      const std::function<D3DCOLOR(u32 level, u32 x, u32 y)>& texel,
                                      u32 usage = 0, D3DPOOL pool = D3DPOOL_MANAGED) {
    IDirect3DTexture9* t = nullptr;
    EXPECT_EQ(d->CreateTexture(w, h, levels, usage, format, pool, &t, nullptr), D3D_OK);
    if (!t) return nullptr;
    const u32 bytes = Gfx::DescribeFormat(format).blockBytes;
    for (u32 l = 0; l < t->GetLevelCount(); ++l) {
        D3DSURFACE_DESC desc{};
        t->GetLevelDesc(l, &desc);
        D3DLOCKED_RECT lr{};
        EXPECT_EQ(t->LockRect(l, &lr, nullptr, 0), D3D_OK);
        for (u32 y = 0; y < desc.Height; ++y) {
            u8* row = static_cast<u8*>(lr.pBits) + static_cast<size_t>(y) * static_cast<u32>(lr.Pitch);
            for (u32 x = 0; x < desc.Width; ++x) Gfx::PackColour(format, texel(l, x, y), row + x * bytes);
        }
        EXPECT_EQ(t->UnlockRect(l), D3D_OK);
    }
    return t;
}

// Point sampling at every stage 0 filter.
inline void PointSampling(IDirect3DDevice9* d, u32 stage = 0) {
    d->SetSamplerState(stage, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    d->SetSamplerState(stage, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    d->SetSamplerState(stage, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
}

}  // namespace GfxGolden
