#include "tools/circuit/circuit_rows.h"

#include "sound/circuit_music.h"

namespace Circuit {

namespace circuit_rows {

// Chosen once; any seed makes a circuit, these make seventeen different ones.
constexpr u32 kSeeds[kCircuitRows] = {
    2002, 1717, 3041, 4457, 5381, 6277, 7211, 8089, 9103, 10133, 11251, 12373, 13477, 14503, 15649, 16811, 17903,
};

}  // namespace circuit_rows

std::string FolderOf(u32 row) {
    const char* music = CircuitMusic::NameOf(row);
    return music ? std::string(music) + "_2002" : std::string();
}

i32 RowOf(const std::string& name) {
    for (u32 row = 0; row < kCircuitRows; ++row) {
        if (FolderOf(row) == name) return i32(row);
    }
    return -1;
}

u32 SeedOf(u32 row) { return row < kCircuitRows ? circuit_rows::kSeeds[row] : 0; }

}  // namespace Circuit
