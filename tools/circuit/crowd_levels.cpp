#include "tools/circuit/crowd_levels.h"

#include <algorithm>
#include <cstdlib>

namespace Circuit {

namespace crowd_levels {

constexpr int kFence = 24;        // spectators along the fences
constexpr int kTurnOutside = 96;  // the outside of a turn, where the run-off is
constexpr int kTurnInside = 48;
constexpr int kStand = 200;       // a grandstand
constexpr int kPitWall = 90;
// The pit wall's people either side of the start line, and how far beyond
// a stand's (or the pit wall's) ends its noise carries as it fades to the
// fences.
constexpr int kPitWallHalf = 10;
constexpr int kFade = 25;

void Raise(u8& level, int value) { level = u8(std::max(int(level), std::clamp(value, 0, 255))); }

// value on side over samples [from, to) from the start line, fading to the
// fences' level over kFade samples beyond each end (the larger level kept
// where spans meet).
void RaiseSpan(std::vector<SplineSample>& samples, int side, int from, int to, int value) {
    const int n = int(samples.size());
    for (int k = from - kFade; k < to + kFade; ++k) {
        const int beyond = k < from ? from - k : k >= to ? k - to + 1 : 0;
        const int fade = kFade - beyond;  // kFade on the span, 0 kFade beyond its end
        Raise(samples[size_t(((k % n) + n) % n)].pairB[side], kFence + (value - kFence) * fade / kFade);
    }
}

}  // namespace crowd_levels

void SetCrowdLevels(const CrossSections& sections, const std::vector<TurnSpan>& turns,
                    const std::vector<StandSpan>& stands, SplinePlan* plan) {
    namespace cl = crowd_levels;
    std::vector<SplineSample>& samples = plan->samples;
    const int n = int(samples.size());
    if (n == 0) return;
    for (SplineSample& s : samples) s.pairB[0] = s.pairB[1] = u8(cl::kFence);
    for (const TurnSpan& t : turns) {
        const int outside = t.towardsPositive ? 0 : 1;
        for (int k = 0; k < t.length; ++k) {
            SplineSample& s = samples[size_t(((t.first + k) % n + n) % n)];
            cl::Raise(s.pairB[outside], cl::kTurnOutside);
            cl::Raise(s.pairB[1 - outside], cl::kTurnInside);
        }
    }
    const int pitSide = PitSideOf(sections.pit);
    cl::RaiseSpan(samples, pitSide, -cl::kPitWallHalf, cl::kPitWallHalf + 1, cl::kPitWall);
    for (const StandSpan& stand : stands) {
        if (stand.side == 0 || stand.side == 1) cl::RaiseSpan(samples, stand.side, stand.from, stand.to, cl::kStand);
    }
}

}  // namespace Circuit
