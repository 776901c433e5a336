#include "career/roster.h"

#include <cstdio>

#include "race/entrant.h"

namespace roster {

struct Row {
    const char* key;
    const char* name;
    const char* model;
    i32 number;
    u32 colour;  // the livery's main colour, 0xRRGGBB
};

// Our riders, on the bikes our generator makes.
constexpr Row kRows[Roster::kRiders] = {
    {"rider01", "Tomas Verhoek", "testbike", 4, 0xC01818},   {"rider02", "Luca Brandolini", "sprint", 7, 0x1848C0},
    {"rider03", "Kenji Arakawa", "apex", 11, 0xF0C020},      {"rider04", "Mateo Quiroga", "corsa", 15, 0x18A048},
    {"rider05", "Jonah Whitlock", "ridge", 19, 0xE06010},    {"rider06", "Rafael Osorio", "pulse", 22, 0x7020A0},
    {"rider07", "Pierre Lacombe", "arrow", 26, 0x20A0C0},    {"rider08", "Stefan Gruber", "vento", 31, 0xC0C0C0},
    {"rider09", "Dario Castellan", "torrent", 33, 0x202020}, {"rider10", "Hiro Tanabe", "testbike", 38, 0xD02070},
    {"rider11", "Niall Brennan", "sprint", 41, 0x60B020},    {"rider12", "Sergio Valdes", "apex", 44, 0x1030A0},
    {"rider13", "Anton Lindqvist", "corsa", 47, 0xF08030},   {"rider14", "Marco Pellegri", "ridge", 52, 0x905020},
    {"rider15", "Yuto Sakamura", "pulse", 55, 0x40C0A0},     {"rider16", "Felipe Andrade", "arrow", 58, 0xE0E040},
    {"rider17", "Oskar Nieminen", "vento", 63, 0x3060E0},    {"rider18", "Bruno Marchetti", "torrent", 66, 0xB01040},
    {"rider19", "Callum Reid", "testbike", 69, 0x50A050},    {"rider20", "Emilio Santoro", "sprint", 72, 0xA0A0F0},
    {"rider21", "Jan De Wulf", "apex", 77, 0xF0F0F0},        {"rider22", "Ivo Kovacic", "corsa", 88, 0x806040},
};

class StandInRider final : public RosterRider {
public:
    StandInRider() = default;
    void Set(i32 index) { index_ = index; }
    i32 Identifier() const override { return index_; }
    bool IsCreatedRider() const override { return false; }
    const char* Key() const override { return kRows[index_].key; }
    const char* Name() const override { return kRows[index_].name; }
    i32 RaceNumber() const override { return kRows[index_].number; }
    void FillEntrant(Entrant* e) const override {
        const Row& row = kRows[index_];
        e->riderName = row.name;
        e->SetName(row.name, false);
        std::snprintf(e->model, sizeof e->model, "%s", row.model);
        for (i32& rating : e->ratings) rating = 50;
        e->livery[0].colours[0] = row.colour;
        e->livery[1].colours[0] = row.colour;
    }

private:
    i32 index_ = 0;
};

StandInRider* Riders() {
    static StandInRider riders[Roster::kRiders];
    static bool made = false;
    if (!made) {
        for (i32 i = 0; i < Roster::kRiders; ++i) riders[i].Set(i);
        made = true;
    }
    return riders;
}

// Each circuit's grid: the roster from a place of its own, one rider a slot.
struct GridRows {
    i32 words[17][Roster::kGridRowWords] = {};
    GridRows() {
        for (i32 c = 0; c < 17; ++c) {
            words[c][0] = c;
            for (i32 i = 0; i < Roster::kGridSlots; ++i) {
                words[c][1 + i] = (c * 5 + i) % Roster::kRiders;
                words[c][1 + Roster::kGridSlots + i] = -1;
            }
        }
    }
};

}  // namespace roster

namespace Roster {

i32 ListAll(RosterRider** out) {
    roster::StandInRider* riders = roster::Riders();
    for (i32 i = 0; i < kRiders; ++i) out[i] = &riders[i];
    return kRiders;
}

RosterRider* GetRider(i32 i) { return i >= 0 && i < kRiders ? &roster::Riders()[i] : nullptr; }

const i32* GridRow(i32 circuit) {
    static const roster::GridRows rows;
    return circuit >= 0 && circuit < 17 ? rows.words[circuit] : nullptr;
}

}  // namespace Roster
