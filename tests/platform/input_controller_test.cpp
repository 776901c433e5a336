/*
 * Drives a virtual game controller and checks the joystick record the input layer makes of it. The
 * fixture starts the layer in the foreground; the test then attaches the pad, finds and acquires
 * it, and sets its controls. Update and Poll must run before the record is read.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/input/controller_backend.h"
#include "platform/input/input.h"
#include "platform/input/virtual_controller.h"

using namespace Plat::Input;

namespace {

struct ControllerFixture : ::testing::Test {
    void SetUp() override {
        Init();
        SetForeground(true);
    }
    void TearDown() override {
        SetForeground(false);
        Shutdown();
    }
    // The identifier of the last enumerated controller.
    static Guid LastController() {
        const std::vector<DeviceInfo> list = EnumDevices();
        return list.back().instance;
    }
};

}  // namespace

TEST_F(ControllerFixture, VirtualGameControllerReadsAsJoystickRecord) {
    VirtualController pad;
    ASSERT_TRUE(pad.Attach(true));
    const std::vector<DeviceInfo> list = EnumDevices();
    // Keyboard and mouse come first, so the pad is at index 2.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[2].kind, DeviceKind::Controller);
    std::unique_ptr<Device> dev(CreateDevice(list[2].instance));
    ASSERT_TRUE(dev->Acquire());
    pad.SetAxis(kLeftX, 32767);
    pad.SetAxis(kTriggerRight, 32767);
    pad.SetButton(kButtonB, true);
    Update();
    ASSERT_TRUE(dev->Poll());
    JoyState j;
    ASSERT_TRUE(dev->GetJoyState(&j));
    // Sticks are shifted by 32768: 32767 becomes 65535 and rest is 32768. Triggers rest at 0 and
    // are doubled, so 32767 becomes 65534.
    EXPECT_EQ(j.x, 65535);
    EXPECT_EQ(j.y, 32768);
    EXPECT_EQ(j.rz, 65534);
    EXPECT_EQ(j.z, 0);
    EXPECT_EQ(j.buttons[1], 0x80);
    EXPECT_EQ(j.buttons[0], 0);
    EXPECT_TRUE(dev->CanRumble());
    EXPECT_TRUE(dev->Rumble(1000, 2000));
    ASSERT_EQ(pad.rumbleCalls.size(), 1u);
    EXPECT_EQ(pad.rumbleCalls[0].low, 1000);
    EXPECT_EQ(pad.rumbleCalls[0].high, 2000);
}
