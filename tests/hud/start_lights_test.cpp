// The start lights and the countdown: the wobbling window never leaves the
// picture; the lights fade out after their start (at once with no fade
// length); the scoring label grows in and out; the countdown shows "10"
// first then 9 to 1, overlaps its digits with no hold, and ticks once a
// second without losing a tick to a deadline that drifts with the clock.
#include <vector>

#include "hud/countdown.h"
#include "hud/start_lights.h"
#include "tests/hud/hud_fixture.h"

namespace hud_test {

using StartLightsTest = HudTest;

TEST_F(StartLightsTest, TheWobbleWindowStaysInsideThePicture) {
    for (const char* force : {"0.2896", "4"}) {
        Set((std::string("overlays/startlights/wobble_force = ") + force).c_str());
        StartLights::Window w;
        u32 seed = 12345;
        for (i32 step = 0; step < 5000; ++step) {
            seed = seed * 1664525u + 1013904223u;
            const f32 r1 = (step % 7 < 4) ? 1.0f : -1.0f;
            const f32 r2 = f32(i32(seed)) * (1.0f / 2147483648.0f);
            StartLights::Wobble(w, r1, r2);
            ASSERT_GE(w.minX, 0.0f) << step;
            ASSERT_LE(w.maxX, 1.0f) << step;
            ASSERT_GE(w.minY, 0.0f) << step;
            ASSERT_LE(w.maxY, 1.0f) << step;
            ASSERT_NEAR(w.maxX - w.minX, 0.8f, 1e-3f) << "the window keeps its size";
        }
    }
}

TEST_F(StartLightsTest, TheLightsFadeOutAfterTheirStart) {
    EXPECT_EQ(StartLights::Alpha(-100, 4, 1.0f), 0.0f) << "before the lights' phase";
    EXPECT_EQ(StartLights::Alpha(-100, 5, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(StartLights::Alpha(90 + 5, 6, 1.0f), 1.0f - 5.0f / 15.0f);
    Set("overlays/startlights/halo_override = 1");
    EXPECT_EQ(StartLights::Alpha(-100, 2, 0.5f), 1.0f);
}

// A fade of no length would divide by zero: from its start the lights are
// gone.
TEST_F(StartLightsTest, AFadeOfNoLengthHidesTheLightsFromItsStart) {
    Set("overlays/startlights/fadeout_duration = 0");
    EXPECT_EQ(StartLights::Alpha(89, 6, 1.0f), 1.0f);
    EXPECT_EQ(StartLights::Alpha(90, 6, 1.0f), 0.0f);
    EXPECT_EQ(StartLights::Alpha(200, 6, 1.0f), 0.0f);
}

TEST_F(StartLightsTest, TheScoringLabelGrowsInAndOut) {
    struct Case {
        i32 frame;
        bool shows;
        f32 size, shift, alpha;
    };
    const Case cases[] = {{-181, false, 0, 0, 0},      {-180, true, 0.0f, 0.1f, 0.0f}, {-150, true, 0.75f, 0.025f, 0.75f},
                          {-120, true, 1.0f, 0, 1.0f}, {-1, true, 1.0f, 0, 1.0f},      {15, true, 2.0f, -0.05f, 0.5f},
                          {29, true, 1.0f + (29.0f / 15) * (29.0f / 15), -0.05f * (29.0f / 15) * (29.0f / 15), 1.0f / 30},
                          {30, false, 0, 0, 0}};
    for (const Case& c : cases) {
        f32 size = -1, shift = -1, alpha = -1;
        ASSERT_EQ(StartLights::LabelAt(c.frame, &size, &shift, &alpha), c.shows) << c.frame;
        if (!c.shows) continue;
        EXPECT_NEAR(size, c.size, 1e-4f) << c.frame;
        EXPECT_NEAR(shift, c.shift, 1e-4f) << c.frame;
        EXPECT_NEAR(alpha, c.alpha, 1e-4f) << c.frame;
    }
}

TEST_F(StartLightsTest, ATenSecondCountdownShowsTenThenNineToOne) {
    const i32 start = 1000, end = 1600;
    std::vector<i32> firstSeen;
    for (i32 f = start - 20; f < end + 200; ++f) {
        Countdown::DigitLook looks[Countdown::kDigits];
        const i32 n = Countdown::DigitsAt(start, end, f, looks);
        for (i32 k = 0; k < n; ++k) {
            if (looks[k].opacity > 0.99f &&
                (firstSeen.empty() || firstSeen.back() != looks[k].texture)) {
                firstSeen.push_back(looks[k].texture);
            }
        }
    }
    EXPECT_EQ(firstSeen, (std::vector<i32>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
    Countdown::DigitLook looks[Countdown::kDigits];
    ASSERT_EQ(Countdown::DigitsAt(start, end, start, looks), 1);
    EXPECT_EQ(looks[0].texture, 10);
    EXPECT_EQ(looks[0].growth, 1.0f);
    EXPECT_EQ(Countdown::DigitsAt(start, end, start - 16, looks), 0) << "before the attack";
    ASSERT_EQ(Countdown::DigitsAt(start, end, start - 5, looks), 1);
    EXPECT_NEAR(looks[0].opacity, 10.0f / 15.0f, 1e-5f);
}

TEST_F(StartLightsTest, WithNoHoldAndADecayOf90DigitsOverlap) {
    const i32 start = 0, end = 300;
    Countdown::DigitLook looks[Countdown::kDigits];
    // 75 frames after the first digit's time it still fades while the
    // second grows.
    const i32 n = Countdown::DigitsAt(start, end, 75, looks);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(looks[0].texture, 5);
    EXPECT_NEAR(looks[0].growth, 1.0f + 75.0f / 90.0f, 1e-5f);
    EXPECT_NEAR(looks[0].opacity, 1.0f - 75.0f / 90.0f, 1e-5f);
    EXPECT_EQ(looks[1].texture, 4);
    EXPECT_NEAR(looks[1].growth, 1.0f + 15.0f / 90.0f, 1e-5f);
    // Each digit shows for 15 + 90 frames.
    EXPECT_EQ(Countdown::DigitsAt(start, end, end + 91, looks), 0);
}

namespace {
std::vector<std::pair<i32, u32>> g_cues;
i32 g_cueFrame = 0;
void RecordCue(u32 id) { g_cues.push_back({g_cueFrame, id}); }

class CountdownCues : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        saved_ = Countdown::playCue;
        Countdown::playCue = RecordCue;
        g_cues.clear();
    }
    void TearDown() override {
        Countdown::playCue = saved_;
        Countdown::View& v = Countdown::At(0);
        v.start = v.end = v.lastStart = v.lastEnd = v.lastFrame = -1;
        HudTest::TearDown();
    }
    void (*saved_)(u32) = nullptr;
};
}  // namespace

TEST_F(CountdownCues, TheTestCountdownTicksEachSecondAndEndsWithItsLastCue) {
    Set("overlays/countdown/debug = 1");
    Countdown::View& v = Countdown::At(0);
    v.start = v.end = v.lastStart = v.lastEnd = v.lastFrame = -1;
    for (i32 f = 100; f <= 520; ++f) {
        RaceClock::frame = g_cueFrame = f;
        v.Update(nullptr);
    }
    const std::vector<std::pair<i32, u32>> expected = {{100, 42}, {160, 42}, {220, 42}, {280, 42},
                                                       {340, 42}, {400, 44}};
    EXPECT_EQ(g_cues, expected);
}

TEST_F(CountdownCues, ADeadlineDriftingByAFrameLosesNoTick) {
    Countdown::View& v = Countdown::At(0);
    v.lastStart = v.lastEnd = v.lastFrame = -1;
    // A deadline that comes one frame nearer with every frame (a challenge
    // clock running at twice the speed) steps over its tick frames: the
    // previous deadline is tried as well.
    for (i32 f = 0; f <= 400; ++f) {
        v.start = 301 - f;
        v.end = 601 - f;
        g_cueFrame = f;
        v.Cues(f);
    }
    const std::vector<std::pair<i32, u32>> expected = {{151, 42}, {181, 42}, {211, 42}, {241, 42},
                                                       {271, 42}, {301, 44}};
    EXPECT_EQ(g_cues, expected);
    // A deadline that jumps is not helped.
    g_cues.clear();
    v.start = 5000;
    v.end = 5300;
    v.Cues(4999);
    v.start = 4900;
    v.end = 5200;
    v.Cues(5000);
    EXPECT_TRUE(g_cues.empty());
}

}  // namespace hud_test
