// The value pop-up end to end: the game in a private program folder with
// no saves, headless in lockstep, driven by tests/scripts/volume_popup.txt
// with the screen trace on. The music volume's pop-up opens over the
// options page, steps right three times, backs out (the volume as it was),
// opens again and confirms two steps; showing the page afresh saves the
// settings, which then hold the new volume. The pop-up's pictures are
// probed: its white border strips, black body, the grey bar above the
// prompts and one more yellow cell of the value bar after each step.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/support/game_process.h"
#include "tests/support/log_lines.h"
#include "tests/support/png_file.h"
#include "tests/support/wait_limits.h"
#include "tools/savetool/save_dump.h"

namespace volume_popup_run_test {

const u8* At(const TestSupport::PngPicture& p, f32 x, f32 y) { return p.At(u32(x * 640.0f), u32(y / 0.75f * 480.0f)); }
bool Near(const u8* c, int r, int g, int b, int tolerance) {
    return std::abs(c[0] - r) <= tolerance && std::abs(c[1] - g) <= tolerance && std::abs(c[2] - b) <= tolerance;
}
bool Yellow(const u8* c) { return c[0] > 230 && c[1] > 230 && c[2] < 40; }

// The layout the pop-up uses: its sides 0.15 inside the safe area (x 0.034
// to 0.966), its bottom 0.0391 above the safe area's (0.7245), border
// strips 0.0069 wide; the bar above the prompts 0.0057 high, 0.008 above
// the prompt line (0.065 above the safe area's bottom).
constexpr f32 kLeft = 0.034f + 0.15f, kRight = 0.966f - 0.15f, kBottom = 0.7245f - 0.0391f;
constexpr f32 kBarTop = 0.7245f - 0.065f - 0.008f - 0.0057f;

struct PopupLook {
    f32 top = -1.0f;        // the window's top edge
    int yellowCells = -1;   // along the value bar's middle row
    bool barFound = false;
};

PopupLook Look(const TestSupport::PngPicture& p) {
    PopupLook look;
    // Up the window's left inside edge to the top border strip.
    for (f32 y = kBarTop - 0.01f; y > 0.05f; y -= 0.75f / 480.0f) {
        if (Near(At(p, kLeft + 0.004f, y), 255, 255, 255, 2)) {
            look.top = y;
            break;
        }
    }
    // The value bar: the first pixel row with yellow in the window's
    // middle, then the yellow runs along the row a few pixels below.
    for (u32 py = u32(look.top / 0.75f * 480.0f) + 2; py < u32(kBarTop / 0.75f * 480.0f); ++py) {
        bool yellow = false;
        for (u32 px = u32(0.3f * 640.0f); px < u32(0.7f * 640.0f) && !yellow; ++px) yellow = Yellow(p.At(px, py));
        if (!yellow) continue;
        look.barFound = true;
        const u32 row = py + 5;
        int runs = 0;
        bool in = false;
        for (u32 px = u32(0.3f * 640.0f); px < u32(0.7f * 640.0f); ++px) {
            const bool y = Yellow(p.At(px, row));
            if (y && !in) ++runs;
            in = y;
        }
        look.yellowCells = runs;
        break;
    }
    return look;
}

TEST(VolumePopupRun, ThreeStepsBackThenAConfirmedVolumeThatIsSaved) {
    TestSupport::GameProcess game;
    const std::string script = std::string(VELKOR_SOURCE_DIR) + "/tests/scripts/volume_popup.txt";
    ASSERT_TRUE(game.StartInFolder({"main/start_mode=frontend"},
                                   {"VELKOR_LOCKSTEP=3", "VELKOR_SCRIPT=" + script, "VELKOR_SCREEN_TRACE=1",
                                    "VELKOR_INSTANCE_NAME=velkor-test-volume-" + std::to_string(getpid())},
                                   "stderr.txt"));
    ASSERT_EQ(game.Wait(TestSupport::kRunLimit), 0) << game.ReadFile("stderr.txt");
    const std::string log = game.ReadFile("velkor.log");

    // The pop-up's answers: -2 for back, 0 for confirm, each to the page's
    // item with nobody listening.
    std::vector<std::string> popup;
    for (const std::string& line : TestSupport::TaggedLines(log, "Screen: ")) {
        if (line.rfind("3 IntPopup", 0) == 0 && line != "3 IntPopup Input -1") popup.push_back(line);
    }
    const std::vector<std::string> expected = {
        "3 IntPopup Enter", "3 IntPopup Start", "3 IntPopup Leave", "3 IntPopup Input -2", "3 IntPopup Exit",
        "3 IntPopup Enter", "3 IntPopup Start", "3 IntPopup Leave", "3 IntPopup Input 0",  "3 IntPopup Exit",
    };
    EXPECT_EQ(popup, expected) << log.substr(log.size() > 6000 ? log.size() - 6000 : 0);

    // The settings saved after the page came back hold 8 (6 and two steps).
    const std::string saved = game.ReadFile("save/settings");
    std::string dump;
    ASSERT_TRUE(SaveDump::DumpBytes(reinterpret_cast<const u8*>(saved.data()), saved.size(), &dump));
    EXPECT_NE(dump.find("musicVolume = 8\n"), std::string::npos) << dump.substr(0, 2000);

    // The pictures: the window and one more yellow cell after each step.
    int cells = 6;
    for (const char* name : {"volume_open", "volume_step1", "volume_step2", "volume_step3"}) {
        TestSupport::PngPicture p;
        ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + name + ".png", &p)) << name;
        EXPECT_TRUE(Near(At(p, kLeft - 0.0035f, 0.6f), 255, 255, 255, 2)) << name;
        EXPECT_TRUE(Near(At(p, kRight + 0.0035f, 0.6f), 255, 255, 255, 2)) << name;
        EXPECT_TRUE(Near(At(p, 0.5f, kBottom + 0.0035f), 255, 255, 255, 2)) << name;
        // The bar above the prompts: grey 0.4144.
        EXPECT_TRUE(Near(At(p, 0.3f, kBarTop + 0.003f), 105, 105, 105, 2)) << name;
        const PopupLook look = Look(p);
        ASSERT_GT(look.top, 0.1f) << name;
        // A black body between the border and the description's margin.
        for (f32 y = look.top + 0.01f; y < kBarTop - 0.01f; y += 0.01f) {
            EXPECT_TRUE(Near(At(p, kLeft + 0.01f, y), 0, 0, 0, 2)) << name << " " << y;
        }
        // The description: white text in the window's upper part.
        int white = 0;
        for (f32 x = kLeft + 0.05f; x < kRight - 0.05f; x += 0.002f) {
            for (f32 y = look.top + 0.04f; y < look.top + 0.07f; y += 0.002f) white += Near(At(p, x, y), 255, 255, 255, 40);
        }
        EXPECT_GT(white, 20) << name;
        ASSERT_TRUE(look.barFound) << name;
        EXPECT_EQ(look.yellowCells, cells) << name;
        ++cells;
    }
}

}  // namespace volume_popup_run_test
