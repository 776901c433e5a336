// The three caves the cupid game is played in, compiled into the program.
// Each level is a list of wall segments {x0, y0, x1, y1} (an outer outline
// and rock islands; the open cave lies to the side the segment's direction
// turned a quarter turn points to) and a list of 48-byte entries.
#pragma once

#include "core/types.h"

namespace CupidGame {

constexpr i32 kLevels = 3;

// Words of an entry.
enum EntryWord : i32 {
    kEntryX = 0,
    kEntryY = 1,
    kEntryKind = 2,  // 1 the craft's start, 2 a person
    kEntryId = 3,
    kEntryLoved = 4,  // four ids, -1 for none
    kEntryCharacter = 8,
    kEntryWeight = 9,  // the heart's gravity is (weight + 1) x 1e-5
    kEntryWords = 12
};
constexpr i32 kEntryCraft = 1, kEntryPerson = 2;

struct Level {
    const i32 (*walls)[4];
    i32 wallCount;
    const i32 (*entries)[kEntryWords];
    i32 entryCount;
};

// The level of a variant (clamped to 0..2).
const Level& LevelOf(i32 variant);

}  // namespace CupidGame
