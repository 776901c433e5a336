/*
 * Turns a career's saved season into a race that is ready to run. StartSession and StartChallenge
 * follow the same path: they check the slot and the round, note the new state in the season, reset
 * the game settings, write their own values over the defaults and then add the entrants. The
 * result is left in the shared GameSettings, ChallengeVars, InstanceVars and RaceSetup state, so
 * the order of the writes matters: a later one replaces an earlier one. The small writers at the
 * top set just what differs from the defaults and rely on that reset having run.
 */
#include "frontend/career_starts.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "career/challenge_table.h"
#include "career/challenges/challenge_vars.h"
#include "career/player_profile.h"
#include "career/roster.h"
#include "career/season_rounds.h"
#include "frontend/race_start.h"
#include "race/state/entrant.h"
#include "race/state/entrants.h"
#include "race/state/game_settings.h"
#include "race/race_setup.h"
#include "track/circuit_table.h"
#include "track/instance_vars.h"

namespace career_starts {

// The AI riders of a weekend session, fewer when "game/max_bikes" asks for
// a smaller field.
constexpr i32 kAiRiders = 19;
// The setting counts the player too, hence the minus one: 12 bikes give 11 AI riders, 0 or 1 give
// none, and 20 or more give 19.
i32 AiRiders() { return std::clamp(GameSettings::maxBikes.Get() - 1, 0, kAiRiders); }

// A challenge is never ended by laps: its course or its clock ends it.
constexpr i32 kChallengeLaps = 99;

// The challenge settings reset, then the challenge's "game.cfg" over them.
void LoadChallengeConfig(const char* identifier) {
    // Resetting first keeps values of the challenge played before from carrying over where the new
    // one sets nothing.
    ChallengeVars::ResetSettings();
    ChallengeVars::ReadSettings(identifier);
}

// The player's own rider of the slot on the grid, made the profile's chosen
// rider first (so the single race, the arcade and the time trial start with
// it afterwards, until the player chooses another).
void AddPlayer(PlayerProfile& profile, i32 slot, i32 gridSlot) {
    PlayerRider* rider = Roster::SeasonRider(profile, slot);
    profile.SetRider(rider);
    RaceSetup::AddEntrant(kEntrantLocalPlayer, rider, gridSlot, &profile);
}

void WritePractice() {
    GameSettings::mode.Set(GameSettings::kModeGpPractice);
    GameSettings::raceEnd.Set(GameSettings::kEndNever);
    GameSettings::scoringMode.Set(GameSettings::scoringMode.FirstAllowedFrom(u32(-1)));
    GameSettings::storeReplay.Set(false);
    GameSettings::pitLaneStart.Set(true);
    GameSettings::aiCatchup.Set(false);
    GameSettings::phaseDemoLap.Set(true);
    GameSettings::messageSplit.Set(GameSettings::kNever);
    GameSettings::messageLeader.Set(GameSettings::kNever);
    GameSettings::messageCrash.Set(GameSettings::kNever);
}

// Takes its length from the season, so unlike practice it ends by itself, on the clock.
void WriteQualifying(const Season& season) {
    GameSettings::mode.Set(GameSettings::kModeGpQualify);
    GameSettings::raceEnd.Set(GameSettings::kEndTimeLimit);
    GameSettings::scoringMode.Set(GameSettings::kScoreQualify);
    GameSettings::storeReplay.Set(false);
    GameSettings::pitLaneStart.Set(true);
    GameSettings::messageSplit.Set(GameSettings::kHumans);
    // Header word 2 is multiplied by 60, so a stored 15 becomes a limit of 900.
    GameSettings::timeLimit.Set(season.header[2] * 60);
}

// fromGrid swaps the opening phases: the spin camera replaces the umbrella girls and the starting
// grid, and the grid overlay is disabled. The starting lights run either way. The round must have
// a circuit row, which StartSession checks before it gets here.
void WriteRace(const Season& season, i32 round, bool fromGrid) {
    GameSettings::mode.Set(GameSettings::kModeGpRace);
    GameSettings::raceEnd.Set(GameSettings::kEndLapCount);
    GameSettings::scoringMode.Set(GameSettings::kScoreChampionship);
    GameSettings::phaseUmbrellaGirls.Set(!fromGrid);
    GameSettings::phaseSpinCamera.Set(fromGrid);
    GameSettings::phaseStartingGrid.Set(!fromGrid);
    GameSettings::phaseStartingLights.Set(true);
    GameSettings::disableGridOverlay.Set(fromGrid);
    GameSettings::messageSplit.Set(GameSettings::kHumans);
    GameSettings::messageLeader.Set(GameSettings::kNever);
    GameSettings::messageCrash.Set(GameSettings::kAiRemote);
    GameSettings::numLaps.Set(RaceStart::LapsForSetting(season.header[1], CircuitTable::Row(round)));
    // Shifts the season's difficulty up by one and keeps it within 0 to 4: 0 becomes 1, 3 becomes
    // 4, and 4 or more stays at 4. The clamp comes before the cast, so a negative value ends at 0
    // and not at a huge unsigned number.
    GameSettings::aiDifficulty.Set(u32(std::clamp(season.header[0] + 1, 0, 4)));
}

}  // namespace career_starts

namespace FrontendFlow {

// With a base of 0.4, 0 percent gives 0.4, 50 percent gives 0.4 + 0.6 * 0.5 = 0.7, and 100 percent
// gives 1. Outside the four difficulties the base is 0, so the factor is just the percentage over
// 100.
f32 SetCareerSimulation(i32 difficulty, i32 percentage) {
    const f32 base = difficulty >= 0 && difficulty < 4 ? GameSettings::simBase[difficulty].Get() : 0.0f;
    const f32 factor = base + (1.0f - base) * f32(percentage) * 0.01f;
    RaceSetup::SetSessionFlags(factor, factor, factor);
    return factor;
}

}  // namespace FrontendFlow

namespace CareerStarts {

// StartChallenge calls through this pointer without testing it, so a replacement must be a real
// function.
void (*loadChallengeSettings)(const char* identifier) = career_starts::LoadChallengeConfig;

// Both race starts share one branch and differ just in the phases WriteRace picks. Practice and
// qualifying put the player on grid slot 1, while a race takes the slot from the qualifying
// result.
bool StartSession(Session session, PlayerProfile& profile, i32 slot) {
    if (slot < 0 || slot >= i32(ProfileLayout::kSeasonCount)) return false;
    Season& season = profile.record.seasons[slot];
    // A round index outside the calendar is pulled to its first or last round, so the weather
    // lookup below stays inside its array.
    const i32 round = std::clamp(season.roundIndex, 0, Seasons::kRounds - 1);
    if (!CircuitTable::Row(round)) return false;
    // Written after the slot and circuit checks, so a start refused by them leaves the season as
    // it was.
    season.roundState = session;
    GameSettings::ResetDefaults();
    FrontendFlow::SetCareerSimulation(season.header[0], season.header[3]);
    // The session's weather: practice, qualifying, then the race's for both
    // race starts.
    const i32 weatherWord = session == kPractice ? 0 : session == kQualifying ? 1 : 2;
    RaceSetup::SetTrack(round, season.weather[round][weatherWord], false, false);
    GameSettings::startGridScoringMode.Set(false);
    const StandingsEntry player = Seasons::PlayerEntry(profile.localIndex, slot);
    i32 gridSlot = 1;
    bool skip = false;
    switch (session) {
    case kPractice: career_starts::WritePractice(); break;
    case kQualifying: career_starts::WriteQualifying(season); break;
    case kRace:
    case kRaceFromGrid: {
        career_starts::WriteRace(season, round, session == kRaceFromGrid);
        // The qualifying place, at most the field's last slot (which a
        // player without a place starts from).
        const i32 place = Seasons::PositionInRound(season, round, player);
        const i32 last = career_starts::AiRiders();
        // In a full field of 19 AI riders, place 3 keeps slot 3 and no place (-1) gives slot 19.
        // With 8 bikes the last slot is 7, so place 12 starts from 7.
        gridSlot = place < 0 ? last : std::min(place, last);
        skip = true;
        break;
    }
    default: return false;
    }
    career_starts::AddPlayer(profile, slot, gridSlot);
    RaceSetup::AddSeasonAiEntrants(career_starts::AiRiders(), gridSlot, skip);
    return true;
}

// The challenge comes from the season's own round, and the caller chooses the number within it.
// The table entry supplies the level, which sets the simulation factor, and the identifier, which
// names the folder of its files.
bool StartChallenge(PlayerProfile& profile, i32 slot, i32 number) {
    if (slot < 0 || slot >= i32(ProfileLayout::kSeasonCount)) return false;
    Season& season = profile.record.seasons[slot];
    const i32 round = std::clamp(season.roundIndex, 0, Challenges::kGroups - 1);
    const ChallengeEntry* entry = Challenges::Entry(round, number);
    // An empty table entry is refused like a missing one, before the season or the settings are
    // touched.
    if (!entry || Challenges::EntryIsEmpty(*entry)) return false;
    season.roundState = kChallenge;
    GameSettings::ResetDefaults();
    GameSettings::track.Set(u32(round));
    GameSettings::challengeNumber.Set(number);
    // Levels count from 1 and difficulties from 0, so level 1 uses base 0 and level 4 uses base 3.
    // Level 0 becomes -1, which SetCareerSimulation treats as a base of 0.
    FrontendFlow::SetCareerSimulation(entry->level - 1, season.header[3]);
    RaceSetup::SetTrack(i32(GameSettings::track.Get()), i32(GameSettings::weather.Get()), false, false);
    char path[160];
    std::snprintf(path, sizeof path, "challenges/%s/instances", entry->identifier);
    InstanceVars::fileName.Set(path);
    std::snprintf(path, sizeof path, "challenges/%s/start", entry->identifier);
    GameSettings::startPointFile.Set(path);
    // Runs after the defaults and before the fixed values below, so the mode, race end, laps and
    // messages set here win over whatever the load wrote to them.
    loadChallengeSettings(entry->identifier);
    // Clears bit 0, sets bit 1 and keeps the other bits as they stand after the load: 5 becomes 6.
    GameSettings::startPointFlags.Set((GameSettings::startPointFlags.Get() & ~1) | 2);
    GameSettings::mode.Set(GameSettings::kModeTraining);
    GameSettings::raceEnd.Set(GameSettings::kEndNever);
    GameSettings::numLaps.Set(career_starts::kChallengeLaps);
    GameSettings::storeReplay.Set(false);
    GameSettings::messageLeader.Set(GameSettings::kNever);
    GameSettings::messageCrash.Set(GameSettings::kNever);
    GameSettings::messageFastestLap.Set(GameSettings::kNever);
    GameSettings::messageWinner.Set(GameSettings::kNever);
    GameSettings::noBackwardRiders.Set(false);
    career_starts::AddPlayer(profile, slot, 0);
    // A challenge that names a rider to follow races him, untimed.
    const char* follow = ChallengeVars::followName.Get();
    // A null or empty name means nobody is followed.
    if (follow && follow[0]) {
        for (i32 i = 0; i < Roster::kRiders; ++i) {
            RosterRider* rider = Roster::GetRider(i);
            // The name must match exactly, including case. If no roster rider matches, the player
            // rides alone and the timed setting stays as loaded.
            if (!rider || std::strcmp(rider->Name(), follow) != 0) continue;
            RaceSetup::AddRosterEntrant(rider, 1, 0, kEntrantComputer);
            ChallengeVars::timed.Set(false);
            // Stops at the first match, so at most one computer rider joins.
            break;
        }
    }
    // Done once the entrants are in, so the followed rider's name is covered as well as the
    // player's.
    for (Entrant& e : Entrants::table) e.displayName = e.name;
    return true;
}

}  // namespace CareerStarts
