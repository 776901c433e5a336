#include "launcher/controller/controller_configuration.h"

#include "core/input/controller_map.h"
#include "launcher/controller/controller_assignment.h"
#include "launcher/controller/controller_dialog.h"
#include "launcher/controller/controller_probe.h"
#include "launcher/game_folder.h"
#include "launcher/launcher_files.h"
#include "platform/files.h"

namespace Launcher {

namespace {

struct MappingFile {
    ControllerMapStore store;
    std::string text;      // as it was read
    bool damaged = false;  // some lines could not be read
};

MappingFile ReadMappingFile(const std::string& path) {
    MappingFile file;
    if (!ReadWholeFile(path, &file.text)) file.text.clear();
    std::vector<std::string> errors;
    file.damaged = file.store.Parse(file.text.data(), file.text.size(), &errors) > 0;
    return file;
}

// Writes the mappings when they changed. Lines that could not be read are
// not in the store: the old file is kept beside the new one so they are
// not lost.
void WriteMappingFile(LauncherSession& session, const MappingFile& old, const ControllerMapStore& store) {
    const std::string text = store.Format();
    if (text == old.store.Format()) return;
    const std::uint32_t made = Plat::MakeFolder((session.gameFolder + kSaveFolderName).c_str());
    (void)made;  // it is usually there already; a real failure shows in the write
    const std::string path = session.ControlsPath();
    std::uint32_t status = Plat::kFileOk;
    if (old.damaged) status = WriteFileReplacing(path + ".old", old.text);
    if (status == Plat::kFileOk) status = WriteFileReplacing(path, text);
    if (status != Plat::kFileOk) session.ShowText(TextId::kSettingsNotSaved, path + ": " + FileStatusText(status));
}

bool SameDevice(const Plat::Input::DeviceInfo& d, const Guid& g) { return Controller::SameGuid(d.instance, g); }

}  // namespace

void ConfigureControllers(LauncherSession& session) {
    Config& config = session.config;
    const std::string playerWord = session.texts.Get(TextId::kPlayer);

    const ControllerAssignment::PlayerLists wanted = ControllerAssignment::ReadWanted(config);
    ControllerChoices choices;
    choices.devices = session.controllers.Devices();
    const MappingFile file = ReadMappingFile(session.ControlsPath());
    choices.store = file.store;

    // A device seen for the first time starts from its default mappings
    // for every player, once: later runs keep what the user made of them.
    for (const Plat::Input::DeviceInfo& d : choices.devices) {
        const std::string flag = Controller::EncounteredKey(d.instance);
        if (config.GetBool(flag, false)) continue;
        for (int p = 0; p < Controller::kPlayers; ++p) choices.store.RemoveDevice(Controller::UserName(p).c_str(), d.instance);
        config.SetBool(flag, true);
    }

    // Each wanted device that is attached carries its player's name.
    choices.userNames.assign(choices.devices.size(), std::string());
    for (std::size_t i = 0; i < choices.devices.size(); ++i) {
        for (int p = 0; p < Controller::kPlayers; ++p) {
            for (const Guid& g : wanted[std::size_t(p)]) {
                if (SameDevice(choices.devices[i], g)) choices.userNames[i] = ControllerAssignment::DisplayName(playerWord, p);
            }
        }
    }

    ControllerDialog dialog(session, choices);
    session.desktop.RunDialog(dialog);

    // The devices attached now keep the names they were given; one taken
    // out meanwhile is given to nobody.
    const std::vector<Plat::Input::DeviceInfo> attached = session.controllers.Devices();
    std::vector<std::string> names(attached.size());
    for (std::size_t i = 0; i < attached.size(); ++i) {
        for (std::size_t j = 0; j < choices.devices.size(); ++j) {
            if (SameDevice(choices.devices[j], attached[i].instance)) names[i] = choices.userNames[j];
        }
    }
    const ControllerAssignment::PlayerLists lists = ControllerAssignment::FromUserNames(attached, names, playerWord);

    bool shortcut = false;
    for (int p = 0; p < Controller::kPlayers && !shortcut; ++p) {
        for (const Guid& g : lists[std::size_t(p)]) {
            if (!Controller::SameGuid(g, Plat::Input::kSysKeyboard)) continue;
            const std::string user = Controller::UserName(p);
            for (const Plat::Input::Binding& b :
                 ControllerMap::Build(Plat::Input::DeviceKind::Keyboard, g, user.c_str(), &choices.store)) {
                shortcut = shortcut || ControllerAssignment::IsShortcutKey(b.control);
            }
        }
    }
    if (shortcut) session.ShowText(TextId::kShortcutWarning);

    ControllerAssignment::Write(config, lists);
    WriteMappingFile(session, file, choices.store);
}

}  // namespace Launcher
