// The roster and the rider selection's list.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "career/progress.h"
#include "career/roster.h"
#include "career/roster_assets.h"
#include "core/files/file_system.h"
#include "core/memory/memory_context.h"
#include "career_fixture.h"
#include "race/state/entrant.h"
#include "tests/support/recording_graphics.h"
#include "tests/support/tweak_values_guard.h"

namespace {

class RosterList : public CareerTest::Fixture {
protected:
    PlayerProfile& profile = PlayerProfiles::Get(0);
    // The flag test switches this value on and does not switch it back itself; that is left to the
    // guard.
    TestSupport::TweakValuesGuard guard_{"game/unlock_all_riders"};

    // The kinds of the list, with the roster index or -slot-1 of each line.
    std::string Shape(u32 flags) {
        Roster::Selectable list[Roster::kSelectableMax];
        const i32 n = Roster::BuildSelectableList(profile, list, flags);
        std::string s;
        for (i32 i = 0; i < n; ++i) {
            // Each line becomes its kind, then "s" for a created rider or "r" for one of the
            // roster, then a space. The last line has its space too, so the expected strings also
            // end in one.
            s += std::to_string(list[i].kind);
            s += list[i].rider->IsCreatedRider() ? "s" : "r";
            s += ' ';
        }
        return s;
    }
};

TEST(Roster, TwentyTwoRidersWithTheirOwnKeysNumbersAndNames) {
    RosterRider* riders[Roster::kRiders];
    ASSERT_EQ(Roster::ListAll(riders), 22);
    std::set<std::string> keys, names;
    std::set<i32> numbers;
    for (i32 i = 0; i < Roster::kRiders; ++i) {
        EXPECT_EQ(riders[i]->Identifier(), i);
        EXPECT_FALSE(riders[i]->IsCreatedRider());
        char key[24];  // room for any int the format could print
        // Identifiers count from 0 and keys from 1: index 0 is rider01 and index 21 is rider22.
        std::snprintf(key, sizeof key, "rider%02d", int(i + 1));
        EXPECT_STREQ(riders[i]->Key(), key);
        EXPECT_TRUE(names.insert(riders[i]->Name()).second);
        EXPECT_TRUE(numbers.insert(riders[i]->RaceNumber()).second);
        EXPECT_STRNE(riders[i]->TeamName(), "");
        EXPECT_EQ(riders[i]->Stats().level[2], 50);
        Entrant e;
        riders[i]->FillEntrant(&e);
        EXPECT_STREQ(e.riderName, riders[i]->Name());
        EXPECT_STRNE(e.model, "");
        EXPECT_EQ(e.ratings[1], riders[i]->Stats().rating[1]);
    }
    EXPECT_EQ(Roster::GetRider(22), nullptr);
    EXPECT_EQ(Roster::GetRider(-1), nullptr);
}

TEST_F(RosterList, FlagCombinationsWithAndWithoutAllRidersOpen) {
    // Season 2 becomes the one season with a rider in it. It gives the single "0s" line, and with
    // kFreeSeasons it is the third of ten lines, the other nine having kind 2.
    profile.record.seasons[2].free = 0;
    profile.record.seasons[2].rider.identity = -4;
    const std::string locked = "1r 1r 1r 1r 1r ";
    std::string open;
    for (i32 i = 0; i < 17; ++i) open += "0r ";
    struct Case {
        u32 flags;
        std::string want;
    } cases[] = {
        {0, locked + "0s " + open},
        {Roster::kNoLocked, "0s " + open},
        {Roster::kNoOpen | Roster::kNoSeasons, locked},
        {Roster::kNoLocked | Roster::kNoOpen, "0s "},
        {Roster::kNoLocked | Roster::kNoOpen | Roster::kFreeSeasons, "2s 2s 0s 2s 2s 2s 2s 2s 2s 2s "},
    };
    for (const Case& c : cases) EXPECT_EQ(Shape(c.flags), c.want) << c.flags;

    // With all riders open the five locked lines, which stood ahead of the created rider, move
    // into the open group: 5 + 17 = 22 lines of kind 0 after it.
    Tweak::ApplyLine("game/unlock_all_riders=on", false, false);
    std::string all;
    for (i32 i = 0; i < 22; ++i) all += "0r ";
    EXPECT_EQ(Shape(0), "0s " + all);
    EXPECT_EQ(Shape(Roster::kNoSeasons), all);
}

TEST_F(RosterList, TheFirstOpenLineIsTheDefaultRiderAndAPlayersRiderIsNegative) {
    Roster::Selectable list[Roster::kSelectableMax];
    const i32 n = Roster::BuildSelectableList(profile, list, 0);
    i32 first = -1;
    for (i32 i = 0; i < n && first < 0; ++i) {
        if (list[i].kind == 0) first = i;
    }
    // Stops here when no open line was found, since first would then still be -1 and index outside
    // the list.
    ASSERT_GE(first, 0);
    EXPECT_EQ(list[first].rider->Identifier(), profile.record.chosenRider);

    // The rider is fetched before the record changes, and the identity and style written later
    // must show through it: it reads the profile's record, not a copy taken here.
    PlayerRider* rider = Roster::SeasonRider(profile, 0);
    profile.record.seasons[0].rider.identity = -7;
    EXPECT_LT(rider->Identifier(), 0);
    rider->SetRaceNumber(7);
    EXPECT_STREQ(profile.record.seasons[0].rider.number.code, "07");
    EXPECT_EQ(rider->RaceNumber(), 7);
    rider->SetName("Ann Rider");
    Entrant e;
    rider->FillEntrant(&e);
    EXPECT_STREQ(e.riderName, "Ann Rider");
    // A stored style beyond the range is brought back to 8 instead of being handed on as 900.
    profile.record.seasons[0].rider.number.style = 900;
    EXPECT_EQ(rider->NumberStyle(), 8);
    EXPECT_EQ(Roster::SeasonRider(profile, 10), nullptr);
}

}  // namespace

namespace roster_assets_test {

// The frontend's roster pictures, from the data our generators built.
TEST(RosterAssets, AllSixtySixPicturesAreFoundInTheBuiltData) {
    FileSystem::SetProgramFolder(VELKOR_BINARY_DIR);
    FileSystem::Start();
    TestSupport::EnsureSharedGraphics();
    const auto depth = Mem::MainContext().Depth();
    Mem::MainContext().Push(0);
    // 66 is three pictures for each of the 22 riders; the loop below looks at two of the three,
    // face and logo.
    EXPECT_EQ(Roster::LoadFrontendAssets("data(noassert)|"), 66);
    for (i32 i = 0; i < Roster::kRiders; ++i) {
        EXPECT_NE(Roster::Pictures(i).face, nullptr) << i;
        EXPECT_NE(Roster::Pictures(i).logo, nullptr) << i;
    }
    RosterRider* sorted[Roster::kRiders];
    ASSERT_EQ(Roster::ByNumberKey(sorted), 22);
    for (i32 i = 1; i < Roster::kRiders; ++i) EXPECT_LT(sorted[i - 1]->RaceNumber(), sorted[i]->RaceNumber());
    // The roster drops its pictures while the memory contexts are still pushed; the loop after it
    // pops down to the depth noted above, however many contexts loading has added.
    Roster::ForgetFrontendAssets();
    while (Mem::MainContext().Depth() > depth) Mem::MainContext().Pop();
    FileSystem::ClearMounts();
    FileSystem::SetProgramFolder(nullptr);
}

}  // namespace roster_assets_test
