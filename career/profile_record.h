// The saved part of a player's profile (148568 bytes in the file "profile"
// of the player's save folder): the name, best times and scores per
// circuit, options, pad bindings, ten championship seasons, 32 named bike
// set-ups, the mini-games' best scores and the progress bits. The byte
// layout is in career/record_layout.h.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "career/record_layout.h"
#include "career/season_record.h"
#include "core/types.h"
#include "race/state/setup_word.h"

// A best time: set and new flags, the time in 1/60 s (-1: none) and the
// rider it was set with (see PackRider).
struct BestTime {
    u8 set = 0;
    u8 isNew = 0;
    i32 time = -1;
    u32 rider = 0;

    friend bool operator==(const BestTime&, const BestTime&) = default;
};

struct BestScore {
    u8 set = 0;
    u8 isNew = 0;
    i32 score = -1;

    friend bool operator==(const BestScore&, const BestScore&) = default;
};

// A bike set-up: five fields packed into 16 bits, a 2, b 2, c 4, d 4, e 4
// bits from the lowest.
struct BikeSetupFields {
    i32 a = 0, b = 1, c = 5, d = 5, e = 5;

    static BikeSetupFields Unpack(u16 word);
    // Each field cut to its width.
    u16 Pack() const;

    friend bool operator==(const BikeSetupFields&, const BikeSetupFields&) = default;
};

struct BikeSetup {
    static constexpr u16 kDefaultWord = 0x5554;
    static constexpr u32 kValues = SetupWord::kValues;
    char name[120] = {};
    u16 word = kDefaultWord;

    // The five slider positions of a set-up word.
    static BikeSetupFields UnpackWord(u16 word) { return BikeSetupFields::Unpack(word); }
    // The set-up as the bike reads it, each -1..1: a - 1 (tyres), (c - 5) x
    // 0.2, (d - 5) x 0.2 and (e - 5) x 0.2 (front and back suspension,
    // wheelbase), b - 1 (gearing).
    static void Unpack(u16 word, f32 (&values)[kValues]);

    friend bool operator==(const BikeSetup&, const BikeSetup&) = default;
};

// The 192 unlock bits of a profile (bit b in word b / 32).
struct ProgressBits {
    u32 words[ProfileLayout::kProgressWords] = {};

    bool Get(u32 bit) const { return bit < 192 && (words[bit / 32] >> (bit % 32) & 1u) != 0; }
    void Set(u32 bit, bool on);
    // A new profile's set: circuits 0, 1 and 2, riders 5..21, extra 0.
    void Reset();

    friend bool operator==(const ProgressBits&, const ProgressBits&) = default;
};

// The set-up screens' remembered choices of a single race, an arcade race
// and a time trial (track -1: none yet; variants bit 0 mirrored, bit 1
// reversed; cheats the packed cheat word of track/cheats.h).
struct SingleRaceChoices {
    i32 track = -1, weather = 0, difficulty = 0, raceLength = 2, simulation = 0, word740 = 0, word744 = 0,
        variants = 0;
    u16 cheats = 0;
    friend bool operator==(const SingleRaceChoices&, const SingleRaceChoices&) = default;
};
struct ArcadeChoices {
    i32 track = -1, weather = 0, difficulty = 0, simulation = 0, variants = 0;
    u16 cheats = 0;
    friend bool operator==(const ArcadeChoices&, const ArcadeChoices&) = default;
};
struct TimeTrialChoices {
    i32 track = -1, weather = 0;
    i32 ghostRider = 1;  // 1: the ghosts are shown (0: they ride unseen)
    i32 variants = 0;
    u16 cheats = 0;
    i32 simulation = 0;  // percent, 0..100 (saved in 16 bits)
    friend bool operator==(const TimeTrialChoices&, const TimeTrialChoices&) = default;
};

// The rider a best time was set with, as one word: bit 0 set for the
// player's own rider, whose number style is in bits 1-7 and its four
// ratings in bits 8-13, 14-19, 20-25 and 26-31; a roster rider's identity in
// bits 1-7. Each value is cut to its field.
struct RaceRider {
    i32 identity = -10000;  // negative: the player's own rider
    u32 numberStyle = 0;
    i32 ratings[4] = {0, 0, 0, 0};
    i32 bikeData = 0;
};
u32 PackRider(const RaceRider& rider);

struct ProfileRecord {
    static constexpr u32 kCircuits = ProfileLayout::kCircuitCount;
    static constexpr u32 kBindings = ProfileLayout::kBindingCount;
    static constexpr i32 kNoRider = -10000;

    char name[ProfileLayout::kNameSize] = {};
    u8 byte120 = 0;
    u32 word124 = 0;
    i32 words128[5] = {};
    BestTime bestTimes[kCircuits];     // posted to the scoreboards
    BestTime ownBestTimes[kCircuits];  // kept in the profile only
    BestScore bestScores[kCircuits];
    i32 option692 = 2;
    i32 option696 = 4;
    i32 nameDisplay = 2;   // 0 none, 1 human riders' names, 2 also the computer riders'
    i32 playerAssist = 1;
    i32 option708 = 100;
    i32 rumble = 2;        // 0..10
    i32 cameraType = 0;
    SingleRaceChoices singleRace;
    ArcadeChoices arcade;
    TimeTrialChoices timeTrial;
    Season seasons[ProfileLayout::kSeasonCount];
    i32 seasonCounter = -1;  // the identity of the next season begun
    i32 currentSeason = -1;  // -1..9
    i32 chosenRider = kNoRider;
    i32 controlMode = 0;     // 1: the alternative control scheme
    i32 controlOption = 4;
    i32 bindings[kBindings] = {};
    i32 option144580 = 1;
    i32 option144584 = 1;
    BikeSetup bikeSetups[ProfileLayout::kBikeSetupCount];
    BestScore miniGameScores[ProfileLayout::kMiniGameCount];  // speed, pinball, fish, cupid x3
    ProgressBits progress;

    // Every saved field's default; the seasons' riders draw their
    // nationalities from the generator, slot by slot.
    void SetDefaults(Random* random);

    friend bool operator==(const ProfileRecord&, const ProfileRecord&) = default;
};

// The bindings of a fresh profile, by pad control.
extern const i32 kDefaultBindings[ProfileRecord::kBindings];

namespace ProfileBytes {
using Bytes = std::array<u8, ProfileLayout::kSize>;
void Encode(const ProfileRecord& record, u8* out);
void Decode(const u8* in, ProfileRecord* record);
// Ends every text and brings every index into its range (the current
// season, bindings, rumble and name display, the set-up screens' tracks,
// weathers and difficulties, and each season's own); each change is
// described in notes when notes is not null.
void Sanitize(ProfileRecord* record, std::vector<std::string>* notes);
}  // namespace ProfileBytes
