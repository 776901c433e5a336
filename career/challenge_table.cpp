/*
 * Turns a flat list of rows into a grid of groups with sixteen slots each, which the lookups then
 * read. BuildTable walks the rows in order, gives each the next free slot of its group and makes
 * its identifier from the circuit's key or the row's own name. The grid lives in one static
 * object, and until BuildTable has run its entries are all empty, so the counts are 0. Entry does
 * the range check that CountInGroup and CurrentEntry rely on.
 */
#include "career/challenge_table.h"

#include <cstdio>

#include "core/text/text_ids.h"
#include "track/circuit_table.h"

namespace challenge_table {

// One challenge as the table lists it: its number within its circuit (the
// identifier's suffix) or, in the stunt school, its own name; and its level.
struct Row {
    i32 group;
    i32 number;
    const char* name;
    i32 level;
};

// The row order carries meaning twice. The index picks the title and description texts, so moving
// a row gives it another challenge's texts unless the text ids move too; and within a group it
// sets the slot, whatever the number says.
constexpr Row kRows[Challenges::kCount] = {
    {0, 1, nullptr, 1},  {0, 2, nullptr, 1},  {0, 3, nullptr, 2},
    {1, 1, nullptr, 1},  {1, 2, nullptr, 2},  {1, 3, nullptr, 2},
    {2, 1, nullptr, 2},  {2, 2, nullptr, 2},  {2, 3, nullptr, 2},
    {3, 1, nullptr, 2},  {3, 2, nullptr, 2},
    {4, 1, nullptr, 1},  {4, 3, nullptr, 1},  {4, 2, nullptr, 2},  {4, 4, nullptr, 3},
    {5, 2, nullptr, 2},  {5, 1, nullptr, 3},  {5, 3, nullptr, 3},
    {6, 2, nullptr, 1},  {6, 1, nullptr, 2},  {6, 3, nullptr, 2},
    {7, 1, nullptr, 2},  {7, 2, nullptr, 2},  {7, 3, nullptr, 3},
    {8, 1, nullptr, 2},  {8, 2, nullptr, 2},  {8, 3, nullptr, 2},
    {9, 2, nullptr, 1},  {9, 1, nullptr, 2},  {9, 3, nullptr, 3},
    {10, 1, nullptr, 3}, {10, 2, nullptr, 3},
    {11, 1, nullptr, 1}, {11, 2, nullptr, 2}, {11, 3, nullptr, 2}, {11, 4, nullptr, 3},
    {12, 1, nullptr, 3}, {12, 2, nullptr, 3},
    {13, 1, nullptr, 2}, {13, 2, nullptr, 2}, {13, 3, nullptr, 2},
    {14, 1, nullptr, 2}, {14, 2, nullptr, 3}, {14, 3, nullptr, 3},
    {15, 1, nullptr, 1}, {15, 2, nullptr, 2}, {15, 3, nullptr, 2},
    {16, 0, "corvel_180", 1},
    {16, 0, "corvel_tree_barriers", 1},
    {16, 0, "corvel_360", 1},
    {16, 0, "corvel_wheelie", 1},
    {16, 0, "corvel_180_360", 2},
    {16, 0, "corvel_powerslide", 2},
    {16, 0, "corvel_slalom", 2},
    {16, 0, "corvel_burnout", 2},
    {16, 0, "corvel_endo", 2},
    {16, 0, "corvel_slalom_180", 3},
    {16, 0, "corvel_perimeter_obstacles", 3},
    {16, 0, "corvel_tunnel_obstacles", 3},
    {16, 0, "corvel_perimeter_braking", 3},
    {16, 0, "corvel_lap_barriers", 3},
};

struct Table {
    ChallengeEntry entries[Challenges::kGroups * Challenges::kPerGroup];
    char identifiers[Challenges::kCount][48] = {};
};

Table& TheTable() {
    static Table table;
    return table;
}

}  // namespace challenge_table

namespace Challenges {

void BuildTable() {
    challenge_table::Table& t = challenge_table::TheTable();
    // Slots without a row must be empty, since an empty one ends its group; clearing first also
    // lets the table be built again.
    for (ChallengeEntry& e : t.entries) e = ChallengeEntry{};
    i32 next[kGroups] = {};
    for (i32 i = 0; i < kCount; ++i) {
        const challenge_table::Row& row = challenge_table::kRows[i];
        if (row.name) {
            std::snprintf(t.identifiers[i], sizeof t.identifiers[i], "%s", row.name);
        } else {
            const CircuitRow* circuit = CircuitTable::Row(row.group);
            std::snprintf(t.identifiers[i], sizeof t.identifiers[i], "%s_%d", circuit ? circuit->shortKey : "",
                          row.number);
        }
        // Row 12, {4, 3}, is the second of group 4: it goes to entry 4 x 16 + 1 = 65, though its
        // identifier ends in "_3".
        ChallengeEntry& e = t.entries[row.group * kPerGroup + next[row.group]++];
        e.title.Set(TextIds::kChallengeTitleFirst + u32(i));
        e.description.Set(TextIds::kChallengeDescriptionFirst + u32(i));
        // Points into the static table, so the pointer stays good after this function returns.
        e.identifier = t.identifiers[i];
        e.level = row.level;
    }
}

const ChallengeEntry* Entry(i32 group, i32 n) {
    if (group < 0 || group >= kGroups || n < 0 || n >= kPerGroup) return nullptr;
    return &challenge_table::TheTable().entries[group * kPerGroup + n];
}

bool EntryIsEmpty(const ChallengeEntry& entry) { return entry.identifier == nullptr; }

i32 CountInGroup(i32 group) {
    i32 n = 0;
    // A full group would end here too, as Entry gives null at n = 16.
    while (const ChallengeEntry* e = Entry(group, n)) {
        if (EntryIsEmpty(*e)) break;
        ++n;
    }
    return n;
}

const ChallengeEntry* CurrentEntry(i32 track, i32 number) {
    const ChallengeEntry* e = Entry(track, number);
    return e && !EntryIsEmpty(*e) ? e : nullptr;
}

}  // namespace Challenges
