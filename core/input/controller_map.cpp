#include "core/input/controller_map.h"

#include "core/input/controller_map_store.h"
#include "core/input/pad_bindings.h"

namespace ControllerMap {

namespace {

using namespace Plat::Input;

// Game-controller defaults by semantic: steer and lean on the left stick,
// accelerate and brake on the triggers, gears on the shoulders, view and
// glance on Y and X, steering and lean buttons on the d-pad, pause on Start.
struct SemanticControl {
    u32 semantic;
    u32 control;
};
const SemanticControl kControllerDefaults[] = {
    {0x01039202, MakeControl(kControlAxis, kTriggerRight)},
    {0x01041203, MakeControl(kControlAxis, kTriggerLeft)},
    {0x01008A01, MakeControl(kControlAxis, kLeftX)},
    {0xFF014201, MakeControl(kControlAxis, kLeftY)},
    {0x0100CCE4, MakeControl(kControlButton, kButtonDpadLeft)},
    {0x0100CCEC, MakeControl(kControlButton, kButtonDpadRight)},
    {0x81000420, MakeControl(kControlButton, kButtonDpadUp)},
    {0x8100042E, MakeControl(kControlButton, kButtonDpadDown)},
    {0x01000C01, MakeControl(kControlButton, kButtonRightShoulder)},
    {0x01000C02, MakeControl(kControlButton, kButtonLeftShoulder)},
    {0x01001C03, MakeControl(kControlButton, kButtonY)},
    {0xFF004400, MakeControl(kControlButton, kButtonX)},
    {0x81000401, MakeControl(kControlButton, kButtonStart)},
};

// Plain joysticks (wheels and sticks SDL does not know): steer on the first
// axis, the combined accelerate and brake on the second, the rest on the
// hat and the first buttons.
const SemanticControl kJoystickDefaults[] = {
    {0x01008A01, MakeControl(kControlAxis, 0)},
    {0x01014A04, MakeControl(kControlAxis, 1)},
    {0x0100CCE4, MakeControl(kControlHat, 3)},
    {0x0100CCEC, MakeControl(kControlHat, 1)},
    {0x81000420, MakeControl(kControlHat, 0)},
    {0x8100042E, MakeControl(kControlHat, 2)},
    {0x01000C01, MakeControl(kControlButton, 5)},
    {0x01000C02, MakeControl(kControlButton, 4)},
    {0x01001C03, MakeControl(kControlButton, 3)},
    {0xFF004400, MakeControl(kControlButton, 2)},
    {0x81000401, MakeControl(kControlButton, 7)},
};

template <size_t N>
u32 Lookup(const SemanticControl (&table)[N], u32 semantic) {
    for (const SemanticControl& e : table) {
        if (e.semantic == semantic) return e.control;
    }
    return 0;
}

}  // namespace

u32 DefaultControl(DeviceKind kind, i32 entry) {
    if (entry < 0 || entry >= ActionFormat::kActionCount) return 0;
    const u32 semantic = ActionFormat::kActions[entry].semantic;
    switch (kind) {
    case DeviceKind::Keyboard:
        // Keyboard semantics carry the key's scan code in the low byte.
        if ((semantic & 0xFFFFFF00u) == 0x81000400u) return MakeControl(kControlKey, semantic & 0xFF);
        return 0;
    case DeviceKind::Mouse:
        if (semantic == 0x82000300u) return MakeControl(kControlAxis, 0);
        if (semantic == 0x82000304u) return MakeControl(kControlAxis, 1);
        return 0;
    case DeviceKind::Controller: return Lookup(kControllerDefaults, semantic);
    case DeviceKind::Joystick: return Lookup(kJoystickDefaults, semantic);
    }
    return 0;
}

ActionRange RangeOf(u32 action) {
    if (action <= 1) return ActionRange::Pedal;
    if (action == PadBindings::kFrontBrakeAction || action == PadBindings::kRearBrakeAction) return ActionRange::Pedal;
    if (action <= 6) return ActionRange::Axis;
    if (action == 21 || action == 22) return ActionRange::Motion;
    return ActionRange::Button;
}

std::vector<Binding> Build(DeviceKind kind, const Guid& device, const char* userName,
                           const ControllerMapStore* store) {
    std::vector<Binding> out;
    for (i32 entry = 0; entry < ActionFormat::kActionCount; ++entry) {
        u32 control = DefaultControl(kind, entry);
        if (store) store->Find(userName, device, entry, &control);
        if (control == 0) continue;
        const u32 action = ActionFormat::kActions[entry].action;
        out.push_back({control, action, RangeOf(action)});
    }
    return out;
}

}  // namespace ControllerMap
