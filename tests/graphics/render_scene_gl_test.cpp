// A small scene drawn headless through the OpenGL device with the game's own
// state code: coloured quads under the 2D camera with different render-flag
// words, and a lit box under a perspective camera. Each picture is compared
// with one the test works out itself (tests/platform/gfx_gl_golden.h).
#include <cmath>
#include <cstring>
#include <vector>

#include "graphics/camera.h"
#include "graphics/device.h"
#include "graphics/device_vars.h"
#include "graphics/render_flags.h"
#include "graphics/shader_values.h"
#include "tests/platform/gfx_gl_golden.h"
#include "tests/support/recording_graphics.h"

namespace {

using GfxGolden::FillTriangle;
using GfxGolden::Picture;
using GfxGolden::RefVertex;
using namespace RenderFlags;

constexpr u32 kWidth = 64, kHeight = 48;

struct ColourVertex {
    f32 x, y, z;
    D3DCOLOR colour;
};
struct NormalVertex {
    f32 x, y, z;
    f32 nx, ny, nz;
};

class RenderScene : public testing::Test {
protected:
    void SetUp() override {
        rig.d3d = Gfx::CreateGlDirect3D();
        if (!rig.d3d) GTEST_SKIP() << "no OpenGL 4.5 context";
        const D3DPRESENT_PARAMETERS params = GfxTest::WindowedParams(kWidth, kHeight);
        ASSERT_EQ(rig.Open(params), D3D_OK);
        Device::device = rig.device;
        Device::presentParams = params;
        Dx::colorWriteEnable.Set(true);
        Dx::modulate2x.Set(true);
        Vmode::current.widescreen.Set(false);
        Vmode::triplehead.value = 1.0f;
    }
    void TearDown() override {
        Device::device = nullptr;
        Device::presentParams = {};
    }
    void Begin() {
        IDirect3DDevice9* d = rig.device;
        ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF000000, 1.0f, 0),
                  D3D_OK);
        ASSERT_EQ(d->BeginScene(), D3D_OK);
        Render::ResetStates();
    }
    std::vector<u32> Finish() {
        IDirect3DDevice9* d = rig.device;
        if (auto* gl = dynamic_cast<Gfx::Gl::GlDevice*>(d)) {
            EXPECT_EQ(gl->TakeGlError(), 0u);
        }
        EXPECT_EQ(d->EndScene(), D3D_OK);
        EXPECT_EQ(d->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        return GfxTest::ReadFront(d, kWidth, kHeight);
    }

    TestSupport::TweakSnapshot tweaks;
    GfxTest::Rig rig;
};

// UI units to pixels: the 2D camera maps 0..1 across onto -0.5..W+0.5 and
// 0..0.75 down onto -0.5..H+0.5 (one pixel of stretch).
f32 PixelX(f32 x) { return x * f32(kWidth + 1) - 0.5f; }
f32 PixelY(f32 y) { return y / 0.75f * f32(kHeight + 1) - 0.5f; }

// A quad in UI units as a strip, clockwise on screen unless reversed.
void DrawQuad(f32 x0, f32 y0, f32 x1, f32 y1, D3DCOLOR colour, bool reversed = false) {
    ColourVertex q[4] = {{x0, y0, 0.5f, colour}, {x1, y0, 0.5f, colour}, {x0, y1, 0.5f, colour},
                         {x1, y1, 0.5f, colour}};
    if (reversed) {
        std::swap(q[0], q[1]);
        std::swap(q[2], q[3]);
    }
    Device::device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    EXPECT_EQ(Device::device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, q, sizeof(ColourVertex)), D3D_OK);
}

// The same quad in the expected picture, coloured from what lies below.
template <typename Shade>
void ExpectQuad(Picture& p, f32 x0, f32 y0, f32 x1, f32 y1, Shade shade) {
    const RefVertex a{PixelX(x0), PixelY(y0), {}}, b{PixelX(x1), PixelY(y0), {}}, c{PixelX(x1), PixelY(y1), {}},
        d{PixelX(x0), PixelY(y1), {}};
    Picture before = p;
    auto fill = [&](const f32*, u32 x, u32 y) { return shade(before.at(x, y)); };
    FillTriangle(p, a, b, c, fill);
    FillTriangle(p, a, c, d, fill);
}

u32 Mix(u32 src, u32 dst, f32 a) {
    u32 out = 0xFF000000;
    for (int s = 0; s < 24; s += 8) {
        const f32 v = f32((src >> s) & 0xFF) * a + f32((dst >> s) & 0xFF) * (1.0f - a);
        out |= u32(std::lround(v)) << s;
    }
    return out;
}

u32 Add(u32 src, u32 dst) {
    u32 out = 0xFF000000;
    for (int s = 0; s < 24; s += 8) out |= std::min(255u, ((src >> s) & 0xFF) + ((dst >> s) & 0xFF)) << s;
    return out;
}

TEST_F(RenderScene, QuadsUnderTheTwoDimensionalCameraFollowTheirFlagWords) {
    Begin();
    Render::SetOrtho(0, 1, 0, 0.75f, -1, 1, true);
    Picture want(kWidth, kHeight, 0xFF000000);
    auto solid = [](u32 colour) { return [colour](u32) { return colour; }; };

    // Background: no culling, no depth.
    Render::SetRenderFlags(kNoCull | DepthMode(1));
    DrawQuad(0, 0, 1, 0.75f, 0xFF404040);
    ExpectQuad(want, 0, 0, 1, 0.75f, solid(0xFF404040));

    // Opaque red.
    Render::SetRenderFlags(0x1002);
    DrawQuad(0.05f, 0.05f, 0.45f, 0.35f, 0xFFFF0000);
    ExpectQuad(want, 0.05f, 0.05f, 0.45f, 0.35f, solid(0xFFFF0000));

    // Half-transparent green over it: 0x1002 to 0x11002 turns blending on.
    Render::SetRenderFlags(0x11002);
    DrawQuad(0.25f, 0.15f, 0.65f, 0.45f, 0x8000FF00);
    ExpectQuad(want, 0.25f, 0.15f, 0.65f, 0.45f, [](u32 below) { return Mix(0xFF00FF00, below, 128.0f / 255.0f); });

    // Additive blue (blend mode 2).
    Render::SetRenderFlags(0x1002 | BlendMode(2));
    DrawQuad(0.55f, 0.05f, 0.95f, 0.25f, 0xFF0000C0);
    ExpectQuad(want, 0.55f, 0.05f, 0.95f, 0.25f, [](u32 below) { return Add(0xFF0000C0, below); });

    // A counter-clockwise quad: culled by the default culling, drawn when
    // clockwise faces are the ones culled.
    Render::SetRenderFlags(DepthMode(1));
    DrawQuad(0.05f, 0.5f, 0.3f, 0.7f, 0xFFFFFFFF, true);
    Render::SetRenderFlags(DepthMode(1) | kCullClockwise);
    DrawQuad(0.35f, 0.5f, 0.6f, 0.7f, 0xFF00FFFF, true);
    ExpectQuad(want, 0.35f, 0.5f, 0.6f, 0.7f, solid(0xFF00FFFF));

    // Alpha test: a vertex alpha of 0x40 fails a reference of 0x80 and
    // passes one of 0x20.
    Render::SetRenderFlags(0x1002 | AlphaRef(0x80));
    DrawQuad(0.65f, 0.3f, 0.95f, 0.45f, 0x40FFFF00);
    Render::SetRenderFlags(0x1002 | AlphaRef(0x20));
    DrawQuad(0.65f, 0.5f, 0.95f, 0.7f, 0x40FFFF00);
    ExpectQuad(want, 0.65f, 0.5f, 0.95f, 0.7f, solid(0xFFFFFF00));

    // No colour write: nothing shows.
    Render::SetRenderFlags(0x1002 | kNoColourWrite);
    DrawQuad(0.0f, 0.0f, 1.0f, 0.75f, 0xFFFF00FF);

    const std::vector<u32> frame = Finish();
    EXPECT_TRUE(GfxGolden::Matches("render_flags_quads", frame, want, 3));
}

TEST_F(RenderScene, ColourWriteStandInOnCardsWithoutTheMaskShowsNothingEither) {
    Dx::colorWriteEnable.Set(false);
    Begin();
    Render::SetOrtho(0, 1, 0, 0.75f, -1, 1, false);
    Render::SetRenderFlags(0x1002);
    DrawQuad(0, 0, 0.5f, 0.75f, 0xFF2040C0);
    Render::SetRenderFlags(0x1002 | kNoColourWrite);  // blend mode 15: keep what is there
    DrawQuad(0, 0, 1, 0.75f, 0xFFFF00FF);
    Picture want(kWidth, kHeight, 0xFF000000);
    ExpectQuad(want, 0, 0, 0.5f, 0.75f, [](u32) { return 0xFF2040C0u; });
    EXPECT_TRUE(GfxGolden::Matches("render_flags_no_colour_write", Finish(), want, 3));
}

// A unit box from -1 to 1, one face at a time, with outward normals.
struct Face {
    Vec3 normal, u, v;  // the face's centre is the normal; u and v span it
};
const Face kFaces[6] = {
    {Vec3(1, 0, 0), Vec3(0, 0, 1), Vec3(0, 1, 0)},  {Vec3(-1, 0, 0), Vec3(0, 0, -1), Vec3(0, 1, 0)},
    {Vec3(0, 1, 0), Vec3(1, 0, 0), Vec3(0, 0, 1)},  {Vec3(0, -1, 0), Vec3(1, 0, 0), Vec3(0, 0, -1)},
    {Vec3(0, 0, 1), Vec3(-1, 0, 0), Vec3(0, 1, 0)}, {Vec3(0, 0, -1), Vec3(1, 0, 0), Vec3(0, 1, 0)},
};

Vec3 Corner(const Face& f, f32 a, f32 b) { return f.normal + f.u * a + f.v * b; }

TEST_F(RenderScene, ALitBoxUnderAPerspectiveCamera) {
    Begin();
    const Vec3 eye(3.0f, 2.5f, -4.0f);
    Render::MakePerspective(0.9f, 0.75f, 0.5f, 50.0f, false);
    Render::LookAt(eye, Vec3(0, 0, 0), Vec3(0, 1, 0));
    // The box turned a little about y, drawn at the origin.
    const f32 t = 0.4f;
    const Render::AxisFrame frame{Vec3(std::cos(t), 0, -std::sin(t)), Vec3(0, 1, 0), Vec3(std::sin(t), 0, std::cos(t)),
                                  Vec3(0, 0, 0)};
    Render::SetWorldFromAxes(frame, 1.0f);
    const Vec3 light(0.0f, -0.6f, 0.8f);  // the way the light travels
    Render::SetSunLight(light, 0.6f, 0.45f, 0.3f, 0.1f, 0.1f, 0.3f);
    Render::SetRenderState(D3DRS_LIGHTING, 1);
    Render::SetRenderFlags(kNoCull);  // depth mode 0: the near faces hide the far ones

    std::vector<NormalVertex> vertices;
    for (const Face& f : kFaces) {
        const Vec3 c[4] = {Corner(f, -1, -1), Corner(f, 1, -1), Corner(f, 1, 1), Corner(f, -1, 1)};
        for (int i : {0, 1, 2, 0, 2, 3}) vertices.push_back({c[i].x, c[i].y, c[i].z, f.normal.x, f.normal.y, f.normal.z});
    }
    Device::device->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL);
    ASSERT_EQ(Device::device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 12, vertices.data(), sizeof(NormalVertex)), D3D_OK);

    // Expected: the faces turned towards the eye, each flat-lit by the
    // global ambient (as the device got it, in bytes) plus the sun.
    Picture want(kWidth, kHeight, 0xFF000000);
    const Matrix44& wvp = Render::GetTransforms().worldViewProjection;
    const u32 ambient = Render::CachedRenderState(D3DRS_AMBIENT);
    int facing = 0;
    for (const Face& f : kFaces) {
        Vec3 n, centre;
        Vec3::Rotate(n, f.normal, Matrix43{{{frame.x.x, frame.x.y, frame.x.z},
                                             {frame.y.x, frame.y.y, frame.y.z},
                                             {frame.z.x, frame.z.y, frame.z.z},
                                             {0, 0, 0}}});
        centre = n;  // a unit box: the face centre is its normal
        if (Vec3::Dot(n, eye - centre) <= 0.0f) continue;
        ++facing;
        const f32 nl = std::fmax(0.0f, -Vec3::Dot(n, light));
        const f32 r = f32((ambient >> 16) & 0xFF) / 255.0f + 0.6f * nl;
        const f32 g = f32((ambient >> 8) & 0xFF) / 255.0f + 0.45f * nl;
        const f32 b = f32(ambient & 0xFF) / 255.0f + 0.3f * nl;
        const D3DCOLOR colour = GfxGolden::Argb(1, r, g, b);
        RefVertex s[4];
        const f32 ab[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (int i = 0; i < 4; ++i) {
            const Vec3 p = Corner(f, ab[i][0], ab[i][1]);
            Vec4 clip;
            Vec4::Transform(clip, Vec4(p.x, p.y, p.z, 1), wvp);
            s[i] = {(clip.x / clip.w + 1.0f) * 0.5f * kWidth, (1.0f - clip.y / clip.w) * 0.5f * kHeight, {}};
        }
        auto flat = [colour](const f32*, u32, u32) { return colour; };
        FillTriangle(want, s[0], s[1], s[2], flat);
        FillTriangle(want, s[0], s[2], s[3], flat);
    }
    EXPECT_EQ(facing, 3);
    EXPECT_TRUE(GfxGolden::Matches("render_lit_box", Finish(), want, 3));
}

TEST_F(RenderScene, WireframeFlagDrawsOnlyEdges) {
    Begin();
    Render::SetOrtho(0, 1, 0, 0.75f, -1, 1, false);
    Render::SetRenderFlags(0x1002 | kWireframe);
    DrawQuad(0.2f, 0.2f, 0.8f, 0.6f, 0xFFFFFFFF);
    const std::vector<u32> frame = Finish();
    ASSERT_EQ(frame.size(), size_t(kWidth * kHeight));
    // The middle of the quad stays black; its outline is drawn.
    EXPECT_EQ(frame[(kHeight / 2) * kWidth + kWidth / 2] & 0xFFFFFF, 0u);
    u32 lit = 0;
    for (u32 p : frame) lit += (p & 0xFFFFFF) != 0 ? 1 : 0;
    EXPECT_GT(lit, 40u);
    EXPECT_LT(lit, 400u);
}

}  // namespace
