// The ".tex" loader on the recording device: the size choice, the direct
// copy of every format, cube maps, palettes, the conversion paths, bad
// headers and the palette's return after a device reset.
#include <cmath>
#include <cstring>

#include "graphics/device_resources.h"
#include "graphics/device_vars.h"
#include "graphics/dxt_codec.h"
#include "graphics/texture_file.h"
#include "graphics/texture_settings.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/graphics/texture_test_files.h"
#include "tests/support/tweak_values_guard.h"

namespace texture_load_test {

using LoadRgba = TexWriter::Rgba;
namespace TS = TextureSettings;

// A hash of level, face and position, so a test can work out any texel again instead of keeping
// the picture. The four channels are the four bytes of one hash: level 0, face 0, texel (0,0)
// gives 0x9E3779B9, which is r 0xB9, g 0x79, b 0x37, a 0x9E. The seed mixes in level and face, so
// a level or face copied from the wrong place in the file shows up as different bytes.
LoadRgba LoadTestTexel(u32 level, u32 face, i32 x, i32 y) {
    const u32 h = (level * 31 + face * 7 + 1) * 0x9E3779B9u ^ u32(x) * 0x85EBCA6Bu ^ u32(y) * 0xC2B2AE35u;
    return {u8(h), u8(h >> 8), u8(h >> 16), u8(h >> 24)};
}
// Hands the hash to the file writer as its pixel callback; the last two arguments are not needed,
// because a texel depends only on where it lies.
TexWriter::PixelFn LoadTestPixels() {
    return [](u32 level, u32 face, i32 x, i32 y, i32, i32) { return LoadTestTexel(level, face, x, y); };
}

// Sets a type's load format (tests pose as any card).
void LoadAs(u32 type, u32 format) { TS::TypeVar(type)->index = format; }

// The tests write settings and dx switches and do not put them back themselves. The guard is a
// member, so it is built before SetUp makes the first change.
class TextureLoad : public GfxTest::GraphicsTest {
protected:
    void SetUp() override {
        // A card with every format, R8G8B8 too.
        Gfx::CapsProfile profile = Gfx::CapsProfile::Full();
        // The format has to be in the profile before StartWithMode, which receives the profile.
        profile.textureFormats.push_back(D3DFMT_R8G8B8);
        StartWithMode(profile);
        // Each file type loads as itself, the case in which the bytes can be copied unchanged. A
        // test that wants a conversion then changes one mapping with LoadAs. This comes after
        // StartWithMode, so these choices are the ones that stand.
        for (u32 t = 1; t <= 10; ++t) LoadAs(t, t);
    }
    TestSupport::TweakValuesGuard guard{"display/texture/", "dx/"};
    TempMounts mounts{"texture_load"};
};

// One row: the source's size and level count, the five settings, the keep argument, then the
// expected results. n is the number of levels kept, k the number skipped at the top of the file
// and d the number dropped at its small end. In each row n + k + d equals the source's level
// count, for example 5 + 1 + 4 = 10 with minmipmap 16.
struct SizeCase {
    const char* what;
    i32 sw, sh, levels;
    i32 downsize, maxSize, minSize, minMip, maxAspect;
    bool keep;
    i32 w, h, n, k, d;
    bool resample;
};

// resample is expected when no stored level has the chosen size. A 256x256 file of three levels
// with down-size 4 wants 16x16, but skipping ends with one level left: k is 2, the remaining level
// is 64x64, and it has to be scaled down. With 16x16, three levels and down-size 3, minsize holds
// the result at 4x4, which is the file's third level, so nothing is scaled.
TEST_F(TextureLoad, ChoosesTheKeptSizeAndLevels) {
    const SizeCase cases[] = {
        {"down-size 1 skips the top level", 512, 512, 10, 1, 4096, 4, 1, 4096, false, 256, 256, 9, 1, 0, false},
        {"minmipmap 16 drops 8x8 and below", 512, 512, 10, 1, 4096, 4, 16, 4096, false, 256, 256, 5, 1, 4, false},
        {"kept size ignores down-size", 512, 512, 10, 1, 4096, 4, 1, 4096, true, 512, 512, 10, 0, 0, false},
        {"maxaspect halves the long side", 1024, 64, 1, 0, 4096, 4, 1, 4, false, 256, 64, 1, 0, 0, true},
        {"maxaspect with keep doubles the short side", 1024, 64, 1, 0, 4096, 4, 1, 4, true, 1024, 256, 1, 0, 0, true},
        {"non-square full chain kept whole", 1024, 64, 11, 0, 4096, 1, 1, 4096, false, 1024, 64, 11, 0, 0, false},
        {"maxsize halves both", 1024, 512, 11, 0, 256, 4, 1, 4096, false, 256, 128, 9, 2, 0, false},
        {"minsize raises a small picture", 2, 2, 1, 0, 4096, 4, 1, 4096, false, 4, 4, 1, 0, 0, true},
        {"down-size below minsize", 16, 16, 3, 3, 4096, 4, 1, 4096, false, 4, 4, 1, 2, 0, false},
        {"one level is never skipped", 64, 64, 1, 1, 4096, 4, 1, 4096, false, 32, 32, 1, 0, 0, true},
        {"the skip loop stops at two levels", 256, 256, 3, 4, 4096, 4, 1, 4096, false, 16, 16, 1, 2, 0, true},
        {"more levels than a chain has", 4, 4, 16, 0, 4096, 1, 1, 4096, false, 4, 4, 3, 0, 13, false},
    };
    for (const SizeCase& c : cases) {
        // All five settings are written for each row, so no row depends on the one before it.
        TS::downsize.value = c.downsize;
        TS::maxSize.value = c.maxSize;
        TS::minSize.value = c.minSize;
        TS::minMipmap.value = c.minMip;
        TS::maxAspect.value = c.maxAspect;
        // n goes in as the source's level count and comes back as the number kept. The other
        // outputs start at values no row expects, so one that is left unwritten fails the
        // comparison.
        i32 w = 0, h = 0, n = c.levels, k = -1, d = -1;
        const bool resample = Texture::ChooseSize(c.sw, c.sh, &w, &h, &n, &k, &d, c.keep);
        EXPECT_EQ(w, c.w) << c.what;
        EXPECT_EQ(h, c.h) << c.what;
        EXPECT_EQ(n, c.n) << c.what;
        EXPECT_EQ(k, c.k) << c.what;
        EXPECT_EQ(d, c.d) << c.what;
        EXPECT_EQ(resample, c.resample) << c.what;
    }
}

TEST_F(TextureLoad, EveryFormatIsCopiedStraightFromTheFile) {
    for (u8 type = 1; type <= 10; ++type) {
        // Type 4 stores indices and not colours, so its recipe also needs a palette and an index
        // callback; (x + y) % 5 stays inside the five entries.
        TexWriter::TexDesc recipe = TexTest::Desc(type, 8, 8, 2, LoadTestPixels());
        if (type == 4) {
            recipe.palette.resize(5, LoadRgba{1, 2, 3, 4});
            recipe.index = [](u32, u32, i32 x, i32 y, i32, i32) { return u8((x + y) % 5); };
        }
        const std::vector<u8> file = TexWriter::Encode(recipe);
        const TexTest::Loaded loaded = TexTest::LoadBytes(mounts, file);
        ASSERT_NE(loaded.texture, nullptr) << int(type);
        ASSERT_NE(loaded.texture->texture, nullptr) << int(type);
        // The position must be exactly the end of the file, since textures can follow one another
        // in a stream and the next load starts where this one stopped.
        EXPECT_EQ(loaded.position, loaded.size) << int(type);
        // The low byte of flags holds the level count less one, so two levels give 1.
        EXPECT_EQ(loaded.texture->flags & 0xFF, 1) << int(type);
        // The file's bytes of each level are the level's rows.
        size_t at = 8 + (type == 4 ? 1 + 5 * 4 : 0);
        // The pixels start after the 8 byte header; a palette adds its count byte and four bytes
        // an entry, so type 4 starts at 8 + 1 + 20 = 29.
        for (u32 level = 0; level < 2; ++level) {
            // Types 1 and 2 are stored as 4x4 blocks, so their edge is held to a multiple of four
            // and to no less than four. For a DXT1 file, level 0 is two rows of two 8 byte blocks
            // and level 1 is a single block.
            const i32 edge = type <= 2 ? 4 * ((8 >> level) / 4 > 0 ? (8 >> level) / 4 : 1) : 8 >> level;
            const u32 rowBytes = TexFile::RowBytes(type, edge), rows = TexFile::RowCount(type, edge);
            const std::vector<u8> expected(file.begin() + long(at), file.begin() + long(at + rowBytes * rows));
            EXPECT_EQ(TexTest::LevelBytes(loaded.texture->texture, level, rowBytes, rows), expected)
                << "type " << int(type) << " level " << level;
            at += rowBytes * rows;
        }
        EXPECT_EQ(loaded.texture->paletteEntries != nullptr, type == 4) << int(type);
    }
}

TEST_F(TextureLoad, Rgb24IntoRgb32GainsAZeroFourthByte) {
    LoadAs(TS::kRgb24, TS::kRgb32);
    const std::vector<u8> file = TexWriter::Encode(TexTest::Desc(6, 4, 4, 1, LoadTestPixels()));
    const TexTest::Loaded loaded = TexTest::LoadBytes(mounts, file);
    ASSERT_NE(loaded.texture->texture, nullptr);
    EXPECT_EQ(TexTest::LevelDesc(loaded.texture->texture, 0).Format, D3DFMT_X8R8G8B8);
    const std::vector<u8> got = TexTest::LevelBytes(loaded.texture->texture, 0, 16, 4);
    // The source has three bytes a pixel and the surface four, so the two offsets drift apart:
    // pixel 5 is read from file bytes 23 to 25 and lands in bytes 20 to 22. The added byte is 0
    // because the target has no alpha, unlike the 255 expected when the target is RGBA32.
    for (u32 p = 0; p < 16; ++p) {
        EXPECT_EQ(got[p * 4 + 0], file[8 + p * 3 + 0]);
        EXPECT_EQ(got[p * 4 + 1], file[8 + p * 3 + 1]);
        EXPECT_EQ(got[p * 4 + 2], file[8 + p * 3 + 2]);
        EXPECT_EQ(got[p * 4 + 3], 0);
    }
}

// Type 7 stores four bytes a pixel: two such files one after the other in
// a stream both load, whether copied or converted.
TEST_F(TextureLoad, Rgb32SourcesReadFourBytesAPixel) {
    std::vector<u8> file = TexWriter::Encode(TexTest::Desc(7, 4, 4, 3, LoadTestPixels()));
    const std::vector<u8> second = TexWriter::Encode(TexTest::Desc(10, 2, 2, 1, LoadTestPixels()));
    file.insert(file.end(), second.begin(), second.end());
    TexTest::Loaded loaded = TexTest::LoadBytes(mounts, file, false, 2);
    ASSERT_NE(loaded.texture->texture, nullptr);
    EXPECT_EQ(loaded.position, loaded.size);
    // Only the second file is 2 wide, so this result comes from the second load. It can be right
    // only if the first load consumed its three levels at four bytes a pixel: 64 + 16 + 4 bytes
    // after the header.
    EXPECT_EQ(loaded.texture->sourceWidth, 2);

    // Now type 7 no longer loads as itself, so the same bytes go through the conversion path,
    // which must consume just as many of them.
    LoadAs(TS::kRgb32, TS::kRgba32);
    loaded = TexTest::LoadBytes(mounts, file, false, 1);
    ASSERT_NE(loaded.texture->texture, nullptr);
    const std::vector<u8> got = TexTest::LevelBytes(loaded.texture->texture, 0, 16, 4);
    // The surface keeps its bytes in the order blue, green, red, alpha. Pixel 6 is x 2, y 1.
    for (u32 p = 0; p < 16; ++p) {
        const LoadRgba c = LoadTestTexel(0, 0, i32(p % 4), i32(p / 4));
        EXPECT_EQ(got[p * 4 + 0], c.b);
        EXPECT_EQ(got[p * 4 + 1], c.g);
        EXPECT_EQ(got[p * 4 + 2], c.r);
        EXPECT_EQ(got[p * 4 + 3], 255) << "no alpha in the source";
    }
    // Only one texture was asked for, so the stream must stop at the start of the second file,
    // even though the kept levels were converted.
    EXPECT_EQ(loaded.position, file.size() - second.size());
}

TEST_F(TextureLoad, ACubeWithoutMipmapsKeepsOneLevelAndSkipsTheRest) {
    Dx::cubeMipmap.Set(false);
    // Flag 0x1000 marks a cube. The file holds all six faces of level 0, then all six of level 1,
    // and so on; a face of level 0 is 8 x 8 x 4 = 256 bytes.
    const std::vector<u8> file = TexWriter::Encode(TexTest::Desc(10, 8, 8, 4, LoadTestPixels(), 0x1000));
    const TexTest::Loaded loaded = TexTest::LoadBytes(mounts, file);
    ASSERT_NE(loaded.texture->texture, nullptr);
    EXPECT_EQ(loaded.texture->texture->GetType(), D3DRTYPE_CUBETEXTURE);
    EXPECT_EQ(TexTest::LevelCount(loaded.texture->texture), 1u);
    EXPECT_EQ(loaded.texture->flags & 0xFF, 3) << "the level count before the cube's reduction";
    // Although one level is kept, the smaller levels of all the faces must still be read past, or
    // whatever follows in the stream would be read from the wrong place.
    EXPECT_EQ(loaded.position, loaded.size);
    for (u32 face = 0; face < 6; ++face) {
        const std::vector<u8> got = TexTest::LevelBytes(loaded.texture->texture, 0, 32, 8, face);
        const size_t at = 8 + size_t(face) * 256;
        EXPECT_EQ(got, std::vector<u8>(file.begin() + long(at), file.begin() + long(at + 256))) << face;
    }

    // The switch is read at load time: the same bytes now give all four levels.
    Dx::cubeMipmap.Set(true);
    const TexTest::Loaded full = TexTest::LoadBytes(mounts, file);
    EXPECT_EQ(TexTest::LevelCount(full.texture->texture), 4u);
    // Level 1, face 5: after level 0's six faces and level 1's first five.
    const size_t at = 8 + 6 * 256 + 5 * 64;
    EXPECT_EQ(TexTest::LevelBytes(full.texture->texture, 1, 16, 4, 5),
              std::vector<u8>(file.begin() + long(at), file.begin() + long(at + 64)));
}

TEST_F(TextureLoad, APalettedSourceLoadsAsPaletteAndComesBackAfterAReset) {
    // 300 is not a power of two, yet the size must be kept as it is: a paletted source that needs
    // resampling loses its palette, as the next test shows.
    TexWriter::TexDesc recipe = TexTest::Desc(4, 300, 300, 1, nullptr);
    recipe.palette = {{10, 20, 30, 255}, {200, 100, 50, 255}};
    recipe.index = [](u32, u32, i32 x, i32, i32, i32) { return u8(x & 1); };
    Calls().Clear();
    const TexTest::Loaded loaded = TexTest::LoadBytes(mounts, TexWriter::Encode(recipe));
    ASSERT_NE(loaded.texture->texture, nullptr);
    EXPECT_EQ(TexTest::LevelDesc(loaded.texture->texture, 0).Format, D3DFMT_P8);
    ASSERT_NE(loaded.texture->paletteEntries, nullptr);
    EXPECT_EQ(loaded.texture->paletteEntries[1].peRed, 200);
    EXPECT_EQ(loaded.texture->paletteEntries[2].peRed, 0) << "entries past the count are zero";
    // The number is taken before the reset and looked for again after it, so the palette must come
    // back under the same number. The calls are not cleared in between: one from the load and one
    // from the reset make 2.
    const u32 number = loaded.texture->paletteNumber;
    EXPECT_EQ(Calls().Count(Gfx::Call("SetPaletteEntries").Arg(0, number)), 1u);
    Device::ResourcesReset();
    EXPECT_EQ(Calls().Count(Gfx::Call("SetPaletteEntries").Arg(0, number)), 2u);
}

TEST_F(TextureLoad, APalettedSourceThatMustBeResampledBecomesRgb16) {
    // Down-size 1 asks for 8x8 and the file has only one level, so there is none to skip to and
    // the picture must be scaled. Palette indices cannot be averaged, hence the change to a colour
    // format without a palette.
    TS::downsize.value = 1;
    TexWriter::TexDesc recipe = TexTest::Desc(4, 16, 16, 1, nullptr);
    recipe.palette = {{0, 0, 0, 255}, {0, 0, 0, 255}, {200, 100, 48, 255}};
    // Every texel uses entry 2, so filtering cannot change the colour, while reading any other
    // entry would give black.
    recipe.index = [](u32, u32, i32, i32, i32, i32) { return u8(2); };
    const TexTest::Loaded loaded = TexTest::LoadBytes(mounts, TexWriter::Encode(recipe));
    ASSERT_NE(loaded.texture->texture, nullptr);
    const D3DSURFACE_DESC desc = TexTest::LevelDesc(loaded.texture->texture, 0);
    EXPECT_EQ(desc.Format, D3DFMT_R5G6B5);
    EXPECT_EQ(desc.Width, 8u);
    EXPECT_EQ(loaded.texture->paletteEntries, nullptr);
    const std::vector<u8> got = TexTest::LevelBytes(loaded.texture->texture, 0, 16, 8);
    // The three values lose nothing in the shifts: 200 becomes 25, 100 becomes 25 and 48 becomes
    // 6, which pack to 0xCB26, stored low byte first.
    const u16 want = u16((200 >> 3) << 11 | (100 >> 2) << 5 | (48 >> 3));
    for (size_t p = 0; p < 64; ++p) ASSERT_EQ(u16(got[p * 2] | got[p * 2 + 1] << 8), want) << p;
}

TEST_F(TextureLoad, Dxt1IntoDxt5OfTheSameSizeConvertsBlockByBlock) {
    LoadAs(TS::kDxt1, TS::kDxt5);
    // Each of the four blocks has a texel whose x + y divides by 5, so each carries some full
    // transparency that has to survive into DXT5.
    const std::vector<u8> file = TexWriter::Encode(TexTest::Desc(1, 8, 8, 1, [](u32, u32, i32 x, i32 y, i32, i32) {
        return (x + y) % 5 == 0 ? LoadRgba{0, 0, 0, 0} : LoadTestTexel(0, 0, x, y);
    }));
    const TexTest::Loaded loaded = TexTest::LoadBytes(mounts, file);
    ASSERT_NE(loaded.texture->texture, nullptr);
    std::vector<u8> expected(64);
    // A row is two blocks: 16 bytes in the DXT1 file, 32 in the DXT5 level. Expecting the direct
    // block conversion's exact bytes rules out a decode followed by a fresh compression.
    for (u32 row = 0; row < 2; ++row) DXT::ConvertDXT1ToDXT5(&file[8 + row * 16], &expected[row * 32], 2);
    EXPECT_EQ(TexTest::LevelBytes(loaded.texture->texture, 0, 32, 2), expected);
}

// A picture with smooth ramps, a hard edge and some grain; alpha falls
// across it with a transparent corner.
LoadRgba CompressTestTexel(i32 x, i32 y) {
    // The shift leaves three bits, so the grain is 0 to 7. For a 16x16 picture no channel wraps:
    // red reaches at most 225 + 7 and blue falls no lower than 255 - 225 - 7. Alpha is 0 in the
    // ten corner texels and at least 180 elsewhere, well clear of DXT1's cut at 128.
    const u32 grain = (u32(x) * 0x85EBCA6Bu ^ u32(y) * 0xC2B2AE35u) >> 29;
    const u8 alpha = x + y < 4 ? 0 : u8(255 - y * 5);
    return {u8(x * 15 + grain), u8(x < 9 ? 40 + y * 12 : 210), u8(255 - y * 15 - grain), alpha};
}

TEST_F(TextureLoad, SourcesLoadedAsDxtAreCompressedByOurEncoder) {
    for (u32 format : {TS::kDxt1, TS::kDxt5}) {
        LoadAs(TS::kRgba32, format);
        const std::vector<u8> file = TexWriter::Encode(TexTest::Desc(10, 16, 16, 1, [](u32, u32, i32 x, i32 y, i32, i32) {
            return CompressTestTexel(x, y);
        }));
        const TexTest::Loaded loaded = TexTest::LoadBytes(mounts, file);
        ASSERT_NE(loaded.texture->texture, nullptr);
        EXPECT_EQ(TexTest::LevelDesc(loaded.texture->texture, 0).Format, format == TS::kDxt1 ? D3DFMT_DXT1 : D3DFMT_DXT5);
        const u32 blockBytes = format == TS::kDxt1 ? 8 : 16;
        const i32 mode = format == TS::kDxt1 ? 0 : 2;
        const std::vector<u8> got = TexTest::LevelBytes(loaded.texture->texture, 0, 4 * blockBytes, 4);
        f64 squares = 0;
        u32 samples = 0;
        for (i32 by = 0; by < 4; ++by) {
            for (i32 bx = 0; bx < 4; ++bx) {
                u32 pixels[16];
                for (i32 i = 0; i < 16; ++i) {
                    const LoadRgba c = CompressTestTexel(bx * 4 + i % 4, by * 4 + i / 4);
                    // The codec's pixels have red in the lowest byte, not the blue-first order of
                    // the 32 bit surfaces.
                    pixels[i] = u32(c.r) | u32(c.g) << 8 | u32(c.b) << 16 | u32(c.a) << 24;
                }
                const u8* block = &got[size_t(by * 4 + bx) * blockBytes];
                u8 expected[16];
                DXT::EncodeBlock(pixels, 16, expected, mode);
                ASSERT_EQ(std::vector<u8>(block, block + blockBytes), std::vector<u8>(expected, expected + blockBytes))
                    << "block " << bx << "," << by << " format " << format;
                // Equal bytes only show that the loader went through EncodeBlock. Decoding the
                // block and measuring the error against the source shows that the result also
                // resembles the picture.
                u32 decoded[16];
                DXT::DecodeBlock(decoded, 16, block, mode);
                for (i32 i = 0; i < 16; ++i) {
                    // The colour of a transparent texel is not seen, so it does not count towards
                    // the error. DXT1 has one bit of alpha, cut at 128; for DXT5 any alpha above 0
                    // is visible.
                    const bool shown = (pixels[i] >> 24) >= (mode == 0 ? 128u : 1u);
                    for (int c = 0; c < 4; ++c) {
                        if (c < 3 && !shown) continue;
                        // DXT1 cannot hold graded alpha, so comparing it would only measure the
                        // format's limit.
                        if (c == 3 && mode == 0) continue;
                        const f64 d = f64((decoded[i] >> (8 * c)) & 255) - f64((pixels[i] >> (8 * c)) & 255);
                        squares += d * d;
                        ++samples;
                    }
                }
            }
        }
        const f64 rmse = std::sqrt(squares / f64(samples));
        // The picture's independent ramps in three channels and its grain
        // cost about 11 (DXT1) and 9.5 (DXT5) levels.
        EXPECT_LT(rmse, 12.5) << "format " << format;
    }
}

TEST_F(TextureLoad, ResamplingKeepsAUniformBorderAndConvertsDxtSources) {
    TS::downsize.value = 1;
    // A 16x16 DXT5 of one colour resampled to 8x8 and converted to RGBA32.
    LoadAs(TS::kDxt5, TS::kRgba32);
    const std::vector<u8> file = TexWriter::Encode(TexTest::Desc(2, 16, 16, 1, [](u32, u32, i32, i32, i32, i32) {
        return LoadRgba{255, 0, 0, 85};
    }));
    const TexTest::Loaded loaded = TexTest::LoadBytes(mounts, file);
    ASSERT_NE(loaded.texture->texture, nullptr);
    const std::vector<u8> got = TexTest::LevelBytes(loaded.texture->texture, 0, 32, 8);
    u32 decoded[16];
    // The expected colour is taken from the file's own first block and not from the recipe, so
    // rounding in the compression does not matter. Red is the low byte here but byte 2 of a
    // surface pixel.
    DXT::DecodeBlock(decoded, 16, &file[8], 2);
    for (size_t p = 0; p < 64; ++p) {
        ASSERT_EQ(got[p * 4 + 2], u8(decoded[0])) << p;
        ASSERT_EQ(got[p * 4 + 3], u8(decoded[0] >> 24)) << p;
    }
}

struct HeaderFault {
    const char* what;
    std::vector<u8> bytes;
};

TEST_F(TextureLoad, BadHeadersAreReadErrorsOfTheStream) {
    // The fixed header is 8 bytes, low byte first: flags, type, level count, width, height.
    auto header = [](u16 flags, u8 type, u8 levels, u16 w, u16 h) {
        return std::vector<u8>{u8(flags), u8(flags >> 8), type, levels, u8(w), u8(w >> 8), u8(h), u8(h >> 8)};
    };
    // Padding with plenty of bytes makes sure a bad header is refused for its own sake and not
    // because the stream ran out.
    auto withPixels = [](std::vector<u8> b) {
        b.resize(b.size() + 4096, 0x55);
        return b;
    };
    // Width and height are read as signed 16 bit numbers, so 0xFFF0 is -16 and 0x8000 is -32768.
    // In the short files, flag 0x8000 promises an extra value of which two bytes are there, and
    // the palette announces three entries but has two bytes.
    const HeaderFault faults[] = {
        {"type 0", withPixels(header(0, 0, 1, 4, 4))},
        {"type 11", withPixels(header(0, 11, 1, 4, 4))},
        {"type 255", withPixels(header(0, 255, 1, 4, 4))},
        {"levels 0", withPixels(header(0, 10, 0, 4, 4))},
        {"levels 17", withPixels(header(0, 10, 17, 4, 4))},
        {"width 0", withPixels(header(0, 10, 1, 0, 4))},
        {"negative width", withPixels(header(0, 10, 1, 0xFFF0, 4))},
        {"negative height", withPixels(header(0, 10, 1, 4, 0x8000))},
        {"a cube that is not square", withPixels(header(0x1000, 10, 1, 8, 4))},
        {"a header cut short", {0, 0, 10, 1, 4}},
        {"the extra value cut short", {0, 0x80, 10, 1, 4, 0, 4, 0, 0, 0}},
        {"a palette cut short", {0, 0, 4, 1, 4, 0, 4, 0, 3, 1, 2}},
        {"pixels cut short", [&] {
             std::vector<u8> b = header(0, 10, 2, 4, 4);
             // Level 0 is complete with 64 bytes; level 1 needs 16 and has 8, so the fault appears
             // only after a good level has been read.
             b.resize(b.size() + 64 + 8);
             return b;
         }()},
    };
    for (const HeaderFault& f : faults) {
        const TexTest::Loaded loaded = TexTest::LoadBytes(mounts, f.bytes);
        // A failed load still returns a texture object; what is absent is the device texture
        // inside it, and the stream's error says why.
        ASSERT_NE(loaded.texture, nullptr) << f.what;
        EXPECT_EQ(loaded.texture->texture, nullptr) << f.what;
        EXPECT_NE(loaded.error, u32(FileError::OK)) << f.what;
        EXPECT_LE(loaded.position, loaded.size) << f.what;

        // Skipping must refuse the same bytes as loading, or a caller that skips would carry on
        // from a meaningless position.
        mounts.Put("pcdata/t/skip.tex", std::string(f.bytes.begin(), f.bytes.end()));
        FileReader reader;
        ASSERT_TRUE(reader.Open("data(noassert)|t/skip.tex"));
        EXPECT_FALSE(Texture::Skip(reader.Stream())) << f.what;
    }
}

TEST_F(TextureLoad, SkipMovesBehindTheTextureAndItsFlagsAndExtraAreKept) {
    // Bit 15 of 0x8300 says that the extra value follows the header. The texture's flags keep the
    // file's bits and gain 2 in the low byte, for three levels.
    TexWriter::TexDesc env = TexTest::Desc(5, 16, 8, 3, LoadTestPixels(), 0x8300);
    env.extra = 0.75f;
    std::vector<u8> file = TexWriter::Encode(env);
    TexWriter::TexDesc pal = TexTest::Desc(4, 4, 4, 1, nullptr);
    // 256 entries are one more than the palette's single count byte can hold as a plain number, so
    // this covers the full palette as a special case of the size.
    pal.palette.resize(256);
    pal.index = [](u32, u32, i32 x, i32, i32, i32) { return u8(x); };
    const std::vector<u8> palFile = TexWriter::Encode(pal);
    file.insert(file.end(), palFile.begin(), palFile.end());
    mounts.Put("pcdata/t/two.tex", std::string(file.begin(), file.end()));
    FileReader reader;
    // One reader serves both skips, so the second starts wherever the first left the stream.
    ASSERT_TRUE(reader.Open("data(noassert)|t/two.tex"));
    ASSERT_TRUE(Texture::Skip(reader.Stream()));
    EXPECT_EQ(reader.Stream()->Tell(), file.size() - palFile.size());
    ASSERT_TRUE(Texture::Skip(reader.Stream()));
    EXPECT_EQ(reader.Stream()->Tell(), file.size());

    const TexTest::Loaded loaded = TexTest::LoadBytes(mounts, TexWriter::Encode(env));
    ASSERT_NE(loaded.texture->texture, nullptr);
    EXPECT_EQ(loaded.texture->extra, 0.75f);
    // Bit 15 sign-extends into the upper half; the level count goes in the low bits.
    EXPECT_EQ(u32(loaded.texture->flags), 0xFFFF8302u);
    EXPECT_EQ(loaded.texture->GetWidth(true), 16);
}

TEST_F(TextureLoad, DxtLevelsBelowFourAreWholeBlocks) {
    // A 16x16 DXT1 file with five levels (16, 8 and three of 4) into a
    // texture of 16, 8, 4, 2 and 1: the small levels hold one block each.
    const std::vector<u8> file = TexWriter::Encode(TexTest::Desc(1, 16, 16, 5, LoadTestPixels()));
    const TexTest::Loaded loaded = TexTest::LoadBytes(mounts, file);
    ASSERT_NE(loaded.texture->texture, nullptr);
    EXPECT_EQ(loaded.position, loaded.size);
    EXPECT_EQ(file.size(), 8u + 128 + 32 + 3 * 8);
    for (u32 level = 2; level < 5; ++level) {
        // The last three levels lie at 168, 176 and 184, one 8 byte block each, although a 2x2 or
        // 1x1 level needs only part of its block.
        const size_t at = 8 + 128 + 32 + (level - 2) * 8;
        EXPECT_EQ(TexTest::LevelBytes(loaded.texture->texture, level, 8, 1),
                  std::vector<u8>(file.begin() + long(at), file.begin() + long(at + 8)))
            << level;
    }
    // A 2x2 picture of one block, kept at its size, loads in 32 bits.
    TS::minSize.value = 1;
    // With minsize at 1 the picture stays 2x2. A DXT texture's top level must be a multiple of
    // four on each side, so the loader turns to 32 bits instead of enlarging it.
    const TexTest::Loaded tiny = TexTest::LoadBytes(mounts, TexWriter::Encode(TexTest::Desc(2, 2, 2, 1, LoadTestPixels())));
    ASSERT_NE(tiny.texture->texture, nullptr);
    EXPECT_EQ(TexTest::LevelDesc(tiny.texture->texture, 0).Format, D3DFMT_A8R8G8B8);
    EXPECT_TRUE(LogHas("Texture: 2x2 is not whole blocks, loading TEX_DXT5 as TEX_RGBA32\n"));
}

TEST_F(TextureLoad, AFormatWithoutImageClassLoadsTheSourcesOwn) {
    // The load format is a setting and may name one the loader has no image class for. The texture
    // must still load, in the source's own type, with a line in the log.
    LoadAs(TS::kRgba32, TS::kYuy2);
    const TexTest::Loaded loaded = TexTest::LoadBytes(mounts, TexWriter::Encode(TexTest::Desc(10, 4, 4, 1, LoadTestPixels())));
    ASSERT_NE(loaded.texture->texture, nullptr);
    EXPECT_EQ(TexTest::LevelDesc(loaded.texture->texture, 0).Format, D3DFMT_A8R8G8B8);
    EXPECT_TRUE(LogHas("Texture: no load format YUY2 for TEX_RGBA32, loading as TEX_RGBA32\n"));
}

// Drawing leaves out the alpha test of a texture whose texels are all of
// full alpha: a texel of alpha 0 (or any below full) in any level must keep
// it, in every format that stores alpha; formats without alpha are opaque.
TEST_F(TextureLoad, OpaqueMarksTexturesWhoseEveryTexelHasFullAlpha) {
    struct Case {
        const char* what;
        u8 type;
        u8 alpha;  // of one texel of the second level; 255 elsewhere
        bool opaque;
    };
    // Alpha-only and paletted textures are expected not to be opaque even when all their alpha is
    // 255, and the RGB types are opaque even where the recipe says 0, because they do not store
    // it. The value 254 catches a test that accepts nearly full alpha.
    const Case cases[] = {
        {"DXT1, all full", 1, 255, true},          {"DXT1, a transparent texel", 1, 0, false},
        {"DXT5, all full", 2, 255, true},          {"DXT5, a transparent texel", 2, 0, false},
        {"DXT5, a texel of alpha 128", 2, 128, false},
        {"alpha only", 3, 255, false},             {"palette", 4, 255, false},
        {"RGB 5:6:5 ignores alpha", 5, 0, true},   {"RGB24 ignores alpha", 6, 0, true},
        {"RGB32 ignores alpha", 7, 0, true},       {"RGBA 4:4:4:4, all full", 8, 255, true},
        {"RGBA 4:4:4:4, a transparent texel", 8, 0, false},
        {"RGBA 5:5:5:1, all full", 9, 255, true},  {"RGBA 5:5:5:1, a transparent texel", 9, 0, false},
        {"RGBA32, all full", 10, 255, true},       {"RGBA32, a texel of alpha 254", 10, 254, false},
    };
    for (const Case& c : cases) {
        TexWriter::TexDesc recipe = TexTest::Desc(c.type, 8, 8, 2, [&](u32 level, u32, i32 x, i32 y, i32, i32) {
            LoadRgba t = LoadTestTexel(level, 0, x, y);
            // The odd texel lies in level 1 only, so looking at the top level alone would wrongly
            // call the texture opaque.
            t.a = level == 1 && x == 1 && y == 2 ? c.alpha : 255;
            return t;
        });
        if (c.type == 4) {
            recipe.palette.resize(5, LoadRgba{1, 2, 3, 255});
            recipe.index = [](u32, u32, i32 x, i32 y, i32, i32) { return u8((x + y) % 5); };
        }
        const TexTest::Loaded loaded = TexTest::LoadBytes(mounts, TexWriter::Encode(recipe));
        ASSERT_NE(loaded.texture, nullptr) << c.what;
        ASSERT_NE(loaded.texture->texture, nullptr) << c.what;
        EXPECT_EQ(loaded.texture->opaque, c.opaque) << c.what;
    }
}

}  // namespace texture_load_test
