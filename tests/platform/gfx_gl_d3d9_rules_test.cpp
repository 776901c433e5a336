// Behaviours Direct3D 9 defines that a conformance run of the OpenGL device
// checked: screen-space quads reaching the edges of a full-target viewport,
// the viewport's depth range (empty, or MinZ above MaxZ, too) on viewports
// as large as the target, larger and offset, depth outside 0..1 of
// screen-space vertices (held, never clipped, as the caps say, with or
// without a depth surface) and of transformed vertices with the depth test
// off or clipping off, depth bias on a 16-bit depth buffer, vertex fog under flat shading,
// fog at negative depth under every formula, clears of rectangles reaching
// out of the viewport or the target (beside a smaller depth surface too),
// clears with sRGB writing on, and lit vertices' alpha. Each picture is
// worked out here.
#include "tests/platform/gfx_gl_golden.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <string>

namespace gfx_gl_d3d9_rules_test {

using GfxGolden::FillRect;
using GfxGolden::FillTriangle;
using GfxGolden::Picture;
using GfxGolden::RefVertex;
using GfxGolden::Rig;

constexpr D3DCOLOR kBlack = 0xFF000000, kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;

struct ColourVertex {
    f32 x, y, z;
    D3DCOLOR colour;
};

struct ScreenVertex {
    f32 x, y, z, rhw;
    D3DCOLOR colour;
};

bool OpenGlSized(Rig& rig, u32 width, u32 height, D3DFORMAT depth = D3DFMT_D24S8) {
    rig.d3d = Gfx::CreateGlDirect3D();
    if (!rig.d3d) return false;
    D3DPRESENT_PARAMETERS p = GfxTest::WindowedParams(width, height, D3DFMT_A8R8G8B8);
    p.AutoDepthStencilFormat = depth;
    EXPECT_EQ(rig.Open(p), D3D_OK);
    return rig.device != nullptr;
}

#define OPEN_SIZED_OR_SKIP(rig, ...)                                                          \
    do {                                                                                      \
        if (!OpenGlSized(rig, __VA_ARGS__)) GTEST_SKIP() << "no OpenGL 4.5 context";       \
    } while (0)

// Clears (the depth too when the device has it) and begins a scene.
void Begin(IDirect3DDevice9* d, f32 clearZ = 1.0f, bool depth = true) {
    ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET | (depth ? D3DCLEAR_ZBUFFER : 0u), kBlack, clearZ, 0), D3D_OK);
    ASSERT_EQ(d->BeginScene(), D3D_OK);
    d->SetRenderState(D3DRS_LIGHTING, 0);
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
}

void DrawScreenQuad(IDirect3DDevice9* d, f32 x0, f32 y0, f32 x1, f32 y1, f32 z, D3DCOLOR c) {
    const ScreenVertex q[4] = {{x0, y0, z, 1, c}, {x1, y0, z, 1, c}, {x0, y1, z, 1, c}, {x1, y1, z, 1, c}};
    EXPECT_EQ(d->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE), D3D_OK);
    EXPECT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, q, sizeof(ScreenVertex)), D3D_OK);
}

// A transformed quad over the clip-space rectangle at depth z.
void DrawClipQuad(IDirect3DDevice9* d, f32 x0, f32 y0, f32 x1, f32 y1, f32 z, D3DCOLOR c) {
    const ColourVertex q[4] = {{x0, y0, z, c}, {x1, y0, z, c}, {x0, y1, z, c}, {x1, y1, z, c}};
    EXPECT_EQ(d->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE), D3D_OK);
    EXPECT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, q, sizeof(ColourVertex)), D3D_OK);
}

std::vector<u32> Finish(IDirect3DDevice9* d, u32 width, u32 height) {
    if (auto* gl = dynamic_cast<Gfx::Gl::GlDevice*>(d)) {
        EXPECT_EQ(gl->TakeGlError(), 0u);
    }
    EXPECT_EQ(d->EndScene(), D3D_OK);
    EXPECT_EQ(d->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    return GfxTest::ReadFront(d, width, height);
}

// Screen-space quads that reach or pass the edges of a full-target viewport
// cover every pixel whose centre (at whole coordinates) they hold: the
// outermost rows and columns too.
TEST(GfxGlD3d9Rules, ScreenQuadsReachingTheTargetsEdgesFillThem) {
    struct Case {
        const char* name;
        u32 width, height;
        f32 x0, y0, x1, y1, z;
    };
    const Case cases[] = {
        {"edges", 80, 48, 0.0f, 0.0f, 80.0f, 48.0f, 0.5f},
        {"half_pixel_idiom", 80, 48, -0.5f, -0.5f, 79.5f, 47.5f, 0.5f},
        {"past_every_edge", 80, 48, -9.0f, -7.0f, 91.0f, 60.0f, 0.5f},
        {"nearest_depth", 80, 48, -0.5f, -0.5f, 79.5f, 47.5f, 0.0f},
        {"farthest_depth", 80, 48, -0.5f, -0.5f, 79.5f, 47.5f, 1.0f},
        {"full_size", 640, 480, -0.5f, -0.5f, 639.5f, 479.5f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        OPEN_SIZED_OR_SKIP(rig, c.width, c.height);
        IDirect3DDevice9* d = rig.device;
        D3DVIEWPORT9 vp{0, 0, c.width, c.height, 0.0f, 1.0f};
        ASSERT_EQ(d->SetViewport(&vp), D3D_OK);
        Begin(d);
        d->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
        DrawScreenQuad(d, c.x0, c.y0, c.x1, c.y1, c.z, kRed);
        const std::vector<u32> frame = Finish(d, c.width, c.height);
        Picture want(c.width, c.height, kRed);
        EXPECT_TRUE(GfxGolden::Matches(std::string("screen_edges_") + c.name, frame, want, 0));
    }
}

// The depth z = 1 leaves the viewport with: its MaxZ, or MinZ and a
// thousandth when the range is empty or turned round (MaxZ not above MinZ).
f32 ViewportTop(f32 minZ, f32 maxZ) { return std::fmax(maxZ, minZ + 0.001f); }

// Transformed depth leaves the viewport as MinZ + z (top - MinZ): with MinZ
// above MaxZ the range is a thousandth deep from MinZ. Tested LESS against
// a cleared 0.45.
TEST(GfxGlD3d9Rules, TheViewportsDepthRangeMapsTransformedDepth) {
    struct Case {
        f32 minZ, maxZ, z;
    };
    const Case cases[] = {{0.5f, 0.0f, 0.2f},   {0.5f, 0.0f, 0.0f},   {0.5f, 0.0f, 1.0f},  {0.4f, 0.0f, 1.0f},
                          {0.25f, 0.75f, 0.5f}, {0.25f, 0.75f, 0.3f}, {0.0f, 0.5f, 0.95f}};
    Rig rig;
    GOLDEN_OPEN_OR_SKIP(rig);
    IDirect3DDevice9* d = rig.device;
    Begin(d, 0.45f);
    d->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
    Picture want(64, 64, kBlack);
    u32 column = 0;
    for (const Case& c : cases) {
        D3DVIEWPORT9 vp{0, 0, 64, 64, c.minZ, c.maxZ};
        ASSERT_EQ(d->SetViewport(&vp), D3D_OK) << c.minZ << " " << c.maxZ;
        const f32 x0 = static_cast<f32>(column) * 9.0f + 1.0f;
        DrawClipQuad(d, x0 / 32.0f - 1.0f, 0.5f, (x0 + 6.0f) / 32.0f - 1.0f, -0.5f, c.z, kRed);
        const f32 depth = c.minZ + c.z * (ViewportTop(c.minZ, c.maxZ) - c.minZ);
        if (depth < 0.45f) FillRect(want, x0, 16.0f, x0 + 6.0f, 48.0f, kRed);
        ++column;
    }
    const std::vector<u32> frame = GfxGolden::Finish(d);
    EXPECT_TRUE(GfxGolden::Matches("viewport_depth_range", frame, want, 0));
}

// Viewports with an empty or turned-round depth range, as large as the
// target, larger than it and offset into it: a quad at z = 1 leaves them at
// MinZ and a thousandth, in front of a depth cleared half a thousandth past
// MinZ (tested GREATER), and covers the viewport's part of the quad inside
// the target.
TEST(GfxGlD3d9Rules, EmptyAndTurnedDepthRangesOfViewportsOfEverySize) {
    struct Size {
        const char* name;
        u32 x, y, width, height;
    };
    const Size sizes[] = {{"target", 0, 0, 640, 480},
                          {"twice", 0, 0, 1280, 960},
                          {"past_both_edges", 0, 0, 2000, 1600},
                          {"offset", 100, 100, 640, 480}};
    const f32 ranges[2][2] = {{0.0f, 0.0f}, {0.5f, 0.0f}};
    Rig rig;
    OPEN_SIZED_OR_SKIP(rig, 640, 480);
    IDirect3DDevice9* d = rig.device;
    for (const Size& size : sizes) {
        for (const auto& range : ranges) {
            const std::string name = std::string("empty_depth_range_") + size.name + (range[0] > 0.0f ? "_turned" : "");
            SCOPED_TRACE(name);
            // The clear reaches only the viewport: clear with the whole target's.
            D3DVIEWPORT9 whole{0, 0, 640, 480, 0.0f, 1.0f};
            ASSERT_EQ(d->SetViewport(&whole), D3D_OK);
            Begin(d, range[0] + 0.0005f);
            D3DVIEWPORT9 vp{size.x, size.y, size.width, size.height, range[0], range[1]};
            ASSERT_EQ(d->SetViewport(&vp), D3D_OK);
            d->SetRenderState(D3DRS_ZFUNC, D3DCMP_GREATER);
            DrawClipQuad(d, -1.5f, 0.5f, 0.5f, -0.5f, 1.0f, kRed);
            const std::vector<u32> frame = Finish(d, 640, 480);
            // The quad in target pixels, then held to the viewport and the target.
            const f32 w = static_cast<f32>(size.width), h = static_cast<f32>(size.height);
            const f32 vx = static_cast<f32>(size.x), vy = static_cast<f32>(size.y);
            const f32 x0 = std::fmax(vx - 0.25f * w, vx), x1 = std::fmin(vx + 0.75f * w, 640.0f);
            const f32 y0 = std::fmax(vy + 0.25f * h, vy), y1 = std::fmin(vy + 0.75f * h, 480.0f);
            Picture want(640, 480, kBlack);
            FillRect(want, x0, y0, x1, y1, kRed);
            EXPECT_TRUE(GfxGolden::Matches(name, frame, want, 0));
        }
    }
}

// Screen-space depth outside 0..1: drawn (nothing clips it on depth) while
// the depth test is off; with clipping off it is held to 0..1 before the
// test; with both on it is clipped.
TEST(GfxGlD3d9Rules, ScreenSpaceDepthOutsideTheRange) {
    struct Case {
        const char* name;
        bool depthTest, clipping;
        f32 z;
        u32 func;  // a D3DCMP_ value
        bool drawn;
    };
    const Case cases[] = {
        {"no_test_beyond", false, true, 1.5f, D3DCMP_LESSEQUAL, true},
        {"no_test_before", false, true, -0.5f, D3DCMP_LESSEQUAL, true},
        // Held to 1.0: equal to the cleared depth, so LESSEQUAL passes and LESS fails.
        {"no_clipping_beyond_lessequal", true, false, 1.5f, D3DCMP_LESSEQUAL, true},
        {"no_clipping_beyond_less", true, false, 1.5f, D3DCMP_LESS, false},
        // Held to 0.0: in front of everything.
        {"no_clipping_before", true, false, -0.5f, D3DCMP_LESS, true},
        // Clipping on changes nothing: the device does not clip screen-space depth.
        {"clipping_beyond_lessequal", true, true, 1.5f, D3DCMP_LESSEQUAL, true},
        {"clipping_beyond_less", true, true, 1.5f, D3DCMP_LESS, false},
        {"clipping_before", true, true, -0.5f, D3DCMP_LESS, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        GOLDEN_OPEN_OR_SKIP(rig);
        IDirect3DDevice9* d = rig.device;
        Begin(d);
        d->SetRenderState(D3DRS_ZENABLE, c.depthTest ? D3DZB_TRUE : D3DZB_FALSE);
        d->SetRenderState(D3DRS_CLIPPING, c.clipping);
        d->SetRenderState(D3DRS_ZFUNC, c.func);
        DrawScreenQuad(d, 8.0f, 8.0f, 56.0f, 56.0f, c.z, kRed);
        const std::vector<u32> frame = GfxGolden::Finish(d);
        Picture want(64, 64, kBlack);
        if (c.drawn) FillRect(want, 8.0f, 8.0f, 56.0f, 56.0f, kRed);
        EXPECT_TRUE(GfxGolden::Matches(std::string("screen_depth_") + c.name, frame, want, 0));
    }
}

// The device does not claim to clip screen-space vertices (CLIPTLVERTS), so
// it draws them as a device without that capability does: never clipped on
// depth, their depth held to 0..1, clipping on or off and however deep the
// viewport's range (MaxZ 7.5). With a depth surface, depth 5 is held to 1.0
// and passes LESSEQUAL against a clear of 1.0; without one, a strip whose
// depth runs from -0.5 on the left to 1.5 on the right is drawn whole.
TEST(GfxGlD3d9Rules, ScreenSpaceDepthIsHeldNotClippedAsTheCapsSay) {
    struct Case {
        const char* name;
        bool depthSurface, clipping;
        f32 zLeft, zRight;
    };
    const Case cases[] = {
        {"deep_range_clipping", true, true, 5.0f, 5.0f},
        {"deep_range_no_clipping", true, false, 5.0f, 5.0f},
        {"past_the_deep_range", true, true, 10.0f, 10.0f},
        {"before_zero", true, true, -0.5f, -0.5f},
        {"no_depth_surface_strip", false, true, -0.5f, 1.5f},
        {"no_depth_surface_strip_no_clipping", false, false, -0.5f, 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.d3d = Gfx::CreateGlDirect3D();
        if (!rig.d3d) GTEST_SKIP() << "no OpenGL 4.5 context";
        ASSERT_EQ(rig.Open(GfxTest::WindowedParams(64, 64, D3DFMT_A8R8G8B8, c.depthSurface)), D3D_OK);
        IDirect3DDevice9* d = rig.device;
        D3DCAPS9 caps{};
        ASSERT_EQ(d->GetDeviceCaps(&caps), D3D_OK);
        EXPECT_EQ(caps.PrimitiveMiscCaps & D3DPMISCCAPS_CLIPTLVERTS, 0u);
        D3DVIEWPORT9 vp{0, 0, 64, 64, 0.0f, 7.5f};
        ASSERT_EQ(d->SetViewport(&vp), D3D_OK);
        Begin(d, 1.0f, c.depthSurface);
        d->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
        d->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
        d->SetRenderState(D3DRS_CLIPPING, c.clipping);
        const ScreenVertex q[4] = {{16.0f, 16.0f, c.zLeft, 1, kRed},
                                   {48.0f, 16.0f, c.zRight, 1, kRed},
                                   {16.0f, 48.0f, c.zLeft, 1, kRed},
                                   {48.0f, 48.0f, c.zRight, 1, kRed}};
        EXPECT_EQ(d->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE), D3D_OK);
        EXPECT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, q, sizeof(ScreenVertex)), D3D_OK);
        const std::vector<u32> frame = GfxGolden::Finish(d);
        Picture want(64, 64, kBlack);
        FillRect(want, 16.0f, 16.0f, 48.0f, 48.0f, kRed);
        EXPECT_TRUE(GfxGolden::Matches(std::string("screen_held_") + c.name, frame, want, 0));
    }
}

// With clipping off nothing clips depth, of screen-space or transformed
// vertices: depth past the far plane (or a viewport's MaxZ past 1) is held
// to 1, depth before the near plane to 0, and then tested against the
// cleared 1.0. With clipping on, transformed depth outside 0..1 is clipped.
TEST(GfxGlD3d9Rules, DepthOutsideTheRangeIsHeldWithClippingOff) {
    struct Case {
        const char* name;
        bool screen;   // pre-transformed
        bool clipping;
        f32 maxZ;      // the viewport's
        f32 z;
        u32 func;      // a D3DCMP_ value
        bool drawn;
    };
    const Case cases[] = {
        {"screen_far_lessequal", true, false, 1.0f, 1.5f, D3DCMP_LESSEQUAL, true},
        {"screen_past_a_deep_range", true, false, 7.5f, 5.0f, D3DCMP_LESSEQUAL, true},
        {"screen_past_a_deep_range_less", true, false, 7.5f, 10.0f, D3DCMP_LESS, false},
        {"screen_near", true, false, 7.5f, -0.5f, D3DCMP_LESS, true},
        {"transformed_far_lessequal", false, false, 1.0f, 1.5f, D3DCMP_LESSEQUAL, true},
        {"transformed_far_less", false, false, 1.0f, 1.5f, D3DCMP_LESS, false},
        {"transformed_past_a_deep_range", false, false, 7.5f, 10.0f, D3DCMP_LESSEQUAL, true},
        {"transformed_within_a_deep_range", false, false, 7.5f, 0.5f, D3DCMP_LESSEQUAL, true},
        {"transformed_near", false, false, 1.0f, -0.5f, D3DCMP_LESS, true},
        {"transformed_far_clipped", false, true, 1.0f, 1.5f, D3DCMP_ALWAYS, false},
        {"transformed_near_clipped", false, true, 1.0f, -0.5f, D3DCMP_ALWAYS, false},
    };
    // One device for every case: each sets all it draws with.
    Rig rig;
    GOLDEN_OPEN_OR_SKIP(rig);
    IDirect3DDevice9* d = rig.device;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        D3DVIEWPORT9 vp{0, 0, 64, 64, 0.0f, c.maxZ};
        ASSERT_EQ(d->SetViewport(&vp), D3D_OK);
        Begin(d);
        d->SetRenderState(D3DRS_CLIPPING, c.clipping);
        d->SetRenderState(D3DRS_ZFUNC, c.func);
        if (c.screen) {
            DrawScreenQuad(d, 16.0f, 16.0f, 48.0f, 48.0f, c.z, kRed);
        } else {
            DrawClipQuad(d, -0.5f, 0.5f, 0.5f, -0.5f, c.z, kRed);
        }
        const std::vector<u32> frame = GfxGolden::Finish(d);
        Picture want(64, 64, kBlack);
        if (c.drawn) FillRect(want, 16.0f, 16.0f, 48.0f, 48.0f, kRed);
        EXPECT_TRUE(GfxGolden::Matches(std::string("depth_held_") + c.name, frame, want, 0));
    }
}

// Depth bias is in depth units whatever the depth buffer's format: on a
// 16-bit buffer as on a 24-bit one. A quad whose depth climbs from 0 on the
// left to 1 on the right, drawn over a clear of 0.5 (LESSEQUAL) with biases
// -0.2, 0, 0.2 and 0.4, shows where depth + bias reaches 0.5.
TEST(GfxGlD3d9Rules, DepthBiasIsInDepthUnitsOnEveryDepthFormat) {
    for (const D3DFORMAT format : {D3DFMT_D16, D3DFMT_D24S8}) {
        SCOPED_TRACE(format == D3DFMT_D16 ? "D16" : "D24S8");
        Rig rig;
        OPEN_SIZED_OR_SKIP(rig, 64, 64, format);
        IDirect3DDevice9* d = rig.device;
        Begin(d, 0.5f);
        d->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
        d->SetRenderState(D3DRS_ZWRITEENABLE, 0);
        const f32 biases[4] = {-0.2f, 0.0f, 0.2f, 0.4f};
        const D3DCOLOR colours[4] = {kRed, kGreen, kBlue, 0xFFFFFFFF};
        for (int i = 0; i < 4; ++i) {
            d->SetRenderState(D3DRS_DEPTHBIAS, std::bit_cast<u32>(biases[i]));
            const ColourVertex q[4] = {{-1, 1, 0, colours[i]}, {1, 1, 1, colours[i]}, {-1, -1, 0, colours[i]},
                                       {1, -1, 1, colours[i]}};
            EXPECT_EQ(d->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE), D3D_OK);
            EXPECT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, q, sizeof(ColourVertex)), D3D_OK);
        }
        const std::vector<u32> frame = GfxGolden::Finish(d);
        Picture want(64, 64, kBlack);
        for (u32 y = 0; y < 64; ++y) {
            for (u32 x = 0; x < 64; ++x) {
                // Depth at the pixel's centre, at screen x: x / 64.
                const f32 depth = static_cast<f32>(x) / 64.0f;
                for (int i = 0; i < 4; ++i) {
                    if (depth + biases[i] <= 0.5f) want.at(x, y) = colours[i];
                    if (std::fabs(depth + biases[i] - 0.5f) < 0.03f) want.Ignore(x, y);
                }
            }
        }
        EXPECT_TRUE(GfxGolden::Matches(std::string("depth_bias_") + (format == D3DFMT_D16 ? "d16" : "d24"), frame,
                                       want, 0));
    }
}

// Vertex fog is interpolated across a triangle under flat shading, which
// takes only the colours from the first vertex.
TEST(GfxGlD3d9Rules, FogIsInterpolatedUnderFlatShading) {
    Rig rig;
    GOLDEN_OPEN_OR_SKIP(rig);
    IDirect3DDevice9* d = rig.device;
    Begin(d);
    d->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    d->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_FLAT);
    d->SetRenderState(D3DRS_FOGENABLE, 1);
    d->SetRenderState(D3DRS_FOGCOLOR, kBlue);
    d->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
    d->SetRenderState(D3DRS_FOGSTART, std::bit_cast<u32>(0.0f));
    d->SetRenderState(D3DRS_FOGEND, std::bit_cast<u32>(1.0f));
    // Camera-space z 0 on the left (no fog), 1 on the right (all fog).
    const ColourVertex q[4] = {{-1.0f, 1.0f, 0.0f, kRed}, {1.0f, 1.0f, 1.0f, kGreen}, {-1.0f, -1.0f, 0.0f, kGreen},
                               {1.0f, -1.0f, 1.0f, kGreen}};
    EXPECT_EQ(d->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE), D3D_OK);
    // Two triangles, each flat in its first vertex's colour: red, then green.
    const ColourVertex t[6] = {q[0], q[1], q[2], q[2], q[1], q[3]};
    EXPECT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, t, sizeof(ColourVertex)), D3D_OK);
    const std::vector<u32> frame = GfxGolden::Finish(d);
    Picture want(64, 64, kBlack);
    auto shade = [](D3DCOLOR base) {
        return [base](const f32* v, u32, u32) {
            const f32 f = std::fmin(std::fmax(1.0f - v[0], 0.0f), 1.0f);  // fog factor: 1 - z
            const f32 r = ((base >> 16) & 0xFF) / 255.0f, g = ((base >> 8) & 0xFF) / 255.0f;
            return GfxGolden::Argb(1.0f, r * f, g * f, 1.0f - f);
        };
    };
    const RefVertex a{0.0f, 0.0f, {0.0f}}, b{64.0f, 0.0f, {1.0f}}, c{0.0f, 64.0f, {0.0f}}, e{64.0f, 64.0f, {1.0f}};
    FillTriangle(want, a, b, c, shade(kRed));
    FillTriangle(want, c, b, e, shade(kGreen));
    EXPECT_TRUE(GfxGolden::Matches("fog_flat_shading", frame, want, 3));
}

// Fog at a negative depth (an orthographic view whose near plane lies
// behind the eye puts vertices at negative camera-space depth; screen-space
// vertices that nothing clips may have a negative depth): the distance is
// the depth's size, so a quad behind the eye is fogged as the one as far
// ahead, under each of the three formulas, per vertex and per pixel.
TEST(GfxGlD3d9Rules, FogAtNegativeDepthIsWorkedOutFromTheDepthsSize) {
    struct Case {
        const char* name;
        bool table;  // per pixel, of a screen-space quad
        u32 mode;
        f32 z;       // camera space, or screen-space depth
        f32 factor;
        f32 start = 0.0f, end = 1.0f;  // the table's linear range
    };
    const Case cases[] = {
        {"vertex_linear_behind", false, D3DFOG_LINEAR, -4.0f, 0.6f},
        {"vertex_linear_ahead", false, D3DFOG_LINEAR, 4.0f, 0.6f},
        {"vertex_exp_behind", false, D3DFOG_EXP, -4.0f, std::exp(-0.4f)},
        {"vertex_exp2_behind", false, D3DFOG_EXP2, -4.0f, std::exp(-0.16f)},
        {"table_exp_before", true, D3DFOG_EXP, -0.25f, std::exp(-0.25f)},
        {"table_exp2_before", true, D3DFOG_EXP2, -0.25f, std::exp(-0.0625f)},
        {"table_linear_ahead", true, D3DFOG_LINEAR, 0.25f, 0.75f},
        // Linear table fog from the depth as it is: (end - z) / (end - start),
        // held to 0..1; before 0 lies before a range from 0 (no fog) and
        // inside one that ends at 0.
        {"table_linear_before", true, D3DFOG_LINEAR, -0.25f, 1.0f},
        {"table_linear_half_before_a_range_from_0", true, D3DFOG_LINEAR, -0.5f, 1.0f, 0.0f, 1.0f},
        {"table_linear_half_before_inside_a_range_to_0", true, D3DFOG_LINEAR, -0.5f, 0.5f, -1.0f, 0.0f},
    };
    // One device for every case: each sets all it draws with.
    Rig rig;
    GOLDEN_OPEN_OR_SKIP(rig);
    IDirect3DDevice9* d = rig.device;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Begin(d);
        d->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        d->SetRenderState(D3DRS_FOGENABLE, 1);
        d->SetRenderState(D3DRS_FOGCOLOR, kBlue);
        d->SetRenderState(D3DRS_FOGTABLEMODE, c.table ? c.mode : D3DFOG_NONE);
        d->SetRenderState(D3DRS_FOGVERTEXMODE, c.table ? D3DFOG_NONE : c.mode);
        d->SetRenderState(D3DRS_FOGSTART, std::bit_cast<u32>(c.table ? c.start : 0.0f));
        // Camera-space units per vertex; device depth per pixel.
        d->SetRenderState(D3DRS_FOGEND, std::bit_cast<u32>(c.table ? c.end : 10.0f));
        d->SetRenderState(D3DRS_FOGDENSITY, std::bit_cast<u32>(c.table ? 1.0f : 0.1f));
        if (c.table) {
            DrawScreenQuad(d, 16.0f, 16.0f, 48.0f, 48.0f, c.z, kRed);
        } else {
            // Orthographic from z -10 to 10: depth (z + 10) / 20.
            D3DMATRIX proj{};
            proj.m[0][0] = proj.m[1][1] = proj.m[3][3] = 1.0f;
            proj.m[2][2] = 0.05f;
            proj.m[3][2] = 0.5f;
            d->SetTransform(D3DTS_PROJECTION, &proj);
            DrawClipQuad(d, -0.5f, 0.5f, 0.5f, -0.5f, c.z, kRed);
        }
        const std::vector<u32> frame = GfxGolden::Finish(d);
        Picture want(64, 64, kBlack);
        FillRect(want, 16.0f, 16.0f, 48.0f, 48.0f, GfxGolden::Argb(1.0f, c.factor, 0.0f, 1.0f - c.factor));
        EXPECT_TRUE(GfxGolden::Matches(std::string("fog_negative_depth_") + c.name, frame, want, 2));
    }
}

// Clears of rectangles reaching out of the viewport or the target clear
// their part inside both; an inverted one clears nothing; a count without a
// list clears the whole viewport.
TEST(GfxGlD3d9Rules, ClearsOfRectanglesReachingOutOfTheViewport) {
    struct Case {
        const char* name;
        D3DVIEWPORT9 viewport;
        u32 count;
        D3DRECT rects[2];
        bool list;
        i32 x0, y0, x1, y1;  // what turns green (empty when x0 == x1)
    };
    const Case cases[] = {
        {"left_and_top_of_the_target", {0, 0, 64, 64, 0, 1}, 1, {{-20, -10, 24, 30}, {}}, true, 0, 0, 24, 30},
        {"past_right_and_bottom", {0, 0, 64, 64, 0, 1}, 1, {{40, 50, 200, 90}, {}}, true, 40, 50, 64, 64},
        {"across_the_viewport", {16, 8, 32, 40, 0, 1}, 1, {{0, 0, 40, 30}, {}}, true, 16, 8, 40, 30},
        {"one_inverted_beside_a_good_one", {0, 0, 64, 64, 0, 1}, 2, {{30, 40, 10, 20}, {2, 4, 12, 14}}, true, 2, 4,
         12, 14},
        {"wholly_outside", {16, 8, 32, 40, 0, 1}, 1, {{50, 50, 60, 60}, {}}, true, 0, 0, 0, 0},
        {"count_without_list", {16, 8, 32, 40, 0, 1}, 2, {{}, {}}, false, 16, 8, 48, 48},
        {"viewport_past_the_target", {40, 40, 64, 64, 0, 1}, 1, {{30, 30, 100, 100}, {}}, true, 40, 40, 64, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        GOLDEN_OPEN_OR_SKIP(rig);
        IDirect3DDevice9* d = rig.device;
        ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET, kBlack, 1.0f, 0), D3D_OK);
        ASSERT_EQ(d->SetViewport(&c.viewport), D3D_OK);
        ASSERT_EQ(d->Clear(c.count, c.list ? c.rects : nullptr, D3DCLEAR_TARGET, kGreen, 1.0f, 0), D3D_OK);
        ASSERT_EQ(d->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        const std::vector<u32> frame = GfxTest::ReadFront(d, 64, 64);
        Picture want(64, 64, kBlack);
        for (i32 y = c.y0; y < c.y1; ++y) {
            for (i32 x = c.x0; x < c.x1; ++x) want.at(u32(x), u32(y)) = kGreen;
        }
        EXPECT_TRUE(GfxGolden::Matches(std::string("clear_rects_") + c.name, frame, want, 0));
    }
}

// A target larger than the depth surface bound with it (a depth-stencil
// surface of its own, or the swap chain's) is cleared whole, its rectangles
// held to the viewport and the target only, as with no depth at all; the
// target was cleared grey first with no depth bound.
TEST(GfxGlD3d9Rules, ClearsOfATargetLargerThanItsDepth) {
    constexpr u32 kWidth = 48, kHeight = 40;
    constexpr D3DCOLOR kGrey = 0xFF808080;
    struct Form {
        const char* name;
        D3DVIEWPORT9 viewport;
        u32 count;
        D3DRECT rect;
        i32 x0, y0, x1, y1;  // what turns green
    };
    const Form forms[] = {
        {"whole_viewport", {0, 0, kWidth, kHeight, 0, 1}, 0, {}, 0, 0, 48, 40},
        {"left_and_top_of_the_target", {0, 0, kWidth, kHeight, 0, 1}, 1, {-20, -10, 30, 26}, 0, 0, 30, 26},
        {"past_right_and_bottom", {0, 0, kWidth, kHeight, 0, 1}, 1, {12, 10, 200, 90}, 12, 10, 48, 40},
        {"viewport_past_the_target", {20, 16, 64, 64, 0, 1}, 1, {10, 8, 100, 100}, 20, 16, 48, 40},
    };
    // The swap chain's depth is the back buffer's 32x32.
    Rig rig;
    OPEN_SIZED_OR_SKIP(rig, 32, 32);
    IDirect3DDevice9* d = rig.device;
    IDirect3DSurface9* swapDepth = nullptr;
    ASSERT_EQ(d->GetDepthStencilSurface(&swapDepth), D3D_OK);
    IDirect3DSurface9* ownDepth = nullptr;
    ASSERT_EQ(d->CreateDepthStencilSurface(24, 20, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, 1, &ownDepth, nullptr),
              D3D_OK);
    IDirect3DSurface9* target = nullptr;
    ASSERT_EQ(d->CreateRenderTarget(kWidth, kHeight, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, 1, &target, nullptr),
              D3D_OK);
    struct Depth {
        const char* name;
        IDirect3DSurface9* surface;
    };
    const Depth depths[] = {{"own_depth", ownDepth}, {"swap_chain_depth", swapDepth}};
    const u32 flagSets[] = {D3DCLEAR_TARGET, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL};
    for (const Depth& depth : depths) {
        for (const u32 flags : flagSets) {
            for (const Form& f : forms) {
                const std::string name = std::string("clear_beside_") + depth.name + "_" + f.name +
                                         (flags & D3DCLEAR_ZBUFFER ? "_with_depth" : "");
                SCOPED_TRACE(name);
                ASSERT_EQ(d->SetRenderTarget(0, target), D3D_OK);
                ASSERT_EQ(d->SetDepthStencilSurface(nullptr), D3D_OK);
                ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET, kGrey, 1.0f, 0), D3D_OK);
                ASSERT_EQ(d->SetDepthStencilSurface(depth.surface), D3D_OK);
                ASSERT_EQ(d->SetViewport(&f.viewport), D3D_OK);
                ASSERT_EQ(d->Clear(f.count, f.count ? &f.rect : nullptr, flags, kGreen, 0.5f, 1), D3D_OK);
                std::vector<u32> frame(kWidth * kHeight);
                D3DLOCKED_RECT lr{};
                ASSERT_EQ(target->LockRect(&lr, nullptr, D3DLOCK_READONLY), D3D_OK);
                for (u32 y = 0; y < kHeight; ++y) {
                    std::memcpy(&frame[y * kWidth], static_cast<const u8*>(lr.pBits) + size_t(y) * size_t(lr.Pitch),
                                kWidth * 4);
                }
                ASSERT_EQ(target->UnlockRect(), D3D_OK);
                Picture want(kWidth, kHeight, kGrey);
                for (i32 y = f.y0; y < f.y1; ++y) {
                    for (i32 x = f.x0; x < f.x1; ++x) want.at(u32(x), u32(y)) = kGreen;
                }
                EXPECT_TRUE(GfxGolden::Matches(name, frame, want, 0, true));
            }
        }
    }
    if (auto* gl = dynamic_cast<Gfx::Gl::GlDevice*>(d)) {
        EXPECT_EQ(gl->TakeGlError(), 0u);
    }
    target->Release();
    ownDepth->Release();
    swapDepth->Release();
}

// A clear with sRGB writing on stores the colour converted to sRGB (alpha
// as it is), on the back buffer and on an offscreen target: 0x7F7F7F is
// stored as 0xBBBBBB; with sRGB writing off as it is.
TEST(GfxGlD3d9Rules, ClearsWithSrgbWritingStoreTheConvertedColour) {
    Rig rig;
    OPEN_SIZED_OR_SKIP(rig, 32, 32);
    IDirect3DDevice9* d = rig.device;
    IDirect3DSurface9* back = nullptr;
    ASSERT_EQ(d->GetRenderTarget(0, &back), D3D_OK);
    IDirect3DSurface9* offscreen = nullptr;
    ASSERT_EQ(d->CreateRenderTarget(32, 32, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, 1, &offscreen, nullptr), D3D_OK);
    auto read = [&](IDirect3DSurface9* target) {
        if (target == back) return GfxTest::ReadFront(d, 32, 32).at(16 * 32 + 16);
        D3DLOCKED_RECT lr{};
        EXPECT_EQ(target->LockRect(&lr, nullptr, D3DLOCK_READONLY), D3D_OK);
        u32 pixel = 0;
        std::memcpy(&pixel, static_cast<const u8*>(lr.pBits) + 16 * size_t(lr.Pitch) + 16 * 4, 4);
        EXPECT_EQ(target->UnlockRect(), D3D_OK);
        return pixel;
    };
    struct Case {
        const char* name;
        IDirect3DSurface9* target;
        bool srgb;
        D3DCOLOR colour, stored;
    };
    const Case cases[] = {
        {"back_buffer", back, true, 0xFF7F7F7Fu, 0xFFBBBBBBu},
        {"offscreen", offscreen, true, 0xFF7F7F7Fu, 0xFFBBBBBBu},
        {"offscreen_ends_and_alpha_kept", offscreen, true, 0x80FF0001u, 0x80FF000Du},
        {"offscreen_without", offscreen, false, 0xFF7F7F7Fu, 0xFF7F7F7Fu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(d->SetRenderTarget(0, c.target), D3D_OK);
        ASSERT_EQ(d->SetRenderState(D3DRS_SRGBWRITEENABLE, c.srgb), D3D_OK);
        ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET, c.colour, 1.0f, 0), D3D_OK);
        ASSERT_EQ(d->SetRenderState(D3DRS_SRGBWRITEENABLE, 0), D3D_OK);
        if (c.target == back) {
            ASSERT_EQ(d->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        }
        EXPECT_EQ(read(c.target), c.stored);
    }
    if (auto* gl = dynamic_cast<Gfx::Gl::GlDevice*>(d)) {
        EXPECT_EQ(gl->TakeGlError(), 0u);
    }
    offscreen->Release();
    back->Release();
}

// Lit vertices keep their diffuse alpha: without a normal, and with the
// vertex's colour as the diffuse source (the default), the lit colour's
// alpha is the vertex's; with the material as the source, the material's.
TEST(GfxGlD3d9Rules, LitVerticesKeepTheirDiffuseAlpha) {
    struct Case {
        const char* name;
        u32 source;
        u8 alpha;
    };
    const Case cases[] = {{"vertex_colour", D3DMCS_COLOR1, 0x40}, {"material", D3DMCS_MATERIAL, 0xC0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        GOLDEN_OPEN_OR_SKIP(rig);
        IDirect3DDevice9* d = rig.device;
        ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x00000000, 1.0f, 0), D3D_OK);
        ASSERT_EQ(d->BeginScene(), D3D_OK);
        d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        d->SetRenderState(D3DRS_LIGHTING, 1);
        d->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, c.source);
        D3DMATERIAL9 m{};
        m.Diffuse = {0.0f, 0.0f, 0.0f, 0xC0 / 255.0f};
        d->SetMaterial(&m);
        // The alpha shown in every channel.
        d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE | D3DTA_ALPHAREPLICATE);
        DrawClipQuad(d, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f, 0x40FF00FF);
        const std::vector<u32> frame = GfxGolden::Finish(d);
        Picture want(64, 64, 0x00000000);
        const u32 a = c.alpha;
        FillRect(want, 16.0f, 16.0f, 48.0f, 48.0f, a << 16 | a << 8 | a);
        EXPECT_TRUE(GfxGolden::Matches(std::string("lit_diffuse_alpha_") + c.name, frame, want, 1));
    }
}

}  // namespace gfx_gl_d3d9_rules_test
