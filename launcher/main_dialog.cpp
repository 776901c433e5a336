#include "launcher/main_dialog.h"

#include "launcher/controller/controller_configuration.h"
#include "launcher/game_folder.h"
#include "launcher/video/game_settings_dialog.h"
#include "launcher/video/video_machine.h"
#include "launcher/video/video_settings.h"

namespace Launcher {

namespace {

// The chooser's entries in their own languages, never translated, and the
// primary language number each one stands for.
struct LanguageEntry {
    const char* name;
    int language;
};
constexpr LanguageEntry kLanguageEntries[] = {
    {"Deutsch", LanguageNumber::kGerman},   {"English", LanguageNumber::kEnglish},
    {"Español", LanguageNumber::kSpanish},  {"Français", LanguageNumber::kFrench},
    {"Italiano", LanguageNumber::kItalian},
};
constexpr int kLanguageEntryCount = int(sizeof kLanguageEntries / sizeof kLanguageEntries[0]);
constexpr int kEnglishEntry = 1;

}  // namespace

MainDialog::MainDialog(LauncherSession& session) : DialogModel(MainDialogId::kResource), session_(session) {
    Add(MainDialogId::kPlay, ControlKind::Button);
    Add(MainDialogId::kConfigureGame, ControlKind::Button);
    Add(MainDialogId::kConfigureControllers, ControlKind::Button);
    Add(MainDialogId::kQuit, ControlKind::Button);
    ControlState& list = Add(MainDialogId::kLanguage, ControlKind::DropDown);
    for (const LanguageEntry& e : kLanguageEntries) list.entries.push_back(e.name);
    Add(MainDialogId::kWebSite, ControlKind::Button).caption = "www.quillmar.example";
}

int MainDialog::EntryForLanguage(int language) {
    if (language == LanguageNumber::kJapanese) return -1;
    for (int i = 0; i < kLanguageEntryCount; ++i) {
        if (kLanguageEntries[i].language == language) return i;
    }
    return kEnglishEntry;
}

int MainDialog::LanguageOfEntry(int entry) {
    if (entry < 0 || entry >= kLanguageEntryCount) return LanguageNumber::kEnglish;
    return kLanguageEntries[entry].language;
}

void MainDialog::Open() {
    if (session_.config.GetInt("multilingual", 1) == 0) At(MainDialogId::kLanguage).visible = false;
    ApplyLanguage();
    // Without an adapter setting the launcher has never set this machine
    // up: the defaults for its first adapter go into the store, and reach
    // the file at the next save.
    if (session_.config.GetInt("dx/adapter", kNeverConfigured) == kNeverConfigured) {
        VideoMachine machine;
        if (SurveyVideoMachine(session_, &machine)) {
            VideoSettings defaults(machine.adapters, machine.cpuMhz);
            defaults.SetAdapter(0);
            defaults.DefaultsAll();
            defaults.Save(session_.config);
        }
    }
}

void MainDialog::ConfigureGame() {
    VideoMachine machine;
    if (!SurveyVideoMachine(session_, &machine)) return;
    GameSettingsDialog dialog(session_, machine);
    session_.desktop.RunDialog(dialog);
}

void MainDialog::ApplyLanguage() {
    const int language = session_.texts.ChooseLanguage(session_.config, session_.userLanguage);
    At(MainDialogId::kLanguage).selection = EntryForLanguage(language);
    const Texts& texts = session_.texts;
    At(MainDialogId::kPlay).caption = texts.Get(TextId::kPlayGame);
    At(MainDialogId::kConfigureGame).caption = texts.Get(TextId::kConfigureGame);
    At(MainDialogId::kConfigureControllers).caption = texts.Get(TextId::kConfigureControllers);
    At(MainDialogId::kQuit).caption = texts.Get(TextId::kQuit);
    SetTitle(texts.Get(TextId::kLauncherTitle));
}

void MainDialog::Command(int id) {
    switch (id) {
    case MainDialogId::kPlay: Play(); break;
    case MainDialogId::kQuit: Quit(); break;
    case MainDialogId::kConfigureGame: ConfigureGame(); break;
    case MainDialogId::kConfigureControllers: ConfigureControllers(session_); break;
    case MainDialogId::kWebSite: session_.processes.OpenWebAddress(kWebAddress); break;
    default: break;
    }
}

void MainDialog::SelectionChange(int id, int index) {
    if (id != MainDialogId::kLanguage || index < 0 || index >= kLanguageEntryCount) return;
    session_.config.SetInt("language", LanguageOfEntry(index));
    ApplyLanguage();
}

void MainDialog::Play() {
    // Starting the game with settings that did not reach the file would run
    // it with the very settings the user came to change: the dialog stays.
    if (!session_.SaveSettings()) return;
    // The game takes the single-instance name for itself.
    if (session_.releaseInstance) session_.releaseInstance();
    if (!session_.processes.Start(session_.gameFolder + kGameProgram)) {
        session_.ShowText(TextId::kErrorRunningProgram);
        return;
    }
    End(kDialogOk);
}

void MainDialog::Quit() {
    session_.SaveSettings();
    End(kDialogCancel);
}

}  // namespace Launcher
