/*
 * Holds the constant rows of riders, teams and bikes and hands them out by index. A row's place is
 * the rider's identity: the roster uses it as the identifier, the profile stores it as the chosen
 * rider and progress is tested by it, so moving rows changes whom a stored choice means. Team and
 * bike in a row are indices into the other two tables.
 */
#include "career/roster_table.h"

namespace roster_table {

// Reordering moves riders to other teams: rider01 has team 4, "Velkor Factory". The size is fixed
// by kTeams, so a missing entry would still compile and leave a null name.
constexpr const char* kTeams[RosterTable::kTeams] = {
    "Falcon Works", "Blue Harbour Racing", "Ridgeline Moto", "Team Solano", "Velkor Factory", "Nordkap Speed",
    "Crimson Arrow",  "Kiyomi Racing",       "Atlas Privateers", "Meridian Motors", "Lowland Racing",
};

// The first entry doubles as the fallback for a bad index, so it must be a bike whose model can be
// shown.
constexpr RosterTable::Bike kBikes[RosterTable::kBikes] = {
    {"testbike", "Velkor T1"}, {"sprint", "Sprint 990"}, {"apex", "Apex RS"},  {"corsa", "Corsa V4"},
    {"ridge", "Ridge 800"},    {"pulse", "Pulse GP"},    {"arrow", "Arrow 3"}, {"vento", "Vento Quattro"},
    {"torrent", "Torrent X"},
};

// Riders 0..4 are the strongest; they stay locked until the score rewards
// open them.
constexpr RosterTable::Row kRows[RosterTable::kRiders] = {
    {"rider01", "Tomas Verhoek", 4, 4, 28, 0, {50, 48, 49, 47}, 0xC01818},
    {"rider02", "Luca Brandolini", 0, 7, 21, 1, {48, 50, 47, 48}, 0x1848C0},
    {"rider03", "Kenji Arakawa", 7, 11, 23, 2, {49, 47, 48, 49}, 0xF0C020},
    {"rider04", "Mateo Quiroga", 3, 15, 37, 3, {47, 48, 50, 46}, 0x18A048},
    {"rider05", "Jonah Whitlock", 2, 19, 41, 4, {46, 49, 46, 48}, 0xE06010},
    {"rider06", "Rafael Osorio", 3, 22, 4, 5, {44, 43, 45, 42}, 0x7020A0},
    {"rider07", "Pierre Lacombe", 6, 26, 12, 6, {43, 45, 42, 44}, 0x20A0C0},
    {"rider08", "Stefan Gruber", 5, 31, 13, 7, {42, 44, 43, 41}, 0xC0C0C0},
    {"rider09", "Dario Castellan", 0, 33, 21, 8, {41, 42, 44, 43}, 0x202020},
    {"rider10", "Hiro Tanabe", 7, 38, 23, 0, {43, 41, 42, 42}, 0xD02070},
    {"rider11", "Niall Brennan", 10, 41, 20, 1, {40, 42, 41, 43}, 0x60B020},
    {"rider12", "Sergio Valdes", 3, 44, 37, 2, {42, 40, 43, 40}, 0x1030A0},
    {"rider13", "Anton Lindqvist", 5, 47, 39, 3, {39, 41, 40, 42}, 0xF08030},
    {"rider14", "Marco Pellegri", 8, 52, 21, 4, {40, 39, 41, 39}, 0x905020},
    {"rider15", "Yuto Sakamura", 9, 55, 23, 5, {38, 40, 39, 41}, 0x40C0A0},
    {"rider16", "Felipe Andrade", 1, 58, 4, 6, {39, 38, 40, 38}, 0xE0E040},
    {"rider17", "Oskar Nieminen", 5, 63, 11, 7, {37, 39, 38, 40}, 0x3060E0},
    {"rider18", "Bruno Marchetti", 8, 66, 21, 8, {38, 37, 39, 37}, 0xB01040},
    {"rider19", "Callum Reid", 10, 69, 14, 0, {36, 38, 37, 39}, 0x50A050},
    {"rider20", "Emilio Santoro", 9, 72, 26, 1, {37, 36, 38, 36}, 0xA0A0F0},
    {"rider21", "Jan De Wulf", 1, 77, 3, 2, {35, 37, 36, 38}, 0xF0F0F0},
    {"rider22", "Ivo Kovacic", 6, 88, 8, 3, {36, 35, 37, 35}, 0x806040},
};

}  // namespace roster_table

namespace RosterTable {

// Returns a valid row whatever the index: 22 gives rider01's. A caller that must tell a bad index
// from rider 0 has to check it first, as Roster::GetRider does.
const Row& Get(i32 i) { return roster_table::kRows[i >= 0 && i < kRiders ? i : 0]; }
const char* TeamName(i32 team) { return team >= 0 && team < kTeams ? roster_table::kTeams[team] : ""; }
const Bike& BikeOf(i32 bike) { return roster_table::kBikes[bike >= 0 && bike < kBikes ? bike : 0]; }

}  // namespace RosterTable
