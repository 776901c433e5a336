// Helpers of the shader and render-target tests on the OpenGL device: the
// test shader files, clip-space quads drawn through a vertex declaration,
// and the constant registers the test shaders read.
#pragma once

#include "tests/platform/gfx_gl_golden.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace GfxShaders {

inline std::string ShaderText(const std::string& path) {
    std::ifstream in(std::string(VELKOR_SOURCE_DIR) + "/tests/platform/shaders/" + path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_FALSE(s.str().empty()) << path;
    return s.str();
}

inline IDirect3DVertexShader9* VertexShader(IDirect3DDevice9* d, const std::string& name) {
    const std::string text = ShaderText("vshader/" + name + ".vso");
    IDirect3DVertexShader9* s = nullptr;
    EXPECT_EQ(d->CreateVertexShader(text.data(), static_cast<u32>(text.size()), &s), D3D_OK) << name;
    return s;
}

inline IDirect3DPixelShader9* PixelShader(IDirect3DDevice9* d, const std::string& name) {
    const std::string text = ShaderText("pshader/" + name + ".pso");
    IDirect3DPixelShader9* s = nullptr;
    EXPECT_EQ(d->CreatePixelShader(text.data(), static_cast<u32>(text.size()), &s), D3D_OK) << name;
    return s;
}

// Position, diffuse colour and one texture set (the "PCT1" layout).
struct Vertex {
    f32 x, y, z;
    D3DCOLOR colour;
    f32 u, v;
};

inline IDirect3DVertexDeclaration9* Declaration(IDirect3DDevice9* d) {
    const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                          {0, 12, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
                                          {0, 16, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
                                          D3DDECL_END()};
    IDirect3DVertexDeclaration9* decl = nullptr;
    EXPECT_EQ(d->CreateVertexDeclaration(elements, &decl), D3D_OK);
    return decl;
}

inline void SetConstant(IDirect3DDevice9* d, u32 reg, f32 x, f32 y, f32 z, f32 w) {
    const f32 v[4] = {x, y, z, w};
    EXPECT_EQ(d->SetVertexShaderConstantF(reg, v, 1), D3D_OK);
}

inline void SetPixelConstant(IDirect3DDevice9* d, u32 reg, f32 x, f32 y, f32 z, f32 w) {
    const f32 v[4] = {x, y, z, w};
    EXPECT_EQ(d->SetPixelShaderConstantF(reg, v, 1), D3D_OK);
}

// The test vertex shader's registers: an identity matrix in c9..c12 (the
// positions are in clip space), white in c3, no fog (c13 gives 1).
inline void PlainConstants(IDirect3DDevice9* d) {
    SetConstant(d, 9, 1, 0, 0, 0);
    SetConstant(d, 10, 0, 1, 0, 0);
    SetConstant(d, 11, 0, 0, 1, 0);
    SetConstant(d, 12, 0, 0, 0, 1);
    SetConstant(d, 3, 1, 1, 1, 1);
    SetConstant(d, 13, 0, 0, 0, 1);
}

// A rectangle given in pixels of a target `size` pixels square (Direct3D's
// screen coordinates: pixel centres at whole numbers), drawn in clip space
// through the bound declaration and shaders.
inline void DrawRect(IDirect3DDevice9* d, u32 size, f32 x0, f32 y0, f32 x1, f32 y1, f32 z = 0.5f,
                     D3DCOLOR colour = 0xFFFFFFFF) {
    const f32 half = static_cast<f32>(size) / 2.0f;
    auto cx = [&](f32 x) { return x / half - 1.0f; };
    auto cy = [&](f32 y) { return 1.0f - y / half; };
    const Vertex q[4] = {{cx(x0), cy(y0), z, colour, 0.0f, 0.0f},
                         {cx(x1), cy(y0), z, colour, 1.0f, 0.0f},
                         {cx(x0), cy(y1), z, colour, 0.0f, 1.0f},
                         {cx(x1), cy(y1), z, colour, 1.0f, 1.0f}};
    EXPECT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, q, sizeof(Vertex)), D3D_OK);
}

// Writes a frame as "golden_NAME.png" into the build folder when
// VELKOR_GOLDEN_PNG is set, for a look at it.
inline void SaveIfAsked(const std::string& name, const std::vector<u32>& frame, u32 size = 64) {
    if (!std::getenv("VELKOR_GOLDEN_PNG") || frame.size() != static_cast<size_t>(size) * size) return;
    GfxGolden::Picture p(size, size, 0);
    p.pixels = frame;
    GfxGolden::Save(p, GfxGolden::OutputPath(name + ".png"));
}

inline u32 At(const std::vector<u32>& pixels, u32 x, u32 y, u32 width = 64) {
    return pixels.at(static_cast<size_t>(y) * width + x);
}

// Whether two colours agree within a tolerance a channel.
inline ::testing::AssertionResult Near(u32 got, u32 want, int tolerance = 2) {
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = static_cast<int>((got >> shift) & 0xFF), b = static_cast<int>((want >> shift) & 0xFF);
        if (std::abs(a - b) > tolerance) {
            char text[64];
            std::snprintf(text, sizeof(text), "got %08X, want %08X", got, want);
            return ::testing::AssertionFailure() << text;
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace GfxShaders
