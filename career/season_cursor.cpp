/*
 * Moves a profile between its season slots. A slot's free flag decides whether the lookups count
 * it as used, and currentSeason in the profile's record is the shared choice that FindRider later
 * turns into a rider object. SelectOrCreate starts the chosen season over, while Resume keeps its
 * contents and only restores the round position from the saved counter and next state.
 */
#include "career/season_cursor.h"

#include <algorithm>

#include "career/player_profile.h"
#include "career/roster.h"
#include "career/season_rounds.h"

namespace season_cursor {

constexpr i32 kSlots = i32(ProfileLayout::kSeasonCount);

bool IsSlot(i32 slot) { return slot >= 0 && slot < kSlots; }

}  // namespace season_cursor

namespace SeasonCursor {

i32 SelectOrCreate(PlayerProfile& profile, i32 slot) {
    if (slot < 0) slot = FirstFree(profile);
    // Also catches the -1 of FirstFree when all slots are taken, before anything is changed. A
    // used slot passes, and its season is begun again.
    if (!season_cursor::IsSlot(slot)) return -1;
    ProfileRecord& record = profile.record;
    Season& season = record.seasons[slot];
    record.currentSeason = slot;
    Seasons::BeginRecord(season, &record.seasonCounter);
    // Carried across the next step, because Make returns a rider with identity -1.
    const i32 identity = season.rider.identity;
    season.rider = PlayerRiderRecord::Make(record.name);
    season.rider.identity = identity;
    season.stats = RiderStats::Init(&RiderStats::nationalityDraws);
    Seasons::SimulateRoundsFrom(season, 0);
    Seasons::DrawWeather(season);
    return slot;
}

bool Resume(PlayerProfile& profile, i32 slot) {
    if (!season_cursor::IsSlot(slot)) return false;
    Season& season = profile.record.seasons[slot];
    profile.record.currentSeason = slot;
    // The counter may equal kRounds, one past the last valid index: with sixteen rounds, 16
    // becomes 15.
    season.roundIndex = std::clamp(season.roundCounter, 0, Seasons::kRounds - 1);
    season.roundState = season.nextState;
    profile.SetRider(Roster::SeasonRider(profile, slot));
    return true;
}

i32 FirstFree(const PlayerProfile& profile) {
    for (i32 s = 0; s < season_cursor::kSlots; ++s) {
        if (profile.record.seasons[s].free != 0) return s;
    }
    return -1;
}

i32 FirstUsed(const PlayerProfile& profile) {
    for (i32 s = 0; s < season_cursor::kSlots; ++s) {
        if (profile.record.seasons[s].free == 0) return s;
    }
    return -1;
}

PlayerRider* FindRider(PlayerProfile& profile) {
    const i32 slot = profile.record.currentSeason;
    return season_cursor::IsSlot(slot) ? Roster::SeasonRider(profile, slot) : nullptr;
}

i32 SlotOfIdentity(const PlayerProfile& profile, i32 identity) {
    for (i32 s = 0; s < season_cursor::kSlots; ++s) {
        // A free slot is passed over even when its record holds the identity.
        if (profile.record.seasons[s].free == 0 && profile.record.seasons[s].rider.identity == identity) return s;
    }
    return -1;
}

}  // namespace SeasonCursor
