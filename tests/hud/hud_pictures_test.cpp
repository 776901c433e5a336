// The HUD over real races: the race program (its local players' pads
// filled by their bikes' computer riders) grabs frames at fixed steps, and
// the same run with "overlays/render" off gives each frame without the HUD
// as its reference. Probes within tolerances: nothing of the HUD before
// the start, half of it at race frame 15; one viewport's dial, white
// current-lap box, dark red position box and the lap-times box dimmed to
// 0.4 of the picture under it; two viewports, stacked and side by side,
// each with its own dial and boxes; four viewports' compact boxes in their outer bottom
// corners; the white-framed start lights centred and raised (none from the
// pit lane); the test countdown's digits, and its cues heard once a
// second and at its end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/png_file.h"
#include "tests/support/wait_limits.h"

namespace hud_pictures_test {

namespace fs = std::filesystem;
using TestSupport::PngPicture;

// The screen in pixels: 640 units a screen unit; the safe rectangle.
constexpr f32 kPx = 640.0f;
constexpr f32 kL = 0.034f * kPx, kT = 0.75f * 0.034f * kPx, kR = (1.0f - 0.034f) * kPx,
              kB = (0.75f - 0.75f * 0.034f) * kPx;
// The lights are drawn from race step 1 at frame -180.
constexpr i32 kStartStep = 180;

struct Rgb {
    f32 r = 0, g = 0, b = 0;
};

Rgb At(const PngPicture& p, i32 x, i32 y) {
    const u8* c = p.At(u32(x), u32(y));
    return {f32(c[0]), f32(c[1]), f32(c[2])};
}

f32 Near(const Rgb& a, const Rgb& b) { return std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)}); }

// Mean over a box of the absolute difference of two pictures, and the mean
// brightness of one.
f32 MeanDiff(const PngPicture& a, const PngPicture& b, i32 x0, i32 y0, i32 x1, i32 y1) {
    f64 sum = 0;
    i32 n = 0;
    for (i32 y = y0; y < y1; ++y) {
        for (i32 x = x0; x < x1; ++x, ++n) sum += Near(At(a, x, y), At(b, x, y));
    }
    return n ? f32(sum / n) : 0.0f;
}
f32 MeanLevel(const PngPicture& p, i32 x0, i32 y0, i32 x1, i32 y1) {
    f64 sum = 0;
    i32 n = 0;
    for (i32 y = y0; y < y1; ++y) {
        for (i32 x = x0; x < x1; ++x, ++n) {
            const Rgb c = At(p, x, y);
            sum += (c.r + c.g + c.b) / 3.0f;
        }
    }
    return n ? f32(sum / n) : 0.0f;
}

class HudPictures : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/velkor-hud-XXXXXX";
        folder_ = mkdtemp(tmpl);
        folder_ += "/";
    }
    void TearDown() override {
        if (!HasFailure()) {
            std::error_code ec;
            fs::remove_all(folder_, ec);
        }
    }
    // One run with the HUD and one without, grabbing the steps given;
    // pictures[i] and references[i] for steps[i].
    void Race(const std::string& name, std::vector<std::string> args, const std::vector<i32>& steps,
              bool withReference = true, const char* phases = "lights") {
        pictures.assign(steps.size(), PngPicture());
        references.assign(steps.size(), PngPicture());
        for (int hud = 1; hud >= (withReference ? 0 : 1); --hud) {
            std::vector<std::string> argv = {std::string(VELKOR_BINARY_DIR) + "/velkor_racesim", "--bikes", "6",
                                             "--laps", "2", "--phases", phases};
            // The software rasteriser takes minutes over some frames of the
            // track's anisotropic filtering: these pictures are drawn without.
            for (const char* pass : {"opaque", "masked", "road", "crowd", "alpha"}) {
                argv.insert(argv.end(), {"--set", std::string("track/aniso/") + pass + "=none"});
            }
            argv.insert(argv.end(), args.begin(), args.end());
            i32 last = 0;
            for (i32 s : steps) last = std::max(last, s);
            argv.insert(argv.end(), {"--max-steps", std::to_string(last)});
            if (!hud) argv.insert(argv.end(), {"--set", "overlays/render=0"});
            for (i32 s : steps) {
                argv.insert(argv.end(), {"--grab", std::to_string(s) + ":" + Path(name, hud, s)});
            }
            TestSupport::ChildProcess child;
            ASSERT_TRUE(child.Start(argv,
                                    TestSupport::ChildEnvironment({"VELKOR_HEADLESS=1", "VELKOR_AUDIO=null",
                                                                   "LP_NUM_THREADS=2"}),
                                    folder_ + name + "_out.txt", folder_ + name + "_err.txt"));
            ASSERT_EQ(child.Wait(TestSupport::kRunLimit), 0) << name;
            for (size_t i = 0; i < steps.size(); ++i) {
                PngPicture& p = hud ? pictures[i] : references[i];
                ASSERT_TRUE(TestSupport::ReadPng(Path(name, hud, steps[i]), &p)) << name << " " << steps[i];
                ASSERT_EQ(p.width, 640u);
                ASSERT_EQ(p.height, 480u);
            }
        }
    }
    std::string Path(const std::string& name, int hud, i32 step) const {
        return folder_ + name + (hud ? "_hud_" : "_ref_") + std::to_string(step) + ".png";
    }

    std::vector<PngPicture> pictures, references;
    std::string folder_;
};

TEST_F(HudPictures, OneViewportShowsItsDialLapBoxesAndStartLights) {
    const i32 lights = 60, half = kStartStep + 15, racing = kStartStep + 200;
    Race("one", {"--players", "1"}, {lights, half, racing});
    const PngPicture &hud = pictures[2], &ref = references[2];

    // The dial in the bottom-right corner.
    const i32 dial = i32(0.154687f * kPx);
    EXPECT_GT(MeanDiff(hud, ref, i32(kR) - dial, i32(kB) - dial, i32(kR), i32(kB)), 20.0f);

    // The lap counter's row: a white box (the current lap) and a dark red
    // one (the position).
    const i32 row = i32(kT + 0.015f * kPx);
    // The white box is the first run of white pixels wider than a letter's
    // stroke (the labels' text is white too).
    i32 white = 0, darkRed = 0, run = 0, firstWhite = -1;
    for (i32 x = i32(kL); x < 320; ++x) {
        const Rgb c = At(hud, x, row);
        if (c.r >= 245 && c.g >= 245 && c.b >= 245 && Near(At(ref, x, row), c) > 20) {
            ++white;
            if (++run == 6 && firstWhite < 0) firstWhite = x - 5;
        } else {
            run = 0;
        }
        if (Near(c, Rgb{100, 0, 15}) <= 12) ++darkRed;
    }
    EXPECT_GE(white, 8) << "the current lap's white box";
    EXPECT_GE(darkRed, 10) << "the position's dark red box";

    // The lap-times box: black at 0.6 over the picture, left of its label.
    const i32 bx = i32(kR - 0.1977f * kPx) + 3, by = i32(kT) + 4;
    for (i32 dy = 0; dy < 3; ++dy) {
        const Rgb r = At(ref, bx, by + dy), h = At(hud, bx, by + dy);
        EXPECT_LE(Near(h, Rgb{r.r * 0.4f, r.g * 0.4f, r.b * 0.4f}), 12.0f) << dy;
    }

    // Race frame 15: the white box halfway between the picture and white.
    ASSERT_GE(firstWhite, 0);
    const Rgb r15 = At(references[1], firstWhite + 2, row), h15 = At(pictures[1], firstWhite + 2, row);
    EXPECT_LE(Near(h15, Rgb{(r15.r + 255) / 2, (r15.g + 255) / 2, (r15.b + 255) / 2}), 20.0f);

    // During the lights: the HUD is invisible but for the lights' box,
    // centred and raised by shift_up, in its white frame.
    const PngPicture &lit = pictures[0], &lref = references[0];
    EXPECT_LT(MeanDiff(lit, lref, i32(kR) - dial, i32(kB) - dial, i32(kR), i32(kB)), 1.0f) << "no dial yet";
    EXPECT_LT(MeanDiff(lit, lref, i32(kL), i32(kT), 320 - 80, i32(kT) + 40), 1.0f) << "no lap counter yet";
    const f32 cy = ((kT + kB) / 2.0f) - 0.1979f * kPx, halfH = 0.14f * kPx / 2.0f, halfW = 0.2309f * kPx / 2.0f;
    const Rgb frame = At(lit, 320, i32(cy - halfH - 2.0f));
    EXPECT_LE(Near(frame, Rgb{255, 255, 255}), 10.0f) << "the top of the white frame";
    EXPECT_LE(Near(At(lit, i32(320 - halfW - 2.0f), i32(cy)), Rgb{255, 255, 255}), 10.0f) << "its left side";
    EXPECT_GT(MeanDiff(lit, lref, i32(320 - halfW), i32(cy - halfH), i32(320 + halfW), i32(cy + halfH)), 20.0f);
    EXPECT_LT(MeanDiff(lit, lref, 0, i32(cy + halfH + 8), 640, i32(cy + halfH + 40)), 1.0f) << "nothing under it";
}

TEST_F(HudPictures, APitLaneStartShowsNoStartLights) {
    Race("pit", {"--players", "1", "--start", "pit"}, {60});
    EXPECT_LT(MeanDiff(pictures[0], references[0], 0, 0, 640, 480), 0.5f);
}

TEST_F(HudPictures, TwoStackedViewportsEachHaveTheirOwnDialAndBoxes) {
    Race("two", {"--players", "2", "--split", "stacked"}, {kStartStep + 200});
    const PngPicture &hud = pictures[0], &ref = references[0];
    const i32 dial = i32(0.1264f * kPx);
    const f32 mid = 0.375f * kPx, split = 0.01f * kPx;
    for (f32 bottom : {mid - split, kB}) {
        EXPECT_GT(MeanDiff(hud, ref, i32(kR) - dial, i32(bottom) - dial, i32(kR), i32(bottom)), 20.0f) << bottom;
    }
    // Each top left holds the lap counter's dark box, each top right the
    // lap time's.
    for (f32 top : {kT, mid + split}) {
        EXPECT_LT(MeanLevel(hud, i32(kL) + 2, i32(top) + 2, i32(kL) + 12, i32(top) + 6),
                  0.7f * MeanLevel(ref, i32(kL) + 2, i32(top) + 2, i32(kL) + 12, i32(top) + 6))
            << top;
        EXPECT_LT(MeanLevel(hud, i32(kR) - 20, i32(top) + 2, i32(kR) - 10, i32(top) + 6),
                  0.7f * MeanLevel(ref, i32(kR) - 20, i32(top) + 2, i32(kR) - 10, i32(top) + 6))
            << top;
    }
}

TEST_F(HudPictures, TwoViewportsSideBySideEachHaveTheirOwnDialAndBoxes) {
    Race("side", {"--players", "2", "--split", "side"}, {kStartStep + 200});
    const PngPicture &hud = pictures[0], &ref = references[0];
    const i32 dial = i32(0.1264f * kPx);
    const f32 split = 0.01f * kPx;
    // The left view's dial in its bottom left, the right view's in its
    // bottom right.
    EXPECT_GT(MeanDiff(hud, ref, i32(kL), i32(kB) - dial, i32(kL) + dial, i32(kB)), 20.0f);
    EXPECT_GT(MeanDiff(hud, ref, i32(kR) - dial, i32(kB) - dial, i32(kR), i32(kB)), 20.0f);
    // The lap counters in the outer top corners, dark boxes.
    for (f32 x : {kL + 2.0f, kR - 12.0f}) {
        EXPECT_LT(MeanLevel(hud, i32(x), i32(kT) + 2, i32(x) + 10, i32(kT) + 6),
                  0.7f * MeanLevel(ref, i32(x), i32(kT) + 2, i32(x) + 10, i32(kT) + 6))
            << x;
    }
    // Nothing in the gap between the views' rectangles at mid height.
    EXPECT_LT(MeanDiff(hud, ref, 320 - i32(split) + 1, 200, 320 + i32(split) - 1, 280), 1.0f);
}

TEST_F(HudPictures, FourViewportsKeepTheirCompactBoxesInTheOuterBottomCorners) {
    Race("four", {"--players", "4"}, {kStartStep + 200});
    const PngPicture &hud = pictures[0], &ref = references[0];
    const f32 cy = (kT + kB) / 2.0f, s = 0.01f * kPx;
    const i32 w = i32(0.1406f * kPx), h = i32(0.0369f * kPx);
    struct Corner {
        f32 x0, y1;  // the box's left and bottom
    };
    const Corner corners[] = {{kL, cy - s}, {kR - f32(w), cy - s}, {kL, kB}, {kR - f32(w), kB}};
    for (const Corner& c : corners) {
        // The middle third of the box holds no text.
        const i32 x0 = i32(c.x0) + w / 3, x1 = i32(c.x0) + 2 * w / 3, y0 = i32(c.y1) - h + 2, y1 = i32(c.y1) - 2;
        const f32 hl = MeanLevel(hud, x0, y0, x1, y1), rl = MeanLevel(ref, x0, y0, x1, y1);
        EXPECT_NEAR(hl, 0.4f * rl, 10.0f) << c.x0 << " " << c.y1;
    }
}

TEST_F(HudPictures, TheTestCountdownShowsItsDigits) {
    const i32 step = kStartStep + 60;
    Race("countdown", {"--players", "1", "--set", "overlays/countdown/debug=1"}, {step});
    const i32 top = i32(kT);
    EXPECT_GT(MeanDiff(pictures[0], references[0], 320 - 40, top, 320 + 40, top + 90), 10.0f);
}

// The quick race has no starting grid screen: the umbrella girls' phase
// runs its 180 steps from the start and ends with a logo wipe whose
// midpoint falls on the phase's last steps.
TEST_F(HudPictures, TheLogoWipeWhitesTheViewOutWithTheLogoOverIt) {
    std::vector<i32> steps;
    for (i32 s = 176; s <= 186; ++s) steps.push_back(s);
    Race("wipe", {"--players", "1", "--bikes", "2"}, steps, false, "all");
    size_t brightest = 0;
    f32 best = 0;
    for (size_t i = 0; i < steps.size(); ++i) {
        const f32 level = MeanLevel(pictures[i], 0, 0, 640, 160);
        if (level > best) {
            best = level;
            brightest = i;
        }
    }
    const PngPicture& p = pictures[brightest];
    EXPECT_GT(MeanLevel(p, 0, 0, 640, 160), 245.0f) << "white above, step " << steps[brightest];
    EXPECT_GT(MeanLevel(p, 0, 320, 640, 480), 245.0f) << "white below";
    // The logo: its dark band across the middle, a pale V on it.
    EXPECT_LT(MeanLevel(p, 280, 232, 360, 248), 200.0f) << "the logo's band";
    // Before the wipe's whiteout the view is not white.
    EXPECT_LT(MeanLevel(pictures[0], 0, 320, 640, 480), 200.0f);
}

namespace {

// The 16-bit samples of a WAV file's data chunk, its channels and rate.
bool ReadWav(const std::string& path, std::vector<i16>* samples, u32* channels, u32* rate) {
    std::ifstream in(path, std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto le = [&](size_t at, int n) {
        u32 v = 0;
        for (int i = 0; i < n; ++i) v |= u32(u8(file[at + size_t(i)])) << (8 * i);
        return v;
    };
    if (file.size() < 12 || file.compare(0, 4, "RIFF") != 0 || file.compare(8, 4, "WAVE") != 0) return false;
    for (size_t at = 12; at + 8 <= file.size();) {
        const std::string id = file.substr(at, 4);
        const u32 size = le(at + 4, 4);
        if (size > file.size() - at - 8) return false;
        if (id == "fmt " && size >= 16) {
            *channels = le(at + 10, 2);
            *rate = le(at + 12, 4);
            if (le(at + 22, 2) != 16) return false;
        } else if (id == "data") {
            samples->resize(size / 2);
            for (size_t i = 0; i < samples->size(); ++i) (*samples)[i] = i16(le(at + 8 + 2 * i, 2));
            return *channels > 0 && *rate > 0;
        }
        at += 8 + size + (size & 1);
    }
    return false;
}

}  // namespace

// The same race heard with the test countdown and without it: what differs
// is the countdown's cues, a short tick once a second for five seconds and
// a longer sound at the deadline.
TEST_F(HudPictures, TheTestCountdownIsHeardEachSecondAndAtItsEnd) {
    std::vector<i16> heard[2];
    u32 channels = 0, rate = 0;
    for (int debug = 0; debug < 2; ++debug) {
        const std::string wav = folder_ + "countdown" + std::to_string(debug) + ".wav";
        std::vector<std::string> argv = {std::string(VELKOR_BINARY_DIR) + "/velkor_racesim", "--bikes", "2",
                                         "--players", "1", "--laps", "2", "--phases", "lights", "--max-steps", "700",
                                         "--set", std::string("overlays/countdown/debug=") + (debug ? "1" : "0")};
        TestSupport::ChildProcess child;
        ASSERT_TRUE(child.Start(argv,
                                TestSupport::ChildEnvironment({"VELKOR_HEADLESS=1", "VELKOR_AUDIO=wav:" + wav,
                                                               "LP_NUM_THREADS=2"}),
                                folder_ + "countdown_out.txt", folder_ + "countdown_err.txt"));
        ASSERT_EQ(child.Wait(TestSupport::kRunLimit), 0);
        ASSERT_TRUE(ReadWav(wav, &heard[debug], &channels, &rate));
    }
    ASSERT_EQ(heard[0].size(), heard[1].size());
    // The difference's energy in windows of 50 ms; the start of each burst.
    const size_t window = rate / 20 * channels;
    std::vector<f64> energy;
    for (size_t at = 0; at + window <= heard[0].size(); at += window) {
        f64 e = 0;
        for (size_t i = at; i < at + window; ++i) {
            const f64 d = f64(heard[1][i]) - f64(heard[0][i]);
            e += d * d;
        }
        energy.push_back(e / f64(window));
    }
    std::vector<size_t> starts, lengths;
    for (size_t w = 0; w < energy.size(); ++w) {
        const bool loud = energy[w] > 1e4;
        if (loud && (w == 0 || energy[w - 1] <= 1e4)) {
            starts.push_back(w);
            lengths.push_back(0);
        }
        if (loud) ++lengths.back();
    }
    // The countdown starts with the lights: five ticks a second apart, the
    // deadline's sound a second after the last, longer than a tick.
    ASSERT_GE(starts.size(), 6u) << "bursts heard";
    for (size_t k = 1; k < 6; ++k) EXPECT_NEAR(f64(starts[k] - starts[k - 1]), 20.0, 1.0) << k;
    for (size_t k = 0; k < 5; ++k) EXPECT_LT(lengths[k], lengths[5]) << "tick " << k << " is shorter than the end";
    // Nothing else differs before the first tick.
    for (size_t w = 0; w + 1 < starts[0]; ++w) EXPECT_EQ(energy[w], 0.0) << w;
}

}  // namespace hud_pictures_test
