// The input layer's devices: the keyboard and the mouse, fed by the window
// layer's events, and controllers read through a backend. Each device turns
// changes of its bound controls into queued action events.
#include "platform/input/input.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/input/controller_backend.h"
#include "platform/input/script_pads.h"
#include "platform/time.h"

namespace Plat::Input {

// EnumDevices hands out these two identifiers and CreateDevice compares against them; they differ
// in data1 alone, so no shortened comparison that leaves it out will do.
const Guid kSysKeyboard = {0x6F1D2B61u, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const Guid kSysMouse = {0x6F1D2B60u, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

bool SameGuid(const Guid& a, const Guid& b) {
    return a.data1 == b.data1 && a.data2 == b.data2 && a.data3 == b.data3 &&
           std::memcmp(a.data4, b.data4, 8) == 0;
}

// Takes the scan code from bits 16 to 22 and the extended-key flag from bit 24, which becomes bit
// 7 of the result. An lParam of 0x011D0001 has scan code 0x1D and the flag set, giving 0x9D. The
// result is the index OnKey uses in the key table.
int KeyCodeFromKeyMessage(i64 lParam) {
    const int scan = int((lParam >> 16) & 0x7F);
    const bool extended = ((lParam >> 24) & 1) != 0;
    return scan | (extended ? 0x80 : 0);
}

namespace {

// A rumble level that nobody changes is sent again this often, because the
// backend's rumble calls run out by themselves after about a minute.
constexpr u32 kRumbleRefreshMs = 30000;

// A ring of fixed size: head_ is the oldest event and count_ the number waiting, so the write
// place is derived and needs no field of its own.
class EventQueue {
public:
    void Push(u32 action, i32 value) {
        // When full, the newest event is lost and the older ones keep their order. The lost one
        // may be a release, so a reader told of an overflow cannot rely on events alone for what
        // is held.
        if (count_ == kActionQueueSize) {
            overflow_ = true;
            return;
        }
        events_[(head_ + count_) % kActionQueueSize] = {action, value};
        ++count_;
    }
    int Take(ActionEvent* out, int max, bool* overflow) {
        int n = 0;
        while (n < max && count_ > 0) {
            out[n++] = events_[head_];
            head_ = (head_ + 1) % kActionQueueSize;
            --count_;
        }
        if (overflow) *overflow = overflow_;
        // Cleared even when the caller passed null, so each overflow is reported at most once.
        overflow_ = false;
        return n;
    }
    void Clear() {
        head_ = count_ = 0;
        overflow_ = false;
    }

private:
    ActionEvent events_[kActionQueueSize];
    int head_ = 0;
    int count_ = 0;
    bool overflow_ = false;
};

class DeviceBase;

// State shared by all devices. The device pointers are not owned: DeviceBase adds and removes
// itself. backend is null before Init and after Shutdown, so its users test it first.
struct InputSystem {
    bool foreground = false;
    u8 keys[256] = {};
    u8 mouseButtons[4] = {};
    i32 mouseX = 0, mouseY = 0;
    std::vector<DeviceBase*> devices;
    std::unique_ptr<ControllerBackend> backend;
};

InputSystem& Sys() {
    // Built on first use, so a device can register itself before Init has run.
    static InputSystem sys;
    return sys;
}

// A digital control's value as the action wants it.
i32 DigitalValue(bool down, ActionRange range) {
    if (!down) return 0;
    switch (range) {
    case ActionRange::Axis: return 127;
    case ActionRange::Pedal: return 255;
    default: return 0x80;
    }
}

// An axis value (-32768..32767, or 0..32767 when unipolar) as the action wants it.
i32 AxisValue(i32 v, bool unipolar, ActionRange range) {
    switch (range) {
    case ActionRange::Pedal:
        if (unipolar) return std::clamp(v, 0, 32767) * 255 / 32767;
        // Shifts the full travel up to start at 0: an axis at -32768 gives 0, at 32767 gives 255,
        // and a centred one gives 127, not 0.
        return (std::clamp(v, -32768, 32767) + 32768) * 255 / 65535;
    // Fires past half travel in the positive direction alone; a stick pushed fully the other way
    // stays 0.
    case ActionRange::Button: return v > 16384 ? 0x80 : 0;
    default: return std::clamp(v * 127 / 32767, -127, 127);
    }
}

// Common part of the devices: registration, the acquired flag, the bindings and the event queue.
// Input reaches the queue only while acquired_ is set. Losing the foreground clears the flag, and
// regaining it does not set it again: the owner must call Acquire.
class DeviceBase : public Device {
public:
    DeviceBase() { Sys().devices.push_back(this); }
    ~DeviceBase() override {
        auto& list = Sys().devices;
        // The pointer must leave the list before the object is gone, since focus changes and input
        // events walk that list.
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }

    bool Acquire() override {
        acquired_ = Sys().foreground && Attached();
        return acquired_;
    }
    void Unacquire() override { acquired_ = false; }
    bool Poll() override {
        // Poll can take the acquisition away but never gives it back.
        if (!Sys().foreground || !Attached()) acquired_ = false;
        return acquired_;
    }
    bool Attached() const override { return true; }

    void SetActionMap(const std::vector<Binding>& bindings) override {
        bindings_ = bindings;
        // Waiting events carry actions of the old bindings and would be misread under the new
        // ones.
        queue_.Clear();
        OnMapChanged();
    }
    int GetActionEvents(ActionEvent* out, int max, bool* overflow) override {
        if (!acquired_) {
            if (overflow) *overflow = false;
            return 0;
        }
        return queue_.Take(out, max, overflow);
    }

    bool Acquired() const { return acquired_; }
    // Drops queued events and forgets held controls (focus lost).
    virtual void Drop() {
        queue_.Clear();
        acquired_ = false;
    }

protected:
    virtual void OnMapChanged() {}

    std::vector<Binding> bindings_;
    EventQueue queue_;
    bool acquired_ = false;
};

class KeyboardDevice final : public DeviceBase {
public:
    DeviceKind Kind() const override { return DeviceKind::Keyboard; }
    Guid Instance() const override { return kSysKeyboard; }
    bool GetKeyboardState(u8 keys[256]) override {
        if (!acquired_) return false;
        std::memcpy(keys, Sys().keys, 256);
        return true;
    }
    void Key(int code, bool down) {
        if (!acquired_) return;
        // Runs through all bindings without stopping at a match, so one key can feed several
        // actions.
        for (const Binding& b : bindings_) {
            if (b.control == MakeControl(kControlKey, u32(code))) queue_.Push(b.action, DigitalValue(down, b.range));
        }
    }
};

class MouseDevice final : public DeviceBase {
public:
    DeviceKind Kind() const override { return DeviceKind::Mouse; }
    Guid Instance() const override { return kSysMouse; }
    bool GetMouseState(MouseState* state) override {
        if (!acquired_) return false;
        state->x = dx_;
        state->y = dy_;
        state->z = 0;
        std::memcpy(state->buttons, Sys().mouseButtons, 4);
        // Motion is relative: each read returns the sum since the one before and starts over.
        // Moves of 3 and 4 between two reads come out as 7.
        dx_ = dy_ = 0;
        return true;
    }
    void Motion(int dx, int dy) {
        if (!acquired_) return;
        dx_ += dx;
        dy_ += dy;
        for (const Binding& b : bindings_) {
            // Axis 0 is horizontal and 1 vertical. The event carries the raw movement; the
            // binding's range is not applied, unlike for buttons.
            if (b.control == MakeControl(kControlAxis, 0) && dx != 0) queue_.Push(b.action, dx);
            if (b.control == MakeControl(kControlAxis, 1) && dy != 0) queue_.Push(b.action, dy);
        }
    }
    void Button(int button, bool down) {
        if (!acquired_) return;
        for (const Binding& b : bindings_) {
            if (b.control == MakeControl(kControlButton, u32(button))) queue_.Push(b.action, DigitalValue(down, b.range));
        }
    }
    void Drop() override {
        DeviceBase::Drop();
        dx_ = dy_ = 0;
    }

private:
    i32 dx_ = 0;
    i32 dy_ = 0;
};

// Unlike the keyboard and mouse, which are handed events, a controller is compared with its past:
// Poll reads a snapshot, works out the value of each binding and queues those that changed. last_
// runs parallel to bindings_, so it must be resized whenever the map changes.
class ControllerDevice final : public DeviceBase {
public:
    explicit ControllerDevice(const Guid& instance) : instance_(instance) {}

    DeviceKind Kind() const override {
        // Reads as a joystick until a first snapshot has been taken, whatever the device is.
        return snapshot_.gameController ? DeviceKind::Controller : DeviceKind::Joystick;
    }
    Guid Instance() const override { return instance_; }
    bool Attached() const override { return port_ && port_->Attached(); }

    bool Acquire() override {
        if (!Attached()) TryOpen();
        const bool was = acquired_;
        DeviceBase::Acquire();
        // Reset only when newly acquired; doing so on a repeated Acquire would report held
        // controls again. From a baseline of 0, a control already held shows up as a change at the
        // next Poll.
        if (acquired_ && !was) ResetLast();
        return acquired_;
    }

    bool Poll() override {
        if (!DeviceBase::Poll()) return false;
        ControllerSnapshot now;
        // On a failed read the old snapshot and baseline stay, so no false releases are queued.
        if (!port_->Read(&now)) return false;
        snapshot_ = now;
        for (size_t i = 0; i < bindings_.size(); ++i) {
            const i32 v = ValueOf(bindings_[i]);
            if (v != last_[i]) {
                queue_.Push(bindings_[i].action, v);
                last_[i] = v;
            }
        }
        // The refresh depends on Poll being called, and a level of 0 on both motors needs none.
        if ((rumbleLow_ || rumbleHigh_) && Plat::Milliseconds() - rumbleSent_ > kRumbleRefreshMs) {
            SendRumble();
        }
        return true;
    }

    bool GetJoyState(JoyState* state) override {
        if (!acquired_) return false;
        *state = JoyState();
        const ControllerSnapshot& s = snapshot_;
        if (s.gameController) {
            // Shifts the signed range to 0..65535, with 32768 at the centre.
            state->x = s.axes[kLeftX] + 32768;
            state->y = s.axes[kLeftY] + 32768;
            state->rx = s.axes[kRightX] + 32768;
            state->ry = s.axes[kRightY] + 32768;
            // Triggers have half the range, so doubling brings them to 0..65534.
            state->z = std::clamp(s.axes[kTriggerLeft], 0, 32767) * 2;
            state->rz = std::clamp(s.axes[kTriggerRight], 0, 32767) * 2;
            // Fixes the button numbers callers see: A is 0 and Guide is 10. The directional
            // buttons are left out because they become pov[0] below.
            static const ControllerButton order[] = {kButtonA, kButtonB, kButtonX, kButtonY,
                                                     kButtonLeftShoulder, kButtonRightShoulder,
                                                     kButtonBack, kButtonStart, kButtonLeftStick,
                                                     kButtonRightStick, kButtonGuide};
            for (size_t i = 0; i < sizeof(order) / sizeof(order[0]); ++i) {
                state->buttons[i] = s.buttons[order[i]] ? 0x80 : 0;
            }
            u8 hat = 0;
            if (s.buttons[kButtonDpadUp]) hat |= 1;
            if (s.buttons[kButtonDpadRight]) hat |= 2;
            if (s.buttons[kButtonDpadDown]) hat |= 4;
            if (s.buttons[kButtonDpadLeft]) hat |= 8;
            state->pov[0] = HatToPov(hat);
        } else {
            i32* axes[8] = {&state->x, &state->y, &state->z, &state->rx,
                            &state->ry, &state->rz, &state->slider[0], &state->slider[1]};
            // Bounded by the device's own count and by the array, since either may be the smaller.
            for (int i = 0; i < s.axisCount && i < 8; ++i) *axes[i] = s.axes[i] + 32768;
            for (int i = 0; i < s.buttonCount && i < 32; ++i) state->buttons[i] = s.buttons[i] ? 0x80 : 0;
            for (int i = 0; i < s.hatCount && i < 4; ++i) state->pov[i] = HatToPov(s.hats[i]);
        }
        return true;
    }

    bool CanRumble() const override { return port_ && port_->CanRumble(); }
    bool Rumble(u16 low, u16 high) override {
        // Stored before the foreground test, so a level refused in the background is still
        // remembered and Poll's refresh may send it later.
        rumbleLow_ = low;
        rumbleHigh_ = high;
        if (!Sys().foreground) return false;
        return SendRumble();
    }

    void Drop() override {
        DeviceBase::Drop();
        ResetLast();
        // The motors are stopped here, and the levels zeroed after, or Poll's refresh would start
        // them again once the device is reacquired. Attached also guards against a null port_.
        if (Attached() && (rumbleLow_ || rumbleHigh_)) port_->Rumble(0, 0);
        rumbleLow_ = rumbleHigh_ = 0;
    }

protected:
    void OnMapChanged() override { ResetLast(); }

private:
    static u32 HatToPov(u8 hat) {
        // Gives hundredths of a degree clockwise from up: up and right together are 1 + 2 = 3,
        // hence 4500. A centred hat and impossible pairs such as up with down (5) fall to the
        // default.
        switch (hat & 15) {
        case 1: return 0;
        case 3: return 4500;
        case 2: return 9000;
        case 6: return 13500;
        case 4: return 18000;
        case 12: return 22500;
        case 8: return 27000;
        case 9: return 31500;
        default: return 0xFFFFFFFFu;
        }
    }

    void TryOpen() {
        ControllerBackend* backend = Sys().backend.get();
        if (!backend) return;
        const u32 gen = backend->Generation();
        // One attempt per generation: until a controller comes or goes, another Open is not tried,
        // so repeated calls to Acquire stay cheap.
        if (port_ && gen == triedGeneration_) return;
        if (!port_ && triedOnce_ && gen == triedGeneration_) return;
        // Needed beside the generation, which could be 0 at the first attempt and so equal the
        // field's starting value. Both are set before Open so that a failed attempt counts too.
        triedOnce_ = true;
        triedGeneration_ = gen;
        port_.reset(backend->Open(instance_));
        // Fills the snapshot at once, so Kind is right before the first Poll.
        if (port_) port_->Read(&snapshot_);
    }

    void ResetLast() { last_.assign(bindings_.size(), 0); }

    i32 ValueOf(const Binding& b) const {
        const ControllerSnapshot& s = snapshot_;
        const u32 index = ControlIndexOf(b.control);
        switch (ControlTypeOf(b.control)) {
        case kControlAxis:
            // A binding to a control the device lacks reads as a steady 0 and so queues nothing.
            if (int(index) >= s.axisCount) return 0;
            // On a game controller the axes from kTriggerLeft on are one-sided; this rests on the
            // triggers being numbered after the sticks.
            return AxisValue(s.axes[index], s.gameController && index >= kTriggerLeft, b.range);
        case kControlButton:
            if (int(index) >= s.buttonCount) return 0;
            return DigitalValue(s.buttons[index] != 0, b.range);
        case kControlHat: {
            // Four controls a hat, one for each direction bit: index 6 is hat 1, bit 2, which is
            // down.
            const u32 hat = index / 4;
            if (int(hat) >= s.hatCount) return 0;
            return DigitalValue((s.hats[hat] & (1u << (index % 4))) != 0, b.range);
        }
        default: return 0;
        }
    }

    bool SendRumble() {
        if (!Attached()) return false;
        rumbleSent_ = Plat::Milliseconds();
        return port_->Rumble(rumbleLow_, rumbleHigh_);
    }

    Guid instance_;
    std::unique_ptr<ControllerPort> port_;
    ControllerSnapshot snapshot_;
    std::vector<i32> last_;
    bool triedOnce_ = false;
    u32 triedGeneration_ = 0;
    u16 rumbleLow_ = 0;
    u16 rumbleHigh_ = 0;
    u32 rumbleSent_ = 0;
};

}  // namespace

void Init() {
    InputSystem& s = Sys();
    // A second Init without a Shutdown between changes nothing.
    if (s.backend) return;
    s.backend.reset(CreateSdlControllerBackend());
    if (!s.backend) s.backend.reset(CreateNullControllerBackend());
    // release gives up the pointer first; otherwise reset would delete the backend just passed to
    // the new one.
    if (ScriptPads::Enabled()) s.backend.reset(ScriptPads::CreateBackendBeside(s.backend.release()));
}

void Shutdown() {
    InputSystem& s = Sys();
    // Drop comes before the backend goes, because it may still send a stop to a controller's
    // motors.
    for (DeviceBase* d : s.devices) d->Drop();
    s.backend.reset();
}

void Update() {
    if (Sys().backend) Sys().backend->Update();
}

std::vector<DeviceInfo> EnumDevices() {
    std::vector<DeviceInfo> out;
    DeviceInfo keyboard;
    keyboard.instance = kSysKeyboard;
    keyboard.kind = DeviceKind::Keyboard;
    std::strncpy(keyboard.name, "Keyboard", sizeof(keyboard.name) - 1);
    out.push_back(keyboard);
    DeviceInfo mouse;
    mouse.instance = kSysMouse;
    mouse.kind = DeviceKind::Mouse;
    std::strncpy(mouse.name, "Mouse", sizeof(mouse.name) - 1);
    out.push_back(mouse);
    if (Sys().backend) {
        for (const ControllerInfo& c : Sys().backend->Enumerate()) {
            DeviceInfo d;
            d.instance = c.instance;
            d.kind = c.gameController ? DeviceKind::Controller : DeviceKind::Joystick;
            // Copies as many bytes as the target holds, so ControllerInfo's name must not be the
            // shorter array. The last byte is then forced to 0 to end a name that fills it.
            std::memcpy(d.name, c.name, sizeof(d.name));
            d.name[sizeof(d.name) - 1] = 0;
            out.push_back(d);
        }
    }
    return out;
}

Device* CreateDevice(const Guid& instance) {
    if (SameGuid(instance, kSysKeyboard)) return new KeyboardDevice();
    if (SameGuid(instance, kSysMouse)) return new MouseDevice();
    // An unknown identifier still yields a device, which is opened on Acquire; a controller
    // plugged in later can thus be picked up by the same object.
    return new ControllerDevice(instance);
}

void SetForeground(bool foreground) {
    InputSystem& s = Sys();
    if (s.foreground == foreground) return;
    s.foreground = foreground;
    // Releases that happen while another window has the focus do not arrive here, so held keys and
    // buttons are forgotten now. Otherwise they would stay down, and the next press would look
    // like a repeat.
    if (!foreground) {
        std::memset(s.keys, 0, sizeof(s.keys));
        std::memset(s.mouseButtons, 0, sizeof(s.mouseButtons));
        for (DeviceBase* d : s.devices) d->Drop();
    }
}

bool Foreground() { return Sys().foreground; }

void OnKey(int keyCode, bool down) {
    InputSystem& s = Sys();
    if (!s.foreground || keyCode <= 0 || keyCode > 255) return;
    const u8 now = down ? 0x80 : 0;
    if (s.keys[keyCode] == now) return;  // auto-repeat
    // The table is kept up even when no keyboard device is acquired, so one acquired later reads
    // the true state.
    s.keys[keyCode] = now;
    for (DeviceBase* d : s.devices) {
        // The cast holds because KeyboardDevice alone reports this kind.
        if (d->Kind() == DeviceKind::Keyboard) static_cast<KeyboardDevice*>(d)->Key(keyCode, down);
    }
}

void OnMouseMotion(int dx, int dy) {
    InputSystem& s = Sys();
    if (!s.foreground) return;
    for (DeviceBase* d : s.devices) {
        if (d->Kind() == DeviceKind::Mouse) static_cast<MouseDevice*>(d)->Motion(dx, dy);
    }
}

void OnMouseButton(int button, bool down) {
    InputSystem& s = Sys();
    if (!s.foreground || button < 0 || button > 3) return;
    const u8 now = down ? 0x80 : 0;
    // A repeated state is dropped, so a binding sees presses and releases in turn.
    if (s.mouseButtons[button] == now) return;
    s.mouseButtons[button] = now;
    for (DeviceBase* d : s.devices) {
        if (d->Kind() == DeviceKind::Mouse) static_cast<MouseDevice*>(d)->Button(button, down);
    }
}

}  // namespace Plat::Input
