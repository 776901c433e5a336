/*
 * Serves computer riders and the player's season riders through the same interface, fills race
 * entrants from them and builds the rider selection. The computer riders are made once from the
 * constant table and then shared. A player's rider holds no data, only a pointer into a profile's
 * season record, so it has to be bound by SeasonRider before its setters do anything. The
 * selection list draws on both kinds, and the profile remembers its choice by identifier rather
 * than by pointer.
 */
#include "career/roster.h"

#include <algorithm>
#include <cstdio>

#include "career/player_profile.h"
#include "career/progress.h"
#include "career/record_bytes.h"
#include "career/rider_livery.h"
#include "career/roster_table.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "core/tweak/tweak_kinds.h"
#include "race/state/entrant.h"
#include "track/circuit_table.h"

namespace roster {

TweakBool g_unlockAllRiders("game/unlock_all_riders", false);

// The part both kinds of rider share. An unknown bike index gets the first bike's model through
// BikeOf, and a model name too long for the entrant's buffer is cut, still with its end mark.
void FillCommon(Entrant* e, const char* name, bool player, const RiderStats& stats) {
    e->riderName = name;
    e->SetName(name, player);
    std::snprintf(e->model, sizeof e->model, "%s", RosterTable::BikeOf(stats.bike).model);
    for (i32 i = 0; i < Entrant::kRatingCount; ++i) e->ratings[i] = stats.rating[i];
}

// Keeps the statistics as a copy, because Stats returns a reference to them; key, name, team and
// colour are looked up in the table by index at each call.
class RosterEntry final : public RosterRider {
public:
    void Set(i32 index) {
        index_ = index;
        const RosterTable::Row& row = RosterTable::Get(index);
        stats_.number = row.number;
        stats_.nationality = row.nationality;
        stats_.bike = row.bike;
        for (i32 i = 0; i < 4; ++i) {
            stats_.rating[i] = row.ratings[i];
            // The table has no levels, so each computer rider gets the same fixed one.
            stats_.level[i] = 50;
        }
    }
    i32 Identifier() const override { return index_; }
    bool IsCreatedRider() const override { return false; }
    const char* Key() const override { return RosterTable::Get(index_).key; }
    const char* Name() const override { return RosterTable::Get(index_).name; }
    i32 RaceNumber() const override { return stats_.number; }
    const RiderStats& Stats() const override { return stats_; }
    const char* TeamName() const override { return RosterTable::TeamName(RosterTable::Get(index_).team); }
    void FillEntrant(Entrant* e) const override {
        FillCommon(e, Name(), false, stats_);
        const u32 colour = RosterTable::Get(index_).colour;
        // Just the first colour of these two livery records is set here; their other colours are
        // left alone.
        e->livery[0].colours[0] = colour;
        e->livery[1].colours[0] = colour;
    }

private:
    i32 index_ = 0;
    RiderStats stats_;
};

// The first call gives each entry its row; until then they would all stand for rider 0. The array
// is static, so pointers into it stay good while the game runs.
RosterEntry* Riders() {
    static RosterEntry riders[Roster::kRiders];
    static bool made = false;
    if (!made) {
        for (i32 i = 0; i < Roster::kRiders; ++i) riders[i].Set(i);
        made = true;
    }
    return riders;
}

// Each circuit's grid: the roster from a place of its own, one rider a slot;
// then the riders in the order the simulation has them finish. A simulated
// time grows by three quarters of a second a grid place and draws less than
// half a second at random (career/sim_race_time.h): they finish in grid order.
struct GridRows {
    i32 words[CircuitTable::kRows][Roster::kGridRowWords] = {};
    GridRows() {
        for (i32 c = 0; c < CircuitTable::kRows; ++c) {
            words[c][0] = c;
            for (i32 i = 0; i < Roster::kGridSlots; ++i) {
                // The start moves on five riders a circuit and wraps: circuit 4 begins 20, 21, 0,
                // 1 and ends at 17, leaving out 18 and 19. With 20 slots and 22 riders, no rider
                // comes twice in a row.
                words[c][1 + i] = (c * 5 + i) % Roster::kRiders;
                words[c][1 + Roster::kGridSlots + i] = words[c][1 + i];
            }
        }
    }
};

constexpr i32 kLocalPlayers = 4;
constexpr i32 kSlots = i32(ProfileLayout::kSeasonCount);

// A season without a record: what a rider object reads before it is bound.
const Season& Unbound() {
    // Static because Stats hands out a reference into it.
    static const Season season;
    return season;
}

}  // namespace roster

// -1 matches no roster rider, whose identifiers are 0..21.
i32 PlayerRider::Identifier() const { return season_ ? season_->rider.identity : -1; }

const char* PlayerRider::Name() const { return season_ ? season_->rider.name : ""; }

i32 PlayerRider::RaceNumber() const { return Stats().number; }

const RiderStats& PlayerRider::Stats() const { return season_ ? season_->stats : roster::Unbound().stats; }

const char* PlayerRider::TeamName() const { return season_ ? season_->rider.nickname : ""; }

void PlayerRider::FillEntrant(Entrant* e) const {
    roster::FillCommon(e, Name(), true, Stats());
    // The bike and leathers as the create-rider screen made them.
    const i32 bike = Stats().bike;
    // An index outside becomes 0, the same bike BikeOf falls back to for the model, so paint and
    // model agree.
    if (season_) RiderLivery::FillEntrant(season_->rider, bike >= 0 && bike < RosterTable::kBikes ? bike : 0, e);
}

void PlayerRider::SetName(const char* name) {
    if (season_) RecordBytes::SetText(season_->rider.name, name);
}

void PlayerRider::SetNickname(const char* nickname) {
    if (season_) RecordBytes::SetText(season_->rider.nickname, nickname);
}

// The number is clamped before it is printed, so the code has exactly two digits: 7 gives "07",
// 150 gives "99". Statistics and number key are written together and have to stay in step.
void PlayerRider::SetRaceNumber(i32 number) {
    if (!season_) return;
    number = std::clamp(number, 0, 99);
    season_->stats.number = number;
    std::snprintf(season_->rider.number.code, sizeof season_->rider.number.code, "%02d", int(number));
}

void PlayerRider::SetNationality(i32 nationality) {
    if (season_) season_->stats.nationality = std::clamp(nationality, 0, 41);
}

void PlayerRider::SetBike(i32 bike) {
    if (season_) season_->stats.bike = std::clamp(bike, 0, RosterTable::kBikes - 1);
}

// Clamps what it returns and leaves the record as it is.
i32 PlayerRider::NumberStyle() const {
    return season_ ? std::clamp(i32(season_->rider.number.style), 0, RiderKey::kStyleCount - 1) : 0;
}

// Compares identifiers, not pointers, and takes the first match. Locked riders and free slots are
// passed over by their kind, and cleared lines by their null rider. -1 when the choice is not
// listed or list is null.
i32 PlayerProfile::FindRiderIndex(const Roster::Selectable* list, i32 count) const {
    for (i32 i = 0; list && i < count && i < Roster::kSelectableMax; ++i) {
        if (list[i].kind == 0 && list[i].rider && list[i].rider->Identifier() == record.chosenRider) return i;
    }
    return -1;
}

// Null keeps the earlier choice.
void PlayerProfile::SetRider(const RosterRider* rider) {
    if (rider) record.chosenRider = rider->Identifier();
}

namespace Roster {

i32 ListAll(RosterRider** out) {
    roster::RosterEntry* riders = roster::Riders();
    for (i32 i = 0; i < kRiders; ++i) out[i] = &riders[i];
    return kRiders;
}

RosterRider* GetRider(i32 i) { return i >= 0 && i < kRiders ? &roster::Riders()[i] : nullptr; }

const i32* GridRow(i32 circuit) {
    static const roster::GridRows rows;
    return circuit >= 0 && circuit < CircuitTable::kRows ? rows.words[circuit] : nullptr;
}

// There is one object per local player and slot, bound anew at each call. Two profiles with the
// same localIndex therefore share objects: the later call turns the earlier pointer to its own
// season. The rider points into the profile, which has to outlive its use.
PlayerRider* SeasonRider(PlayerProfile& profile, i32 slot) {
    static PlayerRider riders[roster::kLocalPlayers][roster::kSlots];
    if (slot < 0 || slot >= roster::kSlots) return nullptr;
    const i32 player = std::clamp(profile.localIndex, 0, roster::kLocalPlayers - 1);
    PlayerRider* rider = &riders[player][slot];
    rider->Bind(&profile.record.seasons[slot]);
    return rider;
}

i32 BuildSelectableList(PlayerProfile& profile, Selectable* list, u32 flags) {
    // Lines past the returned count stay at kind 0 with a null rider, so kind alone does not prove
    // a line is filled.
    std::fill(list, list + kSelectableMax, Selectable{});
    const bool all = roster::g_unlockAllRiders.Get();
    i32 n = 0;
    auto add = [&](i32 kind, RosterRider* rider) {
        if (n < kSelectableMax) list[n++] = Selectable{kind, rider};
    };
    // With the setting on this part is skipped and the last loop takes the whole roster; a rider
    // is thus listed as locked or as open, not both.
    if (!(flags & kNoLocked) && !all) {
        for (i32 i = 0; i < kRiders; ++i) {
            if (!Progress::TestRider(profile.record.progress, i)) add(1, GetRider(i));
        }
    }
    if (!(flags & kNoSeasons)) {
        for (i32 s = 0; s < roster::kSlots; ++s) {
            PlayerRider* rider = SeasonRider(profile, s);
            // A slot in use is selectable. A free one is listed only on request, and its line
            // still carries the rider bound to that empty season.
            if (profile.record.seasons[s].free == 0) {
                add(0, rider);
            } else if (flags & kFreeSeasons) {
                add(2, rider);
            }
        }
    }
    if (!(flags & kNoOpen)) {
        for (i32 i = 0; i < kRiders; ++i) {
            if (all || Progress::TestRider(profile.record.progress, i)) add(0, GetRider(i));
        }
    }
    return n;
}

void ResolveTexts() {
    for (i32 c = 0; c < CircuitTable::kRows; ++c) {
        // The text ids of each kind must run in circuit order: circuit 3's name is
        // kCircuitNameFirst + 3.
        CircuitTable::SetTexts(c, Text::Lookup(TextIds::kCircuitNameFirst + u32(c)),
                               Text::Lookup(TextIds::kCircuitShortNameFirst + u32(c)),
                               Text::Lookup(TextIds::kCircuitAboutFirst + u32(c)));
    }
}

}  // namespace Roster
