/*
 * Plugs a software joystick into SDL, so that code reading devices through SDL finds it among the
 * real ones. Attach creates and opens the device, the setters write to the handle it keeps and do
 * nothing without one, and Detach undoes both. A successful Attach holds one reference on SDL's
 * joystick subsystem until Detach. Values set here show up at the next SDL_JoystickUpdate.
 */
#include <SDL2/SDL.h>

#include "platform/input/virtual_controller.h"

namespace Plat::Input {

namespace {

// SDL hands back the object's address that Attach stored in the description; returning 0 reports
// the rumble as done.
int SDLCALL OnRumble(void* userdata, Uint16 low, Uint16 high) {
    static_cast<VirtualController*>(userdata)->rumbleCalls.push_back({low, high});
    return 0;
}

}  // namespace

VirtualController::~VirtualController() { Detach(); }

bool VirtualController::Attach(bool gameController, const char* name) {
    Detach();
    // The device holds the joystick subsystem, so it outlives a restart of
    // the input layer like a real device does.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return false;
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = gameController ? SDL_JOYSTICK_TYPE_GAMECONTROLLER : SDL_JOYSTICK_TYPE_WHEEL;
    desc.naxes = gameController ? SDL_CONTROLLER_AXIS_MAX : 2;
    // Buttons are numbered from 0 and DPAD_RIGHT is 14, so this gives 15 buttons and leaves out
    // SDL's later extras.
    desc.nbuttons = gameController ? SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1 : 8;
    desc.nhats = gameController ? 0 : 1;
    desc.vendor_id = 0x7654;
    desc.product_id = gameController ? 0x0001 : 0x0002;
    desc.name = name;
    desc.userdata = this;
    desc.Rumble = OnRumble;
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) {
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        return false;
    }
    SDL_Joystick* js = SDL_JoystickOpen(index);
    if (!js) {
        SDL_JoystickDetachVirtual(index);
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        return false;
    }
    m_joystick = js;
    m_gameController = gameController;
    // The handle and the kind must be stored by now, since SetAxis needs both. An untouched raw
    // axis at 0 would read as a half-pulled trigger.
    if (gameController) {
        // Released triggers rest at the bottom of their travel.
        SetAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0);
        SetAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
    }
    SDL_JoystickUpdate();
    return true;
}

void VirtualController::Detach() {
    if (!m_joystick) return;
    SDL_Joystick* js = static_cast<SDL_Joystick*>(m_joystick);
    // The id must be read before the close ends the handle's life. It finds the device again
    // below, as device indexes shift when others come or go.
    const SDL_JoystickID id = SDL_JoystickInstanceID(js);
    SDL_JoystickClose(js);
    m_joystick = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_JoystickGetDeviceInstanceID(i) == id) {
            SDL_JoystickDetachVirtual(i);
            break;
        }
    }
    SDL_JoystickUpdate();
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

void VirtualController::SetAxis(int axis, i32 value) {
    if (!m_joystick) return;
    if (m_gameController && (axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT)) {
        // The device's axis covers the whole range; the controller mapping
        // folds it onto the trigger's 0..32767.
        if (value < 0) value = 0;
        if (value > 32767) value = 32767;
        // 0 becomes -32767, 16384 becomes 1 and 32767 stays 32767.
        value = value * 2 - 32767;
    }
    if (value < -32768) value = -32768;
    if (value > 32767) value = 32767;
    SDL_JoystickSetVirtualAxis(static_cast<SDL_Joystick*>(m_joystick), axis, Sint16(value));
}

void VirtualController::SetButton(int button, bool down) {
    if (m_joystick) SDL_JoystickSetVirtualButton(static_cast<SDL_Joystick*>(m_joystick), button, down ? 1 : 0);
}

void VirtualController::SetHat(int hat, u8 bits) {
    if (m_joystick) SDL_JoystickSetVirtualHat(static_cast<SDL_Joystick*>(m_joystick), hat, bits);
}

}  // namespace Plat::Input
