// The cupid game end to end, headless in lockstep with the sound written to
// a WAV: the first cave from the start switch played to its end
// (tests/scripts/mg_cupid0.txt), the other two from the mini-games menu
// (mg_cupid_menu.txt) and the first on the plain wall path without pixel
// shaders, twice (mg_cupid_plain.txt). The pictures are probed: the craft,
// the score drawn from its glyphs, the walls outside the cave and the dark
// inside it, flowers after a hit, the game-over picture; the sound holds the
// arrows' onsets.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "career/profile_record.h"
#include "career/progress.h"
#include "core/files/checksum_stream.h"
#include "core/files/le_bytes.h"
#include "core/maths/random.h"
#include "minigames/cupid/cupid_levels.h"
#include "tests/support/game_process.h"
#include "tests/support/minigame_profile.h"
#include "tests/support/png_file.h"
#include "tests/support/wait_limits.h"
#include "tests/support/wav_steps.h"

namespace cupid_run_test {

using TestSupport::PngPicture;

bool WriteProfile(const std::string& folder) { return TestSupport::WriteMiniGameProfile(folder, 1); }

struct RunResult {
    std::string log, folder;
    int code = -1;
};

// Each run draws a frame every third step: the game's clocks, its sound and
// the scripts' waits count steps, so the runs play as at every step drawn, for
// a third of the drawing.
RunResult Play(TestSupport::GameProcess& game, const char* script, std::vector<std::string> args, bool profile,
               const char* tag) {
    RunResult run;
    if (profile && !WriteProfile(game.Folder() + "save/Player Ada/")) return run;
    const std::string path = std::string(VELKOR_SOURCE_DIR) + "/tests/scripts/" + script;
    if (!game.StartInFolder(args,
                            {"VELKOR_LOCKSTEP=3", "VELKOR_SCRIPT=" + path, "VELKOR_AUDIO=wav:" + game.Folder() + "run.wav",
                             "VELKOR_INSTANCE_NAME=velkor-test-cupid-" + std::string(tag) + std::to_string(getpid())},
                            "stderr.txt")) {
        return run;
    }
    run.code = game.Wait(TestSupport::kRunLimit);
    run.log = game.ReadFile("velkor.log");
    run.folder = game.Folder();
    return run;
}

std::string Tail(const std::string& log) { return log.substr(log.size() > 4000 ? log.size() - 4000 : 0); }

// Reads a picture and keeps a copy beside the test programs for a look.
bool Picture(const RunResult& run, const char* name, PngPicture* out) {
    std::error_code ec;
    std::filesystem::copy_file(run.folder + name + ".png", std::string(VELKOR_BINARY_DIR) + "/tests/" + name + ".png",
                               std::filesystem::copy_options::overwrite_existing, ec);
    return TestSupport::ReadPng(run.folder + name + ".png", out);
}

template <typename Test>
int Count(const PngPicture& p, u32 x0, u32 y0, u32 x1, u32 y1, Test test) {
    int n = 0;
    for (u32 y = y0; y < y1; ++y) {
        for (u32 x = x0; x < x1; ++x) n += test(p.At(x, y)) ? 1 : 0;
    }
    return n;
}
bool Near(const u8* c, int r, int g, int b, int tolerance) {
    return std::abs(c[0] - r) <= tolerance && std::abs(c[1] - g) <= tolerance && std::abs(c[2] - b) <= tolerance;
}
bool CraftBlue(const u8* c) { return Near(c, 0, 48, 192, 24); }
bool ScoreOrange(const u8* c) { return c[0] > 180 && c[1] > 70 && c[1] < 170 && c[2] < 60; }
bool Yellow(const u8* c) { return c[0] > 200 && c[1] > 170 && c[2] < 110; }
bool Pink(const u8* c) { return c[0] > 200 && c[1] < 150 && c[2] > 100 && c[2] < 220; }
int Light(const u8* c) { return c[0] + c[1] + c[2]; }
f64 Brightness(const PngPicture& p, u32 x0, u32 y0, u32 x1, u32 y1) {
    f64 sum = 0;
    for (u32 y = y0; y < y1; ++y) {
        for (u32 x = x0; x < x1; ++x) sum += Light(p.At(x, y));
    }
    return sum / f64((x1 - x0) * (y1 - y0));
}

// Even-odd: inside the open cave of a level.
bool InCave(const CupidGame::Level& l, f32 x, f32 y) {
    bool inside = false;
    for (i32 i = 0; i < l.wallCount; ++i) {
        const i32* s = l.walls[i];
        if ((f32(s[1]) > y) != (f32(s[3]) > y)) {
            const f32 cx = f32(s[0]) + f32(s[2] - s[0]) * (y - f32(s[1])) / f32(s[3] - s[1]);
            if (x < cx) inside = !inside;
        }
    }
    return inside;
}
f32 WallDistance(const CupidGame::Level& l, f32 x, f32 y) {
    f32 best = 1e9f;
    for (i32 i = 0; i < l.wallCount; ++i) {
        const i32* s = l.walls[i];
        const f32 dx = f32(s[2] - s[0]), dy = f32(s[3] - s[1]);
        const f32 len2 = dx * dx + dy * dy;
        const f32 t = len2 > 0 ? std::clamp(((x - f32(s[0])) * dx + (y - f32(s[1])) * dy) / len2, 0.0f, 1.0f) : 0.0f;
        best = std::min(best, std::hypot(x - f32(s[0]) - t * dx, y - f32(s[1]) - t * dy));
    }
    return best;
}

// The start picture of a level: the craft's disc at the centre, the score
// in its box, wall texture outside the cave and dark open space inside it
// (away from the walls' lines, the texts, the craft and the people). The
// bump-mapped walls are lit only within the craft's light (333 pixels):
// lit up to 260 pixels from it, black beyond its reach; the plain walls are
// lit everywhere.
void CheckStart(const PngPicture& p, i32 level, bool bump) {
    SCOPED_TRACE(level);
    EXPECT_GT(Count(p, 280, 200, 360, 280, CraftBlue), 600);
    EXPECT_GT(Count(p, 16, 8, 140, 26, ScoreOrange), 20);
    const CupidGame::Level& l = CupidGame::LevelOf(level);
    f32 craftX = 0, craftY = 0;
    for (i32 e = 0; e < l.entryCount; ++e) {
        if (l.entries[e][CupidGame::kEntryKind] == CupidGame::kEntryCraft) {
            craftX = f32(l.entries[e][CupidGame::kEntryX]);
            craftY = f32(l.entries[e][CupidGame::kEntryY]);
        }
    }
    // The status list: a row for each person above the bottom.
    const u32 listTop = u32(472 - 18 * l.entryCount - 8);
    int wall = 0, wallLit = 0, open = 0, openDark = 0, far = 0, farDark = 0, walls = 0;
    std::vector<int> shades;
    for (u32 y = 4; y < 480; y += 6) {
        for (u32 x = 4; x < 640; x += 6) {
            if ((x < 220 && (y < 50 || y > listTop)) || (x > 250 && x < 390 && y > 170 && y < 310)) continue;
            const f32 lx = f32(x) - 320.0f + craftX, ly = f32(y) - 240.0f + craftY;
            if (WallDistance(l, lx, ly) < 24) continue;
            bool person = false;
            for (i32 e = 0; e < l.entryCount; ++e) {
                const i32* entry = l.entries[e];
                person |= entry[CupidGame::kEntryKind] == CupidGame::kEntryPerson &&
                          std::fabs(lx - f32(entry[CupidGame::kEntryX])) < 50 && ly > f32(entry[CupidGame::kEntryY]) - 90 &&
                          ly < f32(entry[CupidGame::kEntryY]) + 10;
            }
            if (person) continue;
            if (InCave(l, lx, ly)) {
                ++open;
                openDark += Light(p.At(x, y)) < 30 ? 1 : 0;
            } else {
                ++walls;
                const f32 reach = std::hypot(f32(x) - 320.0f, f32(y) - 240.0f);
                if (bump && reach > 345.0f) {
                    ++far;
                    farDark += Light(p.At(x, y)) < 30 ? 1 : 0;
                }
                if (bump && reach > 260.0f) continue;
                ++wall;
                wallLit += Light(p.At(x, y)) > 60 ? 1 : 0;
                shades.push_back(Light(p.At(x, y)) / 4);
            }
        }
    }
    // The view holds both, in the shares the level gives them.
    ASSERT_GT(walls, 100);
    ASSERT_GT(open, 100);
    // The bump-mapped rock keeps its dark veins and the slopes turned away.
    if (!bump || wall >= 20) {
        EXPECT_GT(f64(wallLit) / wall, bump ? 0.7 : 0.9) << wallLit << " of " << wall;
    }
    EXPECT_GT(f64(openDark) / open, 0.9) << openDark << " of " << open;
    // The rock's texture, not a block of one colour a span.
    std::sort(shades.begin(), shades.end());
    if (!bump || wall >= 20) {
        EXPECT_GT(std::unique(shades.begin(), shades.end()) - shades.begin(), 12);
    }
    if (far > 20) {
        EXPECT_GT(f64(farDark) / far, 0.9) << "walls beyond the light: " << farDark << " of " << far;
    }
}

// The people in a start picture: on the bump-mapped path they are lit by
// the craft's light like the walls, bright close to the craft and dim
// towards the edge of its light (333 pixels); on the plain path they are
// lit everywhere. Returns how many sprites were probed close to the craft
// and towards the edge of its light.
constexpr int kLitPerson = 450;
std::pair<int, int> CheckPeopleLit(const PngPicture& p, i32 level, bool bump) {
    SCOPED_TRACE(level);
    const CupidGame::Level& l = CupidGame::LevelOf(level);
    f32 craftX = 0, craftY = 0;
    for (i32 e = 0; e < l.entryCount; ++e) {
        if (l.entries[e][CupidGame::kEntryKind] == CupidGame::kEntryCraft) {
            craftX = f32(l.entries[e][CupidGame::kEntryX]);
            craftY = f32(l.entries[e][CupidGame::kEntryY]);
        }
    }
    const i32 listTop = 472 - 18 * l.entryCount - 8;
    int near = 0, edge = 0;
    for (i32 e = 0; e < l.entryCount; ++e) {
        const i32* entry = l.entries[e];
        if (entry[CupidGame::kEntryKind] != CupidGame::kEntryPerson) continue;
        // The sprite's middle, below the label over its head, clear of the
        // status list.
        const i32 sx = i32(f32(entry[CupidGame::kEntryX]) - craftX + 320.0f);
        const i32 sy = i32(f32(entry[CupidGame::kEntryY]) - craftY + 240.0f);
        if (sx < 20 || sx >= 620 || sy < 42 || sy >= 480 || (sx < 240 && sy > listTop)) continue;
        int brightest = 0;
        for (i32 y = sy - 38; y < sy - 2; ++y) {
            for (i32 x = sx - 16; x < sx + 16; ++x) brightest = std::max(brightest, Light(p.At(u32(x), u32(y))));
        }
        const f32 reach = std::hypot(f32(sx - 320), f32(sy - 20 - 240));
        std::printf("cupid%d: a person at %d,%d, %.0f from the craft, brightest %d\n", level, sx, sy, reach, brightest);
        if (!bump || reach < 160.0f) {
            ++near;
            EXPECT_GT(brightest, kLitPerson) << "a person in the light at " << sx << "," << sy;
        } else if (reach > 260.0f) {
            ++edge;
            EXPECT_LT(brightest, kLitPerson) << "a person at the light's edge at " << sx << "," << sy;
        }
    }
    return {near, edge};
}

// The score's text drawn from its glyphs: orange strokes with dark gaps
// between them, not filled blocks.
void CheckScoreGlyphs(const PngPicture& p) {
    const int orange = Count(p, 16, 8, 140, 26, ScoreOrange);
    const int dark = Count(p, 16, 8, 80, 26, [](const u8* c) { return Light(c) < 90; });
    EXPECT_GT(orange, 20);
    EXPECT_LT(orange, 124 * 18 / 2) << "the score drawn as blocks";
    EXPECT_GT(dark, 64 * 18 / 4) << "the score drawn as blocks";
}

std::string Score(const std::string& log, const char* tag) {
    const size_t at = log.rfind(tag);
    if (at == std::string::npos) return "";
    const size_t from = at + std::string(tag).size();
    return log.substr(from, log.find('\n', at) - from);
}

int Count(const std::string& log, const std::string& line) {
    int n = 0;
    for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++n;
    return n;
}

TEST(CupidRun, FirstCavePlayedToItsEnd) {
    TestSupport::GameProcess game;
    const RunResult run = Play(game, "mg_cupid0.txt", {"main/start_mode=cupid"}, false, "a");
    ASSERT_EQ(run.code, 0) << Tail(run.log);
    ASSERT_NE(run.log.find("Cupid: start level 0, 5 people, bump-mapped walls"), std::string::npos) << Tail(run.log);
    ASSERT_NE(run.log.find("Cupid: final hit Milo"), std::string::npos) << Tail(run.log);
    const std::string score = Score(run.log, "Cupid: over, score ");
    ASSERT_FALSE(score.empty()) << Tail(run.log);
    EXPECT_EQ(Score(run.log, "Cupid: quit, score "), score);
    EXPECT_EQ(Score(run.log, "Cupid: new best "), score);

    PngPicture start, flowers, over, after;
    ASSERT_TRUE(Picture(run, "cupid0_start", &start));
    ASSERT_TRUE(Picture(run, "cupid0_flowers", &flowers));
    ASSERT_TRUE(Picture(run, "cupid0_over", &over));
    ASSERT_TRUE(Picture(run, "cupid0_after", &after));
    CheckStart(start, 0, true);
    EXPECT_GT(CheckPeopleLit(start, 0, true).second, 0);
    CheckScoreGlyphs(start);
    // The hit's flowers: far more yellow than the people's shirts at the start.
    EXPECT_GT(Count(flowers, 0, 0, 640, 480, Yellow), Count(start, 0, 0, 640, 480, Yellow) + 400);
    // The game-over picture has sprung to the middle of the screen: its pink
    // letters fill both halves of its box, and none are left on the way in.
    const int gameLetters = Count(over, 64, 136, 320, 264, Pink), overLetters = Count(over, 320, 136, 576, 264, Pink);
    EXPECT_GT(gameLetters, 1500) << "GAME";
    EXPECT_GT(overLetters, 1500) << "OVER";
    EXPECT_LT(Count(over, 0, 0, 640, 130, Pink) + Count(over, 0, 270, 640, 480, Pink), 300);
    // The frontend again.
    EXPECT_GT(Brightness(after, 0, 0, 640, 480), 60.0);

    // The sound: not silent, with an onset for every arrow fired.
    std::ifstream in(run.folder + "run.wav", std::ios::binary);
    const std::string wav((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const TestSupport::WavSteps steps(wav);
    ASSERT_GT(steps.Count(), 2000u);
    int loud = 0, onsets = 0;
    f64 previous = 0;
    for (size_t s = 0; s < steps.Count(); ++s) {
        const f64 rms = steps.Rms(s);
        loud += rms > 300 ? 1 : 0;
        onsets += rms > 300 && rms > previous * 1.5 ? 1 : 0;
        previous = rms;
    }
    const int arrows = Count(run.log, "Cupid: arrow");
    EXPECT_GE(arrows, 3);
    EXPECT_GT(loud, 1000);
    EXPECT_GE(onsets, arrows);
}

TEST(CupidMenuRun, OtherCavesFromTheMenu) {
    TestSupport::GameProcess game;
    const RunResult run = Play(game, "mg_cupid_menu.txt", {"main/start_mode=frontend"}, true, "m");
    ASSERT_EQ(run.code, 0) << Tail(run.log);
    EXPECT_NE(run.log.find("Cupid: start level 1, 8 people"), std::string::npos) << Tail(run.log);
    EXPECT_NE(run.log.find("Cupid: start level 2, 12 people"), std::string::npos) << Tail(run.log);
    EXPECT_EQ(Count(run.log, "Cupid: new best "), 2) << Tail(run.log);
    for (i32 level = 1; level <= 2; ++level) {
        const std::string name = "cupid" + std::to_string(level);
        PngPicture start, mid;
        ASSERT_TRUE(Picture(run, (name + "_start").c_str(), &start));
        ASSERT_TRUE(Picture(run, (name + "_mid").c_str(), &mid));
        CheckStart(start, level, true);
        CheckPeopleLit(start, level, true);
        // Still playing: the craft and its score.
        EXPECT_GT(Count(mid, 0, 0, 640, 480, CraftBlue), 300);
        EXPECT_GT(Count(mid, 16, 8, 140, 26, ScoreOrange), 20);
    }
    PngPicture back;
    ASSERT_TRUE(Picture(run, "cupid_menu_back", &back));
    EXPECT_GT(Brightness(back, 0, 0, 640, 480), 60.0);
}

TEST(CupidPlainRun, PlainWallsAndTheSameScoreTwice) {
    // Under the sanitizers the second run, which only shows that the game
    // repeats, is left to the normal build.
#if defined(__SANITIZE_ADDRESS__)
    constexpr int kRuns = 1;
#else
    constexpr int kRuns = 2;
#endif
    std::string scores[2];
    for (int i = 0; i < kRuns; ++i) {
        TestSupport::GameProcess game;
        // Without pixel shaders: the plain walls, and every picture still
        // drawn from its texture.
        const RunResult run = Play(game, "mg_cupid_plain.txt", {"main/start_mode=cupid", "dx/pixel_shader=0"}, false,
                                   i == 0 ? "p" : "q");
        ASSERT_EQ(run.code, 0) << Tail(run.log);
        ASSERT_NE(run.log.find("Cupid: start level 0, 5 people, plain walls"), std::string::npos) << Tail(run.log);
        scores[i] = Score(run.log, "Cupid: quit, score ");
        ASSERT_FALSE(scores[i].empty());
        if (i > 0) continue;
        PngPicture start, mid;
        ASSERT_TRUE(Picture(run, "cupid_plain_start", &start));
        ASSERT_TRUE(Picture(run, "cupid_plain_mid", &mid));
        CheckStart(start, 0, false);
        EXPECT_GT(CheckPeopleLit(start, 0, false).first, 0);
        CheckScoreGlyphs(start);
        EXPECT_GT(Count(mid, 0, 0, 640, 480, CraftBlue), 300);
    }
    if (kRuns > 1) {
        EXPECT_EQ(scores[0], scores[1]);
    }
}

}  // namespace cupid_run_test
