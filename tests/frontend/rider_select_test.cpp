// The rider selection: the badge's contrasting colours, the turntable's
// angle for an entry, the list and its selection, the carousel's edges,
// confirm and delete, and deleting a created rider (its season slot freed
// and the profile saved).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "career/player_profiles.h"
#include "career/progress.h"
#include "career/roster.h"
#include "career/season_cursor.h"
#include "frontend/rider_select.h"
#include "tests/career/career_fixture.h"
#include "tests/support/tweak_values_guard.h"
#include "ui/ui_services.h"

namespace rider_select_test {

using RiderSelect::ColourPair;

TEST(RiderSelectColours, LightenedColoursAndTheFirstPairApartByMoreThan64) {
    // Lighten raises each channel below 0x1E (30) to 0x1E and leaves the others: 0x0A becomes
    // 0x1E, while 0x1E and 0x64 stay.
    EXPECT_EQ(RiderSelect::Lighten(0x0A1E64u), 0x1E1E64u);
    EXPECT_EQ(RiderSelect::Lighten(0x000000u), 0x1E1E1Eu);
    EXPECT_EQ(RiderSelect::Lighten(0xFFFFFFu), 0xFFFFFFu);
    // Only blue differs here, by 0x80 - 0x40 = 64. That is the limit itself, which the fourth case
    // below needs.
    EXPECT_EQ(RiderSelect::Difference(0x404040u, 0x404080u), 64);
    // Pairs are tried in the order first-second, first-third, second-third, on lightened colours,
    // with the channel differences added up. In "second and third" these are 3 * 10 = 30, 3 * 16 =
    // 48 and 3 * 26 = 78, so only the last passes 64. In the last case the raw second and third
    // colours would be 20 + 20 + 27 = 67 apart, but lightened they are 17 apart, so the fallback
    // applies.
    struct Case {
        const char* what;
        u32 colours[3];
        u32 fill, edge;
    } cases[] = {
        {"first and second, lightened", {0xFF0000u, 0x00FF00u, 0x0000FFu}, 0xFF1E1Eu, 0x1EFF1Eu},
        {"first and third: the first two alike once lightened", {0x101010u, 0x141414u, 0xFFFFFFu}, 0x1E1E1Eu,
         0xFFFFFFu},
        {"second and third", {0x505050u, 0x5A5A5Au, 0x404040u}, 0x5A5A5Au, 0x404040u},
        {"exactly 64 apart is not enough: white on black", {0x404040u, 0x404080u, 0x404040u}, 0xFFFFFFu, 0x000000u},
        {"all black: white on black", {0x000000u, 0x000000u, 0x000000u}, 0xFFFFFFu, 0x000000u},
        {"dark colours count from 30", {0x000000u, 0x00002Fu, 0x141414u}, 0xFFFFFFu, 0x000000u},
    };
    for (const Case& c : cases) {
        const ColourPair pair = RiderSelect::PickContrastingColours(c.colours);
        EXPECT_EQ(pair.fill, c.fill) << c.what;
        EXPECT_EQ(pair.edge, c.edge) << c.what;
    }
    // A missing colour array gives the same white on black as colours that are too close.
    const ColourPair none = RiderSelect::PickContrastingColours(nullptr);
    EXPECT_EQ(none.fill, 0xFFFFFFu);
    EXPECT_EQ(none.edge, 0x000000u);
}

TEST(RiderSelectAngle, PiOverTheRidersTimesTheIndexAndFiniteWithOnlyFreeSlots) {
    // The arguments are the index, the number of entries and how many of them are free slots;
    // entry 0 sits at the fixed offset 1.53.
    EXPECT_FLOAT_EQ(RiderSelect::ShowAngle(0, 22, 0), 1.53f);
    EXPECT_FLOAT_EQ(RiderSelect::ShowAngle(11, 22, 0), 3.14159265f / 22.0f * 11.0f + 1.53f);
    // Free slots do not count towards the division: 10 entries with 8 free leave 2 riders, so the
    // step is pi / 2.
    EXPECT_FLOAT_EQ(RiderSelect::ShowAngle(2, 10, 8), 3.14159265f / 2.0f * 2.0f + 1.53f);
    // A career list of ten free slots: no division by zero.
    for (i32 i = 0; i < 10; ++i) EXPECT_TRUE(std::isfinite(RiderSelect::ShowAngle(i, 10, 10))) << i;
    // With no rider left the divisor is held at 1 rather than 10 - 10 = 0, so entry 3 lands at 3 *
    // pi + 1.53.
    EXPECT_FLOAT_EQ(RiderSelect::ShowAngle(3, 10, 10), 3.14159265f * 3.0f + 1.53f);
    EXPECT_TRUE(std::isfinite(RiderSelect::ShowAngle(0, 0, 0)));
}

// Runs the screen against profile 0 and records each cue it plays, so that a test can check for
// silence as well as for sound. The tests differ in which season slots hold a created rider, in
// the unlock tweak and in the flags passed to the screen.
class RiderSelectList : public CareerTest::Fixture {
protected:
    void SetUp() override {
        CareerTest::Fixture::SetUp();
        // The lambda captures nothing, so the record it writes to has to be static, and is
        // therefore emptied for each test.
        UiServices::playCue = [](u32 id) { g_cues.push_back(id); };
        g_cues.clear();
        profile.localIndex = 0;
    }
    void TearDown() override {
        // The hook is global and would otherwise go on recording after this test.
        UiServices::playCue = nullptr;
        CareerTest::Fixture::TearDown();
    }
    // A created rider in season slot s with identity id.
    void Created(i32 s, i32 id) {
        // A slot counts as taken once free is 0. The tests give created riders negative
        // identities, the sign SelectOrCreate's riders also have.
        profile.record.seasons[s].free = 0;
        profile.record.seasons[s].rider.identity = id;
        std::snprintf(profile.record.seasons[s].rider.name, 120, "Own %d", int(s));
    }
    // The screen writes the selected index and entry back into these same words, so a test must
    // pass one ScreenParams to Enter and to each Input after it.
    ScreenParams Params(u32 flags) {
        ScreenParams p;
        p.SetPointer(RiderSelect::kWordProfile, &profile);
        p.SetInt(RiderSelect::kWordFlags, i32(flags));
        return p;
    }

    inline static std::vector<u32> g_cues;
    PlayerProfile& profile = PlayerProfiles::Get(0);
    TestSupport::TweakValuesGuard guard_{"game/unlock_all_riders"};
    RiderSelectScreen screen;
};

TEST_F(RiderSelectList, KindsAndOrderByFlagsUnlockAllAndProgress) {
    Created(3, -7);
    RiderSelect::Block b;
    // Kind 0 is open, 1 locked and 2 a free season slot. The race list is the 22 roster riders
    // plus the one created above, 23 in all. The career list is the ten season slots, 9 of them
    // free; it starts with kind 2 because only slot 3 is taken, and the unlock tweak does not
    // alter it.
    struct Case {
        const char* what;
        u32 flags;
        bool unlockAll;
        i32 count, free, firstKind;
    } cases[] = {
        {"race list, some locked", 0, false, 23, 0, 1},
        {"race list, everyone open", 0, true, 23, 0, 0},
        {"career list", RiderSelect::kCareerList, false, 10, 9, 2},
        {"career list, everyone open", RiderSelect::kCareerList, true, 10, 9, 2},
    };
    for (const Case& c : cases) {
        // The tweak has to be set before the list is built, since the kinds are settled during the
        // build.
        Tweak::ApplyLine(c.unlockAll ? "game/unlock_all_riders=1" : "game/unlock_all_riders=0", false, false);
        RiderSelect::BuildList(b, profile, c.flags);
        EXPECT_EQ(b.count, c.count) << c.what;
        EXPECT_EQ(b.freeCount, c.free) << c.what;
        EXPECT_EQ(b.list[0].kind, c.firstKind) << c.what;
    }
    // Progress opens a locked rider: it moves from the locked head to the
    // open tail.
    Tweak::ApplyLine("game/unlock_all_riders=0", false, false);
    RiderSelect::BuildList(b, profile, 0);
    i32 locked = 0;
    for (i32 i = 0; i < b.count; ++i) locked += b.list[i].kind == 1;
    ASSERT_GT(locked, 0);
    // Keep the identity, not the position: the next BuildList rewrites the block and the rider
    // changes place in it.
    const i32 firstLocked = b.list[0].rider->Identifier();
    Progress::SetRider(profile.record.progress, firstLocked, true);
    RiderSelect::BuildList(b, profile, 0);
    i32 lockedAfter = 0;
    for (i32 i = 0; i < b.count; ++i) lockedAfter += b.list[i].kind == 1;
    EXPECT_EQ(lockedAfter, locked - 1);
    bool open = false;
    for (i32 i = 0; i < b.count; ++i) open = open || (b.list[i].kind == 0 && b.list[i].rider->Identifier() == firstLocked);
    EXPECT_TRUE(open);
}

TEST_F(RiderSelectList, TheSelectionStartsOnTheChosenRiderOrOnTheFirstEntry) {
    Created(0, -3);
    profile.record.chosenRider = -3;
    RiderSelect::Block b;
    const i32 at = RiderSelect::BuildList(b, profile, 0);
    ASSERT_GE(at, 0);
    EXPECT_EQ(b.list[at].rider->Identifier(), -3);
    // No entry qualifies (a rider not in the list): entry 0, never -1.
    profile.record.chosenRider = -99;
    // The profile's own search reports a missing rider as -1; BuildList turns that into 0, so its
    // result can index the list.
    EXPECT_EQ(profile.FindRiderIndex(b.list, b.count), -1);
    EXPECT_EQ(RiderSelect::BuildList(b, profile, 0), 0);
    ScreenParams p = Params(0);
    screen.Enter(p);
    EXPECT_EQ(p.Int(RiderSelect::kWordIndex), 0);
    EXPECT_NE(p.Pointer<Roster::Selectable>(RiderSelect::kWordEntry), nullptr);
}

TEST_F(RiderSelectList, TheCarouselStopsAtItsEndsWithoutASound) {
    Tweak::ApplyLine("game/unlock_all_riders=1", false, false);
    profile.record.chosenRider = ProfileRecord::kNoRider;
    ScreenParams p = Params(0);
    screen.Enter(p);
    const i32 count = RiderSelect::BlockOf(0).count;
    // No rider was created in this test, so the race list holds the roster alone.
    ASSERT_EQ(count, 22);
    EXPECT_EQ(screen.Input(p, ScreenEvent::kLeft), ScreenResult::kNotHandled);
    EXPECT_EQ(p.Int(RiderSelect::kWordIndex), 0);
    EXPECT_TRUE(g_cues.empty()) << "no sound at the left end";
    for (i32 i = 1; i < count; ++i) {
        screen.Input(p, ScreenEvent::kRight);
        EXPECT_EQ(p.Int(RiderSelect::kWordIndex), i);
    }
    // One cue for each real move: 22 entries give 21 steps.
    EXPECT_EQ(g_cues.size(), size_t(count - 1));
    EXPECT_EQ(g_cues.back(), UiCue::kCursorMoved);
    screen.Input(p, ScreenEvent::kRight);
    EXPECT_EQ(p.Int(RiderSelect::kWordIndex), count - 1) << "no wrap-around";
    EXPECT_EQ(g_cues.size(), size_t(count - 1)) << "no sound at the right end";
    EXPECT_EQ(RiderSelect::BlockOf(0).shown, count - 1);
}

TEST_F(RiderSelectList, ConfirmTakesAnOpenRiderAndNothingOnALockedOne) {
    Tweak::ApplyLine("game/unlock_all_riders=0", false, false);
    profile.record.chosenRider = ProfileRecord::kNoRider;
    ScreenParams p = Params(0);
    screen.Enter(p);
    const RiderSelect::Block& b = RiderSelect::BlockOf(0);
    ASSERT_EQ(b.list[0].kind, 1) << "the locked riders come first";
    // Forget whatever was played on entering, so that only the confirm is judged.
    g_cues.clear();
    EXPECT_EQ(screen.Input(p, ScreenEvent::kConfirm), ScreenResult::kNotHandled);
    EXPECT_EQ(profile.record.chosenRider, ProfileRecord::kNoRider);
    EXPECT_TRUE(g_cues.empty());
    // Along to the first open one.
    i32 i = 0;
    while (b.list[i].kind != 0) screen.Input(p, ScreenEvent::kRight), ++i;
    // A confirm that takes a rider returns the entry's index instead of a ScreenResult constant; i
    // was counted up together with the presses, so it matches the screen's selection.
    EXPECT_EQ(screen.Input(p, ScreenEvent::kConfirm), i);
    EXPECT_EQ(profile.record.chosenRider, b.list[i].rider->Identifier());
    EXPECT_EQ(screen.Input(p, ScreenEvent::kBack), ScreenResult::kBack);
}

TEST_F(RiderSelectList, DeleteActsOnlyOnACreatedRider) {
    Tweak::ApplyLine("game/unlock_all_riders=1", false, false);
    Created(1, -5);
    ScreenParams p = Params(0);
    screen.Enter(p);
    const RiderSelect::Block& b = RiderSelect::BlockOf(0);
    // With everyone open, the created rider stands ahead of the roster riders.
    ASSERT_TRUE(b.list[0].rider->IsCreatedRider());
    // Along to a roster rider: delete does nothing there.
    screen.Input(p, ScreenEvent::kRight);
    ASSERT_FALSE(b.list[1].rider->IsCreatedRider());
    CareerTest::g_alerts.clear();
    // The step to the right played a cue of its own, which must not be taken for one from the
    // delete.
    g_cues.clear();
    EXPECT_EQ(screen.Input(p, RiderSelect::kDeleteEvent), ScreenResult::kNotHandled);
    EXPECT_TRUE(CareerTest::g_alerts.empty());
    EXPECT_TRUE(g_cues.empty());
    EXPECT_FALSE(RiderSelect::Deletable(b, 1));
    EXPECT_TRUE(RiderSelect::Deletable(b, 0));
    // Deletable accepts indexes outside the list, on either side, and answers false for them.
    EXPECT_FALSE(RiderSelect::Deletable(b, -1));
    EXPECT_FALSE(RiderSelect::Deletable(b, b.count));
}

// When freeCount equals count there is no rider to choose, so even event 0, without any key,
// returns kBack.
TEST_F(RiderSelectList, OnlyFreeSlotsSendThePlayerBack) {
    ScreenParams p = Params(RiderSelect::kCareerList);
    screen.Enter(p);
    const RiderSelect::Block& b = RiderSelect::BlockOf(0);
    EXPECT_EQ(b.count, 10);
    EXPECT_EQ(b.freeCount, 10);
    EXPECT_EQ(screen.Input(p, 0), ScreenResult::kBack);
    EXPECT_EQ(screen.Input(p, ScreenEvent::kConfirm), ScreenResult::kBack);
    EXPECT_TRUE(std::isfinite(b.turntable.angle));
}

TEST_F(RiderSelectList, DeletingACreatedRiderFreesItsSlotSavesAndListsTheSlotFree) {
    profile.inUse = 1;
    ASSERT_TRUE(profile.SetNameAndFolder("Ann"));
    // The delete saves the profile into this folder, so it is made beforehand.
    std::filesystem::create_directories(SaveFolder() / "Player Ann");
    ASSERT_EQ(SeasonCursor::SelectOrCreate(profile, 4), 4);
    const i32 identity = profile.record.seasons[4].rider.identity;
    ASSERT_LT(identity, 0);
    profile.record.chosenRider = identity;
    ScreenParams p = Params(RiderSelect::kCareerList);
    screen.Enter(p);
    // A reference to the screen's own block: the later Enter fills it again, and b shows the new
    // counts.
    const RiderSelect::Block& b = RiderSelect::BlockOf(0);
    // The career list keeps the order of the season slots, so slot 4 is entry 4.
    ASSERT_EQ(p.Int(RiderSelect::kWordIndex), 4);
    EXPECT_EQ(b.freeCount, 9);
    // Asked, answered "no": nothing changes.
    CareerTest::g_answers = {1};
    // Answers are given by number: 1 declines the question, 0 accepts it.
    CareerTest::g_alerts.clear();
    screen.Input(p, RiderSelect::kDeleteEvent);
    ASSERT_EQ(CareerTest::g_alerts.size(), 1u);
    EXPECT_EQ(profile.record.seasons[4].free, 0u);
    // Answered "yes": the slot is free again and the profile on disk says so.
    CareerTest::g_answers = {0};
    g_cues.clear();
    screen.Input(p, RiderSelect::kDeleteEvent);
    // The select cue must come first; others may follow it.
    EXPECT_EQ(g_cues.front(), UiCue::kSelect);
    EXPECT_EQ(profile.record.seasons[4].free, 1u);
    // The deleted rider was also the chosen one, so the choice is cleared rather than left naming
    // a rider that is gone.
    EXPECT_EQ(profile.record.chosenRider, ProfileRecord::kNoRider);
    EXPECT_TRUE(std::filesystem::exists(SaveFolder() / "Player Ann" / "profile"));
    EXPECT_FALSE(profile.Changed()) << "saved";
    screen.Enter(p);
    EXPECT_EQ(b.freeCount, 10);
    EXPECT_EQ(b.list[4].kind, 2);
    // A second answer for the same rider frees nothing more.
    EXPECT_FALSE(RiderSelect::DeleteRider(profile, identity));
}

}  // namespace rider_select_test
