// Our texture writer: its pixel layouts are the image classes' layouts, the
// sample set holds every kind of texture the loader must take, and every
// sample file is exactly as long as the reader's arithmetic says.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "core/files/file_task.h"
#include "core/files/stream.h"
#include "graphics/image.h"
#include "graphics/texture.h"
#include "graphics/texture_file.h"
#include "tests/support/temp_mounts.h"
#include "tools/bikes/bike_model.h"
#include "tools/bikes/bike_textures.h"
#include "tools/riders/rider_textures.h"
#include "tools/textures/sample_textures.h"

namespace texture_writer_test {

TEST(TextureWriter, PixelsArePackedAsTheImageClassesPackThem) {
    const TexWriter::Rgba colours[] = {{0, 0, 0, 0}, {255, 255, 255, 255}, {200, 100, 48, 130}, {7, 250, 129, 1}};
    for (u8 type : {3, 5, 6, 7, 8, 9, 10}) {
        Image* image = Image::CreateForFormat(type);
        ASSERT_NE(image, nullptr);
        ASSERT_TRUE(image->Create(1, 1, 0, nullptr));
        for (const TexWriter::Rgba& c : colours) {
            u8 bytes[4] = {};
            TexWriter::PackPixel(type, c, bytes);
            u32 size = 0;
            u8* canvas = image->Canvas(&size);
            for (u32 i = 0; i < size; ++i) canvas[i] = bytes[i];
            EXPECT_EQ(image->GetPixel(0, 0), image->PackColour(c.r, c.g, c.b, c.a)) << "type " << int(type);
        }
        delete image;
    }
}

TEST(TextureWriter, TheSampleSetHoldsEveryKindOfTexture) {
    std::set<int> types;
    std::set<std::string> paths;
    bool cube = false, envmap = false, wrapU = false, wrapV = false, strip = false, dxtBelow4 = false;
    for (const SampleTextures::Sample& s : SampleTextures::All()) {
        const TexWriter::TexDesc& t = s.recipe;
        types.insert(t.type);
        paths.insert(s.path);
        cube = cube || (t.flags & 0x1000);
        envmap = envmap || ((t.flags & 0x8000) && t.extra != 0.0f);
        wrapU = wrapU || (t.flags & 0x100);
        wrapV = wrapV || (t.flags & 0x200);
        strip = strip || (t.width == 1024 && t.height == 64 && t.levels == 11);
        dxtBelow4 = dxtBelow4 || (t.type <= 2 && (t.width >> (t.levels - 1)) < 4);
    }
    EXPECT_EQ(types.size(), 10u);
    EXPECT_TRUE(cube && envmap && wrapU && wrapV && strip && dxtBelow4);
    for (const char* cheat : {"misc/sketch.cheat", "misc/toon_edge.cheat", "misc/toon_light.cheat"}) {
        EXPECT_EQ(paths.count(cheat), 1u) << cheat;
    }
}

// Levels drawn each at their own size alias fine stripes; filtered from the
// level above they keep the stripes' mean. Unpacked, a filtered chain is the
// box filter exactly; through DXT within the lints' tolerance.
TEST(TextureWriter, FilteredLevelsAreTheBoxFilterOfTheLevelAbove) {
    const TexWriter::PixelFn stripes = [](u32, u32, i32 x, i32 y, i32 w, i32) {
        const bool on = (x * 64 / w + y) % 3 == 0;
        return on ? TexWriter::Rgba{250, 40, 40, 255} : TexWriter::Rgba{20, 20, 200, 255};
    };
    for (u8 type : {u8(10), u8(1)}) {
        SCOPED_TRACE(testing::Message() << "type " << int(type));
        std::vector<TexWriter::Pixels> each, filtered;
        ASSERT_TRUE(TexWriter::DecodeLevels(TexWriter::Encode(TexWriter::MakeDesc(type, 64, 64, 7, stripes)), &each));
        ASSERT_TRUE(
            TexWriter::DecodeLevels(TexWriter::Encode(TexWriter::MakeFilteredDesc(type, 64, 64, 7, stripes)), &filtered));
        ASSERT_EQ(filtered.size(), 7u);
        EXPECT_GT(TexWriter::MipDrift(each), TexWriter::kMipTolerance);
        EXPECT_LE(TexWriter::MipDrift(filtered), type == 10 ? 0.0f : TexWriter::kMipTolerance);
    }
    // Cut short or of the palette's type: no levels.
    std::vector<u8> bytes = TexWriter::Encode(TexWriter::MakeFilteredDesc(10, 8, 8, 4, stripes));
    std::vector<TexWriter::Pixels> levels;
    bytes.pop_back();
    EXPECT_FALSE(TexWriter::DecodeLevels(bytes, &levels));
    bytes[2] = 4;
    EXPECT_FALSE(TexWriter::DecodeLevels(bytes, &levels));
}

// The riders' suits (the stripes the issue was found on), the bikes' atlas
// and a model's paint: each level within the tolerance of the filtered
// level above; the suits drawn level by level would not be.
TEST(TextureWriter, TheRiderAndBikeTexturesLevelsAreFiltered) {
    std::vector<TexWriter::TexDesc> recipes = {RiderTextures::Suit(3), RiderTextures::Suit(7),
                                               BikeModel::PaintTexture(BikeModel::Looks()[4]),
                                               BikeTextures::All().front().recipe};
    for (size_t i = 0; i < recipes.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "texture " << i);
        std::vector<TexWriter::Pixels> levels;
        ASSERT_TRUE(TexWriter::DecodeLevels(TexWriter::Encode(recipes[i]), &levels));
        EXPECT_GT(levels.size(), 5u);
        EXPECT_LE(TexWriter::MipDrift(levels), TexWriter::kMipTolerance);
    }
    f32 unfiltered = 0.0f;
    for (u32 key : {3u, 7u}) {
        TexWriter::TexDesc each = RiderTextures::Suit(key);
        each.filtered = false;
        std::vector<TexWriter::Pixels> levels;
        ASSERT_TRUE(TexWriter::DecodeLevels(TexWriter::Encode(each), &levels));
        unfiltered = std::max(unfiltered, TexWriter::MipDrift(levels));
    }
    EXPECT_GT(unfiltered, TexWriter::kMipTolerance);
}

TEST(TextureWriter, EverySampleFileEndsWhereTheReaderSaysItDoes) {
    TempMounts mounts("texture_writer");
    std::string error;
    ASSERT_TRUE(SampleTextures::WriteAll(mounts.Data().string() + "/", &error)) << error;
    for (const SampleTextures::Sample& s : SampleTextures::All()) {
        const TexWriter::TexDesc& t = s.recipe;
        u64 expected = 8 + ((t.flags & 0x8000) ? 4 : 0) + (t.type == 4 ? 1 + 4 * t.palette.size() : 0);
        for (u32 level = 0; level < t.levels; ++level) {
            i32 w = 0, h = 0;
            TexWriter::LevelSize(t, level, &w, &h);
            expected += TexFile::LevelBytes(t.type, w, h) * ((t.flags & 0x1000) ? 6 : 1);
        }
        EXPECT_EQ(mounts.Get("pcdata/" + s.path).size(), expected) << s.path;
        FileReader reader;
        ASSERT_TRUE(reader.Open(("data(noassert)|" + s.path).c_str())) << s.path;
        EXPECT_TRUE(Texture::Skip(reader.Stream())) << s.path;
        EXPECT_EQ(reader.Stream()->Tell(), expected) << s.path;
    }
}

}  // namespace texture_writer_test
