/*
 * Checks the arithmetic on pad states: merging two sources, deriving presses and repeats from held
 * buttons, and the replay records. Update compares the buttons of a step with what the pad
 * remembers, so the tests call it once per step on the same pad. Write and Read are a pair:
 * records are read back in the order they were written, each with the same full or delta choice.
 * Both report a buffer that is too short by returning false.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/input/pads.h"
#include "core/memory/byte_buffer.h"

namespace {

// Merge adds the analogue values and limits the sum, and joins the buttons bit by bit. Signed
// values stop at -127 and not at -128: -100 and -100 add up to -200 and give -127. Opposite
// directions cancel in part, as 100 and -30 give 70.
TEST(PadStateMerge, SumsAndLimits) {
    struct Case {
        const char* what;
        PadState a, b;
        PadState want;
    };
    // Each helper sets one field and leaves the others at their defaults, so the checks below also
    // catch a merge that spills into another field.
    auto steer = [](i8 v) { PadState s; s.steer = v; return s; };
    auto accel = [](u8 v) { PadState s; s.accelerate = v; return s; };
    auto stick = [](i8 v) { PadState s; s.stick[0] = v; return s; };
    auto trig = [](u8 v) { PadState s; s.trigger[1] = v; return s; };
    auto buttons = [](u32 v) { PadState s; s.buttons = v; return s; };
    const Case cases[] = {
        {"steer +127 and +60", steer(127), steer(60), steer(127)},
        {"steer -100 and -100", steer(-100), steer(-100), steer(-127)},
        {"steer +100 and -30", steer(100), steer(-30), steer(70)},
        {"accelerate 200 and 100", accel(200), accel(100), accel(255)},
        {"stick +127 and +10", stick(127), stick(10), stick(127)},
        {"stick -120 and -10", stick(-120), stick(-10), stick(-127)},
        {"trigger 200 and 200", trig(200), trig(200), trig(255)},
        {"buttons", buttons(0x101), buttons(0x4000), buttons(0x4101)},
    };
    for (const Case& c : cases) {
        // Merge writes its result into the first argument, hence the copy of the constant case.
        PadState into = c.a;
        PadState::Merge(&into, c.b);
        EXPECT_EQ(into.buttons, c.want.buttons) << c.what;
        EXPECT_EQ(into.steer, c.want.steer) << c.what;
        EXPECT_EQ(into.accelerate, c.want.accelerate) << c.what;
        EXPECT_EQ(into.stick[0], c.want.stick[0]) << c.what;
        EXPECT_EQ(into.trigger[1], c.want.trigger[1]) << c.what;
    }
}

// A hold counter of 0xFFFF means released. The first step of a press takes it to 0, so a pad has
// to start from this mark for that step to count as new.
Pad FreshPad() {
    Pad pad;
    for (u16& h : pad.hold) h = 0xFFFF;
    return pad;
}

// The first step gives both a press and a repeat. After that the repeat waits until step 32 and
// comes every 6 steps, while pressed stays clear for as long as the button is down.
TEST(PadStateUpdate, HoldRepeatsOnSteps32_38_44) {
    Pad pad = FreshPad();
    std::vector<int> repeats;
    for (int step = 0; step <= 50; ++step) {
        pad.state.buttons = PadButton::kSelect;
        PadState::Update(&pad, false);
        if (step == 0) {
            EXPECT_EQ(pad.pressed, PadButton::kSelect);
            EXPECT_EQ(pad.repeat, PadButton::kSelect);
        } else {
            EXPECT_EQ(pad.pressed, 0u) << step;
            if (pad.repeat & PadButton::kSelect) repeats.push_back(step);
        }
    }
    EXPECT_EQ(repeats, (std::vector<int>{32, 38, 44, 50}));
    // hold[8] is the counter of kSelect. Steps 0 to 50 are 51 updates, and the first one left it
    // at 0.
    EXPECT_EQ(pad.hold[8], 50);
    pad.state.buttons = 0;
    PadState::Update(&pad, false);
    EXPECT_EQ(pad.hold[8], 0xFFFF);
}

// Hours of holding: the counter runs past its 16 bits' worth of steps, and
// the pulses keep their six-step rhythm all the same.
TEST(PadStateUpdate, ALongHoldKeepsRepeatingEverySixthStep) {
    Pad pad = FreshPad();
    constexpr int kSteps = 4 * 65536;  // about 73 minutes
    int lastPulse = -1;
    int wrongGaps = 0;
    for (int step = 0; step < kSteps; ++step) {
        pad.state.buttons = PadButton::kSelect;
        PadState::Update(&pad, false);
        ASSERT_NE(pad.hold[8], 0xFFFF) << step;  // never reads as released
        // The first pulse, at step 0, lies 32 steps before the next and would count as a wrong
        // gap, so measuring starts at step 32.
        if (step < 32 || !(pad.repeat & PadButton::kSelect)) continue;
        if (lastPulse >= 0 && step - lastPulse != 6) ++wrongGaps;
        lastPulse = step;
    }
    EXPECT_EQ(wrongGaps, 0);
    // Even gaps alone would also pass if the pulses stopped early. The last one has to fall within
    // the final six steps.
    EXPECT_GE(lastPulse, kSteps - 6);
}

TEST(PadStateUpdate, DpadToStickAndIdle) {
    Pad pad = FreshPad();
    pad.idleSteps = 9;
    pad.state.trigger[0] = 255;  // triggers are not input
    PadState::Update(&pad, true);
    // Without input, Update neither clears nor raises the idle count; a press of a direction sets
    // it to 0.
    EXPECT_EQ(pad.idleSteps, 9);
    pad.state.buttons = PadButton::kLeft | PadButton::kUp;
    PadState::Update(&pad, true);
    // The true argument copies the directions to the first stick at full deflection: left is -127
    // on axis 0, up is +127 on axis 1.
    EXPECT_EQ(pad.state.stick[0], -127);
    EXPECT_EQ(pad.state.stick[1], 127);
    EXPECT_EQ(pad.idleSteps, 0);
}

// The buffer points into this object's own vector, so a copy would still write to the memory of
// the original.
struct Recording {
    std::vector<u8> memory = std::vector<u8>(256);
    ByteBuffer buffer;
    Recording() {
        buffer.data = memory.data();
        buffer.size = u32(memory.size());
    }
};

// A full record takes 16 bytes. A delta starts with a flag byte and carries just the fields
// flagged in it; a change of select alone does not flag the buttons.
TEST(PadStateReplay, SelectOnlyChangeCarriesNoButtonsWord) {
    Recording r;
    Pad writer = FreshPad();
    ASSERT_TRUE(PadState::Write(&writer, &r.buffer, true));
    EXPECT_EQ(r.buffer.writePos, 16u);
    writer.state.buttons = PadButton::kSelect;
    ASSERT_TRUE(PadState::Write(&writer, &r.buffer, false));
    EXPECT_EQ(r.buffer.writePos, 17u);  // the flag byte alone
    EXPECT_EQ(r.memory[16], 0);
    writer.state.buttons = PadButton::kSelect | PadButton::kShiftUp;
    writer.state.steer = -5;
    ASSERT_TRUE(PadState::Write(&writer, &r.buffer, false));
    // One flag byte, one byte of steer and the four-byte buttons word: 17 + 6 = 23.
    EXPECT_EQ(r.buffer.writePos, 17u + 1 + 1 + 4);
    EXPECT_EQ(r.memory[17], 0x41);

    Pad reader = FreshPad();
    ASSERT_TRUE(PadState::Read(&reader, &r.buffer, true));
    ASSERT_TRUE(PadState::Read(&reader, &r.buffer, false));
    EXPECT_EQ(reader.state.buttons, 0u);  // the select change did not travel
    ASSERT_TRUE(PadState::Read(&reader, &r.buffer, false));
    EXPECT_EQ(reader.state.buttons, PadButton::kSelect | PadButton::kShiftUp);
    EXPECT_EQ(reader.state.steer, -5);
    // The reader never saw select go down by itself, so both buttons are new to it here, although
    // the writer had held select since the record before.
    EXPECT_EQ(reader.pressed, PadButton::kSelect | PadButton::kShiftUp);
}

TEST(PadStateReplay, FullRecordRoundTrip) {
    Recording r;
    Pad writer = FreshPad();
    writer.previousButtons = 0x12345678;
    // The highest bit is set to show that all 32 bits survive, as the negative steer shows for the
    // sign.
    writer.state.buttons = 0x8000000F;
    writer.state.steer = -127;
    writer.state.secondAxis = 99;
    writer.state.accelerate = 255;
    writer.state.brake = 1;
    writer.state.extra[0] = 7;
    writer.state.extra[1] = 8;
    ASSERT_TRUE(PadState::Write(&writer, &r.buffer, true));
    Pad reader = FreshPad();
    ASSERT_TRUE(PadState::Read(&reader, &r.buffer, true));
    EXPECT_EQ(reader.previousButtons, 0x12345678u);
    EXPECT_EQ(reader.state.buttons, 0x8000000Fu);
    EXPECT_EQ(reader.state.steer, -127);
    EXPECT_EQ(reader.state.secondAxis, 99);
    EXPECT_EQ(reader.state.accelerate, 255);
    EXPECT_EQ(reader.state.brake, 1);
    EXPECT_EQ(reader.state.extra[0], 7);
    EXPECT_EQ(reader.state.extra[1], 8);
}

TEST(PadStateReplay, TruncatedOrFullBufferFailsCleanly) {
    // A delta record whose flags promise more bytes than were written.
    std::vector<u8> memory = {0x7F, 1, 2};
    ByteBuffer buffer;
    buffer.data = memory.data();
    buffer.size = u32(memory.size());
    buffer.writePos = buffer.size;
    Pad reader = FreshPad();
    EXPECT_FALSE(PadState::Read(&reader, &buffer, false));
    // A failed read consumes nothing: the position stays in front of the flag byte.
    EXPECT_EQ(buffer.readPos, 0u);
    EXPECT_FALSE(PadState::Read(&reader, &buffer, true));
    // Writing into a full buffer sets its overflow flag.
    Pad writer = FreshPad();
    ByteBuffer small;
    // Ten bytes are fewer than the 16 of a full record.
    u8 bytes[10];
    small.data = bytes;
    small.size = sizeof bytes;
    EXPECT_FALSE(PadState::Write(&writer, &small, true));
    EXPECT_EQ(small.overflow, 1);
}

}  // namespace
