// The music tool's synthesiser: plays a score (tools/music/score.h) into
// 16-bit frames. Every instrument is a few oscillators, noise and one-pole
// filters under envelopes; the leads are sent through a ping-pong echo of
// three quarters of a beat. A note that rings past the piece's end is
// carried round to its start (and so is the echo), so the piece loops
// without a click. The same score always gives the same samples.
#pragma once

#include <vector>

#include "core/types.h"
#include "tools/music/score.h"

namespace Music {

struct RenderShape {
    u32 channels = 2;  // 1: both sides summed
    u32 rate = 44100;
    // The loudest sample of the piece, as a share of full scale.
    f32 peak = 0.5f;
};

// Interleaved signed 16-bit frames: score.seconds x rate of them.
std::vector<i16> Render(const Score& score, const RenderShape& shape);

}  // namespace Music
