// Room core/input: the pads and their state, input devices and history, the
// keyboard, controller configuration, the mapping store, the players' pad
// bindings, and rumble.
// This header is the room's front door.
//
// The four local players' pads. A pad gathers the devices its player's
// controller assignment names, reads them once a step, merges them into one
// pad state and derives pressed edges, auto-repeat, hold times and idle time
// from it. Game code reads the pad states; replays record them with a delta
// coding; force feedback drives the pads' rumble motors.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/input/pad_bindings.h"
#include "core/input/rumble_effect.h"
#include "core/types.h"
#include "platform/input/input.h"

struct ByteBuffer;
struct Pad;

// The buttons word of a pad state.
namespace PadButton {
constexpr u32 kShiftUp = 0x1;     // one step per press
constexpr u32 kShiftDown = 0x2;   // one step per press
constexpr u32 kView = 0x4;        // held
constexpr u32 kAction12 = 0x8;    // held
constexpr u32 kLeft = 0x10;
constexpr u32 kRight = 0x20;
constexpr u32 kUp = 0x40;
constexpr u32 kDown = 0x80;
constexpr u32 kSelect = 0x100;
constexpr u32 kBack = 0x200;
constexpr u32 kThird = 0x400;
constexpr u32 kNoControl = 0x1000;  // no device sets it
constexpr u32 kEscape = 0x4000;
constexpr u32 kUp2 = 0x10000;
constexpr u32 kDown2 = 0x20000;
constexpr u32 kLeft2 = 0x40000;
constexpr u32 kRight2 = 0x80000;
constexpr u32 kEnd = 0x100000;
constexpr u32 kC = 0x4000000;
constexpr u32 kV = 0x8000000;
constexpr u32 kDelete = 0x10000000;
}  // namespace PadButton

// What devices produce, pads merge and replays record (20 bytes).
struct PadState {
    u32 buttons = 0;
    i8 steer = 0;       // -127..127
    i8 secondAxis = 0;  // -127..127, positive up or forward
    u8 accelerate = 0;
    u8 brake = 0;
    u8 extra[2] = {};
    u8 spare[2] = {};
    i8 stick[4] = {};  // first stick x, y, second stick x, y; positive y up
    u8 trigger[2] = {};
    u8 spare2[2] = {};

    static void Clear(PadState* state);
    // Buttons OR; the signed values summed and limited to -127..127, the
    // unsigned ones summed and limited to 255.
    static void Merge(PadState* into, const PadState& from);
    // Pressed, repeat, hold counters and idle time of the pad from its state;
    // with dpadToStick the first stick follows the direction buttons.
    static void Update(Pad* pad, bool dpadToStick);
    // Replay coding: a full record (previous buttons, then buttons and the
    // eight bytes after) or a delta record against the last written copy.
    // False when the buffer is full.
    static bool Write(Pad* pad, ByteBuffer* buffer, bool full);
    // False when the buffer ends inside the record (nothing is changed then).
    static bool Read(Pad* pad, ByteBuffer* buffer, bool full);
};
static_assert(sizeof(PadState) == 20);

// Held flags of the action-mapped controls.
namespace HeldFlag {
constexpr u32 kAccelerate = 0x1, kBrake = 0x2, kSteerLeft = 0x4, kSteerRight = 0x8, kSecondUp = 0x10,
              kSecondDown = 0x20, kShiftUp = 0x40, kShiftDown = 0x80, kView = 0x100, kAction12 = 0x200,
              kExtra1 = 0x400, kExtra2 = 0x800, kEscape = 0x1000;
}

// One device of a pad: a platform device read through its action map
// (record A, axes; record B, buttons) and raw (B), merged into record C.
class InputDevice {
public:
    enum class Kind { Keyboard, Controller, Mouse };

    // Opens the device on an instance identifier and gives it its action map
    // for the pad's user name; a device that cannot be opened stays without
    // a platform device and is skipped.
    InputDevice(const Plat::Input::Guid& instance, const char* userName);
    ~InputDevice();
    InputDevice(const InputDevice&) = delete;
    InputDevice& operator=(const InputDevice&) = delete;

    void Poll();
    void ReadAction();
    // By kind: keyboard, game controller, mouse.
    void ReadRaw();
    void Release();
    // Forgets held controls and values (focus lost).
    void ClearState();
    bool Attached() const;
    // The action map the device was given (defaults and the user's store,
    // and on a game controller the player's pad bindings).
    const std::vector<Plat::Input::Binding>& Bindings() const { return m_bindings; }
    // The player's pad bindings (core/input/pad_bindings.h; 18 binding
    // actions), or null when none apply: a change makes the map again.
    void UsePadBindings(const i32* actions);

    Kind kind = Kind::Keyboard;
    PadState recordA;
    PadState recordB;
    PadState recordC;
    u32 held = 0;
    // The left and right triggers as the hands hold them (0..255), whatever
    // the maps make of them: a game controller's trigger axes, the
    // keyboard's left and right Control keys (0 or 255).
    u8 handTriggers[2] = {};
    // The buttons of the last poll: a button in record C that is not in it
    // was pressed on this device.
    u32 lastButtons = 0;
    f32 mouseAccumX = 0;
    f32 mouseAccumY = 0;
    std::unique_ptr<Plat::Input::Device> device;
    RumbleMotors motors;
    RumbleEffect smallEffect;
    RumbleEffect largeEffect;

private:
    void BuildMap();
    void ReadKeyboard();
    void ReadMouse();
    void ReadController();
    void Dispatch(u32 action, i32 value);
    void HeldButton(u32 flag, u32 bit, bool press);

    Plat::Input::Guid m_instance;
    std::string m_userName;
    std::vector<Plat::Input::Binding> m_bindings;
    Plat::Input::DeviceKind m_mappedKind = Plat::Input::DeviceKind::Keyboard;
    bool m_padBindingsOn = false;
    i32 m_padBindings[PadBindings::kControls] = {};
};

struct Pad {
    PadState state;
    u32 pressed = 0;          // buttons that went down this step
    u32 previousButtons = 0;
    u32 repeat = 0;           // pressed plus auto-repeat pulses
    u16 hold[16] = {};        // steps held (at most 0xFFFE), 0xFFFF while released
    i32 idleSteps = 0;
    i32 rumbleAge = 0;        // steps since the last rumble command
    u8 triggers[2] = {};      // left and right as held: the devices' hand triggers, the larger of each
    i32 index = 0;
    PadState lastWritten;     // as last written to or read from a replay
    std::vector<std::unique_ptr<InputDevice>> devices;
    char name[32] = {};       // "PLAYER n": the user name of the action maps
    i32 playerIndex = 0;
    i32 assignedCount = 0;
    Plat::Input::Guid assigned[4];

    bool Init(i32 padIndex);
    void Poll();
    // True when one of the pad's devices is attached.
    bool IsConnected() const;
    // True when one of the pad's devices has rumble motors.
    bool CanRumble() const;
    bool Slot3() const { return false; }
    // Levels 0..1 of the small (fast) and large (slow) motor for every device.
    void SetRumble(f32 small, f32 large);
    void AddDevice(const Plat::Input::Guid& instance);
    bool HasKeyboard() const;
};

namespace Pads {
constexpr i32 kMaxPads = 4;

// Creates the action format and the four pads (game initialisation).
void Init();
// Polls every pad once per step, before the mode's update.
void Update();
// Clears every pad's state and its devices' held controls (focus lost).
void ClearStates();
// Releases the pads and their devices (the end of the run; tests).
void Shutdown();

i32 Count();
Pad* Get(i32 index);
// The smallest idle count of all pads; 0x7FFFFFFF when there are none.
i32 MinIdle();
// While "rumble/on": the pad's rumble age to 0 and its motors to the levels.
void SendRumble(Pad* pad, f32 small, f32 large);
// SendRumble on every pad.
void SendToAll(f32 small, f32 large);

// Whether button prompts should name keyboard keys: the device a button was
// last pressed on, of any pad, was a keyboard or a mouse; before any press,
// when no game controller is attached to any pad.
bool KeyboardPrompts();
// A button pressed on a device of the kind (the pads' poll tells it).
void NotePress(InputDevice::Kind kind);
// Whether a player's pad is played from the keyboard: it has no game
// controller attached (its keyboard and mouse are what is left). False for
// a player without a pad.
bool KeyboardPad(i32 player);

// Set while text entry holds the keyboard: Space does not select.
extern u32 textEntry;
// When set, called for every pad after its devices are merged and before
// its edges are worked out, to add what it fills in (the autopilot's
// computer rider); a pad it fills counts as connected unless
// fillerConnects is cleared (the game's autopilot rides the pads the player
// has, so the sign-on still sees only the attached ones).
using Filler = void (*)(i32 pad, PadState* state);
extern Filler filler;
extern bool fillerConnects;
// Set while a typed character has just moved a text entry's cursor onto its
// done key: a Return (or keypad Enter) held down since then does not
// select, so a key held while typing does not finish the line under the
// cursor. The keyboard clears it when neither key is down: the next press
// of Return selects.
extern u32 confirmSuppressed;
// Called when the music key goes down; the sound code decides what it does.
extern void (*musicKeyHook)();
}  // namespace Pads
