// The computer rider's own state: reset and routine changes, the routine
// timers and the show-off choice of a rider who has finished, and the
// state that replays carry (saved, read back, cut short, refused).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "core/files/le_bytes.h"
#include "core/memory/byte_buffer.h"
#include "race/state/race_clock.h"
#include "racers/ai/ai_controller.h"
#include "racers/bike.h"
#include "tests/support/log_capture.h"

namespace ai_controller_test {

// x and z whose lowest bytes, as stored, are the given ones.
f32 WithLowByte(f32 near, u32 low) {
    u32 bits = 0;
    std::memcpy(&bits, &near, 4);
    bits = (bits & ~0xFFu) | low;
    f32 v = 0;
    std::memcpy(&v, &bits, 4);
    return v;
}

class AiRoutines : public ::testing::Test {
protected:
    void SetUp() override {
        frame_ = RaceClock::frame;
        RaceClock::frame = 1;  // not a multiple of 128: no show-off choice
        ai_.Reset();
    }
    void TearDown() override { RaceClock::frame = frame_; }
    // Steps until the routine ends (at most limit).
    i32 StepsToFree(i32 limit) {
        for (i32 s = 1; s <= limit; ++s) {
            ai_.UpdateRoutine(0.0f);
            if (ai_.routine == AiController::kFree) return s;
        }
        return -1;
    }
    Bike bike_;
    AiController ai_{&bike_};
    i32 frame_ = 0;
};

TEST_F(AiRoutines, ResetAndSetRoutine) {
    ai_.accel = ai_.turn = ai_.lineOffset = 0.7f;
    ai_.startFrame = 90;
    ai_.Reset();
    EXPECT_EQ(ai_.accel, 0.0f);
    EXPECT_EQ(ai_.lineOffset, 0.0f);
    EXPECT_EQ(ai_.routine, AiController::kStarting);
    EXPECT_EQ(ai_.routineTimer, 1.0f);
    EXPECT_EQ(ai_.catchUpGroup, 0);
    EXPECT_EQ(ai_.speedMultiplier, 0.85f);
    EXPECT_EQ(ai_.accelMultiplier, 0.85f);
    EXPECT_EQ(ai_.startFrame, 0);
    struct Case {
        i32 routine;
        f32 timerBefore, timerAfter;
    };
    const Case kCases[] = {
        {AiController::kFree, 3.0f, 0.0f},     {AiController::kStarting, 3.0f, 1.0f},
        {AiController::kRecovering, 3.0f, 1.0f}, {AiController::kWheelie, 3.0f, 3.0f},
        {AiController::kCircleLeft, 3.0f, 3.0f}, {AiController::kBurnOut, 3.0f, 3.0f},
    };
    for (const Case& k : kCases) {
        ai_.routineTimer = k.timerBefore;
        ai_.SetRoutine(k.routine);
        EXPECT_EQ(ai_.routine, k.routine);
        EXPECT_EQ(ai_.routineTimer, k.timerAfter) << k.routine;
    }
}

TEST_F(AiRoutines, EachRoutineRunsForItsTime) {
    struct Case {
        i32 routine;
        f32 timer;
        i32 steps;  // 60 a second
    };
    const Case kCases[] = {
        {AiController::kStarting, 1.0f, 600},    // ten seconds
        {AiController::kRecovering, 1.0f, 334},  // about 5.6 seconds
        {AiController::kWheelie, 4.0f, 80},      // three sixtieths a step
        {AiController::kWheelie, 7.0f, 140},
        {AiController::kCircleLeft, 7.0f, 210},  // two
        {AiController::kCircleRight, 10.0f, 300},
        {AiController::kBurnOut, 7.0f, 420},     // one
    };
    for (const Case& k : kCases) {
        ai_.routine = k.routine;
        ai_.routineTimer = k.timer;
        // Float steps: within one step of the exact count.
        const i32 steps = StepsToFree(1000);
        EXPECT_NEAR(steps, k.steps, 1) << "routine " << k.routine << " timer " << k.timer;
    }
    // Free stays free.
    EXPECT_EQ(ai_.routine, AiController::kFree);
    ai_.UpdateRoutine(0.0f);
    EXPECT_EQ(ai_.routine, AiController::kFree);
}

TEST_F(AiRoutines, AFinishedRiderShowsOffOnEvery128thFrame) {
    bike_.lapLimit = 3;
    bike_.lapCounter = 4;  // finished
    struct Case {
        u32 zLow, xLow;
        f32 target;
        i32 routine;
        f32 timer;
    };
    const Case kCases[] = {
        {0x00, 0x06, 30.0f, AiController::kWheelie, 6.0f},      // 0: a wheelie, when fast enough
        {0x10, 0x03, 30.0f, AiController::kWheelie, 7.0f},      // 16 too
        {0x00, 0x06, 20.0f, AiController::kFree, 0.0f},         // too slow for it
        {0x01, 0x04, 30.0f, AiController::kCircleLeft, 7.0f},   // 1: circling, bit 2 of x picks the way
        {0x31, 0x03, 30.0f, AiController::kCircleRight, 10.0f}, // 17 (low five bits)
        {0x02, 0x01, 30.0f, AiController::kBurnOut, 8.0f},      // 2: a burn-out
        {0x03, 0x01, 30.0f, AiController::kFree, 0.0f},         // others: nothing
    };
    for (const Case& k : kCases) {
        bike_.position = Vec3(WithLowByte(12.5f, k.xLow), 0.0f, WithLowByte(-40.0f, k.zLow));
        ai_.SetRoutine(AiController::kFree);
        RaceClock::frame = 256;
        ai_.UpdateRoutine(k.target);
        EXPECT_EQ(ai_.routine, k.routine) << "z " << k.zLow << " x " << k.xLow;
        if (k.routine != AiController::kFree) {
            EXPECT_EQ(ai_.routineTimer, k.timer) << "z " << k.zLow;
        }
        // Not on other frames.
        ai_.SetRoutine(AiController::kFree);
        RaceClock::frame = 257;
        ai_.UpdateRoutine(k.target);
        EXPECT_EQ(ai_.routine, AiController::kFree);
    }
    // Starting and recovering riders never choose; a fallen rider does
    // not circle.
    bike_.position = Vec3(WithLowByte(12.5f, 0x04), 0.0f, WithLowByte(-40.0f, 0x01));
    for (i32 r : {AiController::kStarting, AiController::kRecovering}) {
        ai_.SetRoutine(r);
        RaceClock::frame = 512;
        ai_.UpdateRoutine(30.0f);
        EXPECT_EQ(ai_.routine, r);
    }
    bike_.crashCount = 10;
    ai_.SetRoutine(AiController::kFree);
    ai_.UpdateRoutine(30.0f);
    EXPECT_EQ(ai_.routine, AiController::kFree);
    // A rider still racing never shows off.
    bike_.crashCount = 0;
    bike_.lapCounter = 3;
    ai_.UpdateRoutine(30.0f);
    EXPECT_EQ(ai_.routine, AiController::kFree);
}

std::vector<u8> Saved(const AiController& ai) {
    std::vector<u8> bytes(64);
    ByteBuffer buffer{bytes.data(), u32(bytes.size()), 0, 0, 0};
    ai.Save(&buffer);
    bytes.resize(buffer.writePos);
    return bytes;
}

TEST(AiState, SavedAsTenWordsAndReadBack) {
    Bike bike;
    AiController ai(&bike);
    ai.accel = 0.5f;
    ai.brake = 0.25f;
    ai.turn = -0.75f;
    ai.lean = 0.125f;
    ai.lineOffset = -0.3f;
    ai.routine = AiController::kCircleRight;
    ai.routineTimer = 4.5f;
    ai.catchUpGroup = -1;
    ai.speedMultiplier = 0.9f;
    ai.accelMultiplier = 1.1f;
    std::vector<u8> bytes = Saved(ai);
    ASSERT_EQ(bytes.size(), 40u);
    EXPECT_EQ(LeBytes::LoadF32(&bytes[0]), 0.5f);
    EXPECT_EQ(LeBytes::LoadU32(&bytes[20]), u32(AiController::kCircleRight));
    EXPECT_EQ(i32(LeBytes::LoadU32(&bytes[28])), -1);
    EXPECT_EQ(LeBytes::LoadF32(&bytes[36]), 1.1f);

    AiController back(&bike);
    back.Reset();
    ByteBuffer buffer{bytes.data(), u32(bytes.size()), u32(bytes.size()), 0, 0};
    back.Load(&buffer);
    EXPECT_EQ(Saved(back), bytes);
    // The pedal decisions start again from the demands read.
    EXPECT_EQ(back.accelTarget, 0.5f);
    EXPECT_EQ(back.brakeTarget, 0.25f);
}

TEST(AiState, AShortStateLeavesTheFieldsItDoesNotHold) {
    Bike bike;
    AiController ai(&bike);
    ai.accel = 0.5f;
    ai.turn = 0.5f;
    std::vector<u8> bytes = Saved(ai);
    bytes.resize(6);  // the first word and half the second
    AiController back(&bike);
    back.Reset();
    back.brake = 0.75f;
    ByteBuffer buffer{bytes.data(), u32(bytes.size()), u32(bytes.size()), 0, 0};
    back.Load(&buffer);
    EXPECT_EQ(back.accel, 0.5f);
    EXPECT_EQ(back.brake, 0.75f);
    EXPECT_EQ(back.turn, 0.0f);
}

TEST(AiState, ValuesOutsideTheirRangesAreRefusedOrHeld) {
    Bike bike;
    AiController ai(&bike);
    ai.accel = 3.0f;                                        // held to 1
    ai.brake = std::numeric_limits<f32>::quiet_NaN();      // refused
    ai.turn = -2.0f;                                        // held to -1
    ai.routine = 9;                                         // refused
    ai.routineTimer = std::numeric_limits<f32>::infinity(); // refused
    ai.catchUpGroup = -5;                                   // refused
    const std::vector<u8> bytes = Saved(ai);
    AiController back(&bike);
    back.Reset();
    TestSupport::LogCapture log;
    std::vector<u8> copy = bytes;
    ByteBuffer buffer{copy.data(), u32(copy.size()), u32(copy.size()), 0, 0};
    back.Load(&buffer);
    EXPECT_EQ(back.accel, 1.0f);
    EXPECT_EQ(back.brake, 0.0f);
    EXPECT_EQ(back.turn, -1.0f);
    EXPECT_EQ(back.routine, AiController::kStarting);
    EXPECT_EQ(back.routineTimer, 1.0f);
    EXPECT_EQ(back.catchUpGroup, 0);
    EXPECT_NE(TestSupport::LogCapture::Text().find("routine out of range"), std::string::npos);
    EXPECT_NE(TestSupport::LogCapture::Text().find("brake out of range"), std::string::npos);
}

}  // namespace ai_controller_test
