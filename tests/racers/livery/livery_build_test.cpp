// Building liveries from our generated sources on the recording device:
// the full form has every level, the preview one half-size level kept and
// reused while nothing changes; the pictures decoded from the built
// textures show each panel in its recoloured end points and the number's
// fill and outline where the glyph's codes ask for them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/memory/memory_context.h"
#include "graphics/device.h"
#include "graphics/texture.h"
#include "graphics/texture_settings.h"
#include "graphics/video_mode.h"
#include "racers/livery/livery.h"
#include "racers/livery/livery_colour.h"
#include "racers/livery/livery_layout.h"
#include "tests/support/recording_graphics.h"
#include "tests/support/temp_mounts.h"
#include "tools/liveries/livery_data.h"
#include "tools/liveries/livery_pictures.h"

namespace livery_build_test {

using Livery::Colour;

// The sources are generated on the first call and shared by every later one, so the generator runs
// once per process. A failure is therefore reported only in the test that calls first. EXPECT is
// used because the lambda returns a value and a googletest ASSERT needs a void function.
const LiveryData::Files& Generated() {
    static const LiveryData::Files files = [] {
        LiveryData::Files f;
        std::string error;
        EXPECT_TRUE(LiveryData::Make(&f, &error)) << error;
        return f;
    }();
    return files;
}

class LiveryBuild : public testing::Test {
protected:
    // The device and its video mode come first, then the generated files are mounted under pcdata/
    // and the loader's prefix is set. The memory context pushed last is the one TearDown pops, so
    // a step added here needs its counterpart there.
    void SetUp() override {
        rig.Start();
        ASSERT_TRUE(Device::SetVideoMode());
        for (const auto& [path, bytes] : Generated()) mounts.Put("pcdata/" + path, std::string(bytes.begin(), bytes.end()));
        Livery::dataPrefix = "data(noassert)|";
        Mem::MainContext().Push(0);
    }
    // Custom liveries are unloaded and loaded again with false while the prefix and the pushed
    // memory context are still in place. Only then is the context popped and the prefix cleared,
    // so the order matters.
    void TearDown() override {
        Livery::UnloadCustom();
        Livery::LoadCustom(false);
        Mem::MainContext().Pop();
        Livery::dataPrefix.clear();
    }

    // The three colours are a strong red, a near white and a strong blue, far enough apart for a
    // decoded texel to be told as nearer one than another. strncpy fills a short text up with
    // zeros but would leave a text of four characters without one; the tests pass at most three.
    static Livery::Record Record(u32 base, const char* text) {
        Livery::Record r;
        r.base = base;
        r.colours[0] = Colour{220, 20, 20, 255};
        r.colours[1] = Colour{240, 240, 240, 255};
        r.colours[2] = Colour{20, 20, 200, 255};
        std::strncpy(r.text, text, 4);
        return r;
    }

    // googletest constructs a new fixture for each test, so the rig and the mounts are new objects
    // every time. The Livery and TextureSettings values are globals and carry over unless a test
    // puts them back.
    TestSupport::GraphicsRig rig;
    TempMounts mounts{"livery_build"};
};

// Texels are four bytes each, row after row: (60, 164) in a 512-wide level starts at byte (164 x
// 512 + 60) x 4 = 336112. Nothing checks the range, so x and y must lie inside the level.
const u8* At(const LiveryPictures::Level& l, i32 x, i32 y) { return &l.rgba[(size_t(y) * size_t(l.width) + size_t(x)) * 4]; }

// The sum of the differences in red, green and blue, from 0 for the same colour to 765 for black
// against white. Alpha is left out, so callers may put any alpha in the colour they compare with.
int Distance(const u8* p, const Colour& c) {
    return std::abs(p[0] - c.r) + std::abs(p[1] - c.g) + std::abs(p[2] - c.b);
}

TEST_F(LiveryBuild, AFullBuildHasEveryLevelAndFreesTheSources) {
    Livery::LoadCustom(false);
    Texture* bike = Livery::BuildForBike(Record(0, "42"), nullptr, false);
    ASSERT_NE(bike, nullptr);
    const std::vector<LiveryPictures::Level> levels = LiveryPictures::ReadLevels(bike);
    // Halving 512 down to 1 takes nine steps, which with the top level makes ten.
    ASSERT_EQ(levels.size(), 10u);
    EXPECT_EQ(levels[0].width, 512);
    EXPECT_EQ(levels[9].width, 1);
    EXPECT_EQ(Livery::BikeLogoArea(0), nullptr) << "the sources are freed after a full build";
    // The first texture has not been released, so an equal pointer here could only mean that one
    // texture was handed out twice. No LoadCustom comes between the two builds, although the first
    // one freed the sources.
    Texture* again = Livery::BuildForBike(Record(0, "42"), nullptr, false);
    EXPECT_NE(again, bike) << "the caller owns a full build; the next one is new";
}

// The expected colours come from the same functions the colour tests check by number, so this test
// is about the right colour reaching the right panel, not about the colour arithmetic.
TEST_F(LiveryBuild, PanelsTakeTheirRecolouredEndPoints) {
    Livery::LoadCustom(false);
    const Livery::Record record = Record(0, "7");
    Texture* bike = Livery::BuildForBike(record, nullptr, false);
    ASSERT_NE(bike, nullptr);
    const std::vector<LiveryPictures::Level> levels = LiveryPictures::ReadLevels(bike);
    ASSERT_FALSE(levels.empty());
    // The adjusted colours A and B at the brightness the generator paints
    // the fairing with (200..222): the fairing's middle is A, its band B.
    Livery::ColourParams params[3];
    // The factors are read from the live settings instead of being written out, so the expectation
    // follows whatever values they hold.
    for (int i = 0; i < 3; ++i) {
        params[i] = Livery::ParamsOf(Livery::Adjust(record.colours[i], Livery::colourH.Get(), Livery::colourS.Get(),
                                                    Livery::colourV.Get()));
    }
    // Key 0 selects colour A and key 85 colour B. 211 is the middle of the painted 200..222, and a
    // saturation of 255 is well clear of the low values that are kept as grey.
    const Colour a = Livery::EndpointColour(0, 255, 211, params), b = Livery::EndpointColour(85, 255, 211, params);
    const Colour grey{128, 128, 128, 255};
    struct Probe {
        const char* what;
        i32 x, y;
        Colour expected;
    };
    // The last probe is a control: a grey end point has too little saturation to be recoloured, so
    // it must come through as painted whatever the record's colours are.
    const Probe probes[] = {
        {"the fairing's colour A", 60, 60, a},
        {"the band's colour B", 60, 164, b},
        {"a grey mechanical part", 400, 200, Colour{150, 150, 150, 255}},
    };
    (void)grey;
    for (const Probe& p : probes) {
        // The limit of 45 is for the three channels together, about 15 each, which leaves room for
        // the painted brightness lying up to 11 either side of 211. The casts to int make the
        // bytes print as numbers and not as characters.
        EXPECT_LT(Distance(At(levels[0], p.x, p.y), p.expected), 45)
            << p.what << ": got " << int(At(levels[0], p.x, p.y)[0]) << ", " << int(At(levels[0], p.x, p.y)[1]) << ", "
            << int(At(levels[0], p.x, p.y)[2]);
    }
}

// The test lays the text out itself at full size, then uses the glyph's own codes as a map of
// which texels of the finished texture should be fill and which outline.
TEST_F(LiveryBuild, TheNumberShowsItsFillAndOutline) {
    Livery::LoadCustom(false);
    const Livery::Record record = Record(0, "8");
    // The glyph's codes, from the same font the build lays out with.
    const Livery::Font* font = Livery::LoadFont(Livery::kBike, false);
    ASSERT_NE(font, nullptr);
    Livery::Layout layout;
    Livery::LayOut(Livery::BikePlacements(0)[2], "8", *font, 0, &layout);  // orientation 0
    const Livery::GlyphPlacement g = layout.glyphs[0];
    ASSERT_TRUE(g.used);
    // A copy, since the glyph points into the loaded font and a full build frees its sources.
    const std::vector<u8> codes = g.glyph->level[0];
    Texture* bike = Livery::BuildForBike(record, nullptr, false);
    ASSERT_NE(bike, nullptr);
    const std::vector<LiveryPictures::Level> levels = LiveryPictures::ReadLevels(bike);
    ASSERT_FALSE(levels.empty());
    Colour adjusted[3];
    for (int i = 0; i < 3; ++i) {
        adjusted[i] = Livery::Adjust(record.colours[i], Livery::colourH.Get(), Livery::colourS.Get(), Livery::colourV.Get());
    }
    int fills = 0, outlines = 0;
    for (i32 y = 0; y < g.height; ++y) {
        for (i32 x = 0; x < g.width; ++x) {
            // The codes are one byte per texel in rows of the glyph's width, so the same x and y,
            // moved by the glyph's left and top, find the texel in the texture.
            const u8 code = codes[size_t(y) * size_t(g.width) + size_t(x)];
            const u8* t = At(levels[0], g.left + x, g.top + y);
            const int toA = Distance(t, adjusted[0]), toC = Distance(t, adjusted[2]);
            // Only the two codes for pure fill and pure outline are judged; texels with other
            // codes are passed over. Asking which colour is nearer, not how near, tolerates texels
            // that are not exact.
            if (code == 254) {
                EXPECT_LT(toA, toC) << "fill texel (" << x << ", " << y << ") nearer A";
                ++fills;
            } else if (code == 1) {
                EXPECT_LT(toC, toA) << "outline texel (" << x << ", " << y << ") nearer C";
                ++outlines;
            }
        }
    }
    // Without these counts the test would pass if the loop had met neither code and compared
    // nothing.
    EXPECT_GT(fills, 10);
    EXPECT_GT(outlines, 10);
}

// Whether a preview was written again is read from buildCount, because the texture pointer stays
// the same in both cases.
TEST_F(LiveryBuild, AnUnchangedPreviewIsNotRewritten) {
    Livery::LoadCustom(true);
    Livery::Record record = Record(2, "12");
    Texture* first = Livery::BuildForBike(record, nullptr, true);
    ASSERT_NE(first, nullptr);
    const std::vector<LiveryPictures::Level> levels = LiveryPictures::ReadLevels(first);
    ASSERT_EQ(levels.size(), 1u) << "a preview is one level";
    EXPECT_EQ(levels[0].width, 256) << "at half the size";
    ASSERT_NE(Livery::BikeLogoArea(2), nullptr) << "a preview keeps its sources";
    // change is a plain function pointer, so the lambdas capture nothing: they reach the record
    // through the argument and the factors as globals.
    struct Step {
        const char* what;
        void (*change)(Livery::Record*);
        bool rebuilt;
    };
    const Step steps[] = {
        {"nothing changed", [](Livery::Record*) {}, false},
        {"the hue moved", [](Livery::Record*) { Livery::colourH.Set(30.0f); }, true},
        {"nothing changed since", [](Livery::Record*) {}, false},
        {"the number changed", [](Livery::Record* r) { r->text[1] = '3'; }, true},
        {"a colour changed", [](Livery::Record* r) { r->colours[1].g = 7; }, true},
        {"the saturation factor moved", [](Livery::Record*) { Livery::colourS.Set(0.5f); }, true},
        {"the value factor moved", [](Livery::Record*) { Livery::colourV.Set(0.5f); }, true},
    };
    // The steps build on each other. "nothing changed since" passes only if the build remembered
    // the new hue, and every later step starts from the record and factors left by the ones
    // before.
    for (const Step& s : steps) {
        s.change(&record);
        // Only the difference counts, since earlier builds in the same process may already have
        // raised the counter.
        const u32 before = Livery::buildCount;
        Texture* t = Livery::BuildForBike(record, nullptr, true);
        EXPECT_EQ(t, first) << s.what << ": the cached texture reused";
        EXPECT_EQ(Livery::buildCount - before, s.rebuilt ? 1u : 0u) << s.what;
    }
    // The factors are globals that TearDown does not touch, so the values are put back here for
    // the tests that follow.
    Livery::colourH.Set(0.0f);
    Livery::colourS.Set(0.91f);
    Livery::colourV.Set(0.85f);
}

// Down-size 2 already drops two levels, and the preview's own halving is not added to it: a width
// of 64 is a quarter of 256, where a further halving would give 32.
TEST_F(LiveryBuild, DownSizeTwoQuartersAPreview) {
    TextureSettings::downsize.Set(2);
    Livery::LoadCustom(false);
    Texture* rider = Livery::BuildForRider(Record(1, "ABC"), true);
    ASSERT_NE(rider, nullptr);
    const std::vector<LiveryPictures::Level> levels = LiveryPictures::ReadLevels(rider);
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels[0].width, 64);
    TextureSettings::downsize.Set(0);
}

TEST_F(LiveryBuild, TheNumberFollowsTheLevelsTheSourceDropped) {
    // A preview at down-size 2 is a quarter of the source: the number's
    // places are a quarter of the table's, not a half (which would put the
    // third place, y 326, past the 128 texels).
    TextureSettings::downsize.Set(2);
    // The pictures are decoded into vectors of their own before UnloadCustom, so the first result
    // survives the second build.
    auto build = [&](const char* text) {
        Livery::LoadCustom(false);
        Texture* t = Livery::BuildForBike(Record(0, text), nullptr, true);
        std::vector<LiveryPictures::Level> levels = LiveryPictures::ReadLevels(t);
        Livery::UnloadCustom();
        return levels;
    };
    // The two are initialised in the order written, both with down-size 2 still set; it is reset
    // only after the second build.
    const std::vector<LiveryPictures::Level> plain = build(""), numbered = build("8");
    TextureSettings::downsize.Set(0);
    ASSERT_EQ(plain.size(), 1u);
    ASSERT_EQ(numbered.size(), 1u);
    ASSERT_EQ(plain[0].width, 128);
    int changedNear = 0;
    // (92, 326) divided by 4 is (23, 81), and the window around it is 7 x 9 texels. At half size
    // the row would be 163, outside the 128 rows.
    for (i32 y = 81 - 4; y <= 81 + 4; ++y) {
        for (i32 x = 23 - 3; x <= 23 + 3; ++x) {
            const u8* before = At(plain[0], x, y);
            // The comparison adds 1 for each texel that differs clearly from the picture without a
            // number; more than 6 of the 63 must do so.
            changedNear += Distance(At(numbered[0], x, y), Colour{before[0], before[1], before[2], 255}) > 30;
        }
    }
    EXPECT_GT(changedNear, 6) << "the third place's digit at a quarter of (92, 326)";
}

// Sources whose sides are not multiples of 4 (a custom livery's own file),
// through the loader: a 6 x 4 source cannot make a texture of whole blocks
// and is refused (no livery, no fatal error); 12 x 4 with a 6 x 2 level
// builds, the writer walking no further than the whole blocks the loader
// read (the sanitizer build catches a read past a level), and the last
// block of a row shows its own colour; its preview (6 x 2) is refused.
TEST_F(LiveryBuild, SidesThatAreNotMultiplesOfFourBuildFromWholeBlocksOrNotAtAll) {
    struct Case {
        const char* what;
        u32 width, height, levels;
        bool preview, builds;
    };
    // The preview case drops the 12 x 4 level and is left with 6 x 2 as its top, which is not
    // whole blocks, so the file that builds in full is refused as a preview.
    const Case cases[] = {
        {"6 x 4", 6, 4, 1, false, false},
        {"12 x 4 with two levels", 12, 4, 2, false, true},
        {"12 x 4 with two levels, preview", 12, 4, 2, true, false},
    };
    for (const Case& c : cases) {
        std::string file;
        auto put32 = [&](u32 v) {
            for (int k = 0; k < 4; ++k) file += char(v >> (8 * k));
        };
        for (u32 v : {0u, c.width, c.height, c.levels}) put32(v);
        // Levels are stored smallest first: for 12 x 4 the two blocks of the 6 x 2 level come
        // before the three of the top level.
        for (u32 l = c.levels; l-- > 0;) {
            const u32 w = std::max(1u, c.width >> l), h = std::max(1u, c.height >> l);
            // Rounded up, so a width of 6 takes two blocks and not one.
            const u32 across = (w + 3) / 4;
            for (u32 k = 0; k < across * ((h + 3) / 4); ++k) {
                // The last block of a row another colour: end points 0 or
                // 255, every index 0.
                file += std::string(6, char(k % across + 1 == across ? 0xFF : 0x00));
                file += std::string(4, '\0');
            }
        }
        // Each case puts its file under the same path before loading, and both ways to the next
        // case unload first.
        mounts.Put("pcdata/riders/custom/custom_sprint.tex", file);
        Livery::LoadCustom(false);
        Texture* rider = Livery::BuildForRider(Record(1, ""), c.preview);
        if (!c.builds) {
            EXPECT_EQ(rider, nullptr) << c.what;
            Livery::UnloadCustom();
            continue;
        }
        ASSERT_NE(rider, nullptr) << c.what;
        const std::vector<LiveryPictures::Level> levels = LiveryPictures::ReadLevels(rider);
        ASSERT_EQ(levels.size(), size_t(c.levels)) << c.what;
        EXPECT_EQ(levels[0].width, i32(c.width)) << c.what;
        EXPECT_EQ(levels[0].height, i32(c.height)) << c.what;
        // The first and last texels of the top row fall in different blocks, 0 and 2 at width 12,
        // 0 and 1 at width 6. The empty text keeps glyphs out of the comparison.
        for (const LiveryPictures::Level& level : levels) {
            const u8* first = At(level, 0, 0);
            const u8* last = At(level, level.width - 1, 0);
            EXPECT_GT(Distance(last, Colour{first[0], first[1], first[2], 255}), 30)
                << c.what << ", " << level.width << " wide: the last block keeps its own colour";
        }
        Livery::UnloadCustom();
    }
}

}  // namespace livery_build_test
