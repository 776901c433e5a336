// The input layer the pads are written against: keyboard, mouse and game
// controllers as devices named by a 16-byte instance identifier, each with
// two faces on one object:
//   - raw state: the keyboard's 256 key bytes indexed by scan code (set-1
//     code, +0x80 for the E0-prefixed keys), the mouse's relative motion and
//     buttons, a controller's 80-byte joystick record;
//   - action events: the device carries a map from its controls to game
//     action numbers and queues up to 100 (action, value) events, with an
//     overflow flag when more arrived than fit.
// Keyboard and mouse are fed by the window layer's events (OnKey, ...), so
// injected events drive them in tests; controllers come from a backend (SDL
// game controllers and joysticks, or none).
// While the game does not have the focus, devices give no data.
#pragma once

#include <vector>

#include "platform/types.h"

namespace Plat::Input {

struct Guid {
    u32 data1 = 0;
    u16 data2 = 0;
    u16 data3 = 0;
    u8 data4[8] = {};
};

bool SameGuid(const Guid& a, const Guid& b);

// The system keyboard {6F1D2B61-D5A0-11CF-BFC7-444553540000} and the system
// mouse (the same with the first field one less).
extern const Guid kSysKeyboard;
extern const Guid kSysMouse;

enum class DeviceKind : u8 { Keyboard, Mouse, Controller, Joystick };

// Controls a binding can name: (type << 16) | index.
enum ControlType : u32 {
    kControlNone = 0,
    kControlKey = 1,     // index: key code 0..255
    kControlAxis = 2,    // index: axis number (mouse: 0 x, 1 y)
    kControlButton = 3,  // index: button number
    kControlHat = 4,     // index: hat * 4 + direction (0 up, 1 right, 2 down, 3 left)
};
constexpr u32 MakeControl(u32 type, u32 index) { return (type << 16) | (index & 0xFFFF); }
constexpr u32 ControlTypeOf(u32 control) { return control >> 16; }
constexpr u32 ControlIndexOf(u32 control) { return control & 0xFFFF; }

// Game-controller axes and buttons (the numbering controls use for devices of
// kind Controller).
enum ControllerAxis : u32 { kLeftX, kLeftY, kRightX, kRightY, kTriggerLeft, kTriggerRight, kAxisCount };
enum ControllerButton : u32 {
    kButtonA, kButtonB, kButtonX, kButtonY, kButtonBack, kButtonGuide, kButtonStart,
    kButtonLeftStick, kButtonRightStick, kButtonLeftShoulder, kButtonRightShoulder,
    kButtonDpadUp, kButtonDpadDown, kButtonDpadLeft, kButtonDpadRight, kButtonCount
};

// How a bound control's value reaches the action.
enum class ActionRange : u8 {
    Axis,    // -127..127 (a trigger gives 0..127)
    Pedal,   // 0..255 over the control's whole travel
    Button,  // 0x80 pressed, 0 released
    Motion,  // relative motion as it comes (mouse)
};

struct Binding {
    u32 control = 0;
    u32 action = 0;
    ActionRange range = ActionRange::Button;
};

struct ActionEvent {
    u32 action = 0;
    i32 value = 0;
};

constexpr int kActionQueueSize = 100;

struct MouseState {
    i32 x = 0, y = 0, z = 0;  // motion since the last read
    u8 buttons[4] = {};       // 0x80 while held
};

// The joystick record: axes 0..65535 (centre 32768), hat directions in
// hundredths of degrees (0xFFFFFFFF centred), buttons 0x80 while held. For a
// game controller: x, y left stick; rx, ry right stick; z, rz left and right
// trigger; buttons A, B, X, Y, left and right shoulder, back, start, left
// and right stick, guide; the d-pad as hat 0.
struct JoyState {
    i32 x = 32768, y = 32768, z = 32768, rx = 32768, ry = 32768, rz = 32768;
    i32 slider[2] = {32768, 32768};
    u32 pov[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    u8 buttons[32] = {};
};

struct DeviceInfo {
    Guid instance;
    DeviceKind kind = DeviceKind::Keyboard;
    char name[64] = {};
};

class Device {
public:
    virtual ~Device() = default;
    virtual DeviceKind Kind() const = 0;
    virtual Guid Instance() const = 0;
    // Takes the device for reading; false while the game has no focus or the
    // device is not attached.
    virtual bool Acquire() = 0;
    virtual void Unacquire() = 0;
    // Brings the device's state up to date (controllers read their controls
    // and queue the action events of what changed); false when not acquired.
    virtual bool Poll() = 0;
    virtual bool Attached() const = 0;

    virtual void SetActionMap(const std::vector<Binding>& bindings) = 0;
    // Takes up to max queued events, oldest first. *overflow tells whether
    // events were dropped since the last call (then cleared).
    virtual int GetActionEvents(ActionEvent* out, int max, bool* overflow) = 0;

    // Raw state by kind; false when the device is of another kind or not acquired.
    virtual bool GetKeyboardState(u8 keys[256]) { (void)keys; return false; }
    virtual bool GetMouseState(MouseState* state) { (void)state; return false; }
    virtual bool GetJoyState(JoyState* state) { (void)state; return false; }

    // Motors: low frequency (large) and high frequency (small), 0..65535.
    virtual bool CanRumble() const { return false; }
    virtual bool Rumble(u16 lowFrequency, u16 highFrequency) {
        (void)lowFrequency;
        (void)highFrequency;
        return false;
    }
};

// Starts the controller backend (SDL when it can start, else none). Safe to
// call again.
void Init();
void Shutdown();
// Brings the controllers' states up to date: once a step, before the devices
// are polled.
void Update();
// The devices present now: the keyboard, the mouse, then every controller.
std::vector<DeviceInfo> EnumDevices();
// Devices the input layer itself gives a player (0..3) beside the ones the
// player's assignment names: scripted play's script pad of that number
// (platform/input/script_pads.h); none otherwise.
std::vector<Guid> PlayerDevices(int player);
// A device on an instance identifier; the keyboard and mouse identifiers
// give those devices, any other a controller that reads once a controller
// with that identifier is attached. The caller owns the result.
Device* CreateDevice(const Guid& instance);

// The game window's focus: without it devices cannot be acquired, and losing
// it drops held keys, buttons and queued events.
void SetForeground(bool foreground);
bool Foreground();

// The window layer's raw events.
void OnKey(int keyCode, bool down);
void OnMouseMotion(int dx, int dy);
void OnMouseButton(int button, bool down);

// The key code of a key message's lParam (scan code in bits 16..23, the
// extended flag in bit 24).
int KeyCodeFromKeyMessage(i64 lParam);

}  // namespace Plat::Input
