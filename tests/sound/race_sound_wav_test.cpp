// A race heard through the WAV sink: velkor_racesim in lockstep writes the
// race's sound, and the file is read back: the grid before the lights, the
// engines' band after the go (and not with the engines switched off), the
// music under them, the same bytes on every run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "core/types.h"
#include "tests/support/child_process.h"
#include "tests/support/wait_limits.h"
#include "tests/tools/racesim_fixture.h"

namespace race_sound_wav_test {

constexpr u32 kRate = 44100;
constexpr u32 kFramesPerStep = kRate / 60;
// Main-loop steps before the race's first step, and the output's latency
// (four parts of 1024 frames): where race step n is heard in the file.
constexpr u32 kStepsBeforeRace = 23;
constexpr u32 kLatencyFrames = 4 * 1024;

u32 FrameOfRaceStep(u32 step) { return (step + kStepsBeforeRace) * kFramesPerStep + kLatencyFrames; }

struct Wav {
    std::string bytes;
    std::vector<f32> mono;  // (left + right) / 2
};

// The race program's fixture (a folder of its own for each test).
class RaceSoundWav : public racesim_fixture::RaceSimRun {
protected:
    // A race of eight computer riders seen from the chase camera, its sound
    // written to name; extra options after the usual ones. The crowd's loops
    // and the tannoy are silenced unless asked for: these runs listen to the
    // engines.
    Wav Race(const std::string& name, const std::vector<std::string>& extra, bool crowd = false) {
        std::vector<std::string> argv = {std::string(VELKOR_BINARY_DIR) + "/velkor_racesim", "--bikes", "8",
                                         "--camera", "0"};
        if (!crowd) {
            argv.insert(argv.end(), std::begin(racesim_fixture::kCrowdSilenced), std::end(racesim_fixture::kCrowdSilenced));
        }
        argv.insert(argv.end(), extra.begin(), extra.end());
        TestSupport::ChildProcess child;
        EXPECT_TRUE(child.Start(argv,
                                TestSupport::ChildEnvironment({"VELKOR_HEADLESS=1", "VELKOR_LOCKSTEP=3",
                                                               "VELKOR_AUDIO=wav:" + folder_ + name}),
                                folder_ + name + ".txt", folder_ + name + ".err"));
        EXPECT_EQ(child.Wait(TestSupport::kRunLimit), 0);
        Wav w;
        w.bytes = Read(folder_ + name);
        for (size_t at = 44; at + 4 <= w.bytes.size(); at += 4) {
            const i16 l = i16(u16(u8(w.bytes[at])) | u16(u8(w.bytes[at + 1])) << 8);
            const i16 r = i16(u16(u8(w.bytes[at + 2])) | u16(u8(w.bytes[at + 3])) << 8);
            w.mono.push_back((f32(l) + f32(r)) * 0.5f);
        }
        return w;
    }
};

// The energy between 40 and 400 Hz (the engines' loops over their pitch
// range) in the 0.25 s from race step n, by Goertzel filters 10 Hz apart.
f64 EngineBand(const Wav& w, u32 step) {
    const u32 start = FrameOfRaceStep(step);
    const u32 n = kRate / 4;
    if (start + n > w.mono.size()) return -1.0;
    f64 energy = 0.0;
    for (u32 f = 40; f <= 400; f += 10) {
        const f64 k = 2.0 * std::cos(2.0 * M_PI * f64(f) / f64(kRate));
        f64 s1 = 0.0, s2 = 0.0;
        for (u32 i = 0; i < n; ++i) {
            const f64 s0 = w.mono[start + i] + k * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        energy += (s1 * s1 + s2 * s2 - k * s1 * s2) / (f64(n) * f64(n));
    }
    return energy;
}

f64 Rms(const Wav& w, u32 step, u32 steps) {
    const u32 start = FrameOfRaceStep(step);
    const u32 n = steps * kFramesPerStep;
    if (start + n > w.mono.size()) return -1.0;
    f64 sum = 0.0;
    for (u32 i = 0; i < n; ++i) sum += f64(w.mono[start + i]) * w.mono[start + i];
    return std::sqrt(sum / n);
}

// The quick race has no starting grid screen: phases 3 and 4 run race
// steps 0..359, the lights 360..539, the go at 540.
TEST_F(RaceSoundWav, TheGridRevsBeforeTheLightsAndTheEnginesAfterTheGo) {
    const std::vector<std::string> common = {"--phases", "all", "--max-steps", "900", "--set", "sound/stream/enable=off"};
    const Wav race = Race("race.wav", common);
    std::vector<std::string> off = common;
    // The tyres' rumble and skids from the go on would fill the band too.
    off.insert(off.end(), {"--set", "sound/bike/EnableEngine=0", "--set", "sound/bike/EnableSkid=0", "--set",
                           "sound/bike/EnableRumble=0"});
    const Wav quiet = Race("engines_off.wav", off);
    std::vector<std::string> few = {"--bikes", "4"};
    few.insert(few.end(), common.begin(), common.end());
    const Wav small = Race("four_bikes.wav", few);

    // The grid: its revving fills the engines' band before the lights; a
    // field of four has no grid sound.
    const f64 grid = EngineBand(race, 300);
    EXPECT_GT(grid, 20.0 * EngineBand(small, 300)) << grid;
    EXPECT_GT(Rms(race, 200, 200), 150.0);

    // The engines after the go, standing quietly at the lights before it.
    const f64 lights = EngineBand(race, 470);
    const f64 going = EngineBand(race, 580);
    EXPECT_GT(going, 5.0 * lights) << lights << " " << going;
    EXPECT_GT(going, 5.0 * EngineBand(quiet, 580));
    EXPECT_GT(EngineBand(race, 680), 5.0 * EngineBand(quiet, 680));
    // Switched off, the engines leave the band as it was under the lights.
    EXPECT_LE(EngineBand(quiet, 580), 3.0 * EngineBand(quiet, 470));
}

// The mean square difference of two runs over a stretch of main-loop steps
// (the runs write the same bytes but for what one of them leaves out).
f64 Difference(const Wav& a, const Wav& b, u32 fromStep, u32 steps) {
    const size_t start = size_t(fromStep) * kFramesPerStep + kLatencyFrames, n = size_t(steps) * kFramesPerStep;
    if (start + n > a.mono.size() || start + n > b.mono.size()) return -1.0;
    f64 sum = 0.0;
    for (size_t i = start; i < start + n; ++i) sum += f64(a.mono[i] - b.mono[i]) * f64(a.mono[i] - b.mono[i]);
    return sum / f64(n);
}

// With the engines switched off the backfires still play: the run differs
// from one whose backfire samples are silenced. A forced fall of the
// followed bike is gasped at within a few steps: the run differs from one
// with a silent gasp from then on, not before.
TEST_F(RaceSoundWav, BackfiresOutliveTheEnginesAndAFallIsGasped) {
    const std::vector<std::string> common = {"--phases", "none", "--max-steps", "600", "--set",
                                             "sound/stream/enable=off", "--set", "sound/bike/EnableEngine=0",
                                             "--crash-at", "300"};
    const Wav race = Race("backfires.wav", common);
    std::vector<std::string> noBackfires = common;
    noBackfires.insert(noBackfires.end(), {"--set", "sound/vol/bikes/engine/BACKFIRE01=0", "--set",
                                           "sound/vol/bikes/engine/BACKFIRE02=0"});
    const Wav quiet = Race("no_backfires.wav", noBackfires);
    ASSERT_GT(race.mono.size(), size_t(500) * kFramesPerStep);
    EXPECT_GT(Difference(race, quiet, 40, 540), 10.0) << "no backfire heard with the engines off";

    // The gasp: the crowd's loops, tannoy and horns silent, the gasp on.
    std::vector<std::string> gasping = common;
    for (const char* v : {"CROWD_BACKGROUND", "CROWD_CHEER", "CROWD_TANNOY", "CROWD_HORN_01", "CROWD_HORN_02",
                          "CROWD_HORN_03"}) {
        gasping.insert(gasping.end(), {"--set", std::string("sound/vol/environment/") + v + "=0"});
    }
    const Wav gasp = Race("gasp.wav", gasping, true);
    std::vector<std::string> silent = gasping;
    silent.insert(silent.end(), {"--set", "sound/vol/environment/CROWD_GASP=0"});
    const Wav none = Race("no_gasp.wav", silent, true);
    const std::string out = Read(folder_ + "gasp.wav.txt");
    const size_t at = out.find("main-loop step ");
    ASSERT_NE(at, std::string::npos) << out;
    const u32 fall = u32(std::atoi(out.c_str() + at + 15));
    ASSERT_GT(fall, 300u);
    // The gasp's peak step after the fall, and its onset: the first step
    // above a hundredth of the peak. (The printed step and the file's
    // timing may differ by a step or two of the output's latency.)
    f64 peak = 0.0;
    for (u32 s = fall; s < fall + 60; ++s) peak = std::max(peak, Difference(gasp, none, s, 1));
    ASSERT_GT(peak, 1000.0) << "no gasp after the fall";
    i32 onset = -1;
    for (u32 s = 20; s < fall + 60; ++s) {
        if (Difference(gasp, none, s, 1) > 0.01 * peak) {
            onset = i32(s);
            break;
        }
    }
    EXPECT_LE(std::abs(onset - i32(fall)), 8) << "the gasp starts at step " << onset << ", the fall at " << fall;
}

TEST_F(RaceSoundWav, TheMusicPlaysUnderTheRaceAndEveryRunWritesTheSameBytes) {
    const std::vector<std::string> args = {"--phases", "lights", "--max-steps", "360"};
    const Wav first = Race("first.wav", args);
    const Wav second = Race("second.wav", args);
    ASSERT_GT(first.bytes.size(), 44u + 360u * kFramesPerStep * 4u);
    EXPECT_TRUE(first.bytes == second.bytes);
    std::vector<std::string> silent = args;
    silent.insert(silent.end(), {"--set", "sound/stream/enable=off"});
    const Wav noMusic = Race("no_music.wav", silent);
    // The runs differ by the music alone: it is heard under the grid (the
    // pieces open softly, under the engines).
    EXPECT_GT(std::sqrt(Difference(first, noMusic, 250 + kStepsBeforeRace, 60)), 200.0);
    EXPECT_GT(Rms(noMusic, 250, 60), 100.0);
}

// The grandstand beside the start straight is heard on the grid: with the
// engines and the music off, the crowd and the tannoy stand well above the
// silence left without them.
TEST_F(RaceSoundWav, TheGrandstandIsHeardOnTheGrid) {
    const std::vector<std::string> args = {"--phases", "lights", "--max-steps", "200", "--set",
                                           "sound/stream/enable=off", "--set", "sound/bike/EnableEngine=0"};
    const Wav crowd = Race("crowd.wav", args, true);
    const Wav none = Race("no_crowd.wav", args);
    EXPECT_GT(Rms(crowd, 120, 60), 4.0 * Rms(none, 120, 60));
    EXPECT_GT(Rms(crowd, 120, 60), 500.0);
}

// The left and right channels' levels over a stretch of race steps.
struct Sides {
    f64 left = 0, right = 0;
};
Sides SideLevels(const Wav& w, u32 step, u32 steps) {
    const size_t start = FrameOfRaceStep(step), n = size_t(steps) * kFramesPerStep;
    Sides s;
    if (44 + (start + n) * 4 > w.bytes.size()) return s;
    for (size_t i = start; i < start + n; ++i) {
        const size_t at = 44 + i * 4;
        const f64 l = i16(u16(u8(w.bytes[at])) | u16(u8(w.bytes[at + 1])) << 8);
        const f64 r = i16(u16(u8(w.bytes[at + 2])) | u16(u8(w.bytes[at + 3])) << 8);
        s.left += l * l;
        s.right += r * r;
    }
    s.left = std::sqrt(s.left / f64(n));
    s.right = std::sqrt(s.right / f64(n));
    return s;
}

// The crowd is heard where the circuit's stands are, seen from the chase
// camera on the grid: circuit01's only stand stands across the track from
// the pits, left of the grid; circuit05's only stand is on the pit roof,
// right of it (as their start-line pictures show).
TEST_F(RaceSoundWav, TheCrowdIsHeardOnTheSideOfTheStands) {
    struct Case {
        const char* track;
        bool right;
    };
    const Case cases[] = {{"0", false}, {"4", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.track);
        const std::vector<std::string> args = {"--track", c.track, "--phases", "lights", "--max-steps", "200", "--set",
                                               "sound/stream/enable=off", "--set", "sound/bike/EnableEngine=0"};
        const Sides s = SideLevels(Race(std::string("crowd_track") + c.track + ".wav", args, true), 120, 60);
        ASSERT_GT(s.left + s.right, 1000.0);
        const f64 stands = c.right ? s.right : s.left, across = c.right ? s.left : s.right;
        EXPECT_GT(stands, 1.8 * across) << "left " << s.left << ", right " << s.right;
    }
}

// One bike at 50 m/s past a fixed camera 10 m to the side: the balance
// crosses from one side to the other, the doppler ratio of the engine's
// fundamental before and after the closest point is the listener rule's for
// that speed within 3%, and the level peaks within 100 ms of the closest
// point.
TEST_F(RaceSoundWav, APassByCrossesTheSidesWithItsDopplerShiftAndPeaksAtTheClosestPoint) {
    const std::vector<std::string> argv = {std::string(VELKOR_BINARY_DIR) + "/velkor_racesim", "--passby",
                                           folder_ + "passby.wav"};
    TestSupport::ChildProcess child;
    ASSERT_TRUE(child.Start(argv, TestSupport::ChildEnvironment({"VELKOR_HEADLESS=1"}), folder_ + "passby.txt",
                            folder_ + "passby.err"));
    ASSERT_EQ(child.Wait(TestSupport::kRunLimit), 0);
    std::ifstream in(folder_ + "passby.txt");
    std::string line;
    f32 measured = 0, expected = 0, peak = 0, closest = 0, balanceFrom = 0, balanceTo = 0, ms = 0;
    i32 rows = 0;
    std::string all;
    while (std::getline(in, line)) {
        all += line + "\n";
        std::sscanf(line.c_str(), "pass-by: 50 m/s, camera 10 m to the side, closest at %f", &closest);
        std::sscanf(line.c_str(), "doppler ratio measured %f, expected %f", &measured, &expected);
        if (std::sscanf(line.c_str(), "level peaks at %f s, %f ms from the closest point; balance from %f to %f", &peak,
                        &ms, &balanceFrom, &balanceTo) == 4) {
            continue;
        }
        f32 t, l, r;
        if (std::sscanf(line.c_str(), " %f %f %f", &t, &l, &r) == 3) ++rows;
    }
    EXPECT_GE(rows, 70) << all;  // 100 ms rows over the 8 s
    ASSERT_GT(expected, 1.0f) << all;
    EXPECT_NEAR(measured / expected, 1.0f, 0.03f) << all;
    EXPECT_NEAR(peak, closest, 0.1f) << all;
    EXPECT_LT(balanceFrom * balanceTo, 0.0f) << all;
    EXPECT_GT(std::fabs(balanceFrom), 0.5f) << all;
    EXPECT_GT(std::fabs(balanceTo), 0.5f) << all;
}

}  // namespace race_sound_wav_test
