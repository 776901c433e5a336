// Recording a race: the race mode's step with the replay recorder on
// against the same step with it off, twenty computer riders, in one run
// (aim: at most 3% more); and a seek (restoring the first keyframe of the
// recording) against one race step. The machine is shared: each step is
// measured in three rounds, a fresh race each, alternating, and the best
// round of each counts.
#include <algorithm>
#include <cstdio>

#include "bench/race_bench.h"
#include "core/memory/byte_buffer.h"
#include "core/shell/main_loop.h"
#include "platform/time.h"
#include "race/race_mode.h"
#include "race/replay.h"
#include "race/replay_keyframe.h"

namespace {

constexpr int kWarmUp = 300;
constexpr int kSteps = 2000;
constexpr int kRounds = 3;
constexpr int kSeeks = 50;

void RaceStep() {
    ++MainLoop::stepCount;
    RaceMode::Update();
}

// Microseconds a step over n steps.
f64 StepTime(int n) {
    const i64 t0 = Plat::PerfCounter();
    for (int s = 0; s < n; ++s) RaceStep();
    return RaceBench::Microseconds(Plat::PerfCounter() - t0) / n;
}

bool Start(RaceSim::Options options, bool record) {
    options.settings.push_back(record ? "game/store_replay=1" : "game/store_replay=0");
    return RaceBench::StartTwentyBikes("bench_replay", &options);
}

}  // namespace

int main() {
    RaceSim::Options options;
    Replay::CreateBuffers();
    f64 with = 1e30, without = 1e30, seek = 1e30;
    u32 keyframes = 0, bytes = 0;
    // The two runs take turns at going first, so that neither always meets
    // the machine as the other left it.
    auto recorded = [&] {
        if (!Start(options, true)) return false;
        for (int s = 0; s < kWarmUp; ++s) RaceStep();
        with = std::min(with, StepTime(kSteps));
        ByteBuffer* buffer = Replay::Buffer();
        keyframes = buffer->keyframes;
        bytes = buffer->writePos;
        // Seeks: each puts the whole race back at the first keyframe.
        const i64 t0 = Plat::PerfCounter();
        for (int k = 0; k < kSeeks; ++k) ByteBuffer::SeekFirst(buffer, &ReplayKeyframe::Race());
        seek = std::min(seek, RaceBench::Microseconds(Plat::PerfCounter() - t0) / kSeeks);
        ByteBuffer::EndRead(buffer, &ReplayKeyframe::Race(), false);
        RaceSim::Finish();
        return true;
    };
    auto plain = [&] {
        if (!Start(options, false)) return false;
        for (int s = 0; s < kWarmUp; ++s) RaceStep();
        without = std::min(without, StepTime(kSteps));
        RaceSim::Finish();
        return true;
    };
    for (int round = 0; round < kRounds * 2; ++round) {
        const bool ok = round % 2 == 0 ? recorded() && plain() : plain() && recorded();
        if (!ok) return 1;
    }
    std::printf("%s: 20 computer riders, best of %d rounds of %d steps, no drawing\n", options.track.c_str(), kRounds * 2,
                kSteps);
    std::printf("recording: %u keyframes, %u bytes\n", unsigned(keyframes), unsigned(bytes));
    std::printf("step with recording:    %8.1f us\n", with);
    std::printf("step without recording: %8.1f us\n", without);
    std::printf("with / without: %.3f (aim: at most 1.030)\n", with / without);
    std::printf("seek (restore a keyframe): %8.1f us\n", seek);
    std::printf("seek / race step: %.3f\n", seek / without);
    return 0;
}
