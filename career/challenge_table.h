// Every challenge of the game, grouped by circuit: groups 0..15 for the
// sixteen championship circuits, group 16 for the stunt school on the
// training circuit. Group g, entry n is entry g x 16 + n; each group holds
// its challenges from entry 0 on, in level order, and ends at its first
// empty entry (the identifier null). A circuit challenge's identifier is the
// circuit's short key, "_" and its number; it names the folder
// "challenges/<identifier>/".
#pragma once

#include "core/text/text.h"
#include "core/types.h"

struct ChallengeEntry {
    TextHandle title;
    TextHandle description;
    const char* identifier = nullptr;
    i32 level = 0;  // 1..3
};

namespace Challenges {

constexpr i32 kGroups = 17;
constexpr i32 kPerGroup = 16;
constexpr i32 kStuntGroup = 16;
// The number of challenges in the table.
constexpr i32 kCount = 61;

// Fills the table, with the texts of the language loaded now.
void BuildTable();
// Entry n of group g; null outside the table.
const ChallengeEntry* Entry(i32 group, i32 n);
bool EntryIsEmpty(const ChallengeEntry& entry);
// The entries before the group's first empty one; 0 outside 0..16.
i32 CountInGroup(i32 group);
// The entry of the current challenge ("game/track" x 16 + "challenge/number"),
// null when either is out of range or the entry is empty.
const ChallengeEntry* CurrentEntry(i32 track, i32 number);

}  // namespace Challenges
