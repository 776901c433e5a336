// Livery logos: the flank matrices, the element matrix, the rectangles
// clamped to the texture, and on the OpenGL device the logo pass itself:
// an empty logo copies its areas back unchanged, a logo changes only the
// texels of its rectangles and no level below 4 x 4, and a preview's logo
// leaves the game's targets as another pass left them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "graphics/device.h"
#include "graphics/render_target.h"
#include "graphics/game_targets.h"
#include "graphics/shader_select.h"
#include "graphics/video_mode.h"
#include "platform/gfx/png_writer.h"
#include "racers/livery/livery.h"
#include "racers/livery/livery_logo.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/graphics/shader_data.h"
#include "tests/platform/gfx_fixture.h"
#include "tools/fonts/font_atlas.h"
#include "tools/liveries/livery_data.h"
#include "ui/font.h"
#include "ui/bars.h"
#include "tools/liveries/livery_pictures.h"

namespace livery_logo_test {

// Multiplies the point as a row vector, so the matrix's rows 0 and 1 are the images of the x and y
// axes and row 3 is the translation. The point's z counts as 0, which is why row 2 is not read.
void Map(const Matrix44& m, f32 x, f32 y, f32* ox, f32* oy) {
    *ox = x * m.m[0][0] + y * m.m[1][0] + m.m[3][0];
    *oy = x * m.m[0][1] + y * m.m[1][1] + m.m[3][1];
}

TEST(LiveryLogo, TheFlankMatrices) {
    struct Case {
        u32 base;
        i32 side;
        // Where the logo's +x and +y land about the centre (0.5, 0.5).
        f32 x[2], y[2];
    };
    // Base 0, side 0 as an example: the logo's point (1, 0) has to land on (-0.5, 0.5), which is
    // (-1, 0) from the centre, and (0, 1) on (0.5, 1.5), which is (0, 1) from it. One axis
    // reversed is a mirror, both reversed are half a turn.
    const Case cases[] = {
        {0, 0, {-1, 0}, {0, 1}},  // no turn, mirrored
        {0, 1, {-1, 0}, {0, -1}}, // half a turn
        {1, 0, {-1, 0}, {0, 1}}, {3, 1, {-1, 0}, {0, -1}}, {6, 0, {-1, 0}, {0, 1}},
        {7, 1, {-1, 0}, {0, -1}}, {8, 0, {-1, 0}, {0, 1}},
        {2, 0, {1, 0}, {0, -1}},  // half a turn, mirrored
        {2, 1, {1, 0}, {0, 1}},   // as drawn
        {4, 0, {1, 0}, {0, -1}}, {5, 1, {1, 0}, {0, 1}},
    };
    // Map adds the translation to each axis, so taking 0.5 off tests the centre along with the
    // direction. A matrix that turned about the origin instead of the texture's centre would miss
    // by 0.5. The tolerance leaves room for rounding in the turn.
    for (const Case& c : cases) {
        const Matrix44 m = Livery::LogoSideMatrix(c.base, c.side);
        f32 x = 0, y = 0;
        Map(m, 1, 0, &x, &y);
        EXPECT_NEAR(x - 0.5f, c.x[0], 1e-5f) << "base " << c.base << " side " << c.side;
        EXPECT_NEAR(y - 0.5f, c.x[1], 1e-5f) << "base " << c.base << " side " << c.side;
        Map(m, 0, 1, &x, &y);
        EXPECT_NEAR(x - 0.5f, c.y[0], 1e-5f) << "base " << c.base << " side " << c.side;
        EXPECT_NEAR(y - 0.5f, c.y[1], 1e-5f) << "base " << c.base << " side " << c.side;
    }
}

// A scale byte counts in 256ths, so 128 gives a factor of 0.5, and the mirror shows as the sign of
// m[0][0]. Side 0 is the left flank.
TEST(LiveryLogo, TextIsMirroredOnTheLeftFlankOnly) {
    Livery::LogoText e;
    e.type = Livery::LogoText::kText;
    e.scaleX = e.scaleY = 128;
    EXPECT_FLOAT_EQ(Livery::LogoElementMatrix(e, 0).m[0][0], -0.5f);
    EXPECT_FLOAT_EQ(Livery::LogoElementMatrix(e, 1).m[0][0], 0.5f);
    e.type = Livery::LogoText::kSquare;
    EXPECT_FLOAT_EQ(Livery::LogoElementMatrix(e, 0).m[0][0], 0.5f) << "shapes are not mirrored";
    // Angles count 256 to the full turn, so 64 is a quarter: the scale of 0.5 moves off the
    // diagonal into m[0][1] and, negated, into m[1][0]. Offsets are signed 256ths as well, so -64
    // becomes -0.25 in the translation row.
    e.angle = 64;  // a quarter turn
    e.offsetX = -64;
    const Matrix44 m = Livery::LogoElementMatrix(e, 1);
    EXPECT_NEAR(m.m[0][1], 0.5f, 1e-5f);
    EXPECT_NEAR(m.m[1][0], -0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(m.m[3][0], -0.25f);
}

// A text reads correctly on both flanks of every base: its world matrix
// turns but never mirrors, while a shape takes the left flank's mirror.
TEST(LiveryLogo, TextReadsCorrectlyOnBothFlanks) {
    // The sign of the 2 x 2 determinant tells a turn (positive) from a mirror (negative), whatever
    // the angle and size. On base 0, side 0 the flank matrix alone gives -1 * 1 = -1; a text's own
    // mirror on that side makes the product positive again, while a square has none and stays
    // negative.
    auto det = [](const Livery::LogoText& e, u32 base, i32 side) {
        Matrix44 w;
        Matrix44::Multiply(w, Livery::LogoElementMatrix(e, side), Livery::LogoSideMatrix(base, side));
        return w.m[0][0] * w.m[1][1] - w.m[0][1] * w.m[1][0];
    };
    Livery::LogoText text, square;
    text.type = Livery::LogoText::kText;
    square.type = Livery::LogoText::kSquare;
    // 40 of 256 is 56.25 degrees, not a multiple of a quarter turn, so all four terms of the
    // determinant take part and a wrong sign in one of them can show.
    text.angle = square.angle = 40;
    for (u32 base = 0; base < 9; ++base) {
        for (i32 side = 0; side < 2; ++side) {
            EXPECT_GT(det(text, base, side), 0.0f) << "base " << base << " side " << side;
            if (side == 0) {
                EXPECT_LT(det(square, base, side), 0.0f) << "base " << base;
            } else {
                EXPECT_GT(det(square, base, side), 0.0f) << "base " << base;
            }
        }
    }
}

// The lower edges round down and the upper edges up, so a rectangle covers each texel its area
// touches. With blocks set they then move outwards to multiples of 4, and the result stays within
// 0 to the texture's size.
TEST(LiveryLogo, RectanglesAreClampedToTheTexture) {
    struct Case {
        const char* what;
        f32 u0, v0, u1, v1;
        bool blocks;
        i32 expected[4];
    };
    // The first two cases share an area: 0.1, 0.2, 0.3 and 0.4 times 512 are 51.2, 102.4, 153.6
    // and 204.8, which round to 51, 102, 154 and 205, and to blocks as 48, 100, 156 and 208.
    // Fields run left, top, right, bottom, the last two exclusive. In the third case 0.05 * 512 =
    // 25.6 becomes 26, then 28.
    const Case cases[] = {
        {"inside, to whole blocks", 0.1f, 0.2f, 0.3f, 0.4f, true, {48, 100, 156, 208}},
        {"inside, texel exact", 0.1f, 0.2f, 0.3f, 0.4f, false, {51, 102, 154, 205}},
        {"over the left and top edges", -0.2f, -0.1f, 0.05f, 0.05f, true, {0, 0, 28, 28}},
        {"over the right and bottom edges", 0.9f, 0.95f, 1.3f, 1.01f, true, {460, 484, 512, 512}},
        {"over every edge", -1.0f, -1.0f, 2.0f, 2.0f, false, {0, 0, 512, 512}},
    };
    for (const Case& c : cases) {
        Livery::LogoArea a;
        a.uMin = c.u0;
        a.vMin = c.v0;
        a.uMax = c.u1;
        a.vMax = c.v1;
        i32 r[4];
        Livery::LogoRectangle(a, 512, 512, c.blocks, r);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(r[k], c.expected[k]) << c.what << " field " << k;
    }
}

constexpr u32 kWidth = 640, kHeight = 480;

// Starts a real OpenGL device and mounts generated livery files, so that the tests can build whole
// liveries and compare their texels with and without a logo.
class LiveryLogoGl : public GfxTest::GraphicsTest {
protected:
    // The order matters: the mode is requested before the device sets it, the shaders and livery
    // files are mounted before anything is built from them, and the targets are created once a
    // device exists. Without a context the test is skipped before any of this.
    void SetUp() override {
        if (!rig.StartGl()) GTEST_SKIP() << "no OpenGL 4.5 context";
        Vmode::requested.width.Set(i32(kWidth));
        Vmode::requested.height.Set(i32(kHeight));
        Vmode::requested.windowed.Set(true);
        ASSERT_TRUE(Device::SetVideoMode());
        shaders.Load();
        LiveryData::Files files;
        std::string error;
        ASSERT_TRUE(LiveryData::Make(&files, &error)) << error;
        for (const auto& [path, bytes] : files) {
            shaders.Mounts().Put("pcdata/" + path, std::string(bytes.begin(), bytes.end()));
        }
        GameTargets::Create();
        Livery::dataPrefix = "data(noassert)|";
    }
    // Runs after a skipped or failed SetUp too, so it has to cope with state that was never set
    // up. What it resets is shared by the whole program and would otherwise reach the next test.
    void TearDown() override {
        Livery::UnloadCustom();
        Livery::LoadCustom(false);
        Livery::dataPrefix.clear();
        for (RenderTarget*& t : GameTargets::targets) t = nullptr;
        GameTargets::shared = nullptr;
    }

    // The same record goes into each build, so two pictures can differ only through the logo. None
    // of its colours is yellow or red by the thresholds used below: the near-white fails on its
    // blue of 240, and the blue on its red of 30.
    static Livery::Record Record() {
        Livery::Record r;
        r.base = 1;
        r.colours[0] = Livery::Colour{30, 60, 200, 255};
        r.colours[1] = Livery::Colour{240, 240, 240, 255};
        r.colours[2] = Livery::Colour{10, 10, 10, 255};
        r.text[0] = '5';
        return r;
    }

    // A null logo builds the plain livery; an array, even of empty elements, goes through the logo
    // pass. The texels are read back at once, so one build's picture can be compared with the next
    // one's.
    std::vector<LiveryPictures::Level> Build(const Livery::LogoText* logo) {
        Livery::LoadCustom(false);
        return LiveryPictures::ReadLevels(Livery::BuildForBike(Record(), logo, false));
    }

    // The two areas' block-aligned rectangles on a level of w x h.
    static void Rectangles(i32 w, i32 h, i32 out[2][4]) {
        // The areas belong to the source of base 1, the base Record() uses; another base here
        // would test rectangles the build did not draw in. The result goes through out because a
        // gtest ASSERT can only return from a void function.
        Livery::LoadCustom(false);
        const Livery::Bitmap* source = Livery::LoadSource(Livery::kBike, 1, false);
        ASSERT_NE(source, nullptr);
        for (int side = 0; side < 2; ++side) Livery::LogoRectangle(source->logo[side], w, h, true, out[side]);
    }

    GfxTest::ShaderData shaders;
};

// The right and bottom edges are exclusive, as LogoRectangle gives them: with a right edge of 156,
// the texel at x 155 is inside and the one at 156 outside.
bool Inside(const i32 r[2][4], i32 x, i32 y) {
    for (int s = 0; s < 2; ++s) {
        if (x >= r[s][0] && x < r[s][2] && y >= r[s][1] && y < r[s][3]) return true;
    }
    return false;
}

TEST_F(LiveryLogoGl, AnEmptyLogoCopiesTheAreasBackUnchanged) {
    const std::vector<LiveryPictures::Level> plain = Build(nullptr);
    Livery::LogoText empty[Livery::kLogoElements];
    const std::vector<LiveryPictures::Level> copied = Build(empty);
    ASSERT_EQ(plain.size(), copied.size());
    ASSERT_FALSE(plain.empty());
    i32 r[2][4];
    // Level 0 is taken as 512 x 512, here and in the indexing of the loops below.
    Rectangles(512, 512, r);
    f64 inside = 0;
    i32 count = 0, outsideChanged = 0;
    for (i32 y = 0; y < 512; ++y) {
        for (i32 x = 0; x < 512; ++x) {
            const u8* a = &plain[0].rgba[(size_t(y) * 512 + size_t(x)) * 4];
            const u8* b = &copied[0].rgba[(size_t(y) * 512 + size_t(x)) * 4];
            // Sums the red, green and blue differences and leaves alpha out.
            const int d = std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
            if (Inside(r, x, y)) {
                inside += d;
                ++count;
            } else if (d != 0) {
                ++outsideChanged;
            }
        }
    }
    ASSERT_GT(count, 0);
    // The mean is over the summed channels, so a limit of 12 allows about 4 a channel. Outside the
    // rectangles not even a difference of 1 is accepted, since those texels must not be written at
    // all.
    EXPECT_LT(inside / count, 12.0) << "the areas come back as they were, give or take a recompression";
    EXPECT_EQ(outsideChanged, 0);
}

TEST_F(LiveryLogoGl, ALogoChangesOnlyItsRectanglesAndNoLevelBelowFour) {
    const std::vector<LiveryPictures::Level> plain = Build(nullptr);
    Livery::LogoText logo[Livery::kLogoElements];
    logo[2].type = Livery::LogoText::kSquare;
    logo[2].colour = Livery::Colour{255, 255, 0, 255};
    // 255 is the largest scale byte, a factor of just under 1, so the square nearly fills its
    // area.
    logo[2].scaleX = logo[2].scaleY = 255;
    const std::vector<LiveryPictures::Level> withLogo = Build(logo);
    // Ten levels are the full chain from 512 down to 1: 512, 256, 128, 64, 32, 16, 8, 4, 2, 1.
    ASSERT_EQ(plain.size(), 10u);
    ASSERT_EQ(withLogo.size(), 10u);
    for (size_t l = 0; l < plain.size(); ++l) {
        const i32 w = plain[l].width, h = plain[l].height;
        i32 r[2][4];
        Rectangles(w, h, r);
        i32 outsideChanged = 0, insideYellow = 0, inside = 0;
        for (i32 y = 0; y < h; ++y) {
            for (i32 x = 0; x < w; ++x) {
                const u8* a = &plain[l].rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
                const u8* b = &withLogo[l].rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
                const bool changed = a[0] != b[0] || a[1] != b[1] || a[2] != b[2];
                // Below 4 x 4 each texel counts as outside, so the levels of 2 and 1 must match
                // the plain build exactly, although their block-aligned rectangles may cover the
                // whole level.
                if (w < 4 || h < 4 || !Inside(r, x, y)) {
                    outsideChanged += changed;
                } else {
                    ++inside;
                    insideYellow += b[0] > 200 && b[1] > 200 && b[2] < 90;
                }
            }
        }
        EXPECT_EQ(outsideChanged, 0) << "level " << l;
        // The rectangles hold more than the areas, and the square less than
        // its hexagon; at the larger levels it shows over a quarter of them.
        if (w >= 128) {
            EXPECT_GT(insideYellow, inside / 4) << "level " << l << ": the square fills much of its area";
        }
    }
}

// A text element is drawn with the UI font on both flanks.
TEST_F(LiveryLogoGl, ATextElementIsDrawnOnBothFlanks) {
    FontTool::Atlas atlas;
    FontTool::Options options;
    options.size = 512;
    std::vector<u32> codes;
    // Codes 32 to 127 take in the V and the 8 the logo is made of.
    for (u32 c = 32; c < 128; ++c) codes.push_back(c);
    std::string error;
    ASSERT_TRUE(FontTool::Build(FontTool::DebianFaces(), codes, options, &atlas, &error)) << error;
    const std::vector<u8> font = FontTool::FontFile(atlas), zones = FontTool::ZonesFile(atlas);
    // Both files have to be mounted before Font::Load, which finds them by the name they share
    // without its extension.
    shaders.Mounts().Put("pcdata/fonts/logo_test.font", std::string(font.begin(), font.end()));
    shaders.Mounts().Put("pcdata/fonts/logo_test.zones", std::string(zones.begin(), zones.end()));
    Font::Load("fonts/logo_test", 1);
    ASSERT_NE(Font::Atlas().texture, nullptr);
    Render::ResetPixelShaderState();  // the colour scale a frame of the game sets
    const std::vector<LiveryPictures::Level> plain = Build(nullptr);
    Livery::LogoText logo[Livery::kLogoElements];
    logo[0].type = Livery::LogoText::kText;
    // Three bytes, so that the terminating zero is copied along with the two characters.
    std::memcpy(logo[0].text, "V8", 3);
    logo[0].colour = Livery::Colour{255, 255, 0, 255};
    logo[0].scaleX = logo[0].scaleY = 255;
    const std::vector<LiveryPictures::Level> withText = Build(logo);
    // Done once both pictures are in memory and before the checks, so that one that returns early
    // does not leave this font loaded for a later test.
    Font::Forget();
    ASSERT_FALSE(plain.empty());
    ASSERT_FALSE(withText.empty());
    const i32 w = plain[0].width, h = plain[0].height;
    i32 r[2][4];
    Rectangles(w, h, r);
    std::vector<u8> picture = withText[0].rgba;
    Gfx::WritePng(std::string(VELKOR_BINARY_DIR) + "/livery_logo_text.png", u32(w), u32(h), picture);
    // Each flank is counted by itself, so that text drawn twice on one side cannot make up for
    // none on the other.
    for (int side = 0; side < 2; ++side) {
        i32 yellow = 0, inside = 0;
        for (i32 y = r[side][1]; y < r[side][3]; ++y) {
            for (i32 x = r[side][0]; x < r[side][2]; ++x) {
                const u8* a = &plain[0].rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
                const u8* b = &withText[0].rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
                ++inside;
                // Counts only texels the text turned yellow: one that already passes the
                // thresholds in the plain build is left out. The share must lie between 2% and 75%
                // of the rectangle.
                yellow += b[0] > 180 && b[1] > 180 && b[2] < 100 && !(a[0] > 180 && a[1] > 180 && a[2] < 100);
            }
        }
        EXPECT_GT(yellow, inside / 50) << "side " << side << ": the text's glyphs";
        EXPECT_LT(yellow, inside * 3 / 4) << "side " << side << ": glyphs, not a filled box";
    }
}

TEST_F(LiveryLogoGl, TheEditorViewShowsTheAreaAndOutlinesTheSelectedElement) {
    Livery::LoadCustom(false);
    Texture* bike = Livery::BuildForBike(Record(), nullptr, false);
    ASSERT_NE(bike, nullptr);
    Livery::LoadCustom(true);  // the frontend keeps the sources, and with them the areas
    UiBars::topBarYBottom.Set(0.1f);
    UiBars::bottomBarYTop.Set(0.65f);
    UiBars::bottomBarDrawYTop.Set(0.65f);
    Livery::LogoText logo[Livery::kLogoElements];
    logo[3].type = Livery::LogoText::kSquare;
    logo[3].scaleX = logo[3].scaleY = 200;
    IDirect3DDevice9* d = Device::device;
    GfxTest::BeginGameFrame(0xFF000000u);
    // The last argument is the index of the selected element, here the square in logo[3]; the
    // second frame below passes -1 for none.
    Livery::DrawLogoEditor(logo, bike, 1, 1.0f, 3);
    EXPECT_EQ(d->EndScene(), D3D_OK);
    // The scene is ended and presented first, because ReadFront reads the picture that has been
    // shown.
    d->Present(nullptr, nullptr, nullptr, nullptr);
    const std::vector<u32> shot = GfxTest::ReadFront(d, kWidth, kHeight);
    ASSERT_EQ(shot.size(), size_t(kWidth) * kHeight);
    auto at = [&](i32 x, i32 y) { return shot[size_t(y) * kWidth + size_t(x)]; };
    // Kept beside the build for a look.
    std::vector<u8> rgba;
    for (u32 p : shot) {
        // The screen's pixels are 0xAARRGGBB words and the picture wants bytes in the order red,
        // green, blue, alpha. Alpha is forced to 255 so that the saved picture is opaque.
        const u8 px[4] = {u8(p >> 16), u8(p >> 8), u8(p), 255};
        rgba.insert(rgba.end(), px, px + 4);
    }
    Gfx::WritePng(std::string(VELKOR_BINARY_DIR) + "/livery_editor_view.png", kWidth, kHeight, rgba);
    // The area's centre at x 0.7 of the width, y 0.37 of the 2D screen's 0.75.
    const u32 centre = at(448, 237);
    const i32 r = i32((centre >> 16) & 0xFF), b = i32(centre & 0xFF);
    EXPECT_GT(b, r + 40) << "the fairing's colour A (blue) at the view's centre: " << std::hex << centre;
    EXPECT_EQ(at(40, 237) & 0xFFFFFF, 0u) << "nothing drawn left of the view";
    i32 yellow = 0;
    for (u32 p : shot) {
        const i32 pr = i32((p >> 16) & 0xFF), pg = i32((p >> 8) & 0xFF), pb = i32(p & 0xFF);
        yellow += pr > 110 && pg > 110 && pb < 60;
    }
    EXPECT_GT(yellow, 8) << "the selected square's outline";
    // The same view again with only the selection gone. A count of zero here shows that the yellow
    // found above came from the outline and not from the bike or the square.
    GfxTest::BeginGameFrame(0xFF000000u);
    Livery::DrawLogoEditor(logo, bike, 1, 1.0f, -1);
    EXPECT_EQ(d->EndScene(), D3D_OK);
    d->Present(nullptr, nullptr, nullptr, nullptr);
    const std::vector<u32> plain = GfxTest::ReadFront(d, kWidth, kHeight);
    i32 yellowPlain = 0;
    for (u32 p : plain) yellowPlain += ((p >> 16) & 0xFF) > 110 && ((p >> 8) & 0xFF) > 110 && (p & 0xFF) < 60;
    EXPECT_EQ(yellowPlain, 0) << "no outline without a selection";
}

// A preview is built while the frontend draws, where the game's working and
// shared targets may hold another pass's picture: its logo goes through
// targets of its own, into the preview texture itself, inside a frame or
// outside one; the same logo again rewrites nothing, another one replaces
// it.
TEST_F(LiveryLogoGl, APreviewLeavesTheGameTargetsAloneAndFollowsItsLogo) {
    IDirect3DDevice9* d = Device::device;
    // Clear takes alpha, red, green, blue from the high byte down, while the read-back has red
    // lowest: red 0x20, green 0x40 and blue 0x60 come back as 0xFF604020.
    constexpr D3DCOLOR kOtherPass = 0xFF204060u;
    constexpr u32 kOtherPassRead = 0xFF604020u;  // red in the low byte
    auto fill = [&](RenderTarget* t) {
        IDirect3DSurface9* surface = nullptr;
        ASSERT_EQ(t->texture->GetSurfaceLevel(0, &surface), D3D_OK);
        Device::SetRenderTarget(surface, nullptr);
        // GetSurfaceLevel adds a reference for its caller, which has to be given back here.
        surface->Release();
        d->Clear(0, nullptr, D3DCLEAR_TARGET, kOtherPass, 1.0f, 0);
    };
    auto untouched = [&](RenderTarget* t) {
        const std::vector<u32> pixels = Livery::ReadBackTarget(t->texture);
        // An empty read-back counts as a failure; without this line the loop would have nothing to
        // compare and report the target as untouched.
        if (pixels.empty()) return false;
        for (u32 p : pixels) {
            if (p != kOtherPassRead) return false;
        }
        return true;
    };
    Livery::LoadCustom(true);
    Livery::LogoText logo[Livery::kLogoElements];
    logo[2].type = Livery::LogoText::kSquare;
    logo[2].colour = Livery::Colour{255, 255, 0, 255};
    logo[2].scaleX = logo[2].scaleY = 255;

    // Yellow, inside a frame whose other passes drew into the game's targets.
    GfxTest::BeginGameFrame(0xFF000000u);
    // The fills below bind other targets, so the frame's own is kept and bound again before the
    // preview is built. GetRenderTarget adds a reference as well, hence the Release.
    IDirect3DSurface9* back = nullptr;
    ASSERT_EQ(d->GetRenderTarget(0, &back), D3D_OK);
    for (RenderTarget* t : {GameTargets::targets[0], GameTargets::targets[1]}) fill(t);
    Device::SetRenderTarget(back, nullptr);
    back->Release();
    Texture* preview = Livery::BuildForBike(Record(), logo, true);
    // Succeeds only while a scene is open, so it also shows that the build did not end the frame's
    // scene.
    EXPECT_EQ(d->EndScene(), D3D_OK);
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(untouched(GameTargets::targets[0])) << "the shared target keeps the other pass's picture";
    EXPECT_TRUE(untouched(GameTargets::targets[1])) << "the working target keeps the other pass's picture";

    const Livery::Bitmap* source = Livery::LoadSource(Livery::kBike, 1, true);
    ASSERT_NE(source, nullptr);
    // The share of the areas' rectangles in yellow and in red.
    auto shares = [&](Texture* t, f64* yellow, f64* red) {
        const std::vector<LiveryPictures::Level> levels = LiveryPictures::ReadLevels(t);
        ASSERT_EQ(levels.size(), 1u) << "a preview is one level";
        const LiveryPictures::Level& l = levels[0];
        i32 inside = 0, y = 0, r = 0;
        for (int side = 0; side < 2; ++side) {
            i32 box[4];
            Livery::LogoRectangle(source->logo[side], l.width, l.height, true, box);
            for (i32 py = box[1]; py < box[3]; ++py) {
                for (i32 px = box[0]; px < box[2]; ++px) {
                    const u8* c = &l.rgba[(size_t(py) * size_t(l.width) + size_t(px)) * 4];
                    ++inside;
                    y += c[0] > 200 && c[1] > 200 && c[2] < 90;
                    r += c[0] > 200 && c[1] < 60 && c[2] < 60;
                }
            }
        }
        ASSERT_GT(inside, 0);
        *yellow = f64(y) / inside;
        *red = f64(r) / inside;
    };
    f64 yellow = 0, red = 0;
    shares(preview, &yellow, &red);
    EXPECT_GT(yellow, 0.25) << "the preview texture carries the square";
    EXPECT_EQ(red, 0.0);

    // The count goes up when a preview is rewritten. Equal counts with the same pointer mean the
    // texture was reused as it stood.
    const u32 before = Livery::buildCount;
    EXPECT_EQ(Livery::BuildForBike(Record(), logo, true), preview);
    EXPECT_EQ(Livery::buildCount, before) << "the same logo again: nothing rewritten";

    // Red, outside any frame (the frontend's screens change a rider between
    // frames): the preview opens a scene of its own.
    logo[2].colour = Livery::Colour{255, 0, 0, 255};
    // The pointer stays the same although the logo changed: the preview is rewritten in place, so
    // whoever holds the texture sees the new picture.
    EXPECT_EQ(Livery::BuildForBike(Record(), logo, true), preview);
    EXPECT_EQ(Livery::buildCount, before + 1) << "another logo rewrites the preview";
    shares(preview, &yellow, &red);
    EXPECT_EQ(yellow, 0.0) << "the yellow square is gone, not drawn under the red one";
    EXPECT_GT(red, 0.25);
    // Direct3D 9 refuses BeginScene while a scene is open, so success proves that the build closed
    // the one it opened. The EndScene after it closes this one.
    EXPECT_EQ(d->BeginScene(), D3D_OK) << "no scene left open";
    EXPECT_EQ(d->EndScene(), D3D_OK);
}

}  // namespace livery_logo_test
