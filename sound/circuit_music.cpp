/*
 * Looks up a circuit's music name in the circuit table, giving null for a missing row.
 */
#include "sound/circuit_music.h"

#include "track/circuit_table.h"

namespace CircuitMusic {

static_assert(kRows == u32(CircuitTable::kRows));

const char* NameOf(u32 row) {
    const CircuitRow* r = row < kRows ? CircuitTable::Row(i32(row)) : nullptr;
    return r ? r->music : nullptr;
}

}  // namespace CircuitMusic
