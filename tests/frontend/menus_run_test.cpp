// The menus behind the main menu end to end: the game in a private program
// folder holding a saved profile in the middle of a season (circuit 3
// locked, three visual cheats unlocked), headless in lockstep, driven by
// tests/scripts/fe_menus.txt with its sound in a WAV file. The log tells the
// secret line's unlock and the race on the chosen circuit; the track
// selection's picture shows the outline in its box with the locked banner
// over it, and the cheats menu's toon and wireframe previews change the
// menu against its plain look; every line of text on the grabbed screens
// stands off its background, no message window is much taller than its
// text, and no text lies over the top bar's light strip.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "career/player_profile.h"
#include "career/progress.h"
#include "core/files/file_system.h"
#include "tests/support/frame_note_probes.h"
#include "tests/support/game_process.h"
#include "tests/support/png_file.h"
#include "tests/support/text_contrast.h"
#include "tests/support/wait_limits.h"
#include "tests/support/wav_steps.h"
#include "tools/music/music_files.h"
#include "track/cheats.h"

namespace menus_run_test {

using TestSupport::PngPicture;

std::vector<std::string> Tagged(const std::string& log, const std::string& tag) {
    std::vector<std::string> out;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(tag, 0) == 0) out.push_back(line.substr(tag.size()));
    }
    return out;
}

int StepOf(const std::string& log, const std::string& scriptLine) {
    for (const std::string& l : Tagged(log, "Script: ")) {
        const size_t space = l.find(' ');
        if (l.substr(space + 1) == scriptLine) return std::stoi(l.substr(0, space));
    }
    return -1;
}

// The saved profile the stand-in sign-on picks up.
void WriteFixture(const std::string& folder) {
    namespace fs = std::filesystem;
    fs::create_directories(folder + "save/Player Fixture");
    FileSystem::SetProgramFolder(folder.c_str());
    FileSystem::Start();
    auto profile = std::make_unique<PlayerProfile>(0);
    profile->inUse = 1;
    profile->SetNameAndFolder("Fixture");
    ProfileRecord& r = profile->record;
    for (i32 t = 0; t < Progress::kCircuits; ++t) Progress::SetTrackFlag(r.progress, t, 0, t != 3);
    Progress::SetTrackFlag(r.progress, 4, 1, true);
    Progress::SetTrackFlag(r.progress, 4, 2, true);
    Progress::SetTrackFlag(r.progress, 6, 1, true);
    for (i32 c : {Cheats::kToon, Cheats::kWireframe, Cheats::kMosaic}) Progress::SetCheat(r.progress, c, true);
    r.currentSeason = 0;
    r.seasons[0].free = 0;
    r.seasons[0].roundIndex = r.seasons[0].roundCounter = 5;
    r.seasons[0].nextState = 2;
    EXPECT_TRUE(profile->Save());
    FileSystem::ClearMounts();
    FileSystem::SetProgramFolder(nullptr);
}

// The cheats menu's title box above its open list (screen units: left,
// top, right, bottom).
constexpr f32 kMenuBox[4] = {0.02f, 0.02f, 0.6f, 0.12f};

f32 Luma(const u8* c) { return 0.299f * f32(c[0]) + 0.587f * f32(c[1]) + 0.114f * f32(c[2]); }

// Pixels of a rectangle (screen units: x 0..1, y 0..0.75) that pass a test.
template <typename Test>
u32 Count(const PngPicture& p, f32 x0, f32 y0, f32 x1, f32 y1, Test test) {
    u32 n = 0;
    for (u32 y = u32(y0 / 0.75f * f32(p.height)); y < u32(y1 / 0.75f * f32(p.height)); ++y) {
        for (u32 x = u32(x0 * f32(p.width)); x < u32(x1 * f32(p.width)); ++x) n += test(p.At(x, y)) ? 1 : 0;
    }
    return n;
}

f32 MeanDifference(const PngPicture& a, const PngPicture& b, f32 x0, f32 y0, f32 x1, f32 y1) {
    f32 sum = 0;
    u32 n = 0;
    for (u32 y = u32(y0 / 0.75f * f32(a.height)); y < u32(y1 / 0.75f * f32(a.height)); ++y) {
        for (u32 x = u32(x0 * f32(a.width)); x < u32(x1 * f32(a.width)); ++x) {
            sum += std::fabs(Luma(a.At(x, y)) - Luma(b.At(x, y)));
            ++n;
        }
    }
    return n ? sum / f32(n) : 0.0f;
}

// The scale of the game's piece of that name (bit n: n semitones above
// C), as our music tool composes it.
u16 ScaleOf(const std::string& name) {
    for (const Music::MusicFile& f : Music::GameMusicFiles()) {
        if (f.name != name) continue;
        Music::PieceInfo info;
        Music::Compose(f.name, f.mood, Music::kPieceSeconds, &info);
        return info.scale;
    }
    return 0;
}

// The share of a stretch's tones (the 36 semitones from A at 220 Hz, each
// over eight steps, every sixteenth step) that lie in the scale: a piece's
// melody and chords keep to its scale, another piece's mostly not.
f64 ScaleShare(const TestSupport::WavSteps& wav, int from, int to, u16 scale) {
    f64 in = 0.0, all = 0.0;
    for (int s = from; s + 8 <= to; s += 16) {
        std::vector<f64> x;
        for (int k = 0; k < 8; ++k) {
            const std::vector<f64> step = wav.Step(size_t(s + k));
            x.insert(x.end(), step.begin(), step.end());
        }
        for (int k = 0; k < 36; ++k) {
            const f64 w = 2.0 * M_PI * 220.0 * std::pow(2.0, k / 12.0) / 44100.0, c = 2.0 * std::cos(w);
            f64 s1 = 0.0, s2 = 0.0;
            for (f64 v : x) {
                const f64 s0 = v + c * s1 - s2;
                s2 = s1;
                s1 = s0;
            }
            const f64 level = std::sqrt(std::fmax(0.0, s1 * s1 + s2 * s2 - c * s1 * s2));
            all += level;
            in += (scale >> ((9 + k) % 12)) & 1u ? level : 0.0;  // A is 9 above C
        }
    }
    return all > 0.0 ? in / all : 0.0;
}

TEST(MenusRun, TheMenusCreditsCheatsAndTrackSelectionDrivenByAScript) {
    TestSupport::GameProcess game;
    WriteFixture(game.Folder());
    const std::string script = std::string(VELKOR_SOURCE_DIR) + "/tests/scripts/fe_menus.txt";
    ASSERT_TRUE(game.StartInFolder({"main/start_mode=frontend"},
                                   {"VELKOR_LOCKSTEP=3", "VELKOR_SCRIPT=" + script, "VELKOR_GRAB_NOTES=1",
                                    "VELKOR_AUDIO=wav:" + game.Folder() + "menus.wav",
                                    "VELKOR_INSTANCE_NAME=velkor-test-menus-" + std::to_string(getpid())},
                                   "stderr.txt"));
    const int exitCode = game.Wait(TestSupport::kRunLimit);
    const std::string log = game.ReadFile("velkor.log");
    // The run's pictures, log and sound kept in build/menus_run/ to be looked at.
    game.KeepFiles(std::string(VELKOR_BINARY_DIR) + "/menus_run", {".png", ".log", ".wav", ".txt"});
    ASSERT_EQ(exitCode, 0) << game.ReadFile("stderr.txt") << log.substr(log.size() > 4000 ? log.size() - 4000 : 0);

    const std::vector<std::string> fe = Tagged(log, "Frontend: ");
    const auto has = [&](const std::string& line) { return std::find(fe.begin(), fe.end(), line) != fe.end(); };
    EXPECT_TRUE(has("credits secret line in view")) << log.substr(log.size() > 4000 ? log.size() - 4000 : 0);
    EXPECT_TRUE(has("debugcheat/minigames_unlocked = on"));
    EXPECT_TRUE(has("circuit 5 chosen"));
    EXPECT_TRUE(std::any_of(fe.begin(), fe.end(), [](const std::string& l) {
        return l.rfind("start quick_race track 5 ", 0) == 0;
    }));
    EXPECT_TRUE(has("quit"));

    // Every line of text on every grabbed screen stands off what is behind
    // it: the colour it was drawn in (the game's own notes of the frame)
    // over the pixels of its box.
    std::vector<std::string> hard, misplaced;
    size_t lines = 0;
    for (const char* name : {"fe_gamemode", "fe_championship", "fe_network", "fe_extras", "fe_credits", "fe_credits_libraries",
                             "fe_credits_secret", "fe_locked_rewards", "fe_gamemode_minigames", "fe_tracks_03",
                             "fe_tracks_16", "fe_cheats_plain", "fe_cheats_toon", "fe_cheats_wire", "fe_cheats_mosaic"}) {
        PngPicture picture;
        EXPECT_TRUE(TestSupport::ReadPng(game.Folder() + name + ".png", &picture)) << name;
        const std::vector<TestSupport::TextNote> notes = TestSupport::ReadTextNotes(game.Folder() + name + ".txt");
        EXPECT_GE(notes.size(), 3u) << name;
        lines += notes.size();
        for (const std::string& h : TestSupport::HardToReadLines(picture, notes, name)) hard.push_back(h);
        // No message window much taller than its text; no text over the
        // top bar's light strip.
        const std::vector<TestSupport::BoxNote> boxes = TestSupport::ReadBoxNotes(game.Folder() + name + ".txt");
        EXPECT_TRUE(std::any_of(boxes.begin(), boxes.end(),
                                [](const TestSupport::BoxNote& b) { return b.kind == "topbar_strip"; }))
            << name;
        for (const std::string& h : TestSupport::OversizedWindows(boxes, notes, name)) misplaced.push_back(h);
        // (The circuit list and the locked rewards' list start where their
        // layouts put them, over the strip on panes of their own; their
        // lines' contrast is held above.)
        const std::string page = name;
        if (page.rfind("fe_tracks_", 0) != 0 && page != "fe_locked_rewards") {
            for (const std::string& h : TestSupport::TextOverStrip(boxes, notes, name)) misplaced.push_back(h);
        }
    }
    EXPECT_GT(lines, 60u);
    EXPECT_TRUE(hard.empty()) << ::testing::PrintToString(hard);
    EXPECT_TRUE(misplaced.empty()) << ::testing::PrintToString(misplaced);

    // The credits name the libraries the game is built on, each over its
    // licence (the first of them in view).
    std::vector<std::string> credited;
    for (const TestSupport::TextNote& n : TestSupport::ReadTextNotes(game.Folder() + "fe_credits_libraries.txt")) {
        credited.push_back(n.text);
    }
    for (const char* line : {"Built With", "SDL2", "zlib licence", "Mesa", "MIT licence", "libogg and libvorbis", "BSD licence"}) {
        EXPECT_NE(std::find(credited.begin(), credited.end(), line), credited.end())
            << line << " in " << ::testing::PrintToString(credited);
    }

    // The track selection on circuit 3: the outline (light lines) inside
    // its box round (0.5, 0.194 + 0.181), 0.3 across turned by 0.4 rad, the
    // banner's dark red over it at "lock_y", and nothing of the outline
    // between the box and the list or the bars.
    PngPicture tracks;
    ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + "fe_tracks_03.png", &tracks));
    const auto light = [](const u8* c) { return Luma(c) > 170.0f && std::abs(int(c[0]) - int(c[2])) < 40; };
    const auto red = [](const u8* c) { return c[0] > 25 && c[0] > 2 * c[1] + 10 && c[0] > c[2] + 10; };
    EXPECT_GT(Count(tracks, 0.36f, 0.2f, 0.64f, 0.55f, light), 150u);
    EXPECT_LT(Count(tracks, 0.38f, 0.56f, 0.62f, 0.6f, light), 10u) << "below the outline's box";
    EXPECT_GT(Count(tracks, 0.45f, 0.37f, 0.55f, 0.41f, red), 100u) << "the locked banner";
    // All seventeen circuits at once, below the top bar's strip and above
    // the bottom bar: the list's column there holds seventeen lines of text
    // (a gap of three pixel rows or more between two).
    i32 circuitLines = 0, gap = 3;
    for (u32 y = u32(0.2f / 0.75f * f32(tracks.height)); y < u32(0.634f / 0.75f * f32(tracks.height)); ++y) {
        u32 lit = 0;
        for (u32 x = u32(0.09f * f32(tracks.width)); x < u32(0.3f * f32(tracks.width)); ++x) {
            lit += Luma(tracks.At(x, y)) > 200.0f ? 1 : 0;
        }
        if (lit >= 3) {
            circuitLines += gap >= 3 ? 1 : 0;
            gap = 0;
        } else {
            ++gap;
        }
    }
    EXPECT_EQ(circuitLines, 17) << "the circuits' lines";

    // The locked rewards list from the credits' secret line: the fixture's
    // locked circuits down the left below the top bar, the first one's line
    // lit in dark red, and beside it the panel with each of that circuit's
    // rewards in white, a light line between two descriptions.
    PngPicture locked;
    ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + "fe_locked_rewards.png", &locked));
    const auto white = [](const u8* c) { return c[0] > 200 && c[1] > 200 && c[2] > 200; };
    EXPECT_GT(Count(locked, 0.09f, 0.22f, 0.35f, 0.66f, white), 1000u) << "the list's lines";
    EXPECT_GT(Count(locked, 0.09f, 0.228f, 0.2f, 0.253f, red), 200u) << "the chosen line";
    EXPECT_GT(Count(locked, 0.64f, 0.22f, 0.95f, 0.53f, white), 500u) << "the descriptions";
    i32 separators = 0;
    for (u32 y = u32(0.22f / 0.75f * f32(locked.height)); y < u32(0.53f / 0.75f * f32(locked.height)); ++y) {
        u32 light = 0, all = 0;
        for (u32 x = u32(0.66f * f32(locked.width)); x < u32(0.94f * f32(locked.width)); ++x, ++all) {
            light += Luma(locked.At(x, y)) > 150.0f ? 1 : 0;
        }
        separators += light * 5 >= all * 4 ? 1 : 0;
    }
    EXPECT_GE(separators, 2) << "the lines between the descriptions";
    EXPECT_LE(separators, 8);

    // The cheats menu's previews over the same menu with its list open:
    // the toon look and the wireframe each change the menu's title box
    // against the plain menu (the list on "none": measured 4.7 and 21.8).
    PngPicture plain, toon, wire;
    ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + "fe_cheats_plain.png", &plain));
    ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + "fe_cheats_toon.png", &toon));
    ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + "fe_cheats_wire.png", &wire));
    ASSERT_EQ(plain.width, toon.width);
    ASSERT_EQ(plain.height, toon.height);
    ASSERT_EQ(plain.width, wire.width);
    ASSERT_EQ(plain.height, wire.height);
    EXPECT_GT(MeanDifference(toon, plain, kMenuBox[0], kMenuBox[1], kMenuBox[2], kMenuBox[3]), 2.5f)
        << "the toon preview";
    EXPECT_GT(MeanDifference(wire, plain, kMenuBox[0], kMenuBox[1], kMenuBox[2], kMenuBox[3]), 2.5f)
        << "the wireframe preview";

    // The credits music replaces the frontend's while the roll is up and
    // the frontend's comes back after it: the music's mean tone profile
    // over a few seconds of each stretch.
    const TestSupport::WavSteps wav(game.ReadFile("menus.wav"));
    const int extras = StepOf(log, "grab fe_extras"), credits = StepOf(log, "grab fe_credits"),
              back = StepOf(log, "grab fe_gamemode_minigames");
    ASSERT_GT(extras, 200);
    ASSERT_GT(credits, extras);
    ASSERT_GT(back, credits + 800);
    // Held down, the roll runs through its lines to the secret line at the
    // end without a blank stretch before it.
    const int held = StepOf(log, "hold pad0 down"), seen = StepOf(log, "release pad0 down");
    ASSERT_GT(held, credits);
    EXPECT_LT(seen - held, 600) << "steps of held down to the secret line";
    ASSERT_GT(wav.Count(), size_t(back));
    // Which piece plays in a stretch: the one whose scale holds clearly
    // more of its tones (the two pieces are in keys far apart).
    const u16 frontend = ScaleOf("frontend"), creditsScale = ScaleOf("credits");
    ASSERT_LE(std::popcount(u16(frontend & creditsScale)), 4);
    const struct {
        const char* what;
        int from, to;
        bool credits;
    } stretches[] = {{"the frontend's music in the menus", extras - 170, extras, false},
                     {"the credits' music in the roll", credits - 180, credits, true},
                     {"the credits' music all through the roll", credits + 200, credits + 400, true},
                     {"the frontend's music after it", back - 110, back, false}};
    for (const auto& st : stretches) {
        const f64 own = ScaleShare(wav, st.from, st.to, st.credits ? creditsScale : frontend);
        const f64 other = ScaleShare(wav, st.from, st.to, st.credits ? frontend : creditsScale);
        EXPECT_GT(own, other + 0.2) << st.what;
    }
}

}  // namespace menus_run_test
