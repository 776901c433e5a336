// The main dialog, the launcher's only window: Play, Configure Game,
// Configure Controllers and Quit, the language chooser and the web-site
// button, under the launcher's picture.
#pragma once

#include "launcher/dialog_model.h"
#include "launcher/launcher_session.h"

namespace Launcher {

namespace MainDialogId {
constexpr int kResource = 102;
constexpr int kIcon = 128;     // the window's icon, large and small
constexpr int kPicture = 129;  // the picture above the buttons
constexpr int kPlay = 1000;
constexpr int kConfigureGame = 1001;
constexpr int kConfigureControllers = 1002;
constexpr int kQuit = 1004;
constexpr int kLanguage = 1050;
constexpr int kWebSite = 1070;
}  // namespace MainDialogId

// Play ends the dialog with kDialogOk once the game has started; Quit (and
// the window's close box) with kDialogCancel.
class MainDialog : public DialogModel {
public:
    static constexpr const char* kWebAddress = "https://www.quillmar.example/velkor2";

    explicit MainDialog(LauncherSession& session);

    void Open() override;
    void Command(int id) override;
    void SelectionChange(int id, int index) override;
    void Ok() override {}
    void Cancel() override { Quit(); }

    // The language chooser's entry for a "language" value (-1 for Japanese,
    // which has no entry), and the value each entry stores.
    static int EntryForLanguage(int language);
    static int LanguageOfEntry(int entry);

private:
    // "dx/adapter" as it reads when the key is missing.
    static constexpr int kNeverConfigured = 42;

    void ApplyLanguage();
    void ConfigureGame();
    void Play();
    void Quit();

    LauncherSession& session_;
};

}  // namespace Launcher
