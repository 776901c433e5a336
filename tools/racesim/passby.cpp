#include "tools/racesim/passby.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "core/shell/game_flags.h"
#include "core/shell/main_loop.h"
#include "core/tweak/tweak_var.h"
#include "race/state/camera.h"
#include "race/state/race_clock.h"
#include "racers/bike.h"
#include "racers/bikes.h"
#include "sound/crowd.h"
#include "sound/sound.h"
#include "core/tweak/tweak_kinds.h"
#include "sound/sound_state.h"
#include "tools/racesim/game_driver.h"

namespace RaceSim {

namespace passby {

constexpr f32 kSpeed = 50.0f / 60.0f;  // metres a step
constexpr f32 kSide = 10.0f;
constexpr i32 kSettle = 30;       // steps standing at the start, while the bike's object fades in
constexpr i32 kSteps = 480;       // 8 s: from 200 m before the camera to 200 m past it
constexpr i32 kClosest = kSteps / 2;
constexpr u32 kRate = 44100;
constexpr u32 kFramesPerStep = kRate / 60;
// The lockstep sink is heard four parts of 1024 frames after a step.
constexpr u32 kLatencyFrames = 4 * 1024;

void Set(const char* name, const char* value) {
    if (TweakVar* v = TweakRegistry::Find(name)) v->Set(0.0f, value, value);
}

// The power of the frequency f in the mono signal's frames [from, from + n)
// (Goertzel).
f64 Power(const std::vector<f32>& x, u32 from, u32 n, f64 f) {
    const f64 k = 2.0 * std::cos(2.0 * M_PI * f / kRate);
    f64 s1 = 0.0, s2 = 0.0;
    for (u32 i = 0; i < n; ++i) {
        const f64 s0 = x[from + i] + k * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return s1 * s1 + s2 * s2 - k * s1 * s2;
}

// The power of the first four harmonics of f: the engine's loops are a
// fundamental and its harmonics, and which of them is strongest moves with
// the pitch.
f64 Harmonics(const std::vector<f32>& x, u32 from, u32 n, f64 f) {
    f64 sum = 0.0;
    for (i32 h = 1; h <= 4; ++h) sum += Power(x, from, n, f * h);
    return sum;
}

// The fundamental between lo and hi Hz of the mono signal's frames
// [from, from + n): the frequency whose harmonics hold the most power, 1 Hz
// apart, refined to 0.05 Hz.
f64 Peak(const std::vector<f32>& x, u32 from, u32 n, f64 lo, f64 hi) {
    f64 best = lo, bestPower = -1.0;
    for (f64 f = lo; f <= hi; f += 1.0) {
        const f64 p = Harmonics(x, from, n, f);
        if (p > bestPower) {
            bestPower = p;
            best = f;
        }
    }
    const f64 coarse = best;
    for (f64 f = coarse - 1.0; f <= coarse + 1.0; f += 0.05) {
        const f64 p = Harmonics(x, from, n, f);
        if (p > bestPower) {
            bestPower = p;
            best = f;
        }
    }
    return best;
}

}  // namespace passby

void PreparePassbyAudio(const std::string& path) {
    setenv("VELKOR_AUDIO", ("wav:" + path).c_str(), 1);
    setenv("VELKOR_LOCKSTEP", "1", 1);
}

bool DrivePassby(std::string* why) {
    namespace pb = passby;
    for (i32 i = 0; i < 600 && !InRace(); ++i) GameStep();
    Bike* bike = Bikes::count > 0 ? Bikes::table[0] : nullptr;
    Camera* camera = Cameras::activeCount > 0 ? Cameras::active[0] : nullptr;
    if (!InRace() || !bike || !camera) {
        *why = "the pass-by's race did not start";
        return false;
    }
    // Only the bike is heard: no music, no tannoy or crowd, no rumble of its wheels.
    pb::Set("sound/stream/enable", "off");
    pb::Set("sound/crowd/min_tannoy_volume", "0");
    for (const char* loop : {"sound/vol/environment/CROWD_BACKGROUND", "sound/vol/environment/CROWD_CHEER",
                             "sound/vol/environment/CROWD_TANNOY", "sound/vol/environment/CROWD_HORN_01",
                             "sound/vol/environment/CROWD_HORN_02", "sound/vol/environment/CROWD_HORN_03",
                             "sound/vol/environment/CROWD_GASP"}) {
        pb::Set(loop, "0");
    }
    pb::Set("sound/bike/EnableRumble", "0");
    // The straight as the bike stands on the grid; the camera 10 m to its
    // right, looking across the track.
    const Vec3 forward = bike->forward;
    const Vec3 up(0.0f, 1.0f, 0.0f);
    Vec3 right;
    Vec3::Cross(right, up, forward);
    const Vec3 closest = bike->position;
    camera->kind = Camera::kRandomFixed;
    camera->target = bike;
    camera->position = closest + right * pb::kSide + Vec3(0.0f, 1.5f, 0.0f);
    camera->forward = right * -1.0f;
    camera->up = up;
    camera->velocity = Vec3();
    Game::flags = Game::kFlagRaceRunning;
    RaceClock::phase = RaceClock::kRacing;
    RaceClock::frame = 1000;  // past the computer bikes' first steps
    Crowd::Reset();
    for (i32 s = -pb::kSettle; s < pb::kSteps; ++s) {
        const i32 t = s < 0 ? 0 : s;
        const Vec3 at = closest + forward * (pb::kSpeed * f32(t - pb::kClosest));
        bike->displacement = s < 0 ? Vec3() : forward * pb::kSpeed;
        bike->position = at;
        bike->forward = forward;
        bike->up = up;
        bike->revs = 0.7f * bike->maxRevs;
        bike->shownGear = 4;
        bike->throttle = 200;
        bike->crashCount = 0;
        ++MainLoop::stepCount;
        ++RaceClock::frame;
        Crowd::Update();
        Sound::Update();
    }
    return true;
}

bool MeasurePassby(const std::string& path, std::FILE* out, PassbyFigures* fig, std::string* why) {
    namespace pb = passby;
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string bytes = ss.str();
    if (bytes.size() < 44) {
        *why = path + ": no WAV written";
        return false;
    }
    std::vector<f32> left, right, mono;
    for (size_t at = 44; at + 4 <= bytes.size(); at += 4) {
        const f32 l = f32(i16(u16(u8(bytes[at])) | u16(u8(bytes[at + 1])) << 8));
        const f32 r = f32(i16(u16(u8(bytes[at + 2])) | u16(u8(bytes[at + 3])) << 8));
        left.push_back(l);
        right.push_back(r);
        mono.push_back((l + r) * 0.5f);
    }
    const u32 total = u32(mono.size());
    const u32 driven = pb::kSteps * pb::kFramesPerStep;
    if (total < driven + pb::kLatencyFrames) {
        *why = path + ": shorter than the pass-by";
        return false;
    }
    // The pass-by's steps are the file's last; each heard a latency later.
    const u32 start = total - driven + pb::kLatencyFrames;
    const u32 window = pb::kRate / 10;
    const u32 closestFrame = start + pb::kClosest * pb::kFramesPerStep;
    fig->closestSecond = f32(closestFrame) / pb::kRate;
    std::fprintf(out, "pass-by: 50 m/s, camera 10 m to the side, closest at %.3f s of the file\n", fig->closestSecond);
    std::fprintf(out, "   time(s)  left RMS  right RMS\n");
    f64 peak = -1.0;
    bool first = true;
    for (u32 w = start; w + window <= total; w += window) {
        f64 l = 0.0, r = 0.0;
        for (u32 i = w; i < w + window; ++i) {
            l += f64(left[i]) * left[i];
            r += f64(right[i]) * right[i];
        }
        l = std::sqrt(l / window);
        r = std::sqrt(r / window);
        std::fprintf(out, "  %8.1f  %8.1f  %9.1f\n", f64(w) / pb::kRate, l, r);
        const f64 balance = l + r > 0.0 ? (l - r) / (l + r) : 0.0;
        if (first) fig->balanceStart = f32(balance);
        fig->balanceEnd = f32(balance);
        first = false;
        if (l + r > peak) {
            peak = l + r;
            fig->peakSecond = f32(w + window / 2) / pb::kRate;
        }
    }
    const u32 span = u32(1.5 * pb::kRate);
    const u32 gap = pb::kRate;
    fig->before = f32(pb::Peak(mono, closestFrame - gap - span, span, 30.0, 300.0));
    // Going away the engine sounds lower than coming: its fundamental is
    // looked for below the one before, so that the two are the same partial
    // and never an octave apart.
    fig->after = f32(pb::Peak(mono, closestFrame + gap, span, 0.5 * fig->before, fig->before));
    const f32 k = Sound::dopplerScale.value;
    fig->measuredRatio = fig->after > 0.0f ? fig->before / fig->after : 0.0f;
    fig->expectedRatio = (1.0f + k * pb::kSpeed) / (1.0f - k * pb::kSpeed);
    std::fprintf(out, "fundamental before %.2f Hz, after %.2f Hz\n", f64(fig->before), f64(fig->after));
    std::fprintf(out, "doppler ratio measured %.4f, expected %.4f (%+.2f%%)\n", f64(fig->measuredRatio),
                 f64(fig->expectedRatio), 100.0 * (fig->measuredRatio / fig->expectedRatio - 1.0));
    std::fprintf(out, "level peaks at %.3f s, %.0f ms from the closest point; balance from %+.2f to %+.2f\n",
                 f64(fig->peakSecond), 1000.0 * (fig->peakSecond - fig->closestSecond), f64(fig->balanceStart),
                 f64(fig->balanceEnd));
    return true;
}

}  // namespace RaceSim
