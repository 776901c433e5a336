/*
 * Joins a player's devices into one pad state per step. Init builds the device list from the
 * player's assigned identifiers and then from those the input layer supplies. Poll gives each
 * device the current bindings, polls it and merges its recordC into state, and the connection and
 * rumble methods walk the same list. Init must write the name before adding devices, because each
 * one is constructed with it and looks up its mappings under it.
 */
#include <algorithm>
#include <cstdio>

#include "core/input/controller_config.h"
#include "core/input/controller_map_store.h"
#include "core/shell/log.h"
#include "core/input/pads.h"
#include "core/tweak/tweak_kinds.h"

// Set to a pad's index to have that pad report its devices and their action
// maps to the log once.
static TweakInt g_reportController("pc/input/report_controller", -1, -1, 4);

bool Pad::Init(i32 padIndex) {
    index = padIndex;
    playerIndex = padIndex;
    PadState::Clear(&state);
    PadState::Clear(&lastWritten);
    pressed = previousButtons = repeat = 0;
    for (u16& h : hold) h = 0xFFFF;
    rumbleAge = 0;
    devices.clear();
    std::snprintf(name, sizeof name, "%s", Controller::UserName(padIndex).c_str());
    assignedCount = Controller::AssignedCount(playerIndex);
    for (i32 c = 0; c < assignedCount; ++c) {
        assigned[c] = Controller::AssignedGuid(playerIndex, c);
        AddDevice(assigned[c]);
    }
    // Devices the input layer gives the player itself (scripted play's pads).
    for (const Plat::Input::Guid& instance : Plat::Input::PlayerDevices(playerIndex)) AddDevice(instance);
    return true;
}

void Pad::AddDevice(const Plat::Input::Guid& instance) {
    devices.push_back(std::make_unique<InputDevice>(instance, name));
}

bool Pad::HasKeyboard() const {
    for (const auto& d : devices) {
        if (d->kind == InputDevice::Kind::Keyboard) return true;
    }
    return false;
}

void Pad::Poll() {
    // The player's own pad bindings, while a profile is signed on for the
    // player: a device makes its map again only when they changed.
    i32 bindings[PadBindings::kControls];
    const bool bound = PadBindings::Read(index, bindings);
    for (const auto& d : devices) d->UsePadBindings(bound ? bindings : nullptr);

    PadState::Clear(&state);
    triggers[0] = triggers[1] = 0;
    for (const auto& d : devices) {
        d->Poll();
        // Only bits missing from this device's previous record count as a press, so a held button
        // is noted once: 0b0110 now against 0b0100 before leaves 0b0010.
        if (d->recordC.buttons & ~d->lastButtons) Pads::NotePress(d->kind);
        d->lastButtons = d->recordC.buttons;
        PadState::Merge(&state, d->recordC);
        // With several devices the strongest pull on each side wins.
        for (i32 side = 0; side < 2; ++side) triggers[side] = std::max(triggers[side], d->handTriggers[side]);
    }
    // The filler runs after the devices are merged and before Update, so Update works on whatever
    // it put into the state.
    if (Pads::filler) Pads::filler(index, &state);
    PadState::Update(this, false);
    if (g_reportController.value == index) {
        for (const auto& d : devices) {
            const char* kind = d->kind == InputDevice::Kind::Keyboard ? "keyboard"
                               : d->kind == InputDevice::Kind::Mouse  ? "mouse"
                                                                      : "controller";
            Log::Printf("Pad %d: %s, %s\n", int(index), kind, d->Attached() ? "attached" : "not attached");
            // The device's action map as its user's mappings made it.
            for (const Plat::Input::Binding& b : d->Bindings()) {
                Log::Printf("Pad %d: %s -> action %u\n", int(index), ControllerMapStore::ControlText(b.control).c_str(),
                            unsigned(b.action));
            }
        }
        g_reportController.Set(-1);
    }
}

bool Pad::IsConnected() const {
    // With both set, a pad counts as connected even if it has no device attached.
    if (Pads::filler && Pads::fillerConnects) return true;
    for (const auto& d : devices) {
        if (d->Attached()) return true;
    }
    return false;
}

bool Pad::CanRumble() const {
    for (const auto& d : devices) {
        if (d->kind == InputDevice::Kind::Controller && d->device && d->device->CanRumble()) return true;
    }
    return false;
}

void Pad::SetRumble(f32 small, f32 large) {
    for (const auto& d : devices) {
        // Both results are stored before the test, because calling SetLevel inside the || would
        // skip the large motor whenever the small one had changed. One send then carries both
        // levels.
        const bool smallChanged = d->smallEffect.SetLevel(small);
        const bool largeChanged = d->largeEffect.SetLevel(large);
        if (smallChanged || largeChanged) RumbleEffect::Send(d->device.get(), d->motors);
    }
}
