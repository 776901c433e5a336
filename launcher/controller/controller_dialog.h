// The controller dialog (Configure Controllers): the attached devices, the
// player each one is given to, and for a given device every entry of the
// action table with the control it sits on, which can be changed. What the
// user sets is kept in a working copy; OK hands it back, Cancel forgets it.
#pragma once

#include <string>
#include <vector>

#include "core/input/controller_map_store.h"
#include "launcher/dialog_model.h"
#include "launcher/launcher_session.h"
#include "platform/input/input.h"

namespace Launcher {

namespace ControllerDialogId {
constexpr int kResource = 110;
constexpr int kDevice = 1101;   // the attached devices
constexpr int kPlayer = 1102;   // none, then the four players
constexpr int kAction = 1103;   // the 31 entries, each with its control
constexpr int kControl = 1104;  // the controls of the device
constexpr int kPlayerLabel = 1105;
}  // namespace ControllerDialogId

// What the dialog edits: the devices, their user names (one per device;
// empty for none) and the users' mappings.
struct ControllerChoices {
    std::vector<Plat::Input::DeviceInfo> devices;
    std::vector<std::string> userNames;
    ControllerMapStore store;
};

class ControllerDialog : public DialogModel {
public:
    ControllerDialog(LauncherSession& session, ControllerChoices& choices);

    void Open() override;
    void Command(int id) override;
    void SelectionChange(int id, int index) override;
    void Ok() override;

    // The name of an entry of the action table in the chosen language: what
    // its action does and the kind of control the entry stands for
    // ("Accelerate (axis)", "Accelerate (button)", "Accelerate (key)"), so
    // that no two rows read alike where actions share a name.
    static std::string ActionName(const Texts& texts, int entry);

private:
    void Refresh();
    // The player of the chosen device, -1 for none.
    int ChosenPlayer() const;
    u32 ControlOf(int player, int entry) const;

    LauncherSession& session_;
    ControllerChoices& choices_;
    ControllerChoices working_;
    int device_ = 0;
    int entry_ = 0;
    std::vector<u32> controls_;  // what the control list's entries stand for
};

}  // namespace Launcher
