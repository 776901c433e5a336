// The progress bits by meaning: a new profile's set, circuit levels that
// open their circuit, and the debug variable that opens everything without
// touching the stored bits.
#include <gtest/gtest.h>

#include "career/player_profiles.h"
#include "career/profile_record.h"
#include "career/progress.h"
#include "core/tweak/tweak_file.h"
#include "tests/support/tweak_values_guard.h"

namespace {

// Checks the progress bits against their bit numbers, and the order in which settings and players'
// progress decide whether a circuit is open. NewProfileBits gives the set a new profile starts
// with, while the setter test begins with default-constructed bits. The Test functions of Progress
// consult a debug variable besides the bits they are given, so their answers also depend on tweak
// values. PlayerProfiles::IsUnlocked puts two game settings ahead of the profiles, which are
// signed on first.
ProgressBits NewProfileBits() {
    ProgressBits bits;
    bits.Reset();
    return bits;
}

TEST(ProgressBitsTest, ANewProfileOpensCircuits0To2Riders5To21AndExtra0) {
    const ProgressBits bits = NewProfileBits();
    for (i32 c = 0; c < Progress::kCircuits; ++c) {
        EXPECT_EQ(Progress::TestTrackFlag(bits, c, 0), c <= 2) << "circuit " << c;
        for (i32 level = 1; level < Progress::kLevels; ++level) EXPECT_FALSE(Progress::TestTrackFlag(bits, c, level));
    }
    for (i32 r = 0; r < Progress::kRiders; ++r) EXPECT_EQ(Progress::TestRider(bits, r), r >= 5) << "rider " << r;
    for (i32 n = 0; n < Progress::kCheats; ++n) EXPECT_FALSE(Progress::TestCheat(bits, n));
    for (i32 e = 0; e < Progress::kExtras; ++e) EXPECT_EQ(Progress::TestExtra(bits, e), e == 0) << "extra " << e;
    EXPECT_FALSE(Progress::TestLegend(bits));
    for (i32 v = 0; v < Progress::kVideos; ++v) EXPECT_FALSE(Progress::TestVideo(bits, v));
}

TEST(ProgressBitsTest, ALevelOfAClosedCircuitOpensTheCircuitAndClearingItLeavesItOpen) {
    ProgressBits bits = NewProfileBits();
    ASSERT_FALSE(Progress::TestTrackFlag(bits, 9, 0));
    Progress::SetTrackFlag(bits, 9, 2, true);
    EXPECT_TRUE(Progress::TestTrackFlag(bits, 9, 0));
    EXPECT_TRUE(Progress::TestTrackFlag(bits, 9, 2));
    // Each level has a run of 17 bits, one per circuit, so level 2 of circuit 9 is bit 9 + 2 * 17
    // = 43.
    EXPECT_TRUE(bits.Get(9 + 34));
    Progress::SetTrackFlag(bits, 9, 2, false);
    EXPECT_FALSE(Progress::TestTrackFlag(bits, 9, 2));
    EXPECT_TRUE(Progress::TestTrackFlag(bits, 9, 0));
}

TEST(ProgressBitsTest, EachSetterWritesItsOwnBit) {
    struct Case {
        const char* what;
        void (*set)(ProgressBits&);
        u32 bit;
    } cases[] = {
        {"rider 3", [](ProgressBits& b) { Progress::SetRider(b, 3, true); }, 71},
        {"cheat 14", [](ProgressBits& b) { Progress::SetCheat(b, 14, true); }, 104},
        {"extra 5", [](ProgressBits& b) { Progress::SetExtra(b, 5, true); }, 110},
        {"legend", [](ProgressBits& b) { Progress::SetLegend(b, true); }, 111},
        {"video 34", [](ProgressBits& b) { Progress::SetVideo(b, 34, true); }, 146},
        {"circuit 16 level 3", [](ProgressBits& b) { Progress::SetTrackFlag(b, 16, 3, true); }, 67},
    };
    for (const Case& c : cases) {
        ProgressBits bits;
        c.set(bits);
        // Looks only at the named bit, because a level above 0 also opens its circuit: the last
        // case sets bit 16 besides bit 67.
        EXPECT_TRUE(bits.Get(c.bit)) << c.what;
    }
    // Indexes outside their ranges name no bit.
    ProgressBits bits;
    // Unchecked, these indexes would land on a neighbour's bit. Riders start at bit 68, so rider
    // 22 would be bit 90, which is cheat 0; circuit 17 level 0 would be bit 17, which is circuit 0
    // level 1; and circuit 0 level 4 would be bit 68, which is rider 0.
    Progress::SetRider(bits, 22, true);
    Progress::SetCheat(bits, -1, true);
    Progress::SetTrackFlag(bits, 17, 0, true);
    Progress::SetTrackFlag(bits, 0, 4, true);
    Progress::SetVideo(bits, 80, true);
    EXPECT_EQ(bits, ProgressBits{});
    EXPECT_FALSE(Progress::TestRider(bits, 22));
}

TEST(ProgressBitsTest, TheDebugVariableAnswersTrueWithoutChangingTheBits) {
    TestSupport::TweakValuesGuard guard{"debugcheat/"};
    const ProgressBits bits = NewProfileBits();
    // The copy shows that the variable changes the answers alone, so turning it off brings back
    // the new profile's: rider 0 closed, rider 5 open.
    const ProgressBits before = bits;
    Tweak::ApplyLine("debugcheat/kiajkezrdurvt=on", false, false);
    EXPECT_TRUE(Progress::TestTrackFlag(bits, 16, 3));
    EXPECT_TRUE(Progress::TestRider(bits, 0));
    EXPECT_TRUE(Progress::TestCheat(bits, 7));
    EXPECT_TRUE(Progress::TestExtra(bits, 4));
    EXPECT_TRUE(Progress::TestLegend(bits));
    EXPECT_TRUE(Progress::TestVideo(bits, 20));
    EXPECT_EQ(bits, before);
    Tweak::ApplyLine("debugcheat/kiajkezrdurvt=off", false, false);
    EXPECT_FALSE(Progress::TestRider(bits, 0));
    EXPECT_TRUE(Progress::TestRider(bits, 5));
}

// Whether a circuit's level is open: "game/unlock_tracks" opens all of
// them, "game/debug_unlock_tracks" exactly the first circuit's first three,
// and otherwise the unlocks of the players signed on decide (two guests
// with a new profile's: circuits 0 to 2, no level above 0).
TEST(ProgressBitsTest, TheUnlockSettingsComeBeforeThePlayersUnlocks) {
    TestSupport::TweakValuesGuard guard{"game/", "debugcheat/"};
    const char* const guests[PlayerProfiles::kCount] = {"", "", nullptr, nullptr};
    PlayerProfiles::SignOn(guests, 0);
    ASSERT_EQ(PlayerProfiles::activeCount, 2);
    // The debug setting replaces the players' unlocks instead of adding to them: circuit 1 is open
    // to a new profile but closed here. With both settings on, unlock_tracks wins, as the debug
    // one alone would refuse circuit 16 level 3.
    struct Case {
        bool all, debug;
        i32 circuit, kind;
        bool open;
    } const cases[] = {
        {false, false, 2, 0, true}, {false, false, 3, 0, false}, {false, false, 0, 1, false},
        {false, true, 0, 0, true},  {false, true, 0, 2, true},   {false, true, 0, 3, false},
        {false, true, 1, 0, false}, {true, true, 16, 3, true},   {true, false, 5, 0, true},
    };
    for (const Case& c : cases) {
        // Both settings are written for every case, also when 0, so neither carries over from the
        // row before.
        Tweak::ApplyLine(c.all ? "game/unlock_tracks=1" : "game/unlock_tracks=0", false, false);
        Tweak::ApplyLine(c.debug ? "game/debug_unlock_tracks=1" : "game/debug_unlock_tracks=0", false, false);
        EXPECT_EQ(PlayerProfiles::IsUnlocked(c.circuit, c.kind), c.open)
            << "all " << c.all << " debug " << c.debug << " circuit " << c.circuit << " kind " << c.kind;
    }
    // The profiles and their count outlive the test, so the sign-on is undone here by hand.
    for (i32 i = 0; i < PlayerProfiles::kCount; ++i) PlayerProfiles::Get(i).Reset();
    PlayerProfiles::activeCount = 0;
}

}  // namespace
