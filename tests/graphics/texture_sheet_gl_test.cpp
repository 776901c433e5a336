// A contact sheet of every sample texture the sample-data build wrote,
// loaded through the game's loader on the OpenGL device and drawn headless:
// every level and every cube face at its own size, point-sampled, blended
// by its alpha over black. The test works out each texel from the same
// descriptions the writer drew from, through the load format's precision.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/files/file_task.h"
#include "core/files/stream.h"
#include "graphics/dxt_codec.h"
#include "graphics/texture.h"
#include "graphics/texture_settings.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/platform/gfx_gl_golden.h"
#include "tests/support/temp_mounts.h"
#include "tools/textures/sample_textures.h"

namespace texture_sheet_gl_test {

using SheetRgba = TexWriter::Rgba;
namespace TS = TextureSettings;

constexpr u32 kSheetWidth = 1280, kSheetHeight = 720;
constexpr i32 kGap = 2;

// The stored pixels of a level (face) as the file holds them: DXT levels
// decoded from the writer's blocks, palette indices looked up.
std::vector<SheetRgba> StoredLevel(const TexWriter::TexDesc& recipe, u32 level, u32 face, i32* w, i32* h) {
    TexWriter::LevelSize(recipe, level, w, h);
    std::vector<SheetRgba> pixels(size_t(*w) * size_t(*h));
    for (i32 y = 0; y < *h; ++y) {
        for (i32 x = 0; x < *w; ++x) {
            pixels[size_t(y) * size_t(*w) + size_t(x)] =
                recipe.type == 4 ? recipe.palette[recipe.index(level, face, x, y, *w, *h)]
                               : recipe.pixel(level, face, x, y, *w, *h);
        }
    }
    return pixels;
}

// Pixels through DXT blocks and back (alpha mode 0 for DXT1, 2 for DXT5).
std::vector<SheetRgba> ThroughDxt(u8 type, const std::vector<SheetRgba>& pixels, i32 w, i32 h) {
    const std::vector<u8> blocks = TexWriter::PackLevel(type, pixels, w, h);
    const i32 bw = (w + 3) / 4, bh = (h + 3) / 4;
    const u32 blockBytes = type == 1 ? 8 : 16;
    std::vector<SheetRgba> out(pixels.size());
    for (i32 by = 0; by < bh; ++by) {
        for (i32 bx = 0; bx < bw; ++bx) {
            u32 decoded[16];
            DXT::DecodeBlock(decoded, 16, &blocks[(size_t(by) * size_t(bw) + size_t(bx)) * blockBytes],
                             type == 1 ? 0 : 2);
            for (i32 i = 0; i < 16; ++i) {
                const i32 x = bx * 4 + i % 4, y = by * 4 + i / 4;
                if (x >= w || y >= h) continue;
                const u32 p = decoded[i];
                out[size_t(y) * size_t(w) + size_t(x)] = {u8(p), u8(p >> 8), u8(p >> 16), u8(p >> 24)};
            }
        }
    }
    return out;
}

u8 Bits(u8 c, u32 bits) {
    const u32 top = (1u << bits) - 1;
    return u8((u32(c) * (top + 1) / 256) * 255 / top);
}

// A colour as a texture of the format holds it (formats 3..10).
SheetRgba Quantise(u32 format, SheetRgba c) {
    switch (format) {
        case TS::kAlpha: return {255, 255, 255, c.a};
        case TS::kRgb16: return {Bits(c.r, 5), Bits(c.g, 6), Bits(c.b, 5), 255};
        case TS::kRgb24: case TS::kRgb32: return {c.r, c.g, c.b, 255};
        case TS::kRgba4444: return {Bits(c.r, 4), Bits(c.g, 4), Bits(c.b, 4), Bits(c.a, 4)};
        case TS::kRgba16: return {Bits(c.r, 5), Bits(c.g, 5), Bits(c.b, 5), Bits(c.a, 1)};
        default: return c;
    }
}

// What the loader puts in level `level` (face) of a sample with load format
// `format`, at the level's stored size.
std::vector<SheetRgba> ExpectedLevel(const TexWriter::TexDesc& recipe, u32 format, u32 level, u32 face, i32* w, i32* h,
                                bool resampled) {
    std::vector<SheetRgba> pixels = StoredLevel(recipe, level, face, w, h);
    if (recipe.type <= 2) pixels = ThroughDxt(recipe.type, pixels, *w, *h);
    if (resampled) {
        // Only the 2x2 DXT file is resampled here: to 4x4, each pixel doubled
        // (the box kernel's support is below one pixel when enlarging).
        std::vector<SheetRgba> big(16);
        for (i32 y = 0; y < 4; ++y) {
            for (i32 x = 0; x < 4; ++x) big[size_t(y) * 4 + size_t(x)] = pixels[size_t(y / 2) * 2 + size_t(x / 2)];
        }
        pixels = big;
        *w = *h = 4;
    }
    if (format <= 2) {
        if (u32(recipe.type) != format || resampled) pixels = ThroughDxt(u8(format), pixels, *w, *h);
        return pixels;
    }
    // A source type's own colours pass through the source layout first
    // (type 3 keeps only alpha), then the load format's.
    for (SheetRgba& c : pixels) {
        if (recipe.type >= 3) c = Quantise(recipe.type, c);
        c = Quantise(format, c);
    }
    return pixels;
}

struct Placed {
    i32 x, y, w, h;
};

// Rectangles left to right in rows, kGap apart.
class Shelf {
public:
    bool Place(i32 w, i32 h, Placed* out) {
        if (x_ + w > i32(kSheetWidth)) {
            x_ = kGap;
            y_ += rowHeight_ + kGap;
            rowHeight_ = 0;
        }
        if (y_ + h > i32(kSheetHeight)) return false;
        *out = {x_, y_, w, h};
        x_ += w + kGap;
        rowHeight_ = std::max(rowHeight_, h);
        return true;
    }

private:
    i32 x_ = kGap, y_ = kGap, rowHeight_ = 0;
};

// A cube face's direction at face coordinates (s, t) in 0..1.
void CubeDirection(u32 face, f32 s, f32 t, f32 out[3]) {
    const f32 a = 2 * s - 1, b = 2 * t - 1;
    const f32 dirs[6][3] = {{1, -b, -a}, {-1, -b, a}, {a, 1, b}, {a, -1, -b}, {a, -b, 1}, {-a, -b, -1}};
    for (int i = 0; i < 3; ++i) out[i] = dirs[face][i];
}

class TextureSheetGl : public GfxTest::GraphicsTest {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        const fs::path built = fs::path(VELKOR_BINARY_DIR) / "pcdata";
        for (const char* folder : {"textures", "misc"}) {
            fs::copy(built / folder, mounts.Data() / folder, fs::copy_options::recursive);
        }
        if (!rig.StartGl()) GTEST_SKIP() << "no OpenGL 4.5 context";
        Vmode::requested.width.Set(i32(kSheetWidth));
        Vmode::requested.height.Set(i32(kSheetHeight));
        Vmode::requested.windowed.Set(true);
        ASSERT_TRUE(Device::SetVideoMode());
    }
    IDirect3DDevice9* D() { return Device::device; }

    void DrawStates() {
        D()->SetVertexShader(nullptr);
        D()->SetPixelShader(nullptr);
        D()->SetRenderState(D3DRS_ZENABLE, 0);
        D()->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        D()->SetRenderState(D3DRS_FOGENABLE, 0);
        D()->SetRenderState(D3DRS_ALPHATESTENABLE, 0);
        D()->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
        D()->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        D()->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        D()->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        D()->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        D()->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        D()->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        D()->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
        D()->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
        D()->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
        D()->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_POINT);
        D()->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
        D()->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
        D()->SetSamplerState(0, D3DSAMP_ADDRESSW, D3DTADDRESS_CLAMP);
    }

    // One level (face) of a texture over its rectangle.
    void DrawLevel(IDirect3DBaseTexture9* t, u32 level, bool cube, u32 face, const Placed& p) {
        D()->SetTexture(0, t);
        D()->SetSamplerState(0, D3DSAMP_MAXMIPLEVEL, level);
        const f32 x0 = f32(p.x) - 0.5f, y0 = f32(p.y) - 0.5f, x1 = x0 + f32(p.w), y1 = y0 + f32(p.h);
        if (!cube) {
            GfxGolden::DrawScreenRect(D(), x0, y0, x1, y1, 0xFFFFFFFF, 0.5f);
            return;
        }
        struct CubeVertex {
            f32 x, y, z, rhw;
            D3DCOLOR colour;
            f32 dir[3];
        };
        CubeVertex q[4] = {{x0, y0, 0.5f, 1, 0xFFFFFFFF, {}}, {x1, y0, 0.5f, 1, 0xFFFFFFFF, {}},
                           {x0, y1, 0.5f, 1, 0xFFFFFFFF, {}}, {x1, y1, 0.5f, 1, 0xFFFFFFFF, {}}};
        const f32 st[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
        for (int i = 0; i < 4; ++i) CubeDirection(face, st[i][0], st[i][1], q[i].dir);
        EXPECT_EQ(D()->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE3(0)), D3D_OK);
        EXPECT_EQ(D()->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, q, sizeof(CubeVertex)), D3D_OK);
    }

    TempMounts mounts{"texture_sheet"};
};

TEST_F(TextureSheetGl, EverySampleTextureLevelAndFaceDrawsAsItsSourceSays) {
    ASSERT_EQ(D()->BeginScene(), D3D_OK);
    D()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    DrawStates();
    GfxGolden::Picture expected(kSheetWidth, kSheetHeight, 0xFF000000);
    Shelf shelf;
    u32 drawn = 0;
    for (const SampleTextures::Sample& sample : SampleTextures::All()) {
        FileReader reader;
        ASSERT_TRUE(reader.Open(("data(noassert)|" + sample.path).c_str())) << sample.path;
        Texture* texture = Texture::Load(reader.Stream(), false);
        ASSERT_NE(texture, nullptr) << sample.path;
        ASSERT_NE(texture->texture, nullptr) << sample.path;
        EXPECT_EQ(reader.Stream()->Size(), 0u) << "the whole file read: " << sample.path;
        const TexWriter::TexDesc& recipe = sample.recipe;
        EXPECT_EQ(texture->extra, recipe.extra) << sample.path;
        EXPECT_EQ(u32(texture->flags) & 0x9300u, recipe.flags & 0x9300u) << sample.path;
        u32 format = TS::TypeVar(recipe.type)->index;
        const bool resampled = recipe.width < TS::minSize.value;
        if (recipe.type == TS::kPal && format == TS::kPal) {
            ADD_FAILURE() << "the OpenGL device has no paletted textures";
        }
        if (resampled && format == TS::kPal) format = TS::TypeVar(TS::kRgb16)->index;
        const bool cube = (recipe.flags & 0x1000) != 0;
        const u32 levels = texture->texture->GetLevelCount();
        EXPECT_EQ(levels, std::min<u32>(recipe.levels, TexWriter::FullChain(std::max(recipe.width, 4), std::max(recipe.height, 4))))
            << sample.path;
        for (u32 face = 0; face < (cube ? 6u : 1u); ++face) {
            for (u32 level = 0; level < levels; ++level) {
                i32 w = 0, h = 0;
                const std::vector<SheetRgba> pixels = ExpectedLevel(recipe, format, level, face, &w, &h, resampled);
                // The device's level may be smaller than the stored one (DXT
                // levels below 4): it shows the stored level's top left.
                const i32 base = resampled ? 4 : 0;
                const i32 dw = std::max(1, (base ? base : recipe.width) >> level),
                          dh = std::max(1, (base ? base : recipe.height) >> level);
                Placed p{};
                ASSERT_TRUE(shelf.Place(dw, dh, &p)) << "the sheet is full at " << sample.path;
                DrawLevel(texture->texture, level, cube, face, p);
                for (i32 y = 0; y < dh; ++y) {
                    for (i32 x = 0; x < dw; ++x) {
                        const SheetRgba c = pixels[size_t(y) * size_t(w) + size_t(x)];
                        const f32 a = f32(c.a) / 255.0f;
                        expected.at(u32(p.x + x), u32(p.y + y)) =
                            GfxGolden::Argb(1.0f, c.r / 255.0f * a, c.g / 255.0f * a, c.b / 255.0f * a);
                    }
                }
                ++drawn;
            }
        }
    }
    EXPECT_GE(drawn, 60u);
    if (auto* gl = dynamic_cast<Gfx::Gl::GlDevice*>(D())) {
        EXPECT_EQ(gl->TakeGlError(), 0u);
    }
    ASSERT_EQ(D()->EndScene(), D3D_OK);
    ASSERT_EQ(D()->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    const std::vector<u32> frame = GfxTest::ReadFront(D(), kSheetWidth, kSheetHeight);
    EXPECT_TRUE(GfxGolden::Matches("texture_sheet", frame, expected, 3));
}

}  // namespace texture_sheet_gl_test
