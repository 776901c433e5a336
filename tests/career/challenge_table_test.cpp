// The challenge table: groups end at their first empty entry, entries come
// in level order, identifiers name their circuit.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "career/challenge_table.h"
#include "core/text/text_ids.h"

namespace {

// Checks the table as BuildTable lays it out: groups numbered from 0, each a run of filled entries
// closed by an empty one. SetUp builds the table before each test, and the tests walk it with
// CountInGroup and Entry. Entry also gives back the closing empty entry, while CurrentEntry
// answers null there.
class ChallengeTable : public ::testing::Test {
protected:
    void SetUp() override { Challenges::BuildTable(); }
};

TEST_F(ChallengeTable, CountsPerGroup) {
    // Group 16 holds 14 and the sixteen before it hold 47 between them; the sum of 61 has to equal
    // kCount.
    const i32 want[Challenges::kGroups] = {3, 3, 3, 2, 4, 3, 3, 3, 3, 3, 2, 4, 2, 3, 3, 3, 14};
    i32 total = 0;
    for (i32 g = 0; g < Challenges::kGroups; ++g) {
        EXPECT_EQ(Challenges::CountInGroup(g), want[g]) << "group " << g;
        total += Challenges::CountInGroup(g);
    }
    EXPECT_EQ(total, Challenges::kCount);
    EXPECT_EQ(Challenges::CountInGroup(-1), 0);
    EXPECT_EQ(Challenges::CountInGroup(17), 0);
}

TEST_F(ChallengeTable, EntriesComeInLevelOrderNotNumberOrder) {
    // Level decides the place, so the challenge with suffix 3 comes ahead of the one with suffix
    // 2.
    const char* group4[] = {"circuit05_1", "circuit05_3", "circuit05_2", "circuit05_4"};
    for (i32 n = 0; n < 4; ++n) EXPECT_STREQ(Challenges::Entry(4, n)->identifier, group4[n]);
    for (i32 g = 0; g < Challenges::kGroups; ++g) {
        for (i32 n = 1; n < Challenges::CountInGroup(g); ++n) {
            EXPECT_LE(Challenges::Entry(g, n - 1)->level, Challenges::Entry(g, n)->level) << g << " " << n;
        }
    }
    EXPECT_STREQ(Challenges::Entry(16, 0)->identifier, "corvel_180");
    EXPECT_STREQ(Challenges::Entry(16, 13)->identifier, "corvel_lap_barriers");
}

TEST_F(ChallengeTable, EveryEntryHasItsOwnIdentifierAndTexts) {
    std::set<std::string> identifiers;
    // Titles and descriptions share one set, so a title may not reuse a description's text either,
    // and each entry adds two.
    std::set<TextId> texts;
    for (i32 g = 0; g < Challenges::kGroups; ++g) {
        for (i32 n = 0; n < Challenges::CountInGroup(g); ++n) {
            const ChallengeEntry* e = Challenges::Entry(g, n);
            EXPECT_TRUE(identifiers.insert(e->identifier).second) << e->identifier;
            EXPECT_TRUE(texts.insert(e->title.id).second);
            EXPECT_TRUE(texts.insert(e->description.id).second);
            EXPECT_GE(e->level, 1);
            EXPECT_LE(e->level, 3);
        }
        EXPECT_TRUE(Challenges::EntryIsEmpty(*Challenges::Entry(g, Challenges::CountInGroup(g))));
    }
    EXPECT_EQ(texts.size(), 2u * TextIds::kChallengeCount);
    // Group 3 has entries 0 and 1, so 2 is just past its end; 18 is no group at all.
    EXPECT_EQ(Challenges::CurrentEntry(3, 2), nullptr);
    EXPECT_EQ(Challenges::CurrentEntry(18, 0), nullptr);
    EXPECT_STREQ(Challenges::CurrentEntry(3, 1)->identifier, "circuit04_2");
}

}  // namespace
