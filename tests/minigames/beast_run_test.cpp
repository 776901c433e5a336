// The music visualiser end to end: started directly, headless in lockstep
// with the sound written to a WAV, driven by tests/scripts/mg_beast.txt.
// The pictures show glowing creatures on a dark screen, a reshuffle changes
// them, the wireframe effect draws them otherwise and the full-screen
// effects (kaleidoscope, pop video, sketch, emboss, mosaic) show at the
// default settings; a second pad moves the effect on; the music plays; back
// returns to the frontend.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/game_process.h"
#include "tests/support/png_file.h"
#include "tests/support/wait_limits.h"
#include "tests/support/wav_steps.h"

namespace beast_run_test {

int Bright(const TestSupport::PngPicture& p) {
    int n = 0;
    for (u32 y = 0; y < p.height; ++y) {
        for (u32 x = 0; x < p.width; ++x) {
            const u8* c = p.At(x, y);
            n += std::max({c[0], c[1], c[2]}) > 60 ? 1 : 0;
        }
    }
    return n;
}

int Dark(const TestSupport::PngPicture& p) {
    int n = 0;
    for (u32 y = 0; y < p.height; ++y) {
        for (u32 x = 0; x < p.width; ++x) {
            const u8* c = p.At(x, y);
            n += std::max({c[0], c[1], c[2]}) < 20 ? 1 : 0;
        }
    }
    return n;
}

int Differing(const TestSupport::PngPicture& a, const TestSupport::PngPicture& b) {
    int n = 0;
    for (u32 y = 0; y < a.height; ++y) {
        for (u32 x = 0; x < a.width; ++x) {
            const u8* p = a.At(x, y);
            const u8* q = b.At(x, y);
            n += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 60 ? 1 : 0;
        }
    }
    return n;
}

// White text in the band along the top: where a render effect that cannot
// be drawn names itself instead.
int BannerText(const TestSupport::PngPicture& p) {
    int n = 0;
    for (u32 y = 0; y < 30; ++y) {
        for (u32 x = 120; x < 520; ++x) {
            const u8* c = p.At(x, y);
            n += std::min({c[0], c[1], c[2]}) > 200 ? 1 : 0;
        }
    }
    return n;
}

f64 MeanLuma(const TestSupport::PngPicture& p) {
    f64 sum = 0;
    for (u32 y = 0; y < p.height; ++y) {
        for (u32 x = 0; x < p.width; ++x) {
            const u8* c = p.At(x, y);
            sum += (c[0] + c[1] + c[2]) / 3.0;
        }
    }
    return sum / f64(p.width * p.height);
}

// The share of the glowing pixels that are warmer than they are blue.
f64 Sepia(const TestSupport::PngPicture& p) {
    int bright = 0, warm = 0;
    for (u32 y = 0; y < p.height; ++y) {
        for (u32 x = 0; x < p.width; ++x) {
            const u8* c = p.At(x, y);
            if (std::max({c[0], c[1], c[2]}) <= 60) continue;
            ++bright;
            warm += c[0] > c[2] + 10 ? 1 : 0;
        }
    }
    return bright ? f64(warm) / bright : 0.0;
}

// Cells of 40 x 40 pixels holding some glow.
int LitCells(const TestSupport::PngPicture& p) {
    int n = 0;
    for (u32 cy = 0; cy + 40 <= p.height; cy += 40) {
        for (u32 cx = 0; cx + 40 <= p.width; cx += 40) {
            bool lit = false;
            for (u32 y = cy; y < cy + 40 && !lit; ++y) {
                for (u32 x = cx; x < cx + 40 && !lit; ++x) {
                    const u8* c = p.At(x, y);
                    lit = std::max({c[0], c[1], c[2]}) > 30;
                }
            }
            n += lit ? 1 : 0;
        }
    }
    return n;
}

// The share of the lit pixels (x, y) whose partner (x + dx, y + dy), or
// the mirrored pixel (mx - x, my - y) where mx or my is set, shows nearly the
// same colour.
f64 Repeating(const TestSupport::PngPicture& p, int dx, int dy, int mx, int my) {
    int lit = 0, same = 0;
    for (int y = 0; y < int(p.height); ++y) {
        for (int x = 0; x < int(p.width); ++x) {
            const int qx = mx ? mx - x : x + dx, qy = my ? my - y : y + dy;
            if (qx < 0 || qy < 0 || qx >= int(p.width) || qy >= int(p.height)) continue;
            const u8* c = p.At(u32(x), u32(y));
            if (std::max({c[0], c[1], c[2]}) <= 30) continue;
            const u8* q = p.At(u32(qx), u32(qy));
            ++lit;
            same += std::abs(c[0] - q[0]) + std::abs(c[1] - q[1]) + std::abs(c[2] - q[2]) <= 24 ? 1 : 0;
        }
    }
    return lit ? f64(same) / lit : 0.0;
}

std::string PadOf(const std::string& log, const std::string& tag) {
    const size_t at = log.find(tag);
    if (at == std::string::npos) return "";
    return log.substr(at + tag.size(), log.find('\n', at) - at - tag.size());
}

TEST(BeastRun, CreaturesEffectsAndReturn) {
    TestSupport::GameProcess game;
    const std::string script = std::string(VELKOR_SOURCE_DIR) + "/tests/scripts/mg_beast.txt";
    ASSERT_TRUE(game.StartInFolder({"main/start_mode=beast"},
                                   {"VELKOR_LOCKSTEP=3", "VELKOR_SCRIPT=" + script,
                                    "VELKOR_AUDIO=wav:" + game.Folder() + "run.wav",
                                    "VELKOR_INSTANCE_NAME=velkor-test-beast-" + std::to_string(getpid())},
                                   "stderr.txt"));
    const int code = game.Wait(TestSupport::kRunLimit);
    const std::string log = game.ReadFile("velkor.log");
    const std::string tail = log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
    ASSERT_EQ(code, 0) << tail;
    EXPECT_NE(log.find("Beast: leave"), std::string::npos) << tail;
    // The effects' mode for the visualiser, the one before it after it.
    EXPECT_NE(log.find("Beast: special multisample mode for the effects"), std::string::npos) << tail;
    const size_t special = log.find("Trying", log.find("Beast: start"));
    ASSERT_NE(special, std::string::npos) << tail;
    EXPECT_NE(log.find("aa=17", special), std::string::npos);
    EXPECT_LT(log.find("aa=17", special), log.find('\n', special));
    const size_t back = log.find("Trying", log.find("Beast: leave"));
    ASSERT_NE(back, std::string::npos) << tail;
    EXPECT_LT(log.find("aa=0,", back), log.find('\n', back));
    EXPECT_EQ(log.find("Failed to create custom render target"), std::string::npos) << tail;
    EXPECT_NE(log.find("Frontend:", log.find("Beast: leave")), std::string::npos) << tail;
    // The second effect came from another pad than the first.
    const std::string firstPad = PadOf(log, "Beast: effect 14 ");
    const std::string secondPad = PadOf(log, "Beast: effect 4 ");
    ASSERT_FALSE(firstPad.empty());
    ASSERT_FALSE(secondPad.empty());
    EXPECT_NE(firstPad, secondPad);

    const char* const names[] = {"mg_beast_first",        "mg_beast_second",    "mg_beast_reshuffled",
                                 "mg_beast_wireframe",    "mg_beast_kaleidoscope", "mg_beast_pop_video",
                                 "mg_beast_sketch",       "mg_beast_emboss",    "mg_beast_mosaic"};
    TestSupport::PngPicture pictures[9];
    for (int i = 0; i < 9; ++i) {
        std::error_code ec;
        std::filesystem::copy_file(game.Folder() + names[i] + ".png",
                                   std::string(VELKOR_BINARY_DIR) + "/tests/" + names[i] + ".png",
                                   std::filesystem::copy_options::overwrite_existing, ec);
        ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + names[i] + ".png", &pictures[i])) << names[i];
    }
    const int area = 640 * 480;
    // Glowing sprites on a dark screen.
    for (int i = 0; i < 3; ++i) {
        EXPECT_GT(Bright(pictures[i]), 300) << names[i];
        EXPECT_GT(Dark(pictures[i]), area * 3 / 5) << names[i];
    }
    // The creatures move between two frames; a reshuffle changes them.
    EXPECT_GT(Differing(pictures[0], pictures[1]), 200);
    EXPECT_GT(Differing(pictures[1], pictures[2]), 200);
    // The wireframe effect draws the sprites' edges: far fewer glowing pixels.
    EXPECT_LT(Bright(pictures[3]) * 3, Bright(pictures[2]));
    // At the default settings every effect of the cycle is drawn, none
    // names itself instead: the kaleidoscope's mirrors fill the screen, the
    // sketch turns the glow to sepia, the emboss raises it from grey.
    for (int i = 4; i < 9; ++i) {
        if (i != 7) {
            EXPECT_LT(BannerText(pictures[i]), 100) << names[i];
        }
    }
    EXPECT_GT(LitCells(pictures[4]), 115) << "the kaleidoscope";  // its tiles a share of the screen
    EXPECT_LT(LitCells(pictures[2]), 100) << "no kaleidoscope";
    EXPECT_GT(Sepia(pictures[6]), 0.9) << "the sketch";
    EXPECT_LT(Sepia(pictures[2]), 0.8) << "no sketch";
    EXPECT_GT(MeanLuma(pictures[7]), 100.0) << "the emboss";
    // The mosaic tiles the screen round its middle in tiles of a quarter of
    // its height by an eighth (120 x 60 pixels here), each tile the mirror
    // of its neighbours: the picture repeats every two tiles and mirrors at
    // the tile edges through x = 260 and y = 210 (the map's texels meet the
    // pixels there to within a row), where the plain frame does not.
    const TestSupport::PngPicture& mosaic = pictures[8];
    EXPECT_GT(Repeating(mosaic, 240, 0, 0, 0), 0.95) << "the mosaic across";
    EXPECT_GT(Repeating(mosaic, 0, 120, 0, 0), 0.95) << "the mosaic down";
    EXPECT_GT(Repeating(mosaic, 0, 0, 520, 0), 0.8) << "the mosaic's mirrored columns";
    EXPECT_GT(Repeating(mosaic, 0, 0, 0, 420), 0.8) << "the mosaic's mirrored rows";
    EXPECT_LT(Repeating(pictures[2], 240, 0, 0, 0), 0.5) << "no mosaic";
    EXPECT_LT(Repeating(pictures[2], 0, 120, 0, 0), 0.5) << "no mosaic";
    // Its tiles hold the whole picture shrunk, the glow averaged, not lost.
    EXPECT_GT(Bright(mosaic) * 3, Bright(pictures[2])) << "the mosaic's glow";

    // The visualiser's music: most steps above a floor.
    std::ifstream in(game.Folder() + "run.wav", std::ios::binary);
    const std::string wav((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const TestSupport::WavSteps steps(wav);
    ASSERT_GT(steps.Count(), 400u);
    size_t loud = 0;
    for (size_t s = 0; s < steps.Count(); ++s) loud += steps.Rms(s) > 200 ? 1 : 0;
    EXPECT_GT(loud, steps.Count() / 2);
}

}  // namespace beast_run_test
