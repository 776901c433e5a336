// Controllers through SDL: devices SDL knows as game controllers are read
// through the game-controller interface (standard axes and buttons), every
// other joystick as plain axes, buttons and hats.
#include <SDL2/SDL.h>

#include <cstring>

#include "platform/input/controller_backend.h"
#include "platform/time.h"

namespace Plat::Input {

namespace {

// The most a single rumble call may last; the input layer refreshes it.
constexpr Uint32 kRumbleMs = 0xFFFF;

class SdlPort final : public ControllerPort {
public:
    SdlPort(SDL_GameController* gc, SDL_Joystick* js) : gc_(gc), js_(js) {}
    ~SdlPort() override {
        if (gc_) {
            SDL_GameControllerClose(gc_);
        } else if (js_) {
            SDL_JoystickClose(js_);
        }
    }

    bool Attached() override { return js_ && SDL_JoystickGetAttached(js_); }

    bool Read(ControllerSnapshot* out) override {
        if (!Attached()) return false;
        *out = ControllerSnapshot();
        if (gc_) {
            out->gameController = true;
            out->axisCount = kAxisCount;
            for (int i = 0; i < int(kAxisCount); ++i) {
                out->axes[i] = SDL_GameControllerGetAxis(gc_, SDL_GameControllerAxis(i));
            }
            out->buttonCount = kButtonCount;
            for (int i = 0; i < int(kButtonCount); ++i) {
                out->buttons[i] = SDL_GameControllerGetButton(gc_, SDL_GameControllerButton(i)) ? 1 : 0;
            }
            return true;
        }
        out->axisCount = SDL_JoystickNumAxes(js_);
        if (out->axisCount > 8) out->axisCount = 8;
        if (out->axisCount < 0) out->axisCount = 0;
        for (int i = 0; i < out->axisCount; ++i) out->axes[i] = SDL_JoystickGetAxis(js_, i);
        out->buttonCount = SDL_JoystickNumButtons(js_);
        if (out->buttonCount > 32) out->buttonCount = 32;
        if (out->buttonCount < 0) out->buttonCount = 0;
        for (int i = 0; i < out->buttonCount; ++i) out->buttons[i] = SDL_JoystickGetButton(js_, i) ? 1 : 0;
        out->hatCount = SDL_JoystickNumHats(js_);
        if (out->hatCount > 4) out->hatCount = 4;
        if (out->hatCount < 0) out->hatCount = 0;
        for (int i = 0; i < out->hatCount; ++i) out->hats[i] = SDL_JoystickGetHat(js_, i);
        return true;
    }

    bool CanRumble() override { return Attached() && SDL_JoystickHasRumble(js_); }

    bool Rumble(u16 low, u16 high) override {
        if (!Attached()) return false;
        return SDL_JoystickRumble(js_, low, high, kRumbleMs) == 0;
    }

private:
    SDL_GameController* gc_;
    SDL_Joystick* js_;
};

class SdlControllerBackend final : public ControllerBackend {
public:
    bool Start() {
        // The input layer decides about focus itself; without this hint SDL
        // would drop controller changes while another window has the focus.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return false;
        // States are read, not events: the backend updates SDL itself.
        SDL_GameControllerEventState(SDL_IGNORE);
        SDL_JoystickEventState(SDL_IGNORE);
        started_ = true;
        Update();
        return true;
    }

    ~SdlControllerBackend() override {
        if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }

    void Update() override {
        // With a device attached its state is read every update. With none,
        // SDL's update only looks for one being plugged in, and each look
        // polls the device monitor with system calls, which cost a program
        // that steps far faster than real time (the race program, tests) a
        // good share of each step: at most one look every few milliseconds.
        const i64 now = Plat::PerfCounter();
        if (SDL_NumJoysticks() > 0 || now >= nextLook_) {
            SDL_JoystickUpdate();
            nextLook_ = now + kLookEvery;
        }
        // A digest of the attached instances: it changes when one comes or goes.
        u32 digest = 2166136261u;
        const int n = SDL_NumJoysticks();
        for (int i = 0; i < n; ++i) {
            digest ^= u32(SDL_JoystickGetDeviceInstanceID(i));
            digest *= 16777619u;
        }
        digest ^= u32(n);
        if (digest != digest_) {
            digest_ = digest;
            ++generation_;
        }
    }

    std::vector<ControllerInfo> Enumerate() override {
        std::vector<ControllerInfo> out;
        std::vector<SDL_JoystickGUID> models;
        const int n = SDL_NumJoysticks();
        for (int i = 0; i < n; ++i) {
            const SDL_JoystickGUID model = SDL_JoystickGetDeviceGUID(i);
            u32 ordinal = 0;
            for (const SDL_JoystickGUID& m : models) {
                if (std::memcmp(m.data, model.data, 16) == 0) ++ordinal;
            }
            models.push_back(model);
            ControllerInfo info;
            info.instance = MakeInstanceGuid(model.data, SDL_JoystickGetDeviceVendor(i),
                                             SDL_JoystickGetDeviceProduct(i), ordinal);
            info.gameController = SDL_IsGameController(i) == SDL_TRUE;
            const char* name = SDL_JoystickNameForIndex(i);
            std::strncpy(info.name, name ? name : "Controller", sizeof(info.name) - 1);
            out.push_back(info);
        }
        return out;
    }

    ControllerPort* Open(const Guid& instance) override {
        const std::vector<ControllerInfo> list = Enumerate();
        for (size_t i = 0; i < list.size(); ++i) {
            if (!SameGuid(list[i].instance, instance)) continue;
            if (list[i].gameController) {
                SDL_GameController* gc = SDL_GameControllerOpen(int(i));
                if (gc) return new SdlPort(gc, SDL_GameControllerGetJoystick(gc));
            }
            SDL_Joystick* js = SDL_JoystickOpen(int(i));
            if (js) return new SdlPort(nullptr, js);
            return nullptr;
        }
        return nullptr;
    }

    u32 Generation() override { return generation_; }

private:
    // Performance-counter ticks (nanoseconds) between looks for a device.
    static constexpr i64 kLookEvery = 4'000'000;
    bool started_ = false;
    i64 nextLook_ = 0;
    u32 digest_ = 0;
    u32 generation_ = 1;
};

}  // namespace

ControllerBackend* CreateSdlControllerBackend() {
    auto* backend = new SdlControllerBackend();
    if (backend->Start()) return backend;
    delete backend;
    return nullptr;
}

}  // namespace Plat::Input
