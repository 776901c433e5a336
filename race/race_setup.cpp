/*
 * Prepares a race by writing its circuit, weather and mode into the game settings and filling the
 * entrant table one slot after another. The add functions take a blank slot from NextSlot, fill
 * it, and raise Entrants::count last, so a slot counts once it is complete. Order matters:
 * settings come before entrants, because entrants copy the rain flag and players' options depend
 * on mode, circuit and difficulty. The used-rider list, filled through Fill, keeps random computer
 * riders from doubling a roster rider already entered.
 */
#include "race/race_setup.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "career/player_profile.h"
#include "career/roster.h"
#include "career/sim_race_time.h"
#include "core/maths/random.h"
#include "core/shell/log.h"
#include "core/shell/main_loop.h"
#include "core/tweak/tweak_kinds.h"
#include "race/race_net.h"
#include "race/state/entrants.h"
#include "race/state/game_settings.h"
#include "track/cheats.h"
#include "track/circuit_table.h"
#include "track/instance_vars.h"

namespace RaceSetup {

RosterRider* usedRiders[kMaxUsedRiders] = {};
i32 usedRiderCount = 0;
f32 sessionWords[3] = {};
i32 attractCounter = 0;

const AttractRow kAttractTable[kAttractRows] = {
    {11, 0}, {3, 2}, {15, 0}, {1, 0}, {13, 2}, {9, 0}, {16, 1}, {6, 0}, {7, 2},
    {12, 1}, {14, 0}, {4, 0}, {5, 0}, {8, 2}, {0, 1}, {10, 0}, {2, 2},
};

namespace race_setup {

// The next free slot, emptied for filling; null when the table is full.
Entrant* NextSlot() {
    // The count is not raised here: the caller does that after filling the slot, and until then a
    // second call would hand out and blank the same one.
    if (Entrants::count < 0 || Entrants::count >= Entrants::kMax) {
        Log::Printf("RaceSetup: no slot left for another entrant\n");
        return nullptr;
    }
    Entrant& e = Entrants::table[Entrants::count];
    e = Entrant();
    return &e;
}

// Null riders, created riders and riders beyond the list's room are passed over silently, so Used
// answers false for them.
void Use(RosterRider* rider) {
    if (!rider || rider->IsCreatedRider() || usedRiderCount >= kMaxUsedRiders) return;
    usedRiders[usedRiderCount++] = rider;
}

// Compares pointers over the filled part of the list, so two riders with equal data still count as
// different.
bool Used(const RosterRider* rider) {
    return std::find(usedRiders, usedRiders + usedRiderCount, rider) != usedRiders + usedRiderCount;
}

bool GridSlotTaken(i32 slot) {
    for (i32 i = 0; i < Entrants::count; ++i) {
        if (Entrants::table[i].gridSlot == slot) return true;
    }
    return false;
}

// The lowest grid slot no entrant holds; -1 when all twenty are.
i32 FreeGridSlot() {
    for (i32 slot = 0; slot < Entrants::kMax; ++slot) {
        if (!GridSlotTaken(slot)) return slot;
    }
    return -1;
}

bool IsPlayer(i32 kind) { return kind == kEntrantLocalPlayer || kind == kEntrantRemoteHuman; }

// With a null rider the blank slot gets just its kind and flag, and nothing joins the used list.
void Fill(Entrant* e, i32 kind, RosterRider* rider) {
    e->kind = kind;
    e->playerFlag = 0;
    if (rider) rider->FillEntrant(e);
    Use(rider);
    e->rider = rider;
}

}  // namespace race_setup

void ClearEntrants() {
    Entrants::Clear();
    std::fill(std::begin(usedRiders), std::end(usedRiders), nullptr);
    usedRiderCount = 0;
    std::fill(std::begin(sessionWords), std::end(sessionWords), 0.0f);
}

bool SetTrack(i32 track, i32 weather, bool mirror, bool reverse) {
    const CircuitRow* row = CircuitTable::Row(track);
    if (!row) return false;
    GameSettings::track.Set(u32(track));
    GameSettings::weather.Set(u32(CircuitTable::ResolveWeather(*row, weather)));
    Cheats::active[Cheats::kMirrorTrack].Set(mirror);
    Cheats::active[Cheats::kReverseTrack].Set(reverse);
    GameSettings::startPointFile.Set("");
    char path[128];
    std::snprintf(path, sizeof path, "tracks/%s/%s.instances", row->identifier, row->identifier);
    InstanceVars::fileName.Set(path);
    GameSettings::startPointFlags.Set(1);
    return true;
}

Entrant* AddEntrant(i32 kind, RosterRider* rider, i32 gridSlot, PlayerProfile* profile) {
    Entrant* e = race_setup::NextSlot();
    if (!e) return nullptr;
    race_setup::Fill(e, kind, rider);
    if (profile) {
        // The profile's options are chosen for this race, so mode, circuit and difficulty must
        // already be in the settings.
        RaceFacts facts;
        facts.gameMode = i32(GameSettings::mode.Get());
        facts.circuit = i32(GameSettings::track.Get());
        facts.aiDifficulty = i32(GameSettings::aiDifficulty.Get());
        const ControllerChoice choice = profile->ApplyOptions(facts, false);
        e->playerIndex = choice.player;
        e->controllerIndex = choice.player;
        e->SetSetup(choice.setup.Pack());
    }
    e->gridSlot = gridSlot;
    e->order = -1;
    if (race_setup::IsPlayer(kind)) {
        // The words go in reversed: after SetSessionFlags(0.2, 0.5, 0.8) the entrant holds 0.8,
        // 0.5, 0.2. They are copied here, so a later SetSessionFlags does not reach entrants
        // already added.
        e->sessionWords[0] = sessionWords[2];
        e->sessionWords[1] = sessionWords[1];
        e->sessionWords[2] = sessionWords[0];
        // The session's values are the rider's realism, whose second the
        // bike reads as its simulation level.
        for (i32 i = 0; i < 3; ++i) e->realism[i] = e->sessionWords[i];
        if (RaceNet::SessionActive()) e->displayName = "";
    }
    e->rainy = GameSettings::weather.Get() == GameSettings::kWeatherRainy ? 1 : 0;
    ++Entrants::count;
    return e;
}

Entrant* AddRosterEntrant(RosterRider* rider, i32 gridSlot, i32 order, i32 kind) {
    Entrant* e = race_setup::NextSlot();
    if (!e) return nullptr;
    race_setup::Fill(e, kind, rider);
    e->order = order;
    e->gridSlot = gridSlot;
    // A computer rider rides in the race's rain too (the wheels' grip, the
    // slide and the spin follow the flag).
    e->rainy = GameSettings::weather.Get() == GameSettings::kWeatherRainy ? 1 : 0;
    ++Entrants::count;
    return e;
}

i32 AddRandomAiEntrants(i32 n) {
    using race_setup::Used;
    // The roster in an order drawn from the step counter.
    Random random;
    // The same step count gives the same order and so the same grid. The sum is made in 64 bits so
    // that a large counter does not wrap.
    random.state = u64(u32(MainLoop::stepCount)) + 925475u;
    i32 shuffled[Roster::kRiders];
    i32 drawn = 0;
    // Repeated draws are thrown away until each roster index has come up once, which leaves a full
    // permutation.
    while (drawn < Roster::kRiders) {
        const i32 index = i32(random.Next() % u32(Roster::kRiders));
        if (std::find(shuffled, shuffled + drawn, index) == shuffled + drawn) shuffled[drawn++] = index;
    }
    n = std::clamp(n, 0, Roster::kRiders);
    i32 added = 0, next = 0;
    // The cursor runs through the permutation apart from k, so a used rider is skipped without
    // costing one of the n places.
    for (i32 k = 0; k < n; ++k) {
        while (next < Roster::kRiders && Used(Roster::GetRider(shuffled[next]))) ++next;
        if (next >= Roster::kRiders) break;
        const i32 slot = race_setup::FreeGridSlot();
        if (slot < 0 || Entrants::count >= Entrants::kMax) break;
        const i32 index = shuffled[next++];
        // The rank is the number of smaller indices among the first n drawn. With n = 3 and 7, 2,
        // 5 drawn, none of them used, rider 7 gets order 2, rider 2 gets 0 and rider 5 gets 1.
        i32 order = 0;
        for (i32 j = 0; j < n; ++j) order += shuffled[j] < index ? 1 : 0;
        if (!AddRosterEntrant(Roster::GetRider(index), slot, order, kEntrantComputer)) break;
        ++added;
    }
    return added;
}

i32 AddSeasonAiEntrants(i32 n, i32 skipPosition, bool skip) {
    const i32* row = Roster::GridRow(i32(GameSettings::track.Get()));
    if (!row) return 0;
    i32 added = 0;
    for (i32 i = 0; i < std::min(n, Roster::kGridSlots); ++i) {
        // Leaves one grid slot open for someone else: with skipPosition 2 the riders take slots 0,
        // 1, 3, 4 and so on. Rider ids start at the row's second element, hence row[1 + i] below.
        const i32 slot = skip && i >= skipPosition ? i + 1 : i;
        // Ranked by the slot the season's simulation has the rider finish in.
        const i32 id = row[1 + i];
        if (!AddRosterEntrant(Roster::GetRider(id), slot, SimRaceTime::FindSlot(row, id), kEntrantComputer)) break;
        ++added;
    }
    return added;
}

// Bypasses Fill, so the recorded rider never joins the used list.
Entrant* AddEntrantCopy(const Entrant& record) {
    Entrant* e = race_setup::NextSlot();
    if (!e) return nullptr;
    e->kind = record.kind;
    e->CopyFrom(record);
    // The logo's elements the record holds (CopyFrom leaves them): the bike
    // wears them again, and a replay saved again keeps them.
    std::copy(std::begin(record.liveryTexts), std::end(record.liveryTexts), e->liveryTexts);
    std::snprintf(e->model, sizeof e->model, "%s", record.model);
    e->SetName(record.name, false);
    // Set after the copy, so that no player or roster rider stays attached to the recorded
    // entrant.
    e->playerIndex = -1;
    e->rider = nullptr;
    ++Entrants::count;
    return e;
}

void SetSessionFlags(f32 a, f32 b, f32 c) {
    sessionWords[0] = a;
    sessionWords[1] = b;
    sessionWords[2] = c;
}

// No profile is passed, so the pad and player numbers are set here after the add. Stops at the
// first failed add.
i32 AddLocalPlayers(i32 n) {
    i32 added = 0;
    for (i32 p = 0; p < n; ++p) {
        Entrant* e = AddEntrant(kEntrantLocalPlayer, Roster::GetRider(p), p, nullptr);
        if (!e) break;
        e->controllerIndex = p;
        e->playerIndex = p;
        ++added;
    }
    return added;
}

// The player is added before the computer riders, which keeps grid slot 0 and its roster rider
// from being drawn by them. A limit of 0 bikes would ask for -1 computer riders, which
// AddRandomAiEntrants clamps to none.
void SetupQuickRace() {
    ClearEntrants();
    GameSettings::mode.Set(GameSettings::kModeQuickRace);
    SetTrack(i32(GameSettings::track.Get()), i32(GameSettings::weather.Get()), false, false);
    const i32 players = AddLocalPlayers(1);
    AddRandomAiEntrants(GameSettings::maxBikes.Get() - players);
}

void SetupAttractRace() {
    // Comes first, since the settings below would otherwise be overwritten by the defaults.
    GameSettings::ResetDefaults();
    GameSettings::aiDifficulty.Set(GameSettings::kAiHard);
    GameSettings::pitLaneStart.Set(false);
    GameSettings::ghostBike.Set(false);
    GameSettings::mode.Set(GameSettings::kModeDemo);
    GameSettings::raceEnd.Set(GameSettings::kEndNever);
    GameSettings::storeReplay.Set(false);
    // The unsigned remainder keeps the row in 0 to 16. As 17 is odd, a row meets the start phases
    // on alternate passes: row 0 has them at counter 0 but not at 17.
    const AttractRow& row = kAttractTable[u32(attractCounter) % u32(kAttractRows)];
    SetTrack(row.circuit, row.weather, false, false);
    if (attractCounter % 2 == 0) {
        GameSettings::phaseStartingGrid.Set(true);
        GameSettings::phaseUmbrellaGirls.Set(true);
        GameSettings::phaseStartingLights.Set(true);
    }
    ++attractCounter;
    AddRandomAiEntrants(GameSettings::maxBikes.Get());
}

}  // namespace RaceSetup
