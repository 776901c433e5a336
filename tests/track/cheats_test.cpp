// The visual cheats: packed words into switches and texts, the three layers
// and the moments they change, and the random picture-effect pick.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "career/player_profiles.h"
#include "core/shell/game_flags.h"
#include "core/shell/main_loop.h"
#include "core/tweak/tweak_kinds.h"
#include "core/tweak/tweak_var.h"
#include "graphics/device_vars.h"
#include "race/state/camera.h"
#include "tests/support/tweak_values_guard.h"
#include "track/cheats.h"

namespace cheats_test {

using namespace Cheats;

// The active switches that are on, as cheat numbers.
std::set<u32> ActiveOn() {
    std::set<u32> on;
    for (u32 i = 0; i < kCount; ++i) {
        if (active[i].Get()) on.insert(i);
    }
    return on;
}

std::set<u32> RenderOn() {
    std::set<u32> on;
    for (u32 i = 0; i < kCount; ++i) {
        if (render[i].Get()) on.insert(i);
    }
    return on;
}

class CheatsTest : public ::testing::Test {
protected:
    TestSupport::TweakValuesGuard guard_{"cheats/", "camera/", "dx/", "vmode/"};
    u32 flags_ = Game::flags;
    i32 steps_ = MainLoop::stepCount;
    void TearDown() override {
        Game::flags = flags_;
        MainLoop::stepCount = steps_;
        PlayerProfiles::SignOffAll(nullptr, nullptr);
    }
    // In a race whose views are composed from pictures, with pixel shaders.
    void PictureRace() {
        Game::flags = Game::kFlagRaceRunning;
        Dx::pixelShader.Set(true);
        Vmode::current.multisamples.index = 17;
    }
};

TEST_F(CheatsTest, TheLayersAreNamedByTheCheats) {
    EXPECT_EQ(TweakRegistry::Find("cheats/none"), &active[kNone]);
    EXPECT_EQ(TweakRegistry::Find("cheats/init/reverse_track"), &initReverseTrack);
    EXPECT_EQ(TweakRegistry::Find("cheats/render/kalidescope"), &render[kKalidescope]);
    EXPECT_EQ(TweakRegistry::Find("cheats/brringadingding"), &active[kBrringadingding]);
}

TEST_F(CheatsTest, PackedWordsSetTheActiveLayer) {
    struct Case {
        u16 word;
        std::set<u32> on;  // besides the circuit cheats, which stay as they were
    };
    const Case cases[] = {
        {0x0000, {}},
        {0x0003, {kToon}},
        {0x000E, {kKalidescope}},
        {0x8000, {kTurbo}},
        {0x4000, {kBrringadingding}},
        {0xC00B, {kPopVideo, kBrringadingding, kTurbo}},
        {0x0007, {}},        // 7 and 10 only come through bits 14 and 15
        {0x000A, {}},
        {0x0001, {}},        // the circuit cheats are not in the word
        {0x0002, {}},
        {0x3FFF, {}},        // no such number
        {0x000F, {}},
    };
    for (const Case& c : cases) {
        for (u32 i = 0; i < kCount; ++i) active[i].Set(true);  // everything on before
        ApplyPacked(c.word);
        std::set<u32> want = c.on;
        want.insert({kNone, kMirrorTrack, kReverseTrack});
        EXPECT_EQ(ActiveOn(), want) << std::hex << c.word;
    }
}

TEST_F(CheatsTest, PackedWordsDescribeThemselves) {
    struct Case {
        u16 word;
        std::vector<TextId> texts;
    };
    const Case cases[] = {
        {0x8000, {1138}},              // turbo alone
        {0x4000, {1128}},              // the sound set alone
        {0xC000, {1128, 1139}},        // turbo after another text
        {0x0004, {1142}},
        {0x4005, {22, 1129}},
        {0xC00C, {24, 1129, 1139}},
        {0x0000, {1133}},              // no cheat
        {0x0007, {1133}},
        {0x000A, {1133}},
        {0x0010, {1133}},
    };
    for (const Case& c : cases) {
        TextId out[3] = {};
        const u32 n = DescribeTexts(c.word, out);
        EXPECT_EQ(std::vector<TextId>(out, out + n), c.texts) << std::hex << c.word;
    }
    // Joined and cut to the buffer.
    Text::SetLookupHook([](TextId id) -> const char* {
        switch (id) {
            case 24: return "Mosaic";
            case 1129: return " + sounds";
            case 1139: return " + turbo";
            default: return "?";
        }
    });
    char text[64];
    Describe(0xC00C, text, sizeof text);
    EXPECT_STREQ(text, "Mosaic + sounds + turbo");
    char small[10];
    Describe(0xC00C, small, sizeof small);
    EXPECT_STREQ(small, "Mosaic + ");
    Text::SetLookupHook(nullptr);
}

TEST_F(CheatsTest, NameTexts) {
    const std::map<i32, TextId> cases = {{3, 1137},  {4, 1142},  {5, 22},   {6, 1136},  {7, 1128},
                                         {8, 1131},  {9, 23},    {10, 1138}, {11, 1134}, {12, 24},
                                         {13, 1130}, {14, 25},   {0, 1137}, {2, 1137},  {15, 1137},
                                         {-1, 1137}};
    for (const auto& [n, text] : cases) EXPECT_EQ(NameText(n), text) << n;
}

// A choice made during a race waits: the start layer is frozen when a race
// loads, the render layer taken over when its update starts, and entering a
// mode clears both.
TEST_F(CheatsTest, AChoiceTakesEffectAtTheNextRace) {
    ResetInitAndRender();
    active[kToon].Set(true);
    active[kReverseTrack].Set(true);
    EXPECT_FALSE(init[kToon].Get());
    EXPECT_FALSE(render[kToon].Get());
    CopyActiveToInit();  // the race loads
    EXPECT_TRUE(init[kToon].Get());
    EXPECT_TRUE(initReverseTrack.Get());
    EXPECT_FALSE(render[kToon].Get()) << "nothing drawn differently while the race loads";
    active[kToon].Set(false);  // changed in the menus meanwhile
    CopyInitToRender();        // the race's update takes over
    EXPECT_TRUE(render[kToon].Get());
    EXPECT_TRUE(render[kReverseTrack].Get());
    CopyActiveToInit();  // the next race
    CopyInitToRender();
    EXPECT_FALSE(render[kToon].Get());
    ResetInitAndRender();  // a mode switch
    EXPECT_TRUE(RenderOn().empty());
    EXPECT_FALSE(initReverseTrack.Get());
    EXPECT_TRUE(active[kReverseTrack].Get()) << "the player's choice stays";
}

TEST_F(CheatsTest, ThePickRepeatsForAStepAndKeepsToTheUnlocked) {
    // The first value of a sequence seeded with 0 is 0: the first row counted.
    EXPECT_EQ(Pick(0, true, nullptr), u32(kToon));
    EXPECT_EQ(Pick(0, false, [](u32 c) { return c == kMosaic || c == kEdged; }), u32(kEdged));
    EXPECT_EQ(Pick(0, false, nullptr), u32(kNone)) << "nothing unlocked, nothing picked";
    EXPECT_EQ(Pick(0, false, [](u32 c) { return c == kTurbo || c == kMirrorTrack; }), u32(kNone))
        << "cheats outside the table are never picked";

    std::map<u32, i32> counts;
    for (i32 step = -500; step < 4500; ++step) {
        const u32 picked = Pick(step, true, nullptr);
        EXPECT_EQ(Pick(step, true, nullptr), picked) << "step " << step;
        ++counts[picked];
        const u32 limited = Pick(step, false, [](u32 c) { return c == kSketch || c == kEmboss; });
        EXPECT_TRUE(limited == kSketch || limited == kEmboss) << limited;
    }
    // Every row comes up, the rows weighted 35 more often than those of 23.
    EXPECT_EQ(counts.size(), 10u);
    for (u32 c : {kToon, kSketch, kEdged}) {
        for (u32 d : {kWireframe, kGrowColor, kEmboss, kKillColor, kPopVideo, kMosaic, kKalidescope}) {
            EXPECT_GT(counts[c], counts[d]) << c << " against " << d;
        }
    }
}

TEST_F(CheatsTest, UpdateOnlyInARaceAndPicksOnlyWithPictureComposition) {
    const u32 effects[] = {kToon, kWireframe, kGrowColor, kSketch, kEmboss,
                           kKillColor, kPopVideo, kMosaic, kEdged, kKalidescope};
    auto allOn = [&] {
        for (u32 c : effects) render[c].Set(true);
        render[kTurbo].Set(true);
        render[kMirrorTrack].Set(true);
    };
    // Outside a race: nothing.
    Game::flags = Game::kFlagFrontend;
    allOn();
    Update(true);
    EXPECT_EQ(RenderOn().size(), 12u);
    // In a race without the composed pictures: the effects go off, nothing is picked.
    Game::flags = Game::kFlagRaceRunning;
    Dx::pixelShader.Set(true);
    Vmode::current.multisamples.index = 0;
    allOn();
    Update(true);
    EXPECT_EQ(RenderOn(), (std::set<u32>{kMirrorTrack, kTurbo}));
    // With them: exactly one effect from the unlocked ones.
    PictureRace();
    const char* names[4] = {"", nullptr, nullptr, nullptr};
    PlayerProfiles::SignOn(names, 0);
    PlayerProfiles::Get(0).record.progress.Set(90 + kMosaic, true);
    for (i32 step = 0; step < 20; ++step) {
        MainLoop::stepCount = step;
        allOn();
        Update(false);
        EXPECT_EQ(RenderOn(), (std::set<u32>{kMirrorTrack, kTurbo, kMosaic})) << step;
    }
    PlayerProfiles::Get(0).record.progress.Set(90 + kMosaic, false);
    allOn();
    Update(false);
    EXPECT_EQ(RenderOn(), (std::set<u32>{kMirrorTrack, kTurbo})) << "nobody has one unlocked";
}

TEST_F(CheatsTest, ACameraSwitchPicksAnEffectAndTheToonCheatKeepsTheHelicopterDown) {
    PictureRace();
    ResetInitAndRender();
    Camera camera;
    camera.snap = 0;
    camera.kindState = 4;
    camera.SetKind(7);
    EXPECT_EQ(camera.kind, 7);
    EXPECT_EQ(camera.snap, 1);
    EXPECT_EQ(camera.kindState, -1);
    EXPECT_TRUE(RenderOn().empty()) << "no pick without the automatic filter";

    static_cast<TweakBool*>(TweakRegistry::Find("camera/autoswitch/filter"))->Set(true);
    static_cast<TweakBool*>(TweakRegistry::Find("camera/autoswitch/unlock_filters"))->Set(true);
    MainLoop::stepCount = 0;
    camera.SetKind(7);
    EXPECT_EQ(RenderOn(), std::set<u32>{kToon}) << "step 0 picks the first row";
    EXPECT_EQ(camera.kind, 6) << "the toon look has no helicopter camera";
    camera.SetKind(3);
    EXPECT_EQ(camera.kind, 3);
    EXPECT_EQ(RenderOn().size(), 1u);
}

}  // namespace cheats_test
