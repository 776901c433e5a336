// One reward of the game and the condition that earns it. The condition is
// read from the profile each time it is asked (the last race, the best
// times and scores, the current season), the reward from its progress bit,
// so an item keeps no state of its own: it is pending while its condition
// holds and its bit is clear.
#pragma once

#include <string>

#include "core/types.h"

class PlayerProfile;

enum class RewardKind : i32 {
    kNone = 0,
    kCircuit = 1,      // circuit param may be raced
    kLevel1 = 2,       // level 1..3 of circuit param
    kLevel2 = 3,
    kLevel3 = 4,
    kRider = 5,        // roster rider param
    kCheat = 6,        // cheat param
    kExtra = 7,        // extra param of the unlockables menu
    kDifficulty = 8,   // difficulty param (only 4, "legend", has a bit)
    kVideo = 9,        // reward video param
};

enum class ConditionKind : i32 {
    kNone = 0,
    kRacePosition = 1,       // a place at most param in the last race
    kBestTime = 2,           // a best lap on track of at most param (1/60 s)
    kChampionshipPlace = 3,  // a place at most param after the season's last round
    kChampionshipPoints = 4, // at least param points in the season's standings
    kTotalScore = 5,         // the best scores of every circuit add up to param
    kAllChallenges = 6,      // every challenge of the table done in the season
};

struct UnlockableItem {
    static constexpr i32 kModeTimeTrial = 7;

    RewardKind rewardKind = RewardKind::kNone;
    i32 rewardParam = -1;
    ConditionKind conditionKind = ConditionKind::kNone;
    i32 conditionParam = -1;
    i32 track = -1;        // the circuit the condition needs, -1 any
    i32 difficulty = 0;    // the least AI difficulty, 0 any
    i32 mode = 0;          // a "game/mode" value, 0 any
    u8 championship = 0;   // earned in championship seasons (lists only)

    bool IsGranted(const PlayerProfile& profile) const;
    bool IsConditionMet(const PlayerProfile& profile, i32 lastTrack) const;
    // Listed by the screens for a circuit, mode, difficulty and season flag:
    // never once granted, never a race-position item for time trial.
    bool Matches(const PlayerProfile& profile, i32 askedTrack, i32 askedMode, i32 askedDifficulty,
                 bool askedChampionship) const;
    void Grant(PlayerProfile& profile) const;

    // The parameter of a circuit, video or extra reward; -1 for the others.
    i32 TrackReward() const;
    i32 VideoId() const;
    i32 ExtraId() const;

    // Texts, in the language loaded: the condition and the reward (with the
    // circuit and mode when withDetails), the reward's short name, and the
    // message shown when a player earns it.
    std::string Describe(bool withDetails) const;
    std::string RewardName() const;
    std::string Announcement(const char* playerName, i32 activePlayers) const;
    // The reward alone, as Describe ends with it.
    std::string RewardText() const;
};
