// The roster's data: our 22 invented professional riders (names, teams,
// race numbers, texture keys "rider01".."rider22", nationalities, bikes and
// four ratings each), the team names and the bikes' model files and names.
// The rider generator paints each key's suit, face and logo from the same
// rows.
#pragma once

#include "core/types.h"

namespace RosterTable {

constexpr i32 kRiders = 22;
constexpr i32 kTeams = 11;
constexpr i32 kBikes = 9;

struct Row {
    const char* key;    // "rider07": the texture key
    const char* name;
    i32 team;           // 0..kTeams-1
    i32 number;         // race number
    i32 nationality;    // 0..41
    i32 bike;           // 0..kBikes-1
    i32 ratings[4];     // 0..50
    u32 colour;         // the livery's main colour, 0xRRGGBB
};

struct Bike {
    const char* model;  // the bike's model file name
    const char* name;   // as shown
};

// Row i (0..21); row 0's outside.
const Row& Get(i32 i);
const char* TeamName(i32 team);
// The bike of an index, the first bike's outside 0..8.
const Bike& BikeOf(i32 bike);

}  // namespace RosterTable
