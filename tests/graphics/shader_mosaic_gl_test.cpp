// Every shader of the tables on the OpenGL device, headless: all 142 files
// load and compile, every vertex shader links, a skinned and lit part lands
// where its bone puts it in the light's colour, and a mosaic of one tile per
// pixel-shader key, drawn through the dynamic vertex rings over test
// textures, matches the picture this test works out for each key.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/camera.h"
#include "graphics/render_flags.h"
#include "graphics/shader_values.h"
#include "graphics/vertex_constants.h"
#include "platform/gfx/warm_up.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/graphics/shader_data.h"
#include "tests/platform/gfx_gl_golden.h"

namespace {

constexpr u32 kMosaicWidth = 640, kMosaicHeight = 480;
constexpr u32 kTexels = 16;    // test textures are 16 x 16, one texel a pixel of a tile
constexpr u32 kTilePitch = 24; // tiles of 16 x 16 pixels, 8 apart
constexpr u32 kColumns = 10;

// A colour in 0..1 a channel.
struct Rgba {
    f32 r = 0, g = 0, b = 0, a = 0;
};

Rgba FromArgb(D3DCOLOR c) {
    return {f32((c >> 16) & 0xFF) / 255.0f, f32((c >> 8) & 0xFF) / 255.0f, f32(c & 0xFF) / 255.0f,
            f32(c >> 24) / 255.0f};
}

f32 Clamp01(f32 v) { return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v; }
Rgba Clamp(Rgba c) { return {Clamp01(c.r), Clamp01(c.g), Clamp01(c.b), Clamp01(c.a)}; }
f32 Mix(f32 x, f32 y, f32 a) { return x * (1.0f - a) + y * a; }
f32 Grey(const Rgba& c) { return c.r * 0.299f + c.g * 0.587f + c.b * 0.114f; }

// The texels of the four test textures, a map texture for the mapped pass
// and the solid faces of a cube map.
D3DCOLOR TestTexel(u32 texture, u32 x, u32 y) {
    u32 h = (texture + 1) * 0x9E3779B9u ^ (x * 0x85EBCA6Bu) ^ (y * 0xC2B2AE35u);
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}
// Red and blue name texel centres of a 16-texel picture (16j + 8 over 256,
// once the pass's rectangle of width 255/256 scales them).
D3DCOLOR MapTexel(u32 x, u32 y) {
    const u32 r = 16 * ((x * 7 + y * 3) % 16) + 8, b = 16 * ((x * 5 + y * 11) % 16) + 8;
    return D3DCOLOR_ARGB(255, r, 255, b);
}
constexpr D3DCOLOR kCubeFaces[6] = {0xFF2060C0, 0xFF408020, 0xFFC03050, 0xFF70A0E0, 0xFFE0D040, 0xFF109070};
constexpr f32 kRectangleScale = 255.0f / 256.0f;
// The sun's glare reaches the pixel as a colour the vertex shader read from
// its cube map, in the stage's coordinates: here a colour of their own.
constexpr f32 kGlare[2] = {0.25f, 0.6f};

// Pixel-shader constants the mosaic sets: c0, c1 through the cache, the
// colour matrix of the colour conversion in c2-c4 straight to the device.
constexpr Rgba kConstant0{0.6f, 0.4f, 0.8f, 0.5f};
constexpr Rgba kConstant1{0.3f, 0.9f, 0.5f, 0.7f};
constexpr f32 kColourMatrix[3][4] = {{0.5f, 0.3f, 0.2f, 0.0f}, {0.1f, 0.7f, 0.2f, 0.0f}, {0.25f, 0.25f, 0.5f, 0.0f}};


// What one pixel of a tile is given.
struct PixelInputs {
    Rgba t[4];  // each stage's texel (the cube face, the glare's colour, the mapped texel for stage 0 of "m3x2")
    Rgba d;     // the vertex colour
    u32 mapped[2];  // the mapped pass's texel of layer 0
    f32 heights[4];  // layer 1's alpha left, right, above and below layer 0's texel
    f32 pair1[2];    // the second coordinate pair at the pixel's centre
};

// The regular families: the base operation, then each stage in turn, every
// step held to 0..1 (the generator's rule).
Rgba RegularPixel(PixelShaderKey key, const PixelInputs& in) {
    const u8 base = KeyByte(key, 0);
    Rgba c;
    if (!(base & StageOp::kTextured)) return in.d;
    c = in.t[0];
    if (base & StageOp::kVertexRgb) c.r *= in.d.r * 2, c.g *= in.d.g * 2, c.b *= in.d.b * 2;
    if (base & StageOp::kVertexAlpha) c.a *= in.d.a;
    c = Clamp(c);
    u32 constant = 0;
    for (u32 i = 1; i < 4; ++i) {
        const u8 op = KeyByte(key, i);
        if (op == 0) break;
        const Rgba& t = in.t[i];
        const Rgba& k = constant == 0 ? kConstant0 : kConstant1;
        auto each = [&](auto f) {
            c.r = f(c.r, t.r, k.r);
            c.g = f(c.g, t.g, k.g);
            c.b = f(c.b, t.b, k.b);
        };
        switch (op) {
            case StageOp::kTexAlpha: c.a *= t.a; break;
            case StageOp::kMul: each([](f32 x, f32 y, f32) { return x * y; }); break;
            case StageOp::kMul2: each([](f32 x, f32 y, f32) { return x * y * 2; }); break;
            case StageOp::kScreen: each([](f32 x, f32 y, f32) { return 1 - (1 - x) * (1 - y); }); break;
            case StageOp::kAdd: each([&](f32 x, f32 y, f32) { return x + y * t.a; }); break;
            case StageOp::kAmul: each([&](f32 x, f32 y, f32) { return x * (1 - t.a) + y; }); break;
            case StageOp::kMulShad: each([&](f32 x, f32 y, f32) { return x * Mix(1, y, t.a); }); break;
            case StageOp::kGlass: { const f32 clear = 1 - c.a; each([&](f32 x, f32 y, f32) { return x + y * clear; }); break; }
            case StageOp::kWet: each([&](f32 x, f32 y, f32) { return Mix(x, y, t.a * 0.5f); }); break;
            case StageOp::kSunny: each([](f32 x, f32 y, f32) { return x + x * y; }); break;
            case StageOp::kAlphaBlend: each([&](f32 x, f32 y, f32) { return Mix(x, y, t.a); }); break;
            case StageOp::kTexConstant: each([&](f32 x, f32 y, f32 z) { return Mix(x, y * z, t.a * k.a); }); break;
            case StageOp::kShine: each([](f32 x, f32 y, f32 z) { return x + y * z; }); break;
            default: ADD_FAILURE() << "no model of stage operation " << int(op); break;
        }
        if (op & StageOp::kReadsConstant) ++constant;
        c = Clamp(c);
    }
    return c;
}

// The hand-written passes, as their files describe them.
bool SpecialPixel(const std::string& name, const PixelInputs& in, Rgba* out) {
    const Rgba* t = in.t;
    const Rgba& d = in.d;
    auto modulate2x = [&](f32 r, f32 g, f32 b) { return Rgba{r * d.r * 2, g * d.g * 2, b * d.b * 2, 0}; };
    auto withAlpha = [](Rgba c, f32 a) { c.a = a; return c; };
    auto radiosity = [&]() {
        Rgba c = Clamp(withAlpha(modulate2x(t[0].r, t[0].g, t[0].b), t[0].a));
        return Clamp(Rgba{c.r * t[1].r * 2, c.g * t[1].g * 2, c.b * t[1].b * 2, c.a});
    };
    auto edgeOf = [](const Rgba& x, const Rgba& y, f32 offset, f32 gain) {
        const f32 e = std::fabs(x.r - y.r) + std::fabs(x.g - y.g) + std::fabs(x.b - y.b);
        return Clamp01((e - offset) * gain);
    };
    if (name == "tex_psprite_fog") {
        *out = Clamp(withAlpha(modulate2x(t[0].r, t[0].g, t[0].b), t[0].a * d.a));
    } else if (name == "tex_psprite_premul_fog") {
        Rgba c = Clamp(withAlpha(modulate2x(t[0].r, t[0].g, t[0].b), t[0].a * d.a));
        *out = {c.r * c.a, c.g * c.a, c.b * c.a, c.a};
    } else if (name == "tex_noraiding") {
        *out = Clamp({t[0].r * d.r, t[0].g * d.g, t[0].b * d.b, t[0].a * d.a});
    } else if (name == "tex_rad_fog") {
        *out = radiosity();
    } else if (name == "tex_rad_shine_fog" || name == "tex_rad_shine_damage_fog") {
        Rgba c = radiosity();
        // The shine by the base texel's gloss: none at a quarter, full at 0.6.
        const f32 g = Clamp01((std::max({t[0].r, t[0].g, t[0].b}) - 0.25f) / 0.35f);
        const f32 shine = g * g * (3.0f - 2.0f * g) * 0.45f;
        c = Clamp({c.r + t[2].r * kConstant0.r * shine, c.g + t[2].g * kConstant0.g * shine,
                   c.b + t[2].b * kConstant0.b * shine, c.a});
        if (name == "tex_rad_shine_damage_fog") {
            const f32 a = t[3].a * kConstant1.a;
            c = Clamp({Mix(c.r, t[3].r * kConstant1.r, a), Mix(c.g, t[3].g * kConstant1.g, a),
                       Mix(c.b, t[3].b * kConstant1.b, a), c.a});
        }
        *out = c;
    } else if (name == "tex_ghost_fog") {
        const f32 grey = Grey(radiosity());
        *out = Clamp({grey * t[2].r, grey * t[2].g, grey * t[2].b, 0.5f * d.a});
    } else if (name == "tex_motionblur") {
        *out = Clamp(withAlpha(modulate2x((t[0].r + t[1].r) * 0.5f, (t[0].g + t[1].g) * 0.5f, (t[0].b + t[1].b) * 0.5f),
                               t[0].a));
    } else if (name == "tex_particles_motionblur") {
        const Rgba s{Mix(t[0].r, t[1].r, t[1].a), Mix(t[0].g, t[1].g, t[1].a), Mix(t[0].b, t[1].b, t[1].a), 0};
        *out = Clamp(withAlpha(modulate2x((s.r + t[2].r) * 0.5f, (s.g + t[2].g) * 0.5f, (s.b + t[2].b) * 0.5f), t[0].a));
    } else if (name == "tex_particles") {
        *out = Clamp(withAlpha(modulate2x(Mix(t[0].r, t[1].r, t[1].a), Mix(t[0].g, t[1].g, t[1].a),
                                          Mix(t[0].b, t[1].b, t[1].a)),
                               t[0].a * d.a));
    } else if (name == "tex_toonedge" || name == "tex_particles_toonedge") {
        const bool particles = name == "tex_particles_toonedge";
        const Rgba s = particles ? Rgba{Mix(t[0].r, t[1].r, t[1].a), Mix(t[0].g, t[1].g, t[1].a),
                                        Mix(t[0].b, t[1].b, t[1].a), 0}
                                 : t[0];
        const f32 edge = particles ? edgeOf(t[2], t[3], 0.1f, 4.0f) : edgeOf(t[1], t[2], 0.1f, 4.0f);
        const Rgba c = Clamp(modulate2x(s.r, s.g, s.b));
        *out = {c.r * (1 - edge), c.g * (1 - edge), c.b * (1 - edge), t[0].a};
    } else if (name == "tex_edgedetect") {
        const f32 e = Clamp01(std::fabs(t[0].r - t[2].r) + std::fabs(t[0].g - t[2].g) + std::fabs(t[0].b - t[2].b) +
                              std::fabs(t[1].r - t[3].r) + std::fabs(t[1].g - t[3].g) + std::fabs(t[1].b - t[3].b));
        *out = Clamp(withAlpha(modulate2x(e, e, e), d.a));
    } else if (name == "tex_emboss") {
        const f32 relief = Clamp01(0.5f + (Grey(t[0]) - Grey(t[1])) * 2.0f);
        *out = Clamp(withAlpha(modulate2x(relief, relief, relief), d.a));
    } else if (name == "tex_growcolor" || name == "tex_killcolor") {
        const f32 g = Grey(t[0]);
        Rgba c;
        if (name == "tex_growcolor") {
            c = Clamp({Mix(g, t[0].r, 1 + kConstant0.r * 2), Mix(g, t[0].g, 1 + kConstant0.g * 2),
                       Mix(g, t[0].b, 1 + kConstant0.b * 2), 0});
        } else {
            c = {Mix(t[0].r, g, kConstant0.r), Mix(t[0].g, g, kConstant0.g), Mix(t[0].b, g, kConstant0.b), 0};
        }
        *out = Clamp(withAlpha(modulate2x(c.r, c.g, c.b), d.a));
    } else if (name == "tex_colorconvert") {
        // Both texture pairs, half each, through the matrix.
        const f32 r = (t[0].r + t[1].r) * 0.5f, g = (t[0].g + t[1].g) * 0.5f, b = (t[0].b + t[1].b) * 0.5f;
        f32 m[3];
        for (int row = 0; row < 3; ++row) {
            m[row] = Clamp01(kColourMatrix[row][0] * r + kColourMatrix[row][1] * g + kColourMatrix[row][2] * b);
        }
        *out = Clamp(withAlpha(modulate2x(m[0], m[1], m[2]), t[0].a * d.a));
    } else if (name == "tex_popshift") {
        *out = Clamp(withAlpha(modulate2x((t[0].r + t[1].r) * 0.5f, (t[0].g + t[1].g) * 0.5f, (t[0].b + t[1].b) * 0.5f),
                               t[0].a * d.a));
    } else if (name == "sketch") {
        const f32 g = Grey(t[0]);
        const Rgba pencil = Clamp(modulate2x(g, g, g));
        *out = Clamp({pencil.r * t[1].r * kConstant0.r * 2, pencil.g * t[1].g * kConstant0.g * 2,
                      pencil.b * t[1].b * kConstant0.b * 2, t[0].a * d.a});
    } else if (name == "detailblur") {
        Rgba m;
        for (int i = 0; i < 4; ++i) m.r += t[i].r / 4, m.g += t[i].g / 4, m.b += t[i].b / 4, m.a += t[i].a / 4;
        *out = Clamp(withAlpha(modulate2x(m.r, m.g, m.b), m.a));
    } else if (name == "raidtween") {
        *out = Clamp({Mix(t[0].r, d.r, d.a), Mix(t[0].g, d.g, d.a), Mix(t[0].b, d.b, d.a), t[0].a});
    } else if (name == "dot3") {
        // The slope of layer 1's heights (alpha) a texel to each side of
        // layer 0's texel; the light from the second pair, lifted by 0.75.
        const f32 hx = in.heights[1] - in.heights[0], hy = in.heights[3] - in.heights[2];
        const f32 n[3] = {-hx * 12.0f, -hy * 12.0f, 1.0f};
        const f32 l[3] = {in.pair1[0] * 2.0f - 1.0f, in.pair1[1] * 2.0f - 1.0f, 0.75f};
        const f32 nl = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]), ll = std::sqrt(l[0] * l[0] + l[1] * l[1] + l[2] * l[2]);
        const f32 lit = Clamp01((n[0] * l[0] + n[1] * l[1] + n[2] * l[2]) / (nl * ll));
        *out = Clamp({t[0].r * lit * d.r, t[0].g * lit * d.g, t[0].b * lit * d.b, d.a});
    } else if (name == "tex_texconstant") {
        *out = Clamp({t[0].r * kConstant0.r * 2, t[0].g * kConstant0.g * 2, t[0].b * kConstant0.b * 2, t[1].a * kConstant0.a});
    } else if (name == "m3x2" || name == "drop_refraction") {
        const Rgba a = FromArgb(TestTexel(0, in.mapped[0], in.mapped[1]));
        *out = Clamp(withAlpha(modulate2x(a.r, a.g, a.b), d.a));
    } else {
        return false;
    }
    return true;
}

class ShaderMosaicGl : public GfxTest::GraphicsTest {
protected:
    void SetUp() override {
        if (!rig.StartGl()) GTEST_SKIP() << "no OpenGL 4.5 context";
        Vmode::requested.width.Set(i32(kMosaicWidth));
        Vmode::requested.height.Set(i32(kMosaicHeight));
        Vmode::requested.windowed.Set(true);
        ASSERT_TRUE(Device::SetVideoMode());
        shaders.Load();
    }
    void TearDown() override {
        for (IDirect3DBaseTexture9* t : textures) {
            if (t) t->Release();
        }
    }

    IDirect3DDevice9* D() { return Device::device; }

    void MakeTextures() {
        for (u32 k = 0; k < 4; ++k) {
            textures.push_back(GfxGolden::MakeTexture(D(), kTexels, kTexels, 1, D3DFMT_A8R8G8B8,
                                                      [k](u32, u32 x, u32 y) { return TestTexel(k, x, y); }));
        }
        textures.push_back(GfxGolden::MakeTexture(D(), kTexels, kTexels, 1, D3DFMT_A8R8G8B8,
                                                  [](u32, u32 x, u32 y) { return MapTexel(x, y); }));
        IDirect3DCubeTexture9* cube = nullptr;
        ASSERT_EQ(D()->CreateCubeTexture(kTexels, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &cube, nullptr), D3D_OK);
        for (u32 face = 0; face < 6; ++face) {
            D3DLOCKED_RECT lr{};
            ASSERT_EQ(cube->LockRect(D3DCUBEMAP_FACES(face), 0, &lr, nullptr, 0), D3D_OK);
            for (u32 y = 0; y < kTexels; ++y) {
                auto* row = reinterpret_cast<u8*>(lr.pBits) + size_t(y) * u32(lr.Pitch);
                for (u32 x = 0; x < kTexels; ++x) {
                    const D3DCOLOR c = kCubeFaces[face];
                    row[x * 4 + 0] = u8(c), row[x * 4 + 1] = u8(c >> 8), row[x * 4 + 2] = u8(c >> 16),
                                row[x * 4 + 3] = u8(c >> 24);
                }
            }
            cube->UnlockRect(D3DCUBEMAP_FACES(face), 0);
        }
        textures.push_back(cube);
    }

    static D3DCOLOR TileColour(u32 tile) {
        return D3DCOLOR_ARGB(100 + (tile * 29) % 150, 80 + (tile * 37) % 120, 80 + (tile * 53) % 120,
                             80 + (tile * 71) % 120);
    }
    static bool IsMapped(PixelShaderKey key) { return key == ShaderKey(48, 17, 9, 17) || key == ShaderKey(49, 17, 9, 17); }

    // One tile: the key's shader, its stages' textures, a quad of format-4
    // vertices whose coordinate set k is moved by (k, 2k) texels, constant
    // sets for cube stages and for the mapped pass's rectangle.
    void DrawTile(u32 tile, PixelShaderKey key) {
        const f32 x0 = f32(8 + (tile % kColumns) * kTilePitch) - 0.5f, y0 = f32(8 + (tile / kColumns) * kTilePitch) - 0.5f;
        Render::SetPixelShaderConstant(kConstant0.r, kConstant0.g, kConstant0.b, kConstant0.a, 0);
        Render::SetPixelShaderConstant(kConstant1.r, kConstant1.g, kConstant1.b, kConstant1.a, 1);
        Render::SelectPixelShader(key);
        for (u32 k = 0; k < 4; ++k) {
            IDirect3DBaseTexture9* t = textures[k];
            if (k > 0 && StageOp::ReadsCube(KeyByte(key, k))) t = textures[5];
            if (k == 1 && IsMapped(key)) t = textures[4];
            D()->SetTexture(k, t);
            GfxGolden::PointSampling(D(), k);
        }
        struct Vertex {
            f32 x, y, z;
            D3DCOLOR colour;
            f32 uv[4][2];
        };
        static_assert(sizeof(Vertex) == 48, "format 4");
        u16* indices = nullptr;
        u32 base = 0;
        auto* v = static_cast<Vertex*>(Render::LockDynamicVertices(Render::kTriangles, 4, 4, 6, &indices, &base));
        ASSERT_NE(v, nullptr);
        const f32 cx[4] = {0, 1, 1, 0}, cy[4] = {0, 0, 1, 1};
        for (u32 i = 0; i < 4; ++i) {
            const f32 sx = x0 + cx[i] * kTexels, sy = y0 + cy[i] * kTexels;
            v[i].x = 2.0f * sx / kMosaicWidth - 1.0f;
            v[i].y = 1.0f - 2.0f * sy / kMosaicHeight;
            v[i].z = 0.0f;
            v[i].colour = TileColour(tile);
            for (u32 k = 0; k < 4; ++k) {
                v[i].uv[k][0] = (cx[i] * kTexels + f32(k)) / kTexels;
                v[i].uv[k][1] = (cy[i] * kTexels + f32(2 * k)) / kTexels;
                if (k > 0 && StageOp::ReadsCube(KeyByte(key, k))) v[i].uv[k][0] = 1.0f, v[i].uv[k][1] = 0.3f;  // the +X face
                if (k > 0 && KeyByte(key, k) == StageOp::kSunny) v[i].uv[k][0] = kGlare[0], v[i].uv[k][1] = kGlare[1];
                if (k >= 2 && IsMapped(key)) v[i].uv[k][0] = 0.0f, v[i].uv[k][1] = kRectangleScale;
            }
        }
        const u16 b = u16(base);
        const u16 quad[6] = {b, u16(b + 1), u16(b + 2), b, u16(b + 2), u16(b + 3)};
        std::memcpy(indices, quad, sizeof(quad));
        Render::FlushDynamicVertices(2);
    }

    // The picture the tile should show, pixel by pixel.
    void ExpectTile(GfxGolden::Picture& picture, u32 tile, const Shaders::PixelShaderInfo& info) {
        const u32 x0 = 8 + (tile % kColumns) * kTilePitch, y0 = 8 + (tile / kColumns) * kTilePitch;
        for (u32 y = 0; y < kTexels; ++y) {
            for (u32 x = 0; x < kTexels; ++x) {
                PixelInputs in;
                in.d = FromArgb(TileColour(tile));
                for (u32 k = 0; k < 4; ++k) {
                    const u32 tx = (x + k) % kTexels, ty = (y + 2 * k) % kTexels;
                    in.t[k] = FromArgb(TestTexel(k, tx, ty));
                    if (k > 0 && StageOp::ReadsCube(KeyByte(info.key, k))) in.t[k] = FromArgb(kCubeFaces[0]);
                    if (k > 0 && KeyByte(info.key, k) == StageOp::kSunny) in.t[k] = {kGlare[0], kGlare[1], 0.0f, 1.0f};
                    if (k == 1 && IsMapped(info.key)) {
                        const D3DCOLOR m = MapTexel(tx, ty);
                        in.mapped[0] = ((m >> 16) & 0xFF) / 16;
                        in.mapped[1] = (m & 0xFF) / 16;
                    }
                }
                const i32 offsets[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
                for (u32 k = 0; k < 4; ++k) {
                    const u32 hx = (x + kTexels + u32(offsets[k][0])) % kTexels, hy = (y + kTexels + u32(offsets[k][1])) % kTexels;
                    in.heights[k] = FromArgb(TestTexel(1, hx, hy)).a;
                }
                in.pair1[0] = (f32(x) + 0.5f + 1.0f) / kTexels;
                in.pair1[1] = (f32(y) + 0.5f + 2.0f) / kTexels;
                Rgba c;
                if (!SpecialPixel(info.name, in, &c)) c = RegularPixel(info.key, in);
                picture.at(x0 + x, y0 + y) = GfxGolden::Argb(c.a, c.r, c.g, c.b);
            }
        }
    }

    GfxTest::ShaderData shaders;
    std::vector<IDirect3DBaseTexture9*> textures;
};

TEST_F(ShaderMosaicGl, EveryShaderLoadsAndEveryVertexShaderLinks) {
    for (u32 i = 0; i < Shaders::kVertexShaderCount; ++i) {
        const Shaders::VertexShaderEntry& e = Shaders::VertexEntry(i);
        EXPECT_TRUE(e.declaration && e.shader) << e.name;
        EXPECT_FALSE(e.code.empty()) << e.name;
    }
    for (u32 i = 0; i < Shaders::kPixelShaderCount; ++i) EXPECT_NE(Shaders::PixelEntry(i).shader, nullptr) << i;
    // Each vertex shader with a pixel shader that reads every coordinate set
    // and the colours: the program links, or the draw would fail.
    Render::SelectPixelShader(ShaderKey(129, 14, 3, 2));
    for (u32 i = 0; i < Shaders::kVertexShaderCount; ++i) {
        const Shaders::VertexShaderEntry& e = Shaders::VertexEntry(i);
        D()->SetVertexDeclaration(e.declaration);
        D()->SetVertexShader(e.shader);
        const bool points = e.key == ShaderKey(20, 1, 0, 1);
        EXPECT_EQ(Gfx::PrepareCurrentState(D(), points ? D3DPT_POINTLIST : D3DPT_TRIANGLELIST), D3D_OK) << e.name;
    }
}

// A skinned, lit part: every vertex follows its first bone (weight 255),
// which moves it a quarter of the screen to the right, and takes the
// ambient light and the sun on its normal times its colour.
TEST_F(ShaderMosaicGl, ASkinnedPartFollowsItsBoneAndTakesTheLight) {
    IDirect3DTexture9* white = GfxGolden::MakeTexture(D(), 4, 4, 1, D3DFMT_A8R8G8B8, [](u32, u32, u32) { return 0xFFFFFFFFu; });
    ASSERT_NE(white, nullptr);
    textures.push_back(white);
    ASSERT_EQ(D()->BeginScene(), D3D_OK);
    Render::ResetStates();
    Render::DiscardDynamicVertices();
    Render::ResetShaderState();
    Render::ResetPixelShaderState();
    Render::SetProjectionMatrix(Matrix44::identity);
    Render::SetViewMatrix(Matrix44::identity);
    Render::SetWorldMatrix(Matrix44::identity, 1.0f);
    Render::FogOff();
    Render::SetRenderFlags(0x1002);
    D()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    // The sun shines along +z onto a face whose normal is -z.
    Render::SetSunLight(Vec3(0.0f, 0.0f, 1.0f), 0.5f, 0.3f, 0.1f, 0.2f, 0.2f, 0.2f);
    Render::SetShaderValueW(1.0f);
    // Bone 0 stays, bone 1 moves by half a clip unit in x (160 pixels).
    f32* bones = Render::MarkVertexRange(24, 6, true);
    ASSERT_NE(bones, nullptr);
    const f32 rows[6][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1, 0, 0, 0.5f}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    std::memcpy(bones, rows, sizeof(rows));
    Render::SelectPixelShader(ShaderKey(41, 0, 0, 0));
    D()->SetTexture(0, white);
    GfxGolden::PointSampling(D(), 0);
    Render::SelectShaders(ShaderKey(12, 1, 0, 1));  // "animated_tex1_fog"
    struct Skinned {
        f32 x, y, z, nx, ny, nz;
        D3DCOLOR colour, indices, weights;
        f32 u, v;
    };
    static_assert(sizeof(Skinned) == 44, "declaration PNCBT");
    // Indices: bone 1 in the first byte, bone 0 in the second; weight 255 for the first.
    const D3DCOLOR indices = 0x00000001, weights = 0x000000FF, grey = 0xFF808080;
    // A square from pixel 100 to 199 across and 100 to 199 down, before the bone.
    auto sx = [](f32 px) { return 2.0f * px / kMosaicWidth - 1.0f; };
    auto sy = [](f32 py) { return 1.0f - 2.0f * py / kMosaicHeight; };
    const Skinned quad[4] = {{sx(99.5f), sy(99.5f), 0, 0, 0, -1, grey, indices, weights, 0, 0},
                             {sx(199.5f), sy(99.5f), 0, 0, 0, -1, grey, indices, weights, 1, 0},
                             {sx(99.5f), sy(199.5f), 0, 0, 0, -1, grey, indices, weights, 0, 1},
                             {sx(199.5f), sy(199.5f), 0, 0, 0, -1, grey, indices, weights, 1, 1}};
    ASSERT_EQ(D()->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Skinned)), D3D_OK);
    if (auto* gl = dynamic_cast<Gfx::Gl::GlDevice*>(D())) {
        EXPECT_EQ(gl->TakeGlError(), 0u);
    }
    ASSERT_EQ(D()->EndScene(), D3D_OK);
    ASSERT_EQ(D()->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    const std::vector<u32> shown = GfxTest::ReadFront(D(), kMosaicWidth, kMosaicHeight);
    // Light (0.2 + 0.5, 0.2 + 0.3, 0.2 + 0.1) times the colour 128/255, twice
    // through the pixel shader's modulate-2x scale, on a white texture.
    const f32 c = 128.0f / 255.0f * 2.0f;
    GfxGolden::Picture expected(kMosaicWidth, kMosaicHeight, 0xFF000000);
    GfxGolden::FillRect(expected, 259.5f, 99.5f, 359.5f, 199.5f, GfxGolden::Argb(1.0f, 0.7f * c, 0.5f * c, 0.3f * c));
    EXPECT_TRUE(GfxGolden::Matches("skinned_lit", shown, expected, 2));
}

TEST_F(ShaderMosaicGl, EveryPixelShaderKeyDrawsItsOwnTile) {
    MakeTextures();
    ASSERT_EQ(textures.size(), 6u);
    ASSERT_EQ(D()->BeginScene(), D3D_OK);
    Render::ResetStates();
    Render::DiscardDynamicVertices();
    Render::ResetShaderState();
    Render::ResetPixelShaderState();
    Render::SetProjectionMatrix(Matrix44::identity);
    Render::SetViewMatrix(Matrix44::identity);
    Render::SetWorldMatrix(Matrix44::identity, 1.0f);
    Render::FogOff();
    Render::SetRenderFlags(0x1002);  // no culling, depth off, no blending, no alpha test
    D()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    D()->SetPixelShaderConstantF(2, &kColourMatrix[0][0], 3);

    GfxGolden::Picture expected(kMosaicWidth, kMosaicHeight, 0xFF000000);
    for (u32 i = 0; i < Shaders::kPixelShaderCount; ++i) {
        const Shaders::PixelShaderInfo& info = Shaders::PixelShaderInfoAt(i);
        DrawTile(i, info.key);
        ExpectTile(expected, i, info);
    }
    EXPECT_EQ(Render::MissingKeyCount(), 0u);
    if (auto* gl = dynamic_cast<Gfx::Gl::GlDevice*>(D())) {
        EXPECT_EQ(gl->TakeGlError(), 0u);
    }
    ASSERT_EQ(D()->EndScene(), D3D_OK);
    ASSERT_EQ(D()->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    const std::vector<u32> shown = GfxTest::ReadFront(D(), kMosaicWidth, kMosaicHeight);
    EXPECT_TRUE(GfxGolden::Matches("shader_mosaic", shown, expected, 2, true));
}

}  // namespace
