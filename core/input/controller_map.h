// The action map of a device: for every entry of the action table the
// control that drives it. Defaults come from the entry's semantic and the
// device's kind; the user's store replaces them entry by entry.
#pragma once

#include <vector>

#include "core/input/controller_record.h"
#include "platform/input/input.h"

class ControllerMapStore;

namespace ControllerMap {

// The default control of entry 0..30 for a kind of device; 0 for none.
u32 DefaultControl(Plat::Input::DeviceKind kind, i32 entry);
// How an action number's values are delivered: 0..255 for the separate
// accelerate and brake axes and the pad bindings' two brakes (23, 24),
// -127..127 for other axes, relative motion for
// the mouse actions, press and release for the rest.
Plat::Input::ActionRange RangeOf(u32 action);
// The bindings of a device for a user: defaults, then the store's entries
// for that user and device (store may be null).
std::vector<Plat::Input::Binding> Build(Plat::Input::DeviceKind kind, const Guid& device, const char* userName,
                                        const ControllerMapStore* store);

}  // namespace ControllerMap
