/*
 * Turns a player's bindings, one action for each pad control, into entries of a device's action
 * map. One table gives the input code of each pad control, the other the number
 * InputDevice::Dispatch switches on for each binding action. The bindings come from a callback;
 * while none is set Read returns false, and Pad::Poll then turns the pad bindings off.
 */
#include "core/input/pad_bindings.h"

#include <algorithm>

#include "core/input/controller_map.h"

namespace PadBindings {

namespace {

using namespace Plat::Input;

// Indexed like the actions array given to Apply, so the row order is part of what a binding means.
const u32 kPadControls[kControls] = {
    MakeControl(kControlAxis, kLeftX),
    MakeControl(kControlAxis, kLeftY),
    MakeControl(kControlAxis, kRightX),
    MakeControl(kControlAxis, kRightY),
    MakeControl(kControlButton, kButtonLeftStick),
    MakeControl(kControlButton, kButtonRightStick),
    MakeControl(kControlButton, kButtonA),
    MakeControl(kControlButton, kButtonB),
    MakeControl(kControlButton, kButtonX),
    MakeControl(kControlButton, kButtonY),
    MakeControl(kControlButton, kButtonLeftShoulder),
    MakeControl(kControlButton, kButtonRightShoulder),
    MakeControl(kControlAxis, kTriggerLeft),
    MakeControl(kControlAxis, kTriggerRight),
    MakeControl(kControlButton, kButtonDpadLeft),
    MakeControl(kControlButton, kButtonDpadRight),
    MakeControl(kControlButton, kButtonDpadUp),
    MakeControl(kControlButton, kButtonDpadDown),
};

// By binding action: none, gear up, gear down, change view, rear view,
// turn, rider, accelerate, brake, accelerate and brake, front brake, rear
// brake, turn left, turn right, lean forwards, lean backwards.
const i32 kReaderActions[kActions] = {-1, 7, 8, 11, 12, 3, 4, 13, 14, 2, i32(kFrontBrakeAction),
                                      i32(kRearBrakeAction), 15, 16, 17, 18};

Source g_source = nullptr;

}  // namespace

// An index out of range gives 0, the value that stands for no control.
u32 ControlOf(i32 padControl) { return padControl >= 0 && padControl < kControls ? kPadControls[padControl] : 0; }

i32 ReaderActionOf(i32 bindingAction) {
    return bindingAction >= 0 && bindingAction < kActions ? kReaderActions[bindingAction] : -1;
}

void SetSource(Source source) { g_source = source; }

bool Read(i32 player, i32 actions[kControls]) { return g_source && g_source(player, actions); }

void Apply(const i32 actions[kControls], std::vector<Binding>* map) {
    const auto isPadControl = [](const Binding& b) {
        return std::find(std::begin(kPadControls), std::end(kPadControls), b.control) != std::end(kPadControls);
    };
    // The pad's controls are all taken out first, so one bound to nothing does not keep its
    // earlier mapping. Entries for other controls stay.
    map->erase(std::remove_if(map->begin(), map->end(), isPadControl), map->end());
    for (i32 i = 0; i < kControls; ++i) {
        const i32 action = ReaderActionOf(actions[i]);
        if (action < 0) continue;
        // For example, actions[6] = 1 maps button A to action 7, the gear-up case.
        map->push_back({kPadControls[i], u32(action), ControllerMap::RangeOf(u32(action))});
    }
}

}  // namespace PadBindings
