// The main dialog's model with a fake desktop and program starter: its
// captions and language list follow "language", Play saves, lets go of the
// single-instance name and starts the game, and failures keep the dialog.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "launcher/launcher_session.h"
#include "launcher/main_dialog.h"
#include "tests/launcher/launcher_fakes.h"

namespace {

using Launcher::MainDialog;
namespace Id = Launcher::MainDialogId;
using LauncherTest::ReadAll;
using LauncherTest::WriteAll;

// The fake session is a base class, so it is built before the dialog that refers to it and
// destroyed after it. Tests reach its config, desktop and starter directly.
class MainDialogTest : public ::testing::Test, protected LauncherTest::FakeSession {
protected:
    // A dialog over the settings text, opened as it is shown. The machine
    // counts as set up already (an adapter is chosen) unless the text is
    // empty.
    MainDialog& Open(const std::string& settings, int userLanguage = 9) {
        // Empty text writes nothing and leaves a file from an earlier Open in place, so a test
        // that wants a first run must have no file there.
        if (!settings.empty()) WriteAll(ConfigPath(), kConfigured + settings);
        config.Load(ConfigPath());
        session.userLanguage = userLanguage;
        // Built only now, after the settings are loaded and the user's language is set. A second
        // Open in a test replaces the dialog but keeps the session, with its recorded messages,
        // starts and releases.
        dialog = std::make_unique<MainDialog>(session);
        dialog->Open();
        return *dialog;
    }
    std::string ConfigPath() const { return folder.Prefix() + "velkor.cfg"; }
    // The control is not checked for null, so the id must be one the dialog has.
    const std::string& Caption(int id) const { return dialog->Control(id)->caption; }
    int Selection() const { return dialog->Control(Id::kLanguage)->selection; }

    // The settings as saved: the adapter line, then the test's own.
    static std::string Saved(const std::string& lines) { return kConfigured + lines; }
    static constexpr const char* kConfigured = "dx/adapter = 0\n";

    std::unique_ptr<MainDialog> dialog;
};

TEST_F(MainDialogTest, CaptionsAndTheListFollowTheLanguageSetting) {
    struct Case {
        const char* language;
        int selection;
        const char* title;
        const char* quit;
    };
    // The numbers 0 and 1033 have no list entry of their own and still give English; the user's
    // language is 9 in these cases.
    const Case cases[] = {
        {"12", 3, "Lanceur Velkor2", "Quitter"},
        {"7", 0, "Velkor2-Startmenü", "Beenden"},
        {"10", 2, "Programa de ejecución de Velkor2", "Salir"},
        {"16", 4, "Avvio Velkor2", "Esci"},
        {"9", 1, "Velkor2 Launcher", "Quit"},
        {"0", 1, "Velkor2 Launcher", "Quit"},
        {"1033", 1, "Velkor2 Launcher", "Quit"},
        {"17", -1, "Velkor2 ランチャー", "終了"},  // Japanese has no entry: nothing selected
    };
    for (const Case& c : cases) {
        MainDialog& d = Open(std::string("language = ") + c.language + "\n");
        EXPECT_EQ(Selection(), c.selection) << c.language;
        EXPECT_EQ(d.Title(), c.title) << c.language;
        EXPECT_EQ(Caption(Id::kQuit), c.quit) << c.language;
        EXPECT_TRUE(d.Control(Id::kLanguage)->visible);
    }
    // The dialog is still the Japanese one from the last case: the list keeps its five entries,
    // and they are named in their own languages whatever the captions use.
    ASSERT_EQ(dialog->Control(Id::kLanguage)->entries.size(), 5u);
    EXPECT_EQ(dialog->Control(Id::kLanguage)->entries[2], "Español");
}

TEST_F(MainDialogTest, WithoutASettingTheUsersLanguageIsShown) {
    // No file is written, so "language" is unset and the user's 7 decides: German captions and
    // entry 0.
    Open("", 7);
    EXPECT_EQ(Caption(Id::kPlay), "Spielen");
    EXPECT_EQ(Selection(), 0);
}

TEST_F(MainDialogTest, MultilingualOffHidesTheListButTextsStillFollowTheLanguage) {
    Open("multilingual = 0\nlanguage = 12\n");
    EXPECT_FALSE(dialog->Control(Id::kLanguage)->visible);
    EXPECT_EQ(Caption(Id::kPlay), "Jouer");
}

TEST_F(MainDialogTest, ChoosingALanguageStoresItsNumberAndChangesTheCaptions) {
    Open("language = 12\n");
    // The list position is turned into a language number: entry 1 stores 9 and entry 0 stores 7.
    // The captions change at once, without a save or a new dialog.
    dialog->SelectionChange(Id::kLanguage, 1);
    EXPECT_EQ(config.Get("language", ""), "9");
    EXPECT_EQ(Caption(Id::kPlay), "Play Game");
    dialog->SelectionChange(Id::kLanguage, 0);
    EXPECT_EQ(config.Get("language", ""), "7");
    EXPECT_EQ(Caption(Id::kConfigureControllers), "Controller konfigurieren");
    EXPECT_EQ(Selection(), 0);
    EXPECT_FALSE(dialog->Ended());
}

TEST_F(MainDialogTest, PlaySavesLetsGoOfTheNameThenStartsTheGame) {
    Open("language = 12\n");
    dialog->SelectionChange(Id::kLanguage, 4);
    // The checks run inside Command, at the moment of the start; made afterwards, they could not
    // show that the save and the release came first. The size check below proves that this hook
    // ran.
    starter.beforeStart = [this] {
        EXPECT_EQ(releases, 1) << "the game must find the single-instance name free";
        EXPECT_EQ(ReadAll(ConfigPath()), Saved("language = 16\n")) << "the game must read the new settings";
    };
    dialog->Command(Id::kPlay);
    ASSERT_EQ(starter.started.size(), 1u);
    EXPECT_EQ(starter.started[0], folder.Prefix() + "velkor2");
    EXPECT_TRUE(dialog->Ended());
    EXPECT_EQ(dialog->Result(), Launcher::kDialogOk);
    EXPECT_TRUE(desktop.messages.empty());
}

TEST_F(MainDialogTest, AFailedStartShowsItsMessageAndKeepsTheDialog) {
    Open("language = 7\n");
    // The fake still records the path when it reports failure, so the started list counts
    // attempts.
    starter.startSucceeds = false;
    // Entry 3 is French, so the message must follow the language just chosen and not the 7 that
    // was loaded.
    dialog->SelectionChange(Id::kLanguage, 3);
    dialog->Command(Id::kPlay);
    EXPECT_FALSE(dialog->Ended());
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.messages[0].text, "Erreur lors du lancement du programme");
    EXPECT_EQ(desktop.messages[0].title, "Velkor 2");
    // The choice stays saved though the game did not start, because the save comes before the
    // start.
    EXPECT_EQ(ReadAll(ConfigPath()), Saved("language = 12\n"));

    // Pressing Play again with nothing changed writes nothing.
    WriteAll(ConfigPath(), "edited = elsewhere\n");
    // The first Play left the settings unchanged since their save, so this one goes straight to
    // the start. A second write would replace the foreign text.
    dialog->Command(Id::kPlay);
    EXPECT_EQ(ReadAll(ConfigPath()), "edited = elsewhere\n");
    EXPECT_EQ(starter.started.size(), 2u);
}

TEST_F(MainDialogTest, AFailedSaveIsShownAndTheGameIsNotStarted) {
    // Saving goes to the session's game folder, while Open loads from the real one. This folder is
    // never created, so the file cannot be opened for writing.
    session.gameFolder = folder.Prefix() + "missing/";
    Open("");
    dialog->SelectionChange(Id::kLanguage, 2);
    dialog->Command(Id::kPlay);
    EXPECT_TRUE(starter.started.empty());
    // A failed save stops Play before the name is let go, so this launcher still counts as the
    // running one.
    EXPECT_EQ(releases, 0);
    EXPECT_FALSE(dialog->Ended());
    // The settings stay marked as changed, which is why Quit below tries to save again and shows a
    // second message.
    EXPECT_TRUE(config.Dirty());
    ASSERT_EQ(desktop.messages.size(), 1u);
    // Only the start is compared, in Spanish after entry 2 was chosen; the path is looked for
    // separately.
    EXPECT_EQ(desktop.messages[0].text.rfind("Error: no se han podido guardar las opciones\n\n", 0), 0u)
        << desktop.messages[0].text;
    EXPECT_NE(desktop.messages[0].text.find(folder.Prefix() + "missing/velkor.cfg"), std::string::npos);

    // Quit still ends the launcher, after telling the user once more.
    dialog->Command(Id::kQuit);
    EXPECT_TRUE(dialog->Ended());
    EXPECT_EQ(desktop.messages.size(), 2u);
}

TEST_F(MainDialogTest, QuitAndTheCloseBoxSaveAndEnd) {
    Open("language = 12\n");
    dialog->SelectionChange(Id::kLanguage, 1);
    dialog->Command(Id::kQuit);
    EXPECT_TRUE(dialog->Ended());
    // Quit gives the cancel result although it saves; the OK result is what a successful Play
    // gives.
    EXPECT_EQ(dialog->Result(), Launcher::kDialogCancel);
    EXPECT_EQ(ReadAll(ConfigPath()), Saved("language = 9\n"));

    // The file is written anew with 9, so the 12 found at the end can only come from the save made
    // by Cancel.
    Open("language = 9\n");
    dialog->SelectionChange(Id::kLanguage, 3);
    dialog->Cancel();
    EXPECT_TRUE(dialog->Ended());
    EXPECT_EQ(ReadAll(ConfigPath()), Saved("language = 12\n"));
    EXPECT_TRUE(starter.started.empty());
}

TEST_F(MainDialogTest, QuitWithNothingSetWritesNoFile) {
    // A save does not keep comment lines, so a needless write would show as a changed file.
    Open("# as the user left it\n");
    const std::string before = ReadAll(ConfigPath());
    dialog->Command(Id::kQuit);
    EXPECT_EQ(ReadAll(ConfigPath()), before);

    // Without graphics the first run has no defaults to write either.
    std::filesystem::remove(ConfigPath());
    // OpenGraphics now returns null, so the first run cannot work out video defaults. It shows a
    // message instead and leaves the settings unchanged, and Quit has nothing to write.
    display.noGraphics = true;
    Open("");
    dialog->Command(Id::kQuit);
    EXPECT_FALSE(std::filesystem::exists(ConfigPath()));
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.messages[0].text, "Error: DirectX 9 is not installed on this computer");
}

TEST_F(MainDialogTest, TheWebSiteButtonOpensTheAddress) {
    Open("");
    dialog->Command(Id::kWebSite);
    // The fake records the address without opening a browser, and the dialog stays open
    // afterwards.
    ASSERT_EQ(starter.opened.size(), 1u);
    EXPECT_EQ(starter.opened[0], MainDialog::kWebAddress);
    EXPECT_FALSE(dialog->Ended());
}

}  // namespace
