// The launcher's start with fake desktops: one launcher at a time (a second
// one brings the first forward and ends), the name is free again once Play
// let go of it, and a display of too few colours ends the start.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "launcher/launcher_app.h"
#include "launcher/main_dialog.h"
#include "tests/launcher/launcher_fakes.h"
#include "tests/support/wait_limits.h"

namespace {

using namespace std::chrono_literals;
using LauncherTest::FakeFrontEnd;
using LauncherTest::FakeStarter;
using LauncherTest::ReadAll;
using LauncherTest::WriteAll;

// Each test gets its own folder and instance name, so the launchers it starts can meet one another
// but not those of another test. The folder is declared first and so removed last, after the fakes
// are gone.
class LauncherAppTest : public ::testing::Test {
protected:
    LauncherAppTest() {
        settings.programPath = folder.Prefix() + "launcher";
        settings.instanceName = LauncherTest::UniqueInstanceName();
        settings.userLanguage = 9;
    }
    // Runs a whole launcher start and returns once it is over. Calls within a test share the
    // instance name, the starter and the machine; the front end passed in tells whose dialog ran.
    Launcher::LaunchOutcome Start(FakeFrontEnd& frontEnd) {
        return Launcher::LauncherApp::InitInstance(settings, frontEnd, starter,
                                                   Launcher::MachineProbes{display, controllers});
    }

    LauncherTest::TempFolder folder;
    Launcher::LaunchSettings settings;
    FakeStarter starter;
    LauncherTest::FakeDisplay display;
    LauncherTest::FakeControllers controllers;
};

TEST_F(LauncherAppTest, ASecondLauncherBringsTheFirstForwardAndEnds) {
    FakeFrontEnd first, second;
    Launcher::LaunchOutcome secondOutcome;
    // Runs inside the first launcher's RunDialog, so the first Start has not returned and still
    // holds the name when the second one begins.
    first.user = [&](Launcher::DialogModel& dialog) {
        secondOutcome = Start(second);
        // The first's watcher thread brings it forward.
        TestSupport::WaitUntil([&] { return first.broughtToFront != 0; }, TestSupport::kAppearLimit, 10ms);
        dialog.Cancel();
    };
    const Launcher::LaunchOutcome outcome = Start(first);
    EXPECT_TRUE(outcome.dialogShown);
    EXPECT_EQ(first.broughtToFront, 1);
    EXPECT_FALSE(secondOutcome.dialogShown);
    EXPECT_EQ(secondOutcome.exitCode, 0);
    EXPECT_EQ(second.dialogsRun, 0);
    EXPECT_TRUE(second.messages.empty());
}

TEST_F(LauncherAppTest, AfterPlayTheNameIsFreeForTheNextLauncher) {
    FakeFrontEnd first, next;
    bool nextShown = false;
    // The game's start is where the launcher has already let go of the name.
    starter.beforeStart = [&] {
        // The next launcher shares this starter, so the count keeps the hook to one nested start.
        // With no user function set, its dialog opens and returns without pressing Play.
        if (next.dialogsRun == 0) nextShown = Start(next).dialogShown;
    };
    first.user = [](Launcher::DialogModel& dialog) { dialog.Command(Launcher::MainDialogId::kPlay); };
    Start(first);
    EXPECT_TRUE(nextShown);
    EXPECT_EQ(first.broughtToFront, 0);
}

TEST_F(LauncherAppTest, TheGameFolderIsFoundAboveTheLauncher) {
    WriteAll(folder.Path() / "velkor2", "");
    WriteAll(folder.Path() / "velkor.cfg", "dx/adapter = 0\nlanguage = 12\n");
    // Creates tools/bin as well; the expected paths lead through it with "../..", which resolves
    // only if those folders exist.
    WriteAll(folder.Path() / "tools/bin/launcher", "");
    settings.programPath = folder.Prefix() + "tools/bin/launcher";
    FakeFrontEnd frontEnd;
    frontEnd.user = [](Launcher::DialogModel& dialog) {
        // Entry 0 is German, number 7, so the saved file goes from language 12 to 7.
        dialog.SelectionChange(Launcher::MainDialogId::kLanguage, 0);
        dialog.Command(Launcher::MainDialogId::kPlay);
    };
    const Launcher::LaunchOutcome outcome = Start(frontEnd);
    EXPECT_EQ(outcome.configPath, folder.Prefix() + "tools/bin/../../velkor.cfg");
    ASSERT_EQ(starter.started.size(), 1u);
    EXPECT_EQ(starter.started[0], folder.Prefix() + "tools/bin/../../velkor2");
    EXPECT_EQ(ReadAll(folder.Path() / "velkor.cfg"), "dx/adapter = 0\nlanguage = 7\n");
}

TEST_F(LauncherAppTest, TooFewColoursShowTheMessageAndEndTheStart) {
    // Italian, against a user language of 9: the message can be Italian only if the settings are
    // read before it is shown.
    WriteAll(folder.Path() / "velkor.cfg", "language = 16\n");
    FakeFrontEnd frontEnd;
    frontEnd.colourBits = 4;
    const Launcher::LaunchOutcome outcome = Start(frontEnd);
    EXPECT_FALSE(outcome.dialogShown);
    EXPECT_NE(outcome.exitCode, 0);
    EXPECT_EQ(frontEnd.dialogsRun, 0);
    ASSERT_EQ(frontEnd.messages.size(), 1u);
    EXPECT_EQ(frontEnd.messages[0].text.rfind("Errore: Velkor richiede uno schermo di almeno 256 colori", 0), 0u);

    // The instance name is used again here, so the dialog appears only if the refused start did
    // not keep it.
    frontEnd.colourBits = 8;  // 256 colours are enough
    frontEnd.messages.clear();
    EXPECT_TRUE(Start(frontEnd).dialogShown);
    EXPECT_TRUE(frontEnd.messages.empty());
}

}  // namespace
