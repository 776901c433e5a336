// The fixed-function pipeline as generated programs: packed keys, golden
// pictures of stage operations, camera-space texture coordinates, projected
// coordinates, linear vertex fog and a directional light, and the program
// cache warmed before the first draw.
#include "tests/platform/gfx_gl_golden.h"

#include "platform/gfx/gl/fixed_function_key.h"
#include "platform/gfx/gl/gl_device.h"
#include "platform/gfx/warm_up.h"

using GfxGolden::FillRect;
using GfxGolden::FillTriangle;
using GfxGolden::Picture;
using GfxGolden::RefVertex;
using GfxGolden::Rig;
using namespace Gfx::Gl;

namespace {

// The default device state of a device with a depth buffer.
Gfx::DeviceState DefaultState() {
    // The state comes back by value, copied out before the rig and its device go at the end of the
    // function, so the tests can change it freely with no device open. If the device is not a
    // BaseDevice, the result is an empty, zeroed state, not the Direct3D defaults.
    Rig rig;
    GfxTest::OpenRecording(rig);
    auto* base = dynamic_cast<Gfx::BaseDevice*>(rig.device);
    return base ? base->State() : Gfx::DeviceState{};
}

// Turns a format code into the layout the key is made from. A refused code is reported with EXPECT
// because a function that returns a value cannot use ASSERT; the test then goes on with whatever
// the layout holds.
Gfx::VertexLayout Fvf(u32 fvf) {
    Gfx::VertexLayout l;
    EXPECT_TRUE(Gfx::LayoutFromFvf(fvf, &l));
    return l;
}

// The braces clear all sixteen entries, so only the diagonal is left to set.
D3DMATRIX Identity() {
    D3DMATRIX m{};
    for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
    return m;
}

// Members stand in the order the vertex format prescribes: position, normal, diffuse. The colour
// is last on purpose: the first 24 bytes alone are a valid vertex of the format without a colour,
// and the lighting test relies on that when it copies vertices.
struct LitVertex {
    f32 x, y, z;
    f32 nx, ny, nz;
    D3DCOLOR colour;
};

}  // namespace

// Stage 2 asks for a modulate and has a texture, yet its word must stay 0 because stage 1 is
// disabled. Stage 1 itself keeps only the disable operation. States that differ only behind a
// disabled stage therefore share one key and one program.
TEST(GfxFixedFunctionKey, StagesStopAtTheFirstDisabledOne) {
    Gfx::DeviceState s = DefaultState();
    s.stage[1][D3DTSS_COLOROP] = D3DTOP_DISABLE;
    s.stage[2][D3DTSS_COLOROP] = D3DTOP_MODULATE;
    // Stages not listed here get the zero value of StageTexture.
    const StageTexture textures[kFixedStages] = {kTexture2D, kTexture2D, kTexture2D};
    FixedFunctionKey k = MakeFixedFunctionKey(s, Fvf(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1), textures);
    EXPECT_TRUE(k.stage[0] & FfStage::kTextured);
    EXPECT_EQ(k.stage[1], D3DTOP_DISABLE);
    EXPECT_EQ(k.stage[2], 0u);
}

// State b starts as a copy of a and gathers changes that stay in place from one check to the next.
// Equal keys mean that both states can share a program, so each EXPECT_EQ says a setting is left
// out of the key and each EXPECT_NE says it must be in it.
TEST(GfxFixedFunctionKey, WhatDoesNotChangeTheProgramStaysOutOfTheKey) {
    const StageTexture textures[kFixedStages] = {kTexture2D};
    const Gfx::VertexLayout layout = Fvf(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    Gfx::DeviceState a = DefaultState();
    // Lighting is on by default in Direct3D. With it on, the material source set below and the
    // normal in the later layout would count, and the equal comparisons would no longer hold.
    a.render[D3DRS_LIGHTING] = 0;
    Gfx::DeviceState b = a;
    // The reference value, the two colours and the world translation are numbers a program can be
    // handed at draw time. If one of them entered the key, every new value would make another
    // program.
    b.render[D3DRS_ALPHAREF] = 77;
    b.render[D3DRS_FOGCOLOR] = 0xFF123456;
    b.render[D3DRS_TEXTUREFACTOR] = 0x80808080;
    b.world.m[3][0] = 5.0f;
    // Material sources matter only while lighting is on.
    b.render[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_MATERIAL;
    EXPECT_EQ(MakeFixedFunctionKey(a, layout, textures), MakeFixedFunctionKey(b, layout, textures));
    // An alpha test that always passes is no test.
    b.render[D3DRS_ALPHATESTENABLE] = 1;
    // With the test enabled, the comparison decides: ALWAYS rejects no pixel and must give the
    // same key as no test at all.
    b.render[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    EXPECT_EQ(MakeFixedFunctionKey(a, layout, textures), MakeFixedFunctionKey(b, layout, textures));
    // GREATER can reject pixels, so the program needs the test in it and the key has to change.
    b.render[D3DRS_ALPHAFUNC] = D3DCMP_GREATER;
    EXPECT_NE(MakeFixedFunctionKey(a, layout, textures), MakeFixedFunctionKey(b, layout, textures));
    // A texture set no stage reads, or a normal without lighting, makes no new program.
    EXPECT_EQ(MakeFixedFunctionKey(a, layout, textures),
              MakeFixedFunctionKey(a, Fvf(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX2), textures));
    // Its size does when a stage reads it.
    EXPECT_NE(MakeFixedFunctionKey(a, layout, textures),
              MakeFixedFunctionKey(a, Fvf(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE3(0)),
                                   textures));
}

// First a stage that has a texture but never reads it, then a stage that reads a texture it does
// not have. Neither may end up with a sampling program.
TEST(GfxFixedFunctionKey, TextureBitsOnlyForStagesThatSample) {
    Gfx::DeviceState s = DefaultState();
    const StageTexture textures[kFixedStages] = {kTexture2D};
    const Gfx::VertexLayout layout = Fvf(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    // Both operations have to move to the second argument. By default the colour and the alpha
    // operation of stage 0 each read the texture through their first argument, so either one left
    // alone would still sample.
    s.stage[0][D3DTSS_COLOROP] = D3DTOP_SELECTARG2;
    s.stage[0][D3DTSS_ALPHAOP] = D3DTOP_SELECTARG2;
    // A transform of the coordinates is asked for as well, to show that it leaves no trace in the
    // key while nothing is sampled.
    s.stage[0][D3DTSS_TEXTURETRANSFORMFLAGS] = D3DTTFF_COUNT2;
    FixedFunctionKey k = MakeFixedFunctionKey(s, layout, textures);
    EXPECT_FALSE(k.stage[0] & FfStage::kTextured);
    // The shift drops the lower fields of the stage word, so everything from kSetShift upwards is
    // checked to be zero at once.
    EXPECT_EQ(k.stage[0] >> FfStage::kSetShift, 0u);
    // A stage that reads a texture it lacks passes the current colour on.
    s.stage[0][D3DTSS_COLOROP] = D3DTOP_MODULATE;
    // Same state, but no stage has a texture now.
    const StageTexture none[kFixedStages] = {};
    k = MakeFixedFunctionKey(s, layout, none);
    // The low five bits of a stage word hold the colour operation. The requested modulate has been
    // replaced by select argument 1, with that argument set to the current colour, which at stage
    // 0 is the diffuse colour.
    EXPECT_EQ(k.stage[0] & 0x1F, D3DTOP_SELECTARG1);
    EXPECT_EQ(FfArgs::Get(k.args[0], FfArgs::kColourArg1), D3DTA_CURRENT);
}

TEST(GfxFixedFunctionKey, FogKinds) {
    // The vertex format and the fog modes go in; the fog kind and the range bit expected in the
    // key come out.
    struct Case {
        u32 fvf, vertexMode, tableMode;
        bool range;
        u32 expect;
        bool rangeInKey;
    };
    // Fog is enabled in every row. Range is asked for in three rows but expected in the key in
    // just one, where vertex fog is worked out for untransformed vertices: table fog ignores it,
    // and screen-space vertices bring their factor with them.
    const Case cases[] = {
        {D3DFVF_XYZ | D3DFVF_DIFFUSE, D3DFOG_LINEAR, D3DFOG_NONE, false, kFogLinear, false},
        {D3DFVF_XYZ | D3DFVF_DIFFUSE, D3DFOG_LINEAR, D3DFOG_NONE, true, kFogLinear, true},
        // Table fog wins over vertex fog and is made per pixel, range or not.
        {D3DFVF_XYZ | D3DFVF_DIFFUSE, D3DFOG_LINEAR, D3DFOG_EXP, true, kFogTableExp, false},
        {D3DFVF_XYZ | D3DFVF_DIFFUSE, D3DFOG_NONE, D3DFOG_NONE, false, kFogNone, false},
        {D3DFVF_XYZ | D3DFVF_SPECULAR, D3DFOG_NONE, D3DFOG_NONE, false, kFogFromSpecularAlpha, false},
        {D3DFVF_XYZRHW | D3DFVF_SPECULAR, D3DFOG_LINEAR, D3DFOG_NONE, true, kFogFromSpecularAlpha, false},
        // Screen-space vertices take table fog from their depth, not their specular alpha.
        {D3DFVF_XYZRHW | D3DFVF_SPECULAR, D3DFOG_NONE, D3DFOG_LINEAR, false, kFogTableLinear, false},
    };
    for (const Case& c : cases) {
        Gfx::DeviceState s = DefaultState();
        s.render[D3DRS_FOGENABLE] = 1;
        s.render[D3DRS_FOGVERTEXMODE] = c.vertexMode;
        s.render[D3DRS_FOGTABLEMODE] = c.tableMode;
        s.render[D3DRS_RANGEFOGENABLE] = c.range;
        // No textures, so the rows differ in vertex format and fog settings only.
        const StageTexture none[kFixedStages] = {};
        FixedFunctionKey k = MakeFixedFunctionKey(s, Fvf(c.fvf), none);
        // The fog kind takes three bits of the vertex word. The range flag is checked separately
        // because it sits in the lights word.
        EXPECT_EQ((k.vertex >> FfVertex::kFogShift) & 7, c.expect) << std::hex << c.fvf;
        EXPECT_EQ((k.lights & FfLights::kRangeFog) != 0, c.rangeInKey) << std::hex << c.fvf;
    }
}

// Each case draws one rectangle with stage 0 set up differently and compares it with the same
// formula worked out here per channel. A new rig for each case keeps state from leaking into the
// next.
TEST(GfxGlFixedFunction, StageOperationsAndModulate2x) {
    struct Case {
        const char* name;
        u32 op, arg1, arg2;
        D3DCOLOR texel, diffuse, factor;
    };
    // In the first case red is 2 * 128/255 * 96/255, about 0.378, or 96 of 255. In the saturating
    // case red is 2 * (192/255) squared, about 1.13 and past full, while blue, 2 * 192/255 *
    // 64/255, stays at about 0.378; one picture shows both the clamp and an unclamped channel.
    const Case cases[] = {
        {"modulate2x", D3DTOP_MODULATE2X, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0xFF808080, 0xFF604020, 0},
        {"modulate2x_saturates", D3DTOP_MODULATE2X, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0xFFC0C0C0, 0xFFC0A040, 0},
        {"modulate", D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0xFF808080, 0xFF604020, 0},
        {"select_arg2", D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0xFF808080, 0xFF604020, 0},
        {"texture_factor", D3DTOP_MODULATE, D3DTA_TFACTOR, D3DTA_DIFFUSE, 0xFF808080, 0xFFFFFFFF, 0xFF20C0FF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        GOLDEN_OPEN_OR_SKIP(rig);
        IDirect3DDevice9* d = rig.device;
        // All four texels are equal, so neither the filter nor the coordinates can influence the
        // result.
        IDirect3DTexture9* t = GfxGolden::MakeTexture(d, 2, 2, 1, D3DFMT_A8R8G8B8, [&](u32, u32, u32) { return c.texel; });
        ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
        ASSERT_EQ(d->BeginScene(), D3D_OK);
        d->SetRenderState(D3DRS_LIGHTING, 0);
        // Set in every case, though only the texture_factor case has an argument that reads it.
        d->SetRenderState(D3DRS_TEXTUREFACTOR, c.factor);
        d->SetTexture(0, t);
        d->SetTextureStageState(0, D3DTSS_COLOROP, c.op);
        d->SetTextureStageState(0, D3DTSS_COLORARG1, c.arg1);
        d->SetTextureStageState(0, D3DTSS_COLORARG2, c.arg2);
        // Corners at half positions fall between pixel centres, which Direct3D 9 puts at whole
        // numbers. Pixels 8 to 55 are covered in both directions and none lies on an edge.
        GfxGolden::DrawScreenRect(d, 7.5f, 7.5f, 55.5f, 55.5f, c.diffuse);
        std::vector<u32> frame = GfxGolden::Finish(d);
        // Reads one channel of whichever colour the argument names, scaled to 0..1. Anything other
        // than texture or texture factor counts as diffuse, which is enough for the arguments in
        // the table.
        auto value = [&](u32 arg, int shift) {
            const D3DCOLOR src = arg == D3DTA_TEXTURE ? c.texel : arg == D3DTA_TFACTOR ? c.factor : c.diffuse;
            return GfxGolden::Channel(src, shift) / 255.0f;
        };
        f32 out[3];
        const int shifts[3] = {16, 8, 0};
        for (int i = 0; i < 3; ++i) {
            const f32 a = value(c.arg1, shifts[i]), b = value(c.arg2, shifts[i]);
            // The last branch stands for SELECTARG2, the one remaining operation in the table. A
            // new case with another operation needs its own branch here, or it would be compared
            // with its second argument.
            out[i] = c.op == D3DTOP_MODULATE2X ? 2.0f * a * b : c.op == D3DTOP_MODULATE ? a * b : b;
        }
        Picture want(64, 64, 0xFF000000);
        FillRect(want, 7.5f, 7.5f, 55.5f, 55.5f, GfxGolden::Argb(1.0f, out[0], out[1], out[2]));
        EXPECT_TRUE(GfxGolden::Matches(std::string("stage_") + c.name, frame, want, 2));
        t->Release();
    }
}

// The vertices carry a position and nothing else; the texture coordinates have to come from that
// position through the texture matrix. Four differently coloured texels make a flipped or shifted
// axis visible.
TEST(GfxGlFixedFunction, CameraSpaceTextureCoordinates) {
    Rig rig;
    GOLDEN_OPEN_OR_SKIP(rig);
    IDirect3DDevice9* d = rig.device;
    const D3DCOLOR texels[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    IDirect3DTexture9* t =
        GfxGolden::MakeTexture(d, 2, 2, 1, D3DFMT_A8R8G8B8, [&](u32, u32 x, u32 y) { return texels[y * 2 + x]; });
    ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
    ASSERT_EQ(d->BeginScene(), D3D_OK);
    d->SetRenderState(D3DRS_LIGHTING, 0);
    // The test is about coordinates, so the winding of the strip is kept from mattering.
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d->SetTexture(0, t);
    // Point sampling gives each quadrant one solid colour; blended texels could not be compared
    // exactly.
    GfxGolden::PointSampling(d);
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    // u = x / 2 + 1/2 and v = -y / 2 + 1/2 of the camera-space position.
    d->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEPOSITION);
    d->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    // Positions are row vectors with w = 1, so row 3 is the offset. The corner (-1, 1) gives u =
    // -0.5 + 0.5 = 0 and v = -0.5 + 0.5 = 0, the red texel; the corner (1, -1) gives (1, 1), the
    // white one.
    D3DMATRIX tm{};
    tm.m[0][0] = 0.5f;
    tm.m[1][1] = -0.5f;
    tm.m[2][2] = 1.0f;
    tm.m[3][0] = 0.5f;
    tm.m[3][1] = 0.5f;
    tm.m[3][3] = 1.0f;
    d->SetTransform(D3DTS_TEXTURE0, &tm);
    // World, view and projection are left at identity, so these corners are camera-space and
    // clip-space positions at once and the quad spans the target.
    const f32 q[4][3] = {{-1, 1, 0.5f}, {1, 1, 0.5f}, {-1, -1, 0.5f}, {1, -1, 0.5f}};
    d->SetFVF(D3DFVF_XYZ);
    ASSERT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, q, sizeof(q[0])), D3D_OK);
    std::vector<u32> frame = GfxGolden::Finish(d);
    Picture want(64, 64, 0xFF000000);
    for (u32 y = 0; y < 64; ++y) {
        for (u32 x = 0; x < 64; ++x) {
            // Pixel centre x lies at clip x / 32 - 1, so u = x / 64.
            const u32 tx = x < 32 ? 0 : 1, ty = y < 32 ? 0 : 1;
            want.at(x, y) = texels[ty * 2 + tx];
            // At x = 32 the coordinate is exactly 0.5, on the border of two texels, and at x = 0
            // the pixel centre lies on the edge of the quad. Rounding may decide either way, so
            // these rows and columns are not compared.
            if (x == 0 || y == 0 || x == 32 || y == 32) want.Ignore(x, y);
        }
    }
    EXPECT_TRUE(GfxGolden::Matches("camera_space", frame, want, 0));
    t->Release();
}

// Screen-space vertices carry three texture components, and the last one has to divide the other
// two.
TEST(GfxGlFixedFunction, ProjectedTextureCoordinates) {
    Rig rig;
    GOLDEN_OPEN_OR_SKIP(rig);
    IDirect3DDevice9* d = rig.device;
    const D3DCOLOR texels[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    IDirect3DTexture9* t =
        GfxGolden::MakeTexture(d, 2, 2, 1, D3DFMT_A8R8G8B8, [&](u32, u32 x, u32 y) { return texels[y * 2 + x]; });
    ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
    ASSERT_EQ(d->BeginScene(), D3D_OK);
    d->SetRenderState(D3DRS_LIGHTING, 0);
    d->SetTexture(0, t);
    GfxGolden::PointSampling(d);
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    // No count is given beside the projected flag; the divisor is the third component the vertex
    // format supplies.
    d->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_PROJECTED);
    // Coordinates (2u, 2v, 2): divided by their last component they span 0..1.
    struct V {
        f32 x, y, z, rhw, s, t, q;
    };
    // The lower right corner (2, 2, 2) becomes (1, 1) after the division. Without it the
    // coordinates would run from 0 to 2 and the default wrapping would repeat the texture twice
    // each way, which the four solid quadrants below would reveal.
    const V quad[4] = {{-0.5f, -0.5f, 0.5f, 1, 0, 0, 2}, {63.5f, -0.5f, 0.5f, 1, 2, 0, 2},
                       {-0.5f, 63.5f, 0.5f, 1, 0, 2, 2}, {63.5f, 63.5f, 0.5f, 1, 2, 2, 2}};
    d->SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE3(0));
    ASSERT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(V)), D3D_OK);
    std::vector<u32> frame = GfxGolden::Finish(d);
    Picture want(64, 64, 0xFF000000);
    // The quadrants meet at 31.5, between pixels 31 and 32. Those two pixels sample at 31.5/64 and
    // 32.5/64, clearly on either side of 0.5, so no pixel has to be ignored as in the camera-space
    // test.
    FillRect(want, -0.5f, -0.5f, 31.5f, 31.5f, texels[0]);
    FillRect(want, 31.5f, -0.5f, 63.5f, 31.5f, texels[1]);
    FillRect(want, -0.5f, 31.5f, 31.5f, 63.5f, texels[2]);
    FillRect(want, 31.5f, 31.5f, 63.5f, 63.5f, texels[3]);
    EXPECT_TRUE(GfxGolden::Matches("projected", frame, want, 0));
    t->Release();
}

// A red quad slants away from the camera under blue fog, so the red left in a pixel is its fog
// factor and the blue is the rest.
TEST(GfxGlFixedFunction, LinearVertexFog) {
    Rig rig;
    GOLDEN_OPEN_OR_SKIP(rig);
    IDirect3DDevice9* d = rig.device;
    ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
    ASSERT_EQ(d->BeginScene(), D3D_OK);
    d->SetRenderState(D3DRS_LIGHTING, 0);
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d->SetRenderState(D3DRS_FOGENABLE, 1);
    d->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
    d->SetRenderState(D3DRS_FOGCOLOR, 0xFF0000FF);
    const f32 start = 0.0f, end = 10.0f;
    // Render states are 32-bit integers; the fog distances travel as the bit pattern of the float.
    // A plain conversion to an integer would hand over a different number.
    d->SetRenderState(D3DRS_FOGSTART, std::bit_cast<u32>(start));
    d->SetRenderState(D3DRS_FOGEND, std::bit_cast<u32>(end));
    // Depth 1 at the left, 9 at the right; the projection keeps z inside 0..1.
    D3DMATRIX proj = Identity();
    // Depth 9 lands at 0.9 and depth 1 at 0.1. With a plain identity and w = 1, everything beyond
    // depth 1 would be clipped. Fog still measures the camera-space depth, not the scaled one.
    proj.m[2][2] = 0.1f;
    d->SetTransform(D3DTS_PROJECTION, &proj);
    struct V {
        f32 x, y, z;
        D3DCOLOR c;
    };
    // Screen columns -0.5 and 63.5 turned into clip space, -1.015625 and 0.984375, so that the
    // left and right vertices sit half a pixel outside the first and last pixel centres. Above and
    // below, 1.1 simply overshoots the target.
    const f32 l = -0.5f / 32.0f - 1.0f, r = 63.5f / 32.0f - 1.0f;
    const V quad[4] = {{l, 1.1f, 1.0f, 0xFFFF0000}, {r, 1.1f, 9.0f, 0xFFFF0000}, {l, -1.1f, 1.0f, 0xFFFF0000},
                       {r, -1.1f, 9.0f, 0xFFFF0000}};
    d->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    ASSERT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(V)), D3D_OK);
    std::vector<u32> frame = GfxGolden::Finish(d);
    Picture want(64, 64, 0xFF000000);
    // The factor is made at the vertices ((end - z) / (end - start)) and
    // runs linearly between them.
    const f32 fl = (end - 1.0f) / (end - start), fr = (end - 9.0f) / (end - start);
    for (u32 y = 0; y < 64; ++y) {
        for (u32 x = 0; x < 64; ++x) {
            // Pixel x lies (x + 0.5) / 64 of the way from the left vertex to the right one. For x
            // = 32 that is about 0.508, which gives a factor of 0.9 - 0.8 * 0.508, about 0.494.
            const f32 t = (static_cast<f32>(x) + 0.5f) / 64.0f;
            const f32 f = fl + (fr - fl) * t;
            want.at(x, y) = GfxGolden::Argb(1.0f, f, 0.0f, 1.0f - f);
        }
    }
    EXPECT_TRUE(GfxGolden::Matches("fog_linear", frame, want, 2));
}

// Four squares with different normals are lit by one light, once with the material's diffuse
// colour and once with the colour in the vertices.
TEST(GfxGlFixedFunction, DirectionalLightWithMaterialAndAmbient) {
    struct Case {
        const char* name;
        u32 fvf;
        D3DCOLOR vertexColour;
    };
    // The first format has no diffuse component, so its colour of 0 never reaches the device.
    const Case cases[] = {{"material", D3DFVF_XYZ | D3DFVF_NORMAL, 0},
                          {"colour_vertex", D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE, 0xFF00FF80}};
    // All of unit length. Against the light below they give the cosines 1, 0.8, 0.6 and, for the
    // one facing away, -1, which is held at 0.
    const f32 normals[4][3] = {{0, 0, -1}, {0.6f, 0, -0.8f}, {0, -0.8f, -0.6f}, {0, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        GOLDEN_OPEN_OR_SKIP(rig);
        IDirect3DDevice9* d = rig.device;
        ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
        ASSERT_EQ(d->BeginScene(), D3D_OK);
        d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        d->SetRenderState(D3DRS_LIGHTING, 1);
        // Ambient light of 32 out of 255 in each channel, multiplied by a material ambient of 1.
        // It shows alone on the square that faces away.
        d->SetRenderState(D3DRS_AMBIENT, 0x00202020);
        D3DMATERIAL9 m{};
        m.Diffuse = {1, 1, 1, 1};
        m.Ambient = {1, 1, 1, 1};
        d->SetMaterial(&m);
        D3DLIGHT9 light{};
        light.Type = D3DLIGHT_DIRECTIONAL;
        light.Diffuse = {1.0f, 0.5f, 0.25f, 0};
        light.Direction = {0, 0, 1};  // into the screen, lighting faces that look at the camera
        d->SetLight(0, &light);
        // Describing a light does not switch it on; both calls are needed.
        d->LightEnable(0, 1);
        d->SetFVF(c.fvf);
        Picture want(64, 64, 0xFF000000);
        for (u32 i = 0; i < 4; ++i) {
            // Square i goes to column i % 2 and row i / 2, so its corner is at 3.5 or 35.5 and the
            // 24-pixel squares never touch. The next lines turn the corners into clip space, as
            // all transforms are at identity.
            const f32 sx = static_cast<f32>(i % 2) * 32.0f + 3.5f, sy = static_cast<f32>(i / 2) * 32.0f + 3.5f;
            const f32 x0 = sx / 32.0f - 1.0f, x1 = (sx + 24.0f) / 32.0f - 1.0f;
            const f32 y0 = 1.0f - sy / 32.0f, y1 = 1.0f - (sy + 24.0f) / 32.0f;
            const f32* n = normals[i];
            LitVertex v[4] = {{x0, y0, 0.5f, n[0], n[1], n[2], c.vertexColour},
                              {x1, y0, 0.5f, n[0], n[1], n[2], c.vertexColour},
                              {x0, y1, 0.5f, n[0], n[1], n[2], c.vertexColour},
                              {x1, y1, 0.5f, n[0], n[1], n[2], c.vertexColour}};
            // 28 bytes with the colour, 24 without. Copying only the first stride bytes of each
            // vertex cuts the trailing colour off, so one vertex array serves both formats.
            const u32 stride = (c.fvf & D3DFVF_DIFFUSE) ? sizeof(LitVertex) : 24;
            std::vector<u8> bytes(4 * stride);
            for (u32 k = 0; k < 4; ++k) std::memcpy(bytes.data() + k * stride, &v[k], stride);
            ASSERT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, bytes.data(), stride), D3D_OK);
            // The light travels along +z, so the direction towards it is (0, 0, -1) and the dot
            // product with the normal is just -n[2].
            const f32 nl = std::fmax(0.0f, -n[2]);
            f32 diffuse[3] = {1, 1, 1};
            // A vertex colour takes the place of the material's diffuse colour by default, while
            // ambient still comes from the material. That is why only the diffuse part changes
            // here.
            if (c.fvf & D3DFVF_DIFFUSE) {
                diffuse[0] = GfxGolden::Channel(c.vertexColour, 16) / 255.0f;
                diffuse[1] = GfxGolden::Channel(c.vertexColour, 8) / 255.0f;
                diffuse[2] = GfxGolden::Channel(c.vertexColour, 0) / 255.0f;
            }
            const f32 ambient = 32.0f / 255.0f;
            // For the second normal in the material case red is 0.125 + 0.8, green 0.125 + 0.5 *
            // 0.8 and blue 0.125 + 0.25 * 0.8, about 0.93, 0.53 and 0.33.
            FillRect(want, sx, sy, sx + 24.0f, sy + 24.0f,
                     GfxGolden::Argb(1.0f, ambient + diffuse[0] * 1.0f * nl, ambient + diffuse[1] * 0.5f * nl,
                                     ambient + diffuse[2] * 0.25f * nl));
        }
        std::vector<u32> frame = GfxGolden::Finish(d);
        EXPECT_TRUE(GfxGolden::Matches(std::string("light_") + c.name, frame, want, 2));
    }
}

TEST(GfxGlFixedFunction, ProgramsAreMadeAheadOfTheFirstDraw) {
    Rig rig;
    GOLDEN_OPEN_OR_SKIP(rig);
    IDirect3DDevice9* d = rig.device;
    // The count of cached programs is not part of the Direct3D interface, so the test needs the
    // concrete device.
    auto* gl = dynamic_cast<GlDevice*>(d);
    ASSERT_NE(gl, nullptr);
    // Has to match the state of the draw further down. Any difference that reaches the key would
    // make the draw add a program of its own.
    d->SetRenderState(D3DRS_LIGHTING, 0);
    d->SetFVF(GfxGolden::kScreenFvf);
    // Later counts are relative to this one, so programs the device may already hold do not
    // matter.
    const size_t before = gl->CachedPrograms();
    ASSERT_EQ(Gfx::PrepareCurrentState(d), D3D_OK);
    EXPECT_EQ(gl->CachedPrograms(), before + 1);
    // The same state again must find the cached program, not add a second one.
    ASSERT_EQ(Gfx::PrepareCurrentState(d), D3D_OK);
    EXPECT_EQ(gl->CachedPrograms(), before + 1);
    // The draw finds its program made.
    ASSERT_EQ(d->BeginScene(), D3D_OK);
    GfxGolden::DrawScreenRect(d, 0, 0, 8, 8, 0xFFFFFFFF);
    ASSERT_EQ(d->EndScene(), D3D_OK);
    EXPECT_EQ(gl->CachedPrograms(), before + 1);
    // A different state is a different program.
    d->SetRenderState(D3DRS_FOGENABLE, 1);
    // The device is asked only after all three settings are in place, so their order does not
    // matter and exactly one program is added.
    d->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    d->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
    ASSERT_EQ(Gfx::PrepareCurrentState(d), D3D_OK);
    EXPECT_EQ(gl->CachedPrograms(), before + 2);
    // No position, nothing to make.
    d->SetFVF(D3DFVF_DIFFUSE);
    EXPECT_EQ(Gfx::PrepareCurrentState(d), D3DERR_INVALIDCALL);
}

// Walks 4 vertex formats, 6 colour operations, 4 alpha operations and 4 variants, 384 states in
// all, and only asks for each program to be prepared. Nothing is drawn and no picture is compared.
TEST(GfxGlFixedFunction, EveryStageCombinationTheGameUsesCompiles) {
    Rig rig;
    GOLDEN_OPEN_OR_SKIP(rig);
    IDirect3DDevice9* d = rig.device;
    IDirect3DTexture9* t = GfxGolden::MakeTexture(d, 4, 4, 1, D3DFMT_A8R8G8B8, [](u32, u32, u32) { return 0xFFFFFFFFu; });
    IDirect3DCubeTexture9* cube = nullptr;
    ASSERT_EQ(d->CreateCubeTexture(4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &cube, nullptr), D3D_OK);
    const u32 colourOps[] = {D3DTOP_MODULATE, D3DTOP_MODULATE2X, D3DTOP_SELECTARG1, D3DTOP_SELECTARG2,
                             D3DTOP_ADD, D3DTOP_BLENDTEXTUREALPHA};
    const u32 alphaOps[] = {D3DTOP_MODULATE, D3DTOP_SELECTARG1, D3DTOP_SELECTARG2, D3DTOP_DISABLE};
    const u32 fvfs[] = {D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX2, D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1,
                        D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1,
                        D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1};
    u32 made = 0;
    for (u32 fvf : fvfs) {
        for (u32 colourOp : colourOps) {
            for (u32 alphaOp : alphaOps) {
                // Bit 0 turns on specular, the alpha test and camera-space coordinates for stage
                // 1; bit 1 turns on fog and puts the cube texture there. Variant 3 has both and
                // adds projection.
                for (u32 variant = 0; variant < 4; ++variant) {
                    d->SetFVF(fvf);
                    d->SetRenderState(D3DRS_LIGHTING, (fvf & D3DFVF_NORMAL) ? 1 : 0);
                    d->LightEnable(0, 1);
                    d->SetRenderState(D3DRS_SPECULARENABLE, variant & 1);
                    d->SetRenderState(D3DRS_FOGENABLE, variant >> 1);
                    d->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
                    d->SetRenderState(D3DRS_ALPHATESTENABLE, variant & 1);
                    d->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
                    d->SetTexture(0, t);
                    d->SetTexture(1, (variant & 2) ? static_cast<IDirect3DBaseTexture9*>(cube) : t);
                    for (u32 stage = 0; stage < 2; ++stage) {
                        d->SetTextureStageState(stage, D3DTSS_COLOROP, colourOp);
                        d->SetTextureStageState(stage, D3DTSS_ALPHAOP, alphaOp);
                    }
                    // Three of the four formats carry only coordinate set 0. Index 1 then names a
                    // set the vertices lack, and preparing must succeed all the same.
                    d->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX,
                                            (variant & 1) ? D3DTSS_TCI_CAMERASPACEPOSITION : 1);
                    d->SetTextureStageState(1, D3DTSS_TEXTURETRANSFORMFLAGS,
                                            variant == 3 ? D3DTTFF_COUNT2 | D3DTTFF_PROJECTED : D3DTTFF_COUNT2);
                    // EXPECT lets the loop run on after a failure, and the message names the
                    // format, operations and variant that failed.
                    EXPECT_EQ(Gfx::PrepareCurrentState(d), D3D_OK) << std::hex << fvf << " " << colourOp << " "
                                                                   << alphaOp << " " << variant;
                    ++made;
                }
            }
        }
    }
    // Counts the states tried, not distinct programs; it guards against loops that never ran.
    EXPECT_GT(made, 0u);
    d->SetTexture(0, nullptr);
    d->SetTexture(1, nullptr);
    cube->Release();
    t->Release();
}

// Draws the same vertices with the specular colour switched off and on. No texture is bound, so
// the default stage 0 passes the diffuse colour through unchanged.
TEST(GfxGlFixedFunction, SpecularColourAddsWhenEnabled) {
    for (u32 enable : {0u, 1u}) {
        SCOPED_TRACE(enable);
        Rig rig;
        GOLDEN_OPEN_OR_SKIP(rig);
        IDirect3DDevice9* d = rig.device;
        ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
        ASSERT_EQ(d->BeginScene(), D3D_OK);
        d->SetRenderState(D3DRS_LIGHTING, 0);
        d->SetRenderState(D3DRS_SPECULARENABLE, enable);
        struct V {
            f32 x, y, z, rhw;
            D3DCOLOR diffuse, specular;
        };
        // The specular colour has red, green and blue that differ, so a swapped channel would
        // show, and blue is large enough to overflow.
        const D3DCOLOR dif = 0xFF404080, specularColour = 0x00206090;
        const V q[4] = {{7.5f, 7.5f, 0.5f, 1, dif, specularColour}, {55.5f, 7.5f, 0.5f, 1, dif, specularColour},
                        {7.5f, 55.5f, 0.5f, 1, dif, specularColour}, {55.5f, 55.5f, 0.5f, 1, dif, specularColour}};
        d->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR);
        ASSERT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, q, sizeof(V)), D3D_OK);
        std::vector<u32> frame = GfxGolden::Finish(d);
        Picture want(64, 64, 0xFF000000);
        // Red 0x40 + 0x20, green 0x40 + 0x60, blue 0x80 + 0x90 saturates.
        FillRect(want, 7.5f, 7.5f, 55.5f, 55.5f, enable ? 0xFF60A0FFu : dif);
        EXPECT_TRUE(GfxGolden::Matches("specular_" + std::to_string(enable), frame, want, 1));
    }
}
