// What the render cheats work out before they draw: the sketch paper's
// cadence, corners and fade-in, the edged pass's colour, the constants by
// weather and frontend, and the banner shown instead when the effects
// cannot be drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "core/maths/random.h"
#include "core/shell/game_flags.h"
#include "core/shell/main_loop.h"
#include "core/text/text.h"
#include "core/tweak/tweak_kinds.h"
#include "graphics/device.h"
#include "graphics/device_vars.h"
#include "graphics/effects/cheat_banner.h"
#include "graphics/effects/render_cheats.h"
#include "tests/graphics/cheat_switches.h"

namespace render_cheats {

using GfxTest::CheatSwitch;
using GfxTest::SetCheat;

class StepGuard {
public:
    StepGuard() : step_(MainLoop::stepCount), flags_(Game::flags) {}
    ~StepGuard() {
        MainLoop::stepCount = step_;
        Game::flags = flags_;
    }

private:
    i32 step_;
    u32 flags_;
};

TEST(SketchPaper, ANewPatternEveryFourStepsDrawnAgainEveryFrameOfItsStep) {
    StepGuard guard;
    Render::ResetPaper();
    MainLoop::stepCount = 1000;
    const Render::PaperState first = Render::UpdatePaper();
    EXPECT_EQ(first.age, 0);
    // A second frame in the same step draws again.
    const Render::PaperState again = Render::UpdatePaper();
    EXPECT_EQ(again.age, 0);
    EXPECT_NE(again.corners[0][0], first.corners[0][0]);
    // The next three steps keep it, one step older each.
    for (i32 n = 1; n <= 3; ++n) {
        MainLoop::stepCount = 1000 + n;
        const Render::PaperState kept = Render::UpdatePaper();
        EXPECT_EQ(kept.age, n);
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(kept.corners[c][0], again.corners[c][0]);
            EXPECT_EQ(kept.corners[c][1], again.corners[c][1]);
        }
    }
    MainLoop::stepCount = 1004;
    const Render::PaperState next = Render::UpdatePaper();
    EXPECT_EQ(next.age, 0);
    EXPECT_NE(next.corners[2][0], again.corners[2][0]);
    // A step counter that went back (a new mode) starts afresh.
    MainLoop::stepCount = 10;
    EXPECT_EQ(Render::UpdatePaper().age, 0);
    MainLoop::stepCount = 11;
    EXPECT_EQ(Render::UpdatePaper().age, 1);
}

TEST(SketchPaper, CornersLieAQuarterTurnRoundAtTheTiling) {
    StepGuard guard;
    for (f32 tiling : {3.5f, 1.0f}) {
        Cheats::sketchTiling.Set(tiling);
        for (i32 trial = 0; trial < 50; ++trial) {
            Render::ResetPaper();
            const Random before = Random::global;
            const Render::PaperState p = Render::UpdatePaper();
            Random replay = before;
            f32 r[8];
            for (f32& x : r) x = f32(replay.Next());
            (void)r;
            EXPECT_EQ(Random::global.state, replay.state) << "eight numbers taken";
            const f32 tl_u = p.corners[0][0] / tiling, tl_v = p.corners[0][1] / tiling;
            const f32 tr_u = p.corners[1][0] / tiling, tr_v = p.corners[1][1] / tiling;
            const f32 br_u = p.corners[2][0] / tiling, br_v = p.corners[2][1] / tiling;
            const f32 bl_u = p.corners[3][0] / tiling, bl_v = p.corners[3][1] / tiling;
            // Across the view the paper's v runs 3 to 5 repeats, down it u:
            // the paper is turned a quarter against the view.
            EXPECT_GE(tr_v - tl_v, 2.0f);
            EXPECT_LE(tr_v - tl_v, 5.0f);
            EXPECT_GE(bl_u - tl_u, 2.0f);
            EXPECT_LE(bl_u - tl_u, 5.0f);
            // The skew: at most a quarter either way.
            EXPECT_LE(std::fabs(tr_u - tl_u), 0.25f);
            EXPECT_LE(std::fabs(bl_v - tl_v), 0.25f);
            EXPECT_GE(br_u, 3.0f - 0.25f);
            EXPECT_GE(br_v, 3.0f - 0.25f);
            EXPECT_GE(tl_u, 0.0f);
            EXPECT_LT(tl_u, 1.0f);
        }
    }
    Cheats::sketchTiling.Set(3.5f);
}

TEST(RenderCheatConstants, PaperBrightnessGrowAndKillFollowWeatherAndFrontend) {
    StepGuard guard;
    TweakEnum* weather = dynamic_cast<TweakEnum*>(TweakRegistry::Find("game/weather"));
    ASSERT_NE(weather, nullptr);
    const u32 saved = weather->index;
    struct Case {
        bool frontend;
        u32 weather;
        f32 paper, grow, kill;
    };
    const Case cases[] = {
        {false, 0, 0.5f, 0.225f, 0.25f}, {false, 1, 0.75f, 0.225f, 0.4f}, {false, 2, 1.0f, 0.3f, 0.6f},
        {false, 3, 0.5f, 0.225f, 0.25f}, {true, 2, 0.5f, 0.3f, 1.0f},     {true, 0, 0.5f, 0.3f, 1.0f},
    };
    for (const Case& c : cases) {
        Game::flags = c.frontend ? Game::kFlagFrontend : Game::kFlagRaceRunning;
        weather->Set(c.weather);
        EXPECT_FLOAT_EQ(Render::PaperBrightness(), c.paper) << c.frontend << c.weather;
        EXPECT_FLOAT_EQ(Render::GrowColourConstant(), c.grow) << c.frontend << c.weather;
        EXPECT_FLOAT_EQ(Render::KillColourConstant(), c.kill) << c.frontend << c.weather;
    }
    weather->Set(saved);
}

TEST(EdgedColour, BlendsFromOnePeriodsColourToTheNext) {
    i32 start[3], mid[3], end[3], next[3];
    Render::EdgeColour(512, 200, 100, 50, start);
    Render::EdgeColour(512 + 128, 200, 100, 50, mid);
    Render::EdgeColour(768, 200, 100, 50, next);
    Render::EdgeColour(767, 200, 100, 50, end);
    const i32 view[3] = {200, 100, 50};
    for (int i = 0; i < 3; ++i) {
        // Each period keeps or drops each channel of the view's colour.
        EXPECT_TRUE(start[i] == 0 || start[i] == view[i]) << i;
        EXPECT_TRUE(next[i] == 0 || next[i] == view[i]) << i;
        // Halfway it is the mean; just before the next period nearly it.
        EXPECT_EQ(mid[i], (start[i] + next[i]) / 2) << i;
        EXPECT_LE(std::abs(end[i] - next[i]), view[i] / 256 + 1) << i;
    }
    EXPECT_TRUE(start[0] || start[1] || start[2]) << "never all black";
    // The periods differ from one another somewhere in the first few.
    bool differs = false;
    i32 a[3], b[3];
    for (i32 s = 0; s < 8 && !differs; ++s) {
        Render::EdgeColour(s * 256, 200, 100, 50, a);
        Render::EdgeColour((s + 1) * 256, 200, 100, 50, b);
        differs = a[0] != b[0] || a[1] != b[1] || a[2] != b[2];
    }
    EXPECT_TRUE(differs);
    // Negative steps (before a race starts) divide towards zero and still blend.
    Render::EdgeColour(-100, 200, 100, 50, a);
    EXPECT_TRUE(a[0] >= 0 && a[0] <= 200);
}

// Texts by number for the banner: names "N<n>", reasons "<n>:%1".
const char* BannerTexts(TextId id) {
    static std::map<TextId, std::string> texts;  // each text stays where it is, as a table's do
    std::string& text = texts[id];
    if (id == 1463 || id == 1464) {
        text = std::to_string(id) + ":%1";
    } else if (id == 24) {
        text = "";  // a cheat with no name shows no banner
    } else {
        text = "N" + std::to_string(id);
    }
    return text.c_str();
}

TEST(CheatBanner, NamesTheFirstCheatOnAndWhyItCannotBeDrawn) {
    TweakEnum& sketch = CheatSwitch("cheats/render/sketch");
    TweakEnum& toon = CheatSwitch("cheats/render/toon");
    TweakEnum& kill = CheatSwitch("cheats/render/kill_color");
    TweakEnum& mosaic = CheatSwitch("cheats/render/mosaic");
    Text::SetLookupHook(BannerTexts);
    const bool pixel = Dx::pixelShader.Get(), vertex = Dx::vertexShader.Get();
    RenderTarget* const target = Device::sceneTarget;
    Device::sceneTarget = nullptr;  // no scene target
    struct Case {
        bool pixel, vertex, sketch, toon, kill, mosaic;
        const char* want;  // null: no banner
    };
    const Case cases[] = {
        {false, false, false, false, false, false, nullptr},
        {false, false, true, false, false, false, "1463:N1136"},
        {true, true, true, false, false, false, "1464:N1136"},
        {false, false, true, false, true, false, "1463:N1136"},  // the first in the list
        {false, true, false, false, true, false, "1463:N23"},
        {true, true, false, true, false, false, nullptr},       // toon with both shader kinds: no banner
        {true, true, false, true, true, false, "1464:N23"},     // ... the next cheat instead
        {true, false, false, true, false, false, "1464:N1137"},
        {false, true, false, true, false, false, "1463:N1137"},
        {false, false, false, false, false, true, nullptr},    // empty name
    };
    for (const Case& c : cases) {
        Dx::pixelShader.Set(c.pixel);
        Dx::vertexShader.Set(c.vertex);
        SetCheat(sketch, c.sketch);
        SetCheat(toon, c.toon);
        SetCheat(kill, c.kill);
        SetCheat(mosaic, c.mosaic);
        char out[128];
        const bool shown = Render::CheatBannerText(out, sizeof out);
        if (!c.want) {
            EXPECT_FALSE(shown) << out;
        } else {
            EXPECT_TRUE(shown) << c.want;
            EXPECT_STREQ(out, c.want);
        }
    }
    for (TweakEnum* cheat : {&sketch, &toon, &kill, &mosaic}) SetCheat(*cheat, false);
    Text::SetLookupHook(nullptr);
    Device::sceneTarget = target;
    Dx::pixelShader.Set(pixel);
    Dx::vertexShader.Set(vertex);
}

}  // namespace render_cheats
