// The adapter survey over cards posed by the recording graphics object: the
// mode list in order and without repeats, the formats, antialiasing entries
// and abilities of each card, and the performance level and bike count the
// defaults are chosen by.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "launcher/video/adapter_survey.h"
#include "tests/launcher/card_fixtures.h"

namespace {

using Launcher::AdapterInfo;
using Launcher::Resolution;
namespace Cards = LauncherTest::Cards;

TEST(LauncherAdapterSurvey, ModesComeInOrderWithoutRepeats) {
    const std::vector<AdapterInfo> adapters = Cards::Survey(Cards::ManyModes());
    ASSERT_EQ(adapters.size(), 1u);
    const AdapterInfo& a = adapters[0];
    std::vector<Resolution> sizes;
    // Copies the keys in the container's own order, so the single vector comparison below catches
    // a wrong order, a repeated size and a missing one alike.
    for (const auto& [size, info] : a.resolutions) sizes.push_back(size);
    const std::vector<Resolution> expected = {{720, 576},   {800, 600},   {1024, 768},
                                              {1152, 864}, {1280, 1024}, {1600, 1200}};
    EXPECT_EQ(sizes, expected);

    // A size offered at several refresh rates is one entry with its rates gathered in a set: 800 x
    // 600 keeps 60, 72 and 85 under one key.
    EXPECT_EQ(a.resolutions.at({800, 600}).refreshRates, (std::set<int>{60, 72, 85}));
    EXPECT_EQ(a.resolutions.at({1024, 768}).refreshRates, (std::set<int>{60, 75}));
    // The alpha twin of the 32-bit display joins it (the card can flip
    // with alpha); each size has the formats of its own modes.
    std::vector<D3DFORMAT> formats;
    for (const auto& [f, info] : a.resolutions.at({800, 600}).colourFormats) formats.push_back(f);
    // The expected order follows the numeric values of D3DFORMAT, 21, 22 and 23, which puts the
    // alpha twin ahead of the display format it joins.
    EXPECT_EQ(formats, (std::vector<D3DFORMAT>{D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5}));
    // The vector is reused; without this the three formats of 800 x 600 would still stand in front
    // of the one expected for 720 x 576.
    formats.clear();
    for (const auto& [f, info] : a.resolutions.at({720, 576}).colourFormats) formats.push_back(f);
    EXPECT_EQ(formats, (std::vector<D3DFORMAT>{D3DFMT_X1R5G5B5}));

    // The depth formats are compared as a set, so their order is free, while the antialiasing
    // entries are a vector whose order counts.
    const Launcher::ColourFormatInfo& c = a.resolutions.at({1024, 768}).colourFormats.at(D3DFMT_X8R8G8B8);
    EXPECT_EQ(c.depthFormats,
              (std::set<D3DFORMAT>{D3DFMT_D32, D3DFMT_D15S1, D3DFMT_D24S8, D3DFMT_D24X8, D3DFMT_D16}));
    // Quality levels first, then sample counts, then none.
    EXPECT_EQ(c.antialiasing, (std::vector<int>{18, 19, 20, 21, 2, 3, 4, 5, 6, 7, 8, 0}));
    EXPECT_TRUE(c.special);
}

TEST(LauncherAdapterSurvey, AbilitiesAndLevelOfEachCard) {
    struct Case {
        const char* card;
        Gfx::CapsProfile profile;
        int level;  // at 1500 MHz
        bool tnl, vertexShaders, pixelShaders, trilinear, anisotropic, blur, videos, immediate;
        int resolutions;
    };
    // Read against the first row, losing pixel shaders takes the level from 11 to 10 and losing
    // DXT leaves it at 11. The clock gives 1500 / 500 = 3 of each level, so the weak card has only
    // 2 from everything else.
    const Case cases[] = {
        {"capable", Cards::Capable(), 11, true, true, true, true, true, true, true, true, 6},
        {"no dxt", Cards::NoDxt(), 11, true, true, true, true, true, true, true, true, 6},  // not an ability the launcher weighs
        {"no pixel shaders", Cards::NoPixelShaders(), 10, true, true, false, true, true, true, true, true, 6},
        {"weak", Cards::Weak(), 5, false, false, false, false, false, false, false, false, 2},
        {"many modes", Cards::ManyModes(), 13, true, true, true, true, true, true, true, true, 6},
    };
    for (const Case& c : cases) {
        const std::vector<AdapterInfo> adapters = Cards::Survey(c.profile, 1500);
        // Guards adapters[0] below. A failure here returns from the whole test, so the cards after
        // it are not tried.
        ASSERT_EQ(adapters.size(), 1u) << c.card;
        const AdapterInfo& a = adapters[0];
        EXPECT_EQ(a.level, c.level) << c.card;
        EXPECT_EQ(a.hardwareTnl, c.tnl) << c.card;
        EXPECT_EQ(a.vertexShaders, c.vertexShaders) << c.card;
        EXPECT_EQ(a.pixelShaders, c.pixelShaders) << c.card;
        EXPECT_EQ(a.trilinear, c.trilinear) << c.card;
        // One column stands for two fields: true needs both filters, while false is met as soon as
        // either is absent.
        EXPECT_EQ(a.anisotropicMin && a.anisotropicMag, c.anisotropic) << c.card;
        EXPECT_EQ(a.blur, c.blur) << c.card;
        EXPECT_EQ(a.videos, c.videos) << c.card;
        EXPECT_EQ(a.intervalImmediate, c.immediate) << c.card;
        // Has no column in the table because it is expected of each card, even the weak one that
        // lacks the immediate interval.
        EXPECT_TRUE(a.intervalOne) << c.card;
        EXPECT_EQ(int(a.resolutions.size()), c.resolutions) << c.card;
        EXPECT_EQ(a.name, "Velkor recording adapter - velkor_gfx") << c.card;
    }
    // The weak card has its 16-bit format only, with 16-bit depth, and no
    // alpha twin.
    const AdapterInfo weak = Cards::Survey(Cards::Weak())[0];
    const auto& formats = weak.resolutions.at({640, 480}).colourFormats;
    // The first element is read next, which an empty container does not allow, so the size has to
    // be settled before it.
    ASSERT_EQ(formats.size(), 1u);
    EXPECT_EQ(formats.begin()->first, D3DFMT_R5G6B5);
    EXPECT_EQ(formats.begin()->second.depthFormats, (std::set<D3DFORMAT>{D3DFMT_D16}));
}

TEST(LauncherAdapterSurvey, NoGraphicsAndNoAdapters) {
    // Starts with one entry in the list, so the empty() check shows that the survey clears old
    // results even when it has no graphics object to ask.
    std::vector<AdapterInfo> adapters(1);
    EXPECT_EQ(Launcher::SurveyAdapters(nullptr, 1000, &adapters), Launcher::SurveyResult::NoGraphics);
    EXPECT_TRUE(adapters.empty());

    Gfx::CapsProfile none = Cards::Capable();
    // A graphics object that reports zero cards must give a different result from a null pointer.
    none.adapterCount = 0;
    IDirect3D9* d3d = Gfx::CreateRecordingDirect3D(none);
    EXPECT_EQ(Launcher::SurveyAdapters(d3d, 1000, &adapters), Launcher::SurveyResult::NoAdapters);
    d3d->Release();

    const std::vector<AdapterInfo> two = Cards::Survey(Cards::Capable().WithAdapters(2));
    ASSERT_EQ(two.size(), 2u);
    // Ordinals count from 0 and match the place in the list, so the second card has 1.
    EXPECT_EQ(two[1].ordinal, 1u);
}

TEST(LauncherAdapterSurvey, PerformanceLevelOverDesktopCardAndClock) {
    struct Case {
        // Filled by position in the rows below: width, textures, three abilities, clock. A field
        // inserted in the middle would shift the values after it.
        Launcher::LevelInputs in;
        int level;
    };
    // The clock adds its MHz / 500 with the fraction dropped. At width 1920 with all abilities,
    // 3000 MHz adds 6 to the 10 reached without a clock, giving 16. The width counts in steps:
    // 1023 gives 8 with no clock, and 1024 at 999.9 MHz gives 10, one from the width and one from
    // the clock.
    const Case cases[] = {
        {{800, 2, false, false, false, 0}, 2},
        {{1023, 4, true, true, true, 0}, 8},
        {{1024, 4, true, true, true, 999.9f}, 10},   // 1.9998 counts 1
        {{1024, 4, true, true, true, 1000}, 11},
        {{1025, 8, true, false, true, 1000}, 11},    // more than four textures count four
        {{1280, 1, false, true, false, 2500}, 9},
        {{1920, 4, true, true, true, 3000}, 16},
        {{1920, 4, true, true, true, -50}, 10},      // a clock that could not be measured counts nothing
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Launcher::PerformanceLevel(c.in), c.level)
            << c.in.desktopWidth << " " << c.in.simultaneousTextures << " " << c.in.cpuMhz;
    }
}

TEST(LauncherAdapterSurvey, DefaultBikeCountOverClockAndTnl) {
    struct Case {
        float mhz;
        bool tnl;
        int bikes;
    };
    // The counts run from 8 to 20. With TnL, 666 to 800 MHz all give 16, then 900 gives 18 and
    // 1000 reaches 20, where 4000 stays. Without it 1000 MHz gives only 12, and an unmeasured
    // clock of 0 gives 8 even with TnL.
    const Case cases[] = {
        {0, true, 8},       {500, false, 8},  {666, true, 16},  {700, true, 16},   {800, true, 16},
        {850, false, 10},   {900, true, 18},  {1000, true, 20}, {1000, false, 12}, {2000, false, 20},
        {4000, true, 20},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Launcher::DefaultBikeCount(c.mhz, c.tnl), c.bikes) << c.mhz << " " << c.tnl;
    }
}

}  // namespace
