// Textures on the OpenGL device, as golden pictures: every format the game
// creates, DXT1's one-bit alpha and DXT5's alpha block, addressing, mip
// selection, automatic mip levels (of managed textures and of render
// targets), locks of managed textures and cube maps.
#include "tests/platform/gfx_gl_golden.h"
#include "platform/gfx/gl/anisotropy.h"

#include <cstdlib>
#include <cstring>
#include <string>

using GfxGolden::FillRect;
using GfxGolden::Picture;
using GfxGolden::Rig;

namespace {

// Makes stage 0 output the texel itself: SELECTARG1 takes the first argument, which Direct3D 9
// sets to the texture by default, so the vertex colour plays no part in either colour or alpha.
// Tests that need their own filter, mip or address states set them after this call, because it
// ends by applying point sampling.
void TextureOnly(IDirect3DDevice9* d) {
    d->SetRenderState(D3DRS_LIGHTING, 0);
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    GfxGolden::PointSampling(d);
}

// 565 to 888 by repeating the top bits, as the block decoders do.
D3DCOLOR Expand565(u16 c) {
    // With 5 bits, 31 becomes 248 | 7 = 255 and 16 becomes 128 | 4 = 132; with 6 bits, 63 becomes
    // 252 | 3 = 255. Full intensity therefore stays full, which a plain shift would not give.
    u32 r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    return 0xFF000000u | ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}

// Weighted mean of the three colour channels, worked out one byte at a time; the division
// truncates and the result is opaque whatever the alphas of a and b. Red and blue with weights 2
// and 1 give 510 / 3 = 170 and 255 / 3 = 85, so 0xFFAA0055. The weights must not both be zero.
D3DCOLOR Mix(D3DCOLOR a, D3DCOLOR b, u32 wa, u32 wb) {
    u32 out = 0xFF000000u;
    for (int s = 0; s < 24; s += 8) {
        u32 v = (((a >> s) & 0xFF) * wa + ((b >> s) & 0xFF) * wb) / (wa + wb);
        out |= v << s;
    }
    return out;
}

// The reference decoder of one DXT1 colour block: texel i of 16.
D3DCOLOR Dxt1Texel(const u8* block, u32 i) {
    // Both end colours are stored low byte first, the order in which PutColourBlock writes them.
    u16 c0 = static_cast<u16>(block[0] | block[1] << 8), c1 = static_cast<u16>(block[2] | block[3] << 8);
    u32 bits = static_cast<u32>(block[4]) | static_cast<u32>(block[5]) << 8 | static_cast<u32>(block[6]) << 16 |
               static_cast<u32>(block[7]) << 24;
    // Two bits a texel, row by row, with texel 0 in the lowest bits. An index byte of 0xE4
    // therefore gives its row the indices 0, 1, 2, 3 from the left, and 0x1B gives 3, 2, 1, 0. The
    // index i must stay below 16.
    u32 index = (bits >> (i * 2)) & 3;
    D3DCOLOR a = Expand565(c0), b = Expand565(c1);
    // The order of the raw 16-bit values chooses the mode, not the expanded colours. Equal values
    // fall through to the three-colour table, where index 3 is a hole.
    if (c0 > c1) {
        const D3DCOLOR table[4] = {a, b, Mix(a, b, 2, 1), Mix(a, b, 1, 2)};
        return table[index];
    }
    // Three colours and transparent black.
    const D3DCOLOR table[4] = {a, b, Mix(a, b, 1, 1), 0x00000000};
    return table[index];
}

// Reference decoder for the alpha half of a DXT5 block: two end values, then 48 bits holding
// sixteen 3-bit indices, the first texel lowest. It reads the first 8 bytes of the block; the
// colour half that follows goes through Dxt1Texel.
u8 Dxt5Alpha(const u8* block, u32 i) {
    const u32 a0 = block[0], a1 = block[1];
    u64 bits = 0;
    for (int k = 0; k < 6; ++k) bits |= static_cast<u64>(block[2 + k]) << (8 * k);
    const u32 index = static_cast<u32>((bits >> (i * 3)) & 7);
    if (index == 0) return static_cast<u8>(a0);
    if (index == 1) return static_cast<u8>(a1);
    // Eight-value mode: indices 2 to 7 step from a0 towards a1 in sevenths. With 240 and 16, index
    // 2 gives (6 * 240 + 16) / 7 = 208 and index 7 gives (240 + 6 * 16) / 7 = 48.
    if (a0 > a1) return static_cast<u8>(((8 - index) * a0 + (index - 1) * a1) / 7);
    // In six-value mode, which also covers a0 == a1, the last two indices are the fixed values 0
    // and 255. They must be taken out before the formula below, whose weight 6 - index would wrap
    // for index 7 in unsigned arithmetic.
    if (index == 6) return 0;
    if (index == 7) return 255;
    // Indices 2 to 5 step in fifths. With 64 and 192, index 2 gives (4 * 64 + 192) / 5 = 89 after
    // truncation.
    return static_cast<u8>(((6 - index) * a0 + (index - 1) * a1) / 5);
}

// Writes the 8 bytes that Dxt1Texel reads: both colours and then the index bits, low byte first.
// The caller picks the mode through the order of c0 and c1, and b needs room for 8 bytes.
void PutColourBlock(u8* b, u16 c0, u16 c1, u32 bits) {
    b[0] = static_cast<u8>(c0);
    b[1] = static_cast<u8>(c0 >> 8);
    b[2] = static_cast<u8>(c1);
    b[3] = static_cast<u8>(c1 >> 8);
    for (int k = 0; k < 4; ++k) b[4 + k] = static_cast<u8>(bits >> (8 * k));
}

}  // namespace

TEST(GfxGlTextures, EveryFormatSamplesAsWritten) {
    const D3DFORMAT formats[] = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R8G8B8, D3DFMT_R5G6B5,
                                 D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4, D3DFMT_A8};
    // The four alphas differ as well as the colours, so a format that drops or shortens alpha
    // gives a different picture from one that keeps it.
    const D3DCOLOR texels[4] = {0xFFFF0000, 0x8000FF80, 0x000000FF, 0xCC336699};
    for (D3DFORMAT format : formats) {
        SCOPED_TRACE(Gfx::FormatName(format));
        // A fresh device for each format, so no state or texture carries over from the one before.
        Rig rig;
        GOLDEN_OPEN_OR_SKIP(rig);
        IDirect3DDevice9* d = rig.device;
        IDirect3DTexture9* t = GfxGolden::MakeTexture(d, 2, 2, 1, format,
                                                      [&](u32, u32 x, u32 y) { return texels[y * 2 + x]; });
        ASSERT_NE(t, nullptr);
        ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x00000000, 1.0f, 0), D3D_OK);
        ASSERT_EQ(d->BeginScene(), D3D_OK);
        TextureOnly(d);
        d->SetTexture(0, t);
        // Direct3D 9 puts pixel centres at whole coordinates, so a rectangle from -0.5 to 31.5
        // covers exactly pixels 0 to 31. The 2 x 2 texture then gives each texel a square of 16 x
        // 16 pixels.
        GfxGolden::DrawScreenRect(d, -0.5f, -0.5f, 31.5f, 31.5f, 0xFFFFFFFF);
        std::vector<u32> frame = GfxGolden::Finish(d);
        Picture want(64, 64, 0x00000000);
        for (u32 i = 0; i < 4; ++i) {
            // What the format keeps of the colour, read back as the CPU reads it.
            u8 packed[4] = {};
            Gfx::PackColour(format, texels[i], packed);
            // The expected colour goes through the same packing as the texel, so precision lost by
            // the format counts as correct, while a wrong channel order or a wrong expansion on
            // the device does not.
            const D3DCOLOR kept = Gfx::UnpackColour(format, packed);
            // Texel i sits at column i % 2 and row i / 2; i = 3 starts at 15.5, 15.5 and covers
            // pixels 16 to 31 both ways.
            const f32 x0 = static_cast<f32>(i % 2) * 16.0f - 0.5f, y0 = static_cast<f32>(i / 2) * 16.0f - 0.5f;
            FillRect(want, x0, y0, x0 + 16.0f, y0 + 16.0f, kept);
        }
        EXPECT_TRUE(GfxGolden::Matches(std::string("format_") + Gfx::FormatName(format), frame, want, 1, true));
        t->Release();
    }
}

// DXT levels reach GL as blocks ("1") or decoded by GL first ("0"), as a
// software rasteriser has them (block_textures.h): either way the same texels.
class GfxGlBlockTextures : public ::testing::TestWithParam<const char*> {
protected:
    // Sets the variable before the test body opens its Rig, so the device is created with the
    // parameter already in place. The old value is copied into a string, since the pointer from
    // getenv may not survive the setenv that follows.
    void SetUp() override {
        const char* was = std::getenv("VELKOR_GL_DXT");
        had_ = was != nullptr;
        if (had_) was_ = was;
        setenv("VELKOR_GL_DXT", GetParam(), 1);
    }
    // Puts the environment back as it was, because it is shared by the whole process and later
    // tests would otherwise inherit the parameter. A variable that was unset is removed again
    // rather than left as an empty string; had_ keeps the two cases apart.
    void TearDown() override {
        if (had_) {
            setenv("VELKOR_GL_DXT", was_.c_str(), 1);
        } else {
            unsetenv("VELKOR_GL_DXT");
        }
    }

    // The picture's name, "_decoded" after it for the decoded levels.
    static std::string PictureName(const char* name) {
        return std::string(name) + (std::strcmp(GetParam(), "0") == 0 ? "_decoded" : "");
    }

private:
    bool had_ = false;
    std::string was_;
};

// Runs each TEST_P of the fixture twice, first with the blocks passed on and then with decoded
// levels.
INSTANTIATE_TEST_SUITE_P(BlocksAndDecoded, GfxGlBlockTextures, ::testing::Values("1", "0"));

TEST_P(GfxGlBlockTextures, Dxt1OneBitAlphaCutsHoles) {
    Rig rig;
    GOLDEN_OPEN_OR_SKIP(rig);
    IDirect3DDevice9* d = rig.device;
    IDirect3DTexture9* t = nullptr;
    // An 8 x 8 DXT1 level is 2 x 2 blocks of 8 bytes, and blocks[] holds them left to right, then
    // top to bottom.
    ASSERT_EQ(d->CreateTexture(8, 8, 1, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &t, nullptr), D3D_OK);
    u8 blocks[4][8];
    PutColourBlock(blocks[0], 0xF800, 0x001F, 0x1B1B1B1B);  // four colours: red to blue
    PutColourBlock(blocks[1], 0x07E0, 0xFFE0, 0xE4E4E4E4);  // three colours and transparent (c0 <= c1)
    PutColourBlock(blocks[2], 0x001F, 0xF81F, 0xFFFF0000);  // three-colour mode, lower half transparent
    // 0xFFFF > 0x0000 selects four colours. The index bytes alternate between 0xAA and 0x55 from
    // the top row down, so rows of index 2, grey 170, alternate with rows of index 1, black.
    PutColourBlock(blocks[3], 0xFFFF, 0x0000, 0x55AA55AA);
    // The lambda returns void because ASSERT_EQ needs that; a failure in it leaves the lambda but
    // not the test.
    auto write = [&] {
        D3DLOCKED_RECT lr{};
        ASSERT_EQ(t->LockRect(0, &lr, nullptr, 0), D3D_OK);
        for (u32 by = 0; by < 2; ++by) {
            // For block formats Pitch is the distance between rows of blocks, not rows of texels.
            // One copy of 16 bytes takes two neighbouring blocks, which lie next to each other in
            // the array; Pitch may be larger than 16, so the rows are copied separately.
            std::memcpy(static_cast<u8*>(lr.pBits) + by * static_cast<u32>(lr.Pitch), blocks[by * 2], 16);
        }
        ASSERT_EQ(t->UnlockRect(0), D3D_OK);
    };
    // Draws the texture at 8 pixels a texel with the alpha test on and compares the frame with
    // what Dxt1Texel decodes from the present blocks[]. It must therefore run after write(), or
    // the picture and the expectation would come from different data.
    auto drawAndCompare = [&](const char* name) {
        ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF202020, 1.0f, 0), D3D_OK);
        ASSERT_EQ(d->BeginScene(), D3D_OK);
        TextureOnly(d);
        d->SetTexture(0, t);
        d->SetRenderState(D3DRS_ALPHATESTENABLE, 1);
        d->SetRenderState(D3DRS_ALPHAREF, 0x80);
        // Texels decode to alpha 255 or 0, so a reference of 0x80 passes the opaque ones and
        // discards the holes, leaving the grey clear colour there.
        d->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
        GfxGolden::DrawScreenRect(d, -0.5f, -0.5f, 63.5f, 63.5f, 0xFFFFFFFF);
        std::vector<u32> frame = GfxGolden::Finish(d);
        Picture want(64, 64, 0xFF202020);
        for (u32 ty = 0; ty < 8; ++ty) {
            for (u32 tx = 0; tx < 8; ++tx) {
                // Splits the texel position into a block and a place within it: tx = 5, ty = 6
                // gives block 1 * 2 + 1 = 3 and texel 2 * 4 + 1 = 9.
                const D3DCOLOR c = Dxt1Texel(blocks[(ty / 4) * 2 + tx / 4], (ty % 4) * 4 + tx % 4);
                if (c >> 24) FillRect(want, tx * 8.0f - 0.5f, ty * 8.0f - 0.5f, tx * 8.0f + 7.5f, ty * 8.0f + 7.5f, c);
            }
        }
        EXPECT_TRUE(GfxGolden::Matches(PictureName(name), frame, want, 4));
    };
    write();
    drawAndCompare("dxt1_alpha");
    // Blocks written after the texture reached the card replace the old ones.
    PutColourBlock(blocks[0], 0x0000, 0xFFFF, 0xE4E4E4E4);  // three-colour mode now: black, white, grey, hole
    // This block changes mode too: 0x07FF is below 0xF800, so what was a four-colour block now has
    // three colours and a hole. Its rows read hole, mean grey, red, cyan from the left.
    PutColourBlock(blocks[3], 0x07FF, 0xF800, 0x1B1B1B1B);
    write();
    drawAndCompare("dxt1_alpha_relocked");
    t->Release();
}

TEST_P(GfxGlBlockTextures, Dxt5AlphaBlocksInterpolate) {
    Rig rig;
    GOLDEN_OPEN_OR_SKIP(rig);
    IDirect3DDevice9* d = rig.device;
    IDirect3DTexture9* t = nullptr;
    ASSERT_EQ(d->CreateTexture(8, 4, 1, 0, D3DFMT_DXT5, D3DPOOL_MANAGED, &t, nullptr), D3D_OK);
    u8 blocks[2][16] = {};
    // Eight-value alpha block (a0 > a1) and six-value block with 0 and 255.
    const u8 alphaA[8] = {240, 16, 0x88, 0xC6, 0xFA, 0x88, 0xC6, 0xFA};
    // The index bytes are the same as in the first block; only the order of the end values
    // differs, 64 below 192. Both branches of Dxt5Alpha are thus compared over the same indices.
    const u8 alphaB[8] = {64, 192, 0x88, 0xC6, 0xFA, 0x88, 0xC6, 0xFA};
    std::memcpy(blocks[0], alphaA, 8);
    std::memcpy(blocks[1], alphaB, 8);
    // Both colour blocks keep c0 > c1, so Dxt1Texel uses its four-colour table and cannot return a
    // hole. The colour is flat, white on the left and blue on the right, which leaves alpha as the
    // part that varies from texel to texel.
    PutColourBlock(blocks[0] + 8, 0xFFFF, 0x0000, 0x00000000);
    PutColourBlock(blocks[1] + 8, 0x07E0, 0x001F, 0x55555555);
    D3DLOCKED_RECT lr{};
    ASSERT_EQ(t->LockRect(0, &lr, nullptr, 0), D3D_OK);
    // An 8 x 4 DXT5 level is a single row of two 16-byte blocks, so one copy of 32 bytes fills it
    // and Pitch is not needed.
    std::memcpy(lr.pBits, blocks, 32);
    ASSERT_EQ(t->UnlockRect(0), D3D_OK);
    ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x00000000, 1.0f, 0), D3D_OK);
    ASSERT_EQ(d->BeginScene(), D3D_OK);
    TextureOnly(d);
    d->SetTexture(0, t);
    GfxGolden::DrawScreenRect(d, -0.5f, -0.5f, 63.5f, 31.5f, 0xFFFFFFFF);
    std::vector<u32> frame = GfxGolden::Finish(d);
    Picture want(64, 64, 0x00000000);
    for (u32 ty = 0; ty < 4; ++ty) {
        for (u32 tx = 0; tx < 8; ++tx) {
            const u8* b = blocks[tx / 4];
            const u32 i = ty * 4 + tx % 4;
            // The opaque alpha that Dxt1Texel returns is masked off and replaced by the value from
            // the alpha half of the same block.
            const D3DCOLOR c = (Dxt1Texel(b + 8, i) & 0x00FFFFFF) | static_cast<u32>(Dxt5Alpha(b, i)) << 24;
            FillRect(want, tx * 8.0f - 0.5f, ty * 8.0f - 0.5f, tx * 8.0f + 7.5f, ty * 8.0f + 7.5f, c);
        }
    }
    EXPECT_TRUE(GfxGolden::Matches(PictureName("dxt5_alpha"), frame, want, 4, true));
    t->Release();
}

TEST(GfxGlTextures, WrapClampAndMirrorAddressing) {
    struct Case {
        const char* name;
        u32 u, v;
    };
    const Case cases[] = {{"wrap", D3DTADDRESS_WRAP, D3DTADDRESS_WRAP},
                          {"clamp", D3DTADDRESS_CLAMP, D3DTADDRESS_CLAMP},
                          {"mirror", D3DTADDRESS_MIRROR, D3DTADDRESS_MIRROR},
                          {"clamp_u_wrap_v", D3DTADDRESS_CLAMP, D3DTADDRESS_WRAP}};
    const D3DCOLOR texels[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    // Reference for the addressing modes: maps any coordinate to a place between 0 and 1 in the
    // texture. Wrap is the default branch and keeps the fraction, so -0.25 becomes 0.75.
    auto address = [](u32 mode, f32 t) {
        switch (mode) {
            case D3DTADDRESS_CLAMP: return std::fmin(std::fmax(t, 0.0f), 1.0f);
            case D3DTADDRESS_MIRROR: {
                // Mirroring repeats every 2 units, with the second unit running backwards. For t =
                // -0.25, m is 1.75 and the result 0.25; for t = 1.25 the result is 0.75.
                f32 m = t - 2.0f * std::floor(t / 2.0f);
                return m > 1.0f ? 2.0f - m : m;
            }
            default: return t - std::floor(t);
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        GOLDEN_OPEN_OR_SKIP(rig);
        IDirect3DDevice9* d = rig.device;
        IDirect3DTexture9* t =
            GfxGolden::MakeTexture(d, 2, 2, 1, D3DFMT_A8R8G8B8, [&](u32, u32 x, u32 y) { return texels[y * 2 + x]; });
        ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
        ASSERT_EQ(d->BeginScene(), D3D_OK);
        TextureOnly(d);
        d->SetTexture(0, t);
        // The address modes are set per axis, so the mixed case would show U and V being
        // exchanged.
        d->SetSamplerState(0, D3DSAMP_ADDRESSU, c.u);
        d->SetSamplerState(0, D3DSAMP_ADDRESSV, c.v);
        // Coordinates from -1 to 2 across the screen.
        GfxGolden::DrawScreenRect(d, -0.5f, -0.5f, 63.5f, 63.5f, 0xFFFFFFFF, 0.5f, -1.0f, -1.0f, 2.0f, 2.0f);
        std::vector<u32> frame = GfxGolden::Finish(d);
        Picture want(64, 64, 0xFF000000);
        for (u32 y = 0; y < 64; ++y) {
            for (u32 x = 0; x < 64; ++x) {
                // The coordinate at the centre of pixel x, 3 units spread over 64 pixels: x = 0
                // gives about -0.977 and x = 32 about 0.523.
                const f32 u = -1.0f + 3.0f * (static_cast<f32>(x) + 0.5f) / 64.0f;
                const f32 v = -1.0f + 3.0f * (static_cast<f32>(y) + 0.5f) / 64.0f;
                const f32 su = address(c.u, u) * 2.0f, sv = address(c.v, v) * 2.0f;
                // Clamped coordinates can be exactly 1, which scales to 2, one past the last
                // texel; the minimum brings that back to texel 1.
                const u32 tx = std::min<u32>(static_cast<u32>(su), 1), ty = std::min<u32>(static_cast<u32>(sv), 1);
                want.at(x, y) = texels[ty * 2 + tx];
                // Texel borders (u * 2 near a whole number) may fall either way.
                if (std::fabs(u * 2.0f - std::round(u * 2.0f)) < 0.05f ||
                    std::fabs(v * 2.0f - std::round(v * 2.0f)) < 0.05f) {
                    // One pixel moves u * 2 by 6 / 64 = 0.094, and the band around a border is 0.1
                    // wide, so at least one column or row of pixels is left out at each border
                    // inside the picture.
                    want.Ignore(x, y);
                }
            }
        }
        EXPECT_TRUE(GfxGolden::Matches(std::string("address_") + c.name, frame, want, 0));
        t->Release();
    }
}

TEST(GfxGlTextures, MipSelection) {
    // Level 0 red, level 1 green, level 2 blue.
    struct Case {
        const char* name;
        u32 mip, maxLevel;
        f32 bias, size;  // drawn size of the 8x8 texture
        D3DCOLOR expect;
    };
    // The level follows from log2 of texels per pixel. Eight texels on 4 pixels give level 1, on 2
    // pixels level 2, and on 8 pixels level 0; a bias of 1 moves that last case to level 1. With
    // the mip filter at NONE, level 0 is used even when the texture is shrunk.
    const Case cases[] = {
        {"none_minified", D3DTEXF_NONE, 0, 0.0f, 4.0f, 0xFFFF0000},
        {"point_minified", D3DTEXF_POINT, 0, 0.0f, 4.0f, 0xFF00FF00},
        {"point_quarter", D3DTEXF_POINT, 0, 0.0f, 2.0f, 0xFF0000FF},
        {"point_exact", D3DTEXF_POINT, 0, 0.0f, 8.0f, 0xFFFF0000},
        {"max_level_1", D3DTEXF_POINT, 1, 0.0f, 16.0f, 0xFF00FF00},
        {"bias_1", D3DTEXF_POINT, 0, 1.0f, 8.0f, 0xFF00FF00},
    };
    const D3DCOLOR levels[3] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        GOLDEN_OPEN_OR_SKIP(rig);
        IDirect3DDevice9* d = rig.device;
        IDirect3DTexture9* t =
            GfxGolden::MakeTexture(d, 8, 8, 3, D3DFMT_A8R8G8B8, [&](u32 l, u32, u32) { return levels[l]; });
        ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
        ASSERT_EQ(d->BeginScene(), D3D_OK);
        TextureOnly(d);
        d->SetTexture(0, t);
        d->SetSamplerState(0, D3DSAMP_MIPFILTER, c.mip);
        // D3DSAMP_MAXMIPLEVEL is the index of the most detailed level allowed, not a count. With
        // 1, the texture is drawn from level 1 even when enlarged to 16 pixels, where level 0
        // would otherwise be chosen.
        d->SetSamplerState(0, D3DSAMP_MAXMIPLEVEL, c.maxLevel);
        // The sampler state takes a DWORD holding the bits of the float; a numeric conversion of
        // 1.0f would pass the integer 1 instead.
        d->SetSamplerState(0, D3DSAMP_MIPMAPLODBIAS, std::bit_cast<u32>(c.bias));
        GfxGolden::DrawScreenRect(d, -0.5f, -0.5f, c.size - 0.5f, c.size - 0.5f, 0xFFFFFFFF);
        std::vector<u32> frame = GfxGolden::Finish(d);
        Picture want(64, 64, 0xFF000000);
        FillRect(want, -0.5f, -0.5f, c.size - 0.5f, c.size - 0.5f, c.expect);
        EXPECT_TRUE(GfxGolden::Matches(std::string("mip_") + c.name, frame, want, 0));
        t->Release();
    }
}

TEST(GfxGlTextures, AutomaticMipLevelsFollowLevelZero) {
    Rig rig;
    GOLDEN_OPEN_OR_SKIP(rig);
    IDirect3DDevice9* d = rig.device;
    IDirect3DTexture9* t = GfxGolden::MakeTexture(d, 8, 8, 0, D3DFMT_A8R8G8B8, [](u32, u32, u32) { return 0xFF0000FFu; },
                                                  D3DUSAGE_AUTOGENMIPMAP);
    ASSERT_NE(t, nullptr);
    // An automatic texture exposes its top level alone to the application, so the levels below it
    // cannot be locked or counted here.
    EXPECT_EQ(t->GetLevelCount(), 1u);
    // The first pass draws the contents given at creation, the second those written through a
    // lock. Since the test writes level 0 and draws from level 2, the colour can arrive there only
    // by generation.
    for (D3DCOLOR colour : {0xFF0000FFu, 0xFFFFFF00u}) {
        if (colour != 0xFF0000FFu) {
            // New contents of level 0 make new levels below it.
            D3DLOCKED_RECT lr{};
            ASSERT_EQ(t->LockRect(0, &lr, nullptr, 0), D3D_OK);
            for (u32 y = 0; y < 8; ++y) {
                for (u32 x = 0; x < 8; ++x) {
                    Gfx::PackColour(D3DFMT_A8R8G8B8, colour,
                                    static_cast<u8*>(lr.pBits) + y * static_cast<u32>(lr.Pitch) + x * 4);
                }
            }
            ASSERT_EQ(t->UnlockRect(0), D3D_OK);
        }
        ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
        ASSERT_EQ(d->BeginScene(), D3D_OK);
        TextureOnly(d);
        d->SetTexture(0, t);
        d->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_POINT);
        GfxGolden::DrawScreenRect(d, -0.5f, -0.5f, 1.5f, 1.5f, 0xFFFFFFFF);  // level 2 of 8x8
        std::vector<u32> frame = GfxGolden::Finish(d);
        Picture want(64, 64, 0xFF000000);
        FillRect(want, -0.5f, -0.5f, 1.5f, 1.5f, colour);
        EXPECT_TRUE(GfxGolden::Matches("autogen", frame, want, 0));
    }
    t->Release();
}

TEST(GfxGlTextures, AutomaticLevelsOfARenderTargetFollowWhatIsDrawnIntoIt) {
    Rig rig;
    GOLDEN_OPEN_OR_SKIP(rig);
    IDirect3DDevice9* d = rig.device;
    IDirect3DTexture9* t = nullptr;
    ASSERT_EQ(d->CreateTexture(8, 8, 0, D3DUSAGE_RENDERTARGET | D3DUSAGE_AUTOGENMIPMAP, D3DFMT_A8R8G8B8,
                               D3DPOOL_DEFAULT, &t, nullptr),
              D3D_OK);
    IDirect3DSurface9* top = nullptr;
    // GetSurfaceLevel and GetRenderTarget each return a surface with a reference added, which the
    // releases at the end give back.
    ASSERT_EQ(t->GetSurfaceLevel(0, &top), D3D_OK);
    IDirect3DSurface9* back = nullptr;
    ASSERT_EQ(d->GetRenderTarget(0, &back), D3D_OK);
    // Level 0's left half in one colour, its right half in another, and
    // then the other way round: each level below halves it, the last one
    // (1 x 1) is their mean (the channels' sums are even).
    const struct {
        // The mean is taken per channel: (0x20 + 0x40) / 2 = 0x30, (0x40 + 0x60) / 2 = 0x50 and
        // (0x60 + 0x80) / 2 = 0x70.
        D3DCOLOR left, right, mean;
    } cases[] = {{0xFF204060u, 0xFF406080u, 0xFF305070u}, {0xFF406080u, 0xFF204060u, 0xFF305070u}};
    // The mean is the same in both passes, so it is the 2 x 2 level, whose halves change places,
    // that shows whether the levels were made again after the second drawing.
    for (const auto& c : cases) {
        ASSERT_EQ(d->SetRenderTarget(0, top), D3D_OK);
        const D3DRECT left{0, 0, 4, 8}, right{4, 0, 8, 8};
        ASSERT_EQ(d->Clear(1, &left, D3DCLEAR_TARGET, c.left, 1.0f, 0), D3D_OK);
        ASSERT_EQ(d->Clear(1, &right, D3DCLEAR_TARGET, c.right, 1.0f, 0), D3D_OK);
        // The texture must stop being the render target before it is sampled; going back to the
        // back buffer also resets the viewport from 8 x 8 to the full size of that buffer.
        ASSERT_EQ(d->SetRenderTarget(0, back), D3D_OK);
        ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
        ASSERT_EQ(d->BeginScene(), D3D_OK);
        TextureOnly(d);
        d->SetTexture(0, t);
        d->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_POINT);
        GfxGolden::DrawScreenRect(d, -0.5f, -0.5f, 1.5f, 1.5f, 0xFFFFFFFF);  // level 2, 2 x 2
        GfxGolden::DrawScreenRect(d, 3.5f, -0.5f, 4.5f, 0.5f, 0xFFFFFFFF);   // level 3, 1 x 1
        // Unbinds the texture from the sampler, since the next pass makes it the render target
        // again.
        d->SetTexture(0, nullptr);
        std::vector<u32> frame = GfxGolden::Finish(d);
        Picture want(64, 64, 0xFF000000);
        FillRect(want, -0.5f, -0.5f, 0.5f, 1.5f, c.left);
        FillRect(want, 0.5f, -0.5f, 1.5f, 1.5f, c.right);
        FillRect(want, 3.5f, -0.5f, 4.5f, 0.5f, c.mean);
        EXPECT_TRUE(GfxGolden::Matches("target_levels", frame, want, 0));
    }
    back->Release();
    top->Release();
    t->Release();
}

TEST(GfxGlTextures, LocksOfManagedLevelsReachTheCard) {
    Rig rig;
    GOLDEN_OPEN_OR_SKIP(rig);
    IDirect3DDevice9* d = rig.device;
    IDirect3DTexture9* t = GfxGolden::MakeTexture(d, 4, 4, 1, D3DFMT_X8R8G8B8, [](u32, u32, u32) { return 0xFFFF0000u; });
    ASSERT_NE(t, nullptr);
    // The lambda returns the frame, so it uses EXPECT_EQ; ASSERT_EQ returns without a value and
    // would not compile here.
    auto draw = [&] {
        EXPECT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
        EXPECT_EQ(d->BeginScene(), D3D_OK);
        TextureOnly(d);
        d->SetTexture(0, t);
        GfxGolden::DrawScreenRect(d, -0.5f, -0.5f, 63.5f, 63.5f, 0xFFFFFFFF);
        return GfxGolden::Finish(d);
    };
    // Draws once before the lock, so the later write has to replace contents the device has
    // already used.
    std::vector<u32> first = draw();
    EXPECT_TRUE(GfxGolden::Matches("lock_before", first, Picture(64, 64, 0xFFFF0000), 0));
    // A rectangle lock of the left half; a read-only lock changes nothing.
    RECT left{0, 0, 2, 4};
    D3DLOCKED_RECT lr{};
    // pBits points at the top left of the locked rectangle, and rows are Pitch bytes apart as in
    // the full level. The loops count from the rectangle's corner, here the corner of the texture
    // as well.
    ASSERT_EQ(t->LockRect(0, &lr, &left, 0), D3D_OK);
    for (u32 y = 0; y < 4; ++y) {
        for (u32 x = 0; x < 2; ++x) {
            Gfx::PackColour(D3DFMT_X8R8G8B8, 0xFF00FF00, static_cast<u8*>(lr.pBits) + y * static_cast<u32>(lr.Pitch) + x * 4);
        }
    }
    ASSERT_EQ(t->UnlockRect(0), D3D_OK);
    ASSERT_EQ(t->LockRect(0, &lr, nullptr, D3DLOCK_READONLY), D3D_OK);
    ASSERT_EQ(t->UnlockRect(0), D3D_OK);
    std::vector<u32> second = draw();
    Picture want(64, 64, 0xFFFF0000);
    // Two of the four texel columns are green, at 16 pixels each, so the left 32 pixels change and
    // the right half must stay red.
    FillRect(want, -0.5f, -0.5f, 31.5f, 63.5f, 0xFF00FF00);
    EXPECT_TRUE(GfxGolden::Matches("lock_after", second, want, 0));
    t->Release();
}

TEST(GfxGlTextures, CubeFacesAnswerTheirDirections) {
    Rig rig;
    GOLDEN_OPEN_OR_SKIP(rig);
    IDirect3DDevice9* d = rig.device;
    const D3DCOLOR faces[6] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF};
    IDirect3DCubeTexture9* cube = nullptr;
    ASSERT_EQ(d->CreateCubeTexture(4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &cube, nullptr), D3D_OK);
    for (u32 f = 0; f < 6; ++f) {
        D3DLOCKED_RECT lr{};
        ASSERT_EQ(cube->LockRect(f, 0, &lr, nullptr, 0), D3D_OK);
        for (u32 y = 0; y < 4; ++y) {
            for (u32 x = 0; x < 4; ++x) {
                Gfx::PackColour(D3DFMT_A8R8G8B8, faces[f], static_cast<u8*>(lr.pBits) + y * static_cast<u32>(lr.Pitch) + x * 4);
            }
        }
        ASSERT_EQ(cube->UnlockRect(f, 0), D3D_OK);
    }
    // The layout has to match the FVF set below: a transformed position with rhw, then a
    // three-part texture coordinate. Without D3DFVF_TEXCOORDSIZE3 the coordinate would be read as
    // two floats.
    struct CubeVertex {
        f32 x, y, z, rhw;
        f32 s, t, r;
    };
    // The component of largest size selects the face. The directions follow the Direct3D face
    // order +X, -X, +Y, -Y, +Z, -Z, which is also the order of faces[]; the small other components
    // keep the sample well away from a face's edge.
    const f32 dirs[6][3] = {{1, 0.1f, 0.2f}, {-1, 0.1f, 0.2f}, {0.1f, 1, 0.2f}, {0.1f, -1, 0.2f}, {0.1f, 0.2f, 1}, {0.1f, 0.2f, -1}};
    ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
    ASSERT_EQ(d->BeginScene(), D3D_OK);
    TextureOnly(d);
    d->SetTexture(0, cube);
    d->SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE3(0));
    Picture want(64, 64, 0xFF000000);
    for (u32 f = 0; f < 6; ++f) {
        // Places the faces in a grid of three columns and two rows, as 16-pixel squares with 4
        // pixels between them. Face 4 starts at 19.5, 19.5 and covers pixels 20 to 35.
        const f32 x0 = static_cast<f32>(f % 3) * 20.0f - 0.5f, y0 = static_cast<f32>(f / 3) * 20.0f - 0.5f;
        const f32* v = dirs[f];
        // The four corners share one direction, so the whole square samples a single point of the
        // cube. The corner order is that of a triangle strip.
        CubeVertex q[4] = {{x0, y0, 0.5f, 1, v[0], v[1], v[2]},
                           {x0 + 16, y0, 0.5f, 1, v[0], v[1], v[2]},
                           {x0, y0 + 16, 0.5f, 1, v[0], v[1], v[2]},
                           {x0 + 16, y0 + 16, 0.5f, 1, v[0], v[1], v[2]}};
        ASSERT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, q, sizeof(CubeVertex)), D3D_OK);
        FillRect(want, x0, y0, x0 + 16, y0 + 16, faces[f]);
    }
    std::vector<u32> frame = GfxGolden::Finish(d);
    EXPECT_TRUE(GfxGolden::Matches("cube_faces", frame, want, 0));
    cube->Release();
}

TEST(GfxGlTextures, PaletteAndVideoFormatsAreReportedUnsupported) {
    Rig rig;
    GOLDEN_OPEN_OR_SKIP(rig);
    struct Case {
        D3DFORMAT format;
        HRESULT expect;
    };
    const Case cases[] = {{D3DFMT_P8, D3DERR_NOTAVAILABLE}, {D3DFMT_YUY2, D3DERR_NOTAVAILABLE},
                          {D3DFMT_DXT1, D3D_OK},           {D3DFMT_DXT5, D3D_OK},
                          {D3DFMT_R8G8B8, D3D_OK},         {D3DFMT_A8, D3D_OK},
                          {D3DFMT_A4R4G4B4, D3D_OK},       {D3DFMT_X1R5G5B5, D3D_OK}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Gfx::FormatName(c.format));
        EXPECT_EQ(rig.d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, c.format),
                  c.expect);
    }
    IDirect3DTexture9* t = nullptr;
    // Asking about an unsupported format answers NOTAVAILABLE, but creating a texture of it is an
    // invalid call and must leave the output pointer null.
    EXPECT_EQ(rig.device->CreateTexture(16, 16, 1, 0, D3DFMT_P8, D3DPOOL_MANAGED, &t, nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(t, nullptr);
}

TEST(GfxGlTextures, AnisotropicAndLinearFiltersKeepAFlatColour) {
    Rig rig;
    GOLDEN_OPEN_OR_SKIP(rig);
    IDirect3DDevice9* d = rig.device;
    IDirect3DTexture9* t = GfxGolden::MakeTexture(d, 16, 16, 0, D3DFMT_R5G6B5, [](u32, u32, u32) { return 0xFF84C610u; });
    ASSERT_NE(t, nullptr);
    u8 packed[2];
    Gfx::PackColour(D3DFMT_R5G6B5, 0xFF84C610, packed);
    // RGB565 cannot hold the colour exactly, so the expectation is the colour after packing and
    // unpacking. Every filter averages equal texels, so whichever levels and samples are taken,
    // the result must stay that colour.
    const D3DCOLOR kept = Gfx::UnpackColour(D3DFMT_R5G6B5, packed);
    ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
    ASSERT_EQ(d->BeginScene(), D3D_OK);
    TextureOnly(d);
    d->SetTexture(0, t);
    d->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_ANISOTROPIC);
    d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    d->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
    // The strip drawn next shows 4 repeats of 16 texels, 64 each way, on 64 pixels across but only
    // 4 down. That is 1 texel a pixel one way and 16 the other, the full ratio allowed here.
    d->SetSamplerState(0, D3DSAMP_MAXANISOTROPY, 16);
    // Squeezed into a thin strip, so the footprint is long and thin.
    GfxGolden::DrawScreenRect(d, -0.5f, -0.5f, 63.5f, 3.5f, 0xFFFFFFFF, 0.5f, 0.0f, 0.0f, 4.0f, 4.0f);
    // The second rectangle enlarges 16 texels to 64 x 56 pixels, so it goes through the linear
    // magnification filter. The four rows between the two rectangles keep the clear colour.
    d->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    d->SetSamplerState(0, D3DSAMP_MAXANISOTROPY, 1);
    GfxGolden::DrawScreenRect(d, -0.5f, 7.5f, 63.5f, 63.5f, 0xFFFFFFFF);
    std::vector<u32> frame = GfxGolden::Finish(d);
    Picture want(64, 64, 0xFF000000);
    FillRect(want, -0.5f, -0.5f, 63.5f, 3.5f, kept);
    FillRect(want, -0.5f, 7.5f, 63.5f, 63.5f, kept);
    EXPECT_TRUE(GfxGolden::Matches("anisotropic", frame, want, 1));
    t->Release();
}

TEST(GfxGlTextures, SoftwareRasterisersAreKnownByTheirRendererText) {
    // The hardware names contain "LLVM" or "Mesa" as well, so neither word may count as a sign of
    // software rendering. Empty and null text must both answer false.
    const struct {
        const char* renderer;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Mesa X11 swrast", true},
        {"Software Rasterizer", true},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)", false},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"", false},
        {nullptr, false},
    };
    for (const auto& c : cases) {
        // The message replaces a null renderer with text, since a null character pointer must not
        // be streamed.
        EXPECT_EQ(Gfx::Gl::IsSoftwareRasteriser(c.renderer), c.software) << (c.renderer ? c.renderer : "(null)");
    }
}

// A floor running from the bottom of the picture to the horizon at its
// middle, seen almost edge-on near the horizon, drawn with the anisotropic
// filter at its most. A software rasteriser's adapter reports no anisotropic
// filtering and its device samples without it, so the floor draws as fast as
// a linearly filtered one (with it, one such frame took the software
// rasteriser about a minute); a checker far off averages to grey.
TEST(GfxGlTextures, AnEdgeOnFloorUnderTheAnisotropicFilterDrawsAtOnce) {
    Rig rig;
    GOLDEN_OPEN_OR_SKIP(rig, 128);
    IDirect3DDevice9* d = rig.device;
    D3DADAPTER_IDENTIFIER9 id{};
    ASSERT_EQ(rig.d3d->GetAdapterIdentifier(0, 0, &id), D3D_OK);
    D3DCAPS9 caps{};
    ASSERT_EQ(rig.d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
    // The limits are checked only where the adapter's description says anisotropy is not wanted;
    // on other adapters the test goes straight on to the picture.
    if (!Gfx::Gl::AnisotropyWanted(id.Description)) {
        EXPECT_EQ(caps.MaxAnisotropy, 1u) << id.Description;
        EXPECT_EQ(caps.RasterCaps & D3DPRASTERCAPS_ANISOTROPY, 0u);
        EXPECT_EQ(caps.TextureFilterCaps & (D3DPTFILTERCAPS_MINFANISOTROPIC | D3DPTFILTERCAPS_MAGFANISOTROPIC), 0u);
    }
    // A black and white checker whose smaller levels are its mean grey.
    IDirect3DTexture9* t = GfxGolden::MakeTexture(d, 64, 64, 0, D3DFMT_A8R8G8B8, [](u32 level, u32 x, u32 y) {
        if (level > 0) return 0xFF808080u;
        // The squares are 4 texels wide: x = 4, y = 0 is white, while x = 4, y = 4 is black again
        // because the bits cancel.
        return ((x ^ y) & 4) ? 0xFFFFFFFFu : 0xFF000000u;
    });
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF0000FF, 1.0f, 0), D3D_OK);
    ASSERT_EQ(d->BeginScene(), D3D_OK);
    TextureOnly(d);
    d->SetTexture(0, t);
    d->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_ANISOTROPIC);
    d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_ANISOTROPIC);
    d->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
    d->SetSamplerState(0, D3DSAMP_MAXANISOTROPY, 16);
    // The far edge 500 times as far as the near one; 64 repeats across and
    // 2,000 along.
    const f32 far = 1.0f / 500.0f;
    // The fourth field is rhw, 1 / w, which makes the texture coordinate follow perspective.
    // Halfway down the floor, v * rhw is 2 and rhw is 0.501, so v is about 4: the lower half shows
    // 4 of the 2,000 repeats and the upper half squeezes in the rest.
    const GfxGolden::ScreenVertex q[4] = {{-0.5f, 63.5f, 0.99f, far, 0xFFFFFFFF, 0.0f, 2000.0f},
                                          {127.5f, 63.5f, 0.99f, far, 0xFFFFFFFF, 64.0f, 2000.0f},
                                          {-0.5f, 127.5f, 0.1f, 1.0f, 0xFFFFFFFF, 0.0f, 0.0f},
                                          {127.5f, 127.5f, 0.1f, 1.0f, 0xFFFFFFFF, 64.0f, 0.0f}};
    ASSERT_EQ(d->SetFVF(GfxGolden::kScreenFvf), D3D_OK);
    ASSERT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, q, sizeof(q[0])), D3D_OK);
    const std::vector<u32> frame = GfxGolden::Finish(d, 128);
    // Stops the test if the frame could not be read in full, as the checks below index it
    // directly.
    ASSERT_EQ(frame.size(), 128u * 128u);
    // Above the horizon: the clear colour. Just below it: grey.
    EXPECT_EQ(frame[20 * 128 + 64] & 0xFFFFFFu, 0x0000FFu);
    // Averages the green channel over the first four rows of the floor, 4 * 112 = 448 pixels, and
    // accepts a mean from 88 to 168. The blue clear colour has no green, so a floor missing from
    // these rows would fail.
    u32 sum = 0, n = 0;
    for (u32 y = 64; y < 68; ++y) {
        for (u32 x = 8; x < 120; ++x, ++n) sum += (frame[y * 128 + x] >> 8) & 0xFF;
    }
    EXPECT_NEAR(f32(sum) / f32(n), 128.0f, 40.0f);
    t->Release();
}
