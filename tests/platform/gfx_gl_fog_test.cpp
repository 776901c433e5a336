// Fog on the OpenGL device as Direct3D 9 makes it: vertex fog (linear,
// exponential, by depth or by range) made per vertex and interpolated, with
// equal start and end fogging fully; table fog made per pixel from the
// pixel's depth, for transformed and screen-space vertices and beside a
// pixel shader. The pictures are worked out from the vertices.
#include "tests/platform/gfx_gl_golden.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <string>

namespace gfx_gl_fog_test {

using GfxGolden::FillTriangle;
using GfxGolden::Picture;
using GfxGolden::RefVertex;
using GfxGolden::Rig;

constexpr D3DCOLOR kObject = 0xFFFF0000;
constexpr D3DCOLOR kFogColour = 0xFF0000FF;
// Camera-space depth d lands at depth d / 10 (the projection keeps w = 1).
constexpr f32 kDepthScale = 0.1f;

struct FogCase {
    const char* name;
    bool screenSpace;          // XYZRHW vertices (z is the depth)
    u32 tableMode, vertexMode;
    bool range;
    f32 start, end, density;
    f32 leftZ, rightZ;         // camera-space z (screen-space: depth) at the left and right edge
    u8 specularAlpha;          // the vertices' specular alpha (the fog of screen-space vertex fog)
    bool pixelShader;          // drawn with a pixel shader that passes the diffuse colour on
};

f32 Factor(u32 mode, const FogCase& c, f32 distance) {
    switch (mode) {
        case D3DFOG_LINEAR: return c.end == c.start ? 0.0f : (c.end - distance) / (c.end - c.start);
        case D3DFOG_EXP: return std::exp(-c.density * distance);
        case D3DFOG_EXP2: return std::exp(-(c.density * distance) * (c.density * distance));
        default: return 1.0f;
    }
}

f32 Clamp01(f32 v) { return std::fmin(std::fmax(v, 0.0f), 1.0f); }

D3DCOLOR Fogged(f32 f) { return GfxGolden::Argb(1.0f, f, 0.0f, 1.0f - f); }

// Screen corners of the quad: x from -0.5 to 63.5 (every column), y from
// 7.5 to 55.5.
constexpr f32 kLeft = -0.5f, kRight = 63.5f, kTop = 7.5f, kBottom = 55.5f;

// The picture Direct3D draws: table fog from each pixel's depth, vertex fog
// from each vertex's factor interpolated across the triangles of the strip.
Picture Expected(const FogCase& c) {
    Picture want(64, 64, 0xFF000000);
    auto clipX = [](f32 sx) { return sx / 32.0f - 1.0f; };
    auto clipY = [](f32 sy) { return 1.0f - sy / 32.0f; };
    const f32 sx[4] = {kLeft, kRight, kLeft, kRight}, sy[4] = {kTop, kTop, kBottom, kBottom};
    RefVertex v[4];
    for (int i = 0; i < 4; ++i) {
        const f32 z = (i % 2) ? c.rightZ : c.leftZ;
        const f32 depth = c.screenSpace ? z : z * kDepthScale;
        f32 vertexFactor = 1.0f;
        if (c.screenSpace) {
            vertexFactor = c.specularAlpha / 255.0f;
        } else {
            const f32 x = clipX(sx[i]), y = clipY(sy[i]);
            const f32 distance = c.range ? std::sqrt(x * x + y * y + z * z) : std::fabs(z);
            vertexFactor = Clamp01(Factor(c.vertexMode, c, distance));
        }
        v[i] = {sx[i], sy[i], {depth, vertexFactor, 0.0f, 0.0f}};
    }
    auto shade = [&](const f32* value, u32, u32) {
        const f32 f = c.tableMode != D3DFOG_NONE ? Clamp01(Factor(c.tableMode, c, value[0])) : value[1];
        return Fogged(f);
    };
    FillTriangle(want, v[0], v[1], v[2], shade);
    FillTriangle(want, v[2], v[1], v[3], shade);
    return want;
}

void DrawQuad(IDirect3DDevice9* d, const FogCase& c) {
    if (c.screenSpace) {
        struct V {
            f32 x, y, z, rhw;
            D3DCOLOR diffuse, specular;
        };
        const D3DCOLOR specularColour = static_cast<D3DCOLOR>(c.specularAlpha) << 24;
        const V q[4] = {{kLeft, kTop, c.leftZ, 1, kObject, specularColour},
                        {kRight, kTop, c.rightZ, 1, kObject, specularColour},
                        {kLeft, kBottom, c.leftZ, 1, kObject, specularColour},
                        {kRight, kBottom, c.rightZ, 1, kObject, specularColour}};
        d->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR);
        EXPECT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, q, sizeof(V)), D3D_OK);
        return;
    }
    struct V {
        f32 x, y, z;
        D3DCOLOR diffuse;
    };
    auto at = [](f32 sx, f32 sy, f32 z) { return V{sx / 32.0f - 1.0f, 1.0f - sy / 32.0f, z, kObject}; };
    const V q[4] = {at(kLeft, kTop, c.leftZ), at(kRight, kTop, c.rightZ), at(kLeft, kBottom, c.leftZ),
                    at(kRight, kBottom, c.rightZ)};
    d->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    EXPECT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, q, sizeof(V)), D3D_OK);
}

void RunFogCase(const FogCase& c) {
    SCOPED_TRACE(c.name);
    Rig rig;
    GOLDEN_OPEN_OR_SKIP(rig);
    IDirect3DDevice9* d = rig.device;
    IDirect3DPixelShader9* ps = nullptr;
    if (c.pixelShader) {
        const char* code = "#pragma samplers\nvec4 ps_main() { return vDiffuse; }\n";
        ASSERT_EQ(d->CreatePixelShader(code, static_cast<u32>(std::strlen(code)), &ps), D3D_OK);
    }
    ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
    ASSERT_EQ(d->BeginScene(), D3D_OK);
    d->SetRenderState(D3DRS_LIGHTING, 0);
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    d->SetRenderState(D3DRS_FOGENABLE, 1);
    d->SetRenderState(D3DRS_FOGCOLOR, kFogColour);
    d->SetRenderState(D3DRS_FOGTABLEMODE, c.tableMode);
    d->SetRenderState(D3DRS_FOGVERTEXMODE, c.vertexMode);
    d->SetRenderState(D3DRS_RANGEFOGENABLE, c.range);
    d->SetRenderState(D3DRS_FOGSTART, std::bit_cast<u32>(c.start));
    d->SetRenderState(D3DRS_FOGEND, std::bit_cast<u32>(c.end));
    d->SetRenderState(D3DRS_FOGDENSITY, std::bit_cast<u32>(c.density));
    D3DMATRIX proj{};
    proj.m[0][0] = proj.m[1][1] = proj.m[3][3] = 1.0f;
    proj.m[2][2] = kDepthScale;
    d->SetTransform(D3DTS_PROJECTION, &proj);
    if (ps) d->SetPixelShader(ps);
    DrawQuad(d, c);
    std::vector<u32> frame = GfxGolden::Finish(d);
    EXPECT_TRUE(GfxGolden::Matches(std::string("fog_") + c.name, frame, Expected(c), 2));
    if (ps) {
        d->SetPixelShader(nullptr);
        ps->Release();
    }
}

TEST(GfxGlFog, VertexFogIsMadePerVertexAndInterpolated) {
    const FogCase cases[] = {
        {"linear_near_left", false, D3DFOG_NONE, D3DFOG_LINEAR, false, 2.0f, 8.0f, 0.0f, 3.0f, 7.0f, 0, false},
        {"linear_near_right", false, D3DFOG_NONE, D3DFOG_LINEAR, false, 2.0f, 8.0f, 0.0f, 7.0f, 3.0f, 0, false},
        // Factors outside 0..1 are held at the vertices, then interpolated.
        {"linear_beyond_both_ends", false, D3DFOG_NONE, D3DFOG_LINEAR, false, 4.0f, 6.0f, 0.0f, 1.0f, 9.0f, 0, false},
        {"exp", false, D3DFOG_NONE, D3DFOG_EXP, false, 0.0f, 1.0f, 0.3f, 1.0f, 9.0f, 0, false},
        {"exp2", false, D3DFOG_NONE, D3DFOG_EXP2, false, 0.0f, 1.0f, 0.2f, 1.0f, 9.0f, 0, false},
        // Range fog measures from the eye, not along the view.
        {"range", false, D3DFOG_NONE, D3DFOG_LINEAR, true, 0.0f, 8.0f, 0.0f, 2.0f, 6.0f, 0, false},
        // Screen-space vertices bring their own factor in specular alpha.
        {"screen_specular_alpha", true, D3DFOG_NONE, D3DFOG_LINEAR, false, 0.0f, 1.0f, 0.0f, 0.5f, 0.5f, 0x40,
         false},
        {"pixel_shader", false, D3DFOG_NONE, D3DFOG_LINEAR, false, 2.0f, 8.0f, 0.0f, 3.0f, 7.0f, 0, true},
    };
    for (const FogCase& c : cases) RunFogCase(c);
}

TEST(GfxGlFog, EqualStartAndEndFogEverythingFully) {
    const FogCase cases[] = {
        {"equal_vertex", false, D3DFOG_NONE, D3DFOG_LINEAR, false, 5.0f, 5.0f, 0.0f, 3.0f, 7.0f, 0, false},
        {"equal_table", false, D3DFOG_LINEAR, D3DFOG_NONE, false, 0.5f, 0.5f, 0.0f, 1.0f, 9.0f, 0, false},
    };
    for (const FogCase& c : cases) RunFogCase(c);
}

TEST(GfxGlFog, TableFogIsMadePerPixelFromDepth) {
    const FogCase cases[] = {
        {"table_linear", false, D3DFOG_LINEAR, D3DFOG_NONE, false, 0.2f, 0.8f, 0.0f, 1.0f, 9.0f, 0, false},
        // A curve a vertex factor could not follow across the quad.
        {"table_exp", false, D3DFOG_EXP, D3DFOG_NONE, false, 0.0f, 1.0f, 3.0f, 0.0f, 10.0f, 0, false},
        {"table_exp2", false, D3DFOG_EXP2, D3DFOG_LINEAR, true, 0.0f, 1.0f, 2.0f, 0.0f, 10.0f, 0, false},
        // Screen-space vertices fog by their depth, not by their specular alpha.
        {"table_screen", true, D3DFOG_LINEAR, D3DFOG_NONE, false, 0.0f, 1.0f, 0.0f, 0.2f, 0.8f, 0, false},
        {"table_pixel_shader", false, D3DFOG_EXP, D3DFOG_NONE, false, 0.0f, 1.0f, 3.0f, 0.0f, 10.0f, 0, true},
    };
    for (const FogCase& c : cases) RunFogCase(c);
}

}  // namespace gfx_gl_fog_test
