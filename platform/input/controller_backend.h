// What a controller backend supplies to the input layer: the attached game
// controllers and joysticks, each read as a snapshot of its controls.
#pragma once

#include <vector>

#include "platform/input/input.h"

namespace Plat::Input {

struct ControllerSnapshot {
    // Game controllers number their axes and buttons as ControllerAxis and
    // ControllerButton; plain joysticks as the device does.
    bool gameController = false;
    int axisCount = 0;
    i32 axes[8] = {};  // -32768..32767 (game-controller triggers 0..32767)
    int buttonCount = 0;
    u8 buttons[32] = {};  // 1 while held
    int hatCount = 0;
    u8 hats[4] = {};  // bits 1 up, 2 right, 4 down, 8 left
};

struct ControllerInfo {
    Guid instance;
    bool gameController = false;
    char name[64] = {};
};

class ControllerPort {
public:
    virtual ~ControllerPort() = default;
    virtual bool Attached() = 0;
    virtual bool Read(ControllerSnapshot* out) = 0;
    virtual bool CanRumble() = 0;
    virtual bool Rumble(u16 lowFrequency, u16 highFrequency) = 0;
};

class ControllerBackend {
public:
    virtual ~ControllerBackend() = default;
    // Brings device lists and states up to date (once per poll round).
    virtual void Update() = 0;
    // The attached controllers in enumeration order.
    virtual std::vector<ControllerInfo> Enumerate() = 0;
    // Opens the attached controller with that identifier; null when none is.
    virtual ControllerPort* Open(const Guid& instance) = 0;
    // Changes whenever a controller comes or goes.
    virtual u32 Generation() = 0;
};

// The SDL backend, or null when SDL's controller support cannot start.
ControllerBackend* CreateSdlControllerBackend();
// No controllers at all.
ControllerBackend* CreateNullControllerBackend();

// A controller's instance identifier: a digest of the backend's identifier
// of the model (stable across runs), vendor and product, and the ordinal
// among attached controllers of the same model in enumeration order, so the
// same devices plugged in the same order get the same identifiers.
Guid MakeInstanceGuid(const u8 modelId[16], u16 vendor, u16 product, u32 ordinal);

}  // namespace Plat::Input
