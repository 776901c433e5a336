// The video settings record against surveyed cards: fitting a mode the
// card lacks, the antialiasing rules, the keys' text forms, the defaults by
// performance level (a renderer that draws on the processor at the lightest
// ones), the detail presets at their boundaries, and a stored
// adapter number that is not on the list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "launcher/video/video_settings.h"
#include "tests/launcher/card_fixtures.h"

namespace {

using Launcher::Config;
using Launcher::VideoRecord;
using Launcher::VideoSettings;
namespace Cards = LauncherTest::Cards;

// Settings over one card, loaded from settings text.
struct CardSettings {
    // The processor speed goes in twice: to the survey, which rates each adapter's level with it,
    // and to the settings themselves. The adapters must be surveyed before the settings are built
    // over them.
    explicit CardSettings(const Gfx::CapsProfile& card, float mhz = 1500)
        : adapters(Cards::Survey(card, mhz)), settings(adapters, mhz) {}
    // Returns the member itself, so a reference taken to its record stays good while this object
    // lives, and a later Load changes what it shows.
    VideoSettings& Load(const std::string& text) {
        Config config;
        config.LoadText(text);
        settings.Load(config);
        return settings;
    }
    // Saves into an empty store, so the text holds only the keys that Save writes, in the order it
    // writes them.
    std::string Saved() const {
        Config config;
        settings.Save(config);
        return config.Text();
    }
    // The fallback text tells a key that was not written from one written empty.
    std::string SavedValue(const char* key) const {
        Config config;
        settings.Save(config);
        return config.Get(key, "(missing)");
    }
    // Must stay declared before settings, since members are built in this order. Settings refers
    // to elements of this list, so the list must not be resized or replaced while settings is in
    // use.
    std::vector<Launcher::AdapterInfo> adapters;
    VideoSettings settings;
};

TEST(LauncherVideoSettings, AMissingResolutionBecomes640x480ElseTheNearest) {
    struct Case {
        Gfx::CapsProfile card;
        int width, height;
        int fittedWidth, fittedHeight;
    };
    // A size the card has is kept. Otherwise 640x480 is taken if the card has it, even when
    // another size is nearer: 1000x700 on the capable card does not become 1024x768. ManyModes has
    // no 640x480, so the nearest size wins there. 912x684 is 112 by 84 away from both 800x600 and
    // 1024x768, and the first on the list is kept.
    const Case cases[] = {
        {Cards::Capable(), 1280, 1024, 1280, 1024},
        {Cards::Capable(), 1000, 700, 640, 480},
        {Cards::ManyModes(), 640, 480, 720, 576},
        {Cards::ManyModes(), 1000, 700, 1024, 768},
        {Cards::ManyModes(), 912, 684, 800, 600},  // as near as 1024 x 768: the first one
        {Cards::ManyModes(), 4000, 3000, 1600, 1200},
    };
    for (const Case& c : cases) {
        CardSettings s(c.card);
        VideoSettings& v = s.Load("dx/adapter = 0\nvmode/width = " + std::to_string(c.width) +
                                  "\nvmode/height = " + std::to_string(c.height) + "\n");
        EXPECT_EQ(v.record.width.current, c.fittedWidth) << c.width << "x" << c.height;
        EXPECT_EQ(v.record.height.current, c.fittedHeight) << c.width << "x" << c.height;
        // What was wanted stays wanted, for an adapter that has it.
        EXPECT_EQ(v.record.width.wanted, c.width);
    }
}

TEST(LauncherVideoSettings, ColourAndDepthFormatsAreFittedByDistance) {
    struct Case {
        int width;
        int colour, alpha, depth, stencil;
        int colourBits, alphaBits, depthBits, stencilBits;
    };
    const Case cases[] = {
        {800, 24, 8, 24, 8, 24, 8, 24, 8},
        {800, 16, 0, 16, 0, 16, 0, 16, 0},
        {800, 15, 1, 16, 1, 16, 0, 15, 1},   // 5.6.5 is nearest; D15S1 comes before D16
        {800, 24, 4, 24, 4, 24, 8, 24, 8},   // two as near: the lower format number
        {800, 32, 0, 20, 0, 24, 0, 24, 0},   // x.8.8.8; D24X8 comes before D16
        {720, 24, 8, 32, 0, 15, 0, 32, 0},   // this size has 16-bit x.5.5.5 only
    };
    for (const Case& c : cases) {
        CardSettings s(Cards::ManyModes());
        char text[256];
        // The height follows from the width, 600 for 800 and 576 for 720, so each row asks for a
        // size the card has and only the formats need fitting.
        std::snprintf(text, sizeof text,
                      "vmode/width = %d\nvmode/height = %d\nvmode/color_bits = %d\nvmode/alpha_bits = %d\n"
                      "vmode/depth_bits = %d\nvmode/stencil_bits = %d\n",
                      c.width, c.width == 800 ? 600 : 576, c.colour, c.alpha, c.depth, c.stencil);
        const VideoRecord& r = s.Load(text).record;
        EXPECT_EQ(r.colourBits.current, c.colourBits) << text;
        EXPECT_EQ(r.alphaBits.current, c.alphaBits) << text;
        EXPECT_EQ(r.depthBits.current, c.depthBits) << text;
        EXPECT_EQ(r.stencilBits.current, c.stencilBits) << text;
    }
}

TEST(LauncherVideoSettings, AntialiasingKeepsWhatTheFormatHasElseNone) {
    struct Case {
        const char* what;
        Gfx::CapsProfile card;
        const char* mode;
        const char* stored;
        const char* saved;
    };
    // The mode holds width and height with a line break between them, which the loop turns into
    // the height key. Special effects need textures at least as large as the screen both ways:
    // 1024 covers 1024x768, but not the width of 1280x720. The capable card has four quality
    // levels, so q3 stays and q5 becomes none.
    const Case cases[] = {
        {"sample count", Cards::Capable(), "1024\n768", "4", "4"},
        {"quality level", Cards::Capable(), "1024\n768", "q3", "q3"},
        {"quality level, any case", Cards::Capable(), "1024\n768", "Q1", "q1"},
        {"more samples than the card has", Cards::Capable(), "1024\n768", "12", "0"},
        {"more quality levels than the card has", Cards::Capable(), "1024\n768", "q5", "0"},
        {"special", Cards::Capable(), "1024\n768", "special", "special"},
        {"special, any case", Cards::Capable(), "1024\n768", "SPECIAL", "special"},
        {"special, textures below the screen", Cards::Capable().WithMaxTextureSize(512), "800\n600", "special", "0"},
        {"special, textures as large", Cards::Capable().WithMaxTextureSize(1024), "1024\n768", "special", "special"},
        {"special, textures too narrow", Cards::Capable().WithMaxTextureSize(1024), "1280\n720", "special", "0"},
        {"none", Cards::Capable(), "1024\n768", "0", "0"},
        {"not a number", Cards::Capable(), "1024\n768", "lots", "0"},
    };
    for (const Case& c : cases) {
        CardSettings s(c.card);
        std::string mode = c.mode;
        // Turns "1024\n768" into "1024\nvmode/height = 768", which after the width key reads as
        // two settings. A mode without the line break would make replace throw.
        mode.replace(mode.find('\n'), 1, "\nvmode/height = ");
        s.Load("vmode/width = " + mode + "\nvmode/multisamples = " + c.stored + "\n");
        EXPECT_EQ(s.SavedValue("vmode/multisamples"), c.saved) << c.what;
    }
}

TEST(LauncherVideoSettings, AntialiasingText) {
    struct Case {
        const char* text;
        int value;
    };
    // One number holds all the kinds: 0 is none, small numbers are sample counts, 17 is special,
    // and quality level n is 17 + n, so q3 is 20. A bare q counts as level 0 and so equals
    // special. Oversized input is clamped and does not wrap: a level to 1 << 20, a count to the
    // largest int. Parsing lets -2 through, and only the fitting to a card judges whether a count
    // can be used.
    const Case cases[] = {{"special", 17}, {"Special", 17}, {"q3", 20},   {"Q1", 18}, {"4", 4},
                          {"0", 0},        {"none", 0},     {"q", 17},    {"-2", -2},
                          {"q99999999999", 17 + (1 << 20)}, {"99999999999", 2147483647}};
    for (const Case& c : cases) EXPECT_EQ(Launcher::ParseAntialiasing(c.text), c.value) << c.text;
    // The way back: 17 must be written as a word and not as q0, and numbers above it as q and the
    // distance from 17.
    EXPECT_EQ(Launcher::AntialiasingText(0), "0");
    EXPECT_EQ(Launcher::AntialiasingText(8), "8");
    EXPECT_EQ(Launcher::AntialiasingText(17), "special");
    EXPECT_EQ(Launcher::AntialiasingText(20), "q3");
}

TEST(LauncherVideoSettings, BandwidthStoredAsBytesShownAsAChoice) {
    struct Case {
        int bytes;
        int index;
    };
    // The choices begin at 8, 32, 48, 64 and 1024 bytes, and a value takes the last one it
    // reaches. Anything below 32 is choice 0, negative numbers included.
    const Case cases[] = {{-5, 0}, {0, 0},  {5, 0},  {7, 0},    {8, 0},    {31, 0},    {32, 1}, {40, 1},
                          {47, 1}, {48, 2}, {63, 2}, {64, 3},   {1023, 3}, {1024, 4}, {99999, 4}};
    for (const Case& c : cases) EXPECT_EQ(Launcher::BandwidthIndex(c.bytes), c.index) << c.bytes;

    CardSettings s(Cards::Capable());
    // Saving writes the choice's own byte count, not the number loaded: 40 becomes choice 1 and is
    // saved as 32.
    EXPECT_EQ(s.Load("net/bandwidth = 40\n").record.bandwidth.current, 1);
    EXPECT_EQ(s.SavedValue("net/bandwidth"), "32");
    // Below the lowest choice the value is raised: 5 is choice 0 and is saved as 8. The key is
    // also read without spaces around the equals sign.
    s.Load("net/bandwidth=5\n");
    EXPECT_EQ(s.SavedValue("net/bandwidth"), "8");
}

TEST(LauncherVideoSettings, DetailPresetsAtTheirBoundaries) {
    struct Case {
        int detail;
        int layers;
        bool filters;  // trilinear, anisotropic, sun, reflections, droplets
        bool trails;   // water trails and road blur
        int drawDistance;
    };
    // Rows sit on both sides of each step, 33 and 34, then 66 and 67. Draw distance does not
    // follow the steps. The values agree with 33 + detail * 67 / 100 in whole numbers: 66 gives 33
    // + 44 = 77, and so does 67.
    const Case cases[] = {
        {0, 1, false, false, 33},  {33, 1, false, false, 55}, {34, 2, true, false, 55},
        {66, 2, true, false, 77},  {67, 4, true, true, 77},   {100, 4, true, true, 100},
    };
    for (const Case& c : cases) {
        CardSettings s(Cards::Capable());
        s.Load("");
        // Applied after Load, so it has to overwrite the defaults that loading an empty store
        // chose.
        s.settings.DetailPreset(c.detail);
        const VideoRecord& r = s.settings.record;
        EXPECT_EQ(r.detail.current, c.detail);
        EXPECT_EQ(r.textureLayers.current, c.layers) << c.detail;
        // These five switch together, so one flag in the table stands for them all.
        for (const Launcher::SettingPair* p : {&r.trilinear, &r.anisotropic, &r.sun, &r.reflections, &r.droplets}) {
            EXPECT_EQ(p->current != 0, c.filters) << c.detail;
        }
        EXPECT_EQ(r.waterTrails.current != 0, c.trails) << c.detail;
        EXPECT_EQ(r.roadBlur.current != 0, c.trails) << c.detail;
        // On in every preset; only the card can turn the videos off, as the weak one does below.
        EXPECT_EQ(r.videos.current, 1) << c.detail;
        EXPECT_EQ(r.drawDistance.current, c.drawDistance) << c.detail;
        EXPECT_EQ(r.textureShrink.current, 0);
        EXPECT_EQ(r.sharpness.current, 0);
        // These take the slider's number directly, without steps.
        for (const Launcher::SettingPair* p : {&r.trackDetail, &r.bikeDetail, &r.riderDetail, &r.shadowDetail,
                                               &r.particles, &r.skids}) {
            EXPECT_EQ(p->current, c.detail);
        }
    }
    // A weak card keeps off what it cannot do, wanted or not.
    CardSettings weak(Cards::Weak());
    weak.Load("");
    weak.settings.DetailPreset(100);
    const VideoRecord& r = weak.settings.record;
    // The wish and what the card allows are kept apart: wanted stays 1 while current is 0.
    EXPECT_EQ(r.trilinear.wanted, 1);
    EXPECT_EQ(r.trilinear.current, 0);
    EXPECT_EQ(r.anisotropic.current, 0);
    EXPECT_EQ(r.reflections.current, 0);  // no pixel shaders and no stencil
    EXPECT_EQ(r.roadBlur.current, 0);
    EXPECT_EQ(r.videos.current, 0);
    EXPECT_EQ(r.sun.current, 1);
    EXPECT_EQ(r.waterTrails.current, 1);
}

TEST(LauncherVideoSettings, DefaultsFollowThePerformanceLevel) {
    struct Case {
        const char* what;
        Gfx::CapsProfile card;
        float mhz;
        int level;
        int width, colourBits, depthBits, antialiasing, detail, bikes;
    };
    // Antialiasing 17 is the special effects, which in these rows come with level 10 and above.
    // Detail goes 0, 50, 100 with the level, but bikes move in finer steps: 10 at level 7, 12 at
    // level 8, 20 from level 10. The three processor renderers stay at level 5 from 400 MHz to 3
    // GHz, while the clock lifts the real cards.
    const Case cases[] = {
        {"weak, slow", Cards::Weak(), 0, 2, 640, 16, 16, 0, 0, 8},
        {"weak", Cards::Weak(), 500, 3, 640, 16, 16, 0, 0, 8},  // wants 24 bits, has 16
        {"no pixel shaders, slow", Cards::NoPixelShaders(), 300, 7, 800, 24, 24, 0, 50, 10},
        {"capable", Cards::Capable(), 1600, 11, 1024, 24, 24, 17, 100, 20},
        {"capable at 1 GHz", Cards::Capable(), 1000, 10, 1024, 24, 24, 17, 100, 20},
        {"capable at 400 MHz", Cards::Capable(), 400, 8, 800, 24, 24, 0, 50, 12},
        // Renderers that draw on the processor get the lightest mode,
        // detail and field however fast the processor; a card is rated as
        // before whatever its name.
        {"llvmpipe at 3 GHz", Cards::Named("llvmpipe (LLVM 15.0.7, 256 bits)"), 3000, 5, 640, 24, 24, 0, 0, 8},
        {"softpipe at 1.6 GHz", Cards::Named("softpipe"), 1600, 5, 640, 24, 24, 0, 0, 8},
        {"swrast at 400 MHz", Cards::Named("Mesa swrast"), 400, 5, 640, 24, 24, 0, 0, 8},
        {"a card at 3 GHz", Cards::Named("AMD Radeon Graphics (radeonsi)"), 3000, 14, 1024, 24, 24, 17, 100, 20},
    };
    for (const Case& c : cases) {
        CardSettings s(c.card, c.mhz);
        // An ASSERT, because the remaining values follow from the level. A wrong one ends the
        // whole test, later rows included.
        ASSERT_EQ(s.adapters[0].level, c.level) << c.what;
        // Nothing is stored, so every value read below is a default.
        const VideoRecord& r = s.Load("").record;
        EXPECT_EQ(r.width.current, c.width) << c.what;
        EXPECT_EQ(r.colourBits.current, c.colourBits) << c.what;
        EXPECT_EQ(r.depthBits.current, c.depthBits) << c.what;
        EXPECT_EQ(r.antialiasing.current, c.antialiasing) << c.what;
        EXPECT_EQ(r.detail.current, c.detail) << c.what;
        EXPECT_EQ(r.maxBikes.current, c.bikes) << c.what;
        EXPECT_EQ(r.bandwidth.current, 4) << c.what;
        EXPECT_EQ(r.refreshRate.current, 0) << c.what;
        EXPECT_EQ(r.retraceSync.current, c.card.name == "weak" ? 1 : 0) << c.what;  // no choice on the weak card
        // Follows from the preset, which turns the filter on above 33. The weak card cannot filter
        // this way, but its rows have detail 0, so the same condition holds for it.
        EXPECT_EQ(r.anisotropic.current, c.detail > 33) << c.what;
        EXPECT_EQ(r.tripleBuffer.current, 0) << c.what;
    }
}

TEST(LauncherVideoSettings, ShaderAndSyncSwitchesFollowTheCard) {
    CardSettings noPs(Cards::NoPixelShaders());
    // Both switches are asked for, so what turns them off is the card and not the store.
    const VideoRecord& r = noPs.Load("dx/vertex_shader = true\ndx/pixel_shader = true\n").record;
    EXPECT_EQ(r.pixelShaders.current, 0);
    EXPECT_EQ(r.vertexShaders.current, 0);  // vertex shaders need pixel shaders too
    CardSettings capable(Cards::Capable());
    const VideoRecord& c = capable.Load("dx/hardware_tnl = false\ndx/vertex_shader = true\n").record;
    EXPECT_EQ(c.vertexShaders.current, 0);  // and hardware T&L
    // The stored wish survives although the switch is off for now.
    EXPECT_EQ(c.vertexShaders.wanted, 1);
    // This Load changes the record that c refers to, so it must come after the checks on c. Here
    // the card leaves the choice open and the stored value is obeyed.
    EXPECT_EQ(capable.Load("dx/retracesync = true\n").record.retraceSync.current, 1);
}

TEST(LauncherVideoSettings, StoredKeysLoadAndSaveInTheirOwnForms) {
    CardSettings s(Cards::Capable());
    // Filter names are read in any case, and one anisotropic filter is enough to turn the switch
    // on: here only magfilter names it.
    const VideoRecord& r = s.Load(
                               "display/texture/mipbias = 1\ndisplay/texture/mipfilter = LINEAR\n"
                               "display/texture/minfilter = linear\ndisplay/texture/magfilter = Anisotropic\n"
                               "dx/refresh_rate = 75\nvmode/width = 800\nvmode/height = 600\ngfx_detail = 40\n")
                               .record;
    EXPECT_EQ(r.sharpness.current, -1);  // the slider shows the bias negated
    EXPECT_EQ(r.trilinear.current, 1);
    EXPECT_EQ(r.anisotropic.current, 1);
    EXPECT_EQ(r.refreshRate.current, 75);
    const std::string saved = s.Saved();
    // The sign is turned again on the way out, so a bias of 1 loads as -1 and is saved as 1.
    EXPECT_NE(saved.find("display/texture/mipbias = 1\n"), std::string::npos);
    // Both filters are saved from the one switch, so the linear minfilter comes back as
    // anisotropic.
    EXPECT_NE(saved.find("display/texture/minfilter = anisotropic\ndisplay/texture/magfilter = anisotropic\n"),
              std::string::npos);
    // 36 keys, the adapter first and the skid marks last.
    EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 36);
    // A search from position 0 matches only at the very start, which pins the order of the first
    // keys.
    EXPECT_EQ(saved.rfind("dx/adapter = 0\nvmode/width = 800\nvmode/height = 600\ngfx_detail = 40\n", 0), 0u);
    // The densities are still 100 with gfx_detail = 40 loaded: loading a detail number does not
    // apply its preset, and keys not stored get their defaults.
    EXPECT_TRUE(saved.ends_with("particles/density = 100\nskids/density = 100\n")) << saved;

    // A refresh rate the mode lacks is the default; saving and loading
    // again changes nothing.
    s.Load("dx/refresh_rate = 85\n");
    EXPECT_EQ(s.settings.record.refreshRate.current, 0);
    // The first save may differ from what was loaded, since values are fitted, but a second round
    // must give the same text.
    const std::string once = s.Saved();
    s.Load(once);
    EXPECT_EQ(s.Saved(), once);
}

TEST(LauncherVideoSettings, AnAdapterNumberOffTheListFallsBackToTheFirst) {
    struct Case {
        const char* stored;
        int adapter;
    };
    // The card has adapters 0 and 1, so 2 is the first number off the end. The smallest int and a
    // word that is no number must end at 0 as well.
    const Case cases[] = {{"1", 1}, {"0", 0}, {"2", 0}, {"42", 0}, {"-1", 0}, {"-2147483648", 0}, {"two", 0}};
    for (const Case& c : cases) {
        CardSettings s(Cards::Capable().WithAdapters(2));
        const VideoRecord& r = s.Load(std::string("dx/adapter = ") + c.stored + "\nvmode/width = 800\n").record;
        EXPECT_EQ(r.adapter.current, c.adapter) << c.stored;
        // The adapter in use is what gets saved, so a number off the list does not stay in the
        // store.
        EXPECT_EQ(s.SavedValue("dx/adapter"), std::to_string(c.adapter)) << c.stored;
        // Compares addresses: Adapter must give the element of the list itself, not a copy that
        // merely looks the same.
        EXPECT_EQ(&s.settings.Adapter(), &s.adapters[std::size_t(c.adapter)]) << c.stored;
    }
    CardSettings s(Cards::Capable().WithAdapters(2));
    s.Load("");
    // Choosing an adapter directly obeys the same rule as loading one: 7 is off a list of two, so
    // the first is taken.
    s.settings.SetAdapter(7);
    EXPECT_EQ(s.settings.record.adapter.current, 0);
}

}  // namespace
