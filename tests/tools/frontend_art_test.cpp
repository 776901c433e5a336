// The frontend's art: every file of the frontend's file table written by
// our generator and read back through the game's texture reader (the
// lint), in the types each kind suits; pictures that show something.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "frontend/frontend_files.h"
#include "graphics/video_mode.h"
#include "tests/support/recording_graphics.h"
#include "tests/support/temp_mounts.h"
#include "tools/frontend_art/frontend_art.h"

namespace frontend_art_test {

TEST(FrontendArt, EveryFileOfTheTableIsWrittenAndReadsBack) {
    TestSupport::GraphicsRig rig;
    rig.Start();
    ASSERT_TRUE(Device::SetVideoMode());
    TempMounts mounts("frontend_art");
    std::vector<FrontendArt::Written> written;
    std::string error;
    ASSERT_TRUE(FrontendArt::WriteAll(mounts.Data().string() + "/", &written, &error)) << error;
    // Every picture once, the banner once per language (the map's meshes
    // and centres are not pictures).
    EXPECT_EQ(written.size(), FrontendFiles::Count() - 1 + FrontendFiles::kLanguageCount -
                                  FrontendFiles::kMapMeshCount - 1);
    std::set<u8> types;
    for (const FrontendArt::Written& w : written) types.insert(w.type);
    // DXT1, DXT5, 16-bit (R5G6B5, A4R4G4B4, A1R5G5B5) and 32-bit (X8R8G8B8, A8R8G8B8).
    EXPECT_EQ(types, (std::set<u8>{1, 2, 5, 7, 8, 9, 10}));
    // The moving background beside them: an Ogg stream.
    for (const std::string& name : FrontendArt::VideoFiles()) {
        const std::string clip = mounts.Get(name);
        ASSERT_GT(clip.size(), 1000u) << name;
        EXPECT_EQ(clip.substr(0, 4), "OggS") << name;
    }
    std::vector<std::string> report;
    const int errors = FrontendArt::Lint(&report);
    // The texts are not in this folder: only the textures read back.
    ASSERT_GE(report.size(), 1u);
    auto has = [&](const std::string& line) { return std::find(report.begin(), report.end(), line) != report.end(); };
    EXPECT_TRUE(has("frontend textures: 104 files, 0 read errors")) << report.front();
    EXPECT_TRUE(has("frontend map: 14 meshes and 17 circuit centres, 0 read errors"));
    EXPECT_GT(errors, 0);

    // A damaged mesh and a cut centres file are read errors.
    mounts.Put("pcdata/map/japan.mesh", "not a mesh");
    const std::string centres = mounts.Get("pcdata/map/tracks.centers");
    mounts.Put("pcdata/map/tracks.centers", centres.substr(0, centres.size() - 5));
    report.clear();
    FrontendArt::Lint(&report);
    const auto map = std::find_if(report.begin(), report.end(),
                                  [](const std::string& l) { return l.rfind("frontend map:", 0) == 0; });
    ASSERT_NE(map, report.end());
    EXPECT_EQ(*map, "frontend map: 13 meshes and 16 circuit centres, 2 read errors");
}

// Each picture has something to see: at least two colours over its texels,
// and no two flags alike.
TEST(FrontendArt, PicturesAreNotBlankAndFlagsDiffer) {
    size_t count = 0;
    const FrontendFiles::File* files = FrontendFiles::All(&count);
    std::set<std::vector<u8>> flags;
    for (size_t i = 0; i < count; ++i) {
        if (files[i].kind != FrontendFiles::Kind::kTexture) continue;
        const TexWriter::TexDesc desc = FrontendArt::Picture(files[i], "English");
        if (desc.flags & 0x1000) continue;  // the cube map
        std::set<u32> colours;
        std::vector<u8> texels;
        for (i32 y = 0; y < desc.height; y += 2) {
            for (i32 x = 0; x < desc.width; x += 2) {
                const TexWriter::Rgba c = desc.pixel(0, 0, x, y, desc.width, desc.height);
                colours.insert(u32(c.r) | u32(c.g) << 8 | u32(c.b) << 16 | u32(c.a) << 24);
                texels.insert(texels.end(), {c.r, c.g, c.b});
            }
        }
        EXPECT_GE(colours.size(), 2u) << files[i].path;
        if (files[i].art == FrontendFiles::Art::kFlag) flags.insert(texels);
    }
    EXPECT_EQ(flags.size(), size_t(FrontendFiles::kFlagCount));
}

// The smaller levels of every picture that has them are filtered pictures
// of the level above, through the encoder: within the RMSE a box-filtered
// chain keeps. A level that took the nearest texel of level 0 instead would
// lie far beyond on the flags.
TEST(FrontendArt, SmallerLevelsAreFilteredFromTheLevelAbove) {
    size_t count = 0;
    const FrontendFiles::File* files = FrontendFiles::All(&count);
    int chains = 0;
    f32 worstNearest = 0.0f;
    for (size_t i = 0; i < count; ++i) {
        if (files[i].kind != FrontendFiles::Kind::kTexture) continue;
        const TexWriter::TexDesc desc = FrontendArt::Picture(files[i], "English");
        if (desc.levels < 2) continue;
        ++chains;
        std::vector<TexWriter::Pixels> levels;
        ASSERT_TRUE(TexWriter::DecodeLevels(TexWriter::Encode(desc), &levels)) << files[i].path;
        ASSERT_EQ(levels.size(), size_t(desc.levels));
        EXPECT_LE(TexWriter::MipRmse(levels), TexWriter::kMipRmseTolerance) << files[i].path;
        EXPECT_LE(TexWriter::MipDrift(levels), TexWriter::kMipTolerance) << files[i].path;

        const TexWriter::PixelFn top = desc.pixel;
        const i32 w0 = desc.width, h0 = desc.height;
        const TexWriter::TexDesc nearest = TexWriter::MakeDesc(
            desc.type, w0, h0, desc.levels, [top, w0, h0](u32, u32, i32 x, i32 y, i32 w, i32 h) {
                return top(0, 0, std::min(w0 - 1, x * w0 / w), std::min(h0 - 1, y * h0 / h), w0, h0);
            });
        std::vector<TexWriter::Pixels> nearestLevels;
        ASSERT_TRUE(TexWriter::DecodeLevels(TexWriter::Encode(nearest), &nearestLevels));
        worstNearest = std::max(worstNearest, TexWriter::MipRmse(nearestLevels));
    }
    EXPECT_GE(chains, FrontendFiles::kFlagCount);
    EXPECT_GT(worstNearest, TexWriter::kMipRmseTolerance);
}

}  // namespace frontend_art_test
