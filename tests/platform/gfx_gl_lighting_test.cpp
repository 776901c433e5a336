// Fixed-function lighting on the OpenGL device as Direct3D 9 lights: the
// alpha of a lit vertex comes from the diffuse source (the material's
// diffuse alpha, or the vertex's when colour-vertex picks it), normals go
// to camera space by the transposed inverse of the whole world-view matrix
// (a projective one included); and texture coordinates generated from the
// camera-space normal and reflection vector, which need the normal unlit.
#include "tests/platform/gfx_gl_golden.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace gfx_gl_lighting_test {

using GfxGolden::FillRect;
using GfxGolden::Picture;
using GfxGolden::Rig;

struct LitVertex {
    f32 x, y, z;
    f32 nx, ny, nz;
    D3DCOLOR colour;
};

D3DMATRIX Identity() {
    D3DMATRIX m{};
    for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
    return m;
}

// A white light straight into the screen, so a face towards the camera
// (normal (0, 0, -1)) gets n.l = 1.
void WhiteLight(IDirect3DDevice9* d, f32 diffuse) {
    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {diffuse, diffuse, diffuse, 1.0f};
    light.Direction = {0.0f, 0.0f, 1.0f};
    d->SetLight(0, &light);
    d->LightEnable(0, 1);
}

// A rectangle of screen pixels x0..x1, y0..y1 at object depth z, facing the camera.
void DrawLitRect(IDirect3DDevice9* d, u32 fvf, f32 x0, f32 y0, f32 x1, f32 y1, f32 z, D3DCOLOR colour) {
    auto cx = [](f32 sx) { return sx / 32.0f - 1.0f; };
    auto cy = [](f32 sy) { return 1.0f - sy / 32.0f; };
    const LitVertex v[4] = {{cx(x0), cy(y0), z, 0, 0, -1, colour},
                            {cx(x1), cy(y0), z, 0, 0, -1, colour},
                            {cx(x0), cy(y1), z, 0, 0, -1, colour},
                            {cx(x1), cy(y1), z, 0, 0, -1, colour}};
    const u32 stride = (fvf & D3DFVF_DIFFUSE) ? sizeof(LitVertex) : 24;
    std::vector<u8> bytes(4 * stride);
    for (u32 k = 0; k < 4; ++k) std::memcpy(bytes.data() + k * stride, &v[k], stride);
    d->SetFVF(fvf);
    EXPECT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, bytes.data(), stride), D3D_OK);
}

// The 4x4 inverse by Gauss-Jordan elimination; false when singular.
bool Invert(const D3DMATRIX& m, D3DMATRIX* out) {
    f64 a[4][8];
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            a[i][j] = m.m[i][j];
            a[i][j + 4] = i == j ? 1.0 : 0.0;
        }
    }
    for (int c = 0; c < 4; ++c) {
        int pivot = c;
        for (int r = c + 1; r < 4; ++r) {
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
        }
        if (std::fabs(a[pivot][c]) < 1e-12) return false;
        for (int j = 0; j < 8; ++j) std::swap(a[c][j], a[pivot][j]);
        const f64 p = a[c][c];
        for (int j = 0; j < 8; ++j) a[c][j] /= p;
        for (int r = 0; r < 4; ++r) {
            if (r == c) continue;
            const f64 f = a[r][c];
            for (int j = 0; j < 8; ++j) a[r][j] -= f * a[c][j];
        }
    }
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) out->m[i][j] = static_cast<f32>(a[i][j + 4]);
    }
    return true;
}

TEST(GfxGlLighting, LitAlphaComesFromTheDiffuseSource) {
    struct Case {
        const char* name;
        u32 fvf;
        bool colourVertex;
        u32 diffuseSource;
        u8 expectAlpha;
    };
    // Material diffuse alpha 0x80, vertex diffuse alpha 0x40.
    const Case cases[] = {
        {"material", D3DFVF_XYZ | D3DFVF_NORMAL, true, D3DMCS_COLOR1, 0x80},
        {"vertex_colour", D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE, true, D3DMCS_COLOR1, 0x40},
        {"colour_vertex_off", D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE, false, D3DMCS_COLOR1, 0x80},
        {"material_source", D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE, true, D3DMCS_MATERIAL, 0x80},
        // Asking for a specular colour the vertex lacks falls back to the material.
        {"missing_specular", D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE, true, D3DMCS_COLOR2, 0x80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        GOLDEN_OPEN_OR_SKIP(rig);
        IDirect3DDevice9* d = rig.device;
        ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x00000000, 1.0f, 0), D3D_OK);
        ASSERT_EQ(d->BeginScene(), D3D_OK);
        d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        d->SetRenderState(D3DRS_LIGHTING, 1);
        d->SetRenderState(D3DRS_COLORVERTEX, c.colourVertex);
        d->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, c.diffuseSource);
        D3DMATERIAL9 m{};
        m.Diffuse = {1.0f, 1.0f, 1.0f, 128.0f / 255.0f};
        d->SetMaterial(&m);
        WhiteLight(d, 1.0f);
        DrawLitRect(d, c.fvf, 7.5f, 7.5f, 55.5f, 55.5f, 0.5f, 0x40FFFFFF);
        std::vector<u32> frame = GfxGolden::Finish(d);
        Picture want(64, 64, 0x00000000);
        FillRect(want, 7.5f, 7.5f, 55.5f, 55.5f, static_cast<D3DCOLOR>(c.expectAlpha) << 24 | 0xFFFFFF);
        EXPECT_TRUE(GfxGolden::Matches(std::string("lit_alpha_") + c.name, frame, want, 1, true));
    }
}

TEST(GfxGlLighting, NormalsFollowTheWholeWorldViewMatrix) {
    // World matrices with a projective last column: a normal goes to camera
    // space by the upper 3x3 of the transposed 4x4 inverse, and is not made
    // unit length (NORMALIZENORMALS is off). A directional light without
    // specular lights the whole quad alike, so its centre pixel shows it.
    struct Case {
        const char* name;
        f32 column[3];  // m14, m24, m34
        f32 translation[3];
    };
    const Case cases[] = {
        {"affine", {0, 0, 0}, {0, 0, 1}},
        {"projective_z", {0, 0, 0.5f}, {0, 0, 1}},
        {"projective_xyz", {0.1f, -0.1f, 0.25f}, {0.5f, 0.25f, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        GOLDEN_OPEN_OR_SKIP(rig);
        IDirect3DDevice9* d = rig.device;
        ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
        ASSERT_EQ(d->BeginScene(), D3D_OK);
        d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        d->SetRenderState(D3DRS_LIGHTING, 1);
        D3DMATERIAL9 m{};
        m.Diffuse = {1, 1, 1, 1};
        d->SetMaterial(&m);
        WhiteLight(d, 0.25f);
        D3DMATRIX world = Identity();
        for (int i = 0; i < 3; ++i) {
            world.m[i][3] = c.column[i];
            world.m[3][i] = c.translation[i];
        }
        d->SetTransform(D3DTS_WORLD, &world);
        D3DMATRIX proj = Identity();
        proj.m[2][2] = 0.5f;
        d->SetTransform(D3DTS_PROJECTION, &proj);
        // A quad at object z = 0 wide enough to cover the screen's centre
        // whatever w does to it (w stays positive over it).
        const LitVertex v[4] = {{-3, 3, 0, 0, 0, -1, 0}, {3, 3, 0, 0, 0, -1, 0}, {-3, -3, 0, 0, 0, -1, 0},
                                {3, -3, 0, 0, 0, -1, 0}};
        d->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL);
        ASSERT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(LitVertex)), D3D_OK);
        std::vector<u32> frame = GfxGolden::Finish(d);
        D3DMATRIX inverse{};
        ASSERT_TRUE(Invert(world, &inverse));
        // The row vector n times the inverse's transpose: component j is n . row j.
        const f32 n[3] = {0, 0, -1};
        f32 camera[3];
        for (int j = 0; j < 3; ++j) {
            camera[j] = n[0] * inverse.m[j][0] + n[1] * inverse.m[j][1] + n[2] * inverse.m[j][2];
        }
        const f32 lit = std::fmin(1.0f, 0.25f * std::fmax(0.0f, -camera[2]));
        Picture want(64, 64, 0xFF000000);
        std::fill(want.care.begin(), want.care.end(), 0);
        for (u32 y = 30; y < 34; ++y) {
            for (u32 x = 30; x < 34; ++x) {
                want.at(x, y) = GfxGolden::Argb(1.0f, lit, lit, lit);
                want.care[y * 64 + x] = 1;
            }
        }
        EXPECT_TRUE(GfxGolden::Matches(std::string("normal_matrix_") + c.name, frame, want, 2));
    }
}

TEST(GfxGlLighting, CoordinatesFromTheCameraSpaceNormalAndReflection) {
    // A face with normal (-0.6, 0, -0.8), lighting off. Its camera-space
    // normal, and the view reflected about it (R = 2 (E.N) N - E with E the
    // unit vector to the eye, (0, 0, -1) for a distant viewer), pick a texel
    // through u = x / 2 + 1/2, v = z + 1: the normal reads texel (0, 0), the
    // reflection (-0.96, 0, -0.28) texel (0, 1).
    struct Case {
        const char* name;
        u32 index;
        bool localViewer;
        D3DCOLOR expect;
    };
    const D3DCOLOR texels[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    const Case cases[] = {
        {"normal", D3DTSS_TCI_CAMERASPACENORMAL, false, texels[0]},
        {"reflection", D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR, false, texels[2]},
        // At the centre of the screen a local viewer looks along z as well.
        {"reflection_local", D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR, true, texels[2]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        GOLDEN_OPEN_OR_SKIP(rig);
        IDirect3DDevice9* d = rig.device;
        IDirect3DTexture9* t =
            GfxGolden::MakeTexture(d, 2, 2, 1, D3DFMT_A8R8G8B8, [&](u32, u32 x, u32 y) { return texels[y * 2 + x]; });
        ASSERT_NE(t, nullptr);
        ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
        ASSERT_EQ(d->BeginScene(), D3D_OK);
        d->SetRenderState(D3DRS_LIGHTING, 0);
        d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        d->SetRenderState(D3DRS_LOCALVIEWER, c.localViewer);
        d->SetTexture(0, t);
        GfxGolden::PointSampling(d);
        d->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
        d->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
        d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        d->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, c.index);
        d->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
        D3DMATRIX tm{};
        tm.m[0][0] = 0.5f;
        tm.m[3][0] = 0.5f;
        tm.m[2][1] = 1.0f;
        tm.m[3][1] = 1.0f;
        d->SetTransform(D3DTS_TEXTURE0, &tm);
        const LitVertex v[4] = {{-1, 1, 0.5f, -0.6f, 0, -0.8f, 0}, {1, 1, 0.5f, -0.6f, 0, -0.8f, 0},
                                {-1, -1, 0.5f, -0.6f, 0, -0.8f, 0}, {1, -1, 0.5f, -0.6f, 0, -0.8f, 0}};
        d->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL);
        ASSERT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(LitVertex)), D3D_OK);
        std::vector<u32> frame = GfxGolden::Finish(d);
        Picture want(64, 64, c.expect);
        std::fill(want.care.begin(), want.care.end(), 0);
        for (u32 y = 28; y < 36; ++y) {
            for (u32 x = 28; x < 36; ++x) want.care[y * 64 + x] = 1;
        }
        EXPECT_TRUE(GfxGolden::Matches(std::string("texgen_") + c.name, frame, want, 0));
        t->Release();
    }
}

}  // namespace gfx_gl_lighting_test
