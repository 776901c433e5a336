#include "tools/racesim/ghost_follow.h"

#include <algorithm>
#include <vector>

#include "core/maths/vec3.h"
#include "race/state/race_clock.h"
#include "racers/bike.h"
#include "racers/bikes.h"
#include "racers/ghost_laps.h"
#include "track/spline.h"

namespace RaceSim {

namespace ghost_follow {

std::vector<Vec3> g_lap;     // bike 0's places since its lap began
std::vector<Vec3> g_held;    // those of the lap the ghost holds
std::vector<Vec3> g_replay;  // the ghost bike's while it replays it
const Bike* g_ghost = nullptr;
// The first bike's place before this step, and whether the race has run
// yet.
Vec3 g_before;
bool g_hasBefore = false;
bool g_racing = false;
i32 g_compared = 0;
f32 g_worst = 0.0f;
// Replays that began with the ghost on the first bike's lap, and those that
// did not.
i32 g_onTheLap = 0, g_offTheLap = 0;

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
    // The ghost bike given its state this step. In the step that ends the
    // first bike's lap a ghost still on its lap rode that lap's last step:
    // its place belongs to the replay the lap's end closes, not to the next.
    const Bike* ghost = nullptr;
    for (i32 i = 1; i <= 2 && i < Bikes::count; ++i) {
        if (Bikes::table[i] && Bikes::table[i]->ghostData) ghost = Bikes::table[i];
    }
    if (ghost && ghost->body) {
        if (ghost != gf::g_ghost) gf::Compare();
        gf::g_ghost = ghost;
        if (gf::g_replay.empty()) {
            // The first bike's lap, one on or one back where the two stand
            // on either side of the line.
            const i32 on = GhostLaps::LinesAhead(u16(ghost->splinePos.lapPosition - Spline::startLinePosition),
                                                 u16(first->splinePos.lapPosition - Spline::startLinePosition));
            const bool same = ghost->splinePos.lapCounter == first->splinePos.lapCounter + on &&
                              (on != 0 || ghost->lapCounter == first->lapCounter);
            ++(same ? gf::g_onTheLap : gf::g_offTheLap);
        }
        gf::g_replay.push_back(ghost->body->position);
    } else if (!gf::g_replay.empty()) {
        gf::Compare();
    }
    if (first->lapCompleted) {
        gf::Compare();
        if (replaced) gf::g_held = gf::g_lap;
        gf::g_lap.clear();
    } else if (!gf::g_racing && RaceClock::phase >= RaceClock::kRacing) {
        // The first lap is recorded from before the step in which the race
        // began to run: its first place is the bike's before that step.
        gf::g_lap.clear();
        if (gf::g_hasBefore) gf::g_lap.push_back(gf::g_before);
    }
    gf::g_racing = gf::g_racing || RaceClock::phase >= RaceClock::kRacing;
    gf::g_lap.push_back(first->body->position);
}

void BeforeGhostStep() {
    namespace gf = ghost_follow;
    const Bike* first = Bikes::count > 0 ? Bikes::table[0] : nullptr;
    gf::g_hasBefore = first && first->body;
    if (gf::g_hasBefore) gf::g_before = first->body->position;
}

void PrintGhostFollow(std::FILE* out) {
    namespace gf = ghost_follow;
    gf::Compare();
    std::fprintf(out, "ghost replays: %d steps compared, at most %.3f m from the lap they hold\n",
                 int(gf::g_compared), double(gf::g_worst));
    std::fprintf(out, "ghost replays begun on the first bike's lap: %d of %d\n", int(gf::g_onTheLap),
                 int(gf::g_onTheLap + gf::g_offTheLap));
}

}  // namespace RaceSim
