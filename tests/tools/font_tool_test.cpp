// Our font tool: the sample data's fonts read back through the game's font
// loader (every code of the six text sources has a glyph of its own, wide
// enough to be drawn, in a zone no other glyph overlaps; the small twin
// keeps the main font's metrics), a small atlas's round trip through the
// zoned-texture reader, and the button pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/files/file_task.h"
#include "core/files/stream.h"
#include "core/memory/memory_context.h"
#include "graphics/device.h"
#include "graphics/texture.h"
#include "graphics/video_mode.h"
#include "tests/support/recording_graphics.h"
#include "tests/support/temp_mounts.h"
#include "tools/fonts/button_icons.h"
#include "tools/fonts/font_atlas.h"
#include "tools/fonts/hud_textures.h"
#include "tools/fonts/zoned_pages.h"
#include "ui/font.h"
#include "ui/zoned_texture.h"

namespace font_tool_test {

namespace fs = std::filesystem;

// Tests on the FontTool fixture run against a temporary data folder holding copies of the built
// fonts, with a started graphics rig and a pushed memory context. They read files back through
// Font, ZonedTexture or Texture and check the result against fixed expectations or against the
// generator's own structures. TextSources supplies the texts from which the glyph test derives its
// codes, and Bytes carries whole files for raw comparison or into the mounts. Font holds the
// current font in static state, so a second Font::Load changes what its accessors answer, and
// values needed from the first font must be saved beforehand.
std::vector<std::string> TextSources() {
    std::vector<std::string> out;
    for (const char* language : {"English", "French", "German", "Italian", "Spanish", "Japanese"}) {
        out.push_back(std::string(VELKOR_SOURCE_DIR) + "/tools/msgc/text/" + language + ".txt");
    }
    return out;
}

// Binary mode keeps the bytes unaltered on platforms that translate line ends. A file that cannot
// be opened gives an empty string, not an error.
std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Inside these tests the plain name FontTool means this class, so the tool's namespace has to be
// written ::FontTool.
class FontTool : public testing::Test {
protected:
    void SetUp() override {
        const fs::path built = fs::path(VELKOR_BINARY_DIR) / "pcdata" / "fonts";
        // The copy throws if the fonts have not been built, so the test fails here before the
        // graphics are started.
        fs::copy(built, mounts.Data() / "fonts", fs::copy_options::recursive);
        rig.Start();
        ASSERT_TRUE(Device::SetVideoMode());
        Mem::MainContext().Push(0);
    }
    // The font is forgotten while the context pushed in SetUp is still in place. The pop then
    // balances that push.
    void TearDown() override {
        Font::Forget();
        Mem::MainContext().Pop();
    }
    // Declared before the rig, so it is destroyed after it: the temporary folder outlives the
    // graphics.
    TempMounts mounts{"font_tool"};
    TestSupport::GraphicsRig rig;
};

TEST_F(FontTool, EveryCodeOfTheGameHasAGlyphOfItsOwn) {
    Font::Load("fonts/eurostile_bold_26pt", 1);
    ASSERT_NE(Font::Atlas().texture, nullptr);
    ASSERT_GT(Font::RangeCount(), 1u);
    std::string error;
    const std::vector<u32> codes = ::FontTool::GameCodes(TextSources(), &error);
    ASSERT_GT(codes.size(), 250u) << error;
    const f32 w = Font::TexelWidth(), h = Font::TexelHeight();
    EXPECT_EQ(w, 1024.0f);
    struct Box {
        f32 x0, y0, x1, y1;
    };
    std::vector<Box> boxes;
    f32 scale = 0;
    // Glyph of code 127, which stands in for codes the font lacks. Another code that resolves to
    // this same index has no glyph of its own.
    const i32 fallback = Font::DrawnGlyph(127, &scale);
    for (u32 code : codes) {
        // The space and the no-break space (160) are blank, so the width and overlap checks do not
        // apply to them.
        if (code == ' ' || code == 160) continue;
        const i32 glyph = Font::DrawnGlyph(code, &scale);
        ASSERT_GE(glyph, 0) << code;
        EXPECT_TRUE(glyph != fallback || code == 127) << "code " << code << " falls back";
        EXPECT_EQ(scale, code >= 4096 ? Font::kLargeGlyphScale : 1.0f) << code;
        const Zone* z = Font::GlyphZone(glyph);
        // Zones are stored as fractions of the atlas, so multiplying by its width gives texels:
        // with a width of 1024, a span of 0.01 is 10.24 texels and passes, while 0.006 is 6.1 and
        // fails.
        EXPECT_GE(w * (z->uMax - z->uMin), 6.5f) << code;
        // Every glyph's cell is the font's height (the large ones 1.23 smaller).
        const f32 cell = h * (z->vMax - z->vMin + z->topPad + z->bottomPad) * scale;
        // The padding counts towards the cell, so a low glyph with a large top pad still matches.
        // Glyph 0 is the reference, and the 1.5 texels leave room for rounding.
        EXPECT_NEAR(cell, h * (Font::GlyphZone(0)->vMax - Font::GlyphZone(0)->vMin + Font::GlyphZone(0)->topPad +
                               Font::GlyphZone(0)->bottomPad),
                    1.5f)
            << code;
        boxes.push_back({z->uMin * w, z->vMin * h, z->uMax * w, z->vMax * h});
    }
    for (size_t i = 0; i < boxes.size(); ++i) {
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            const Box& a = boxes[i];
            const Box& b = boxes[j];
            // Edges may touch: boxes spanning 10 to 20 and 20 to 30 in x are apart because 20 <=
            // 20. Two codes sharing one zone give identical boxes and fail here, so this also
            // proves that each tested code has its own picture. The indices in the message count
            // boxes, not codes.
            const bool apart = a.x1 <= b.x0 || b.x1 <= a.x0 || a.y1 <= b.y0 || b.y1 <= a.y0;
            ASSERT_TRUE(apart) << "zones " << i << " and " << j << " overlap";
        }
    }
    // The range records from 4096 are sorted and do not overlap.
    for (u32 r = 2; r < Font::RangeCount(); ++r) {
        // Starts at record 2 because record 0 is not one of the sorted ranges and record 1 has no
        // earlier one to follow.
        EXPECT_GT(Font::Ranges()[r].firstCode, Font::Ranges()[r - 1].lastCode);
    }
}

TEST_F(FontTool, TheSmallTwinKeepsTheMetrics) {
    const fs::path fonts = mounts.Data() / "fonts";
    EXPECT_EQ(Bytes(fonts / "eurostile_bold_26pt.zones"), Bytes(fonts / "small_eurostile_bold_26pt.zones"));
    const std::string big = Bytes(fonts / "eurostile_bold_26pt.font");
    const std::string small = Bytes(fonts / "small_eurostile_bold_26pt.font");
    // The same zone table at the end; the small twin's texture has a second level.
    Font::Load("fonts/eurostile_bold_26pt", 1);
    const u32 count = Font::Atlas().zoneCount;
    ASSERT_GT(count, 0u);
    // A zone record takes 32 bytes in the file, so 130 zones would make a tail of 4160 bytes. The
    // main font's count is used for both files, which therefore must hold equally many zones.
    const size_t table = size_t(count) * 32;
    EXPECT_EQ(big.substr(big.size() - table), small.substr(small.size() - table));
    // Offset 7 holds the number of levels. The cast keeps a byte above 127 from turning negative
    // where char is signed.
    EXPECT_EQ(u8(big[4 + 3]), 1) << "one level";
    EXPECT_EQ(u8(small[4 + 3]), 2) << "two levels";
    // Saved now because the next load replaces the font that TexelWidth answers for.
    const f32 bigWidth = Font::TexelWidth();
    Font::Load("fonts/small_eurostile_bold_26pt", 1);
    EXPECT_EQ(Font::TexelWidth(), bigWidth) << "the same source size";
}

TEST_F(FontTool, TheFontTexturesAreInTheFormatTheGameLoadsThemAs) {
    // No conversion at load: the ".tex" type is the load format the default
    // texture settings give it.
    const fs::path fonts = mounts.Data() / "fonts";
    for (const char* name : {"eurostile_bold_26pt.font", "small_eurostile_bold_26pt.font"}) {
        const std::string bytes = Bytes(fonts / name);
        ASSERT_GT(bytes.size(), 8u) << name;
        // The type sits at offset 6, just before the level count. The size check above keeps this
        // index inside the string.
        const u32 type = u8(bytes[4 + 2]);
        EXPECT_EQ(type, u32(TextureSettings::kRgba4444)) << name;
        EXPECT_FALSE(Texture::NeedsConversion(type, TextureSettings::TypeVar(type)->index)) << name;
    }
}

TEST_F(FontTool, ASmallAtlasReadsBackAsWritten) {
    ::FontTool::Options options;
    options.pixelSize = 12;
    options.size = 128;
    ::FontTool::Atlas atlas;
    std::string error;
    // The codes cover both lookups: four below 4096, which are their own glyph index, and three
    // above it, which go through range records. 0x3042 and 0x3043 are neighbours and merge into
    // one range, while 0x65E5 needs a second.
    ASSERT_TRUE(::FontTool::Build(::FontTool::DebianFaces(), {32, 65, 105, 127, 0x3042, 0x3043, 0x65E5}, options,
                                  &atlas, &error))
        << error;
    const std::vector<u8> font = ::FontTool::FontFile(atlas), zones = ::FontTool::ZonesFile(atlas);
    mounts.Put("pcdata/small/test.font", std::string(font.begin(), font.end()));
    mounts.Put("pcdata/small/test.zones", std::string(zones.begin(), zones.end()));
    FileReader reader;
    ASSERT_TRUE(reader.Open("data(noassert)|small/test.font"));
    ZonedTexture record;
    ASSERT_TRUE(ZonedTexture::Read(record, reader.Stream(), true));
    // Size counts the bytes still unread, so zero means that the reader consumed exactly what the
    // writer produced.
    EXPECT_EQ(reader.Stream()->Size(), 0u) << "the reader ends where the file ends";
    ASSERT_EQ(record.zoneCount, atlas.zones.size());
    for (u32 i = 0; i < record.zoneCount; ++i) {
        const ::FontTool::Zone& z = atlas.zones[i];
        const Zone& r = record.zones[i];
        EXPECT_EQ(r.uMin, z.uMin);
        EXPECT_EQ(r.vMin, z.vMin);
        EXPECT_EQ(r.uMax, z.uMax);
        EXPECT_EQ(r.vMax, z.vMax);
        EXPECT_EQ(r.leftPad, z.leftPad);
        EXPECT_EQ(r.bottomPad, z.bottomPad);
    }
    Font::Load("small/test", 1);
    ASSERT_EQ(Font::RangeCount(), 3u) << "record 0, then 0x3042..0x3043 and 0x65E5";
    EXPECT_EQ(Font::Ranges()[1].firstCode, 0x3042);
    EXPECT_EQ(Font::Ranges()[1].lastCode, 0x3043);
    EXPECT_EQ(Font::Ranges()[2].firstCode, 0x65E5);
    f32 scale = 0;
    // Glyphs 0 to 127 belong to the low codes, and the ranges continue from 128 in order: 0x3042
    // is 128, 0x3043 is 129 and 0x65E5 is 130.
    EXPECT_EQ(Font::DrawnGlyph(0x65E5, &scale), 130);
    // A code the atlas lacks takes the fall-back's zone.
    EXPECT_EQ(std::memcmp(Font::GlyphZone(Font::DrawnGlyph('B', &scale)), Font::GlyphZone(127), sizeof(Zone)), 0);
    EXPECT_EQ(Font::DrawnGlyph('A', &scale), 'A');
}

TEST_F(FontTool, TheHudPagesReadBackThroughTheGamesReader) {
    const fs::path built = fs::path(VELKOR_BINARY_DIR) / "pcdata";
    for (const ::FontTool::ZonedPage& page : ::FontTool::HudPages()) {
        mounts.Put("pcdata/" + page.path, Bytes(built / page.path));
        FileReader reader;
        ASSERT_TRUE(reader.Open(("data(noassert)|" + page.path).c_str())) << page.path;
        ZonedTexture record;
        ASSERT_TRUE(ZonedTexture::Read(record, reader.Stream(), true)) << page.path;
        EXPECT_EQ(reader.Stream()->Size(), 0u) << page.path;
        ASSERT_EQ(record.zoneCount, page.zones.size()) << page.path;
        for (u32 i = 0; i < record.zoneCount; ++i) {
            Vec2 tl, br;
            // Only the rectangle's width and height are compared with the zone's span in texels,
            // not its position.
            ASSERT_TRUE(ZonedTexture::ZoneRect(record, i, tl, br));
            const ::FontTool::Zone& z = page.zones[i];
            EXPECT_NEAR(br.x - tl.x, (z.uMax - z.uMin) * f32(page.texture.width), 1e-3f) << page.path << " " << i;
            EXPECT_NEAR(br.y - tl.y, (z.vMax - z.vMin) * f32(page.texture.height), 1e-3f) << page.path << " " << i;
        }
    }
    // The speedometer's needle is opaque along its middle and clear beside it.
    const std::vector<::FontTool::ZonedPage> pages = ::FontTool::HudPages();
    const ::FontTool::ZonedPage& speedo = pages[0];
    // These samples ask the drawing function directly, at positions on a 256 by 256 page, without
    // going through the written file.
    EXPECT_EQ(speedo.texture.pixel(0, 0, 208, 90, 256, 256).a, 255);
    EXPECT_EQ(speedo.texture.pixel(0, 0, 201, 5, 256, 256).a, 0);
    EXPECT_EQ(speedo.texture.pixel(0, 0, 232, 120, 256, 256).a, 255);
    // The warning signs, large and small: six zones; the wrong-way disc is
    // opaque above its bar and clear on it.
    for (size_t k = 1; k <= 2; ++k) {
        const ::FontTool::ZonedPage& signs = pages[k];
        ASSERT_EQ(signs.zones.size(), 6u) << signs.path;
        const i32 w = signs.texture.width;
        const ::FontTool::Zone& wrong = signs.zones[5];
        // The middle of the disc's zone in texels, with the page taken as square. The step up of w
        // / 16 grows with the page, 16 texels at a width of 256 and 8 at 128, so one check fits
        // both sizes.
        const i32 cx = i32((wrong.uMin + wrong.uMax) * 0.5f * f32(w)), cy = i32((wrong.vMin + wrong.vMax) * 0.5f * f32(w));
        EXPECT_EQ(signs.texture.pixel(0, 0, cx, cy - w / 16, w, w).a, 255) << signs.path;
        EXPECT_EQ(signs.texture.pixel(0, 0, cx, cy, w, w).a, 0) << signs.path;
    }
}

TEST_F(FontTool, TheHudTexturesReadBackThroughTheGamesReader) {
    const fs::path built = fs::path(VELKOR_BINARY_DIR) / "pcdata";
    const std::vector<::FontTool::HudTexture> textures = ::FontTool::HudTextures();
    // The checks below pick textures by position, from 3 onwards for the countdown and 12 for the
    // "10", so the list's order matters as well as its length.
    ASSERT_EQ(textures.size(), 14u);
    for (const ::FontTool::HudTexture& t : textures) {
        mounts.Put("pcdata/" + t.path, Bytes(built / t.path));
        FileReader reader;
        ASSERT_TRUE(reader.Open(("data(noassert)|" + t.path).c_str())) << t.path;
        const Texture* texture = Texture::Load(reader.Stream(), true);
        ASSERT_NE(texture, nullptr) << t.path;
        EXPECT_EQ(reader.Stream()->Size(), 0u) << t.path;
        EXPECT_EQ(texture->GetWidth(true), t.texture.width) << t.path;
        EXPECT_EQ(texture->GetHeight(true), t.texture.height) << t.path;
    }
    // The countdown's "10" is twice as wide as its single figures, and each
    // figure has an opaque stroke and clear corners.
    const ::FontTool::HudTexture& ten = textures[12];
    EXPECT_EQ(ten.path, "overlays/countdown_10.tex");
    EXPECT_EQ(ten.texture.width, 2 * textures[3].texture.width);
    for (size_t i = 3; i < textures.size(); ++i) {
        const TexWriter::TexDesc& desc = textures[i].texture;
        EXPECT_EQ(desc.pixel(0, 0, 0, 0, desc.width, desc.height).a, 0) << textures[i].path;
        i32 opaque = 0;
        for (i32 y = 0; y < desc.height; y += 4) {
            // Samples one texel in sixteen, and each comparison adds 0 or 1. A picture of 128 by
            // 128 gives 1024 samples, of which more than 20 must have full red.
            for (i32 x = 0; x < desc.width; x += 4) opaque += desc.pixel(0, 0, x, y, desc.width, desc.height).r == 255;
        }
        EXPECT_GT(opaque, 20) << textures[i].path;
    }
}

// Uses no fixture, since the pictures are examined in memory and need neither mounts nor a
// graphics device.
TEST(FontToolIcons, ButtonsCarryTheirLabels) {
    std::vector<::FontTool::IconPicture> icons;
    std::string error;
    ASSERT_TRUE(::FontTool::ButtonIcons(::FontTool::DebianFaces(), &icons, &error)) << error;
    ASSERT_EQ(icons.size(), 14u);
    for (const auto& icon : icons) {
        // Four bytes to a pixel. The exact size is asserted first because the loop below steps by
        // four and reads up to i + 3.
        ASSERT_EQ(icon.rgba.size(), size_t(::FontTool::kIconSize) * ::FontTool::kIconSize * 4) << icon.path;
        // Corners are clear; something opaque is drawn.
        EXPECT_EQ(icon.rgba[3], 0) << icon.path;
        u32 opaque = 0, white = 0;  // white: the labels and rims
        for (size_t i = 0; i < icon.rgba.size(); i += 4) {
            opaque += icon.rgba[i + 3] == 255;
            white += icon.rgba[i] > 200 && icon.rgba[i + 3] == 255;
        }
        EXPECT_GT(opaque, 200u) << icon.path;
        EXPECT_GT(white, 30u) << icon.path;
    }
}

}  // namespace font_tool_test
