/*
 * Keeps a dialog's control states in one map by id and turns the OK and Cancel ids into calls of
 * the virtual Ok and Cancel.
 */
#include "launcher/dialog_model.h"

namespace Launcher {

const ControlState* DialogModel::Control(int id) const {
    const auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : &it->second;
}

ControlState& DialogModel::Add(int id, ControlKind kind) {
    // Adding an id twice reuses its state. References stay valid as more controls are added.
    ControlState& state = controls_[id];
    state.kind = kind;
    return state;
}

// Throws std::out_of_range for an unknown id.
ControlState& DialogModel::At(int id) { return controls_.at(id); }

void DialogModel::AddOkCancel() {
    Add(kIdOk, ControlKind::Button).caption = "OK";
    Add(kIdCancel, ControlKind::Button).caption = "Cancel";
}

bool DialogModel::PressedOkOrCancel(int id) {
    if (id == kIdOk) {
        Ok();
        return true;
    }
    if (id == kIdCancel) {
        Cancel();
        return true;
    }
    return false;
}

}  // namespace Launcher
