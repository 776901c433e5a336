// Finding the game folder from the launcher's own path, over real folders.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "launcher/game_folder.h"
#include "tests/launcher/launcher_fakes.h"

namespace {

// The search takes its test for a file as a parameter; this one asks the real disk, while the
// later test passes made-up answers.
bool ExistsOnDisk(const std::string& path) { return std::filesystem::exists(path); }

// The answer is the launcher's own folder with "./", "../" or "../../" added and left unresolved.
// For game/one/two/launcher the first two places hold no velkor2 and the third does, giving
// game/one/two/../../. From three folders down the search gives up and falls back to "./".
TEST(LauncherGameFolder, LooksBesideTheLauncherThenOneAndTwoFoldersUp) {
    LauncherTest::TempFolder folder;
    const std::string root = folder.Prefix();
    LauncherTest::WriteAll(root + "game/velkor2", "");
    LauncherTest::WriteAll(root + "game/one/two/three/placeholder", "");
    LauncherTest::WriteAll(root + "beside/velkor2", "");
    LauncherTest::WriteAll(root + "beside/one/velkor2", "");

    const std::pair<std::string, std::string> cases[] = {
        {root + "game/launcher", root + "game/./"},
        {root + "game/one/launcher", root + "game/one/../"},
        {root + "game/one/two/launcher", root + "game/one/two/../../"},
        {root + "game/one/two/three/launcher", root + "game/one/two/three/./"},  // too deep: not found
        {root + "beside/one/launcher", root + "beside/one/./"},  // beside wins over above
    };
    for (const auto& [program, expected] : cases) {
        EXPECT_EQ(Launcher::FindGameFolder(program, ExistsOnDisk), expected) << program;
    }
}

TEST(LauncherGameFolder, APathWithoutAFolderLooksInTheCurrentOne) {
    const auto nothing = [](const std::string&) { return false; };
    EXPECT_EQ(Launcher::FindGameFolder("launcher", nothing), "./");
    EXPECT_EQ(Launcher::FindGameFolder("", nothing), "./");
    // This answers yes to exactly one spelling, so it also pins the path that is asked for.
    const auto above = [](const std::string& path) { return path == "../velkor2"; };
    EXPECT_EQ(Launcher::FindGameFolder("launcher", above), "../");
    // The leading slash stays, so the root is not mistaken for the current folder.
    EXPECT_EQ(Launcher::FindGameFolder("/launcher", nothing), "/./");
}

}  // namespace
