// One championship season as a player's profile saves it (14368 bytes, ten
// of them in a profile): the season's own rider, its round cycle, the
// challenges done, three tables of 16 rounds x 23 riders, the weather of
// every circuit and the career points. Only the record lives here: what a
// season does between races belongs to the career flow.
#pragma once

#include <string>
#include <vector>

#include "career/record_layout.h"
#include "core/maths/random.h"
#include "core/types.h"

// A rider's race number, nationality (0..41), bike and four (rating, level)
// pairs.
struct RiderStats {
    i32 number = 23;
    i32 nationality = 0;
    i32 bike = 1;
    i32 rating[4] = {0, 0, 0, 0};
    i32 level[4] = {18, 18, 18, 18};

    // The defaults, with a nationality drawn from the generator.
    static RiderStats Init(Random* random);
    // The generator the profiles draw their new riders' nationalities from:
    // its own, so that making a profile never moves the game's shared
    // sequence that races and replays follow. Starts at zero.
    static Random nationalityDraws;

    friend bool operator==(const RiderStats&, const RiderStats&) = default;
};

// A styled key of a player's rider: a style (0..8), three colours and up to
// three characters (the initials, or the race number as two digits).
struct RiderKey {
    static constexpr i32 kStyleCount = 9;
    u32 style = 1;
    u32 colours[3] = {0, 0, 0};
    char code[4] = {};

    friend bool operator==(const RiderKey&, const RiderKey&) = default;
};

struct LiverySlot {
    // The slot's kind: 0 empty, 1 its text, 2..5 a shape.
    static constexpr u32 kKinds = 6;
    u32 kind = 0;
    char text[9] = {};
    u8 colour[4] = {255, 255, 255, 255};
    u8 pair[2] = {0x40, 0x40};
    u8 tail[5] = {};

    friend bool operator==(const LiverySlot&, const LiverySlot&) = default;
};

// The player's own rider of a season. Its identity word is the season's
// identity: always negative, so a negative identity means a player's rider.
struct PlayerRiderRecord {
    char name[120] = {};
    char nickname[120] = {};
    RiderKey initials;
    RiderKey number;
    LiverySlot livery[SeasonLayout::kLiverySlots];
    i32 identity = -1;

    // Name and nickname from the source (none: empty), initials "   ",
    // number "23", both keys in their design's colours, the default livery,
    // identity -1.
    static PlayerRiderRecord Make(const char* source);

    friend bool operator==(const PlayerRiderRecord&, const PlayerRiderRecord&) = default;
};

// A line of a season's tables. A roster rider: its identity and kind 2; a
// player's season rider: the local player index in the low 16 bits and the
// season slot in the high 16 bits of key, kind 1; empty: (-1, 0, -1).
struct StandingsEntry {
    static constexpr i32 kEmpty = 0;
    static constexpr i32 kPlayerRider = 1;
    static constexpr i32 kRosterRider = 2;
    i32 key = -1;
    i32 kind = kEmpty;
    i32 value = -1;

    i32 PlayerIndex() const { return key & 0xFFFF; }
    i32 SeasonSlot() const { return (key >> 16) & 0xFFFF; }
    void SetPlayerIndex(i32 player) { key = i32((u32(key) & 0xFFFF0000u) | (u32(player) & 0xFFFFu)); }
    // Empty, a roster rider 0..21, or a player's rider of player 0..3 and
    // season slot 0..9: an entry that names nothing else is read as empty.
    bool InRange() const;

    friend bool operator==(const StandingsEntry&, const StandingsEntry&) = default;
};

struct Season {
    static constexpr u32 kRounds = SeasonLayout::kRounds;
    static constexpr u32 kGrid = SeasonLayout::kGrid;
    static constexpr u32 kCircuits = 17;
    using Table = StandingsEntry[kRounds][kGrid];

    u32 free = 1;
    i32 header[6] = {0, 2, 10, 0, 0, 0};
    RiderStats stats;
    PlayerRiderRecord rider;  // rider.identity is the season's identity
    i32 roundState = 1;
    i32 roundIndex = 0;
    i32 nextState = 1;
    i32 roundCounter = 0;
    i32 finished = 0;
    i32 number = 0;
    i32 weather[kCircuits][3] = {};
    u8 challengesDone[kCircuits][16] = {};
    // The three tables of a round, one meaning each (career/season_rounds.h
    // fills them):
    // results: every rider's time of the round in 1/60 s; before its race
    // the simulated times and the player's qualifying lap (they give the
    // grid), after it the round's finishing order;
    // standings: the championship's points of every rider after the round;
    // pointsWon: the points each rider won in the round.
    Table results;
    Table standings;
    Table pointsWon;
    i32 careerPoints[kRounds] = {};
    i32 latestGain = 0;
    i32 smallestDifficulty = 4;

    // A free slot: the defaults, a nationality drawn for its rider, season
    // number 0 (the first).
    static Season Make(Random* random);
    // The next season in the slot: number + 1 (after 999, 0), round 1 of
    // state 1, the three tables emptied, smallest difficulty 4.
    void NewSeason();

    void Encode(u8* out) const;
    void Decode(const u8* in);
    // Ends every text and brings the indexes into their ranges.
    void Sanitize(const char* where, std::vector<std::string>* notes);

    friend bool operator==(const Season&, const Season&) = default;
};
