// The rider selection end to end: the game in a private program folder
// holding the fixture profile "Ann" (a created rider in season slot 2, its
// chosen rider), headless in lockstep, driven by tests/scripts/fe_riders.txt.
// The list, the confirmed riders and the delete are read from the log; the
// saved profile has slot 2 free again. The pictures (copied into the build folder): the model in the band
// between the bars turning by itself, the shadow darker than the same view
// without the shadow pass, the tilted view, the created rider's badge (its
// fill ellipse inside its edge colour) and the padlock over a locked rider.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "career/player_profiles.h"
#include "career/saved_settings.h"
#include "career/season_cursor.h"
#include "tests/support/game_process.h"
#include "tests/support/png_file.h"
#include "tests/support/temp_mounts.h"
#include "tests/support/wait_limits.h"
#include "tools/savetool/save_dump.h"

namespace rider_select_run_test {

using TestSupport::PngPicture;

// The fixture rider's initials colours: red fill on a blue edge.
constexpr u32 kRed = 0xD02020u, kBlue = 0x2040E0u, kWhite = 0xF0F0F0u;

// Writes the settings (Ann most recent) and Ann's profile into folder/save.
void WriteFixture(const std::string& gameFolder) {
    {
        TempMounts mounts("riders");
        std::filesystem::create_directories(mounts.Folder() / "save" / "Player Ann");
        SavedSettings::Create();
        SavedSettings::PushRecentName(&SavedSettings::game.record, "Ann");
        ASSERT_TRUE(SavedSettings::Save());
        PlayerProfile& p = PlayerProfiles::Get(0);
        p.Reset(0);
        p.inUse = 1;
        ASSERT_TRUE(p.SetNameAndFolder("Ann"));
        ASSERT_EQ(SeasonCursor::SelectOrCreate(p, 2), 2);
        Season& s = p.record.seasons[2];
        std::snprintf(s.rider.name, sizeof s.rider.name, "Ann Example");
        std::snprintf(s.rider.initials.code, sizeof s.rider.initials.code, "ANX");
        s.rider.initials.colours[0] = kRed;
        s.rider.initials.colours[1] = kBlue;
        s.rider.initials.colours[2] = kWhite;
        for (u32 k = 0; k < 3; ++k) s.rider.number.colours[k] = s.rider.initials.colours[k];
        p.record.chosenRider = s.rider.identity;
        ASSERT_TRUE(p.Save());
        std::filesystem::create_directories(gameFolder + "save/Player Ann");
        std::filesystem::copy_file(mounts.Folder() / "save" / "settings", gameFolder + "save/settings");
        std::filesystem::copy_file(mounts.Folder() / "save" / "Player Ann" / "profile",
                                   gameFolder + "save/Player Ann/profile");
        p.Reset(0);
        SavedSettings::Create();
    }
}

const u8* At(const PngPicture& p, f32 x, f32 y) { return p.At(u32(x * 640.0f), u32(y / 0.75f * 480.0f)); }
i32 Luma(const u8* c) { return (c[0] * 3 + c[1] * 6 + c[2]) / 10; }
bool Near(const u8* c, u32 rgb, int tolerance) {
    return std::abs(c[0] - int((rgb >> 16) & 255)) <= tolerance && std::abs(c[1] - int((rgb >> 8) & 255)) <= tolerance &&
           std::abs(c[2] - int(rgb & 255)) <= tolerance;
}

// Pixels that differ by more than 24 in some channel over a region.
i32 Differing(const PngPicture& a, const PngPicture& b, f32 x0, f32 y0, f32 x1, f32 y1) {
    i32 n = 0;
    for (u32 y = u32(y0 / 0.75f * 480.0f); y < u32(y1 / 0.75f * 480.0f); ++y) {
        for (u32 x = u32(x0 * 640.0f); x < u32(x1 * 640.0f); ++x) {
            const u8 *p = a.At(x, y), *q = b.At(x, y);
            n += std::abs(p[0] - q[0]) > 24 || std::abs(p[1] - q[1]) > 24 || std::abs(p[2] - q[2]) > 24;
        }
    }
    return n;
}

// The created rider's badge: the box of its blue edge pixels in the panel's
// upper left (left of the initials, whose outline is blue too), whose middle
// holds the red fill.
struct Badge {
    u32 x0 = 9999, y0 = 9999, x1 = 0, y1 = 0;
    u32 blue = 0;
};
Badge FindBadge(const PngPicture& p) {
    Badge b;
    for (u32 y = 100; y < 260; ++y) {
        for (u32 x = 0; x < 120; ++x) {
            if (!Near(p.At(x, y), kBlue, 24)) continue;
            ++b.blue;
            b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x);
            b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
        }
    }
    return b;
}

TEST(RiderSelectRun, ChooseWalkTheCarouselDeleteTheCreatedRiderAndChooseAgain) {
    TestSupport::GameProcess game;
    WriteFixture(game.Folder());
    if (HasFatalFailure()) return;
    const std::string script = std::string(VELKOR_SOURCE_DIR) + "/tests/scripts/fe_riders.txt";
    ASSERT_TRUE(game.StartInFolder({"main/start_mode=frontend"},
                                   {"VELKOR_LOCKSTEP=3", "VELKOR_SCRIPT=" + script,
                                    "VELKOR_INSTANCE_NAME=velkor-test-riders-" + std::to_string(getpid())},
                                   "stderr.txt"));
    ASSERT_EQ(game.Wait(TestSupport::kRunLimit), 0) << game.ReadFile("stderr.txt");
    const std::string log = game.ReadFile("velkor.log");
    const std::string tail = log.substr(log.size() > 6000 ? log.size() - 6000 : 0);

    // Ann signed on; 5 locked riders, her own and 17 open ones, starting on
    // her own (entry 5); after the delete one fewer, on the rider chosen.
    EXPECT_NE(log.find("Sign-on: 1 signed on\n"), std::string::npos) << tail;
    EXPECT_NE(log.find("Frontend: rider selection 23 riders, 0 free, at 5"), std::string::npos) << tail;
    EXPECT_NE(log.find("Frontend: rider of season slot 2 deleted"), std::string::npos) << tail;
    EXPECT_NE(log.find("Frontend: rider selection 22 riders, 0 free, at 5"), std::string::npos) << tail;
    size_t chosen = 0;
    for (size_t at = log.find(" chosen\n"); at != std::string::npos; at = log.find(" chosen\n", at + 1)) ++chosen;
    EXPECT_EQ(chosen, 2u) << tail;
    EXPECT_NE(log.find("rider test done"), std::string::npos) << tail;

    // The saved profile has season slot 2 free.
    const std::string saved = game.ReadFile("save/Player Ann/profile");
    std::string dump;
    ASSERT_TRUE(SaveDump::DumpBytes(reinterpret_cast<const u8*>(saved.data()), saved.size(), &dump));
    EXPECT_NE(dump.find("season[2].free = 1\n"), std::string::npos) << dump.substr(0, 3000);

    PngPicture f0, f60, f200, noShadow, tilt, locked;
    const struct {
        const char* name;
        PngPicture* picture;
    } grabs[] = {{"fe_rider_0", &f0},          {"fe_rider_60", &f60},     {"fe_rider_200", &f200},
                 {"fe_rider_noshadow", &noShadow}, {"fe_rider_tilt", &tilt}, {"fe_rider_locked", &locked}};
    for (const auto& g : grabs) {
        const std::string path = game.Folder() + g.name + ".png";
        ASSERT_TRUE(TestSupport::ReadPng(path, g.picture)) << g.name;
        // Kept beside the build to be looked at.
        std::error_code ec;
        std::filesystem::copy_file(path, std::string(VELKOR_BINARY_DIR) + "/" + g.name + ".png",
                                   std::filesystem::copy_options::overwrite_existing, ec);
    }

    // The band: the model view between the bars, the model around its
    // middle. It turns by itself: later grabs differ there.
    constexpr f32 kBandTop = 0.2f, kBandBottom = 0.62f, kLeft = 0.45f, kRight = 0.95f;
    EXPECT_GT(Differing(f0, f60, kLeft, kBandTop, kRight, kBandBottom), 800) << "turned between 0 and 60";
    EXPECT_GT(Differing(f60, f200, kLeft, kBandTop, kRight, kBandBottom), 800) << "turned between 60 and 200";
    EXPECT_GT(Differing(f200, tilt, kLeft, kBandTop, kRight, kBandBottom), 800) << "tilted";
    // Something other than the backdrop around the middle: lit model pixels
    // differ from one grab to the next, and the floor's grey is there.
    i32 floor = 0;
    for (f32 y = 0.45f; y < kBandBottom; y += 0.004f) {
        for (f32 x = kLeft; x < kRight; x += 0.004f) floor += Near(At(noShadow, x, y), 0xA4A7AEu, 12);
    }
    EXPECT_GT(floor, 200) << "the turntable's floor";

    // The shadow: the same view one step later without the shadow pass is
    // lighter below the bike, and a good number of pixels differ there.
    i64 with = 0, without = 0;
    i32 darker = 0;
    for (f32 y = 0.4f; y < kBandBottom; y += 0.002f) {
        for (f32 x = kLeft; x < kRight; x += 0.002f) {
            const i32 a = Luma(At(f200, x, y)), b = Luma(At(noShadow, x, y));
            with += a;
            without += b;
            darker += a + 12 < b;
        }
    }
    EXPECT_LT(with, without) << "the shadow darkens the floor";
    EXPECT_GT(darker, 300) << "pixels in shadow";

    // The created rider's badge: a square of its edge colour with the fill
    // in its middle.
    const Badge badge = FindBadge(f0);
    ASSERT_GT(badge.blue, 200u) << "the badge's edge";
    const u32 w = badge.x1 - badge.x0 + 1, h = badge.y1 - badge.y0 + 1;
    EXPECT_NEAR(f32(w), 64.0f, 6.0f);
    EXPECT_NEAR(f32(h), 64.0f, 6.0f);
    EXPECT_TRUE(Near(f0.At((badge.x0 + badge.x1) / 2, (badge.y0 + badge.y1) / 2), kRed, 40)) << "the fill";
    EXPECT_TRUE(Near(f0.At(badge.x0 + 2, badge.y0 + 2), kBlue, 24)) << "the edge at the corner";

    // The locked rider: the yellow word over the dark box about the lock's
    // place, and no such word on the created rider's view.
    auto yellow = [](const PngPicture& p) {
        i32 n = 0;
        for (f32 y = 0.3f; y < 0.5f; y += 0.002f) {
            for (f32 x = 0.5f; x < 0.92f; x += 0.002f) {
                const u8* c = At(p, x, y);
                n += c[0] > 200 && c[1] > 200 && c[2] < 80;
            }
        }
        return n;
    };
    // The backdrop under the created rider's model: the band begins in its
    // edge colour (blue) right of the information panel, under the faint
    // bike logo: most of that stretch is blue.
    i32 blueBand = 0, samples = 0;
    for (f32 y = 0.14f; y < 0.26f; y += 0.004f) {
        for (f32 x = 0.5f; x < 0.62f; x += 0.004f) {
            const u8* c = At(f0, x, y);
            blueBand += c[2] > 120 && c[2] > c[0] + 60;
            ++samples;
        }
    }
    EXPECT_GT(blueBand, samples / 3) << blueBand << " of " << samples;
    // The bike's own yellow (its tank in the shine) is in both.
    EXPECT_GT(yellow(locked), 40);
    EXPECT_GT(yellow(locked), yellow(f0) + 30);
    // The word stands in the box's corner, the locked sign over the box's
    // middle is not written across: no yellow about the sign's centre.
    i32 acrossSign = 0;
    for (f32 y = 0.37f; y < 0.43f; y += 0.002f) {
        for (f32 x = 0.68f; x < 0.74f; x += 0.002f) {
            const u8* c = At(locked, x, y);
            acrossSign += c[0] > 200 && c[1] > 200 && c[2] < 80;
        }
    }
    EXPECT_EQ(acrossSign, 0);
}

}  // namespace rider_select_run_test
