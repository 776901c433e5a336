// Rasterisation rules of the OpenGL device as Direct3D 9 has them: the
// top-left fill rule on edges through pixel centres, depth bias and
// slope-scaled depth bias, flat shading from a primitive's first vertex,
// and viewports larger than their target, reaching past it or with a depth
// range past 1.
#include "tests/platform/gfx_gl_golden.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace gfx_gl_raster_test {

using GfxGolden::FillRect;
using GfxGolden::FillTriangle;
using GfxGolden::Picture;
using GfxGolden::RefVertex;
using GfxGolden::Rig;

struct ColourVertex {
    f32 x, y, z;
    D3DCOLOR colour;
};

// Direct3D screen position of a 64x64 viewport at the origin, in clip space.
ColourVertex OnScreen(f32 sx, f32 sy, f32 z, D3DCOLOR c) { return {sx / 32.0f - 1.0f, 1.0f - sy / 32.0f, z, c}; }

void DrawStrip(IDirect3DDevice9* d, const ColourVertex* v, u32 triangles, D3DPRIMITIVETYPE type = D3DPT_TRIANGLESTRIP) {
    EXPECT_EQ(d->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE), D3D_OK);
    EXPECT_EQ(d->DrawPrimitiveUP(type, triangles, v, sizeof(ColourVertex)), D3D_OK);
}

// A clip-space rectangle at depth z.
void DrawClipRect(IDirect3DDevice9* d, f32 x0, f32 y0, f32 x1, f32 y1, f32 z, D3DCOLOR c) {
    const ColourVertex q[4] = {{x0, y0, z, c}, {x1, y0, z, c}, {x0, y1, z, c}, {x1, y1, z, c}};
    DrawStrip(d, q, 2);
}

void Begin(IDirect3DDevice9* d, D3DCOLOR clear = 0xFF000000) {
    ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, clear, 1.0f, 0), D3D_OK);
    ASSERT_EQ(d->BeginScene(), D3D_OK);
    d->SetRenderState(D3DRS_LIGHTING, 0);
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
}

constexpr D3DCOLOR kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;

TEST(GfxGlRaster, EdgesThroughPixelCentresFollowTheTopLeftRule) {
    // A full-target viewport with no depth range (MinZ = MaxZ = 0), and
    // rectangles whose edges run through rows and columns of pixel centres:
    // the pixels on a top or left edge are drawn, those on a bottom or
    // right edge are not. Every pixel counts.
    Rig rig;
    GOLDEN_OPEN_OR_SKIP(rig);
    IDirect3DDevice9* d = rig.device;
    D3DVIEWPORT9 vp{0, 0, 64, 64, 0.0f, 0.0f};
    ASSERT_EQ(d->SetViewport(&vp), D3D_OK);
    Begin(d);
    DrawClipRect(d, -1.0f, 1.0f, 0.0f, 0.0f, 0.5f, kRed);           // pixels 0..31 x 0..31
    DrawClipRect(d, 0.25f, 0.0f, 0.75f, -0.5f, 0.5f, kGreen);       // 40..55 x 32..47
    GfxGolden::DrawScreenRect(d, 8.0f, 48.0f, 24.0f, 64.0f, kBlue); // screen space: 8..23 x 48..63
    std::vector<u32> frame = GfxGolden::Finish(d);
    Picture want(64, 64, 0xFF000000);
    auto fill = [&](u32 x0, u32 y0, u32 x1, u32 y1, D3DCOLOR c) {
        for (u32 y = y0; y < y1; ++y) {
            for (u32 x = x0; x < x1; ++x) want.at(x, y) = c;
        }
    };
    fill(0, 0, 32, 32, kRed);
    fill(40, 32, 56, 48, kGreen);
    fill(8, 48, 24, 64, kBlue);
    EXPECT_TRUE(GfxGolden::Matches("fill_rule", frame, want, 0));
}

TEST(GfxGlRaster, DepthBiasMovesDepthBeforeTheTest) {
    // A green plane at depth 0.5, then a red rectangle tested LESS against
    // it with bias: constant bias adds to the depth, slope-scaled bias adds
    // that many times the steepest depth change a pixel.
    struct Case {
        const char* name;
        f32 leftZ, rightZ;  // the red rectangle's depth at x = -1 and x = 1
        f32 bias, slopeBias;
        f32 redBelowX;  // red where the pixel centre's x lies below this (screen pixels)
    };
    const Case cases[] = {
        {"none", 0.5f, 0.5f, 0.0f, 0.0f, 0.0f},
        {"towards", 0.5f, 0.5f, -0.1f, 0.0f, 64.0f},
        {"away", 0.45f, 0.45f, 0.1f, 0.0f, 0.0f},
        {"unbiased_slope", 0.25f, 0.75f, 0.0f, 0.0f, 32.0f},
        // Depth climbs 0.5 over 64 pixels; 16 times that slope is 0.125.
        {"slope_away", 0.25f, 0.75f, 0.0f, 16.0f, 16.0f},
        {"slope_towards", 0.25f, 0.75f, 0.0f, -16.0f, 48.0f},
        {"both", 0.25f, 0.75f, -0.0625f, 8.0f, 32.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        GOLDEN_OPEN_OR_SKIP(rig);
        IDirect3DDevice9* d = rig.device;
        Begin(d);
        DrawClipRect(d, -1.0f, 1.0f, 1.0f, -1.0f, 0.5f, kGreen);
        d->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
        d->SetRenderState(D3DRS_DEPTHBIAS, std::bit_cast<u32>(c.bias));
        d->SetRenderState(D3DRS_SLOPESCALEDEPTHBIAS, std::bit_cast<u32>(c.slopeBias));
        const ColourVertex q[4] = {{-1, 1, c.leftZ, kRed}, {1, 1, c.rightZ, kRed}, {-1, -1, c.leftZ, kRed},
                                   {1, -1, c.rightZ, kRed}};
        DrawStrip(d, q, 2);
        // Bias stays with the state: a draw without it is unbiased again.
        d->SetRenderState(D3DRS_DEPTHBIAS, 0);
        d->SetRenderState(D3DRS_SLOPESCALEDEPTHBIAS, 0);
        DrawClipRect(d, -1.0f, -0.75f, 1.0f, -1.0f, 0.5f, kBlue);
        std::vector<u32> frame = GfxGolden::Finish(d);
        Picture want(64, 64, kGreen);
        for (u32 y = 0; y < 64; ++y) {
            for (u32 x = 0; x < 64; ++x) {
                const f32 cx = static_cast<f32>(x);
                if (cx < c.redBelowX) want.at(x, y) = kRed;
                if (std::fabs(cx - c.redBelowX) < 1.5f) want.Ignore(x, y);
            }
        }
        EXPECT_TRUE(GfxGolden::Matches(std::string("depth_bias_") + c.name, frame, want, 0));
    }
}

TEST(GfxGlRaster, FlatShadingTakesEachTrianglesFirstVertex) {
    struct Case {
        const char* name;
        D3DPRIMITIVETYPE type;
        bool pixelShader, vertexShader;
    };
    const Case cases[] = {{"list", D3DPT_TRIANGLELIST, false, false},
                          {"strip", D3DPT_TRIANGLESTRIP, false, false},
                          {"strip_pixel_shader", D3DPT_TRIANGLESTRIP, true, false},
                          {"strip_vertex_shader", D3DPT_TRIANGLESTRIP, false, true},
                          {"strip_both_shaders", D3DPT_TRIANGLESTRIP, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        GOLDEN_OPEN_OR_SKIP(rig);
        IDirect3DDevice9* d = rig.device;
        IDirect3DPixelShader9* ps = nullptr;
        if (c.pixelShader) {
            const char* code = "#pragma samplers\nvec4 ps_main() { return vDiffuse; }\n";
            ASSERT_EQ(d->CreatePixelShader(code, static_cast<u32>(std::strlen(code)), &ps), D3D_OK);
            d->SetPixelShader(ps);
        }
        IDirect3DVertexShader9* vs = nullptr;
        if (c.vertexShader) {
            const char* code = "void vs_main() { vPosition = vec4(aPosition.xyz, 1.0); vDiffuse = aColour0; }\n";
            ASSERT_EQ(d->CreateVertexShader(code, static_cast<u32>(std::strlen(code)), &vs), D3D_OK);
            d->SetVertexShader(vs);
        }
        Begin(d);
        d->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_FLAT);
        const D3DCOLOR colours[4] = {kRed, kGreen, kBlue, kWhite};
        // The quad from (8, 8) to (56, 56) as two triangles.
        const f32 sx[4] = {8.0f, 56.0f, 8.0f, 56.0f}, sy[4] = {8.0f, 8.0f, 56.0f, 56.0f};
        ColourVertex v[6];
        u32 triangles = 2;
        D3DCOLOR firstColour[2];
        if (c.type == D3DPT_TRIANGLELIST) {
            // (0, 1, 2) and (3, 2, 1): first vertices 0 and 3.
            const int order[6] = {0, 1, 2, 3, 2, 1};
            for (int i = 0; i < 6; ++i) v[i] = OnScreen(sx[order[i]], sy[order[i]], 0.5f, colours[order[i]]);
            firstColour[0] = colours[0];
            firstColour[1] = colours[3];
        } else {
            // A strip's triangle n starts at vertex n.
            for (int i = 0; i < 4; ++i) v[i] = OnScreen(sx[i], sy[i], 0.5f, colours[i]);
            firstColour[0] = colours[0];
            firstColour[1] = colours[1];
        }
        DrawStrip(d, v, triangles, c.type);
        std::vector<u32> frame = GfxGolden::Finish(d);
        Picture want(64, 64, 0xFF000000);
        auto flat = [](D3DCOLOR colour) { return [colour](const f32*, u32, u32) { return colour; }; };
        RefVertex a{8, 8, {}}, b{56, 8, {}}, e{8, 56, {}}, f{56, 56, {}};
        FillTriangle(want, a, b, e, flat(firstColour[0]));
        FillTriangle(want, f, e, b, flat(firstColour[1]));
        EXPECT_TRUE(GfxGolden::Matches(std::string("flat_") + c.name, frame, want, 0));
        if (ps) {
            d->SetPixelShader(nullptr);
            ps->Release();
        }
        if (vs) {
            d->SetVertexShader(nullptr);
            vs->Release();
        }
    }
}

TEST(GfxGlRaster, ViewportsReachingPastTheTargetAreClippedToIt) {
    struct Case {
        const char* name;
        D3DVIEWPORT9 viewport;
        u32 x0, y0, x1, y1;  // the pixels the viewport's left-top quarter covers on the target
    };
    const Case cases[] = {
        {"larger", {0, 0, 128, 128, 0.0f, 1.0f}, 0, 0, 64, 64},
        {"reaching_out", {32, 16, 64, 64, 0.0f, 1.0f}, 32, 16, 64, 48},
        {"inside", {8, 8, 32, 32, 0.0f, 1.0f}, 8, 8, 24, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        GOLDEN_OPEN_OR_SKIP(rig);
        IDirect3DDevice9* d = rig.device;
        ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
        ASSERT_EQ(d->SetViewport(&c.viewport), D3D_OK);
        D3DVIEWPORT9 back{};
        ASSERT_EQ(d->GetViewport(&back), D3D_OK);
        EXPECT_EQ(back.Width, c.viewport.Width);
        // A clear of the viewport stops at the target's edge.
        ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET, kBlue, 1.0f, 0), D3D_OK);
        ASSERT_EQ(d->BeginScene(), D3D_OK);
        d->SetRenderState(D3DRS_LIGHTING, 0);
        d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        DrawClipRect(d, -1.0f, 1.0f, 0.0f, 0.0f, 0.5f, kRed);
        std::vector<u32> frame = GfxGolden::Finish(d);
        Picture want(64, 64, 0xFF000000);
        const u32 vx1 = std::min<u32>(c.viewport.X + c.viewport.Width, 64);
        const u32 vy1 = std::min<u32>(c.viewport.Y + c.viewport.Height, 64);
        for (u32 y = c.viewport.Y; y < vy1; ++y) {
            for (u32 x = c.viewport.X; x < vx1; ++x) want.at(x, y) = kBlue;
        }
        for (u32 y = c.y0; y < c.y1; ++y) {
            for (u32 x = c.x0; x < c.x1; ++x) want.at(x, y) = kRed;
        }
        EXPECT_TRUE(GfxGolden::Matches(std::string("viewport_") + c.name, frame, want, 0));
    }
}

TEST(GfxGlRaster, ViewportDepthPastOneIsClamped) {
    // MaxZ 2 doubles depth: z 0.4 lands at 0.8 and passes LESS against a
    // cleared 0.9; z 0.5 lands at 1.0 and z 0.8 at 1.6, held to 1, and fail.
    // MinZ 0.5 with MaxZ 1.5 puts z 0.2 at 0.7 (passes) and z 0.45 at 0.95.
    struct Case {
        f32 minZ, maxZ, z;
        bool drawn;
    };
    const Case cases[] = {{0.0f, 2.0f, 0.4f, true},  {0.0f, 2.0f, 0.5f, false}, {0.0f, 2.0f, 0.8f, false},
                          {0.5f, 1.5f, 0.2f, true},  {0.5f, 1.5f, 0.45f, false}, {0.0f, 1.0f, 0.8f, true}};
    Rig rig;
    GOLDEN_OPEN_OR_SKIP(rig);
    IDirect3DDevice9* d = rig.device;
    ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 0.9f, 0), D3D_OK);
    ASSERT_EQ(d->BeginScene(), D3D_OK);
    d->SetRenderState(D3DRS_LIGHTING, 0);
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
    Picture want(64, 64, 0xFF000000);
    u32 column = 0;
    for (const Case& c : cases) {
        D3DVIEWPORT9 vp{0, 0, 64, 64, c.minZ, c.maxZ};
        ASSERT_EQ(d->SetViewport(&vp), D3D_OK) << c.maxZ;
        const f32 x0 = static_cast<f32>(column) * 10.0f + 2.0f;
        DrawClipRect(d, x0 / 32.0f - 1.0f, 0.5f, (x0 + 6.0f) / 32.0f - 1.0f, -0.5f, c.z, kRed);
        if (c.drawn) FillRect(want, x0, 16.0f, x0 + 6.0f, 48.0f, kRed);
        ++column;
    }
    std::vector<u32> frame = GfxGolden::Finish(d);
    EXPECT_TRUE(GfxGolden::Matches("viewport_depth_clamp", frame, want, 0));
}

}  // namespace gfx_gl_raster_test
