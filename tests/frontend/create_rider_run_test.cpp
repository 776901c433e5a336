// Creating a career's rider end to end: the game in a private program folder
// holding the fixture profile "Cy" (no season yet), headless in lockstep,
// driven by tests/scripts/fe_create_rider.txt. The saved profile's season
// holds the rider as edited (the long name cut to whole characters where it
// would run past the entry's text line, as it was shown there, the keys
// intact, number "08", initials "ABC", logo slots 1 and 2 equal); every
// pop-up's window lies at the safe area's left edge, 0.42 wide, between the
// bars. The new season's credits offer back, which leads to the rider's
// page again; the season once begun, its rider is the profile's chosen
// rider, the one the single race starts with, on screen and on disk.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "career/player_profiles.h"
#include "career/saved_settings.h"
#include "core/text/utf8.h"
#include "tests/support/game_process.h"
#include "tests/support/png_file.h"
#include "tests/support/profile_fixture.h"
#include "tests/support/text_contrast.h"
#include "tests/support/temp_mounts.h"
#include "tools/savetool/save_dump.h"
#include "ui/safe_area.h"
#include "ui/text_entry.h"
#include "tests/support/wait_limits.h"

namespace create_rider_run_test {

using TestSupport::PngPicture;

void WriteFixture(const std::string& gameFolder) { TestSupport::WriteSignedOnProfile(gameFolder, "Cy"); }

// The value of a dump line "key = value".
std::string Line(const std::string& dump, const std::string& key) {
    const size_t at = dump.find(key + " = ");
    if (at == std::string::npos) return "";
    const size_t from = at + key.size() + 3;
    return dump.substr(from, dump.find('\n', from) - from);
}

// A quoted dump text back to its bytes.
std::string Unquote(const std::string& q) {
    std::string out;
    for (size_t i = 1; i + 1 < q.size() && q[i] != '"'; ++i) {
        if (q[i] == '\\' && i + 3 < q.size() && q[i + 1] == 'x') {
            out += char(std::stoi(q.substr(i + 2, 2), nullptr, 16));
            i += 3;
        } else {
            out += q[i];
        }
    }
    return out;
}

bool ValidUtf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        const u8 c = u8(s[i]);
        const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k) {
            if ((u8(s[i + k]) & 0xC0) != 0x80) return false;
        }
        i += n;
    }
    return true;
}

const u8* At(const PngPicture& p, f32 x, f32 y) {
    return p.At(u32(std::clamp(x, 0.0f, 0.999f) * 640.0f), u32(std::clamp(y, 0.0f, 0.749f) / 0.75f * 480.0f));
}
bool WindowGrey(const u8* c) {
    // popup_window_col 0.1055 of white, the screen's backdrop under it.
    return std::abs(c[0] - 27) <= 8 && std::abs(c[1] - 27) <= 8 && std::abs(c[2] - 27) <= 8;
}

TEST(CreateRiderRun, ANewCareersRiderIsEditedInEveryPopupAndSaved) {
    TestSupport::GameProcess game;
    WriteFixture(game.Folder());
    if (HasFatalFailure()) return;
    const std::string script = std::string(VELKOR_SOURCE_DIR) + "/tests/scripts/fe_create_rider.txt";
    ASSERT_TRUE(game.StartInFolder({"main/start_mode=frontend"},
                                   {"VELKOR_LOCKSTEP=6", "VELKOR_SCRIPT=" + script, "VELKOR_GRAB_NOTES=1",
                                    "VELKOR_INSTANCE_NAME=velkor-test-create-rider-" + std::to_string(getpid())},
                                   "stderr.txt"));
    const int exit = game.Wait(TestSupport::kRunLimit);
    const std::string log = game.ReadFile("velkor.log");
    const std::string tail = log.substr(log.size() > 6000 ? log.size() - 6000 : 0);
    ASSERT_EQ(exit, 0) << game.ReadFile("stderr.txt") << tail;
    {
        // Kept beside the build to be read.
        FILE* f = std::fopen((std::string(VELKOR_BINARY_DIR) + "/fe_create_rider.log").c_str(), "wb");
        if (f) {
            std::fwrite(log.data(), 1, log.size(), f);
            std::fclose(f);
        }
    }
    EXPECT_NE(log.find("create rider test done"), std::string::npos) << tail;
    EXPECT_NE(log.find("Frontend: rider accepted"), std::string::npos) << tail;

    // The saved season 0: its rider as the script made it.
    const std::string saved = game.ReadFile("save/Player Cy/profile");
    std::string dump;
    ASSERT_TRUE(SaveDump::DumpBytes(reinterpret_cast<const u8*>(saved.data()), saved.size(), &dump));
    EXPECT_EQ(Line(dump, "season[0].free"), "0") << dump.substr(0, 2000);
    const std::string name = Unquote(Line(dump, "season[0].rider.name"));
    EXPECT_LE(name.size(), 119u);
    EXPECT_TRUE(ValidUtf8(name)) << name;
    EXPECT_EQ(name.rfind("Éé Ñúñèz", 0), 0u) << name;
    EXPECT_EQ(Line(dump, "season[0].rider.nickname").find("not terminated"), std::string::npos);
    EXPECT_NE(Line(dump, "season[0].rider.initials").find("code \"ABC\""), std::string::npos) << dump.substr(0, 3000);
    const std::string numberKey = Line(dump, "season[0].rider.number");
    EXPECT_NE(numberKey.find("style 2 "), std::string::npos) << numberKey;
    EXPECT_NE(numberKey.find("code \"08\""), std::string::npos) << numberKey;
    // The colours not chosen stay the new rider's own, none black.
    EXPECT_NE(numberKey.find(" 0x001E3C96 0x00F2F2F2 code"), std::string::npos) << numberKey;
    EXPECT_NE(Line(dump, "season[0].rider.initials").find("colours 0x00F0C814 0x001E3C96 0x00F2F2F2"),
              std::string::npos);
    EXPECT_NE(Line(dump, "season[0].stats").find("number 8 "), std::string::npos);
    const std::string slot1 = Line(dump, "season[0].rider.livery[0]");
    const std::string slot2 = Line(dump, "season[0].rider.livery[1]");
    EXPECT_EQ(slot1, slot2);
    EXPECT_NE(slot1.find("kind 1 text \"Zo\\xEB\""), std::string::npos) << slot1;
    // The angle turned back past 0: it wrapped to the top of its turn.
    const size_t tailAt = slot1.find("tail ");
    ASSERT_NE(tailAt, std::string::npos) << slot1;
    EXPECT_GT(std::stoi(slot1.substr(tailAt + 5)), 200) << slot1;

    // Every pop-up's window: at the safe area's left edge plus 0.0209, 0.42
    // wide, between the bars less 0.0272; the model's screen behind it. The
    // name's window ends just below its keyboard (0.3577 wide, 0.0791 below
    // the window's top).
    const f32 x0 = UiSafeArea::Left(false) + 0.0209f, x1 = x0 + 0.42f;
    // The bars at rest: the top bar's lower edge 0.194, the bottom bar's
    // upper edge 0.634.
    const f32 y0 = 0.194f + 0.0272f, barsBottom = 0.634f - 0.0272f;
    const f32 keyboardBottom = y0 + 0.0791f + 0.3577f * TextEntry::GridHeight() / TextEntry::GridWidth() + 0.005f;
    // The name as it was typed, in the keyboard's text line (the keyboard
    // centred in the window): the line the game drew is the name it saved,
    // and it ends inside the line.
    const f32 lineLeft = (x0 + x1) / 2.0f - 0.3577f / 2.0f, lineRight = lineLeft + 0.3577f;
    bool shown = false;
    for (const TestSupport::TextNote& n : TestSupport::ReadTextNotes(game.Folder() + "fe_cr_text.txt")) {
        if (n.text.rfind("Éé", 0) != 0) continue;
        shown = true;
        EXPECT_EQ(n.text, name);
        EXPECT_GE(n.x0, i32(lineLeft * 640.0f)) << n.text;
        EXPECT_LE(n.x1, i32(lineRight * 640.0f)) << n.text;
    }
    EXPECT_TRUE(shown);

    // Back on the new season's credits (offered from the start): the
    // rider's page again.
    bool backOffered = false;
    for (const TestSupport::TextNote& n : TestSupport::ReadTextNotes(game.Folder() + "fe_cr_credits.txt")) {
        backOffered = backOffered || n.text == "Back";
    }
    EXPECT_TRUE(backOffered) << "the credits' back prompt";
    const size_t back = log.find("back on the credits");
    ASSERT_NE(back, std::string::npos) << tail;
    EXPECT_NE(log.find("Frontend: create rider (new)", back), std::string::npos) << log.substr(back, 2000);
    // The season begun with its credits spent: its rider is the profile's
    // chosen rider, and the single race's set-up shows him.
    const std::string chosen = Line(dump, "chosenRider");
    ASSERT_FALSE(chosen.empty()) << dump.substr(0, 2000);
    const std::string identity = Line(dump, "season[0].identity");
    ASSERT_FALSE(identity.empty()) << dump.substr(0, 3000);
    EXPECT_LT(std::stoi(chosen), 0) << "a season's rider";
    EXPECT_EQ(chosen, identity);
    bool ownShown = false;
    for (const TestSupport::TextNote& n : TestSupport::ReadTextNotes(game.Folder() + "fe_cr_single.txt")) {
        ownShown = ownShown || n.text.find("Éé Ñúñèz") != std::string::npos;
    }
    EXPECT_TRUE(ownShown) << "the career's rider on the single race's set-up";
    const char* grabs[] = {"fe_cr_text",   "fe_cr_nation", "fe_cr_number", "fe_cr_initials",
                           "fe_cr_style",  "fe_cr_colours", "fe_cr_livery", "fe_cr_done",
                           "fe_cr_credits", "fe_cr_single"};
    for (const char* g : grabs) {
        const std::string path = game.Folder() + g + ".png";
        PngPicture picture;
        ASSERT_TRUE(TestSupport::ReadPng(path, &picture)) << g;
        std::error_code ec;
        std::filesystem::copy_file(path, std::string(VELKOR_BINARY_DIR) + "/" + g + ".png",
                                   std::filesystem::copy_options::overwrite_existing, ec);
        if (std::string(g) == "fe_cr_done" || std::string(g) == "fe_cr_credits" || std::string(g) == "fe_cr_single") {
            continue;
        }
        const f32 y1 = std::string(g) == "fe_cr_text" ? keyboardBottom : barsBottom;
        // Just inside the window's four edges the body's grey (past the
        // border strips), just outside not.
        const f32 ym = y1 - 0.03f;
        EXPECT_TRUE(WindowGrey(At(picture, x0 + 0.012f, ym))) << g;
        EXPECT_TRUE(WindowGrey(At(picture, x1 - 0.012f, ym))) << g;
        EXPECT_TRUE(WindowGrey(At(picture, x0 + 0.03f, y1 - 0.012f))) << g;
        EXPECT_FALSE(WindowGrey(At(picture, x0 + 0.03f, y0 - 0.012f))) << g;
        EXPECT_FALSE(WindowGrey(At(picture, x0 + 0.03f, y1 + 0.012f))) << g;
    }
}

}  // namespace create_rider_run_test
