// The save tool: a new game's settings record and a fresh profile written by
// the game, dumped field by field by the tool; damaged files refused.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "career/player_profile.h"
#include "career/saved_settings.h"
#include "core/files/checksum_stream.h"
#include "career/save_file.h"
#include "tests/support/temp_mounts.h"
#include "tools/savetool/save_dump.h"

namespace {

namespace fs = std::filesystem;

// Runs the tool; its exit code, and its output in *text.
int RunSaveTool(const fs::path& file, const fs::path& out, std::string* text, const std::string& command_ = "dump",
                const std::string& args = "") {
    // The paths stand in single quotes because a profile's folder has a space in it ("Player
    // Kim"); args stays unquoted so that the shell splits it into separate words. 2>&1 comes after
    // the redirection to the file, so error messages land in the same text as the dump.
    const std::string command = std::string(VELKOR_BINARY_DIR) + "/velkor_savetool " + command_ + " '" +
                                file.string() + "' " + args + " > '" + out.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(out, std::ios::binary);
    *text = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // A tool ended by a signal has no exit code and gives -1, which matches none of the codes the
    // tests expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The newline pins the end of the line but not its start: "effectsVolume = 10" does not match a
// line ending in 100, yet a line with more text in front would match.
bool Has(const std::string& text, const std::string& line) { return text.find(line + "\n") != std::string::npos; }

TEST(SaveTool, DumpsTheSettingsRecordAndAProfileFieldByField) {
    TempMounts mounts("savetool");
    // The folder's name has to fit the name given to SetNameAndFolder below, as the profile is
    // read back from "save/Player Kim/profile".
    fs::create_directories(mounts.Folder() / "save" / "Player Kim");
    SavedSettings::Create();
    ASSERT_TRUE(SavedSettings::Save());
    auto profile = std::make_unique<PlayerProfile>(0);
    profile->inUse = 1;
    profile->SetNameAndFolder("Kim");
    profile->record.bestTimes[4].time = 2345;
    ASSERT_TRUE(profile->Save());

    std::string text;
    ASSERT_EQ(RunSaveTool(mounts.Folder() / "save/settings", mounts.Folder() / "out.txt", &text), 0) << text;
    EXPECT_TRUE(Has(text, "kind = 14 (settings record)")) << text.substr(0, 200);
    EXPECT_TRUE(Has(text, "size = 91112"));
    EXPECT_NE(text.find(" (good)\n"), std::string::npos);
    // Builds the whole expected line, each value bringing its own leading space: 1 4, then zeros
    // up to byte 75, 100 100 100 5 0 0 4 1 3 and four zeros. As Has wants the newline right after
    // it, a dump of more or fewer than 88 bytes fails too.
    std::string block2 = "mode[2].bytes =";
    for (u32 b = 0; b < 88; ++b) {
        const u32 value = b == 0 ? 1 : b == 1 ? 4 : (b >= 75 && b <= 77) ? 100 : b == 78 ? 5 : b == 81 ? 4
                          : b == 82 ? 1 : b == 83 ? 3 : 0;
        block2 += " " + std::to_string(value);
    }
    EXPECT_TRUE(Has(text, block2));
    EXPECT_TRUE(Has(text, "mode[6].weights = 20 35 15 40 15 500 500 150 150 80 100"));
    EXPECT_TRUE(Has(text, "effectsVolume = 10"));
    EXPECT_TRUE(Has(text, "time[1][0] = \"Tomas Vell\" 4921"));
    EXPECT_TRUE(Has(text, "score[16][19] = \"\" -1"));
    EXPECT_TRUE(Has(text, "recentName[23] = \"\""));
    // A freshly created record lies within its limits, so the dump must not name a repair.
    EXPECT_EQ(text.find("mended on load"), std::string::npos);

    ASSERT_EQ(RunSaveTool(mounts.Folder() / "save/Player Kim/profile", mounts.Folder() / "out.txt", &text), 0);
    EXPECT_TRUE(Has(text, "kind = 21 (player profile)"));
    EXPECT_TRUE(Has(text, "name = \"Kim\""));
    EXPECT_TRUE(Has(text, "bestTime[4] = set 0 new 0 time 2345 rider 0x00000000"));
    EXPECT_TRUE(Has(text, "bindings = 5 6 0 9 2 1 7 4 8 3 2 1 11 10 12 13 14 15"));
    EXPECT_TRUE(Has(text, "bikeSetup[0] = \"Default\" 0x5554"));
    EXPECT_TRUE(Has(text, "season[9].round = state 1 index 0 next 1 counter 0 finished 0"));
    EXPECT_TRUE(Has(text, "season[0].rider.livery[7] = kind 0 text \"Velkor\" colour 255 255 255 255 pair 64 64 tail "
                          "0 0 0 0 0"));
    EXPECT_TRUE(Has(text, "progress = 0x00000007 0x00000000 0x03FFFE00 0x00000200 0x00000000 0x00000000"));
    SavedSettings::Create();
}

TEST(SaveTool, DamagedFilesAreReportedAndWhatALoadMendsIsNamed) {
    TempMounts mounts("savetool_bad");
    SavedSettings::Create();
    ASSERT_TRUE(SavedSettings::Save());
    const fs::path file = mounts.Folder() / "save/settings";
    std::string bytes = mounts.Get("save/settings");

    std::string text;
    // One flipped bit is enough to make the stored checksum disagree. The same XOR further down
    // puts the byte back.
    bytes[100] ^= 1;
    mounts.Put("save/settings", bytes);
    EXPECT_EQ(RunSaveTool(file, mounts.Folder() / "out.txt", &text), 1);
    EXPECT_NE(text.find("(bad: the bytes give 0x"), std::string::npos);

    // Of the 50 bytes kept, 6 are the header and 4 are counted as the checksum, which leaves the
    // 40 in the message. The size word lies in the header and so still says 91112.
    mounts.Put("save/settings", bytes.substr(0, 50));
    EXPECT_EQ(RunSaveTool(file, mounts.Folder() / "out.txt", &text), 1);
    EXPECT_EQ(text, "not a save file: its size word says 91112 bytes of record, the file holds 40\n");
    EXPECT_EQ(RunSaveTool(mounts.Folder() / "none", mounts.Folder() / "out.txt", &text), 1);

    // A record with an unterminated name and a volume out of range, with a
    // good checksum.
    bytes[100] ^= 1;
    // Offsets are into the record, hence the 6 for the header. All 120 bytes of the name are
    // filled, leaving no room for a terminating zero.
    std::memset(&bytes[6 + 88232], 'x', 120);
    bytes[6 + 3644] = char(50);
    // The sum covers the header and the record but not its own last four bytes, so it must be
    // taken after both edits. It is stored lowest byte first: 0x11223344 becomes 44 33 22 11.
    const u32 sum = Checksum::Of(bytes.data(), bytes.size() - 4);
    for (int i = 0; i < 4; ++i) bytes[bytes.size() - 4 + size_t(i)] = char(u8(sum >> (8 * i)));
    std::string dumped;
    // Values that a load would mend are no reason to refuse: the dump succeeds, shows the name as
    // stored and names each repair.
    EXPECT_TRUE(SaveDump::DumpBytes(reinterpret_cast<const u8*>(bytes.data()), bytes.size(), &dumped));
    EXPECT_TRUE(Has(dumped, "recentName[0] = \"" + std::string(120, 'x') + "\" (not terminated)"));
    EXPECT_TRUE(Has(dumped, "mended on load: music volume was 50, now 10"));
    EXPECT_TRUE(Has(dumped, "mended on load: recent name 0 was not terminated"));
    SavedSettings::Create();
}

// A saved profile of Kim's, written by the game.
fs::path SaveKim(const TempMounts& mounts) {
    fs::create_directories(mounts.Folder() / "save" / "Player Kim");
    auto profile = std::make_unique<PlayerProfile>(0);
    profile->inUse = 1;
    profile->SetNameAndFolder("Kim");
    profile->record.bestTimes[0].time = 7400;
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot stand in
    // a function that returns a path.
    EXPECT_TRUE(profile->Save());
    return mounts.Folder() / "save/Player Kim/profile";
}

TEST(SaveTool, UnlocksGrantsTheLastRacesRewardsOnceAndWritesTheProfileBack) {
    TempMounts mounts("savetool");
    const fs::path file = SaveKim(mounts);
    std::string text;
    ASSERT_EQ(RunSaveTool(file, mounts.Folder() / "out.txt", &text, "unlocks", "mode=1 track=2 pos=2"), 0) << text;
    EXPECT_TRUE(Has(text, "granted: Bramblewood")) << text;
    EXPECT_TRUE(Has(text, "  You have unlocked the circuit Bramblewood!")) << text;
    EXPECT_TRUE(Has(text, "granted: Harrowmere Park bronze")) << text;
    EXPECT_TRUE(Has(text, "2 rewards granted")) << text;
    // The same result again grants nothing, because the first run wrote its rewards into the file.
    ASSERT_EQ(RunSaveTool(file, mounts.Folder() / "out.txt", &text, "unlocks", "mode=1 track=2 pos=2"), 0) << text;
    EXPECT_EQ(text, "0 rewards granted\n");
    ASSERT_EQ(RunSaveTool(file, mounts.Folder() / "out.txt", &text), 0) << text;
    // A fresh profile's first word is 0x00000007. The new circuit adds bit 3 (0x8) and the bronze
    // level bit 17 (0x20000), which makes 0x0002000F.
    EXPECT_NE(text.find("progress = 0x0002000F "), std::string::npos) << "circuits 0..3 and level 1 of 0";
    // An impossible track ends with 2, apart from the 1 given for a damaged or absent file.
    EXPECT_EQ(RunSaveTool(file, mounts.Folder() / "out.txt", &text, "unlocks", "mode=1 track=40 pos=2"), 2);
}

TEST(SaveTool, ASeasonWithTheSameSeedPrintsTheSameText) {
    TempMounts mounts("savetool");
    const fs::path file = SaveKim(mounts);
    // Copied before the first run, since a season changes the profile it is played on; both runs
    // must start from the same bytes for their texts to be equal.
    fs::copy_file(file, mounts.Folder() / "second");
    std::string first, second;
    ASSERT_EQ(RunSaveTool(file, mounts.Folder() / "out.txt", &first, "season", "--seed 7"), 0) << first;
    ASSERT_EQ(RunSaveTool(mounts.Folder() / "second", mounts.Folder() / "out.txt", &second, "season", "--seed 7"), 0);
    EXPECT_EQ(first, second);
    EXPECT_TRUE(Has(first, "season slot 0, number 0, identity -1, rider \"Kim\"")) << first;
    EXPECT_NE(first.find("round 16 circuit16"), std::string::npos);
    EXPECT_TRUE(Has(first, "finished 1, rider levels 50"));
    EXPECT_NE(first.find("championship:\n   1 "), std::string::npos);
    // The next season goes into the next slot with the next identity.
    ASSERT_EQ(RunSaveTool(file, mounts.Folder() / "out.txt", &second, "season", "--seed 8"), 0) << second;
    // Played on the first file, which already holds the season of seed 7: the slot moves from 0 to
    // 1 and the identity from -1 to -2, while the number stays 0.
    EXPECT_TRUE(Has(second, "season slot 1, number 0, identity -2, rider \"Kim\"")) << second;
}

}  // namespace
