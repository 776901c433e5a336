// The cupid game's step at its busiest: the largest cave, a spark pool a
// final hit fills to its 2048 records (the hit's 100 flowers go in one by
// one), timed with the pools' sorted insertion beside the same step with
// every insertion followed by a qsort of the whole pool, as a ratio.
#include <cstdio>
#include <memory>

#include "minigames/cupid/cupid_levels.h"
#include "minigames/cupid/cupid_rules.h"
#include "platform/time.h"

namespace {

constexpr int kRounds = 200;

// The world before the timed step: sparks everywhere but 100 free records,
// the craft flying, and a heart about to take the last heart of a person.
void Prepare(CupidGame::World& w) {
    using namespace CupidGame;
    for (i32 c = 0; c < kCharacters; ++c) {
        w.zoneW[c] = 42;
        w.zoneH[c] = 42;
    }
    world = &w;
    BuildLevel(w, 2, nullptr);
    u32 seed = 1;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return f32((seed >> 16) & 0x7FFF) / 32767.0f;
    };
    while (w.sparks.count < kPoolSize - 100) {
        const f32 x = 100 + next() * 2400, y = 150 + next() * 900;
        w.sparks.Insert(CupidSpark(x, y, next() * 2 - 1, next() * 2 - 1, 50 + i32(next() * 200), 0.05f, 2, 1, 2));
    }
    Person& target = w.people.items[0];
    target.heartsLeft = 1;
    Heart h;
    h.x = (target.box[0] + target.box[2]) * 0.5f;
    h.y = (target.box[1] + target.box[3]) * 0.5f;
    h.thrower = -1;
    w.hearts.Insert(h);
    w.craft.vx = 1.5f;
}

// Microseconds of one step, the best of kRounds.
double TimeStep(bool sorted, const CupidGame::World& prepared, CupidGame::World& w, int* sparks) {
    CupidGame::sortedInsertion = sorted;
    double best = 1e30;
    for (int round = 0; round < kRounds; ++round) {
        w = prepared;
        CupidGame::world = &w;
        const i64 t0 = Plat::PerfCounter();
        CupidGame::Step(CupidGame::kButtonThrust | CupidGame::kButtonFire, 0);
        const i64 t1 = Plat::PerfCounter();
        const double us = double(t1 - t0) * 1e6 / double(Plat::PerfFrequency());
        if (us < best) best = us;
        *sparks = w.sparks.count;
    }
    return best;
}

}  // namespace

int main() {
    auto prepared = std::make_unique<CupidGame::World>();
    auto scratch = std::make_unique<CupidGame::World>();
    Prepare(*prepared);
    int sparksSorted = 0, sparksQsort = 0;
    const double sorted = TimeStep(true, *prepared, *scratch, &sparksSorted);
    const double qsorted = TimeStep(false, *prepared, *scratch, &sparksQsort);
    CupidGame::sortedInsertion = true;
    std::printf("cupid step, %d sparks after a final hit: sorted insertion %.1f us, qsort after every insertion "
                "%.1f us, ratio %.3f (goal: under 2000 us)\n",
                sparksSorted, sorted, qsorted, sorted / qsorted);
    if (sparksSorted != sparksQsort) {
        std::printf("the two orders kept different pools: %d and %d sparks\n", sparksSorted, sparksQsort);
        return 1;
    }
    return 0;
}
