// The input layer's keyboard, queues, identifiers and the window layer's
// feed.
#include <gtest/gtest.h>

#include <memory>

#include "platform/input/controller_backend.h"
#include "platform/input/input.h"
#include "platform/input/virtual_controller.h"
#include "platform/window.h"

namespace {

using namespace Plat::Input;

struct InputFixture : ::testing::Test {
    void SetUp() override {
        Init();
        SetForeground(true);
    }
    void TearDown() override {
        SetForeground(false);
        Shutdown();
        // Comes after Shutdown and clears the window layer too, since some tests inject window
        // messages.
        Plat::ResetWindowSystem();
    }
};

TEST_F(InputFixture, KeyMessagesFeedTheKeyboardByScanCode) {
    std::unique_ptr<Device> kb(CreateDevice(kSysKeyboard));
    ASSERT_TRUE(kb->Acquire());
    // Left arrow: scan code 0x4B with the extended flag; keypad 4: 0x4B without.
    Plat::InjectMessage({Plat::WM_KEYDOWN, 0x25, 1 | (0x4BLL << 16) | (1LL << 24)});
    u8 keys[256];
    ASSERT_TRUE(kb->GetKeyboardState(keys));
    // The extended flag sets the high bit of the scan code: 0x4B | 0x80 = 0xCB. Without it the
    // arrow would be mistaken for keypad 4.
    EXPECT_EQ(keys[0xCB], 0x80);
    EXPECT_EQ(keys[0x4B], 0);
    // Bits 30 and 31 mark a key that was down and is now being released, as Windows sends them
    // with a key-up.
    Plat::InjectMessage({Plat::WM_KEYUP, 0x25, 1 | (0x4BLL << 16) | (1LL << 24) | (3LL << 30)});
    ASSERT_TRUE(kb->GetKeyboardState(keys));
    EXPECT_EQ(keys[0xCB], 0);
    // Sent before the mouse device exists. The button still reads as down, so the layer keeps this
    // state apart from its devices.
    Plat::InjectMessage({Plat::WM_LBUTTONDOWN, 0, 0});
    std::unique_ptr<Device> mouse(CreateDevice(kSysMouse));
    ASSERT_TRUE(mouse->Acquire());
    MouseState m;
    ASSERT_TRUE(mouse->GetMouseState(&m));
    EXPECT_EQ(m.buttons[0], 0x80);
}

TEST_F(InputFixture, ActionQueueHoldsOneHundredAndFlagsOverflow) {
    std::unique_ptr<Device> kb(CreateDevice(kSysKeyboard));
    // Ties scan code 0x1F to action 7, the number the events carry back.
    kb->SetActionMap({{MakeControl(kControlKey, 0x1F), 7, ActionRange::Button}});
    ASSERT_TRUE(kb->Acquire());
    OnKey(0x1F, true);
    OnKey(0x1F, true);  // auto-repeat is not a change
    OnKey(0x1F, false);
    ActionEvent events[kActionQueueSize];
    bool overflow = true;
    // Three calls give two events, as the repeated press changes nothing.
    ASSERT_EQ(kb->GetActionEvents(events, kActionQueueSize, &overflow), 2);
    EXPECT_FALSE(overflow);
    EXPECT_EQ(events[0].action, 7u);
    EXPECT_EQ(events[0].value, 0x80);
    EXPECT_EQ(events[1].value, 0);
    // 51 presses and releases make 102 changes, two more than the queue holds, so 100 come back
    // with the overflow flag set.
    for (int i = 0; i < 51; ++i) {
        OnKey(0x1F, true);
        OnKey(0x1F, false);
    }
    EXPECT_EQ(kb->GetActionEvents(events, kActionQueueSize, &overflow), 100);
    EXPECT_TRUE(overflow);
    // The previous read emptied the queue and cleared the flag.
    EXPECT_EQ(kb->GetActionEvents(events, kActionQueueSize, &overflow), 0);
    EXPECT_FALSE(overflow);
}

// The key is pressed and never released, so anything left of it afterwards would be state that
// outlived the focus.
TEST_F(InputFixture, LosingTheFocusDropsEverything) {
    std::unique_ptr<Device> kb(CreateDevice(kSysKeyboard));
    kb->SetActionMap({{MakeControl(kControlKey, 0x1F), 7, ActionRange::Button}});
    ASSERT_TRUE(kb->Acquire());
    OnKey(0x1F, true);
    SetForeground(false);
    EXPECT_FALSE(kb->Acquire());
    EXPECT_FALSE(kb->Poll());
    u8 keys[256];
    EXPECT_FALSE(kb->GetKeyboardState(keys));
    SetForeground(true);
    // Returning to the foreground is followed by a new Acquire before the device is read. The
    // earlier press is then gone from both the queue and the key state.
    ASSERT_TRUE(kb->Acquire());
    ActionEvent events[4];
    bool overflow;
    EXPECT_EQ(kb->GetActionEvents(events, 4, &overflow), 0);
    ASSERT_TRUE(kb->GetKeyboardState(keys));
    EXPECT_EQ(keys[0x1F], 0);
}

// Needs no fixture, as the identifier is computed from the arguments alone. Changing the last
// argument, the plug order, or one byte of the model gives a different result.
TEST(InstanceGuid, StableForModelAndPlugOrder) {
    const u8 model[16] = {3, 0, 0, 0, 0x5E, 0x04, 0, 0, 0x8E, 0x02, 0, 0, 0x14, 1, 0, 0};
    const Guid a0 = MakeInstanceGuid(model, 0x045E, 0x028E, 0);
    EXPECT_TRUE(SameGuid(a0, MakeInstanceGuid(model, 0x045E, 0x028E, 0)));
    EXPECT_FALSE(SameGuid(a0, MakeInstanceGuid(model, 0x045E, 0x028E, 1)));
    u8 other[16];
    for (int i = 0; i < 16; ++i) other[i] = model[i];
    other[15] = 1;
    EXPECT_FALSE(SameGuid(a0, MakeInstanceGuid(other, 0x045E, 0x028E, 0)));
    EXPECT_FALSE(SameGuid(a0, kSysKeyboard));
    EXPECT_FALSE(SameGuid(a0, kSysMouse));
}

TEST_F(InputFixture, TwoControllersOfOneModelKeepTheirIdentifiers) {
    VirtualController first, second;
    ASSERT_TRUE(first.Attach(true));
    ASSERT_TRUE(second.Attach(true));
    std::vector<DeviceInfo> list = EnumDevices();
    ASSERT_EQ(list.size(), 4u);
    // Both pads are the same model, so the plug order has to tell them apart.
    EXPECT_FALSE(SameGuid(list[2].instance, list[3].instance));
    const Guid a = list[2].instance, b = list[3].instance;
    // A restart of the input layer with the same devices gives the same identifiers.
    Shutdown();
    Init();
    list = EnumDevices();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_TRUE(SameGuid(list[2].instance, a));
    EXPECT_TRUE(SameGuid(list[3].instance, b));
}

TEST_F(InputFixture, ControllerPluggedInLaterIsPickedUp) {
    VirtualController pad;
    ASSERT_TRUE(pad.Attach(true));
    const Guid id = EnumDevices().back().instance;
    pad.Detach();
    Update();
    // A device can be created from an identifier whose controller is unplugged; it just cannot be
    // acquired. The same object works once the pad is back and Update has run, because the pad
    // regains its identifier.
    std::unique_ptr<Device> dev(CreateDevice(id));
    EXPECT_FALSE(dev->Acquire());
    EXPECT_FALSE(dev->Attached());
    ASSERT_TRUE(pad.Attach(true));
    Update();
    EXPECT_TRUE(dev->Acquire());
    EXPECT_EQ(dev->Kind(), DeviceKind::Controller);
}

TEST_F(InputFixture, PlainJoystickReadsAxesButtonsAndHat) {
    VirtualController stick;
    ASSERT_TRUE(stick.Attach(false));
    const DeviceInfo info = EnumDevices().back();
    EXPECT_EQ(info.kind, DeviceKind::Joystick);
    std::unique_ptr<Device> dev(CreateDevice(info.instance));
    // Maps axis 1 to action 2 and one hat direction to action 15. Button 2 is left out on purpose
    // of the count: it is pressed below and shows in the state, but queues no event.
    dev->SetActionMap({{MakeControl(kControlAxis, 1), 2, ActionRange::Axis},
                       {MakeControl(kControlHat, 3), 15, ActionRange::Button}});
    ASSERT_TRUE(dev->Acquire());
    stick.SetAxis(1, -32768);
    stick.SetButton(2, true);
    stick.SetHat(0, 8);  // left
    Update();
    ASSERT_TRUE(dev->Poll());
    JoyState j;
    ASSERT_TRUE(dev->GetJoyState(&j));
    // -32768 + 32768 = 0, the low end of the axis.
    EXPECT_EQ(j.y, 0);
    EXPECT_EQ(j.buttons[2], 0x80);
    // Hat angles are in hundredths of a degree clockwise from up, so left is 270 * 100.
    EXPECT_EQ(j.pov[0], 27000u);
    ActionEvent events[8];
    bool overflow;
    ASSERT_EQ(dev->GetActionEvents(events, 8, &overflow), 2);
    EXPECT_EQ(events[0].action, 2u);
    // Axis actions use a smaller signed scale than the state does: the same full deflection reads
    // -127 here and 0 there.
    EXPECT_EQ(events[0].value, -127);
    EXPECT_EQ(events[1].action, 15u);
    EXPECT_EQ(events[1].value, 0x80);
}

}  // namespace
