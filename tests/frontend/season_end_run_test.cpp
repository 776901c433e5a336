// A season's last round end to end: a saved profile whose season has run
// fifteen rounds (made with the save tool's season command), the game
// headless in lockstep, driven by tests/scripts/fe_season_end.txt: the
// round is ridden to the flag and its results left while the field is still
// on the track. The log names the race's start and the screens; the status
// map's picture shows the lens (darker outside), the selected country lit
// and the circuit's marker; the profile saved afterwards holds the finished
// season, the round's riders placed as the race had them (a simulated time
// only for those who did not ride it), and the career's rider raced in his
// own leathers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "career/profile_record.h"
#include "core/maths/random.h"
#include "core/files/checksum_stream.h"
#include "core/files/le_bytes.h"
#include "tests/support/game_process.h"
#include "tests/support/png_file.h"
#include "tests/support/text_contrast.h"
#include "tools/savetool/career_commands.h"
#include "tools/savetool/save_dump.h"
#include "tests/support/wait_limits.h"

namespace season_end_run_test {

using TestSupport::PngPicture;

const u8* At(const PngPicture& p, f32 x, f32 y) {
    return p.At(u32(x * f32(p.width)), u32(y / 0.75f * f32(p.height)));
}
f32 Luma(const u8* c) { return 0.299f * f32(c[0]) + 0.587f * f32(c[1]) + 0.114f * f32(c[2]); }

// Mean luminance over a ring of points round the lens's middle.
f32 RingLuma(const PngPicture& p, f32 cx, f32 cy, f32 radius) {
    f32 sum = 0.0f;
    for (i32 k = 0; k < 32; ++k) {
        const f32 a = 6.2831853f * f32(k) / 32.0f;
        sum += Luma(At(p, cx + radius * std::cos(a), cy + radius * std::sin(a)));
    }
    return sum / 32.0f;
}

bool WriteFile(const std::string& path, const std::vector<u8>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out.flush());
}

TEST(SeasonEndRun, TheLastRoundRiddenToTheSeasonsEnd) {
    TestSupport::GameProcess game;
    // The fixture: "Ada"'s profile, fifteen rounds played, the credits spent.
    const std::string folder = game.Folder() + "save/Player Ada/";
    std::filesystem::create_directories(folder);
    auto record = std::make_unique<ProfileRecord>();
    Random draws;
    record->SetDefaults(&draws);
    std::snprintf(record->name, sizeof record->name, "Ada");
    // The save file: kind, size, the record and the checksum of them.
    std::vector<u8> file(6 + ProfileLayout::kSize + 4);
    LeBytes::StoreU16(file.data(), ProfileLayout::kSaveKind);
    LeBytes::StoreU32(file.data() + 2, ProfileLayout::kSize);
    ProfileBytes::Encode(*record, file.data() + 6);
    LeBytes::StoreU32(file.data() + 6 + ProfileLayout::kSize, Checksum::Of(file.data(), 6 + ProfileLayout::kSize));
    ASSERT_TRUE(WriteFile(folder + "profile", file));
    std::string out, error;
    ASSERT_EQ(SaveTool::RunSeason(folder + "profile", {"rounds=15", "--spend", "difficulty=2"}, "", &out, &error), 0)
        << error;
    // The rewards the season has earned so far are taken already: the run
    // starts without their announcements.
    ASSERT_EQ(SaveTool::RunUnlocks(folder + "profile", {"mode=5", "track=14", "pos=0"}, "", &out, &error), 0) << error;

    const std::string script = std::string(VELKOR_SOURCE_DIR) + "/tests/scripts/fe_season_end.txt";
    ASSERT_TRUE(game.StartInFolder({"main/start_mode=frontend"},
                                   {"VELKOR_LOCKSTEP=6", "VELKOR_SCRIPT=" + script, "VELKOR_AUTOPILOT=1", "VELKOR_GRAB_NOTES=1",
                                    "VELKOR_SCREEN_TRACE=1",
                                    "VELKOR_INSTANCE_NAME=velkor-test-season-" + std::to_string(getpid())},
                                   "stderr.txt"));
    const int code = game.Wait(TestSupport::kRunLimit);
    const std::string log = game.ReadFile("velkor.log");
    ASSERT_EQ(code, 0) << game.ReadFile("stderr.txt") << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
    for (const char* line : {"Frontend: show Championship Map", "Frontend: start gp_race track 15 laps 1",
                             "Alert: New best lap", "Frontend: show Distribute Credits",
                             "Frontend: show Championship Completed",
                             "Frontend: show Championship Results"}) {
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
    }
    // The round recorded as its results were left: the player home, the
    // rest of the field still racing.
    const std::string recorded = "Season: round 16 session 3 recorded, ";
    const size_t at = log.find(recorded);
    ASSERT_NE(at, std::string::npos) << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
    int finished = 0, racing = 0;
    ASSERT_EQ(std::sscanf(log.c_str() + at + recorded.size(), "%d finished, %d still racing", &finished, &racing), 2);
    EXPECT_GE(finished, 1);
    EXPECT_GT(racing, 0) << "the field still on the track";
    // The player's own rider wears his leathers: no suit is read by name.
    EXPECT_EQ(log.find("does not read"), std::string::npos);

    // The pictures kept for a look when asked (VELKOR_KEEP_PICTURES=folder).
    if (const char* keep = std::getenv("VELKOR_KEEP_PICTURES")) {
        for (const char* name : {"fe_map_15", "fe_map_ease", "fe_standings_between", "fe_credits_unspent",
                                 "fe_distribute_credits", "fe_completed", "fe_results"}) {
            std::filesystem::copy_file(game.Folder() + name + ".png", std::string(keep) + "/" + name + ".png",
                                       std::filesystem::copy_options::overwrite_existing);
        }
    }
    // The map on round 16 (spain): the lens's ring at (0.5, middle).
    PngPicture map;
    ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + "fe_map_15.png", &map));
    const f32 cy = 0.375f;
    const f32 inside = RingLuma(map, 0.5f, cy, 0.09f), outside = RingLuma(map, 0.5f, cy, 0.22f);
    EXPECT_GT(inside, outside + 20.0f) << "inside " << inside << " outside " << outside;
    // The lit country's yellow inside the lens (its land's texture turned
    // yellow), and the marker's red disc.
    i32 yellow = 0, red = 0;
    for (f32 y = cy - 0.14f; y < cy + 0.14f; y += 0.004f) {
        for (f32 x = 0.36f; x < 0.64f; x += 0.004f) {
            const u8* c = At(map, x, y);
            if (c[0] > 220 && c[1] > 190 && c[2] < 120) ++yellow;
            if (c[0] > 180 && c[1] < 80 && c[2] < 80) ++red;
        }
    }
    EXPECT_GT(yellow, 200);
    EXPECT_GT(red, 0);

    // Round 16's table: its round selector a strip of the rounds' circuits
    // (the selected one and its neighbours, between "menuy" 0.188 and the
    // bar at 0.2713), the round's rows below it.
    i32 inStrip = 0;
    for (const TestSupport::TextNote& n : TestSupport::ReadTextNotes(game.Folder() + "fe_results.txt")) {
        const f32 y = f32(n.y0 + n.y1) * 0.5f / 480.0f * 0.75f;
        inStrip += y > 0.188f && y < 0.2713f ? 1 : 0;
    }
    EXPECT_GE(inStrip, 3) << "circuit names in the round selector";

    // The round's credits: their way out (select) shows only once they are
    // all spent.
    const struct {
        const char* grab;
        bool spent;
    } credits[] = {{"fe_credits_unspent", false}, {"fe_distribute_credits", true}};
    for (const auto& c : credits) {
        bool select = false;
        for (const TestSupport::TextNote& n : TestSupport::ReadTextNotes(game.Folder() + c.grab + ".txt")) {
            select = select || n.text == "Select";
        }
        EXPECT_EQ(select, c.spent) << c.grab;
    }

    // The profile written afterwards: the season finished.
    const std::string saved = game.ReadFile("save/Player Ada/profile");
    std::string dump;
    ASSERT_TRUE(SaveDump::DumpBytes(reinterpret_cast<const u8*>(saved.data()), saved.size(), &dump));
    EXPECT_NE(dump.find("finished 1"), std::string::npos) << dump.substr(0, 3000);

    // The last round's order: the twenty riders of the race first, timed
    // from the race (those still racing at their pace so far, within twice
    // the winner's time); the rider of the circuit's grid who did not ride
    // it after them, at his simulated time after the last of them.
    const std::string key = "season[0].results[15] = ";
    const size_t row = dump.find(key);
    ASSERT_NE(row, std::string::npos) << dump.substr(0, 3000);
    std::istringstream entries(dump.substr(row + key.size(), dump.find('\n', row) - row - key.size()));
    struct Entry {
        int key, kind, value;
    };
    std::vector<Entry> order;
    for (std::string e; entries >> e;) {
        Entry en{};
        if (std::sscanf(e.c_str(), "%d:%d:%d", &en.key, &en.kind, &en.value) == 3 && en.kind != 0) order.push_back(en);
    }
    std::sort(order.begin(), order.end(), [](const Entry& a, const Entry& b) { return a.value < b.value; });
    ASSERT_GT(order.size(), 20u) << dump.substr(row, 2000);
    EXPECT_EQ(order[0].kind, 1) << "the player won the round";
    const int winner = order[0].value;
    for (size_t k = 0; k < order.size(); ++k) {
        if (k < 20) {
            EXPECT_LT(order[k].value, 2 * winner) << "place " << k + 1 << " of the race";
        } else {
            EXPECT_GT(order[k].value, 2 * winner) << "place " << k + 1 << ", not in the race";
        }
    }
}

}  // namespace season_end_run_test
