// The 2D layer's own rules: colours, slanted corners, clipping, the zone
// file's order, batching by mode and texture (draw calls counted on the
// recording backend), the pin, and the safe area and bar layout figures.
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "core/files/file_task.h"
#include "core/memory/memory_context.h"
#include "graphics/device_vars.h"
#include "tests/support/temp_mounts.h"
#include "tests/ui/ui_fixture.h"
#include "tools/textures/tex_writer.h"
#include "ui/bars.h"
#include "ui/clip.h"
#include "ui/safe_area.h"
#include "ui/shapes.h"
#include "ui/sprites.h"
#include "ui/zoned_texture.h"

namespace draw_2d_test {

// Three kinds of check meet here: plain functions are compared with worked figures, zone files
// built in memory are read back through the file layer, and drawing calls are judged by how many
// draws reach the recording backend. The widescreen and bar settings outlive a test, so the tests
// that change them save them first and put them back, and the test that pins a mode ends with a
// reset. The zone tests push the main memory context before reading and pop it once the records
// are done with.
TEST(UiColour, ConstructorsAndBlendsTruncate) {
    Colour c;
    // A channel keeps its low eight bits and is not clamped: -1 becomes 255 and, in the next call,
    // 256 + 7 becomes 7, -2 becomes 254 and 300 becomes 44.
    Colour::SetFromInts(c, -1, -1, -1, -1);
    EXPECT_EQ(c, Colours::white);
    Colour::SetFromInts(c, 256 + 7, -2, 0, 300);
    EXPECT_EQ(c, (Colour{7, 254, 0, 44}));
    // 255 x 0.5 is 127.5 and 255 x 0.999 is about 254.7; both are cut, where rounding would give
    // 128 and 255.
    Colour::SetGrey(c, 0.5f, 0.999f);
    EXPECT_EQ(c, (Colour{127, 127, 127, 254}));
    Colour::CopyScaledAlpha(c, Colours::translucentYellow, 0.5f);
    EXPECT_EQ(c, (Colour{255, 255, 0, 89}));
    // 255 x 0.25 is 63.75, cut to 63. Alpha is 255 at both ends and so stays 255.
    Colour::Lerp(c, Colours::black, Colours::white, 0.25f);
    EXPECT_EQ(c, (Colour{63, 63, 63, 255}));
    // Alpha sits in the word's top byte, followed by red, green and blue. The factor scales alpha
    // alone: 200 x 0.5 is 100, or 0x64.
    EXPECT_EQ(Colour::VertexWord(Colour{1, 2, 3, 200}, 0.5f), 0x64010203u);
}

// Corners come back clockwise from the top left. Flags 1, 2 and 4 act on the left side and 8, 16
// and 32 on the right. Flags 1, 2, 8 and 16 move one corner by s, while 4 and 32 move both corners
// of their side by s / 2 in opposite directions.
TEST(UiRect, SlantedCornersForEveryFlag) {
    // Height 0.18188144: the slant s is 0.1.
    const Vec2 tl{0.2f, 0.1f}, br{0.6f, 0.1f + 0.18188144f};
    const f32 top = tl.y, bottom = br.y;
    struct Case {
        u32 flags;
        f32 tlx, trx, brx, blx;
    };
    // Flag 1 takes the top left from 0.2 to 0.3; flag 4 takes it to 0.25 and the bottom left to
    // 0.15. Flags of one side do not add up: 1 wins over 2 and 4, 2 over 4, 8 over 16 and 32, and
    // 16 over 32. The two sides are independent, and 64 and 128 change nothing.
    const Case cases[] = {
        {0, 0.2f, 0.6f, 0.6f, 0.2f},       {1, 0.3f, 0.6f, 0.6f, 0.2f},   {2, 0.2f, 0.6f, 0.6f, 0.1f},
        {4, 0.25f, 0.6f, 0.6f, 0.15f},     {8, 0.2f, 0.6f, 0.5f, 0.2f},   {16, 0.2f, 0.7f, 0.6f, 0.2f},
        {32, 0.2f, 0.65f, 0.55f, 0.2f},    {1 | 2 | 4, 0.3f, 0.6f, 0.6f, 0.2f},
        {2 | 4, 0.2f, 0.6f, 0.6f, 0.1f},   {8 | 16 | 32, 0.2f, 0.6f, 0.5f, 0.2f},
        {16 | 32, 0.2f, 0.7f, 0.6f, 0.2f}, {4 | 32, 0.25f, 0.65f, 0.55f, 0.15f},
        {1 | 8, 0.3f, 0.6f, 0.5f, 0.2f},   {64 | 128, 0.2f, 0.6f, 0.6f, 0.2f},
    };
    for (const Case& c : cases) {
        Vec2 k[4];
        UiRect::SlantedCorners(tl, br, c.flags, k);
        EXPECT_NEAR(k[0].x, c.tlx, 1e-6f) << c.flags;
        EXPECT_NEAR(k[1].x, c.trx, 1e-6f) << c.flags;
        EXPECT_NEAR(k[2].x, c.brx, 1e-6f) << c.flags;
        EXPECT_NEAR(k[3].x, c.blx, 1e-6f) << c.flags;
        // The slant only moves corners sideways, so the heights must come back exactly, without
        // the tolerance that the float sums in x need.
        EXPECT_EQ(k[0].y, top);
        EXPECT_EQ(k[1].y, top);
        EXPECT_EQ(k[2].y, bottom);
        EXPECT_EQ(k[3].y, bottom);
    }
}

TEST(UiClip, ClipsOnlyAtEdgesInsideTheScreen) {
    const bool wide = Vmode::current.widescreen.Get();
    // The table is worked out for the normal screen, 0 to 1 across and 0 to 0.75 down, so
    // widescreen stays off until the end of the test.
    Vmode::current.widescreen.Set(false);
    struct Case {
        const char* what;
        Vec2 min, max, clipMin, clipMax;
        bool drawn;
        Vec2 outMin, outMax, uvMin, uvMax;
    };
    // A cut moves the texture coordinates in proportion. In the second case 0.1 of a width of 0.4
    // is lost on the left, so u starts at 0.25, and 0.3 of a height of 0.4 remains, so v ends at
    // 0.75. A rectangle that only touches the clip's edge is refused. A clip edge on or beyond the
    // screen's own edge cuts nothing, which is why -0.2 survives a clip at 0.
    const Case cases[] = {
        {"inside", {0.2f, 0.2f}, {0.4f, 0.3f}, {0.1f, 0.1f}, {0.5f, 0.5f}, true, {0.2f, 0.2f}, {0.4f, 0.3f}, {0, 0}, {1, 1}},
        {"cut left and bottom", {0.0f, 0.2f}, {0.4f, 0.6f}, {0.1f, 0.1f}, {0.5f, 0.5f}, true,
         {0.1f, 0.2f}, {0.4f, 0.5f}, {0.25f, 0}, {1, 0.75f}},
        {"cut right and top", {0.3f, 0.0f}, {0.7f, 0.4f}, {0.1f, 0.1f}, {0.5f, 0.5f}, true,
         {0.3f, 0.1f}, {0.5f, 0.4f}, {0, 0.25f}, {0.5f, 1}},
        {"outside on the left", {0.0f, 0.2f}, {0.05f, 0.3f}, {0.1f, 0.1f}, {0.5f, 0.5f}, false, {}, {}, {}, {}},
        {"touching the left edge", {0.0f, 0.2f}, {0.1f, 0.3f}, {0.1f, 0.1f}, {0.5f, 0.5f}, false, {}, {}, {}, {}},
        {"touching the right edge", {0.5f, 0.2f}, {0.6f, 0.3f}, {0.1f, 0.1f}, {0.5f, 0.5f}, false, {}, {}, {}, {}},
        {"below", {0.2f, 0.6f}, {0.3f, 0.7f}, {0.1f, 0.1f}, {0.5f, 0.5f}, false, {}, {}, {}, {}},
        {"full-screen clip", {-0.2f, -0.1f}, {1.3f, 0.9f}, {0.0f, 0.0f}, {1.0f, 0.75f}, true,
         {-0.2f, -0.1f}, {1.3f, 0.9f}, {0, 0}, {1, 1}},
        {"clip beyond the screen", {-0.2f, 0.2f}, {0.3f, 0.3f}, {-0.5f, -1.0f}, {2.0f, 1.0f}, true,
         {-0.2f, 0.2f}, {0.3f, 0.3f}, {0, 0}, {1, 1}},
    };
    for (const Case& c : cases) {
        // The call changes its first four arguments in place, so each case works on copies and
        // starts from the whole texture.
        Vec2 min = c.min, max = c.max, uv0{0, 0}, uv1{1, 1};
        ASSERT_EQ(UiClip::TexturedRect(min, max, uv0, uv1, c.clipMin, c.clipMax), c.drawn) << c.what;
        if (!c.drawn) continue;
        EXPECT_NEAR(min.x, c.outMin.x, 1e-6f) << c.what;
        EXPECT_NEAR(min.y, c.outMin.y, 1e-6f) << c.what;
        EXPECT_NEAR(max.x, c.outMax.x, 1e-6f) << c.what;
        EXPECT_NEAR(max.y, c.outMax.y, 1e-6f) << c.what;
        EXPECT_NEAR(uv0.x, c.uvMin.x, 1e-6f) << c.what;
        EXPECT_NEAR(uv0.y, c.uvMin.y, 1e-6f) << c.what;
        EXPECT_NEAR(uv1.x, c.uvMax.x, 1e-6f) << c.what;
        EXPECT_NEAR(uv1.y, c.uvMax.y, 1e-6f) << c.what;
    }
    Vmode::current.widescreen.Set(wide);
}

TEST(UiSafeAreaTest, FiguresInNormalAndWidescreen) {
    const bool wide = Vmode::current.widescreen.Get();
    UiBars::Init();
    Vec2 min, max;
    for (bool screenWide : {false, true}) {
        Vmode::current.widescreen.Set(screenWide);
        // The margin is 0.034 of the screen's size in each direction: 0.75 x 0.034 is 0.0255, and
        // 0.75 - 0.0255 gives the bottom.
        EXPECT_NEAR(UiSafeArea::Top(), 0.0255f, 1e-6f);
        EXPECT_NEAR(UiSafeArea::Bottom(), 0.7245f, 1e-6f);
        EXPECT_NEAR(UiSafeArea::Left(false), 0.034f, 1e-6f);
        EXPECT_NEAR(UiSafeArea::Right(false), 0.966f, 1e-6f);
        // With true, the widescreen extent counts: it is 1.25 wide, so the margin is 1.25 x 0.034
        // = 0.0425, and -0.125 + 0.0425 gives -0.0825. With false the setting makes no difference.
        EXPECT_NEAR(UiSafeArea::Left(true), screenWide ? -0.0825f : 0.034f, 1e-6f);
        EXPECT_NEAR(UiSafeArea::Right(true), screenWide ? 1.0825f : 0.966f, 1e-6f);
        UiSafeArea::Get43(min, max, true);
        EXPECT_EQ(min.x, screenWide ? -0.125f : 0.0f);
        EXPECT_EQ(max.x, screenWide ? 1.125f : 1.0f);
        EXPECT_EQ(max.y, 0.75f);
    }
    Vmode::current.widescreen.Set(wide);
}

TEST(UiBarsTest, BlendEasesBetweenTheLayouts) {
    const bool noBars = UiBars::noBarsMode.Get();
    const f32 speed = UiBars::barsFadeSpeed.Get();
    UiBars::Init();
    EXPECT_FLOAT_EQ(UiBars::topBarYTop.Get(), 0.12f);
    EXPECT_FLOAT_EQ(UiBars::subtitleClipX.Get(), 0.7467f);
    UiBars::noBarsMode.Set(true);
    UiBars::barsFadeSpeed.Set(0.25f);
    // t = 0.25 and 0.75: e = 0.125 and 0.875.
    const f32 eased[] = {0.125f, 0.5f, 0.875f, 1.0f};
    // Each update adds the fade speed of 0.25 to t. The figures follow a quadratic ease: 2 x t x t
    // up to the middle, 1 - 2 x (1 - t) x (1 - t) after it.
    for (f32 e : eased) {
        UiBars::Update(false);
        EXPECT_FLOAT_EQ(UiBars::Eased(), e);
        // The edges are weighted by the eased value and not by t: after the first update the top
        // bar ends at 0.194 x 0.875 + 0.044 x 0.125 = 0.17525.
        EXPECT_NEAR(UiBars::topBarYBottom.Get(), 0.194f * (1 - e) + 0.044f * e, 1e-6f);
        EXPECT_NEAR(UiBars::bottomBarDrawYTop.Get(), 0.634f * (1 - e) + 0.69f * e, 1e-6f);
        EXPECT_NEAR(UiBars::bottomBarYBottom.Get(), 0.694f * (1 - e) + 0.75f * e, 1e-6f);
    }
    // Back without the bars at once.
    UiBars::noBarsMode.Set(false);
    // True skips the fade, so one update takes the blend from 1 to exactly 0.
    UiBars::Update(true);
    EXPECT_EQ(UiBars::Blend(), 0.0f);
    EXPECT_FLOAT_EQ(UiBars::bottomBarYTop.Get(), 0.634f);
    // t overshoots 1 by less than a step before it is held at 1.
    UiBars::barsFadeSpeed.Set(0.3f);
    UiBars::noBarsMode.Set(true);
    // The steps give 0.3, 0.6, 0.9 and 1.2: at 0.9 the blend is still short of 1, so a whole step
    // is added. Only the next update brings it to exactly 1.
    for (int i = 0; i < 4; ++i) UiBars::Update(false);
    EXPECT_NEAR(UiBars::Blend(), 1.2f, 1e-6f);
    UiBars::Update(false);
    EXPECT_EQ(UiBars::Blend(), 1.0f);
    UiBars::noBarsMode.Set(noBars);
    UiBars::barsFadeSpeed.Set(speed);
    // Init comes after both settings are back, so that it runs with the values the test found.
    UiBars::Init();
}

// A zoned-texture file: version, a 4 x 4 texture, the count and the zones.
std::string ZonedFile(u32 count, const std::vector<f32>& floats) {
    std::string out;
    // Words are written least significant byte first, whatever the byte order of the machine.
    auto put = [&out](u32 v) {
        for (int i = 0; i < 4; ++i) out.push_back(char(v >> (8 * i)));
    };
    put(7);
    const std::vector<u8> tex = TexWriter::Encode(
        TexWriter::MakeDesc(10, 4, 4, 1, [](u32, u32, i32, i32, i32, i32) { return TexWriter::Rgba{1, 2, 3, 4}; }));
    out.append(tex.begin(), tex.end());
    // The count is written as given and not taken from the number of floats, so a test can claim
    // more zones than the file holds.
    put(count);
    for (f32 f : floats) {
        u32 v = 0;
        // The bits are copied, not converted, so that NaN and infinity reach the file unchanged.
        std::memcpy(&v, &f, 4);
        put(v);
    }
    return out;
}

class ZonedTextureFile : public UiTest::UiRecordingTest {
protected:
    // False means either that the file did not open or that the reader refused it. The record is
    // the caller's, so what a refused read left in it can still be checked.
    bool ReadFile(const std::string& bytes, ZonedTexture& record) {
        shaders.Mounts().Put("pcdata/pages/test.tpage", bytes);
        FileReader reader;
        if (!reader.Open("data(noassert)|pages/test.tpage")) return false;
        return ZonedTexture::Read(record, reader.Stream(), false);
    }
};

TEST_F(ZonedTextureFile, TheSecondFloatIsTheThirdWord) {
    // The push must be matched by the pop at the end, and the record's zones are only used between
    // the two.
    Mem::MainContext().Push(0);
    ZonedTexture record;
    // In the file both u values come first, then both v values, then the left, right, top and
    // bottom pads. The second float, 0.3, must therefore land in uMax and not in vMin.
    ASSERT_TRUE(ReadFile(ZonedFile(1, {0.1f, 0.3f, 0.2f, 0.4f, 0.01f, 0.02f, 0.03f, 0.04f}), record));
    ASSERT_EQ(record.zoneCount, 1u);
    const Zone& z = record.zones[0];
    EXPECT_EQ(z.uMin, 0.1f);
    EXPECT_EQ(z.vMin, 0.2f);
    EXPECT_EQ(z.uMax, 0.3f);
    EXPECT_EQ(z.vMax, 0.4f);
    EXPECT_EQ(z.bottomPad, 0.04f);
    Vec2 tl, br;
    ASSERT_TRUE(ZonedTexture::ZoneRect(record, 0, tl, br));
    // The left edge is the left pad times the texture's width, 4 x 0.01 = 0.04; uMin of 0.1 plays
    // no part in it.
    EXPECT_NEAR(tl.x, 4 * 0.01f, 1e-6f);
    EXPECT_NEAR(br.y, 4 * (0.2f + 0.03f), 1e-6f);
    EXPECT_FALSE(ZonedTexture::ZoneRect(record, 1, tl, br));
    Mem::MainContext().Pop();
}

TEST_F(ZonedTextureFile, CountsTheFileCannotHoldAreRefused) {
    Mem::MainContext().Push(0);
    const std::vector<f32> one = {0, 1, 0, 1, 0, 0, 0, 0};
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string cut = ZonedFile(1, one);
    // A zone takes 8 floats, or 32 bytes; 27 of them are left.
    cut.resize(cut.size() - 5);
    // The huge count times 32 bytes wraps to 0xFFFFFFE0 in 32 bits, so a size check must not rely
    // on that product. The last case drops the final four bytes and ends right behind the texture.
    const Case cases[] = {
        {"count beyond the file", ZonedFile(2, one)},
        {"huge count", ZonedFile(0xFFFFFFFFu, one)},
        {"zones cut short", cut},
        {"no count", ZonedFile(0, {}).substr(0, ZonedFile(0, {}).size() - 4)},
    };
    for (const Case& c : cases) {
        ZonedTexture record;
        EXPECT_FALSE(ReadFile(c.bytes, record)) << c.what;
        // After a refusal the record must read as having no zones, even for a caller that ignores
        // the result.
        EXPECT_EQ(record.zoneCount, 0u) << c.what;
        EXPECT_EQ(ZonedTexture::At(record, 0), nullptr) << c.what;
    }
    Mem::MainContext().Pop();
}

// A zone whose values are no numbers, texture coordinates outside 0..1 (or
// a least above its most) or pads past the texture's size is kept empty,
// a zone the page lacks; the zones around it stay as read.
TEST_F(ZonedTextureFile, ZonesOutOfRangeAreKeptEmpty) {
    Mem::MainContext().Push(0);
    const f32 nan = std::numeric_limits<f32>::quiet_NaN(), inf = std::numeric_limits<f32>::infinity();
    const std::vector<f32> good = {0.25f, 0.5f, 0.0f, 1.0f, -0.1f, 0.1f, 0.0f, 0.0f};
    struct Case {
        const char* what;
        std::vector<f32> zone;
        bool taken;
    };
    // Limits are inclusive: pads may reach -1 and 1, and a zone may have no area. The huge pad is
    // itself finite, but 3e38 times 4 texels is beyond the range of a 32-bit float.
    const Case cases[] = {
        {"whole texture, pads at the texture's size", {0, 1, 0, 1, -1, 1, -1, 1}, true},
        {"empty zone", {0.5f, 0.5f, 0.5f, 0.5f, 0, 0, 0, 0}, true},
        {"no number", {nan, 1, 0, 1, 0, 0, 0, 0}, false},
        {"no number as a pad", {0, 1, 0, 1, 0, 0, 0, nan}, false},
        {"infinite", {0, inf, 0, 1, 0, 0, 0, 0}, false},
        {"huge pad", {0, 1, 0, 1, 3e38f, 0, 0, 0}, false},
        {"pad past the texture", {0, 1, 0, 1, 0, 0, -1.5f, 0}, false},
        {"least above its most", {0.6f, 0.4f, 0, 1, 0, 0, 0, 0}, false},
        {"past the texture", {0, 1, 0, 40.0f, 0, 0, 0, 0}, false},
        {"before the texture", {0, 1, -0.5f, 0.5f, 0, 0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        // The tested zone sits between two good ones, which shows that the reader goes on at the
        // right float after emptying it.
        std::vector<f32> floats = good;
        floats.insert(floats.end(), c.zone.begin(), c.zone.end());
        floats.insert(floats.end(), good.begin(), good.end());
        ZonedTexture record;
        // Unlike a bad count, a bad zone makes the read return false and yet leaves all three
        // zones in the record.
        EXPECT_EQ(ReadFile(ZonedFile(3, floats), record), c.taken) << c.what;
        ASSERT_EQ(record.zoneCount, 3u) << c.what;
        for (u32 i : {0u, 2u}) {
            EXPECT_EQ(record.zones[i].uMin, 0.25f) << c.what;
            EXPECT_EQ(record.zones[i].leftPad, -0.1f) << c.what;
        }
        const Zone& z = record.zones[1];
        if (c.taken) {
            EXPECT_EQ(z.uMin, c.zone[0]) << c.what;
            EXPECT_EQ(z.bottomPad, c.zone[7]) << c.what;
            continue;
        }
        // Values that were in range are cleared too, such as the uMax of 1 beside a NaN.
        for (f32 v : {z.uMin, z.vMin, z.uMax, z.vMax, z.leftPad, z.rightPad, z.topPad, z.bottomPad}) {
            EXPECT_EQ(v, 0.0f) << c.what;
        }
    }
    Mem::MainContext().Pop();
}

class Batching : public UiTest::UiRecordingTest {};

TEST_F(Batching, SettingTheCurrentModeAgainDoesNotFlush) {
    Ui2D::SetMode(Ui2D::kUntextured);
    UiRect::Draw(Vec2{0.1f, 0.1f}, Vec2{0.2f, 0.2f}, Colours::red, 0);
    Ui2D::SetMode(Ui2D::kUntextured);
    UiRect::Draw(Vec2{0.3f, 0.1f}, Vec2{0.4f, 0.2f}, Colours::green, 0);
    EXPECT_EQ(Draws(), 0u);
    Ui2D::SetMode(Ui2D::kTextured);
    EXPECT_EQ(Draws(), 1u) << "both rectangles in one draw";
    Ui2D::End();
    // The mode change has already sent the rectangles, and ending with nothing waiting adds no
    // draw, however often it is done.
    Ui2D::End();
    EXPECT_EQ(Draws(), 1u);
}

TEST_F(Batching, QuadsOfOneTextureShareADrawAndATextureChangeFlushes) {
    Texture a, b;
    // Two hundred quads must fit in one batch; a flush forced by a full buffer would show in the
    // count below.
    for (int i = 0; i < 200; ++i) {
        UiSprite::Draw(Vec2{0.001f * f32(i), 0.1f}, Vec2{0.001f * f32(i) + 0.01f, 0.2f}, &a, Colours::white, 0);
    }
    EXPECT_EQ(Draws(), 0u);
    UiSprite::Draw(Vec2{0.5f, 0.5f}, Vec2{0.6f, 0.6f}, &b, Colours::white, 0);
    EXPECT_EQ(Draws(), 1u) << "the 200 quads of texture a";
    UiSprite::Draw(Vec2{0.5f, 0.5f}, Vec2{0.6f, 0.6f}, &b, Colours::white, 0);
    // The second quad of b joined the first, so ending sends both as the second draw.
    Ui2D::End();
    EXPECT_EQ(Draws(), 2u);
}

TEST_F(Batching, APinnedModeRefusesTheOtherKind) {
    Texture t;
    Ui2D::SetModePinned(Ui2D::kTextured);
    UiRect::Draw(Vec2{0.1f, 0.1f}, Vec2{0.2f, 0.2f}, Colours::red, 0);
    EXPECT_EQ(Ui2D::GetMode(), u32(Ui2D::kTextured));
    // Pinning again replaces the earlier pin, whereas the rectangle's own mode change above was
    // refused and its drawing dropped.
    Ui2D::SetModePinned(Ui2D::kUntextured);
    UiSprite::Draw(Vec2{0.1f, 0.1f}, Vec2{0.2f, 0.2f}, &t, Colours::white, 0);
    EXPECT_EQ(Ui2D::GetMode(), u32(Ui2D::kUntextured));
    Ui2D::End();
    EXPECT_EQ(Draws(), 0u) << "nothing was drawn";
    // Ending leaves the pin to be lifted by a reset, without which later drawing of the other kind
    // would be refused.
    Ui2D::Reset();
    EXPECT_FALSE(Ui2D::IsPinned());
}

}  // namespace draw_2d_test
