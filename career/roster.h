// The rider roster: the 22 computer riders of the game, by key "rider01" to
// "rider22" (their suit textures carry the same keys), and each circuit's
// grid row of the season. A stand-in table with our own riders until the
// career's roster replaces it: the same ListAll, GetRider and grid rows.
#pragma once

#include "core/types.h"

struct Entrant;

// A rider the race set-up can put on the grid: a roster rider, or (later) a
// rider a player made.
class RosterRider {
public:
    virtual ~RosterRider() = default;
    // Its identifier: the roster index, or a created rider's own number.
    virtual i32 Identifier() const = 0;
    // True for a rider a player made (it never joins the used riders).
    virtual bool IsCreatedRider() const = 0;
    // Its identity, ratings, bike, colours and names into the entrant.
    virtual void FillEntrant(Entrant* entrant) const = 0;
    // Its key ("rider07"), which the standings look riders up by.
    virtual const char* Key() const = 0;
    virtual const char* Name() const = 0;
    virtual i32 RaceNumber() const = 0;
};

namespace Roster {

constexpr i32 kRiders = 22;
// A circuit's grid row: a header word, 20 roster indices in grid order,
// 20 more words.
constexpr i32 kGridRowWords = 41;
constexpr i32 kGridSlots = 20;

// Every roster rider in roster order; returns kRiders.
i32 ListAll(RosterRider** out);
// Rider i, or null outside the roster.
RosterRider* GetRider(i32 i);
// The grid row of circuit row (0..16); null outside the table.
const i32* GridRow(i32 circuit);

}  // namespace Roster
