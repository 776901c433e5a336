// A virtual game controller or joystick for tests and the pad monitor: it
// appears to the controller backend like a plugged-in device, takes its
// control values from the caller and records the rumble calls it gets.
#pragma once

#include <vector>

#include "platform/input/input.h"

namespace Plat::Input {

class VirtualController {
public:
    struct RumbleCall {
        u16 low;   // the large, slow motor
        u16 high;  // the small, fast motor
    };

    VirtualController() = default;
    ~VirtualController();
    VirtualController(const VirtualController&) = delete;
    VirtualController& operator=(const VirtualController&) = delete;

    // A game controller (standard axes and buttons) or a plain joystick with
    // two axes, eight buttons and a hat. False when the backend has no
    // virtual devices.
    bool Attach(bool gameController, const char* name = "Virtual pad");
    void Detach();
    bool IsAttached() const { return m_joystick != nullptr; }

    // Axes in the numbering of the device kind; game-controller triggers
    // take 0..32767, other axes -32768..32767.
    void SetAxis(int axis, i32 value);
    void SetButton(int button, bool down);
    void SetHat(int hat, u8 bits);

    std::vector<RumbleCall> rumbleCalls;

private:
    void* m_joystick = nullptr;  // SDL_Joystick*
    bool m_gameController = false;
};

}  // namespace Plat::Input
