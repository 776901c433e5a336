// The rules blocks: the six kinds of play's defaults, the packed option
// byte, and the ranges a loaded block is brought into.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "career_fixture.h"

namespace {

using CareerTest::Fixture;

class ModeDefaults : public Fixture {};

TEST_F(ModeDefaults, TheSixBlocksAreTheCommonDefaultsWithTheirOwnChanges) {
    // bytes 0, 1, 2, 3, 75, 76, 77, 78, 81, 82, 83, 84 of each block.
    const u32 at[] = {0, 1, 2, 3, 75, 76, 77, 78, 81, 82, 83, 84};
    const std::vector<std::vector<u8>> expected = {
        {0, 0, 0, 0, 0, 0, 0, 10, 2, 2, 1, 0},
        {1, 4, 0, 0, 0, 0, 0, 10, 2, 0, 2, 0},
        {1, 4, 0, 0, 100, 100, 100, 5, 4, 1, 3, 0},
        {2, 4, 3, 3, 0, 0, 0, 10, 2, 5, 2, 1},
        {2, 4, 3, 3, 0, 0, 0, 10, 0, 5, 2, 2},
        {1, 4, 0, 0, 0, 0, 0, 10, 2, 0, 1, 3},
    };
    const char* names[] = {"Standard Race", "Quick Race", "Endurance", "Tag", "Stunt", "Qualifying"};
    const SavedSettings::Record& r = SavedSettings::game.record;
    for (u32 block = 0; block < 6; ++block) {
        std::vector<u8> got;
        for (u32 byte : at) got.push_back(r.modes[block].bytes[byte]);
        EXPECT_EQ(got, expected[block]) << block;
        EXPECT_STREQ(r.modes[block].name, names[block]);
        EXPECT_EQ(r.modes[block].named, 1u);
        EXPECT_EQ(std::vector<i32>(std::begin(r.modes[block].weights), std::end(r.modes[block].weights)),
                  (std::vector<i32>{20, 35, 15, 40, 15, 500, 500, 150, 150, 80, 100}));
        // Every other byte of the event part is 0.
        for (u32 b = 0; b < ModeSettings::kEventByteCount; ++b) {
            if (std::find(std::begin(at), std::end(at), b) == std::end(at)) {
                EXPECT_EQ(r.modes[block].bytes[b], 0) << b;
            }
        }
    }
    // The presets are unnamed defaults; block 0 is the current race options.
    for (u32 block = 6; block < 14; ++block) EXPECT_TRUE(r.modes[block] == ModeSettings::FromName(nullptr)) << block;
    EXPECT_TRUE(SavedSettings::currentRules == r.modes[0]);
}

TEST(ModeSettingsByte, PacksFourChoicesAndReadsThemBack) {
    for (u32 a = 0; a < 17; ++a) {
        for (u32 b = 0; b < 3; ++b) {
            for (u32 c = 0; c < 2; ++c) {
                for (u32 d = 0; d < 2; ++d) {
                    const u8 byte = ModeSettingsByte::Pack(a, b, c, d);
                    EXPECT_EQ(ModeSettingsByte::GetModeIndex(byte), a);
                    EXPECT_EQ(ModeSettingsByte::GetChoice(byte), b);
                    EXPECT_EQ(ModeSettingsByte::GetFlagB(byte), c);
                    EXPECT_EQ(ModeSettingsByte::GetFlagA(byte), d);
                }
            }
        }
    }
}

TEST(ModeSettingsSanitize, ChoicesRacesAndCountsComeIntoRangeAndTheNameEnds) {
    ModeSettings m = ModeSettings::FromName("x");
    const ModeSettings good = m;
    std::vector<std::string> notes;
    m.Sanitize("block", &notes);
    EXPECT_TRUE(m == good);
    EXPECT_TRUE(notes.empty());

    m.bytes[0] = 3;     // three circuit choices
    m.bytes[1] = 200;   // five weathers
    m.bytes[84] = 4;    // four kinds
    m.bytes[4] = 255;   // circuit 21
    m.bytes[72] = 90;   // more races than the list holds
    m.bytes[73] = 80;
    std::fill(std::begin(m.name), std::end(m.name), 'a');
    m.Sanitize("block", &notes);
    EXPECT_EQ(m.bytes[0], 2);
    EXPECT_EQ(m.bytes[1], 4);
    EXPECT_EQ(m.bytes[84], 3);
    EXPECT_EQ(ModeSettingsByte::GetModeIndex(m.bytes[4]), 16u);
    EXPECT_EQ(ModeSettingsByte::GetChoice(m.bytes[4]), ModeSettingsByte::GetChoice(255));
    EXPECT_EQ(m.bytes[72], 68);
    EXPECT_EQ(m.bytes[73], 67);
    EXPECT_EQ(m.name[119], 0);
    EXPECT_EQ(notes.size(), 7u);
    m.bytes[72] = 0;
    m.bytes[73] = 3;
    m.Sanitize("block", nullptr);
    EXPECT_EQ(m.bytes[73], 0);
}

}  // namespace

namespace race_list {

// Draws a test controls: the circuits (and variants) open, the weather the
// setting names, and a fixed stream of random numbers.
u32 g_open = 0;          // bit circuit: the circuit open
u32 g_variantsOpen = 0;  // bit circuit: both its variants (and the pair) open
std::vector<u32> g_numbers;
size_t g_next = 0;

bool Unlocked(i32 circuit, i32 kind) {
    const u32 bit = 1u << circuit;
    return kind == 0 ? (g_open & bit) != 0 : (g_variantsOpen & bit) != 0;
}
i32 Weather(i32 setting, i32) { return setting <= 2 ? setting : 1; }
u32 Next() { return g_numbers.empty() ? 0 : g_numbers[g_next++ % g_numbers.size()]; }
const ModeSettings::RaceDraws kDraws = {Unlocked, Weather, Next};

std::vector<u32> Circuits(const ModeSettings& m) {
    std::vector<u32> out;
    for (u32 i = 0; i < m.bytes[ModeSettings::kRaceCount]; ++i) {
        out.push_back(ModeSettingsByte::GetModeIndex(m.bytes[ModeSettings::kFirstRace + i]));
    }
    return out;
}

}  // namespace race_list

// The race list an event's choices build: the one circuit (another when it
// is locked), the unlocked circuits in order, shuffled again at every
// build, and each race once more with a variant on for "both".
TEST(ModeSettingsRaceList, IsBuiltFromTheChoicesAndShuffledAgainEachTime) {
    using namespace race_list;
    g_open = (1u << 1) | (1u << 3) | (1u << 7) | (1u << 9) | (1u << 12);
    g_variantsOpen = 1u << 3;
    g_numbers = {7, 1, 12, 5, 3, 9, 2, 14, 6, 11, 4, 8, 13, 10};
    g_next = 0;
    ModeSettings m = ModeSettings::FromName(nullptr);
    m.bytes[1] = 0;  // sunny
    m.bytes[ModeSettings::kCurrentRace] = 2;
    m.Apply(kDraws);
    EXPECT_EQ(Circuits(m), (std::vector<u32>{1, 3, 7, 9, 12})) << "every unlocked circuit in order";
    EXPECT_EQ(m.bytes[ModeSettings::kCurrentRace], 0);

    // Shuffled: the same circuits, in another order at every build.
    m.bytes[0] = 2;
    m.Apply(kDraws);
    const std::vector<u32> first = Circuits(m);
    g_numbers = {3, 8, 1, 6, 2, 13, 9, 4, 11, 5, 10, 7};
    g_next = 0;
    m.Apply(kDraws);
    const std::vector<u32> second = Circuits(m);
    for (const std::vector<u32>* list : {&first, &second}) {
        std::vector<u32> sorted = *list;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, (std::vector<u32>{1, 3, 7, 9, 12}));
    }
    EXPECT_NE(first, second) << "a series that starts again is shuffled again";

    // Variant c "both": every race again with c on, where the players have it.
    m.bytes[0] = 1;
    m.bytes[2] = 2;
    m.Apply(kDraws);
    ASSERT_EQ(Circuits(m), (std::vector<u32>{1, 3, 7, 9, 12, 3}));
    EXPECT_EQ(ModeSettingsByte::GetFlagB(m.bytes[ModeSettings::kFirstRace + 5]), 1u);
    EXPECT_EQ(ModeSettingsByte::GetFlagB(m.bytes[ModeSettings::kFirstRace + 1]), 0u);

    // One circuit: the packed race itself, or circuit 4 when it is locked.
    m.bytes[0] = 0;
    m.bytes[2] = 0;
    m.bytes[ModeSettings::kFirstRace] = ModeSettingsByte::Pack(7, 2, 0, 0);
    m.Apply(kDraws);
    ASSERT_EQ(m.bytes[ModeSettings::kRaceCount], 1);
    EXPECT_EQ(m.bytes[ModeSettings::kFirstRace], ModeSettingsByte::Pack(7, 2, 0, 0));
    m.bytes[ModeSettings::kFirstRace] = ModeSettingsByte::Pack(8, 1, 0, 0);
    m.Apply(kDraws);
    EXPECT_EQ(Circuits(m), (std::vector<u32>{4}));
    // A variant the players lack drops the race.
    m.bytes[ModeSettings::kFirstRace] = ModeSettingsByte::Pack(7, 0, 1, 0);
    m.Apply(kDraws);
    EXPECT_EQ(m.bytes[ModeSettings::kRaceCount], 0);
}
