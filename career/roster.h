// Every rider the game lists or puts on a grid: the roster's 22 computer
// riders (career/roster_table.h holds their data) and, per local player and
// season slot, the player's own rider of that season, kept in the season's
// record. Both are reached through one interface, which the race set-up,
// the standings and the frontend use.
#pragma once

#include "career/season_record.h"
#include "core/types.h"
#include "race/state/roster_rider.h"

struct Entrant;
class PlayerProfile;

// The player's rider of one season slot, bound to the season's record.
class PlayerRider final : public RosterRider {
public:
    void Bind(Season* season) { season_ = season; }
    Season* Bound() const { return season_; }

    i32 Identifier() const override;
    bool IsCreatedRider() const override { return true; }
    void FillEntrant(Entrant* entrant) const override;
    const char* Key() const override { return ""; }
    const char* Name() const override;
    i32 RaceNumber() const override;
    const RiderStats& Stats() const override;
    const char* TeamName() const override;

    // Each at most 119 characters.
    void SetName(const char* name);
    void SetNickname(const char* nickname);
    // Stored in the statistics and printed as two digits into the number key.
    void SetRaceNumber(i32 number);
    void SetNationality(i32 nationality);
    void SetBike(i32 bike);
    // The number key's style, 0..8 whatever the record holds.
    i32 NumberStyle() const;

private:
    Season* season_ = nullptr;
};

namespace Roster {

constexpr i32 kRiders = 22;
// A circuit's grid row: a header word, 20 roster indices in grid order,
// then the same riders in their simulated finishing order.
constexpr i32 kGridRowWords = 41;
constexpr i32 kGridSlots = 20;
constexpr i32 kSelectableMax = 50;

// Every roster rider in roster order; returns kRiders.
i32 ListAll(RosterRider** out);
// Rider i, or null outside the roster (a key read from a file may be
// anything).
RosterRider* GetRider(i32 i);
// The grid row of circuit row (0..16); null outside the table.
const i32* GridRow(i32 circuit);

// The rider object of a season slot (0..9) of a profile, bound to that
// season; null outside.
PlayerRider* SeasonRider(PlayerProfile& profile, i32 slot);

// A line of the rider selection: kind 0 selectable, 1 locked, 2 room for a
// new rider (a free season slot).
struct Selectable {
    i32 kind = 0;
    RosterRider* rider = nullptr;
};
constexpr u32 kNoLocked = 1;      // flags: leave the locked roster riders out
constexpr u32 kNoOpen = 2;        // the open roster riders
constexpr u32 kNoSeasons = 4;     // the seasons' riders
constexpr u32 kFreeSeasons = 8;   // list free season slots too
// Fills list (kSelectableMax entries, cleared first): the locked roster
// riders (while "game/unlock_all_riders" is off), the profile's seasons'
// riders, then the open roster riders (all of them with the setting on).
// Returns the count.
i32 BuildSelectableList(PlayerProfile& profile, Selectable* list, u32 flags);

// Gives the circuit table's rows their localised texts (at game start,
// after the message texts are loaded).
void ResolveTexts();

}  // namespace Roster
