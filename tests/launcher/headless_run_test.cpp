// The launcher program run headless on a real game folder: a script of
// dialog commands, the settings file it prints, and a fake game program that
// records how it was started.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "tests/launcher/launcher_fakes.h"
#include "tests/launcher/launcher_process.h"
#include "tests/support/wait_limits.h"

namespace {

using LauncherTest::ReadAll;
using LauncherTest::WriteAll;

class HeadlessRun : public ::testing::Test {
protected:
    // The game folder holds a fake game that writes its argument count and
    // arguments; the launcher sits one folder below it.
    void LayOut(bool withGame) {
        if (withGame) {
            WriteAll(Root() + "velkor2", "#!/bin/sh\necho \"$#\" \"$@\" > \"$(dirname \"$0\")/started.txt\"\n");
            chmod((Root() + "velkor2").c_str(), 0755);
        }
        LauncherTest::LauncherProcess::Install(Root() + "bin/launcher");
    }
    int Run(const std::string& script) {
        WriteAll(Root() + "script.txt", script);
        // The card is the recording backend's capable one.
        EXPECT_TRUE(process.Start(Root() + "bin/launcher", {"--headless", Root() + "script.txt"},
                                  {"VELKOR_INSTANCE_NAME=" + LauncherTest::UniqueInstanceName(), "LANG=C",
                                   "VELKOR_HEADLESS=1", "VELKOR_GFX=null", "VELKOR_GFX_PROFILE=full"},
                                  Root() + "run"));
        return process.Wait(TestSupport::kEndLimit);
    }
    std::string Root() const { return folder.Prefix(); }

    LauncherTest::TempFolder folder;
    LauncherTest::LauncherProcess process;
};

TEST_F(HeadlessRun, PlaySavesTheChoicesAndStartsTheGameWithNoArguments) {
    LayOut(true);
    WriteAll(Root() + "velkor.cfg", "# the game's own settings\nLanguage = 12\nnet/bandwidth=64\ndx/adapter=0\n");
    ASSERT_EQ(Run("show\nselect 1050 1   # English\nshow\nclick 1000\n"), 0) << process.Errors();
    const std::string out = process.Output();
    const std::size_t french = out.find("dialog 102 \"Lanceur Velkor2\"\n1000 button \"Jouer\"");
    const std::size_t english = out.find("dialog 102 \"Velkor2 Launcher\"\n1000 button \"Play Game\"");
    EXPECT_NE(french, std::string::npos) << out;
    EXPECT_NE(english, std::string::npos) << out;
    EXPECT_LT(french, english);
    // The settings file as it was left, printed last.
    const std::string saved = "Language = 9\nnet/bandwidth = 64\ndx/adapter = 0\n";
    EXPECT_TRUE(out.ends_with(saved)) << out;
    EXPECT_EQ(ReadAll(Root() + "velkor.cfg"), saved);
    // The fake game writes its file in a process of its own, in its time.
    std::string started;
    TestSupport::WaitUntil(
        [&] {
            started = ReadAll(Root() + "started.txt");
            return !started.empty();
        },
        TestSupport::kAppearLimit, std::chrono::milliseconds(10));
    EXPECT_EQ(started, "0\n");
}

TEST_F(HeadlessRun, AGameThatCannotStartIsReportedAndTheDialogStays) {
    LayOut(false);
    ASSERT_EQ(Run("select 1050 3\nclick 1000\nshow\n"), 0);
    EXPECT_NE(process.Errors().find("Velkor 2: Erreur lors du lancement du programme"), std::string::npos)
        << process.Errors();
    // Still open after the failed start (show ran), then closed at the
    // script's end; the choice was saved by Play, after the first run's
    // video defaults.
    EXPECT_NE(process.Output().find("dialog 102 \"Lanceur Velkor2\""), std::string::npos);
    const std::string saved = ReadAll(Root() + "bin/velkor.cfg");
    EXPECT_EQ(saved.rfind("dx/adapter = 0\nvmode/width = ", 0), 0u) << saved;
    EXPECT_TRUE(saved.ends_with("skids/density = 100\nlanguage = 12\n")) << saved;
}

TEST_F(HeadlessRun, HelpPrintsTheUsageAndShowsNoDialog) {
    LayOut(false);
    for (const char* option : {"--help", "-h"}) {
        // No display and no headless script: only the help can succeed here.
        ASSERT_TRUE(process.Start(Root() + "bin/launcher", {option},
                                  {"VELKOR_INSTANCE_NAME=" + LauncherTest::UniqueInstanceName(), "LANG=C",
                                   "DISPLAY=", "WAYLAND_DISPLAY="},
                                  Root() + "help"));
        EXPECT_EQ(process.Wait(TestSupport::kEndLimit), 0) << option << "\n" << process.Errors();
        EXPECT_EQ(process.Output().rfind("usage: launcher [--headless SCRIPT]\n", 0), 0u) << option << "\n"
                                                                                         << process.Output();
        EXPECT_EQ(process.Errors(), "") << option;
        EXPECT_FALSE(std::filesystem::exists(Root() + "bin/velkor.cfg")) << option;
    }
}

TEST_F(HeadlessRun, AScriptThatDoesNotFitTheDialogFails) {
    LayOut(true);
    EXPECT_EQ(Run("click 1003\n"), 2);  // no such button
    EXPECT_NE(process.Errors().find("script line 1"), std::string::npos) << process.Errors();
    EXPECT_EQ(Run("select 1050 5\n"), 2);
    EXPECT_EQ(Run("jump 1000\n"), 2);
    // Inside a dialog opened by the script: a slider out of its range, a
    // list without the entry; the settings are not written.
    EXPECT_EQ(Run("click 1001\nslide 1053 21\n"), 2);
    EXPECT_NE(process.Errors().find("slider 1053 goes from 8 to 20"), std::string::npos) << process.Errors();
    EXPECT_EQ(Run("click 1001\nchoose 1010 123x45\nok\nclick 1004\n"), 2);
    EXPECT_FALSE(std::filesystem::exists(Root() + "velkor.cfg"));
}

}  // namespace
