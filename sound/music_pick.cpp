#include "sound/music_pick.h"

#include <cstring>

#include "core/maths/random.h"

namespace SoundStream {

namespace {

struct PickTable {
    u8 used[kPickTableSize] = {};
    i32 last = -1;
    Random generator;
    u32 candidates[kPickTableSize] = {};
};

PickTable& ThePickTable() {
    static PickTable table;
    return table;
}

// Marks and returns one of the count candidates, chosen uniformly.
u32 ChoosePick(PickTable& t, u32 count) {
    const u32 pick = t.candidates[t.generator.Next() % count];
    t.used[pick] = 1;
    t.last = i32(pick);
    return pick;
}

}  // namespace

u32 PickRandom(u32 n) {
    PickTable& t = ThePickTable();
    if (n > kPickTableSize) n = kPickTableSize;
    if (t.last == -1) std::memset(t.used, 0, sizeof t.used);
    u32 count = 0;
    for (u32 i = 0; i < n; ++i) {
        if (!t.used[i]) t.candidates[count++] = i;
    }
    if (count > 0) return ChoosePick(t, count);
    // A round is over: start the next, but not with the one just played.
    std::memset(t.used, 0, sizeof t.used);
    for (u32 i = 0; i < n; ++i) {
        if (i32(i) != t.last) t.candidates[count++] = i;
    }
    if (count > 0) return ChoosePick(t, count);
    t.last = 0;
    t.used[0] = 1;
    return 0;
}

void SeedPicks(u64 seed) {
    PickTable& t = ThePickTable();
    t.generator.state = seed;
    t.last = -1;
    std::memset(t.used, 0, sizeof t.used);
}

}  // namespace SoundStream
