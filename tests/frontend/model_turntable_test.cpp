// The menus' model turntable: the stick's spin and its decay, the tilt's
// dead zone and range, and the auto spin after a wait; the idle clips'
// choice and the light's direction.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "core/files/file_system.h"
#include "core/memory/memory_context.h"
#include "frontend/frontend_models.h"
#include "frontend/model_turntable.h"
#include "tests/support/recording_graphics.h"

namespace model_turntable_test {

constexpr f32 kFullStick = 127.0f * 10.0f / 16384.0f;  // 0.0775

// Frames (Idle then Update) until the spin speed rises again: the start of
// the auto spin.
i32 FramesToAutoSpin(ModelTurntable& t, i32 limit) {
    f32 last = t.spinSpeed;
    for (i32 n = 1; n <= limit; ++n) {
        t.Idle();
        t.Update();
        if (t.spinSpeed > last) return n;
        last = t.spinSpeed;
    }
    return -1;
}

TEST(ModelTurntable, AFullStickSpinsAt0p0775AFrameDecayingBy0p85OnceReleased) {
    ModelTurntable t;
    t.Init(1.0f, 0.0f);
    t.Stick(127, 0);
    // The stick's speed, damped once in the same step.
    EXPECT_NEAR(t.spinSpeed, kFullStick * 0.85f, 1e-6f);
    EXPECT_NEAR(kFullStick, 0.0775f, 0.0001f);
    t.Update();
    EXPECT_NEAR(t.angle, 1.0f + kFullStick * 0.85f, 1e-6f);
    EXPECT_EQ(t.idleCounter, -5399);
    for (i32 frame = 0; frame < 20; ++frame) {
        const f32 before = t.spinSpeed;
        t.Stick(0, 0);
        t.Update();
        EXPECT_NEAR(t.spinSpeed, before * 0.85f, 1e-7f) << frame;
    }
    // A stick to the left spins the other way.
    t.Stick(-127, 0);
    EXPECT_NEAR(t.spinSpeed, -kFullStick * 0.85f, 1e-6f);
}

TEST(ModelTurntable, The64DeadZoneOfTheTilt) {
    struct Case {
        i32 y;
        bool tilts;
    } cases[] = {{64, false}, {-64, false}, {65, true}, {-65, true}, {127, true}, {0, false}};
    for (const Case& c : cases) {
        ModelTurntable t;
        t.Init(0.0f, 0.1f);
        t.Stick(0, c.y);
        if (c.tilts) {
            EXPECT_NEAR(std::fabs(t.tiltSpeed), 3.0f / 256.0f * 0.85f, 1e-7f) << c.y;
            EXPECT_EQ(t.tiltSpeed > 0.0f, c.y > 0) << c.y;
            EXPECT_EQ(t.idleCounter, -5399) << c.y;
        } else {
            EXPECT_EQ(t.tiltSpeed, 0.0f) << c.y;
            EXPECT_EQ(t.idleCounter, 1) << c.y;
        }
    }
}

TEST(ModelTurntable, UntouchedItTurnsAfter30FramesAndReaches0p008After90More) {
    ModelTurntable t;
    t.Init(0.0f, 0.0f);
    i32 first = -1, full = -1;
    for (i32 frame = 1; frame <= 200; ++frame) {
        t.Idle();
        t.Update();
        if (first < 0 && t.spinSpeed > 0.0f) first = frame;
        if (full < 0 && t.spinSpeed >= 0.008f - 1e-7f) full = frame;
        EXPECT_LE(t.spinSpeed, 0.008f + 1e-7f) << frame;
    }
    // The counter must have passed 30 before the frame: the first turning
    // frame is the 32nd, the ramp's 90th step the 120th.
    EXPECT_EQ(first, 32);
    EXPECT_EQ(full, 120);
}

TEST(ModelTurntable, AfterThePlayerLetsGoTheAutoSpinWaits5400And30Frames) {
    ModelTurntable t;
    t.Init(0.0f, 0.0f);
    t.Stick(127, 0);
    t.Update();
    EXPECT_EQ(FramesToAutoSpin(t, 6000), 5400 + 31);
    // The coasting spin has gone by then; the ramp's first step follows.
    EXPECT_NEAR(t.spinSpeed, 0.008f / 90.0f * 2.0f, 1e-7f);
}

TEST(ModelTurntable, TheTiltStaysBetween0And0p25) {
    ModelTurntable t;
    t.Init(0.0f, 0.0f);
    f32 highest = 0.0f;
    for (i32 frame = 0; frame < 300; ++frame) {
        t.Stick(0, 127);
        t.Update();
        highest = std::max(highest, t.tilt);
        ASSERT_GE(t.tilt, 0.0f);
        ASSERT_LE(t.tilt, 0.25f);
    }
    EXPECT_GT(highest, 0.2f) << "pushed up it tilts toward 0.25";
    for (i32 frame = 0; frame < 300; ++frame) {
        t.Stick(0, -127);
        t.Update();
        ASSERT_GE(t.tilt, 0.0f);
        ASSERT_LE(t.tilt, 0.25f);
    }
    EXPECT_LT(t.tilt, 0.05f) << "pushed down it comes back toward 0";
    // Whatever the speed, even one set by hand.
    for (f32 speed : {-5.0f, 5.0f, 100.0f}) {
        t.tiltSpeed = speed;
        t.Update();
        EXPECT_GE(t.tilt, 0.0f) << speed;
        EXPECT_LE(t.tilt, 0.25f) << speed;
    }
}

TEST(ModelTurntable, ZoomEasesTowardOneAndBack) {
    ModelTurntable t;
    t.Init(0.0f, 0.0f);
    t.zoomOn = true;
    for (i32 i = 0; i < 60; ++i) t.Update();
    EXPECT_GT(t.zoom, 0.99f);
    t.zoomOn = false;
    for (i32 i = 0; i < 60; ++i) t.Update();
    EXPECT_LT(t.zoom, 0.01f);
}

TEST(FrontendRiderAnim, TwoThirdsNeutralOneThirdStretchFromASeededGenerator) {
    // The rule on its own: r mod 3 picks the kind, the second draw the clip.
    EXPECT_EQ(FrontendRiderAnim::ChooseClip(1, 5), FrontendRiderAnim::kFirstNeutral + 1);
    EXPECT_EQ(FrontendRiderAnim::ChooseClip(2, 3), FrontendRiderAnim::kFirstNeutral + 3);
    EXPECT_EQ(FrontendRiderAnim::ChooseClip(3, 9), 2);
    EXPECT_EQ(FrontendRiderAnim::ChooseClip(0, 6), 6);
    EXPECT_STREQ(FrontendRiderAnim::ClipName(FrontendRiderAnim::kFirstNeutral), "stretch_neutral");
    EXPECT_STREQ(FrontendRiderAnim::ClipName(0), "stretch1");
    EXPECT_STREQ(FrontendRiderAnim::ClipName(10), "stretch_neutrald");
    EXPECT_STREQ(FrontendRiderAnim::ClipName(11), "");

    // Over many draws of one seeded stream: every clip comes up, neutral
    // twice as often as stretch.
    FrontendRiderAnim::random.state = 7;
    i32 counts[FrontendRiderAnim::kClips] = {};
    constexpr i32 kDraws = 6000;
    for (i32 i = 0; i < kDraws; ++i) {
        const i32 clip = FrontendRiderAnim::ChooseClip();
        ASSERT_GE(clip, 0);
        ASSERT_LT(clip, FrontendRiderAnim::kClips);
        ++counts[clip];
    }
    i32 neutral = 0;
    for (i32 c = 0; c < FrontendRiderAnim::kClips; ++c) {
        EXPECT_GT(counts[c], 0) << c;
        if (c >= FrontendRiderAnim::kFirstNeutral) neutral += counts[c];
    }
    EXPECT_NEAR(f32(neutral) / f32(kDraws), 2.0f / 3.0f, 0.03f);
}

// The idle clips from the data our generators built: the player starts on
// "stretch_neutral" and moves to another clip only when one has ended.
TEST(FrontendRiderAnim, AClipChangesOnlyAtItsEnd) {
    FileSystem::SetProgramFolder(VELKOR_BINARY_DIR);
    FileSystem::Start();
    TestSupport::EnsureSharedGraphics();
    const auto depth = Mem::MainContext().Depth();
    Mem::MainContext().Push(0);
    FrontendModels::Init();
    EXPECT_EQ(FrontendRiderAnim::Current(), FrontendRiderAnim::kFirstNeutral);
    ASSERT_FALSE(FrontendRiderAnim::ClipEnded()) << "the clips and skeleton read";
    FrontendRiderAnim::random.state = 11;
    i32 changes = 0, ended = 0;
    for (i32 frame = 0; frame < 3000; ++frame) {
        const i32 before = FrontendRiderAnim::Current();
        const bool wasEnded = FrontendRiderAnim::ClipEnded();
        ended += wasEnded;
        FrontendRiderAnim::Tick();
        if (FrontendRiderAnim::Current() != before) {
            ++changes;
            EXPECT_TRUE(wasEnded) << "frame " << frame;
        }
    }
    EXPECT_GT(ended, 5) << "clips end";
    EXPECT_GT(changes, 3) << "and others follow";
    FrontendModels::Forget();
    while (Mem::MainContext().Depth() > depth) Mem::MainContext().Pop();
    FileSystem::ClearMounts();
    FileSystem::SetProgramFolder(nullptr);
}

TEST(FrontendModels, TheLightIsNormalisedAndATooShortOneGivesNoLight) {
    struct Case {
        f32 x, y, z;
        bool zero;
    } cases[] = {{-0.5f, -1.0f, 1.0f, false}, {0.0f, -1.0f, 0.0f, false}, {3.0f, 4.0f, 0.0f, false},
                 {0.0f, 0.0f, 0.0f, true},     {1e-6f, 0.0f, 0.0f, true},   {0.0f, 5e-6f, 5e-6f, true}};
    for (const Case& c : cases) {
        const Vec3 v = FrontendModels::LightDirection(c.x, c.y, c.z);
        const f32 length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        if (c.zero) {
            EXPECT_EQ(length, 0.0f) << c.x << " " << c.y << " " << c.z;
        } else {
            EXPECT_NEAR(length, 1.0f, 1e-6f) << c.x << " " << c.y << " " << c.z;
            EXPECT_GT(v.x * c.x + v.y * c.y + v.z * c.z, 0.0f) << "the same way";
        }
    }
    const Vec3 d = FrontendModels::LightDirection(-0.5f, -1.0f, 1.0f);
    EXPECT_NEAR(d.x, -1.0f / 3.0f, 1e-6f);
    EXPECT_NEAR(d.y, -2.0f / 3.0f, 1e-6f);
    EXPECT_NEAR(d.z, 2.0f / 3.0f, 1e-6f);
}

}  // namespace model_turntable_test

namespace model_turntable_probe_test {

// The probe's table for the built-in stick track: the same dynamics as the
// turntable itself, a frame a line.
TEST(TurntableProbe, ItsTableHoldsTheDynamics) {
    const std::string command = std::string(VELKOR_BINARY_DIR) + "/velkor_turntable_probe";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::vector<std::string> rows;
    char line[256];
    while (std::fgets(line, sizeof line, pipe)) rows.emplace_back(line);
    ASSERT_EQ(pclose(pipe), 0);
    // A heading and 290 frames: 40 untouched, 10 right, 60 let go, 20 up
    // past the dead zone, 20 at 64, 140 let go.
    ASSERT_EQ(rows.size(), 291u);
    EXPECT_EQ(rows[0], "frame stick_x stick_y angle tilt spin_speed tilt_speed idle\n");
    auto field = [&](i32 frame, i32 column) {
        std::istringstream in(rows[size_t(frame) + 1]);
        std::string word;
        for (i32 c = 0; c <= column; ++c) in >> word;
        return std::stod(word);
    };
    constexpr i32 kSpin = 5, kTilt = 4, kTiltSpeed = 6, kIdle = 7;
    // Untouched: still through frame 30, turning from frame 31 (the 32nd).
    EXPECT_EQ(field(30, kSpin), 0.0);
    EXPECT_GT(field(31, kSpin), 0.0);
    // The full stick: 0.0775 damped once; the counter held back.
    EXPECT_NEAR(field(40, kSpin), 127.0 * 10.0 / 16384.0 * 0.85, 1e-6);
    EXPECT_EQ(field(40, kIdle), -5399.0);
    // Let go: decaying by 0.85 a frame.
    EXPECT_NEAR(field(51, kSpin) / field(50, kSpin), 0.85, 1e-3);
    // Up past the dead zone tilts; at 64 it does not push any more.
    EXPECT_GT(field(110, kTiltSpeed), 0.0);
    EXPECT_GT(field(129, kTilt), field(110, kTilt));
    EXPECT_NEAR(field(131, kTiltSpeed) / field(130, kTiltSpeed), 0.85, 1e-3);
    for (i32 f = 0; f < 290; ++f) {
        EXPECT_GE(field(f, kTilt), 0.0) << f;
        EXPECT_LE(field(f, kTilt), 0.25) << f;
    }
    // After the input the auto spin waits: 140 frames later it has not come.
    EXPECT_LT(field(289, kSpin), 1e-6);
}

}  // namespace model_turntable_probe_test
