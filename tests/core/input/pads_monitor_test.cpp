// The pad monitor: a scripted session in which window key messages and a
// virtual game controller drive the pads and a bike's force feedback, with
// every step's pad state and every motor call printed. Run it alone to
// watch: test_core --gtest_filter=PadMonitor.*
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/input/controller_config.h"
#include "racers/bike_rumble.h"
#include "pads_fixture.h"
#include "platform/input/virtual_controller.h"
#include "platform/window.h"
#include "race/state/entrant.h"
#include "race/state/race_clock.h"
#include "racers/bike.h"

namespace {

using namespace Plat::Input;

// A key message as the window layer queues it: set-1 scan code in bits
// 16..23, the extended flag in bit 24.
void KeyMessage(int scan, bool extended, bool down) {
    i64 lParam = 1 | (i64(scan) << 16) | (extended ? i64(1) << 24 : 0);
    if (!down) lParam |= i64(3) << 30;
    Plat::InjectMessage({down ? Plat::WM_KEYDOWN : Plat::WM_KEYUP, 0, lParam});
}

void PrintPad(int step, int index, const Pad& pad) {
    const PadState& s = pad.state;
    std::printf("step %3d pad %d buttons %08X pressed %08X repeat %08X steer %4d second %4d accel %3u brake %3u "
                "sticks %4d %4d %4d %4d triggers %3u %3u idle %d\n",
                step, index, s.buttons, pad.pressed, pad.repeat, s.steer, s.secondAxis, s.accelerate, s.brake,
                s.stick[0], s.stick[1], s.stick[2], s.stick[3], s.trigger[0], s.trigger[1], pad.idleSteps);
}

struct PadMonitor : PadsFixture {
    void TearDown() override {
        Pads::Shutdown();
        controller.Detach();
        Plat::ResetWindowSystem();
        RaceClock::frame = 0;
        PadsFixture::TearDown();
    }
    VirtualController controller;
};

TEST_F(PadMonitor, ScriptedSession) {
    Plat::Input::Init();
    ASSERT_TRUE(controller.Attach(true, "Monitor pad"));
    i32 p[4];
    Controller::PortionsFromGuid(EnumDevices().back().instance, p);
    Setting("PCcontrol/1/count", "1");
    for (int k = 0; k < 4; ++k) Setting("PCcontrol/1/controller0/portion" + std::to_string(k), std::to_string(p[k]));
    Pads::Init();

    Entrant entrant;
    entrant.controllerIndex = 1;
    Bike bike;
    bike.entrant = &entrant;
    bike.lapLimit = 3;
    RaceClock::frame = 1000;
    Rumble::CreateBikeState(&bike);

    size_t printedCalls = 0;
    u32 sawSelect = 0, sawShiftUp = 0;
    for (int step = 0; step < 60; ++step) {
        // The script: keys on player 0's keyboard, the controller for player 1.
        if (step == 2) KeyMessage(0x4B, true, true);    // left arrow down
        if (step == 6) KeyMessage(0x1F, false, true);   // S (shift up) down
        if (step == 8) KeyMessage(0x1F, false, false);
        if (step == 10) KeyMessage(0x4B, true, false);
        if (step == 12) KeyMessage(0x39, false, true);  // Space
        if (step == 13) KeyMessage(0x39, false, false);
        if (step == 15) controller.SetAxis(kLeftX, 20000);
        if (step == 16) controller.SetAxis(kTriggerRight, 32767);
        if (step == 18) controller.SetButton(kButtonA, true);
        if (step == 19) controller.SetButton(kButtonA, false);
        if (step == 20) {
            bike.collisionKind = 0;  // a hit
            bike.collisionStrength = 3.0f;
        }
        if (step == 21) bike.collisionKind = -1;
        if (step == 25) {
            bike.velocity = Vec3(0, 0, 1.2f);  // fast enough for the speed group
        }
        if (step == 40) entrant.kind = kEntrantComputer;  // the player's bike is handed over

        Pads::Update();
        ++RaceClock::frame;
        Rumble::UpdateBike(&bike);

        PrintPad(step, 0, P(0));
        PrintPad(step, 1, P(1));
        for (; printedCalls < controller.rumbleCalls.size(); ++printedCalls) {
            std::printf("step %3d rumble pad 1 large %5u small %5u\n", step, controller.rumbleCalls[printedCalls].low,
                        controller.rumbleCalls[printedCalls].high);
        }
        sawSelect |= P(0).pressed & PadButton::kSelect;
        sawShiftUp |= P(0).state.buttons & PadButton::kShiftUp;
        if (step == 17) {
            EXPECT_EQ(P(1).state.accelerate, 255);
            EXPECT_GT(P(1).state.steer, 70);
        }
    }
    EXPECT_EQ(sawSelect, PadButton::kSelect);
    EXPECT_EQ(sawShiftUp, PadButton::kShiftUp);
    ASSERT_GE(controller.rumbleCalls.size(), 2u);
    // The bike was handed over at step 40: its rumble stopped by itself.
    EXPECT_EQ(controller.rumbleCalls.back().low, 0);
    EXPECT_EQ(controller.rumbleCalls.back().high, 0);
    Rumble::ReleaseBikeState(&bike);
}

}  // namespace
