// The locked rewards list's lines: circuits once each and first, the
// groups apart by separators, and nothing left once every reward is won.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "career/player_profile.h"
#include "career/unlockables.h"
#include "frontend/locked_rewards_screen.h"

namespace {

TEST(LockedRewards, CircuitsOnceFirstAndGroupsSeparated) {
    Unlockables::BuildTable();
    auto profile = std::make_unique<PlayerProfile>(0);
    auto screen = std::make_unique<LockedRewardsScreen>();
    screen->Build(*profile);
    ASSERT_GT(screen->count, 0);
    EXPECT_NE(screen->items[0].flags, LockedRewardsScreen::kSeparator) << "no separator before the first line";
    std::set<u32> tracks;
    i32 lastGroup = -1, lastTrack = -1;
    bool seenOther = false;
    for (i32 i = 0; i < screen->count; ++i) {
        const UiMenuItem& item = screen->items[i];
        if (item.flags == LockedRewardsScreen::kSeparator) {
            EXPECT_NE(screen->items[i + 1].flags, LockedRewardsScreen::kSeparator);
            continue;
        }
        const UnlockableItem* rewards[8] = {};
        const i32 n = screen->RewardsOf(i, rewards, 8);
        ASSERT_GE(n, 1);
        const i32 group = LockedRewardsScreen::GroupOf(*rewards[0]);
        // A change of group comes right after a separator.
        if (lastGroup != -1 && group != lastGroup) {
            EXPECT_EQ(screen->items[i - 1].flags, LockedRewardsScreen::kSeparator);
        }
        lastGroup = group;
        const u32 index = (item.flags >> LockedRewardsScreen::kIndexShift) & 0xFF;
        if (index == LockedRewardsScreen::kTrackMark) {
            EXPECT_FALSE(seenOther) << "circuit lines come first";
            const i32 track = i32(item.flags >> LockedRewardsScreen::kTrackShift);
            EXPECT_TRUE(tracks.insert(u32(track)).second) << "circuit " << track << " once";
            EXPECT_GT(track, lastTrack);
            lastTrack = track;
            for (i32 k = 0; k < n; ++k) EXPECT_EQ(rewards[k]->TrackReward(), track);
        } else {
            seenOther = true;
            EXPECT_EQ(n, 1);
        }
    }
    EXPECT_FALSE(tracks.empty());
    // Every circuit with three locked levels describes all of them.
    const UnlockableItem* rewards[8] = {};
    EXPECT_GE(screen->RewardsOf(0, rewards, 8), 3);

    // Every reward won: nothing is listed.
    for (i32 i = 0; i < Unlockables::Count(); ++i) Unlockables::Item(i)->Grant(*profile);
    screen->Build(*profile);
    EXPECT_EQ(screen->count, 0);
    EXPECT_EQ(screen->items[0].flags, 0u);
}

}  // namespace
