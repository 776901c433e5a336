/*
 * Gives a new profile its starting values and converts between packed words and their fields.
 * SetDefaults resets the progress bits and then reads them back to choose the rider, so the
 * starting rider follows from what is unlocked. The conversions keep no state, and packing cuts an
 * oversized value to its field without reporting it.
 */
#include "career/profile_record.h"

#include <algorithm>

#include "career/record_bytes.h"
#include "race/state/setup_word.h"

const i32 kDefaultBindings[ProfileRecord::kBindings] = {5, 6, 0, 9, 2, 1, 7, 4, 8, 3, 2, 1, 11, 10, 12, 13, 14, 15};

namespace {

// The rider and extra bits must match career/progress.h, or a new profile would open other entries
// than the ones tested there.
constexpr u32 kFirstRiderBit = 68;
constexpr u32 kRosterRiders = 22;
constexpr u32 kFirstExtraBit = 105;
constexpr u32 kStartCircuits[] = {0, 1, 2};
constexpr u32 kFirstOpenRider = 5;

}  // namespace

BikeSetupFields BikeSetupFields::Unpack(u16 word) {
    BikeSetupFields f;
    f.a = word & 3;
    f.b = (word >> 2) & 3;
    f.c = (word >> 4) & 15;
    f.d = (word >> 8) & 15;
    f.e = (word >> 12) & 15;
    return f;
}

void BikeSetup::Unpack(u16 word, f32 (&values)[kValues]) { SetupWord::Values(word, values); }

// Builds the word from the highest field down. The defaults 0, 1, 5, 5, 5 give 85, 1365, 5461 and
// finally 21844, which is kDefaultWord.
u16 BikeSetupFields::Pack() const {
    return u16((((((u32(e) & 15) * 16 + (u32(d) & 15)) * 16 + (u32(c) & 15)) * 4 + (u32(b) & 3)) * 4) +
               (u32(a) & 3));
}

void ProgressBits::Set(u32 bit, bool on) {
    // Keeps the index inside the six words; Progress relies on this when it passes kNoBit.
    if (bit >= 192) return;
    words[bit / 32] &= ~(1u << (bit % 32));
    if (on) words[bit / 32] |= 1u << (bit % 32);
}

void ProgressBits::Reset() {
    std::fill(std::begin(words), std::end(words), 0u);
    for (u32 circuit : kStartCircuits) Set(circuit, true);
    for (u32 rider = kFirstOpenRider; rider < kRosterRiders; ++rider) Set(kFirstRiderBit + rider, true);
    Set(kFirstExtraBit, true);
}

// An own rider with style 3 and ratings 1, 0, 0, 0 gives 1 + 6 + 256 = 263; roster identity 5
// gives 10. bikeData is not stored.
u32 PackRider(const RaceRider& rider) {
    if (rider.identity < 0) {
        u32 word = 1u | (rider.numberStyle & 0x7Fu) << 1;
        for (u32 i = 0; i < 4; ++i) word |= (u32(rider.ratings[i]) & 0x3Fu) << (8 + 6 * i);
        return word;
    }
    return (u32(rider.identity) & 0x7Fu) << 1;
}

void ProfileRecord::SetDefaults(Random* random) {
    RecordBytes::SetText(name, nullptr);
    byte120 = 0;
    word124 = 0;
    std::fill(std::begin(words128), std::end(words128), 0);
    std::fill(std::begin(bestTimes), std::end(bestTimes), BestTime{});
    std::fill(std::begin(ownBestTimes), std::end(ownBestTimes), BestTime{});
    std::fill(std::begin(bestScores), std::end(bestScores), BestScore{});
    option692 = 2;
    option696 = 4;
    nameDisplay = 2;
    playerAssist = 1;
    option708 = 100;
    rumble = 2;
    cameraType = 0;
    singleRace = SingleRaceChoices{};
    arcade = ArcadeChoices{};
    timeTrial = TimeTrialChoices{};
    for (Season& season : seasons) season = Season::Make(random);
    seasonCounter = -1;
    currentSeason = -1;
    controlMode = 0;
    controlOption = 4;
    std::copy(std::begin(kDefaultBindings), std::end(kDefaultBindings), bindings);
    option144580 = 1;
    // One minus the answer of a start-up question of the platform that this
    // one does not ask: taken as 0.
    option144584 = 1;
    for (BikeSetup& setup : bikeSetups) setup = BikeSetup{};
    RecordBytes::SetText(bikeSetups[0].name, "Default");
    std::fill(std::begin(miniGameScores), std::end(miniGameScores), BestScore{});
    // Must come before the search below: bits 68 to 72 are then clear and 73 is set, so
    // chosenRider becomes 5.
    progress.Reset();
    // The first rider a new profile may choose.
    chosenRider = kNoRider;
    for (u32 rider = 0; rider < kRosterRiders; ++rider) {
        if (!progress.Get(kFirstRiderBit + rider)) continue;
        chosenRider = i32(rider);
        break;
    }
}
