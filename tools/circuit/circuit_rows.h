// The seventeen circuits our generator makes, one per row of the circuit
// table: the sixteen rounds of the season, then the training track (row 16,
// the only one with a skid pan). A circuit's folder and file name is its
// music's name (the circuit table's music column) with "_2002" after it, so the
// training track lives in "tracks/training_2002/".
#pragma once

#include <string>

#include "core/types.h"

namespace Circuit {

constexpr u32 kCircuitRows = 17;
constexpr u32 kTrainingRow = 16;

// "circuit01_2002" .. "circuit16_2002", "training_2002"; empty past the table.
std::string FolderOf(u32 row);
// The row whose folder is name; -1 for none.
i32 RowOf(const std::string& name);
// The seed each row is generated from.
u32 SeedOf(u32 row);

}  // namespace Circuit
