// The frontend's page end to end: the game in a private program folder
// whose settings file is damaged, headless in lockstep, driven by
// tests/scripts/sound_options_page.txt with the screen trace on and its
// sound in a WAV file. The overwrite question comes up on the frontend's
// stack; the script chooses the other answer and confirms; the sound
// options page follows, moves down two rows, opens the soundtrack list and
// comes back. The trace, the pictures and the cues in the WAV are checked.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/game_process.h"
#include "tests/support/log_lines.h"
#include "tests/support/frame_note_probes.h"
#include "tests/support/png_file.h"
#include "tests/support/wav_steps.h"
#include "tests/support/wait_limits.h"

namespace sound_options_run_test {

using TestSupport::TaggedLines;

// The step of the script's line.
int StepOf(const std::string& log, const std::string& line) {
    std::istringstream in(log);
    for (std::string l; std::getline(in, l);) {
        const std::string tag = "Script: ";
        if (l.rfind(tag, 0) != 0) continue;
        const size_t afterStep = l.find(' ', tag.size());
        if (l.substr(afterStep + 1) == line) return std::stoi(l.substr(tag.size(), afterStep - tag.size()));
    }
    return -1;
}

// The screen point (x 0..1, y 0..0.75) of a 640 x 480 picture.
const u8* At(const TestSupport::PngPicture& p, f32 x, f32 y) {
    return p.At(u32(x * 640.0f), u32(y / 0.75f * 480.0f));
}
bool Near(const u8* c, int r, int g, int b, int tolerance) {
    return std::abs(c[0] - r) <= tolerance && std::abs(c[1] - g) <= tolerance && std::abs(c[2] - b) <= tolerance;
}
// The share of a rectangle's pixels whose channels all stay at or under level.
f32 DarkShare(const TestSupport::PngPicture& p, f32 x0, f32 y0, f32 x1, f32 y1, int level) {
    u32 dark = 0, all = 0;
    for (u32 y = u32(y0 / 0.75f * 480.0f); y < u32(y1 / 0.75f * 480.0f); ++y) {
        for (u32 x = u32(x0 * 640.0f); x < u32(x1 * 640.0f); ++x) {
            const u8* c = p.At(x, y);
            ++all;
            dark += c[0] <= level && c[1] <= level && c[2] <= level;
        }
    }
    return all ? f32(dark) / f32(all) : 0.0f;
}

// The WAV's steps of sound (735 stereo frames each, left channel) as what
// they hold: 'b' the cursor's short blip (a 1500 Hz tone), 's' the select
// sweep (400 to 1200 Hz and noise), '.' near silence, '?' anything else.
std::string StepKinds(const std::string& wav) {
    const TestSupport::WavSteps steps(wav);
    std::string kinds;
    for (size_t step = 0; step < steps.Count(); ++step) {
        const f64 rms = steps.Rms(step);
        const f64 share = steps.ToneShare(step, 1500.0);
        if (rms < 300) {
            kinds += '.';
        } else if (share > 0.8) {
            kinds += 'b';
        } else if (share < 0.2) {
            kinds += 's';
        } else {
            kinds += '?';
        }
    }
    return kinds;
}

struct Onset {
    char kind;
    int step;
};
// Where a blip or a sweep begins.
std::vector<Onset> Onsets(const std::string& kinds) {
    std::vector<Onset> out;
    for (size_t i = 0; i < kinds.size(); ++i) {
        const char k = kinds[i];
        if ((k == 'b' || k == 's') && (i == 0 || kinds[i - 1] != k)) out.push_back({k, int(i)});
    }
    return out;
}

TEST(SoundOptionsRun, TheOverwriteQuestionThenThePageDrivenByAScript) {
    TestSupport::GameProcess game;
    namespace fs = std::filesystem;
    fs::create_directories(game.Folder() + "save");
    std::ofstream(game.Folder() + "save/settings", std::ios::binary) << "not a settings record";
    fs::create_directory_symlink(fs::path(VELKOR_BINARY_DIR) / "soundtracks", game.Folder() + "soundtracks");
    const std::string script = std::string(VELKOR_SOURCE_DIR) + "/tests/scripts/sound_options_page.txt";
    // The frontend's music off: the cues alone are in the WAV.
    ASSERT_TRUE(game.StartInFolder({"main/start_mode=frontend", "sound/stream/enable=off"},
                                   {"VELKOR_LOCKSTEP=3", "VELKOR_SCRIPT=" + script, "VELKOR_SCREEN_TRACE=1",
                                    "VELKOR_GRAB_NOTES=1",
                                    "VELKOR_AUDIO=wav:" + game.Folder() + "run.wav",
                                    "VELKOR_INSTANCE_NAME=velkor-test-options-" + std::to_string(getpid())},
                                   "stderr.txt"));
    const int exitCode = game.Wait(TestSupport::kRunLimit);
    const std::string log = game.ReadFile("velkor.log");
    ASSERT_EQ(exitCode, 0) << game.ReadFile("stderr.txt") << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);

    // The stack's operations: the alert over the background before any
    // page, answered with its first answer (overwrite) and gone; the
    // sign-on (a guest), the main menu, its options line to the page, the
    // list over it with history, back to the page.
    const std::vector<std::string> expected = {
        "3 AlertScreen Enter",
        "0 FrontendBackground Enter",
        "2 FrontendLogo Enter",
        "3 AlertScreen Start",
        "3 AlertScreen Input -1",
        "3 AlertScreen Leave",
        "3 AlertScreen Input 0",
        "3 AlertScreen Callback 0",
        "1 SignOnScreen Enter",
        "2 FrontendLogo Start",
        "0 FrontendBackground Start",
        "3 AlertScreen Exit",
        "1 SignOnScreen Start",
        "- - Save",
        "1 SignOnScreen Input -1",
        "1 SignOnScreen Input 1",
        "1 SignOnScreen Callback 1",
        "1 SignOnScreen Leave",
        "1 MainMenu Enter",
        "1 SignOnScreen Exit",
        "1 MainMenu Start",
        "- - Save",
        "1 MainMenu Input -1",
        "1 MainMenu Input -1",
        "1 MainMenu Input 2",
        "1 MainMenu Callback 2",
        "1 MainMenu Leave",
        "1 PlayerOptionsMenu Enter",
        "1 MainMenu Exit",
        "1 PlayerOptionsMenu Start",
        "- - Save",
        "1 PlayerOptionsMenu Input 0",
        "1 PlayerOptionsMenu Callback 0",
        "1 PlayerOptionsMenu Leave",
        "1 OptionsMenu Enter",
        "1 PlayerOptionsMenu Exit",
        "1 OptionsMenu Start",
        "- - Save",
        "1 OptionsMenu Input -1",
        "1 OptionsMenu Input -1",
        "1 OptionsMenu Input 2",
        "1 OptionsMenu Callback 2",
        "1 OptionsMenu Leave",
        "1 MenuScreen Enter",
        "1 OptionsMenu Exit",
        "1 MenuScreen Start",
        "- - Save",
        "1 MenuScreen Input -2",
        "1 MenuScreen Callback -2",
        "1 MenuScreen Back",
        "1 MenuScreen Leave",
        "1 OptionsMenu Enter",
        "1 MenuScreen Exit",
        "1 OptionsMenu Start",
        "- - Save",
        // The third button: the race transition fades the frontend out and
        // its answer enters the music visualiser.
        "1 OptionsMenu Leave",
        "1 RaceTransition Enter",
        "0 FrontendBackground Leave",
        "2 FrontendLogo Leave",
        "1 OptionsMenu Input -1",
        "0 FrontendBackground Exit",
        "2 FrontendLogo Exit",
        "1 OptionsMenu Exit",
        "1 RaceTransition Start",
        "1 RaceTransition Input -3",
        "1 RaceTransition Leave",
        "1 RaceTransition Exit",
        "0 FrontendBackground Enter",
        "2 FrontendLogo Enter",
        "1 RaceTransition Callback -3",
    };
    EXPECT_EQ(TaggedLines(log, "Screen: "), expected) << log.substr(log.size() > 5000 ? log.size() - 5000 : 0);
    // Overwritten: the settings are loaded, written afresh and saved from now on.
    EXPECT_EQ(log.find("Settings: not loaded"), std::string::npos);
    EXPECT_GT(game.ReadFile("save/settings").size(), 1000u);

    TestSupport::PngPicture alert, before, after, list;
    ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + "alert.png", &alert));
    ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + "options_before.png", &before));
    ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + "options_after.png", &after));
    ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + "soundtracks.png", &list));

    // The alert: white border strips round a black body that fits its
    // message, answers and prompts (the window the game noted), in the
    // middle of the safe area (y 0.0255 to 0.7245); the prompts inside it:
    // the move glyph at the left, the confirm glyph and word at the right.
    const std::vector<TestSupport::BoxNote> boxes = TestSupport::ReadBoxNotes(game.Folder() + "alert.txt");
    const std::vector<TestSupport::TextNote> notes = TestSupport::ReadTextNotes(game.Folder() + "alert.txt");
    const auto window = std::find_if(boxes.begin(), boxes.end(), [](const TestSupport::BoxNote& b) { return b.kind == "window"; });
    ASSERT_NE(window, boxes.end());
    const f32 left = f32(window->x0) / 640.0f, right = f32(window->x1) / 640.0f;
    const f32 top = f32(window->y0) / 640.0f, bottom = f32(window->y1) / 640.0f;
    EXPECT_NEAR((top + bottom) / 2.0f, 0.375f, 0.005f);
    for (const auto& [x, y] : std::vector<std::pair<f32, f32>>{{0.5f, top - 0.0035f},
                                                              {0.5f, bottom + 0.0035f},
                                                              {left - 0.0035f, (top + bottom) / 2.0f},
                                                              {right + 0.0035f, (top + bottom) / 2.0f}}) {
        EXPECT_TRUE(Near(At(alert, x, y), 255, 255, 255, 2)) << x << " " << y;
    }
    EXPECT_EQ(TestSupport::OversizedWindows(boxes, notes, "alert"), std::vector<std::string>{});
    EXPECT_EQ(TestSupport::HardToReadLines(alert, notes, "alert"), std::vector<std::string>{});
    EXPECT_LT(DarkShare(alert, left + 0.01f, bottom - 0.035f, left + 0.03f, bottom - 0.01f, 40), 0.9f);
    EXPECT_LT(DarkShare(alert, right - 0.15f, bottom - 0.035f, right - 0.01f, bottom - 0.01f, 40), 0.9f);
    // The page's subtitle below the top bar's light strip, readable.
    for (const char* name : {"options_before", "options_after"}) {
        const std::vector<TestSupport::TextNote> page = TestSupport::ReadTextNotes(game.Folder() + name + ".txt");
        const std::vector<TestSupport::BoxNote> bars = TestSupport::ReadBoxNotes(game.Folder() + name + ".txt");
        EXPECT_EQ(TestSupport::TextOverStrip(bars, page, name), std::vector<std::string>{});
        EXPECT_EQ(TestSupport::HardToReadLines(name == std::string("options_before") ? before : after, page, name),
                  std::vector<std::string>{});
    }

    // The page: the selection bar's dark red accent starts 0.01 left of the
    // list (0.06 into the safe area) at the selected row, and has moved
    // down two rows after the two moves.
    const f32 accentX = 0.034f + 0.06f - 0.006f;
    auto accentRows = [&](const TestSupport::PngPicture& p) {
        std::vector<u32> rows;
        for (u32 y = 0; y < 480; ++y) {
            if (Near(p.At(u32(accentX * 640.0f), y), 100, 0, 15, 3)) rows.push_back(y);
        }
        return rows;
    };
    const std::vector<u32> barBefore = accentRows(before), barAfter = accentRows(after);
    ASSERT_FALSE(barBefore.empty());
    ASSERT_FALSE(barAfter.empty());
    // Two rows of the list: the unselected row's height and gap twice.
    const int moved = int(barAfter.front()) - int(barBefore.front());
    // The list starts below the top bar's light strip (down to 0.194), which
    // hid the first row whenever the selection was elsewhere.
    EXPECT_GE(barBefore.front(), u32(0.194f / 0.75f * 480.0f));
    EXPECT_GT(moved, 30);
    EXPECT_LT(moved, 60);
    // Prompt glyphs on the bottom line (between 0.6595 and 0.68): the
    // pictures of the move, back and confirm buttons, lighter than the band.
    for (const TestSupport::PngPicture* p : {&before, &after, &list}) {
        EXPECT_LT(DarkShare(*p, 0.034f, 0.6595f, 0.06f, 0.68f, 40), 0.9f);
        EXPECT_LT(DarkShare(*p, 0.75f, 0.6595f, 0.966f, 0.68f, 40), 0.9f);
    }
    // The list shows the sample soundtrack's name in its first, selected
    // row (white text from 0.206 to 0.236, x 0.1 to 0.38, below the top
    // bar's light strip); below it nothing.
    EXPECT_LT(DarkShare(list, 0.1f, 0.206f, 0.38f, 0.236f, 200), 0.9f);
    EXPECT_GT(DarkShare(list, 0.1f, 0.25f, 0.38f, 0.35f, 200), 0.999f);
    // With the selection two rows down, the first row still reads below the
    // strip (0.164 to 0.194).
    EXPECT_LT(DarkShare(after, 0.1f, 0.206f, 0.3f, 0.226f, 200), 0.97f);

    // The cues, each a few steps (the output's latency) after the press that
    // made it: blips for the moves, sweeps for confirm and back.
    const std::string kinds = StepKinds(game.ReadFile("run.wav"));
    const std::vector<Onset> onsets = Onsets(kinds);
    const std::vector<std::pair<char, std::string>> presses = {
        {'b', "press pad0 up"},   {'s', "press pad0 confirm"}, {'b', "press pad0 up"},
        {'s', "press pad0 confirm"},
        {'b', "press pad0 down"}, {'b', "press pad0 down"},    {'s', "press pad0 confirm"},
        {'s', "press pad0 confirm"},
        {'b', "press pad0 down"}, {'b', "press pad0 down"},    {'s', "press pad0 confirm"},
        {'s', "press pad0 cancel"}, {'s', "press pad0 x"},
    };
    ASSERT_EQ(onsets.size(), presses.size()) << kinds;
    // The script's steps of each press (the two downs and confirms in order).
    std::vector<int> steps;
    {
        std::istringstream in(log);
        for (std::string l; std::getline(in, l);) {
            if (l.rfind("Script: ", 0) == 0 && l.find(" press pad0 ") != std::string::npos) {
                steps.push_back(std::stoi(l.substr(8)));
            }
        }
    }
    ASSERT_EQ(steps.size(), presses.size());
    for (size_t i = 0; i < presses.size(); ++i) {
        EXPECT_EQ(onsets[i].kind, presses[i].first) << presses[i].second << " at " << steps[i] << "\n" << kinds;
        EXPECT_GE(onsets[i].step, steps[i]) << presses[i].second;
        EXPECT_LE(onsets[i].step, steps[i] + 8) << presses[i].second;
    }
    EXPECT_GT(StepOf(log, "quit"), steps.back());
    EXPECT_NE(log.find("Beast: start"), std::string::npos);
}

}  // namespace sound_options_run_test
