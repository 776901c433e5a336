// The rewards in the game: a saved profile whose season has run all sixteen
// rounds and whose rewards are still to be taken (made with the save tool's
// season command), signed on with "dx/videos" off. Each resume announces one
// reward and comes back to the menus; the season's end video, which cannot
// be shown, is announced like the others; the last resume reaches the main
// menu and the game quits. The log names every announcement.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "career/profile_record.h"
#include "career/unlockables.h"
#include "core/files/checksum_stream.h"
#include "core/files/le_bytes.h"
#include "core/maths/random.h"
#include "core/text/text.h"
#include "tests/support/game_process.h"
#include "tests/support/wait_limits.h"
#include "tools/savetool/career_commands.h"
#include "track/circuit_table.h"

namespace unlocks_run_test {

bool WriteFile(const std::string& path, const std::vector<u8>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out.flush());
}

// The lines of text that begin with the tag, without it (the script's own
// lines, which quote what they wait for, begin otherwise).
std::vector<std::string> Tagged(const std::string& text, const std::string& tag) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(tag, 0) == 0) out.push_back(line.substr(tag.size()));
    }
    return out;
}

// The save tool's commands load the texts and give the circuit table its
// names for good, as its process wants; the tests after this one in the
// same binary expect neither.
struct ForgetToolTexts {
    ~ForgetToolTexts() {
        Text::UnregisterTable(0);
        for (i32 c = 0; c < CircuitTable::kRows; ++c) CircuitTable::SetTexts(c, nullptr, nullptr, nullptr);
    }
};

TEST(UnlocksRun, OneAnnouncementPerResumeThenTheMenu) {
    const ForgetToolTexts forget;
    TestSupport::GameProcess game;
    const std::string folder = game.Folder() + "save/Player Ada/";
    std::filesystem::create_directories(folder);
    auto record = std::make_unique<ProfileRecord>();
    Random draws;
    record->SetDefaults(&draws);
    std::snprintf(record->name, sizeof record->name, "Ada");
    std::vector<u8> file(6 + ProfileLayout::kSize + 4);
    LeBytes::StoreU16(file.data(), ProfileLayout::kSaveKind);
    LeBytes::StoreU32(file.data() + 2, ProfileLayout::kSize);
    ProfileBytes::Encode(*record, file.data() + 6);
    LeBytes::StoreU32(file.data() + 6 + ProfileLayout::kSize, Checksum::Of(file.data(), 6 + ProfileLayout::kSize));
    ASSERT_TRUE(WriteFile(folder + "profile", file));
    std::string out, error;
    ASSERT_EQ(SaveTool::RunSeason(folder + "profile", {"rounds=16", "--spend", "difficulty=2"}, "", &out, &error), 0)
        << error;

    // What the sign-on will grant, worked out on a copy: every reward but
    // the silent ones (extras, the developers' video) is announced.
    const std::string copy = game.Folder() + "copy";
    std::filesystem::copy_file(folder + "profile", copy);
    const std::string texts = std::string(VELKOR_BINARY_DIR) + "/pcdata/text/English.msg";
    ASSERT_EQ(SaveTool::RunUnlocks(copy, {"mode=0", "track=0", "pos=0"}, texts, &out, &error), 0) << error;
    std::set<std::string> announced;
    for (i32 i = 0; i < Unlockables::Count(); ++i) {
        const UnlockableItem* item = Unlockables::Item(i);
        if (item->ExtraId() == -1 && item->VideoId() != Unlockables::kDevelopersVideo) announced.insert(item->RewardName());
    }
    std::string endVideo;
    for (i32 i = 0; i < Unlockables::Count(); ++i) {
        if (Unlockables::Item(i)->VideoId() == Unlockables::kEndVideo) endVideo = Unlockables::Item(i)->RewardName();
    }
    i32 expected = 0;
    for (const std::string& name : Tagged(out, "granted: ")) expected += announced.count(name) ? 1 : 0;
    ASSERT_GE(expected, 3) << out;
    ASSERT_NE(out.find("granted: " + endVideo), std::string::npos) << "the season's end video\n" << out;

    // The script: sign on, confirm each announcement, then quit from the
    // main menu.
    std::ostringstream script;
    script << "set track/aniso/opaque=none\nset track/aniso/masked=none\nset dx/videos=0\n"
              "await \"Frontend: sign-on\" 200\nwait 40\npress pad0 confirm\n";
    for (i32 i = 0; i < expected; ++i) script << "await \"Unlockables: announced\" 300\nwait 40\npress pad0 confirm\n";
    script << "await \"Frontend: resume 0\" 300\nwait 40\n";
    for (int i = 0; i < 4; ++i) script << "press pad0 down\nwait 12\n";
    script << "press pad0 confirm\nwait 30\npress pad0 up\nwait 12\npress pad0 confirm\n"
              "await \"Frontend: quit\" 60\nwait 60\nquit\n";
    const std::string scriptFile = game.Folder() + "fe_unlocks.txt";
    {
        std::ofstream s(scriptFile);
        s << script.str();
    }
    ASSERT_TRUE(game.StartInFolder({"main/start_mode=frontend"},
                                   {"VELKOR_LOCKSTEP=3", "VELKOR_SCRIPT=" + scriptFile, "VELKOR_AUTOPILOT=1",
                                    "VELKOR_INSTANCE_NAME=velkor-test-unlocks-" + std::to_string(getpid())},
                                   "stderr.txt"));
    const int code = game.Wait(TestSupport::kRunLimit);
    const std::string log = game.ReadFile("velkor.log");
    const std::string tail = log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
    ASSERT_EQ(code, 0) << game.ReadFile("stderr.txt") << tail;

    const std::vector<std::string> shown = Tagged(log, "Unlockables: announced ");
    EXPECT_EQ(i32(shown.size()), expected) << tail;
    for (const std::string& name : shown) {
        // Every reward has its name: "Cheat: " alone was a cheat without one.
        ASSERT_FALSE(name.empty());
        EXPECT_TRUE(name.back() != ' ' && name.back() != ':') << "a reward without its name: \"" << name << "\"";
    }
    EXPECT_NE(std::find(shown.begin(), shown.end(), endVideo), shown.end()) << "the video announced without videos";
    // One announcement a resume: the resumes come after them, the menu last.
    const std::vector<std::string> frontend = Tagged(log, "Frontend: ");
    ASSERT_GE(frontend.size(), 3u) << tail;
    EXPECT_EQ(frontend[frontend.size() - 2], "resume 0") << tail;
    EXPECT_EQ(frontend.back(), "quit") << tail;
}

}  // namespace unlocks_run_test
