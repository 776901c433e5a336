// The speed game's wave table (groups of enemies per wave) and view table
// (where each of the four views sits at each wave).
#include "minigames/speed_game.h"

namespace Speed {

namespace {

// count 1: the group's parameters; the wave lists set the counts.
constexpr Group kGroups[31] = {
    {},
    {1, 0, 1, 0.0025f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {1, 0, 1, 0.0025f, 0, 0.0025f, 0, 0, 0, 0, 0, 0, 0, 0},
    {1, 0, 1, 0.0025f, 0, 0, 0, 0.005f, 0, 0.025f, 0, 0, 0, 0},
    {1, 0, 1, 0.0025f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
    {1, 0, 1, 0.0025f, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0},
    {1, 0, 1, 0.0035f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {1, 0, 1, 0.0025f, 0, -0.0025f, 0, 0, 0, 0, 0, 0, 0, 0},
    {1, 0.5f, 1, 0.0022f, 0.0008f, 0, 0, 0.004f, 0.002f, 0.02f, 0.01f, 0, 0, 0},
    {1, 0.5f, 1, 0.0022f, 0.0008f, 0, 0, 0, 0, 0, 0, 0, 0, 1},
    {1, 0.5f, 1, 0.0022f, 0.0008f, 0, 0, 0, 0, 0, 0, 0, 1, 0},
    {1, 0.5f, 0, 0.0045f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {1, 0.5f, 1, 0.0025f, 0, 0, 0.005f, 0, 0, 0, 0, 0, 0, 0},
    {1, 1, 1, 0.0019f, 0.0016f, 0, 0, 0.003f, 0.004f, 0.015f, 0.02f, 0, 0, 0},
    {1, 1, 1, 0.0019f, 0.0016f, 0, 0.001f, 0, 0, 0, 0, 0, 0, 1},
    {1, 1, 1, 0.0019f, 0.0016f, 0, 0.001f, 0, 0, 0, 0, 0, 1, 0},
    {1, 0.7f, 0, 0.0055f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {1, 1.2f, 1, 0.0025f, 0.001f, 0, 0.01f, 0, 0, 0, 0, 0, 0, 0},
    {1, 1.5f, 1, 0.0016f, 0.0024f, 0, 0, 0.002f, 0.006f, 0.01f, 0.03f, 0, 0, 0},
    {1, 1.5f, 1, 0.0016f, 0.0024f, 0, 0.01f, 0, 0, 0, 0, 0, 0, 1},
    {1, 1.5f, 1, 0.0016f, 0.0024f, 0, 0.01f, 0, 0, 0, 0, 0, 1, 0},
    {1, 0, 1, 0.0015f, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0},
    {1, 2, 1, 0.0025f, 0.002f, 0, 0.02f, 0, 0, 0, 0, 0, 0, 0},
    {1, 0, 2, 0.002f, 0, 0, 0, 0.005f, 0, 0.02f, 0, 1, 0, 0},
    {1, 0, 2, 0.002f, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1},
    {1, 0, 2, 0.001f, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0},
    {1, 6, 2, 0.002f, 0.001f, 0, 0, 0, 0, 0, 0, 1, 1, 0},
    {1, 4.5f, 2, 0.002f, 0.001f, 0, 0, 0, 0, 0, 0, 1, 0, 1},
    {1, 3, 2, 0.002f, 0.001f, 0, 0, 0, 0.006f, 0, 0.03f, 1, 0, 0},
    {1, 1.5f, 2, 0.002f, 0.001f, 0, 0.01f, 0, 0, 0, 0, 1, 0, 0},
    {1, 0, 2, 0.002f, 0.001f, 0, 0, 0, 0, 0, 0, 1, 0, 0},
};

// Each wave as (count, group) pairs, ended by count 0.
constexpr i32 kWaveList[kWaves][12] = {
    {4, 1},
    {4, 2},
    {4, 3},
    {4, 4},
    {4, 5},
    {4, 6, 4, 1},
    {4, 7, 4, 2},
    {4, 8, 4, 3},
    {4, 9, 4, 4},
    {3, 10, 4, 5},
    {2, 11, 4, 6, 4, 1},
    {6, 12, 4, 7, 4, 2},
    {4, 13, 4, 8, 4, 3},
    {3, 14, 4, 9, 4, 4},
    {3, 15, 3, 10, 4, 5},
    {2, 16, 2, 11, 4, 6, 4, 1},
    {6, 17, 6, 12, 4, 7, 4, 2},
    {4, 18, 4, 13, 4, 8, 4, 3},
    {3, 19, 3, 14, 4, 9, 4, 4},
    {3, 20, 3, 15, 3, 10, 4, 5},
    {4, 21, 2, 16, 2, 11, 4, 6, 4, 1},
    {6, 22, 6, 17, 6, 12, 4, 7, 4, 2},
    {4, 23, 4, 18, 4, 13, 4, 8, 4, 3},
    {4, 24, 3, 19, 3, 14, 4, 9, 4, 4},
    {4, 25, 3, 20, 3, 15, 3, 10, 4, 5},
    {8, 26, 8, 27, 8, 28, 8, 29, 8, 30},
};

// The waves built from the lists, each ended by a group of count 0.
struct WaveTable {
    // Seven slots hold the six pairs a list row has room for and one more, which stays zeroed and
    // so ends the wave with count 0.
    Group waves[kWaves][7] = {};
    // Wave 5 is listed as 4, 6, 4, 1: it becomes group 6 with count 4, then group 1 with count 4,
    // then the zeroed end.
    WaveTable() {
        for (i32 w = 0; w < kWaves; ++w) {
            i32 n = 0;
            // Stops at the first count of 0, which the rest of a short row is filled with, or at
            // the end of a row that uses all six pairs.
            for (i32 k = 0; k + 1 < 12 && kWaveList[w][k] > 0; k += 2) {
                waves[w][n] = kGroups[kWaveList[w][k + 1]];
                // Must follow the copy, which brings the template's own count of 1 with it.
                waves[w][n].count = kWaveList[w][k];
                ++n;
            }
        }
    }
};

const WaveTable& Waves() {
    // Built on the first call and kept until the program ends, so the pointers WaveGroups hands
    // out stay valid.
    static const WaveTable table;
    return table;
}

// The values index kRects, so both must keep the same order. F is 0, which means an entry left out
// of kViews would show that view in full, not hide it.
enum : i32 { F, H, A, B, C, D, E, G, I, J };  // full, hidden and the part rectangles
constexpr f32 kRects[10][4] = {
    {0, 0, 1, 1},          // F full
    {0, 0, 0, 0},          // H hidden: the kind's parking point
    {0, 0, 0.7f, 0.7f},    // A
    {0.3f, 0.3f, 1, 1},    // B
    {0.3f, 0, 1, 0.7f},    // C
    {0, 0.3f, 0.7f, 1},    // D
    {0, 0, 0.5f, 0.5f},    // E
    {0.5f, 0, 1, 0.5f},    // G
    {0, 0.5f, 0.5f, 1},    // I
    {0.5f, 0.5f, 1, 1},    // J
};
// Each kind parks at a corner of its own, 0.1 outside the area. Both corners of the rectangle are
// the same point, so a hidden view has no size there.
constexpr f32 kParking[kViewKinds][4] = {
    {-0.1f, -0.1f, -0.1f, -0.1f}, {1.1f, -0.1f, 1.1f, -0.1f}, {-0.1f, 1.1f, -0.1f, 1.1f}, {1.1f, 1.1f, 1.1f, 1.1f}};

// One row for each view index and one column for each kind, in the order flat, disc, tube, 3D. Row
// 0 shows the flat view alone; the last row has all four at full size.
constexpr i32 kViews[kWaves][kViewKinds] = {
    {F, H, H, H}, {H, F, H, H}, {A, B, H, H}, {H, H, F, H}, {A, H, B, H}, {H, C, D, H}, {F, F, H, H},
    {H, H, H, F}, {A, H, H, B}, {H, F, F, H}, {H, A, H, B}, {H, F, H, F}, {E, G, I, H}, {A, H, H, B},
    {E, H, I, J}, {F, H, F, H}, {H, H, A, B}, {H, G, D, J}, {H, H, F, F}, {F, G, H, J}, {F, F, H, F},
    {E, G, I, J}, {F, F, F, H}, {F, H, F, F}, {H, F, F, F}, {F, F, F, F},
};

}  // namespace

// A wave out of range gives the groups of wave 0, not those of the nearest wave.
const Group* WaveGroups(i32 wave) { return Waves().waves[wave >= 0 && wave < kWaves ? wave : 0]; }

// Gives four floats in static storage, with an index or kind out of range read as 0. Index 2 and
// kind 1 find B, so 0.3, 0.3, 1, 1; index 0 and kind 3 find H, so the parking point 1.1, 1.1.
const f32* ViewTarget(i32 viewIndex, i32 kind) {
    const i32 v = viewIndex >= 0 && viewIndex < kWaves ? viewIndex : 0;
    const i32 k = kind >= 0 && kind < kViewKinds ? kind : 0;
    const i32 r = kViews[v][k];
    return r == H ? kParking[k] : kRects[r];
}

}  // namespace Speed
