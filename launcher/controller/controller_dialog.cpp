/*
 * Edits a private copy of the caller's choices and rebuilds its lists from that copy after every
 * selection. The chosen device leads to a player through its user name; device, player and entry
 * together decide which control is shown or changed. Open must run before selections arrive,
 * because it fills the copy. The caller's ControllerChoices is held by reference, so it has to
 * outlive the dialog, and only Ok writes to it.
 */
#include "launcher/controller/controller_dialog.h"

#include <algorithm>

#include "core/input/controller_map.h"
#include "launcher/controller/control_names.h"
#include "launcher/controller/controller_assignment.h"

namespace Launcher {

namespace CdId = ControllerDialogId;

namespace {

// The text naming each game action number (0..22).
const LauncherText kActionTexts[] = {
    46, 47, 48, 49, 52, 55, 56,  // 0..6: the axes
    57, 58, 55, 56, 59, 60,      // 7..12: shift up and down, brakes, view, glance
    46, 47, 50, 51, 53, 54,      // 13..18: pedals, steering and lean as buttons
    80, 81, 49, 52,              // 19..22: skip song, pause, the mouse's steering and lean
};

// The kind of control an entry stands for, by its semantic: keys and the
// mouse have semantics of their own; of the rest, actions 0..6 are axes.
LauncherText ControlKindText(const ActionEntry& entry) {
    // The mouse test compares the top byte, the key test the upper three bytes, so 0x8100041E
    // counts as a key. Both come before the action test, or a key entry for action 0 would be
    // called an axis.
    if ((entry.semantic & 0xFF000000u) == 0x82000000u) return TextId::kMouseControl;
    if ((entry.semantic & 0xFFFFFF00u) == 0x81000400u) return TextId::kKeyControl;
    return entry.action <= 6 ? TextId::kAxisControl : TextId::kButtonControl;
}

}  // namespace

std::string ControllerDialog::ActionName(const Texts& texts, int entry) {
    if (entry < 0 || entry >= ActionFormat::kActionCount) return {};
    const ActionEntry& e = ActionFormat::kActions[entry];
    // An action number beyond the text table gives an empty name instead of a read past its end.
    if (e.action >= sizeof kActionTexts / sizeof kActionTexts[0]) return {};
    return texts.Get(kActionTexts[e.action]) + " (" + texts.Get(ControlKindText(e)) + ")";
}

ControllerDialog::ControllerDialog(LauncherSession& session, ControllerChoices& choices)
    : DialogModel(CdId::kResource), session_(session), choices_(choices) {
    SetTitle(session.texts.Get(TextId::kConfigureControllers));
    Add(CdId::kDevice, ControlKind::DropDown);
    Add(CdId::kPlayerLabel, ControlKind::Label).caption = session.texts.Get(TextId::kPlayer);
    Add(CdId::kPlayer, ControlKind::DropDown);
    Add(CdId::kAction, ControlKind::DropDown);
    Add(CdId::kControl, ControlKind::DropDown);
    AddOkCancel();
}

void ControllerDialog::Open() {
    working_ = choices_;
    // Gives every device a name slot, empty for nobody, since the other methods index userNames by
    // device without checking its size.
    working_.userNames.resize(working_.devices.size());
    device_ = 0;
    entry_ = 0;
    Refresh();
}

// With no devices attached, device_ is still 0, and the range check turns that into -1.
int ControllerDialog::ChosenPlayer() const {
    if (device_ < 0 || device_ >= int(working_.devices.size())) return -1;
    const std::string& name = working_.userNames[std::size_t(device_)];
    if (name.empty()) return -1;
    return ControllerAssignment::PlayerOfUserName(name, session_.texts.Get(TextId::kPlayer));
}

// The default goes in first and Find replaces it when the store has a mapping for this player,
// device and entry. device_ is not checked here, so callers first make sure that ChosenPlayer gave
// a player.
u32 ControllerDialog::ControlOf(int player, int entry) const {
    const Plat::Input::DeviceInfo& d = working_.devices[std::size_t(device_)];
    u32 control = ControllerMap::DefaultControl(d.kind, entry);
    working_.store.Find(Controller::UserName(player).c_str(), d.instance, entry, &control);
    return control;
}

void ControllerDialog::Refresh() {
    const Texts& t = session_.texts;
    const std::string playerWord = t.Get(TextId::kPlayer);

    ControlState& devices = At(CdId::kDevice);
    devices.entries.clear();
    for (std::size_t i = 0; i < working_.devices.size(); ++i) {
        std::string name = working_.devices[i].name;
        // Two devices of one model are told apart by their place.
        for (std::size_t j = 0; j < working_.devices.size(); ++j) {
            // The comparison uses the unchanged names, so every twin gets a number: "Pad",
            // "Mouse", "Pad" becomes "Pad (1)", "Mouse", "Pad (3)".
            if (j != i && name == working_.devices[j].name) {
                name += " (" + std::to_string(i + 1) + ")";
                break;
            }
        }
        devices.entries.push_back(name);
    }
    devices.selection = working_.devices.empty() ? -1 : device_;

    const int player = ChosenPlayer();
    ControlState& players = At(CdId::kPlayer);
    players.entries = {t.Get(TextId::kNoneWord)};
    for (int p = 0; p < Controller::kPlayers; ++p) players.entries.push_back(ControllerAssignment::DisplayName(playerWord, p));
    // Entry 0 is the word for none, so player -1 selects entry 0 and player 2 selects entry 3.
    players.selection = working_.devices.empty() ? -1 : player + 1;
    players.enabled = !working_.devices.empty();

    // A device given to nobody has no mappings to show.
    ControlState& actions = At(CdId::kAction);
    ControlState& controls = At(CdId::kControl);
    actions.entries.clear();
    controls.entries.clear();
    controls_.clear();
    actions.enabled = controls.enabled = player >= 0;
    if (player < 0) {
        actions.selection = controls.selection = -1;
        return;
    }
    const Plat::Input::DeviceKind kind = working_.devices[std::size_t(device_)].kind;
    for (int e = 0; e < ActionFormat::kActionCount; ++e) {
        actions.entries.push_back(ActionName(t, e) + ": " + ControlNames::Name(kind, ControlOf(player, e)));
    }
    actions.selection = entry_;
    // Kept in step with the list's entries, so that SelectionChange can turn an index back into a
    // control.
    controls_ = ControlNames::Choices(kind);
    const u32 current = ControlOf(player, entry_);
    for (u32 c : controls_) controls.entries.push_back(ControlNames::Name(kind, c));
    const auto it = std::find(controls_.begin(), controls_.end(), current);
    // A mapped control that is not among the choices shows as no selection; the mapping itself
    // stays as it is.
    controls.selection = it == controls_.end() ? -1 : int(it - controls_.begin());
}

void ControllerDialog::Command(int id) { PressedOkOrCancel(id); }

// An index out of range changes nothing, and the Refresh at the end puts the lists back to what
// the working copy holds.
void ControllerDialog::SelectionChange(int id, int index) {
    switch (id) {
    case CdId::kDevice:
        if (index >= 0 && index < int(working_.devices.size())) device_ = index;
        break;
    case CdId::kPlayer:
        // Index 0 is none, hence the upper bound includes kPlayers. The check on device_ matters
        // when no device is attached. Mappings are stored per player, so those made for the
        // previous player stay in the store.
        if (index >= 0 && index <= Controller::kPlayers && device_ < int(working_.devices.size())) {
            working_.userNames[std::size_t(device_)] =
                index == 0 ? std::string() : ControllerAssignment::DisplayName(session_.texts.Get(TextId::kPlayer), index - 1);
        }
        break;
    case CdId::kAction:
        if (index >= 0 && index < ActionFormat::kActionCount) entry_ = index;
        break;
    case CdId::kControl: {
        const int player = ChosenPlayer();
        if (player >= 0 && index >= 0 && index < int(controls_.size())) {
            // Sets the mapping for this player, device and entry alone; another entry already on
            // the same control is not looked at here.
            working_.store.Set(Controller::UserName(player).c_str(), working_.devices[std::size_t(device_)].instance,
                               entry_, controls_[std::size_t(index)]);
        }
        break;
    }
    default: break;
    }
    Refresh();
}

// Copies the work back before ending, so the caller finds the new choices once the dialog has
// returned. Cancel is not overridden and leaves them untouched.
void ControllerDialog::Ok() {
    choices_ = working_;
    End(kDialogOk);
}

}  // namespace Launcher
