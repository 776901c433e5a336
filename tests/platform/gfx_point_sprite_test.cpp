// Point sprites on the OpenGL device: a particles scene of a few hundred
// sprites of different sizes, drawn as the game draws particles (a vertex
// shader that sizes each point, the doubling texture stage of the sprite
// pixel setting) and through a pixel shader; the fixed-function sizes (per
// vertex, the size state scaled by distance, the largest size); each against
// a picture the test paints itself.
#include "tests/platform/gfx_shader_fixture.h"

#include "platform/gfx/warm_up.h"

#include <bit>
#include <cmath>

using GfxGolden::Picture;
using GfxGolden::Rig;

namespace {

constexpr u32 kSpriteScreen = 128;

// The game's particle vertex: position, velocity, colour, one float (here
// the point size in pixels).
struct ParticleVertex {
    f32 x, y, z;
    f32 vx, vy, vz;
    D3DCOLOR colour;
    f32 size;
};

IDirect3DVertexDeclaration9* ParticleDeclaration(IDirect3DDevice9* d) {
    const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                          {0, 12, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 0},
                                          {0, 24, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
                                          {0, 28, D3DDECLTYPE_FLOAT1, 0, D3DDECLUSAGE_BLENDWEIGHT, 0},
                                          D3DDECL_END()};
    IDirect3DVertexDeclaration9* decl = nullptr;
    EXPECT_EQ(d->CreateVertexDeclaration(elements, &decl), D3D_OK);
    return decl;
}

// A sprite in screen pixels (Direct3D's: centres at whole numbers).
struct Sprite {
    f32 x, y;  // centre
    f32 size;
    D3DCOLOR tint;
};

// A few hundred sprites, sizes 1 to 24, centres a quarter pixel off the
// grid so that no pixel centre lies on a sprite's edge or on the line
// between its texels.
std::vector<Sprite> SpriteScene() {
    std::vector<Sprite> sprites;
    u32 seed = 12345;
    auto next = [&seed](u32 range) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % range;
    };
    for (u32 i = 0; i < 300; ++i) {
        Sprite s;
        s.x = static_cast<f32>(2 + next(kSpriteScreen - 4)) + 0.25f;
        s.y = static_cast<f32>(2 + next(kSpriteScreen - 4)) + 0.25f;
        s.size = static_cast<f32>(1 + i % 24);
        s.tint = 0xFF000000u | (0x20u + next(0x60)) << 16 | (0x20u + next(0x60)) << 8 | (0x20u + next(0x60));
        sprites.push_back(s);
    }
    return sprites;
}

// The sprite texture: 2 x 2 texels, red, green / blue, white.
D3DCOLOR SpriteTexel(u32 x, u32 y) {
    static const D3DCOLOR kTexels[2][2] = {{0xFFFF0000, 0xFF00FF00}, {0xFF0000FF, 0xFFFFFFFF}};
    return kTexels[y][x];
}

IDirect3DTexture9* SpriteTexture(IDirect3DDevice9* d) {
    return GfxGolden::MakeTexture(d, 2, 2, 1, D3DFMT_A8R8G8B8, [](u32, u32 x, u32 y) { return SpriteTexel(x, y); });
}

// Paints the sprites in order: each covers the pixels whose centres lie in
// its square, textured from (0, 0) at its top left to (1, 1) at its bottom
// right, the texel times the tint times `scale`.
Picture PaintSprites(const std::vector<Sprite>& sprites, f32 scale) {
    Picture p(kSpriteScreen, kSpriteScreen, 0xFF000000);
    for (const Sprite& s : sprites) {
        const f32 half = s.size / 2.0f;
        for (u32 y = 0; y < kSpriteScreen; ++y) {
            for (u32 x = 0; x < kSpriteScreen; ++x) {
                const f32 dx = static_cast<f32>(x) - s.x, dy = static_cast<f32>(y) - s.y;
                if (std::fabs(dx) >= half || std::fabs(dy) >= half) continue;
                const D3DCOLOR t = SpriteTexel(0.5f + dx / s.size < 0.5f ? 0 : 1, 0.5f + dy / s.size < 0.5f ? 0 : 1);
                u32 out = 0xFF000000;
                for (int shift = 0; shift < 24; shift += 8) {
                    const f32 v = f32((t >> shift) & 0xFF) / 255.0f * f32((s.tint >> shift) & 0xFF) * scale;
                    out |= static_cast<u32>(std::lround(std::fmin(v, 255.0f))) << shift;
                }
                p.at(x, y) = out;
            }
        }
    }
    return p;
}

// Screen pixels to clip space for the test vertex shaders.
f32 SpriteClipX(f32 x) { return x / (kSpriteScreen / 2.0f) - 1.0f; }
f32 SpriteClipY(f32 y) { return 1.0f - y / (kSpriteScreen / 2.0f); }

void BeginSprites(IDirect3DDevice9* d) {
    ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
    ASSERT_EQ(d->BeginScene(), D3D_OK);
    d->SetRenderState(D3DRS_LIGHTING, 0);
    d->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    d->SetRenderState(D3DRS_POINTSPRITEENABLE, 1);
    GfxGolden::PointSampling(d);
}

// The scene through the particle vertex shader, one point list.
void DrawParticles(IDirect3DDevice9* d, const std::vector<Sprite>& sprites) {
    std::vector<ParticleVertex> vertices;
    for (const Sprite& s : sprites) {
        vertices.push_back({SpriteClipX(s.x), SpriteClipY(s.y), 0.5f, 0.0f, 0.0f, 0.0f, s.tint, s.size});
    }
    EXPECT_EQ(d->DrawPrimitiveUP(D3DPT_POINTLIST, static_cast<u32>(vertices.size()), vertices.data(),
                                 sizeof(ParticleVertex)),
              D3D_OK);
}

}  // namespace

TEST(GfxPointSprites, AParticlesSceneThroughTheParticleShaderAndTheDoublingStage) {
    Rig rig;
    GOLDEN_OPEN_OR_SKIP(rig, kSpriteScreen);
    IDirect3DDevice9* d = rig.device;
    IDirect3DVertexShader9* vs = GfxShaders::VertexShader(d, "test_particles");
    IDirect3DVertexDeclaration9* decl = ParticleDeclaration(d);
    IDirect3DTexture9* texture = SpriteTexture(d);
    ASSERT_TRUE(vs && decl && texture);
    BeginSprites(d);
    // The sprite pixel setting's stages: texture times vertex colour, doubled.
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE2X);
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    d->SetRenderState(D3DRS_POINTSCALEENABLE, 1);  // the vertex shader's size stands
    d->SetVertexDeclaration(decl);
    d->SetVertexShader(vs);
    d->SetTexture(0, texture);
    // Point lists have programs of their own; loading code makes them ahead.
    auto* gl = dynamic_cast<Gfx::Gl::GlDevice*>(d);
    ASSERT_NE(gl, nullptr);
    ASSERT_EQ(Gfx::PrepareCurrentState(d, D3DPT_POINTLIST), D3D_OK);
    const size_t made = gl->CachedShaderPrograms();
    const std::vector<Sprite> sprites = SpriteScene();
    DrawParticles(d, sprites);
    EXPECT_EQ(gl->CachedShaderPrograms(), made);
    const std::vector<u32> frame = GfxGolden::Finish(d, kSpriteScreen);
    EXPECT_TRUE(GfxGolden::Matches("sprites_particles", frame, PaintSprites(sprites, 2.0f), 1));
    d->SetTexture(0, nullptr);
    texture->Release();
    decl->Release();
    vs->Release();
}

TEST(GfxPointSprites, APixelShaderReadsTheSpriteCoordinates) {
    Rig rig;
    GOLDEN_OPEN_OR_SKIP(rig, kSpriteScreen);
    IDirect3DDevice9* d = rig.device;
    IDirect3DVertexShader9* vs = GfxShaders::VertexShader(d, "test_particles");
    IDirect3DPixelShader9* ps = GfxShaders::PixelShader(d, "test_sprite");
    IDirect3DVertexDeclaration9* decl = ParticleDeclaration(d);
    IDirect3DTexture9* texture = SpriteTexture(d);
    ASSERT_TRUE(vs && ps && decl && texture);
    BeginSprites(d);
    d->SetVertexDeclaration(decl);
    d->SetVertexShader(vs);
    d->SetPixelShader(ps);
    d->SetTexture(0, texture);
    // Sizes past the largest point size are held to it (64 by default).
    std::vector<Sprite> sprites = SpriteScene();
    sprites.resize(120);
    sprites.push_back({40.25f, 80.25f, 100.0f, 0xFF604020});
    std::vector<Sprite> painted = sprites;
    painted.back().size = 64.0f;
    DrawParticles(d, sprites);
    const std::vector<u32> frame = GfxGolden::Finish(d, kSpriteScreen);
    EXPECT_TRUE(GfxGolden::Matches("sprites_pixel_shader", frame, PaintSprites(painted, 1.0f), 1));
    d->SetTexture(0, nullptr);
    texture->Release();
    decl->Release();
    ps->Release();
    vs->Release();
}

TEST(GfxPointSprites, FixedFunctionSizesComeFromTheVertexOrTheScaledState) {
    Rig rig;
    GOLDEN_OPEN_OR_SKIP(rig, kSpriteScreen);
    IDirect3DDevice9* d = rig.device;
    IDirect3DTexture9* texture = SpriteTexture(d);
    ASSERT_NE(texture, nullptr);
    BeginSprites(d);
    d->SetTexture(0, texture);  // the default stages: texture times diffuse

    // Screen-space points with their own sizes.
    struct SizedVertex {
        f32 x, y, z, rhw;
        f32 size;
        D3DCOLOR colour;
    };
    const std::vector<Sprite> sized = {{20.25f, 20.25f, 9.0f, 0xFFFFFFFF}, {50.25f, 20.25f, 16.0f, 0xFF808080}};
    std::vector<SizedVertex> pre;
    for (const Sprite& s : sized) pre.push_back({s.x, s.y, 0.5f, 1.0f, s.size, s.tint});
    d->SetFVF(D3DFVF_XYZRHW | D3DFVF_PSIZE | D3DFVF_DIFFUSE);
    ASSERT_EQ(d->DrawPrimitiveUP(D3DPT_POINTLIST, 2, pre.data(), sizeof(SizedVertex)), D3D_OK);

    // Points in space: the size state scaled by the viewport height over the
    // eye distance (A = B = 0, C = 1), under identity transforms.
    struct ColourVertex {
        f32 x, y, z;
        D3DCOLOR colour;
    };
    const f32 stateSize = 0.125f;
    d->SetRenderState(D3DRS_POINTSIZE, std::bit_cast<u32>(stateSize));
    d->SetRenderState(D3DRS_POINTSCALEENABLE, 1);
    d->SetRenderState(D3DRS_POINTSCALE_A, std::bit_cast<u32>(0.0f));
    d->SetRenderState(D3DRS_POINTSCALE_C, std::bit_cast<u32>(1.0f));
    std::vector<Sprite> scaled;
    std::vector<ColourVertex> space;
    const f32 depths[3][2] = {{24.25f, 0.25f}, {64.25f, 0.5f}, {104.25f, 0.75f}};  // x, z
    for (const auto& [x, z] : depths) {
        const f32 y = 100.25f;
        const f32 cx = SpriteClipX(x), cy = SpriteClipY(y);
        const f32 distance = std::sqrt(cx * cx + cy * cy + z * z);
        scaled.push_back({x, y, std::round(kSpriteScreen * stateSize / distance), 0xFFFFFFFF});
        space.push_back({cx, cy, z, 0xFFFFFFFF});
    }
    d->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    ASSERT_EQ(d->DrawPrimitiveUP(D3DPT_POINTLIST, 3, space.data(), sizeof(ColourVertex)), D3D_OK);
    const std::vector<u32> frame = GfxGolden::Finish(d, kSpriteScreen);

    std::vector<Sprite> all = sized;
    all.insert(all.end(), scaled.begin(), scaled.end());
    Picture want = PaintSprites(all, 1.0f);
    // A scaled size is seldom a whole number: its outermost ring of pixels may go either way.
    for (const Sprite& s : scaled) {
        for (u32 y = 0; y < kSpriteScreen; ++y) {
            for (u32 x = 0; x < kSpriteScreen; ++x) {
                const f32 dx = std::fabs(static_cast<f32>(x) - s.x), dy = std::fabs(static_cast<f32>(y) - s.y);
                const f32 edge = std::fmax(dx, dy);
                if (std::fabs(edge - s.size / 2.0f) < 1.0f) want.Ignore(x, y);
            }
        }
    }
    EXPECT_TRUE(GfxGolden::Matches("sprites_fixed_function", frame, want, 1));
    d->SetTexture(0, nullptr);
    texture->Release();
}
