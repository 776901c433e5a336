// Signing on and the race set-ups end to end: the game in a private program
// folder, headless in lockstep. tests/scripts/fe_sign_on.txt makes the
// profile "Rider One" through the name entry, signs a second pad on as a
// guest beside it, goes back from the main menu (the windows start on the
// two players' choices), unplugs a pad under a pop-up (the controller
// alert) and tries back with two pads and with one; the keyboard's player
// on Rider One and a pad's guest then reach the credits' secret line and
// the confirmation of the one player it is for;
// tests/scripts/fe_setup.txt then signs the saved profile on (every circuit
// open on the command line), changes the single race's difficulty and
// simulation, looks at the track selection and at the race rules of a LAN
// game with a preset loaded, and starts the race. The profile file, the
// log's answers and the pictures' windows and rows are checked.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/game_process.h"
#include "tests/support/log_lines.h"
#include "tests/support/png_file.h"
#include "tests/support/wait_limits.h"
#include "tools/savetool/save_dump.h"

namespace sign_on_run_test {

using TestSupport::PngPicture;

f32 Luma(const u8* c) { return 0.299f * f32(c[0]) + 0.587f * f32(c[1]) + 0.114f * f32(c[2]); }

// Luminance statistics of a rectangle in screen units (x 0..1, y 0..0.75).
struct Stats {
    f32 mean = 0, low = 255, high = 0;
};
Stats Region(const PngPicture& p, f32 x0, f32 y0, f32 x1, f32 y1) {
    Stats s;
    u32 n = 0;
    for (u32 y = u32(y0 / 0.75f * f32(p.height)); y < u32(y1 / 0.75f * f32(p.height)); ++y) {
        for (u32 x = u32(x0 * f32(p.width)); x < u32(x1 * f32(p.width)); ++x) {
            const f32 l = Luma(p.At(x, y));
            s.mean += l;
            s.low = std::min(s.low, l);
            s.high = std::max(s.high, l);
            ++n;
        }
    }
    if (n) s.mean /= f32(n);
    return s;
}

// The lines of the log between two of the script's log lines.
std::string Between(const std::string& log, const std::string& from, const std::string& to) {
    const size_t a = log.find(from);
    const size_t b = to.empty() ? std::string::npos : log.find(to, a == std::string::npos ? 0 : a);
    if (a == std::string::npos) return "";
    return log.substr(a, b == std::string::npos ? std::string::npos : b - a);
}

// The window layout of the sign-on screen: the safe area's edges, the bars'
// inner edges and the gaps between windows.
constexpr f32 kLeft = 0.034f, kRight = 0.966f, kTop = 0.194f, kBottom = 0.634f, kXGap = 0.04f, kYGap = 0.01f;
constexpr f32 kW = (kRight - kLeft) * 0.5f - 1.5f * kXGap, kH = (kBottom - kTop) * 0.5f - 1.5f * kYGap;

// The brightest pixel row of a band: its mean luminance between x0 and x1.
Stats BrightestRow(const PngPicture& p, f32 x0, f32 x1, f32 y0, f32 y1) {
    Stats best;
    best.mean = -1.0f;
    for (u32 y = u32(y0 / 0.75f * f32(p.height)); y <= u32(y1 / 0.75f * f32(p.height)) && y < p.height; ++y) {
        Stats row;
        u32 n = 0;
        for (u32 x = u32(x0 * f32(p.width)); x < u32(x1 * f32(p.width)); ++x, ++n) row.mean += Luma(p.At(x, y));
        if (n) row.mean /= f32(n);
        if (row.mean > best.mean) best = row;
    }
    return best;
}

// A window's light rim along its top edge and its dark pane under it.
void ExpectWindow(const PngPicture& p, f32 x, f32 y, const char* what) {
    const Stats rim = BrightestRow(p, x + 0.02f, x + kW - 0.02f, y - 0.003f, y + 0.004f);
    EXPECT_GT(rim.mean, 150.0f) << what << " rim at " << x << ", " << y;
    const Stats pane = Region(p, x + 0.02f, y + 0.006f, x + kW - 0.02f, y + 0.012f);
    EXPECT_LT(pane.mean + 60.0f, rim.mean) << what << " pane at " << x << ", " << y;
}

TEST(SignOnRun, ANewProfileAGuestBesideItThenTheSetupOfTheSavedProfile) {
    TestSupport::GameProcess game;
    const std::string dir = std::string(VELKOR_SOURCE_DIR) + "/tests/scripts/";
    const std::string name = "VELKOR_INSTANCE_NAME=velkor-test-signon-" + std::to_string(getpid());
    ASSERT_TRUE(game.StartInFolder({"main/start_mode=frontend"},
                                   {"VELKOR_LOCKSTEP=6", "VELKOR_SCREEN_TRACE=1", "VELKOR_SCRIPT=" + dir + "fe_sign_on.txt",
                                    name},
                                   "stderr.txt"));
    ASSERT_EQ(game.Wait(TestSupport::kRunLimit), 0) << game.ReadFile("stderr.txt");
    const std::string log = game.ReadFile("velkor.log");
    const std::string tail = log.substr(log.size() > 5000 ? log.size() - 5000 : 0);

    // The profile's folder and record, named as typed.
    const std::string saved = game.ReadFile("save/Player Rider One/profile");
    std::string dump;
    ASSERT_TRUE(SaveDump::DumpBytes(reinterpret_cast<const u8*>(saved.data()), saved.size(), &dump)) << tail;
    EXPECT_NE(dump.find("\"Rider One\""), std::string::npos) << dump.substr(0, 1000);
    EXPECT_NE(log.find("Sign-on: 2 signed on"), std::string::npos) << tail;
    EXPECT_NE(log.find("Frontend: resume 0"), std::string::npos) << tail;
    // Back from the main menu: the sign-on's windows start on the players'
    // profiles.
    const std::string backFromMenu = Between(log, "back from the main menu\n", "back with two pads");
    EXPECT_NE(backFromMenu.find("Sign-on: pad 0 joined on Rider One"), std::string::npos) << backFromMenu;
    EXPECT_NE(backFromMenu.find("Sign-on: pad 1 joined on the guest"), std::string::npos) << backFromMenu;
    // Pad 2 unplugged under the name entry it opened: the controller alert.
    EXPECT_NE(backFromMenu.find("Alert: The controller of player 3 is not connected."), std::string::npos)
        << backFromMenu;
    // Back with two pads asks nothing; with one pad it asks to quit.
    const std::string two = Between(log, "back with two pads\n", "back with two pads done");
    ASSERT_FALSE(two.empty()) << tail;
    EXPECT_EQ(two.find("AlertScreen Enter"), std::string::npos) << two;
    const std::string one = Between(log, "back with one pad\n", "keyboard and pad");
    EXPECT_NE(one.find("3 AlertScreen Enter"), std::string::npos) << tail;
    EXPECT_EQ(log.find("Frontend: quit"), std::string::npos) << "no was chosen";
    // The keyboard's player on Rider One beside a pad's guest at the
    // credits' secret line: the players confirm which one it is for. The
    // keyboard's confirm alone is not answered while the pad's player is
    // still choosing; once the pad leaves its window the one ready player
    // is, and is shown the rewards list, whose back leads to the credits.
    const std::string pair = Between(log, "keyboard and pad\n", "");
    EXPECT_NE(pair.find("Sign-on: 2 signed on"), std::string::npos) << pair;
    const size_t asked = pair.find("Sign-on: the players confirm (purpose 2)");
    ASSERT_NE(asked, std::string::npos) << pair.substr(0, 4000);
    EXPECT_NE(pair.find("Sign-on: pad 0 joined on Rider One", asked), std::string::npos) << pair.substr(asked);
    EXPECT_NE(pair.find("Sign-on: pad 1 joined on the guest", asked), std::string::npos) << pair.substr(asked);
    const std::string waiting = Between(pair, "the keyboard confirms\n", "the pad leaves");
    ASSERT_FALSE(waiting.empty()) << pair.substr(asked);
    EXPECT_EQ(waiting.find("SignOnScreen Callback"), std::string::npos) << waiting;
    const std::string answered = Between(pair, "the pad leaves\n", "");
    EXPECT_NE(answered.find("1 SignOnScreen Callback 1"), std::string::npos) << "one player" << answered;
    EXPECT_NE(answered.find("Frontend: locked rewards of player 0"), std::string::npos) << answered;
    const size_t backFromRewards = answered.find("1 LockedRewards Back");
    ASSERT_NE(backFromRewards, std::string::npos) << answered;
    EXPECT_NE(answered.find("1 CreditsRoll Start", backFromRewards), std::string::npos) << answered;

    // One pad: one large menu and no windows (the middle is not divided).
    PngPicture one1, two2, four4;
    ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + "fe_signon_1.png", &one1));
    ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + "fe_signon_2.png", &two2));
    ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + "fe_signon_4.png", &four4));
    const Stats menu = Region(one1, 0.08f, 0.3f, 0.4f, 0.5f);
    EXPECT_GT(menu.high, 200.0f);
    EXPECT_GT(menu.high - menu.low, 120.0f);
    EXPECT_GT(Region(one1, 0.4985f, 0.25f, 0.5015f, 0.6f).high, 20.0f) << "no divider with one pad";
    // Two pads: two windows side by side, centred between the bars, and the
    // black divider between them.
    const f32 yc = kTop + (kBottom - kTop) * 0.5f - kH * 0.5f;
    const f32 x0 = kLeft + kXGap, x1 = x0 + kW + kXGap, y0 = kTop + kYGap, y1 = y0 + kH + kYGap;
    ExpectWindow(two2, x0, yc, "two pads, left");
    ExpectWindow(two2, x1, yc, "two pads, right");
    EXPECT_LT(Region(two2, 0.4985f, 0.25f, 0.5015f, 0.6f).high, 12.0f);
    // The left window names the ready profile; the right one's menu has text.
    EXPECT_GT(Region(two2, x0 + 0.05f, yc + 0.05f, x0 + kW - 0.05f, yc + kH - 0.05f).high, 200.0f);
    EXPECT_GT(Region(two2, x1 + 0.03f, yc + 0.02f, x1 + kW - 0.03f, yc + kH - 0.02f).high, 200.0f);
    // Beside the choosing window's menu, in the gap before it, the marker
    // column points at the selected line.
    EXPECT_GT(Region(two2, x1 + 0.005f, yc + 0.01f, x1 + 0.035f, yc + kH - 0.01f).high, 200.0f) << "the marker";
    // The credits' confirmation after the keyboard's confirm: its window
    // names Rider One in the middle (no marker column beside a menu), the
    // pad's window still shows its menu with the marker.
    PngPicture ready;
    ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + "fe_signon_secret_ready.png", &ready));
    ExpectWindow(ready, x0, yc, "confirmation, keyboard");
    ExpectWindow(ready, x1, yc, "confirmation, pad");
    EXPECT_GT(Region(ready, x0 + 0.1f, yc + kH * 0.4f, x0 + kW - 0.1f, yc + kH * 0.6f).high, 200.0f) << "the name";
    EXPECT_LT(Region(ready, x0 + 0.005f, yc + 0.01f, x0 + 0.035f, yc + kH - 0.01f).high, 150.0f) << "no marker";
    EXPECT_GT(Region(ready, x1 + 0.005f, yc + 0.01f, x1 + 0.035f, yc + kH - 0.01f).high, 200.0f) << "the marker";
    // Four pads: four windows and both dividers.
    ExpectWindow(four4, x0, y0, "four pads");
    ExpectWindow(four4, x1, y0, "four pads");
    ExpectWindow(four4, x0, y1, "four pads");
    ExpectWindow(four4, x1, y1, "four pads");
    EXPECT_LT(Region(four4, 0.1f, (kTop + kBottom) * 0.5f - 0.0015f, 0.45f, (kTop + kBottom) * 0.5f + 0.0015f).high, 12.0f);

    // The set-ups with the saved profile.
    ASSERT_TRUE(game.StartInFolder({"main/start_mode=frontend", "game/unlock_tracks=1"},
                                   {"VELKOR_LOCKSTEP=6", "VELKOR_SCRIPT=" + dir + "fe_setup.txt", name}, "stderr2.txt"));
    ASSERT_EQ(game.Wait(TestSupport::kRunLimit), 0) << game.ReadFile("stderr2.txt");
    const std::string log2 = game.ReadFile("velkor.log");
    const std::string tail2 = log2.substr(log2.size() > 5000 ? log2.size() - 5000 : 0);
    EXPECT_NE(log2.find("Frontend: start quick_race track 0 laps 3"), std::string::npos) << tail2;
    // Every circuit open on the command line: the track selection offers
    // all seventeen, and a preset that races every open circuit loaded into
    // the rules gets them all, its series from the first race.
    EXPECT_NE(log2.find("Frontend: track selection, 17 of 17 circuits open"), std::string::npos) << tail2;
    EXPECT_NE(log2.find("Rules: block 3 loaded, 17 races from circuit "), std::string::npos) << tail2;
    const std::string saved2 = game.ReadFile("save/Player Rider One/profile");
    ASSERT_TRUE(SaveDump::DumpBytes(reinterpret_cast<const u8*>(saved2.data()), saved2.size(), &dump));
    EXPECT_NE(dump.find("singleRace = track 0 weather 0 difficulty 1 raceLength 2 simulation 20 "), std::string::npos)
        << dump.substr(0, 3000);

    // Each set-up: the menu's lines, the race information panel (a dark box
    // with light lines) and the scoreboard's nine rows, each a line of text.
    for (const char* file : {"fe_setup_single.png", "fe_setup_arcade.png", "fe_setup_tt.png"}) {
        PngPicture p;
        ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + file, &p)) << file;
        const Stats lines = Region(p, 0.05f, 0.21f, 0.4f, 0.3f);
        EXPECT_GT(lines.high - lines.low, 150.0f) << file;
        const Stats info = Region(p, 0.06f, 0.45f, 0.42f, 0.6f);
        EXPECT_GT(info.high, 200.0f) << file;
        EXPECT_LT(info.low, 30.0f) << file;
        for (i32 row = 0; row < 9; ++row) {
            const f32 y = kTop + 0.0163f + 0.0657f + 0.01f + f32(row) * 0.033f;
            const Stats r = Region(p, 0.53f, y, 0.79f, y + 0.025f);
            EXPECT_GT(r.high - r.low, 100.0f) << file << " row " << row;
        }
    }
}

}  // namespace sign_on_run_test
