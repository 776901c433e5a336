// Render states on the OpenGL device, as golden pictures: culling, each
// depth function, the blend modes the game uses, stencil operations, colour
// write masks, the alpha test and Direct3D 9's pixel-centre rule.
#include "tests/platform/gfx_gl_golden.h"

using GfxGolden::FillRect;
using GfxGolden::FillTriangle;
using GfxGolden::Picture;
using GfxGolden::RefVertex;
using GfxGolden::Rig;

namespace {

// Transformed vertex; with identity matrices its x and y are clip space.
struct ClipVertex {
    f32 x, y, z;
    D3DCOLOR colour;
};
// The flags describe ClipVertex in memory, three floats of position followed by the colour.
// Changing either one alone would make the device misread the vertices.
constexpr u32 kClipFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;

// Direct3D screen position of a 64x64 viewport into clip space.
ClipVertex At(f32 sx, f32 sy, f32 z, D3DCOLOR c) { return {sx / 32.0f - 1.0f, 1.0f - sy / 32.0f, z, c}; }

// The array must hold three vertices for each triangle, and the scene must have begun. The
// vertices go through the device's transforms, so clip-space input relies on the matrices still
// being identity.
void DrawClipTriangles(IDirect3DDevice9* d, const ClipVertex* v, u32 triangles) {
    EXPECT_EQ(d->SetFVF(kClipFvf), D3D_OK);
    EXPECT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, triangles, v, sizeof(ClipVertex)), D3D_OK);
}

// Lighting is turned off because these vertices carry no normals and their own colour should reach
// the pixel. Call this before setting a state under test: it resets the cull mode, which CullModes
// then overrides.
void PlainStates(IDirect3DDevice9* d) {
    d->SetRenderState(D3DRS_LIGHTING, 0);
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
}

}  // namespace

TEST(GfxGlGolden, ScreenRectanglesMapTexelsToPixels) {
    // A quad from (-0.5, -0.5) over a 16x16 texture with point sampling puts
    // texel (x, y) on pixel (x, y): Direct3D 9's half-pixel rule.
    Rig rig;
    GOLDEN_OPEN_OR_SKIP(rig);
    IDirect3DDevice9* d = rig.device;
    // Red and green encode the column and row, and blue alternates like a chessboard, so a shift
    // by one texel changes the colour. Texel (3, 2) is 0xFF3020FF. The same function fills the
    // texture and the expected picture.
    auto texel = [](u32, u32 x, u32 y) { return 0xFF000000u | (x * 16u) << 16 | (y * 16u) << 8 | ((x + y) & 1) * 255u; };
    IDirect3DTexture9* t = GfxGolden::MakeTexture(d, 16, 16, 1, D3DFMT_A8R8G8B8, texel);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
    ASSERT_EQ(d->BeginScene(), D3D_OK);
    PlainStates(d);
    d->SetTexture(0, t);
    // Point sampling makes each pixel take one texel unmixed, which the exact comparison below
    // depends on.
    GfxGolden::PointSampling(d);
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    // Pixel 3 lies 3.5 pixels from the left edge at -0.5, which is the centre of texel 3. With
    // edges at 0 and 16 the samples would fall on the borders between texels.
    GfxGolden::DrawScreenRect(d, -0.5f, -0.5f, 15.5f, 15.5f, 0xFFFFFFFF);
    std::vector<u32> frame = GfxGolden::Finish(d);
    Picture want(64, 64, 0xFF000000);
    for (u32 y = 0; y < 16; ++y) {
        for (u32 x = 0; x < 16; ++x) want.at(x, y) = texel(0, x, y);
    }
    EXPECT_TRUE(GfxGolden::Matches("texel_pixel", frame, want, 0));
    t->Release();
}

TEST(GfxGlGolden, CullModes) {
    struct Case {
        u32 cull;
        bool clockwiseShown, counterShown;
    };
    // The cull mode names the winding that is discarded, so D3DCULL_CCW keeps the clockwise red
    // triangle and D3DCULL_CW keeps the green one.
    const Case cases[] = {{D3DCULL_NONE, true, true}, {D3DCULL_CCW, true, false}, {D3DCULL_CW, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cull);
        Rig rig;
        GOLDEN_OPEN_OR_SKIP(rig);
        IDirect3DDevice9* d = rig.device;
        ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
        ASSERT_EQ(d->BeginScene(), D3D_OK);
        PlainStates(d);
        // This must follow PlainStates, which would otherwise put the mode back to D3DCULL_NONE.
        d->SetRenderState(D3DRS_CULLMODE, c.cull);
        // Clockwise on the screen (y runs down), then counter-clockwise.
        const ClipVertex v[6] = {At(7.5f, 7.5f, 0.5f, 0xFFFF0000), At(29.5f, 7.5f, 0.5f, 0xFFFF0000),
                                 At(7.5f, 29.5f, 0.5f, 0xFFFF0000), At(35.5f, 35.5f, 0.5f, 0xFF00FF00),
                                 At(35.5f, 57.5f, 0.5f, 0xFF00FF00), At(57.5f, 35.5f, 0.5f, 0xFF00FF00)};
        // Both triangles go out in one draw, so the same cull state decides about each of them.
        DrawClipTriangles(d, v, 2);
        std::vector<u32> frame = GfxGolden::Finish(d);
        Picture want(64, 64, 0xFF000000);
        auto flat = [](D3DCOLOR col) { return [col](const f32*, u32, u32) { return col; }; };
        if (c.clockwiseShown) {
            FillTriangle(want, {7.5f, 7.5f, {}}, {29.5f, 7.5f, {}}, {7.5f, 29.5f, {}}, flat(0xFFFF0000));
        }
        if (c.counterShown) {
            FillTriangle(want, {35.5f, 35.5f, {}}, {35.5f, 57.5f, {}}, {57.5f, 35.5f, {}}, flat(0xFF00FF00));
        }
        // Pixels on the long edges may go either way.
        for (u32 i = 0; i < 64; ++i) {
            for (u32 y = 0; y < 64; ++y) {
                // The red triangle's long edge joins (29.5, 7.5) and (7.5, 29.5), where x + y =
                // 37; the green one's has x + y = 93. Both pass through pixel centres, for
                // instance (20, 17). The short edges lie between centres and need no allowance.
                const f32 e1 = static_cast<f32>(i) + static_cast<f32>(y) - 37.0f;
                const f32 e2 = static_cast<f32>(i) + static_cast<f32>(y) - 93.0f;
                if (std::fabs(e1) < 1.0f || std::fabs(e2) < 1.0f) want.Ignore(i, y);
            }
        }
        EXPECT_TRUE(GfxGolden::Matches("cull_" + std::to_string(c.cull), frame, want, 0));
    }
}

TEST(GfxGlGolden, DepthFunctions) {
    // The depth buffer holds 0.5; three columns come at 0.25, 0.5 and 0.75.
    const f32 zs[3] = {0.25f, 0.5f, 0.75f};
    const D3DCOLOR colours[3] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
    // The comparison functions are consecutive values, so the loop covers all eight. Each gets a
    // new device, and with it a fresh depth buffer.
    for (u32 func = D3DCMP_NEVER; func <= D3DCMP_ALWAYS; ++func) {
        SCOPED_TRACE(func);
        Rig rig;
        GOLDEN_OPEN_OR_SKIP(rig);
        IDirect3DDevice9* d = rig.device;
        // The cleared 0.5 and the middle column's 0.5 reach the depth buffer by different routes,
        // one through Clear and one through the vertices. EQUAL, LESSEQUAL and their opposites
        // come out right only if both end up as the same stored value.
        ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 0.5f, 0), D3D_OK);
        ASSERT_EQ(d->BeginScene(), D3D_OK);
        PlainStates(d);
        d->SetRenderState(D3DRS_ZFUNC, func);
        Picture want(64, 64, 0xFF000000);
        for (u32 i = 0; i < 3; ++i) {
            // The columns cover pixels 4 to 19, 24 to 39 and 44 to 59. They do not overlap, so
            // depth written by one cannot change the result of the next.
            const f32 x0 = 3.5f + 20.0f * static_cast<f32>(i), x1 = x0 + 16.0f;
            const ClipVertex v[6] = {At(x0, 3.5f, zs[i], colours[i]), At(x1, 3.5f, zs[i], colours[i]),
                                     At(x0, 59.5f, zs[i], colours[i]), At(x0, 59.5f, zs[i], colours[i]),
                                     At(x1, 3.5f, zs[i], colours[i]), At(x1, 59.5f, zs[i], colours[i])};
            DrawClipTriangles(d, v, 2);
            const f32 z = zs[i];
            // The incoming depth stands on the left of each comparison and the stored 0.5 on the
            // right. LESSEQUAL therefore shows the columns at 0.25 and 0.5. NEVER has no term, so
            // it falls through to false and leaves the frame black.
            const bool pass = func == D3DCMP_ALWAYS || (func == D3DCMP_LESS && z < 0.5f) ||
                              (func == D3DCMP_EQUAL && z == 0.5f) || (func == D3DCMP_LESSEQUAL && z <= 0.5f) ||
                              (func == D3DCMP_GREATER && z > 0.5f) || (func == D3DCMP_NOTEQUAL && z != 0.5f) ||
                              (func == D3DCMP_GREATEREQUAL && z >= 0.5f);
            if (pass) FillRect(want, x0, 3.5f, x1, 59.5f, colours[i]);
        }
        std::vector<u32> frame = GfxGolden::Finish(d);
        EXPECT_TRUE(GfxGolden::Matches("depth_" + std::to_string(func), frame, want, 0));
    }
}

TEST(GfxGlGolden, DepthWritesFollowTheWriteSwitch) {
    for (u32 write : {0u, 1u}) {
        SCOPED_TRACE(write);
        Rig rig;
        GOLDEN_OPEN_OR_SKIP(rig);
        IDirect3DDevice9* d = rig.device;
        ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
        ASSERT_EQ(d->BeginScene(), D3D_OK);
        PlainStates(d);
        // A near square with or without depth writes, then a far full screen.
        d->SetRenderState(D3DRS_ZWRITEENABLE, write);
        // With writes on, the buffer holds 0.25 here and the later 0.75 fails the default
        // LESSEQUAL test, so the red square survives. With writes off it still holds 1.0 and blue
        // covers everything.
        GfxGolden::DrawScreenRect(d, 15.5f, 15.5f, 47.5f, 47.5f, 0xFFFF0000, 0.25f);
        // Writes are switched back on for both runs, so that the near square's draw is the one
        // difference between them.
        d->SetRenderState(D3DRS_ZWRITEENABLE, 1);
        GfxGolden::DrawScreenRect(d, -0.5f, -0.5f, 63.5f, 63.5f, 0xFF0000FF, 0.75f);
        std::vector<u32> frame = GfxGolden::Finish(d);
        Picture want(64, 64, 0xFF0000FF);
        if (write) FillRect(want, 15.5f, 15.5f, 47.5f, 47.5f, 0xFFFF0000);
        EXPECT_TRUE(GfxGolden::Matches("depth_write_" + std::to_string(write), frame, want, 0));
    }
}

TEST(GfxGlGolden, BlendModesOnAKnownBackground) {
    // The game's blend-mode table: enable, operation, source, destination.
    struct Mode {
        u32 op, src, dst;
    };
    const Mode modes[] = {
        {D3DBLENDOP_ADD, D3DBLEND_ONE, D3DBLEND_ZERO},
        {D3DBLENDOP_ADD, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
        {D3DBLENDOP_ADD, D3DBLEND_SRCALPHA, D3DBLEND_ONE},
        {D3DBLENDOP_ADD, D3DBLEND_ZERO, D3DBLEND_SRCCOLOR},
        {D3DBLENDOP_ADD, D3DBLEND_DESTCOLOR, D3DBLEND_SRCCOLOR},
        {D3DBLENDOP_ADD, D3DBLEND_ONE, D3DBLEND_INVSRCALPHA},
        {D3DBLENDOP_ADD, D3DBLEND_ONE, D3DBLEND_INVSRCCOLOR},
        {D3DBLENDOP_ADD, D3DBLEND_ZERO, D3DBLEND_INVSRCCOLOR},
        {D3DBLENDOP_REVSUBTRACT, D3DBLEND_SRCALPHA, D3DBLEND_ONE},
        {D3DBLENDOP_REVSUBTRACT, D3DBLEND_ONE, D3DBLEND_ONE},
        {D3DBLENDOP_REVSUBTRACT, D3DBLEND_DESTALPHA, D3DBLEND_SRCALPHA},
        {D3DBLENDOP_REVSUBTRACT, D3DBLEND_ONE, D3DBLEND_INVDESTALPHA},
        {D3DBLENDOP_ADD, D3DBLEND_DESTALPHA, D3DBLEND_SRCALPHA},
        {D3DBLENDOP_ADD, D3DBLEND_INVSRCALPHA, D3DBLEND_SRCALPHA},
        {D3DBLENDOP_ADD, D3DBLEND_ONE, D3DBLEND_SRCALPHA},
        {D3DBLENDOP_ADD, D3DBLEND_ZERO, D3DBLEND_ONE},
    };
    // The two alphas differ, 192 in the source and 128 in the background, so a mode that mixed up
    // source and destination alpha would give another colour.
    const D3DCOLOR background = 0x80406080, source = 0xC0A02010;
    // This gives a blend factor for one channel: s and dc are that channel's source and
    // destination values, while sa and da are the alphas. Modes with a factor not listed here
    // would need a case, as the default is 0.
    auto factor = [](u32 f, f32 s, f32 sa, f32 dc, f32 da) {
        switch (f) {
            case D3DBLEND_ZERO: return 0.0f;
            case D3DBLEND_ONE: return 1.0f;
            case D3DBLEND_SRCCOLOR: return s;
            case D3DBLEND_INVSRCCOLOR: return 1.0f - s;
            case D3DBLEND_SRCALPHA: return sa;
            case D3DBLEND_INVSRCALPHA: return 1.0f - sa;
            case D3DBLEND_DESTALPHA: return da;
            case D3DBLEND_INVDESTALPHA: return 1.0f - da;
            case D3DBLEND_DESTCOLOR: return dc;
            default: return 0.0f;
        }
    };
    Rig rig;
    GOLDEN_OPEN_OR_SKIP(rig);
    IDirect3DDevice9* d = rig.device;
    // Sixteen squares of 16x16, one a mode.
    ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, background, 1.0f, 0), D3D_OK);
    ASSERT_EQ(d->BeginScene(), D3D_OK);
    PlainStates(d);
    Picture want(64, 64, background);
    for (u32 m = 0; m < 16; ++m) {
        const Mode& mode = modes[m];
        // Mode 0 is drawn with blending disabled. Its factors are ONE and ZERO, so the formula
        // below gives the plain source colour and needs no special case.
        d->SetRenderState(D3DRS_ALPHABLENDENABLE, m != 0);
        d->SetRenderState(D3DRS_BLENDOP, mode.op);
        d->SetRenderState(D3DRS_SRCBLEND, mode.src);
        d->SetRenderState(D3DRS_DESTBLEND, mode.dst);
        // Starting at -0.5 puts the edges between pixel centres, so the squares tile the target
        // without gaps or overlap. Mode 5 runs from 15.5 to 31.5 and covers pixels 16 to 31 each
        // way. Each square thus blends with the cleared background alone.
        const f32 x0 = static_cast<f32>(m % 4) * 16.0f - 0.5f, y0 = static_cast<f32>(m / 4) * 16.0f - 0.5f;
        GfxGolden::DrawScreenRect(d, x0, y0, x0 + 16.0f, y0 + 16.0f, source);
        f32 out[4];
        const f32 sa = GfxGolden::Channel(source, 24) / 255.0f, da = GfxGolden::Channel(background, 24) / 255.0f;
        // Alpha comes first, then red, green and blue, to match the order in which Argb takes
        // out[0] to out[3].
        const int shifts[4] = {24, 16, 8, 0};
        for (int c = 0; c < 4; ++c) {
            const f32 s = GfxGolden::Channel(source, shifts[c]) / 255.0f;
            const f32 dc = GfxGolden::Channel(background, shifts[c]) / 255.0f;
            // For the alpha channel a colour factor reads alpha.
            const f32 fs = factor(mode.src, s, sa, dc, da), fd = factor(mode.dst, s, sa, dc, da);
            // REVSUBTRACT takes the source away from the destination. In mode 1 red is 160 *
            // 192/255 + 64 * 63/255, about 136. Results can leave 0..1: mode 9 gives red 64 - 160,
            // below zero, and mode 14 gives alpha 0.753 + 0.502 * 0.753 = 1.13.
            out[c] = mode.op == D3DBLENDOP_ADD ? s * fs + dc * fd : dc * fd - s * fs;
        }
        FillRect(want, x0, y0, x0 + 16.0f, y0 + 16.0f, GfxGolden::Argb(out[0], out[1], out[2], out[3]));
    }
    std::vector<u32> frame = GfxGolden::Finish(d);
    EXPECT_TRUE(GfxGolden::Matches("blend_modes", frame, want, 2, true));
}

TEST(GfxGlGolden, StencilOperations) {
    struct Case {
        const char* name;
        // The fields fail, zfail and pass are the operations for a failed stencil test, a failed
        // depth test and success in both. The last field is the stencil value the left half should
        // hold after pass 1.
        u32 clear, func, ref, fail, zfail, pass, zfunc, expect;
    };
    const u32 K = D3DSTENCILOP_KEEP;
    // The comparison reads reference first, then stored value: with 5 stored, LESS passes for
    // reference 3 and fails for 7. INVERT flips all eight bits, so 5 becomes 250. At 255 and 0 the
    // SAT operations stay put, while INCR and DECR wrap round.
    const Case cases[] = {
        {"keep", 5, D3DCMP_ALWAYS, 9, K, K, K, D3DCMP_ALWAYS, 5},
        {"zero", 5, D3DCMP_ALWAYS, 9, K, K, D3DSTENCILOP_ZERO, D3DCMP_ALWAYS, 0},
        {"replace", 5, D3DCMP_ALWAYS, 9, K, K, D3DSTENCILOP_REPLACE, D3DCMP_ALWAYS, 9},
        {"incrsat", 5, D3DCMP_ALWAYS, 9, K, K, D3DSTENCILOP_INCRSAT, D3DCMP_ALWAYS, 6},
        {"incrsat_top", 255, D3DCMP_ALWAYS, 9, K, K, D3DSTENCILOP_INCRSAT, D3DCMP_ALWAYS, 255},
        {"decrsat", 5, D3DCMP_ALWAYS, 9, K, K, D3DSTENCILOP_DECRSAT, D3DCMP_ALWAYS, 4},
        {"decrsat_bottom", 0, D3DCMP_ALWAYS, 9, K, K, D3DSTENCILOP_DECRSAT, D3DCMP_ALWAYS, 0},
        {"invert", 5, D3DCMP_ALWAYS, 9, K, K, D3DSTENCILOP_INVERT, D3DCMP_ALWAYS, 250},
        {"incr_wraps", 255, D3DCMP_ALWAYS, 9, K, K, D3DSTENCILOP_INCR, D3DCMP_ALWAYS, 0},
        {"decr_wraps", 0, D3DCMP_ALWAYS, 9, K, K, D3DSTENCILOP_DECR, D3DCMP_ALWAYS, 255},
        {"fail", 5, D3DCMP_NEVER, 9, D3DSTENCILOP_REPLACE, K, K, D3DCMP_ALWAYS, 9},
        {"depth_fail", 5, D3DCMP_ALWAYS, 9, K, D3DSTENCILOP_INCR, K, D3DCMP_NEVER, 6},
        {"less_passes", 5, D3DCMP_LESS, 3, K, K, D3DSTENCILOP_REPLACE, D3DCMP_ALWAYS, 3},
        {"less_fails", 5, D3DCMP_LESS, 7, D3DSTENCILOP_ZERO, K, D3DSTENCILOP_REPLACE, D3DCMP_ALWAYS, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        GOLDEN_OPEN_OR_SKIP(rig);
        IDirect3DDevice9* d = rig.device;
        ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF000000, 1.0f,
                           c.clear),
                  D3D_OK);
        ASSERT_EQ(d->BeginScene(), D3D_OK);
        PlainStates(d);
        // Pass 1 marks the left half without drawing colour.
        d->SetRenderState(D3DRS_STENCILENABLE, 1);
        d->SetRenderState(D3DRS_STENCILFUNC, c.func);
        d->SetRenderState(D3DRS_STENCILREF, c.ref);
        d->SetRenderState(D3DRS_STENCILFAIL, c.fail);
        d->SetRenderState(D3DRS_STENCILZFAIL, c.zfail);
        d->SetRenderState(D3DRS_STENCILPASS, c.pass);
        d->SetRenderState(D3DRS_ZFUNC, c.zfunc);
        // With colour writes off, the white rectangle changes the stencil without showing in the
        // frame, so anything visible later comes from pass 2.
        d->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
        GfxGolden::DrawScreenRect(d, -0.5f, -0.5f, 31.5f, 63.5f, 0xFFFFFFFF);
        // Pass 2 shows where the stencil holds the expected value.
        d->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
        // Pass 2 must depend on the stencil alone. The depth_fail case leaves the function at
        // NEVER, which would otherwise reject every pixel here.
        d->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
        d->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
        d->SetRenderState(D3DRS_STENCILREF, c.expect);
        // KEEP in all three places lets pass 2 read the stencil without changing it.
        d->SetRenderState(D3DRS_STENCILFAIL, K);
        d->SetRenderState(D3DRS_STENCILZFAIL, K);
        d->SetRenderState(D3DRS_STENCILPASS, K);
        GfxGolden::DrawScreenRect(d, -0.5f, -0.5f, 63.5f, 63.5f, 0xFFFFFFFF);
        std::vector<u32> frame = GfxGolden::Finish(d);
        Picture want(64, 64, 0xFF000000);
        FillRect(want, -0.5f, -0.5f, 31.5f, 63.5f, 0xFFFFFFFF);
        // Pass 1 does not touch the right half, which still holds the clear value. It turns white
        // too when that value is the expected one, as in keep, incrsat_top and decrsat_bottom.
        if (c.expect == c.clear) FillRect(want, 31.5f, -0.5f, 63.5f, 63.5f, 0xFFFFFFFF);
        EXPECT_TRUE(GfxGolden::Matches(std::string("stencil_") + c.name, frame, want, 0));
    }
}

TEST(GfxGlGolden, ColourWriteMasks) {
    const D3DCOLOR background = 0x11223344;
    // The masks cover no channel, red alone, green with alpha, the three colours without alpha,
    // and all four.
    for (u32 mask : {0x0u, 0x1u, 0x2u | 0x8u, 0x7u, 0xFu}) {
        SCOPED_TRACE(mask);
        Rig rig;
        GOLDEN_OPEN_OR_SKIP(rig);
        IDirect3DDevice9* d = rig.device;
        ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, background, 1.0f, 0), D3D_OK);
        ASSERT_EQ(d->BeginScene(), D3D_OK);
        PlainStates(d);
        d->SetRenderState(D3DRS_COLORWRITEENABLE, mask);
        GfxGolden::DrawScreenRect(d, -0.5f, -0.5f, 63.5f, 63.5f, 0xFFFFFFFF);
        std::vector<u32> frame = GfxGolden::Finish(d);
        // Bit 0 red, 1 green, 2 blue, 3 alpha.
        D3DCOLOR expect = background;
        // The mask counts from red upwards while a D3DCOLOR has blue in its lowest byte, so bit 0
        // maps to the third byte. OR is enough because white sets all bits of an enabled channel:
        // mask 0xA turns 0x11223344 into 0xFF22FF44.
        if (mask & 1) expect |= 0x00FF0000;
        if (mask & 2) expect |= 0x0000FF00;
        if (mask & 4) expect |= 0x000000FF;
        if (mask & 8) expect |= 0xFF000000;
        Picture want(64, 64, expect);
        EXPECT_TRUE(GfxGolden::Matches("colour_mask_" + std::to_string(mask), frame, want, 0, true));
    }
}

TEST(GfxGlGolden, AlphaTestAgainstTheReference) {
    struct Case {
        u32 func;
        // The alpha passed in is on the 0 to 255 scale of D3DRS_ALPHAREF, so the 128 in the rules
        // below is the 0x80 set as the reference.
        bool (*keeps)(f32 alpha8);
    };
    const Case cases[] = {
        {D3DCMP_GREATEREQUAL, [](f32 a) { return a >= 128.0f; }},
        {D3DCMP_LESS, [](f32 a) { return a < 128.0f; }},
        {D3DCMP_NEVER, [](f32) { return false; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.func);
        Rig rig;
        GOLDEN_OPEN_OR_SKIP(rig);
        IDirect3DDevice9* d = rig.device;
        ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
        ASSERT_EQ(d->BeginScene(), D3D_OK);
        PlainStates(d);
        d->SetRenderState(D3DRS_ALPHATESTENABLE, 1);
        d->SetRenderState(D3DRS_ALPHAREF, 0x80);
        d->SetRenderState(D3DRS_ALPHAFUNC, c.func);
        // Alpha runs from 0 at the left edge to 255 at the right one.
        GfxGolden::ScreenVertex q[4] = {{-0.5f, -0.5f, 0.5f, 1.0f, 0x00FFFFFF, 0, 0},
                                        {63.5f, -0.5f, 0.5f, 1.0f, 0xFFFFFFFF, 0, 0},
                                        {-0.5f, 63.5f, 0.5f, 1.0f, 0x00FFFFFF, 0, 0},
                                        {63.5f, 63.5f, 0.5f, 1.0f, 0xFFFFFFFF, 0, 0}};
        d->SetFVF(GfxGolden::kScreenFvf);
        // The vertices are already in screen space with w = 1, so alpha is interpolated linearly
        // across the quad and is the same in each row.
        ASSERT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, q, sizeof(q[0])), D3D_OK);
        std::vector<u32> frame = GfxGolden::Finish(d);
        Picture want(64, 64, 0xFF000000);
        for (u32 y = 0; y < 64; ++y) {
            for (u32 x = 0; x < 64; ++x) {
                // The quad starts half a pixel left of pixel 0, hence the 0.5. Alpha climbs by
                // about 4 a pixel, to 125.5 in column 31 and 129.5 in column 32. Both lie within
                // 2.5 of the reference and are ignored, so small interpolation differences do not
                // matter.
                const f32 a = (static_cast<f32>(x) + 0.5f) / 64.0f * 255.0f;
                if (c.keeps(a)) want.at(x, y) = 0xFFFFFFFF;
                if (std::fabs(a - 128.0f) < 2.5f) want.Ignore(x, y);
            }
        }
        EXPECT_TRUE(GfxGolden::Matches("alpha_test_" + std::to_string(c.func), frame, want, 0));
    }
}

TEST(GfxGlGolden, WireframeLeavesTheInsideAlone) {
    Rig rig;
    GOLDEN_OPEN_OR_SKIP(rig);
    IDirect3DDevice9* d = rig.device;
    ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
    ASSERT_EQ(d->BeginScene(), D3D_OK);
    PlainStates(d);
    d->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
    // The edges run through pixel centres at 8, so the top line falls on row 8 and the left one on
    // column 8, where the checks below read them.
    GfxGolden::DrawScreenRect(d, 8.0f, 8.0f, 56.0f, 56.0f, 0xFFFFFFFF);
    std::vector<u32> frame = GfxGolden::Finish(d);
    // The frame is indexed directly below, so a frame of the wrong size has to end the test here.
    ASSERT_EQ(frame.size(), 64u * 64u);
    // An index is y * 64 + x, so this is pixel (40, 20) and the next is (30, 40). Both are several
    // pixels away from either diagonal of the square, whichever one the two triangles share.
    EXPECT_EQ(frame[20 * 64 + 40], 0xFF000000u);  // inside, off the diagonal
    EXPECT_EQ(frame[40 * 64 + 30], 0xFF000000u);
    EXPECT_EQ(frame[8 * 64 + 30], 0xFFFFFFFFu);   // the top edge
    EXPECT_EQ(frame[30 * 64 + 8], 0xFFFFFFFFu);   // the left edge
}
