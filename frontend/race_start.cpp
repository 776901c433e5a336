/*
 * Turns a player's saved set-up choices into the settings and entrants of a race. ChoicesOf reads
 * the choices for one kind of race, and Write resets the game settings and fills in those of that
 * kind. The single race and the arcade get their riders there; a time trial gets its rider and
 * ghosts from AddGhosts, which must come after Write. The results go into the global game settings
 * and entrants, which LogStart then reports.
 */
#include "frontend/race_start.h"

#include <algorithm>

#include "career/player_profile.h"
#include "career/player_settings.h"
#include "career/roster.h"
#include "career/season_cursor.h"
#include "core/maths/random.h"
#include "core/shell/log.h"
#include "frontend/race_lengths.h"
#include "race/state/entrants.h"
#include "race/state/game_settings.h"
#include "race/race_setup.h"
#include "race/replay_files.h"
#include "track/cheats.h"
#include "track/circuit_table.h"

namespace RaceStart {

namespace {

// The progress bit of roster rider 0; rider i is unlocked by bit 68 + i.
constexpr u32 kFirstRiderBit = 68;
// Seeds the single race's grid slot together with the frame counter.
constexpr u64 kGridSeed = 925475;
// The arcade pace: metres a second of a lap at the limit, and the extra
// seconds of each difficulty (easy .. legend).
constexpr i32 kArcadeMetresPerSecond = 40;
constexpr i32 kArcadeBonus[4] = {45, 30, 15, 0};
constexpr i32 kArcadeFallbackLength = 3500;

// The arcade's stunt weights, in the order of GameSettings::stuntScores.
constexpr i32 kArcadeStunts[GameSettings::kStuntScoreCount] = {20, 35, 15, 40, 15, 500, 500, 150, 150, 80, 100};

// Negative means no circuit chosen yet; the first one stands in for it.
i32 TrackOrZero(i32 track) { return track < 0 ? 0 : track; }

void RaceMessages(GameSettings::MessageAudience crash) {
    GameSettings::messageLeader.Set(GameSettings::kNever);
    GameSettings::messageSplit.Set(GameSettings::kHumans);
    GameSettings::messageCrash.Set(crash);
}

// Unpacks the variant bits, bit 0 then bit 1: variants 2 passes false, true.
void LoadTrack(const Choices& c) {
    RaceSetup::SetTrack(c.track, c.weather, (c.variants & 1) != 0, (c.variants & 2) != 0);
    Cheats::ApplyPacked(c.cheats);
}

// maxBikes includes the player, so a limit of 1 adds nobody.
void AddComputerRiders() {
    const i32 others = GameSettings::maxBikes.Get() - 1;
    if (others > 0) RaceSetup::AddRandomAiEntrants(others);
}

void WriteSingleRace(const Choices& c, PlayerProfile& profile, u32 frameCounter) {
    // This call also sets the computer riders' difficulty, so it is needed for more than its
    // result.
    const f32 sim = SimulationFactor(Kind::kSingleRace, c.difficulty, c.simulation);
    RaceSetup::SetSessionFlags(sim, sim, sim);
    GameSettings::numLaps.Set(LapsForSetting(c.raceLength, CircuitTable::Row(c.track)));
    GameSettings::mode.Set(GameSettings::kModeQuickRace);
    GameSettings::raceEnd.Set(GameSettings::kEndLapCount);
    GameSettings::phaseSpinCamera.Set(true);
    GameSettings::phaseStartingLights.Set(true);
    RaceMessages(GameSettings::kAiRemote);
    LoadTrack(c);
    Random random;
    // The slot depends only on the frame counter and maxBikes, so the same counter gives the same
    // slot. The remainder keeps it in 0 to maxBikes - 1, and maxBikes must not be 0.
    random.state = u64(frameCounter) + kGridSeed;
    const i32 slot = i32(random.Next() % u32(GameSettings::maxBikes.Get()));
    RaceSetup::AddEntrant(kEntrantLocalPlayer, ChosenRider(profile), slot, &profile);
    AddComputerRiders();
}

void WriteArcade(const Choices& c, PlayerProfile& profile) {
    const f32 sim = SimulationFactor(Kind::kArcade, c.difficulty, c.simulation);
    RaceSetup::SetSessionFlags(sim, sim, sim);
    GameSettings::numLaps.Set(1);
    GameSettings::mode.Set(GameSettings::kModeArcade);
    GameSettings::raceEnd.Set(GameSettings::kEndLapCount);
    GameSettings::phaseSpinCamera.Set(true);
    GameSettings::phaseStartingLights.Set(true);
    RaceMessages(GameSettings::kAiRemote);
    GameSettings::scoringMode.Set(GameSettings::kScoreStunt);
    for (i32 i = 0; i < GameSettings::kStuntScoreCount; ++i) GameSettings::stuntScores[i].Set(kArcadeStunts[i]);
    LoadTrack(c);
    // The player starts from the last grid slot, maxBikes - 1, where the single race draws one at
    // random.
    RaceSetup::AddEntrant(kEntrantLocalPlayer, ChosenRider(profile), GameSettings::maxBikes.Get() - 1, &profile);
    AddComputerRiders();
    GameSettings::timeLimit.Set(ArcadeTime(c.track, c.difficulty));
}

// Adds no entrants and sets no lap count; the session has no end of its own, as raceEnd is
// kEndNever.
void WriteTimeTrial(const Choices& c) {
    const f32 sim = SimulationFactor(Kind::kTimeTrial, c.difficulty, c.simulation);
    RaceSetup::SetSessionFlags(sim, sim, sim);
    GameSettings::pitLaneStart.Set(true);
    // The laps are recorded and the best is kept and raced whatever the
    // player's ghost choice: that choice only shows or hides the ghosts.
    GameSettings::ghostBike.Set(true);
    GameSettings::storeReplay.Set(false);
    GameSettings::mode.Set(GameSettings::kModeTimeTrial);
    GameSettings::raceEnd.Set(GameSettings::kEndNever);
    RaceMessages(GameSettings::kNever);
    LoadTrack(c);
}

}  // namespace

// The values are filled in by position, so they must follow the order of the fields of Choices. A
// kind without a setting gets 0: the arcade has no race length, the time trial neither race length
// nor difficulty. A negative track is read as 0 without changing the profile.
Choices ChoicesOf(Kind kind, const PlayerProfile& profile) {
    const ProfileRecord& r = profile.record;
    Choices c;
    switch (kind) {
    case Kind::kSingleRace:
        c = {TrackOrZero(r.singleRace.track), r.singleRace.weather,    r.singleRace.difficulty,
             r.singleRace.raceLength,         r.singleRace.simulation, r.singleRace.variants,
             r.singleRace.cheats};
        break;
    case Kind::kArcade:
        c = {TrackOrZero(r.arcade.track), r.arcade.weather, r.arcade.difficulty, 0, r.arcade.simulation,
             r.arcade.variants, r.arcade.cheats};
        break;
    case Kind::kTimeTrial:
        c = {TrackOrZero(r.timeTrial.track), r.timeTrial.weather, 0, 0, r.timeTrial.simulation,
             r.timeTrial.variants, r.timeTrial.cheats};
        break;
    }
    return c;
}

// Writes the first circuit into the profile itself, unlike ChoicesOf, and replaces only -1.
void FirstTrackIfNone(Kind kind, PlayerProfile& profile) {
    ProfileRecord& r = profile.record;
    i32& track = kind == Kind::kSingleRace ? r.singleRace.track : kind == Kind::kArcade ? r.arcade.track : r.timeTrial.track;
    if (track == -1) track = 0;
}

// For a circuit without a row the full distance is 3 laps; the other settings do not depend on the
// row.
i32 LapsForSetting(i32 setting, const CircuitRow* row) { return RaceLengths::Laps(setting, row ? row->fullLaps : 3); }

// The percentage covers the distance left between the difficulty's base and 1: a base of 0.4 with
// 50 percent gives 0.4 + 0.6 * 0.5 = 0.7. Difficulty is stored one higher, so 0 becomes level 1
// and reads simBase[0]. A time trial returns the bare share and leaves aiDifficulty untouched.
f32 SimulationFactor(Kind kind, i32 difficulty, i32 percentage) {
    const f32 share = f32(percentage) * 0.01f;
    if (kind == Kind::kTimeTrial) return share;
    GameSettings::aiDifficulty.Set(u32(std::clamp(difficulty + 1, 0, 4)));
    const u32 level = GameSettings::aiDifficulty.Get();
    const f32 base = level == GameSettings::kAiOff ? 0.0f : GameSettings::simBase[level - 1].Get();
    return base + (1.0f - base) * share;
}

// Whole seconds, rounded down before the bonus: 4000 metres at difficulty 1 give 100 + 30 = 130.
// An unknown length uses 3500 metres, so difficulty 0 gives 87 + 45 = 132.
i32 ArcadeTime(i32 track, i32 difficulty) {
    const CircuitRow* row = CircuitTable::Row(track);
    const i32 length = row && row->lengthMetres > 0 ? row->lengthMetres : kArcadeFallbackLength;
    return length / kArcadeMetresPerSecond + kArcadeBonus[std::clamp(difficulty, 0, 3)];
}

// Tries the saved choice as a roster rider, then as a season's rider, then takes the first
// unlocked one. That last step saves its pick in the profile, so later calls find it at once.
// Returns null when no rider is unlocked.
RosterRider* ChosenRider(PlayerProfile& profile) {
    ProfileRecord& r = profile.record;
    if (RosterRider* rider = Roster::GetRider(r.chosenRider)) return rider;
    // A season's own rider, while that season is in its slot.
    if (r.chosenRider < 0) {
        // A negative choice is a season rider's identity, not an index; a negative slot means that
        // season is no longer held, and the search goes on.
        const i32 slot = SeasonCursor::SlotOfIdentity(profile, r.chosenRider);
        if (slot >= 0) return Roster::SeasonRider(profile, slot);
    }
    for (i32 i = 0; i < Roster::kRiders; ++i) {
        if (r.progress.Get(kFirstRiderBit + u32(i))) {
            r.chosenRider = i;
            return Roster::GetRider(i);
        }
    }
    return nullptr;
}

void Write(Kind kind, const Choices& choices, PlayerProfile& profile, u32 frameCounter) {
    // Must come first: the kinds write only the settings they need, so the arcade's stunt scoring
    // or time limit would otherwise carry over into the next race.
    GameSettings::ResetDefaults();
    switch (kind) {
    case Kind::kSingleRace: WriteSingleRace(choices, profile, frameCounter); break;
    case Kind::kArcade: WriteArcade(choices, profile); break;
    case Kind::kTimeTrial: WriteTimeTrial(choices); break;
    }
}

// Adds the player in slot 0, the stored ghost in slot 1 and the ghost of the current lap in slot
// 2.
void AddGhosts(PlayerProfile& profile, i32 ghostResult) {
    RosterRider* rider = ChosenRider(profile);
    Entrant* player = RaceSetup::AddEntrant(kEntrantLocalPlayer, rider, 0, &profile);
    // The stored ghost lap, its rider and bike from the ghost's record when
    // one was loaded, and the ghost of the lap being ridden.
    Entrant* stored = RaceSetup::AddEntrant(kEntrantGhost, rider, 1, nullptr);
    const ReplayBikeRecord* record = Ghost::LoadedRecord();
    // Without a loaded record and a result of 0, the stored ghost keeps the player's chosen rider.
    if (stored && record && ghostResult == 0) {
        ReplayBikeRecord::Restore(stored, *record);
        // Set again after Restore, so the entrant is a ghost in slot 1 without a controller
        // whatever the record held.
        stored->kind = kEntrantGhost;
        stored->controllerIndex = -1;
        stored->gridSlot = 1;
    }
    if (Entrant* live = RaceSetup::AddEntrant(kEntrantGhost, rider, 2, nullptr); live && player) {
        // Copies the player's entrant, then puts back the kind and slot the copy would otherwise
        // leave as the player's own.
        live->CopyFrom(*player);
        live->kind = kEntrantGhost;
        live->gridSlot = 2;
    }
    // No target lap until one is ridden.
    PlayerSettings::For(profile.localIndex).bestLap.Set(-1);
}

// Reports the settings and entrant count as they stand, so it belongs after the entrants have been
// added.
void LogStart() {
    Log::Printf("Frontend: start %s track %d laps %d bikes %d\n", GameSettings::mode.NameAt(GameSettings::mode.Get()),
                int(GameSettings::track.Get()), int(GameSettings::numLaps.Get()), int(Entrants::count));
}

}  // namespace RaceStart
