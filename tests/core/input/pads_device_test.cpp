// Pads driven by the input layer: the keyboard and the mouse from injected
// events, action events through a scripted device.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/input/pads.h"
#include "pads_fixture.h"

namespace {

using Plat::Input::ActionEvent;

// Keyboard scan codes. The extended keys have 0x80 added to the code of their plain twin: the left
// arrow 0xCB is keypad 4 (0x4B) plus 0x80, and keypad Enter 0x9C is Return (0x1C) plus 0x80.
constexpr int kKeyS = 0x1F;       // shift up
constexpr int kKeyLeft = 0xCB;
constexpr int kKeyUpArrow = 0xC8;  // accelerate
constexpr int kKeySpace = 0x39;
constexpr int kKeyReturn = 0x1C;
constexpr int kKeyPadEnter = 0x9C;
constexpr int kKeyLeftAlt = 0x38;
constexpr int kKeyLeftControl = 0x1D;
constexpr int kKeyPad4 = 0x4B;

// With no assignment set, Init still makes four pads, and the keyboard goes to index 0 alone.
// Names count from 1 while indexes count from 0, so P(0) is "PLAYER 1".
TEST_F(PadsFixture, DefaultAssignmentGivesPlayerZeroTheKeyboard) {
    Pads::Init();
    ASSERT_EQ(Pads::Count(), 4);
    ASSERT_EQ(P(0).devices.size(), 1u);
    EXPECT_EQ(P(0).devices[0]->kind, InputDevice::Kind::Keyboard);
    EXPECT_STREQ(P(0).name, "PLAYER 1");
    EXPECT_STREQ(P(3).name, "PLAYER 4");
    for (int i = 1; i < 4; ++i) EXPECT_TRUE(P(i).devices.empty());
    EXPECT_TRUE(P(0).IsConnected());
    EXPECT_FALSE(P(1).IsConnected());
    EXPECT_FALSE(P(0).CanRumble());
    EXPECT_FALSE(P(0).Slot3());
}

// An explicit zero is not taken as a wish for no device: player 0 falls back to the keyboard, so
// there is still a way to control the game.
TEST_F(PadsFixture, CountZeroStillLeavesPlayerZeroTheKeyboard) {
    Setting("PCcontrol/0/count", "0");
    Pads::Init();
    ASSERT_EQ(P(0).devices.size(), 1u);
    EXPECT_EQ(P(0).devices[0]->kind, InputDevice::Kind::Keyboard);
}

// A count is brought into the range 0 to 4: 9 becomes 4 and -4 becomes 0. Each counted slot yields
// a device object even if nothing is attached to it, so the size of the list says nothing about
// being connected.
TEST_F(PadsFixture, AssignmentCountsOutsideTheVariablesAreLimited) {
    Setting("PCcontrol/2/count", "9");
    Setting("PCcontrol/3/count", "-4");
    Pads::Init();
    EXPECT_EQ(P(2).assignedCount, 4);
    EXPECT_EQ(P(2).devices.size(), 4u);  // four all-zero identifiers: detached controllers
    EXPECT_FALSE(P(2).IsConnected());
    EXPECT_EQ(P(3).assignedCount, 0);
}

TEST_F(PadsFixture, HeldShiftUpGivesItsBitForOneStep) {
    Pads::Init();
    Pads::Update();  // the first poll acquires the devices
    Key(kKeyS, true);
    std::vector<u32> bits;
    for (int step = 0; step < 10; ++step) {
        Pads::Update();
        bits.push_back(P(0).state.buttons & PadButton::kShiftUp);
    }
    // One bit for the press and then nothing while the key stays down, so a held key shifts a
    // single gear.
    EXPECT_EQ(bits, (std::vector<u32>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // Release and press both fall between two updates. The key is down at either poll, so only the
    // buffered events can tell this new press from a key that was held all along.
    Key(kKeyS, false);
    Key(kKeyS, true);
    Pads::Update();
    EXPECT_EQ(P(0).state.buttons & PadButton::kShiftUp, PadButton::kShiftUp);
}

// One key can reach the pad's state by two ways, the raw key read and the action map, and the
// results are merged. The left arrow sets direction bits by the first and steers by the second,
// and neither may wipe out the other.
TEST_F(PadsFixture, KeyboardRawAndActionsMerge) {
    Pads::Init();
    Pads::Update();
    Key(kKeyLeft, true);
    Key(kKeyUpArrow, true);
    Key(kKeyLeftControl, true);
    Key(kKeyPad4, true);
    Pads::Update();
    const PadState& s = P(0).state;
    EXPECT_EQ(s.buttons & (PadButton::kLeft | PadButton::kLeft2 | PadButton::kUp | PadButton::kUp2),
              PadButton::kLeft | PadButton::kLeft2 | PadButton::kUp | PadButton::kUp2);
    EXPECT_EQ(s.steer, -127);       // action 15 on the left arrow
    EXPECT_EQ(s.accelerate, 255);   // action 13 on the up arrow
    EXPECT_EQ(s.trigger[0], 255);
    EXPECT_EQ(s.stick[2], -127);
    // The step that brings the new presses leaves the count at 1, and the step that only brings
    // releases takes it on to 2, so letting go of a key does not start the count again.
    EXPECT_EQ(P(0).idleSteps, 1);
    Key(kKeyLeft, false);
    Key(kKeyUpArrow, false);
    Key(kKeyLeftControl, false);
    Key(kKeyPad4, false);
    Pads::Update();
    EXPECT_EQ(P(0).state.steer, 0);
    EXPECT_EQ(P(0).state.accelerate, 0);
    EXPECT_EQ(P(0).state.buttons, 0u);
    EXPECT_EQ(P(0).idleSteps, 2);
}

// Each row holds one key, perhaps with a second one, under given flags. Text entry keeps Space
// from selecting because it is then a character, Alt with Return is no selection, and the suppress
// flag holds back both Return and keypad Enter.
TEST_F(PadsFixture, SpaceAndReturnSelectUnlessHeldBack) {
    Pads::Init();
    Pads::Update();
    struct Case {
        int key;
        int with;
        u32 textEntry;
        u32 suppressed;
        bool select;
    };
    const Case cases[] = {
        {kKeySpace, 0, 0, 0, true},
        {kKeySpace, 0, 1, 0, false},
        {kKeyReturn, 0, 1, 0, true},
        {kKeyReturn, kKeyLeftAlt, 0, 0, false},
        // A text entry's done key under a freshly typed line: Return does
        // not press it, Space (text entry) neither.
        {kKeyReturn, 0, 1, 1, false},
        {kKeyPadEnter, 0, 1, 1, false},
        {kKeySpace, 0, 1, 1, false},
    };
    for (const Case& c : cases) {
        // Set afresh for each row, because Update itself clears confirmSuppressed once the
        // confirming key is up.
        Pads::textEntry = c.textEntry;
        Pads::confirmSuppressed = c.suppressed;
        // The modifier goes down ahead of the key, so it is already held when Return arrives.
        if (c.with) Key(c.with, true);
        Key(c.key, true);
        Pads::Update();
        EXPECT_EQ((P(0).state.buttons & PadButton::kSelect) != 0, c.select) << c.key << " " << c.textEntry;
        Key(c.key, false);
        if (c.with) Key(c.with, false);
        // A step with the keys up, so that the next row starts from a real press and not from a
        // key still held.
        Pads::Update();
    }
    // The hold-back lasts while Return stays down since the typing; once
    // it is let go, the next press selects (a typed name confirmed by
    // Return).
    Pads::textEntry = 1;
    Pads::confirmSuppressed = 1;
    Key(kKeyReturn, true);
    Pads::Update();
    // A second step with Return down shows that the hold-back ends with the release and not after
    // one step.
    Pads::Update();
    EXPECT_EQ(P(0).state.buttons & PadButton::kSelect, 0u);
    Key(kKeyReturn, false);
    Pads::Update();
    EXPECT_EQ(Pads::confirmSuppressed, 0u);
    Key(kKeyReturn, true);
    Pads::Update();
    // Looks at the newly pressed bits, which is what a menu would react to, rather than at the
    // held state.
    EXPECT_NE(P(0).pressed & PadButton::kSelect, 0u);
    Key(kKeyReturn, false);
    // Both flags are static members and not part of a pad, so they are put back here.
    Pads::textEntry = 0;
    Pads::confirmSuppressed = 0;
}

// The setting works as a request: 0 is consumed during the first steps and replaced by -1, so the
// same request is not served again on the next one.
TEST_F(PadsFixture, ReportControllerFiresOnce) {
    Setting("pc/input/report_controller", "0");
    Pads::Init();
    Pads::Update();
    char value[32];
    TweakRegistry::Find("pc/input/report_controller")->ToString(value, sizeof value);
    EXPECT_STREQ(value, "-1");
}

TEST_F(PadsFixture, NoDataWithoutFocus) {
    Pads::Init();
    Pads::Update();
    Key(kKeyLeft, true);
    Pads::Update();
    EXPECT_NE(P(0).state.buttons, 0u);
    // The left arrow is never released here, yet its bits must vanish with the focus, or the key
    // would seem stuck while another window is in front.
    App::active = 0;
    Pads::Update();
    EXPECT_EQ(P(0).state.buttons, 0u);
    Key(kKeyLeft, true);  // no focus: not seen
    App::active = 1;
    // Two steps, because the first after the focus returns may only acquire the device again. The
    // press sent in between must not turn up in either.
    Pads::Update();
    Pads::Update();
    EXPECT_EQ(P(0).state.buttons, 0u);
}

// Assigns the mouse as a second device by its four identifier portions. Motion feeds two separate
// sums: one for the menu direction, which starts over, and one for steering, which keeps growing.
TEST_F(PadsFixture, MouseMotionAccumulatesToADirection) {
    Setting("PCcontrol/0/count", "2");
    Setting("PCcontrol/0/controller1/portion0", "1864182624");  // the system mouse
    Setting("PCcontrol/0/controller1/portion1", "298833312");
    Setting("PCcontrol/0/controller1/portion2", "1162135487");
    Setting("PCcontrol/0/controller1/portion3", "21587");
    Pads::Init();
    ASSERT_EQ(P(0).devices.size(), 2u);
    ASSERT_EQ(P(0).devices[1]->kind, InputDevice::Kind::Mouse);
    Pads::Update();
    std::vector<u32> rights;
    for (int dx : {30, 15, 0, 30}) {
        Plat::Input::OnMouseMotion(dx, 0);
        Pads::Update();
        rights.push_back(P(0).state.buttons & PadButton::kRight);
    }
    // 30 alone is not enough, and 30 + 15 = 45 is. The sum then starts over: had it been kept, the
    // last 30 would have made 75 and set the bit again. Steering does keep it, and 30 + 15 + 0 +
    // 30 gives the 75 below.
    EXPECT_EQ(rights, (std::vector<u32>{0, PadButton::kRight, 0, 0}));
    // Mouse x also steers through action 21.
    EXPECT_EQ(P(0).state.steer, 75);
    Plat::Input::OnMouseButton(1, true);
    Pads::Update();
    EXPECT_NE(P(0).state.buttons & PadButton::kBack, 0u);
}

// A device that hands out scripted action events.
class ScriptedDevice final : public Plat::Input::Device {
public:
    Plat::Input::DeviceKind Kind() const override { return Plat::Input::DeviceKind::Controller; }
    Plat::Input::Guid Instance() const override { return {}; }
    bool Acquire() override { return true; }
    void Unacquire() override {}
    bool Poll() override { return true; }
    bool Attached() const override { return true; }
    // The map can be ignored because the scripted events already carry action numbers, not
    // controls.
    void SetActionMap(const std::vector<Plat::Input::Binding>&) override {}
    // Hands over at most max events and then empties the script, so each script is seen by a
    // single poll and events beyond max are dropped.
    int GetActionEvents(ActionEvent* out, int max, bool* overflow) override {
        int n = 0;
        for (; n < max && n < int(events.size()); ++n) out[n] = events[n];
        events.clear();
        *overflow = overflowNext;
        // The overflow is reported once. The poll after it is an ordinary one again.
        overflowNext = false;
        return n;
    }
    std::vector<ActionEvent> events;
    bool overflowNext = false;
};

// Runs each action number through a fresh InputDevice and compares the whole record, so an action
// that touches a field it should leave alone fails too.
TEST(InputDeviceDispatch, EveryActionNumber) {
    struct Case {
        const char* what;
        // Each event is an action number and a value. For button actions 0x80 means pressed and 0
        // released.
        std::vector<ActionEvent> events;
        i8 steer, second;
        u8 accel, brake, extra0, extra1;
        u32 buttons;
    };
    // The combined axis is split at its centre and doubled: -100 accelerates by 200, 50 brakes by
    // 100, and 127 reaches only 254. Sums are limited, so 200 + 200 stays at 255 and mouse motion
    // of 100 + 100 at 127. Opposite steering buttons add up to 0, and a repeated press counts
    // once, giving -127 and not -254.
    const Case cases[] = {
        {"0 accelerate axis", {{0, 255}}, 0, 0, 255, 0, 0, 0, 0},
        {"1 brake axis", {{1, 40}}, 0, 0, 0, 40, 0, 0, 0},
        {"2 combined, accelerating half", {{2, -100}}, 0, 0, 200, 0, 0, 0, 0},
        {"2 combined, braking half", {{2, 50}}, 0, 0, 0, 100, 0, 0, 0},
        {"2 combined, centre", {{2, 50}, {2, 0}}, 0, 0, 0, 0, 0, 0, 0},
        {"2 combined, full", {{2, 127}}, 0, 0, 0, 254, 0, 0, 0},
        {"3 steer", {{3, -90}}, -90, 0, 0, 0, 0, 0, 0},
        {"4 second axis is inverted", {{4, 60}}, 0, -60, 0, 0, 0, 0, 0},
        {"5 extra axis adds", {{5, 100}, {5, 100}}, 0, 0, 0, 0, 200, 0, 0},
        {"6 extra axis limits", {{6, 200}, {6, 200}}, 0, 0, 0, 0, 0, 255, 0},
        {"7 shift up", {{7, 0x80}}, 0, 0, 0, 0, 0, 0, PadButton::kShiftUp},
        {"8 shift down", {{8, 0x80}}, 0, 0, 0, 0, 0, 0, PadButton::kShiftDown},
        {"9 extra key", {{9, 0x80}}, 0, 0, 0, 0, 255, 0, 0},
        {"10 extra key released", {{10, 0x80}, {10, 0}}, 0, 0, 0, 0, 0, 0, 0},
        {"11 view", {{11, 0x80}}, 0, 0, 0, 0, 0, 0, PadButton::kView},
        {"12 action 12", {{12, 0x80}}, 0, 0, 0, 0, 0, 0, PadButton::kAction12},
        {"13 accelerate button", {{13, 0x80}}, 0, 0, 255, 0, 0, 0, 0},
        {"14 brake button", {{14, 0x80}}, 0, 0, 0, 255, 0, 0, 0},
        {"15 steer left, pressed twice", {{15, 0x80}, {15, 0x80}}, -127, 0, 0, 0, 0, 0, 0},
        {"16 steer right with left", {{15, 0x80}, {16, 0x80}}, 0, 0, 0, 0, 0, 0, 0},
        {"16 after left released", {{15, 0x80}, {16, 0x80}, {15, 0}}, 127, 0, 0, 0, 0, 0, 0},
        {"17 second axis up", {{17, 0x80}}, 0, 127, 0, 0, 0, 0, 0},
        {"18 second axis down", {{18, 0x80}}, 0, -127, 0, 0, 0, 0, 0},
        {"19 music key", {{19, 0x80}}, 0, 0, 0, 0, 0, 0, 0},
        {"20 escape", {{20, 0x80}}, 0, 0, 0, 0, 0, 0, PadButton::kEscape},
        {"21 mouse x", {{21, 100}, {21, 100}}, 127, 0, 0, 0, 0, 0, 0},
        {"22 mouse y", {{22, 30}}, 0, -30, 0, 0, 0, 0, 0},
        {"unknown action", {{23, 0x80}, {400, 1}}, 0, 0, 0, 0, 0, 0, 0},
    };
    // Static so that the lambda can count without capturing anything.
    static int musicPresses = 0;
    Pads::musicKeyHook = [] { ++musicPresses; };
    for (const Case& c : cases) {
        InputDevice dev(Plat::Input::kSysKeyboard, "PLAYER 1");
        auto* scripted = new ScriptedDevice();
        // The device takes ownership here; the raw pointer is kept only to load the script and is
        // good for as long as dev lives.
        dev.device.reset(scripted);
        dev.kind = InputDevice::Kind::Mouse;  // raw reads of the scripted device give nothing
        scripted->events = c.events;
        dev.Poll();
        const PadState& s = dev.recordC;
        EXPECT_EQ(s.steer, c.steer) << c.what;
        EXPECT_EQ(s.secondAxis, c.second) << c.what;
        EXPECT_EQ(s.accelerate, c.accel) << c.what;
        EXPECT_EQ(s.brake, c.brake) << c.what;
        EXPECT_EQ(s.extra[0], c.extra0) << c.what;
        EXPECT_EQ(s.extra[1], c.extra1) << c.what;
        EXPECT_EQ(s.buttons, c.buttons) << c.what;
    }
    // Only the row for action 19 may call the hook, and one press calls it once.
    EXPECT_EQ(musicPresses, 1);
    Pads::musicKeyHook = nullptr;
}

// When the buffer overflows, releases may be among the lost events, so nothing held can be relied
// on any more. The whole record goes back to rest, axes as well as buttons.
TEST(InputDeviceDispatch, OverflowClearsHeldControls) {
    InputDevice dev(Plat::Input::kSysKeyboard, "PLAYER 1");
    auto* scripted = new ScriptedDevice();
    dev.device.reset(scripted);
    dev.kind = InputDevice::Kind::Mouse;
    scripted->events = {{15, 0x80}, {11, 0x80}, {0, 200}, {13, 0x80}};
    dev.Poll();
    EXPECT_EQ(dev.recordC.steer, -127);
    EXPECT_EQ(dev.recordC.buttons, PadButton::kView);
    scripted->overflowNext = true;
    dev.Poll();
    // The held bits must go together with the values. If action 15 were still marked as held, its
    // late release would take back a -127 that is already gone and leave the steering at 127.
    EXPECT_EQ(dev.held, 0u);
    EXPECT_EQ(dev.recordC.steer, 0);
    EXPECT_EQ(dev.recordC.accelerate, 0);
    EXPECT_EQ(dev.recordC.buttons, 0u);
    // The release that was lost does not undo anything twice.
    scripted->events = {{15, 0}};
    dev.Poll();
    EXPECT_EQ(dev.recordC.steer, 0);
}

// The minimum over no pads is the largest i32, so a caller comparing against a time limit sees
// endless idling. Shutdown comes first because pads from an earlier test would give a real count.
TEST(PadsMinIdle, NoPadsGivesTheLargestValue) {
    Pads::Shutdown();
    EXPECT_EQ(Pads::MinIdle(), 0x7FFFFFFF);
}

}  // namespace
