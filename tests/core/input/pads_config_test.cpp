// Controller assignment, the action format, a player's pad bindings over
// the controller map, and pads over a virtual controller.
#include <gtest/gtest.h>

#include <string>

#include "core/input/controller_config.h"
#include "core/input/controller_map.h"
#include "core/input/controller_map_store.h"
#include "pads_fixture.h"
#include "platform/input/virtual_controller.h"

namespace {

using namespace Plat::Input;

// A Guid travels as four signed 32-bit numbers, which is how the settings store a controller. The
// first is data1, the second packs data2 into its low half and data3 into its high half, and the
// last two are the eight trailing bytes read as little-endian words.
TEST(ControllerGuid, PortionsRoundTrip) {
    struct Case {
        Guid guid;
        i32 portions[4];
    };
    // The last row pins the packing and the sign: data2 = 0x0001 and data3 = 0x8000 give
    // 0x80000001, which is INT32_MIN + 1, and the bytes 1, 0, 0, 0x80 give the same number.
    // Swapped halves or a big-endian read would fail here.
    const Case cases[] = {
        {kSysKeyboard, {1864182625, 298833312, 1162135487, 21587}},
        {kSysMouse, {1864182624, 298833312, 1162135487, 21587}},
        {{0xFFFFFFFFu, 0xFFFF, 0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}, {-1, -1, -1, -1}},
        {{0x80000000u, 0x0001, 0x8000, {1, 0, 0, 0x80, 0, 0, 0, 0}}, {INT32_MIN, INT32_MIN + 1, INT32_MIN + 1, 0}},
    };
    for (const Case& c : cases) {
        i32 p[4];
        Controller::PortionsFromGuid(c.guid, p);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(p[k], c.portions[k]) << k;
        // Built from the table's portions and not from p, so that an error made alike in both
        // directions cannot cancel out.
        const Guid back = Controller::GuidFromPortions(c.portions);
        EXPECT_TRUE(Controller::SameGuid(back, c.guid));
        EXPECT_TRUE(SameGuid(back, c.guid));
    }
    // These two differ by one in the first portion and nowhere else, so a comparison that left out
    // data1 would call them equal.
    EXPECT_FALSE(Controller::SameGuid(kSysKeyboard, kSysMouse));
}

// Get returns the record as InitActionFormat filled it. The sizes hang together: 31 actions of 4
// data bytes each make the 124 of dataSize, so adding an action changes both numbers.
TEST(ActionFormat, BuiltRecord) {
    Controls::InitActionFormat();
    const ActionFormatRecord& f = ActionFormat::Get();
    EXPECT_EQ(f.size, 328u);
    EXPECT_EQ(f.actionSize, 40u);
    EXPECT_EQ(f.dataSize, 124u);
    EXPECT_EQ(f.actionCount, 31u);
    EXPECT_EQ(f.genre, 0x01000000u);
    EXPECT_EQ(f.bufferSize, 100u);
    EXPECT_EQ(f.axisMin, -127);
    EXPECT_EQ(f.axisMax, 127);
    EXPECT_STREQ(f.mapName, "Velkor2");
    EXPECT_EQ(f.actionMap.data1, 0x436ED8F0u);
    // Two neighbouring entries carry the same action number, 13. Entry index and action number are
    // therefore different things, and a lookup by action can find more than one entry.
    EXPECT_EQ(f.actions[7].action, 13u);
    EXPECT_EQ(f.actions[8].action, 13u);
    EXPECT_EQ(f.actions[30].semantic, 0x82000304u);
}

// DefaultControl gives the control that an entry of the action format starts with on a kind of
// device. Zero means that the entry has no control there, and it is also the answer for an index
// outside 0 to 30, such as 31 or -1.
TEST(ControllerMap, DefaultsByDeviceKind) {
    struct Case {
        DeviceKind kind;
        i32 entry;
        u32 control;
    };
    const Case cases[] = {
        {DeviceKind::Keyboard, 8, MakeControl(kControlKey, 0xC8)},   // up arrow accelerates
        {DeviceKind::Keyboard, 18, MakeControl(kControlKey, 0x1F)},  // S shifts up
        {DeviceKind::Keyboard, 0, 0},                                // no axis on keys
        {DeviceKind::Mouse, 29, MakeControl(kControlAxis, 0)},
        {DeviceKind::Mouse, 30, MakeControl(kControlAxis, 1)},
        {DeviceKind::Mouse, 8, 0},
        {DeviceKind::Controller, 3, MakeControl(kControlAxis, kLeftX)},
        {DeviceKind::Controller, 0, MakeControl(kControlAxis, kTriggerRight)},
        {DeviceKind::Controller, 1, MakeControl(kControlAxis, kTriggerLeft)},
        {DeviceKind::Controller, 17, MakeControl(kControlButton, kButtonRightShoulder)},
        {DeviceKind::Controller, 19, MakeControl(kControlButton, kButtonLeftShoulder)},
        {DeviceKind::Controller, 2, 0},  // the combined axis would double the pedals
        {DeviceKind::Joystick, 2, MakeControl(kControlAxis, 1)},
        {DeviceKind::Joystick, 11, MakeControl(kControlHat, 3)},
        {DeviceKind::Keyboard, 31, 0},
        {DeviceKind::Keyboard, -1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ControllerMap::DefaultControl(c.kind, c.entry), c.control) << int(c.kind) << " " << c.entry;
    }
    // RangeOf takes an action number, not an entry index: 21 is the mouse x action, while the
    // entry that binds it above is 29.
    EXPECT_EQ(ControllerMap::RangeOf(0), ActionRange::Pedal);
    EXPECT_EQ(ControllerMap::RangeOf(1), ActionRange::Pedal);
    EXPECT_EQ(ControllerMap::RangeOf(3), ActionRange::Axis);
    EXPECT_EQ(ControllerMap::RangeOf(21), ActionRange::Motion);
    EXPECT_EQ(ControllerMap::RangeOf(7), ActionRange::Button);
}

TEST(PadBindings, ThePlayersBindingsTakeTheirEighteenControlsOver) {
    std::vector<Binding> map = ControllerMap::Build(DeviceKind::Controller, Guid{}, "PLAYER 1", nullptr);
    // A profile's defaults, with A on none and the right trigger shifting up.
    i32 actions[PadBindings::kControls] = {5, 6, 0, 9, 2, 1, 7, 4, 8, 3, 2, 1, 11, 10, 12, 13, 14, 15};
    // The index is the pad control and the value the player's action for it, with 0 for none. Slot
    // 6 is A; slot 13 is the right trigger, whose value 1 turns into action 7, shift up, in the
    // map.
    actions[6] = 0;
    actions[13] = 1;
    PadBindings::Apply(actions, &map);
    // Collects every action bound to a control, in map order, and gives an empty list for an
    // unmapped one. Comparing whole lists also catches a default that Apply left behind: a right
    // trigger still on the throttle would show a second action beside 7.
    const auto actionsOn = [&map](u32 control) {
        std::vector<u32> found;
        for (const Binding& b : map) {
            if (b.control == control) found.push_back(b.action);
        }
        return found;
    };
    struct Case {
        u32 control;
        std::vector<u32> actions;
        ActionRange range;
    };
    const Case cases[] = {
        {MakeControl(kControlButton, kButtonStart), {20}, ActionRange::Button},  // pause stays
        {MakeControl(kControlButton, kButtonA), {}, ActionRange::Button},        // none: unmapped
        {MakeControl(kControlAxis, kTriggerRight), {7}, ActionRange::Button},    // no longer the throttle
        {MakeControl(kControlAxis, kTriggerLeft), {PadBindings::kRearBrakeAction}, ActionRange::Pedal},
        {MakeControl(kControlAxis, kLeftX), {3}, ActionRange::Axis},
        {MakeControl(kControlAxis, kRightY), {2}, ActionRange::Axis},
        {MakeControl(kControlButton, kButtonDpadUp), {17}, ActionRange::Button},
        {MakeControl(kControlButton, kButtonLeftShoulder), {8}, ActionRange::Button},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(actionsOn(c.control), c.actions) << ControllerMapStore::ControlText(c.control);
        // The range has to change along with the action. The right trigger is an axis that began
        // as a pedal, but as shift up it must be read as a button. For A there is no binding left,
        // so the loop checks nothing.
        for (const Binding& b : map) {
            if (b.control != c.control) continue;
            EXPECT_EQ(b.range, c.range) << ControllerMapStore::ControlText(c.control);
        }
    }
    // Lookups outside the tables answer with a value that cannot be mistaken for a real one: -1
    // for an action, 0 for a control. Controls run from 0 to 17, so 18 is the first index past the
    // end.
    EXPECT_EQ(PadBindings::ReaderActionOf(16), -1);
    EXPECT_EQ(PadBindings::ReaderActionOf(-1), -1);
    EXPECT_EQ(PadBindings::ControlOf(18), 0u);
}

TEST_F(PadsFixture, TwoEntriesOfOneActionDriveTheSameControl) {
    // The user puts the accelerate link (entry 7) on W; the up arrow (entry 8) stays.
    Controls::InitActionFormat();
    Plat::Input::Init();
    ControllerMapStore::Global().Clear();
    // The store is keyed by player name and device, and pad 0 goes by the name "PLAYER 1". The
    // entry has to be in place before Init, which builds the pad's bindings.
    ControllerMapStore::Global().Set("PLAYER 1", kSysKeyboard, 7, MakeControl(kControlKey, 0x11));
    Pad pad;
    pad.Init(0);
    // The pad took its bindings during Init, so emptying the global store leaves W working here
    // and keeps the override out of other tests.
    ControllerMapStore::Global().Clear();
    SetForeground(true);
    pad.Poll();
    for (int key : {0x11, 0xC8}) {
        OnKey(key, true);
        pad.Poll();
        EXPECT_EQ(pad.state.accelerate, 255) << key;
        OnKey(key, false);
        pad.Poll();
        EXPECT_EQ(pad.state.accelerate, 0) << key;
    }
}

// Gives player index 1 a virtual controller through the same settings a user's assignment would
// use. The settings must be written before Pads::Init, which reads them, and the closing Update
// acquires the device so that a test's first change is already seen.
struct ControllerPads : PadsFixture {
    void SetUp() override {
        PadsFixture::SetUp();
        Plat::Input::Init();
        ASSERT_TRUE(virtualPad.Attach(true));
        // Relies on the controller attached just now being the last one in the list.
        const Guid g = EnumDevices().back().instance;
        i32 p[4];
        Controller::PortionsFromGuid(g, p);
        Setting("PCcontrol/1/count", "1");
        for (int k = 0; k < 4; ++k) {
            Setting("PCcontrol/1/controller0/portion" + std::to_string(k), std::to_string(p[k]));
        }
        Pads::Init();
        Pads::Update();
    }
    // Goes back in the reverse order of SetUp, so the pads let go of their devices before the
    // virtual controller disappears.
    void TearDown() override {
        Pads::Shutdown();
        virtualPad.Detach();
        PadsFixture::TearDown();
    }
    VirtualController virtualPad;
};

TEST_F(ControllerPads, PlayerOneGetsTheControllerAndPlayerZeroKeepsTheKeyboard) {
    ASSERT_EQ(P(1).devices.size(), 1u);
    EXPECT_EQ(P(1).devices[0]->kind, InputDevice::Kind::Controller);
    EXPECT_TRUE(P(1).IsConnected());
    EXPECT_TRUE(P(1).CanRumble());
    ASSERT_EQ(P(0).devices.size(), 1u);
    EXPECT_EQ(P(0).devices[0]->kind, InputDevice::Kind::Keyboard);
}

TEST_F(ControllerPads, FrontendTriggerValue) {
    struct Case {
        f32 x;
        u32 bits;
    };
    // The stick counts as a direction somewhere between 0.4 and 0.6 of its travel, and then sets
    // both bits of that side. The closing 0.0 row follows a deflected one, so it also shows that
    // the bits go away again.
    const Case cases[] = {{0.4f, 0}, {0.6f, PadButton::kRight | PadButton::kRight2},
                          {-0.6f, PadButton::kLeft | PadButton::kLeft2}, {0.0f, 0}};
    // For 0.6 the division gives 19671, and adding 18 makes the axis 19689. The raw value is then
    // 52457, and less 32786 it is 19671 again, which scales back to 0.6. The 18 is the gap between
    // 32786 and 32768.
    for (const Case& c : cases) {
        // The reader's scale: (raw - 32786) * 3.0500823e-05 with raw = value + 32768.
        virtualPad.SetAxis(kLeftX, i32(c.x / 3.0500823e-05f) + 18);
        Pads::Update();
        const u32 dirs = PadButton::kLeft | PadButton::kRight | PadButton::kLeft2 | PadButton::kRight2;
        EXPECT_EQ(P(1).state.buttons & dirs, c.bits) << c.x;
    }
}

TEST_F(ControllerPads, PedalsRestAtZeroAndSticksSteer) {
    Pads::Update();
    EXPECT_EQ(P(1).state.accelerate, 0);
    EXPECT_EQ(P(1).state.brake, 0);
    virtualPad.SetAxis(kTriggerRight, 32767);
    // Half the travel is about 127.5 on the 0 to 255 scale, hence the tolerance of one in the
    // check below.
    virtualPad.SetAxis(kTriggerLeft, 16384);
    virtualPad.SetAxis(kLeftX, -32768);
    virtualPad.SetAxis(kLeftY, -32768);  // pushed up
    virtualPad.SetButton(kButtonRightShoulder, true);
    virtualPad.SetButton(kButtonA, true);
    Pads::Update();
    // Must be looked at between the two updates, since the shift bit is gone after the second one.
    // A held A keeps its select bit through both.
    EXPECT_NE(P(1).state.buttons & PadButton::kShiftUp, 0u);
    Pads::Update();
    const PadState& s = P(1).state;
    EXPECT_EQ(s.accelerate, 255);
    EXPECT_NEAR(s.brake, 127, 1);
    EXPECT_EQ(s.steer, -127);
    EXPECT_EQ(s.secondAxis, 127);
    EXPECT_NE(s.buttons & PadButton::kSelect, 0u);
    // The shoulder is still held: its bit lasted one step.
    EXPECT_EQ(s.buttons & PadButton::kShiftUp, 0u);
}

}  // namespace
