// A program folder with one player signed on before: the saved settings with
// the name most recent, and the player's fresh profile, written by the
// game's own save code into folder/save.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "career/player_profiles.h"
#include "career/saved_settings.h"
#include "tests/support/temp_mounts.h"

namespace TestSupport {

inline void WriteSignedOnProfile(const std::string& gameFolder, const std::string& name) {
    const std::string player = "Player " + name;
    TempMounts mounts("profile_" + name);
    std::filesystem::create_directories(mounts.Folder() / "save" / player);
    SavedSettings::Create();
    SavedSettings::PushRecentName(&SavedSettings::game.record, name.c_str());
    ASSERT_TRUE(SavedSettings::Save());
    PlayerProfile& p = PlayerProfiles::Get(0);
    p.Reset(0);
    p.inUse = 1;
    ASSERT_TRUE(p.SetNameAndFolder(name.c_str()));
    ASSERT_TRUE(p.Save());
    std::filesystem::create_directories(gameFolder + "save/" + player);
    std::filesystem::copy_file(mounts.Folder() / "save" / "settings", gameFolder + "save/settings");
    std::filesystem::copy_file(mounts.Folder() / "save" / player / "profile", gameFolder + "save/" + player + "/profile");
    p.Reset(0);
    SavedSettings::Create();
}

}  // namespace TestSupport
