#include "tools/circuit/crowd_levels.h"

#include <algorithm>
#include <cstdlib>

namespace Circuit {

namespace crowd_levels {

constexpr int kFence = 24;        // spectators along the fences
constexpr int kTurnOutside = 96;  // the outside of a turn, where the run-off is
constexpr int kTurnInside = 48;
constexpr int kStand = 200;       // the grandstand
constexpr int kPitWall = 90;
// The grandstand's samples either side of the start line, and how far
// beyond them its noise carries as it fades to the fences.
constexpr int kStandHalf = 10;
constexpr int kStandFade = 25;

void Raise(u8& level, int value) { level = u8(std::max(int(level), std::clamp(value, 0, 255))); }

}  // namespace crowd_levels

void SetCrowdLevels(const CrossSections& sections, const std::vector<TurnSpan>& turns, SplinePlan* plan) {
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
    const int stand = sections.pit.side == 0 || sections.pit.side == 1 ? 1 - sections.pit.side : 1;
    const int reach = std::min(cl::kStandHalf + cl::kStandFade, n / 2);
    for (int k = -reach; k <= reach; ++k) {
        const int beyond = std::max(std::abs(k) - cl::kStandHalf, 0);
        const int fade = cl::kStandFade - beyond;  // kStandFade at the stand, 0 at the reach
        SplineSample& s = samples[size_t((k + n) % n)];
        cl::Raise(s.pairB[stand], cl::kFence + (cl::kStand - cl::kFence) * fade / cl::kStandFade);
        cl::Raise(s.pairB[1 - stand], cl::kFence + (cl::kPitWall - cl::kFence) * fade / cl::kStandFade);
    }
}

}  // namespace Circuit
