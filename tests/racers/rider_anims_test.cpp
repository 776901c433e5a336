// The rider's animation tables: their storage order (a replay records rows
// by index), the fall rows by kind, and the successor names resolved with
// the action table's row winning and unknown names left unresolved.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "core/text/utf8.h"
#include "racers/rider_anims.h"

namespace rider_anims_test {

// Guards the contents of the pose and action tables: fixed row indices, unique names, the make-up
// of the fall rows, and the links between rows. Named does a linear search by exact name in the
// one table asked for and returns null if the name is not there. The last test fills in the
// successor pointers of the shared tables and clears them again with Forget, so its checks have to
// stand between those calls.
const RiderAnim* Named(const char* name, bool action) {
    const RiderAnim* table = action ? RiderAnims::ActionTable() : RiderAnims::PoseTable();
    const u32 n = action ? RiderAnims::kActionRows : RiderAnims::kPoseRows;
    for (u32 i = 0; i < n; ++i) {
        if (std::strcmp(table[i].name, name) == 0) return &table[i];
    }
    return nullptr;
}

// A row inserted or moved ahead of one of these samples shifts its index and fails here.
TEST(RiderAnims, RowsKeepTheirIndices) {
    struct Case {
        bool action;
        u32 index;
        const char* name;
    } const cases[] = {
        {false, 0, "Brake"},          {false, 6, "starting_1"},         {false, 13, "starting_3throttle"},
        {true, 0, "starting_1throttle"}, {true, 42, "fistshake_side"},  {true, 67, "fakecrash_wheelie"},
        {true, 85, "failwheelie_1"},  {true, 132, "rebound_1_2"},       {true, 156, "highside_beg"},
        {true, 175, "hilandtopos_1then2b"},
    };
    for (const Case& c : cases) {
        const RiderAnim* table = c.action ? RiderAnims::ActionTable() : RiderAnims::PoseTable();
        EXPECT_STREQ(table[c.index].name, c.name) << c.index;
    }
    // The set drops duplicates, so a name used twice, in one table or across both, makes it
    // smaller than the two row counts together. Lookups by name rely on this.
    std::set<std::string> names;
    for (u32 i = 0; i < RiderAnims::kPoseRows; ++i) names.insert(RiderAnims::PoseTable()[i].name);
    for (u32 i = 0; i < RiderAnims::kActionRows; ++i) names.insert(RiderAnims::ActionTable()[i].name);
    EXPECT_EQ(names.size(), size_t(RiderAnims::kPoseRows + RiderAnims::kActionRows)) << "every row its own clip name";
}

TEST(RiderAnims, FallRowsByKind) {
    // 6 beginnings, 60 transitions, 13 recoveries, 6 rebounds, 6 slow
    // bounces; every recovery ends standing, every transition moves the
    // body, the two no-repeat rows loop on their own pose.
    u32 count[10] = {};
    for (u32 i = 0; i < RiderAnims::kActionRows; ++i) {
        const RiderAnim& r = RiderAnims::ActionTable()[i];
        const u32 c = r.Category();
        // Categories 5 to 9 are the fall rows. Skipping the others also keeps the index into
        // count, which has ten places, in range.
        if (c < 5 || c > 9) {
            EXPECT_EQ(r.fallGroup, 0u) << r.name;
            continue;
        }
        ++count[c];
        EXPECT_EQ(r.compressed, 1);
        if (c == 7) {
            EXPECT_EQ(r.toPose, 17u) << r.name;
        }
        if (c == 6) {
            // Exactly one of the two bits must be set: a transition with both (0x300) or with
            // neither (0) fails.
            EXPECT_TRUE((r.flags & 0x300) == 0x100 || (r.flags & 0x300) == 0x200) << r.name;
        }
        // Such a row ends in the pose it began from, so without the mark the same request could
        // pick it again straight away.
        if (r.noRepeat) {
            EXPECT_EQ(r.fromPose, r.toPose) << r.name;
        }
    }
    EXPECT_EQ(count[5], 6u);
    EXPECT_EQ(count[6], 60u);
    EXPECT_EQ(count[7], 13u);
    EXPECT_EQ(count[8], 6u);
    EXPECT_EQ(count[9], 6u);
}

TEST(RiderAnims, SuccessorsResolveByExactName) {
    // Both tables are resolved before any row is read, as the cases take rows from both and some
    // links cross over: starting_look_r is an action row and leads to a pose row.
    RiderAnims::ResolveNext(RiderAnims::PoseTable(), RiderAnims::kPoseRows);
    RiderAnims::ResolveNext(RiderAnims::ActionTable(), RiderAnims::kActionRows);
    struct Case {
        const char* row;
        bool action;
        const char* next;  // null: none
        bool nextIsAction;
    } const cases[] = {
        {"starting_look_r", true, "starting_1", false},
        {"stopboth", false, "starting_1", false},
        {"starting_1", false, "stopboth", false},
        {"failendo_2", true, "fefinish_2", true},
        {"neutral_high", true, nullptr, false},  // "down_1" names no row
        {"lowside_beg", true, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const RiderAnim* row = Named(c.row, c.action);
        ASSERT_NE(row, nullptr);
        // A missing successor is checked apart, since Named passes the name to strcmp, which needs
        // a string.
        if (!c.next) {
            EXPECT_EQ(row->next, nullptr);
        } else {
            EXPECT_EQ(row->next, Named(c.next, c.nextIsAction));
        }
    }
    RiderAnims::Forget();
    // stopboth had starting_1 as its successor in the cases above, so null here shows that Forget
    // cleared it.
    EXPECT_EQ(Named("stopboth", false)->next, nullptr);
}

}  // namespace rider_anims_test
