// The rider animation tables: which rows a request matches, the no-repeat
// rule, successor resolution, and the table and index a replay records.
#include "racers/rider_anim_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "racers/rider.h"

namespace rider_anim_table_test {

using namespace RiderAnims;

// Checks how the rows of the two animation tables, poses and actions, are matched, linked and
// numbered. A request is a set of flags with a from-pose and a to-pose; MatchNames runs it over
// one table and returns the names of the rows that Matches accepts, in table order, so the
// expected lists depend on row order as well. The later tests look rows up by name or index and
// check their successor, state function and table number. The tables are shared data and one test
// writes to them, so it puts the changed name back and forgets the links.
std::vector<std::string> MatchNames(const RiderAnim* table, i32 count, const RiderAnim* current, u32 flags, i32 from,
                                    i32 to) {
    std::vector<std::string> out;
    for (i32 i = 0; i < count; ++i) {
        if (Matches(table[i], current, flags, from, to)) out.push_back(table[i].name);
    }
    return out;
}

using Names = std::vector<std::string>;

// The cases pin down the modifier bits. A row that carries bits is found only if the request
// shares at least one of them: kStarting alone finds nothing, kStarting with kOneFoot finds
// starting_2. A row without bits is found either way, so adding kFistVariant raises the fist
// shakes from three to six.
TEST(RiderAnimTable, RequestsMatchByCategoryModifierBitsAndPoses) {
    const struct {
        const char* what;
        bool poseTable;
        u32 flags;
        // -1 leaves that pose open: a request from 4 to -1 finds the transitions out of pose 4
        // wherever they end.
        i32 from, to;
        Names expected;
    } cases[] = {
        {"either starting row", true, kStartingPose, -1, -1, {"starting_1", "starting_2"}},
        {"one foot only", true, kStarting | kOneFoot, -1, -1, {"starting_2"}},
        {"a category of modified rows asked without bits matches nothing", true, kStarting, -1, -1, {}},
        {"rows without bits match any request of their category",
         false,
         kFistShake,
         -1,
         -1,
         {"fistshake", "fistshakeshort", "fistshake_side"}},
        {"with the variant bit every fist shake matches",
         false,
         kFistShake | kFistVariant,
         -1,
         -1,
         {"fistshake", "fistshake_behind", "fistshakeshort", "fistshakeshort_behind", "fistshakeshort_side",
          "fistshake_side"}},
        {"one shared bit is enough", false, kLookStart | kHigh | kLow, -1, -1, {"lowlook_start", "highlook_start"}},
        {"the to-pose picks the collision's strength",
         false,
         kFakeCollide,
         -1,
         19,
         {"fakecrash_collide_gentle", "fakecrash_collide_gentleB", "fakecrash_collide_gentleC",
          "fakecrash_collide_gentleD"}},
        {"both endo rows are hard", false, kFakeEndo, -1, 21, {"fakecrash_endo_hard", "fakecrash_endo_gentle"}},
        {"slow transitions from pose 4",
         false,
         kFallTransition | kSlowFall,
         4,
         -1,
         {"extend1_1", "B_extend1_6", "B_extend1_3"}},
        {"fast ones from pose 4",
         false,
         kFallTransition | kFastFall,
         4,
         -1,
         {"tumble1", "one_two_tr", "longtumble_1_2"}},
        {"no recovery from the end of a failed endo", false, kRecover, 3, -1, {}},
        {"recoveries from pose 5", false, kRecover, 5, 17, {"recover2"}},
        {"a flying pose lands before it recovers", false, kRecover, 12, -1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // No current row is passed, so the no-repeat rule cannot take a row out of these lists.
        const Names got = c.poseTable ? MatchNames(PoseTable(), kPoseCount, nullptr, c.flags, c.from, c.to)
                                      : MatchNames(ActionTable(), kActionCount, nullptr, c.flags, c.from, c.to);
        EXPECT_EQ(got, c.expected);
    }
}

TEST(RiderAnimTable, ANoRepeatRowIsNeverChosenAgainWhileCurrent) {
    const RiderAnim* extend = Find("extend1_1");
    const RiderAnim* tumble = Find("tumble1");
    const RiderAnim* beg = Find("beg_pos1");
    ASSERT_TRUE(extend && tumble && beg);
    EXPECT_TRUE(extend->noRepeat && tumble->noRepeat);
    // This request and the next are the same, from pose 4 to pose 4; the current row alone turns
    // the answer from no to yes.
    EXPECT_FALSE(Matches(*extend, extend, kFallTransition | kSlowFall, 4, 4)) << "no repeat";
    EXPECT_TRUE(Matches(*extend, tumble, kFallTransition | kSlowFall, 4, 4)) << "another current row";
    EXPECT_TRUE(Matches(*beg, beg, kFallTransition | kSlowFall, 1, 4)) << "rows without the mark may repeat";
}

// (The shipped successors are checked with the tables themselves.)
TEST(RiderAnimTable, ANameInBothTablesResolvesToTheActionRowAndAnUnknownOneChangesNothing) {
    // ResolveNext is given the rows to fill in, but it looks for successors in both tables: below,
    // only pose rows are passed and the link found is an action row.
    RiderAnim* pose = PoseTable();
    RiderAnim* action = ActionTable();
    // No name is in both shipped tables, so one action row is renamed.
    const char* saved = action[5].name;
    action[5].name = "stopboth";
    ResolveNext(pose, kPoseRows);
    EXPECT_EQ(pose[6].next, &action[5]) << "starting_1's successor";
    // With the name back, pose[8] is the one row left that is called stopboth. The second resolve
    // must also replace the link made by the first.
    action[5].name = saved;
    ResolveNext(pose, kPoseRows);
    EXPECT_EQ(pose[6].next, &pose[8]);

    RiderAnim& high = action[21];
    ASSERT_STREQ(high.nextName, "down_1");
    // A marker to tell "left alone" from "cleared": down_1 names no row, so the pointer survives
    // only if ResolveNext writes nothing when a name is not found.
    high.next = &pose[1];
    ResolveNext(action, kActionRows);
    EXPECT_EQ(high.next, &pose[1]);
    Forget();
}

// Similar names may have different states, so a new row's state cannot be read off its neighbours:
// lowlook_look runs LookState, while lowlook_finish runs ActionState.
TEST(RiderAnimTable, EachRowIsDrivenByTheStateOfItsKind) {
    const struct {
        const char* row;
        RiderStateFn state;
    } cases[] = {
        {"extreme", &Rider::RideState},
        {"lose_bang", &Rider::RideState},
        {"donut", &Rider::DonutState},
        {"donut_alternative", &Rider::DonutAltState},
        {"starting_2", &Rider::StartingState},
        {"stopone", &Rider::StopState},
        {"starting_3throttle", &Rider::ThrottleHoldState},
        {"starting_1throttle", &Rider::ThrottleStartState},
        {"starting_look_r", &Rider::ActionState},
        {"reversing", &Rider::ReverseState},
        {"stopone_neutral", &Rider::NeutralStartState},
        {"start_grid_b", &Rider::NeutralStartState},
        {"neutral3", &Rider::NeutralState},
        {"neutral_bow", &Rider::NeutralState},
        {"neutral_losebang", &Rider::NeutralState},
        {"low_neutral", &Rider::NeutralLookState},
        {"neutral_high", &Rider::ActionState},
        {"fistshake_side", &Rider::ActionState},
        {"fakecrash_wheelie", &Rider::ActionState},
        {"highlook_start", &Rider::LookState},
        {"lowlook_look", &Rider::LookState},
        {"lowlook_finish", &Rider::ActionState},
        {"highlookextra_2", &Rider::ActionState},
        {"wobble_normal", &Rider::ActionState},
        {"highside_beg", &Rider::FallState},
        {"extend3_6", &Rider::FallState},
        {"recover4b", &Rider::FallState},
        {"rebound_5_5", &Rider::FallState},
        {"slowbound2_4", &Rider::FallState},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        const RiderAnim* r = Find(c.row);
        // Fatal, because StateOf needs a row to refer to; a renamed row therefore ends the test
        // here and the cases after it do not run.
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(StateOf(*r), c.state);
    }
}

// Tables are numbered from 1, poses first and actions second, which leaves 0 to mean no row.
TEST(RiderAnimTable, EveryRowHasOneTableAndIndexThatLeadBackToIt) {
    for (i32 t = 1; t <= 2; ++t) {
        const i32 count = t == 1 ? kPoseCount : kActionCount;
        for (i32 i = 0; i < count; ++i) {
            const RiderAnim* r = RowAt(t, i);
            ASSERT_NE(r, nullptr);
            EXPECT_EQ(TableOf(r), t);
            EXPECT_EQ(IndexOf(r), i);
            EXPECT_EQ(r->compressed, t == 2 ? 1 : 0) << r->name;
        }
    }
    EXPECT_EQ(TableOf(nullptr), 0);
    // A null row has index 0, the same as a table's first row, so only the table number tells the
    // two apart.
    EXPECT_EQ(IndexOf(nullptr), 0);
    // One step outside each limit: table 0 and table 3, index -1, and an index equal to the row
    // count.
    for (const auto& bad : {std::pair{0, 0}, {1, -1}, {1, kPoseCount}, {2, kActionCount}, {3, 0}})
        EXPECT_EQ(RowAt(bad.first, bad.second), nullptr) << bad.first << " " << bad.second;
}

}  // namespace rider_anim_table_test
