// The scoreboards and the recent names of the saved settings record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "career/saved_settings.h"

namespace {

using SavedSettings::Record;

// A record whose circuit-3 tables hold entries "P0".."P19" with the given
// values (the rest as a new game has them).
std::unique_ptr<Record> TablesOf(const std::vector<i32>& scores, const std::vector<i32>& times) {
    // Entries past the end of either vector keep what DefaultScoreboards gives them, so empty
    // vectors yield a new game's tables.
    auto r = std::make_unique<Record>();
    SavedSettings::DefaultScoreboards(r.get());
    for (size_t i = 0; i < 20; ++i) {
        const std::string name = "P" + std::to_string(i);
        if (i < scores.size()) {
            std::snprintf(r->scores[3][i].name, 120, "%s", name.c_str());
            r->scores[3][i].value = scores[i];
        }
        if (i < times.size()) {
            std::snprintf(r->times[3][i].name, 120, "%s", name.c_str());
            r->times[3][i].value = times[i];
        }
    }
    // The entries were written by index in the order given, so they must be sorted before a test
    // relies on places; posting is then checked against a table already in order.
    SavedSettings::SortTables(r.get());
    return r;
}

std::vector<std::string> Names(const SavedSettings::Table& table) {
    std::vector<std::string> names;
    for (const auto& e : table) names.emplace_back(e.name);
    return names;
}
std::vector<i32> Values(const SavedSettings::Table& table) {
    std::vector<i32> values;
    for (const auto& e : table) values.push_back(e.value);
    return values;
}

// A negative step counts down: Range(1900, -100, 20) runs from 1900 to 0.
std::vector<i32> Range(i32 from, i32 step, i32 count) {
    std::vector<i32> v;
    for (i32 i = 0; i < count; ++i) v.push_back(from + i * step);
    return v;
}

TEST(ScoreTables, PostingReplacesTheNamesEntryWhateverItsValueAndANewNameTakesTheLastPlace) {
    struct Case {
        const char* what;
        bool time;
        const char* name;
        i32 value;
        i32 expectedPlace;  // where the name ends up, -1: not in the table
        const char* pushedOut;  // a name no longer in the table
    };
    // The places follow from the values. A score of 1050 lands behind the nine from 1900 to 1100,
    // so at 9; a time of 1450 lands behind the five from 1000 to 1400, so at 5. A new name takes
    // over the last entry even when its own value is worse: -5 still displaces P19 with its 0.
    const Case cases[] = {
        // Scores 1900, 1800, ..., 0 (P0 best); times 1000, 1100, ... (P0 best).
        {"present score, worse", false, "P2", -5, 19, nullptr},
        {"present score, better", false, "P10", 5000, 0, nullptr},
        {"new score, worse than all", false, "New", -5, 19, "P19"},
        {"new score, middling", false, "New", 1050, 9, "P19"},
        {"present time, worse", true, "P0", 99999, 19, nullptr},
        {"present time, better", true, "P7", 10, 0, nullptr},
        {"new time, worse than all", true, "New", 50000, 19, "P19"},
        {"new time, middling", true, "New", 1450, 5, "P19"},
    };
    for (const Case& c : cases) {
        // Fresh tables for each case, since a post changes the record and would shift the places
        // of the cases after it.
        auto r = TablesOf(Range(1900, -100, 20), Range(1000, 100, 20));
        if (c.time) {
            SavedSettings::PostTime(r.get(), c.name, 3, c.value);
        } else {
            SavedSettings::PostScore(r.get(), c.name, 3, c.value);
        }
        const auto names = Names(c.time ? r->times[3] : r->scores[3]);
        // A missing name gives 20, the table's size, which matches no expected place.
        const auto at = std::find(names.begin(), names.end(), c.name);
        EXPECT_EQ(at - names.begin(), c.expectedPlace) << c.what;
        if (c.pushedOut) {
            EXPECT_EQ(std::find(names.begin(), names.end(), c.pushedOut), names.end()) << c.what;
        }
        // The search above stops at the first match, so a second, stale entry of the same name
        // would show up only in this count.
        EXPECT_EQ(std::count(names.begin(), names.end(), c.name), 1) << c.what;
    }
}

TEST(ScoreTables, EmptyTimesSortAfterEveryTimeAndEmptyScoresAfterZero) {
    // Values are given out of order, with -1 and 0 mixed in. For scores 0 is a real result and
    // ranks above -1; for times anything below 1 counts as empty, and a plain ascending sort would
    // wrongly put it first.
    auto r = TablesOf({-1, 0, 7, -1, 3, 0}, {-1, 0, 151199, 300, -1, 0, 5});
    EXPECT_EQ(Values(r->scores[3]).front(), 7);
    const std::vector<i32> scores = Values(r->scores[3]);
    EXPECT_EQ(std::vector<i32>(scores.begin(), scores.begin() + 4), (std::vector<i32>{7, 3, 0, 0}));
    for (size_t i = 4; i < 20; ++i) EXPECT_EQ(scores[i], -1) << i;
    const std::vector<i32> times = Values(r->times[3]);
    EXPECT_EQ(std::vector<i32>(times.begin(), times.begin() + 3), (std::vector<i32>{5, 300, 151199}));
    // Empty times may hold 0 or -1, and their order among themselves is left open.
    for (size_t i = 3; i < 20; ++i) EXPECT_LT(times[i], 1) << i;
}

TEST(ScoreTables, PostingNeedsANameAndACircuit) {
    auto r = TablesOf(Range(1900, -100, 20), Range(1000, 100, 20));
    // The whole record is copied, so a refused post that touched any compared field would be
    // noticed. The values posted would take first place if they were accepted.
    const auto before = *r;
    SavedSettings::PostScore(r.get(), "", 3, 99999);
    SavedSettings::PostTime(r.get(), "X", 17, 1);
    SavedSettings::PostTime(r.get(), "X", -1, 1);
    SavedSettings::PostTime(r.get(), nullptr, 3, 1);
    EXPECT_TRUE(*r == before);
}

TEST(ScoreTables, ANameIsComparedInItsFirst120Bytes) {
    auto r = TablesOf({}, {});
    const std::string longName(150, 'n');
    SavedSettings::PostScore(r.get(), longName.c_str(), 0, 10);
    // The stored name is cut to 119 characters and a terminator. Comparing all 150 characters with
    // it would find no match and leave the old 10 in second place, where an empty -1 is expected.
    SavedSettings::PostScore(r.get(), longName.c_str(), 0, 20);
    EXPECT_EQ(std::string(r->scores[0][0].name), std::string(119, 'n'));
    EXPECT_EQ(r->scores[0][0].value, 20);
    EXPECT_EQ(r->scores[0][1].value, -1);
}

TEST(RecentNames, ANameMovesToTheFrontAndThe25thFallsOff) {
    auto r = std::make_unique<Record>();
    // The list holds 24 names, so the 25th push drops the oldest.
    for (int i = 1; i <= 25; ++i) SavedSettings::PushRecentName(r.get(), ("N" + std::to_string(i)).c_str());
    // N25 first ... N2 last; N1 fell off.
    EXPECT_STREQ(r->recentNames[0], "N25");
    EXPECT_STREQ(r->recentNames[23], "N2");
    // An existing name leaves its old place; the rest keep their order.
    SavedSettings::PushRecentName(r.get(), "N10");
    std::vector<std::string> names;
    for (const auto& n : r->recentNames) names.emplace_back(n);
    std::vector<std::string> expected = {"N10"};
    // N10 plus the 23 others makes 24, so the comparison also shows that no name was lost or
    // doubled by the move.
    for (int i = 25; i >= 2; --i) {
        if (i != 10) expected.push_back("N" + std::to_string(i));
    }
    EXPECT_EQ(names, expected);
    // Pushing the first name changes nothing.
    SavedSettings::PushRecentName(r.get(), "N10");
    std::vector<std::string> again;
    for (const auto& n : r->recentNames) again.emplace_back(n);
    EXPECT_EQ(again, expected);
}

TEST(RecentNames, SignOnOrderPutsTheMostRecentFirstThenByteOrder) {
    auto r = std::make_unique<Record>();
    SavedSettings::PushRecentName(r.get(), "Zed");
    SavedSettings::PushRecentName(r.get(), "Moe");  // Moe, Zed
    struct Case {
        const char* a;
        const char* b;
        int order;
    };
    // Zed before Abe shows that a recent name beats byte order; Abe and Bob, neither of them
    // recent, fall back to it.
    const Case cases[] = {
        {"Moe", "Zed", -1}, {"Zed", "Moe", 1}, {"Zed", "Abe", -1}, {"Abe", "Zed", 1},
        {"Abe", "Bob", -1}, {"Bob", "Abe", 1}, {"Abe", "Abe", 0},
    };
    // Results are compared exactly, so the function must return -1, 0 or 1 and not just a value of
    // the right sign.
    for (const Case& c : cases) EXPECT_EQ(SavedSettings::CompareProfileNames(*r, c.a, c.b), c.order) << c.a << c.b;
}

TEST(RulesPresets, TheChooserListsNamedBlocksUntilTheFirstUnnamedOne) {
    auto r = std::make_unique<Record>();
    SavedSettings::SetDefaults(r.get());  // six named modes, presets unnamed
    r->modes[6] = ModeSettings::FromName("Mine");
    r->modes[8] = ModeSettings::FromName("Skipped");  // after an unnamed block
    // A selection beyond the list must be pulled back to its last entry: seven names leave it at
    // 6.
    SavedSettings::nameSlotSelected = 30;
    EXPECT_EQ(SavedSettings::ResetNameSlots(*r, false), 7);
    EXPECT_STREQ(SavedSettings::nameSlots[6].name, "Mine");
    EXPECT_EQ(SavedSettings::nameSlots[7].enabled, 0);
    EXPECT_EQ(SavedSettings::nameSlotSelected, 6);
    // With true, one enabled entry without a name follows the named ones, at slot 7 here.
    EXPECT_EQ(SavedSettings::ResetNameSlots(*r, true), 8);
    EXPECT_EQ(SavedSettings::nameSlots[7].name, nullptr);
    EXPECT_EQ(SavedSettings::nameSlots[7].enabled, 1);
    // With no unnamed block left to stop the listing, the count must still end at 15 and leave
    // slot 15 as a disabled entry.
    for (ModeSettings& m : r->modes) m = ModeSettings::FromName("All");
    EXPECT_EQ(SavedSettings::ResetNameSlots(*r, true), 15);
    EXPECT_EQ(SavedSettings::nameSlots[15].enabled, 0);
    // The selection is shared state that outlives this test, so it is put back to 0 for whatever
    // runs next.
    SavedSettings::nameSlotSelected = 0;
}

}  // namespace
