#include "tools/racesim/ghost_follow.h"

#include <algorithm>
#include <vector>

#include "core/maths/vec3.h"
#include "racers/bike.h"
#include "racers/bikes.h"

namespace RaceSim {

namespace ghost_follow {

std::vector<Vec3> g_lap;     // bike 0's places since its lap began
std::vector<Vec3> g_held;    // those of the lap the ghost holds
std::vector<Vec3> g_replay;  // the ghost bike's while it replays it
const Bike* g_ghost = nullptr;
i32 g_compared = 0;
f32 g_worst = 0.0f;

// The replay against the held lap, step for step: the held lap's first
// place is its bike's as the lap began (the state of the lap's first
// keyframe), the replay's first the ghost's after its first step from it.
void Compare() {
    const size_t count = g_held.empty() ? 0 : std::min(g_replay.size(), g_held.size() - 1);
    for (size_t i = 0; i < count; ++i) g_worst = std::max(g_worst, Vec3::Length(g_replay[i] - g_held[i + 1]));
    g_compared += i32(count);
    g_replay.clear();
}

}  // namespace ghost_follow

void FollowGhostStep(bool replaced) {
    namespace gf = ghost_follow;
    const Bike* first = Bikes::count > 0 ? Bikes::table[0] : nullptr;
    if (!first || !first->body) return;
    if (first->lapCompleted) {
        gf::Compare();
        if (replaced) gf::g_held = gf::g_lap;
        gf::g_lap.clear();
    }
    gf::g_lap.push_back(first->body->position);
    // The ghost bike given its state this step.
    const Bike* ghost = nullptr;
    for (i32 i = 1; i <= 2 && i < Bikes::count; ++i) {
        if (Bikes::table[i] && Bikes::table[i]->ghostData) ghost = Bikes::table[i];
    }
    if (ghost && ghost->body) {
        if (ghost != gf::g_ghost) gf::Compare();
        gf::g_ghost = ghost;
        gf::g_replay.push_back(ghost->body->position);
    } else if (!gf::g_replay.empty()) {
        gf::Compare();
    }
}

void PrintGhostFollow(std::FILE* out) {
    namespace gf = ghost_follow;
    gf::Compare();
    std::fprintf(out, "ghost replays: %d steps compared, at most %.3f m from the lap they hold\n",
                 int(gf::g_compared), double(gf::g_worst));
}

}  // namespace RaceSim
