// One device of a pad: its action events and its raw state, read once a step.
#include <algorithm>
#include <cmath>

#include "core/input/controller_map.h"
#include "core/input/controller_map_store.h"
#include "core/input/pad_bindings.h"
#include "core/input/pads.h"
#include "core/tweak/tweak_kinds.h"

// Stick deflection, as a fraction of full travel, beyond which ReadController turns the stick into
// menu direction buttons.
static TweakFloat g_frontendTrigger("PCControl/frontend_trigger_value", 0.5f, 0.0f, 1.0f);

namespace {

using Plat::Input::ActionEvent;

// Keyboard scan codes (+0x80 for extended keys) the raw reader looks at.
enum Key : int {
    kKeyEscape = 0x01, kKeyTab = 0x0F, kKeyReturn = 0x1C, kKeyLeftControl = 0x1D, kKeyC = 0x2E, kKeyV = 0x2F,
    kKeyLeftAlt = 0x38, kKeySpace = 0x39, kKeyPad8 = 0x48, kKeyPad4 = 0x4B, kKeyPad6 = 0x4D, kKeyPad2 = 0x50,
    kKeyPadDecimal = 0x53, kKeyPadEnter = 0x9C, kKeyRightControl = 0x9D, kKeyRightAlt = 0xB8, kKeyUp = 0xC8,
    kKeyLeft = 0xCB, kKeyRight = 0xCD, kKeyEnd = 0xCF, kKeyDown = 0xD0, kKeyDelete = 0xD3,
};

// The symmetric range leaves out -128, so an axis value can change sign and still fit in an i8.
i8 ClampSigned(i32 v) { return i8(std::clamp(v, -127, 127)); }
u8 ClampUnsigned(i32 v) { return u8(std::clamp(v, 0, 255)); }

// Whatever is neither the system keyboard nor the system mouse counts as a controller. This kind
// comes from the identifier alone and stays fixed, unlike m_mappedKind, which follows what the
// device itself reports.
InputDevice::Kind KindOf(const Plat::Input::Guid& instance) {
    if (Plat::Input::SameGuid(instance, Plat::Input::kSysKeyboard)) return InputDevice::Kind::Keyboard;
    if (Plat::Input::SameGuid(instance, Plat::Input::kSysMouse)) return InputDevice::Kind::Mouse;
    return InputDevice::Kind::Controller;
}

}  // namespace

// If the device cannot be created the object stays valid but empty: it gets no map and no effects,
// and the methods that use the pointer test it first. The map is set before the device is first
// acquired. Both rumble effects are given the same motors record, so one send can carry both
// levels.
InputDevice::InputDevice(const Plat::Input::Guid& instance, const char* userName)
    : kind(KindOf(instance)), m_instance(instance), m_userName(userName ? userName : "") {
    device.reset(Plat::Input::CreateDevice(instance));
    if (!device) return;
    BuildMap();
    device->Acquire();
    if (kind == Kind::Controller) {
        smallEffect.Create(device.get(), &motors, RumbleEffect::Motor::Small, 50000);
        largeEffect.Create(device.get(), &motors, RumbleEffect::Motor::Large, 100000);
    }
}

InputDevice::~InputDevice() { Release(); }

// Needs a device. It records the kind the map was made for, which Poll compares to notice a
// change. The pad bindings go on after the store's mappings, so for the pad's own controls they
// replace what the store gave.
void InputDevice::BuildMap() {
    m_mappedKind = device->Kind();
    m_bindings = ControllerMap::Build(m_mappedKind, m_instance, m_userName.c_str(), &ControllerMapStore::Global());
    if (m_padBindingsOn && m_mappedKind == Plat::Input::DeviceKind::Controller) {
        PadBindings::Apply(m_padBindings, &m_bindings);
    }
    device->SetActionMap(m_bindings);
}

// Takes kControls actions, or null to go back to the map without pad bindings. Pad::Poll calls it
// every step, so an unchanged set returns at once, without clearing the state or remaking the map.
// A new set is kept even when there is no device.
void InputDevice::UsePadBindings(const i32* actions) {
    const bool on = actions != nullptr;
    if (on == m_padBindingsOn && (!on || std::equal(actions, actions + PadBindings::kControls, m_padBindings))) return;
    m_padBindingsOn = on;
    if (on) std::copy(actions, actions + PadBindings::kControls, m_padBindings);
    if (!device) return;
    // What the old map held may never be released under the new one.
    ClearState();
    BuildMap();
}

bool InputDevice::Attached() const { return device && device->Attached(); }

void InputDevice::Poll() {
    // Only the held buttons stay from the last step; the rest is read anew.
    recordA.buttons &= PadButton::kView | PadButton::kAction12;
    // This is what makes a gear change last a single step: HeldButton sets the bit only when the
    // press arrives, and the next poll drops it here. The view and action 12 bits stay until their
    // release event.
    recordB.buttons &= PadButton::kView | PadButton::kAction12;
    if (device) {
        // A controller plugged in after the map was made may turn out to be
        // of another kind (game controller or plain joystick).
        if (device->Attached() && device->Kind() != m_mappedKind) BuildMap();
        // Events come before the raw state because a release or an overflow clears bits in
        // recordB; run the other way round, that would wipe buttons the raw reader had just set.
        ReadAction();
        ReadRaw();
    }
    PadState::Clear(&recordC);
    PadState::Merge(&recordC, recordA);
    PadState::Merge(&recordC, recordB);
}

void InputDevice::ReadAction() {
    if (!device->Poll()) {
        // Ask for the device back and try again at the next step. Until then the analogue values
        // and held flags stay as the last events left them.
        device->Acquire();
        return;
    }
    ActionEvent events[Plat::Input::kActionQueueSize];
    bool overflow = false;
    const int n = device->GetActionEvents(events, Plat::Input::kActionQueueSize, &overflow);
    if (overflow) {
        // Releases may have been lost: forget what is held.
        held = 0;
        recordA.buttons = 0;
        recordA.steer = recordA.secondAxis = 0;
        recordA.accelerate = recordA.brake = 0;
        recordA.extra[0] = recordA.extra[1] = recordA.spare[0] = recordA.spare[1] = 0;
        recordB.buttons = 0;
        recordB.steer = recordB.secondAxis = 0;
        recordB.accelerate = recordB.brake = 0;
        recordB.extra[0] = recordB.extra[1] = recordB.spare[0] = recordB.spare[1] = 0;
    }
    // After an overflow the events that did arrive are applied to the cleared records. With held
    // at 0, a release whose press was forgotten fails the flag test and is ignored; otherwise the
    // axis keys would subtract an amount that was never added.
    for (int i = 0; i < n; ++i) Dispatch(events[i].action, events[i].value);
}

// Acts on changes only. The flag in held remembers the press, so a repeated press or a release
// without one does nothing. Two controls mapped to the same action share the flag, so the first
// one released ends the press.
void InputDevice::HeldButton(u32 flag, u32 bit, bool press) {
    if (press && !(held & flag)) {
        recordB.buttons |= bit;
        held |= flag;
    } else if (!press && (held & flag)) {
        recordB.buttons &= ~bit;
        held &= ~flag;
    }
}

// Applies one event of the action map. Analogue actions write to recordA and key or button actions
// to recordB, so a stick at rest does not overwrite a held key; Poll merges the two afterwards.
// Numbers without a case are ignored.
void InputDevice::Dispatch(u32 action, i32 v) {
    const bool press = v != 0;
    switch (action) {
    case 0: recordA.accelerate = ClampUnsigned(v); break;
    case 1: recordA.brake = ClampUnsigned(v); break;
    case 2: {
        // One axis for both pedals: the negative half accelerates.
        const i32 w = 2 * v;
        // Doubling lets half of the axis travel cover a whole pedal: v = -127 gives accelerate
        // 254, and v = 100 gives brake 200. The other pedal is zeroed so that crossing the centre
        // does not leave both pressed.
        if (w < 1) {
            recordA.accelerate = ClampUnsigned(-w);
            recordA.brake = 0;
        } else {
            recordA.brake = ClampUnsigned(w);
            recordA.accelerate = 0;
        }
        break;
    }
    case 3: recordA.steer = ClampSigned(v); break;
    // Negated so that a negative device value raises the axis, in line with action 17, which adds
    // 127. Action 22 turns its sign for the same result.
    case 4: recordA.secondAxis = ClampSigned(-v); break;
    // Actions 5 and 6 are relative: their values add up over events and steps within 0..255. From
    // 250, +20 stops at 255, and a following -20 gives 235.
    case 5: recordA.extra[0] = ClampUnsigned(recordA.extra[0] + v); break;
    case 6: recordA.extra[1] = ClampUnsigned(recordA.extra[1] + v); break;
    case 7: HeldButton(HeldFlag::kShiftUp, PadButton::kShiftUp, press); break;
    case 8: HeldButton(HeldFlag::kShiftDown, PadButton::kShiftDown, press); break;
    case 9:
    case 10: {
        const u32 flag = action == 9 ? HeldFlag::kExtra1 : HeldFlag::kExtra2;
        u8& extra = recordB.extra[action - 9];
        if (press && !(held & flag)) {
            extra = 255;
            held |= flag;
        } else if (!press && (held & flag)) {
            extra = 0;
            held &= ~flag;
        }
        break;
    }
    case 11: HeldButton(HeldFlag::kView, PadButton::kView, press); break;
    case 12: HeldButton(HeldFlag::kAction12, PadButton::kAction12, press); break;
    case 13:
    case 14: {
        const u32 flag = action == 13 ? HeldFlag::kAccelerate : HeldFlag::kBrake;
        u8& pedal = action == 13 ? recordB.accelerate : recordB.brake;
        // A key has no travel, so a press stands for the full 255. It goes to recordB, apart from
        // the analogue pedal that actions 0 to 2 keep in recordA.
        if (press && !(held & flag)) {
            pedal = 255;
            held |= flag;
        } else if (!press && (held & flag)) {
            pedal = 0;
            held &= ~flag;
        }
        break;
    }
    case 15:
    case 16:
    case 17:
    case 18: {
        // Both tables are indexed by action - 15, so their order must follow the case numbers.
        static const u32 flags[] = {HeldFlag::kSteerLeft, HeldFlag::kSteerRight, HeldFlag::kSecondUp,
                                    HeldFlag::kSecondDown};
        static const i32 amounts[] = {-127, 127, 127, -127};
        const u32 flag = flags[action - 15];
        const i32 amount = amounts[action - 15];
        i8& axis = action <= 16 ? recordB.steer : recordB.secondAxis;
        if (press && !(held & flag)) {
            // Opposite keys are summed, so holding both cancels out: left takes steer from 0 to
            // -127, right brings it back to 0, and letting go of left leaves 127. This relies on
            // the held flag, which lets each amount be added once and taken off once.
            axis = ClampSigned(axis + amount);
            held |= flag;
        } else if (!press && (held & flag)) {
            axis = ClampSigned(axis - amount);
            held &= ~flag;
        }
        break;
    }
    case 19:
        // There is no held flag here: each non-zero event calls the hook, and a release does
        // nothing.
        if (press && Pads::musicKeyHook) Pads::musicKeyHook();
        break;
    case 20: HeldButton(HeldFlag::kEscape, PadButton::kEscape, press); break;
    // Relative steering: the value moves the stored position, which then stays where it is until
    // another event changes it.
    case 21: recordA.steer = ClampSigned(recordA.steer + v); break;
    case 22: recordA.secondAxis = ClampSigned(recordA.secondAxis - v); break;
    // The pad bindings' front and rear brake: the brake bytes the keyboard's
    // Control keys drive too.
    case PadBindings::kFrontBrakeAction: recordA.trigger[0] = ClampUnsigned(v); break;
    case PadBindings::kRearBrakeAction: recordA.trigger[1] = ClampUnsigned(v); break;
    default: break;
    }
}

void InputDevice::ReadRaw() {
    switch (kind) {
    case Kind::Keyboard: ReadKeyboard(); break;
    case Kind::Controller: ReadController(); break;
    case Kind::Mouse: ReadMouse(); break;
    }
}

// Sets the menu buttons from fixed keys, apart from the action map, so the menus answer to the
// same keys whatever the user has mapped.
void InputDevice::ReadKeyboard() {
    device->Acquire();
    device->Poll();
    u8 keys[256];
    // Without a state this step adds no buttons, and the trigger and stick bytes keep their last
    // values.
    if (!device->GetKeyboardState(keys)) return;
    auto down = [&](int k) { return (keys[k] & 0xF0) != 0; };
    u32 bits = 0;
    if (down(kKeyLeft)) bits |= PadButton::kLeft | PadButton::kLeft2;
    if (down(kKeyRight)) bits |= PadButton::kRight | PadButton::kRight2;
    if (down(kKeyUp)) bits |= PadButton::kUp | PadButton::kUp2;
    if (down(kKeyDown)) bits |= PadButton::kDown | PadButton::kDown2;
    // While text is being entered a space is a character and must not select as well.
    if (down(kKeySpace) && !Pads::textEntry) bits |= PadButton::kSelect;
    if (down(kKeyEscape)) bits |= PadButton::kBack | PadButton::kEscape;
    // Tab with Alt is the system's window switch, not a menu press.
    if (down(kKeyTab) && !down(kKeyLeftAlt)) bits |= PadButton::kThird;
    // Return held while a character was typed does not select; once it is
    // let go, the next press does.
    const bool enter = down(kKeyReturn) || down(kKeyPadEnter);
    if (!enter) Pads::confirmSuppressed = 0;
    if (enter && !down(kKeyLeftAlt) && !down(kKeyRightAlt) && !Pads::confirmSuppressed) bits |= PadButton::kSelect;
    if (down(kKeyC)) bits |= PadButton::kC;
    if (down(kKeyV)) bits |= PadButton::kV;
    if (down(kKeyDelete) || down(kKeyPadDecimal)) bits |= PadButton::kDelete;
    if (down(kKeyEnd)) bits |= PadButton::kEnd;
    // Added to the bits Dispatch set earlier in this step; a plain assignment would lose the
    // mapped presses.
    recordB.buttons |= bits;
    recordB.trigger[0] = down(kKeyLeftControl) ? 255 : 0;
    recordB.trigger[1] = down(kKeyRightControl) ? 255 : 0;
    handTriggers[0] = recordB.trigger[0];
    handTriggers[1] = recordB.trigger[1];
    // When both keys of a pair are held the first one tested wins, unlike the steering keys, which
    // cancel out.
    recordB.stick[2] = down(kKeyPad4) ? -127 : down(kKeyPad6) ? 127 : 0;
    recordB.stick[3] = down(kKeyPad2) ? -127 : down(kKeyPad8) ? 127 : 0;
}

void InputDevice::ReadMouse() {
    device->Acquire();
    device->Poll();
    Plat::Input::MouseState m;
    if (!device->GetMouseState(&m)) return;
    if (m.buttons[0] & 0x80) recordB.buttons |= PadButton::kSelect;
    if (m.buttons[1] & 0x80) recordB.buttons |= PadButton::kBack;
    if (m.buttons[2] & 0x80) recordB.buttons |= PadButton::kThird;
    // Movement is summed over steps so that slow motion counts too. Three steps of 15 make 15, 30
    // and 45: the third passes 40, presses right for that step and starts again from 0, dropping
    // the extra 5.
    mouseAccumX += f32(m.x);
    mouseAccumY += f32(m.y);
    if (mouseAccumX > 40) {
        recordB.buttons |= PadButton::kRight;
        mouseAccumX = 0;
    } else if (mouseAccumX < -40) {
        recordB.buttons |= PadButton::kLeft;
        mouseAccumX = 0;
    }
    if (mouseAccumY > 40) {
        recordB.buttons |= PadButton::kDown;
        mouseAccumY = 0;
    } else if (mouseAccumY < -40) {
        recordB.buttons |= PadButton::kUp;
        mouseAccumY = 0;
    }
}

void InputDevice::ReadController() {
    // Cleared before the early returns, so a device that cannot be read leaves no trigger pulled.
    handTriggers[0] = handTriggers[1] = 0;
    if (!device->Acquire()) return;
    device->Poll();
    Plat::Input::JoyState j;
    if (!device->GetJoyState(&j)) return;
    // A game controller's triggers as they stand, whatever they are bound to.
    if (m_mappedKind == Plat::Input::DeviceKind::Controller) {
        // Since 65535 / 257 is exactly 255, the full range fits a byte; a half pull of 32768 gives
        // 127.
        handTriggers[0] = u8(std::clamp(j.z, 0, 65535) / 257);
        handTriggers[1] = u8(std::clamp(j.rz, 0, 65535) / 257);
    }
    if (j.buttons[0] & 0x80) recordB.buttons |= PadButton::kSelect;
    if (j.buttons[1] & 0x80) recordB.buttons |= PadButton::kBack;
    if (j.buttons[2] & 0x80) recordB.buttons |= PadButton::kThird;
    // The menus' prompts draw the third button as a game controller's Y;
    // its X answers as well.
    if (m_mappedKind == Plat::Input::DeviceKind::Controller && (j.buttons[3] & 0x80)) {
        recordB.buttons |= PadButton::kThird;
    }
    const f32 x = f32(j.x - 32786) * 3.0500823e-05f;
    const f32 y = f32(j.y - 32786) * 3.0500823e-05f;
    const f32 t = g_frontendTrigger.value;
    // Poll drops the direction bits each step, so they last only while the stick is past the
    // threshold. The tests are strict: at the default 0.5, x = 0.6 presses right and x = 0.5
    // presses nothing.
    if (x > t) {
        recordA.buttons = (recordA.buttons | PadButton::kRight | PadButton::kRight2) &
                          ~(PadButton::kLeft | PadButton::kLeft2);
    } else if (x < -t) {
        recordA.buttons = (recordA.buttons | PadButton::kLeft | PadButton::kLeft2) &
                          ~(PadButton::kRight | PadButton::kRight2);
    }
    if (y > t) {
        recordA.buttons = (recordA.buttons | PadButton::kDown | PadButton::kDown2) & ~(PadButton::kUp | PadButton::kUp2);
    } else if (y < -t) {
        recordA.buttons = (recordA.buttons | PadButton::kUp | PadButton::kUp2) & ~(PadButton::kDown | PadButton::kDown2);
    }
}

// Also forgets which keys are held, so a key still down counts again only when a new press event
// arrives, and its release is ignored.
void InputDevice::ClearState() {
    PadState::Clear(&recordA);
    PadState::Clear(&recordB);
    PadState::Clear(&recordC);
    handTriggers[0] = handTriggers[1] = 0;
    held = 0;
    mouseAccumX = mouseAccumY = 0;
}

// Can be called again without effect, as the destructor does after an earlier release. From then
// on Poll reads nothing and Attached is false.
void InputDevice::Release() {
    if (!device) return;
    device->Unacquire();
    device.reset();
}
