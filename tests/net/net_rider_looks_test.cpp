// A rider's look between machines: a player's own rider keeps its keys,
// livery, ratings and race number through the look; a roster rider travels
// as its index; the race's pool of created riders holds sixteen.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "career/roster.h"
#include "career/season_record.h"
#include "net/net_rider_looks.h"

namespace net_rider_looks_test {

Season CreatedSeason(const char* numberCode) {
    Season season;
    season.rider = PlayerRiderRecord::Make("Own Rider");
    season.rider.identity = -3;
    season.rider.initials = {4, {0x102030, 0x405060, 0x708090}, "ABC"};
    season.rider.number = {7, {0xFF0000, 0x00FF00, 0x0000FF}, {}};
    std::strncpy(season.rider.number.code, numberCode, sizeof season.rider.number.code - 1);
    for (u32 s = 0; s < 8; ++s) {
        LiverySlot& slot = season.rider.livery[s];
        std::snprintf(slot.text, sizeof slot.text, "Team %u", s);
        slot.colour[0] = u8(10 * s);
        slot.colour[1] = u8(20 * s);
        slot.colour[2] = u8(30 * s);
        slot.tail[4] = u8(s);
    }
    for (i32 i = 0; i < 4; ++i) season.stats.rating[i] = 40 + i;
    return season;
}

TEST(NetRiderLooks, ACreatedRiderArrivesWithItsKeysLiveryRatingsAndNumber) {
    struct Case {
        const char* code;
        i32 number;
    };
    const Case cases[] = {{"07", 7}, {"42", 42}, {"9", 9}, {"4x", 0}, {"", 0}, {"-1", 0}};
    for (const Case& c : cases) {
        Season season = CreatedSeason(c.code);
        PlayerRider own;
        own.Bind(&season);
        const RiderLook look = NetRiderLooks::FromRider(&own);
        EXPECT_EQ(look.rider, RiderLook::kOwnRider);
        Season arrived;
        NetRiderLooks::ToSeason(look, arrived, -77);
        EXPECT_EQ(arrived.rider.initials, season.rider.initials) << c.code;
        EXPECT_EQ(arrived.rider.number, season.rider.number) << c.code;
        for (u32 s = 0; s < 8; ++s) {
            LiverySlot want = season.rider.livery[s];
            want.colour[3] = 255;
            EXPECT_EQ(arrived.rider.livery[s], want) << c.code << " slot " << s;
        }
        EXPECT_STREQ(arrived.rider.name, "");
        EXPECT_STREQ(arrived.rider.nickname, "unknown");
        EXPECT_EQ(arrived.rider.identity, -77);
        EXPECT_EQ(arrived.stats.number, c.number) << c.code;
        for (i32 i = 0; i < 4; ++i) {
            EXPECT_EQ(arrived.stats.rating[i], 40 + i);
            EXPECT_EQ(arrived.stats.level[i], 40 + i);
        }
    }
}

TEST(NetRiderLooks, AKeysTextFromTheWireIsCutAndTerminated) {
    RiderLook look;
    look.rider = RiderLook::kOwnRider;
    for (u32 i = 0; i < 3; ++i) look.schemes[1].rgb[3][i] = u8('5');
    look.schemes[1].scheme = 200;  // no such style
    Season arrived;
    NetRiderLooks::ToSeason(look, arrived, -1);
    EXPECT_STREQ(arrived.rider.number.code, "555");
    EXPECT_EQ(arrived.stats.number, 0) << "above 99";
    EXPECT_EQ(arrived.rider.number.style, u32(RiderKey::kStyleCount - 1));
}

TEST(NetRiderLooks, ARosterRiderTravelsAsItsIndexAndThePoolHoldsSixteen) {
    const RiderLook roster = NetRiderLooks::FromRider(Roster::GetRider(5));
    EXPECT_EQ(roster.rider, 5);
    EXPECT_EQ(NetRiderLooks::FromRider(nullptr).rider, 0);

    Season season = CreatedSeason("12");
    PlayerRider own;
    own.Bind(&season);
    const RiderLook look = NetRiderLooks::FromRider(&own);
    NetRiderLooks::ResetPool();
    RosterRider* riders[NetRiderLooks::kPoolSize] = {};
    for (RosterRider*& r : riders) {
        r = NetRiderLooks::PoolRider(look);
        ASSERT_NE(r, nullptr);
        EXPECT_TRUE(r->IsCreatedRider());
        EXPECT_EQ(r->RaceNumber(), 12);
        EXPECT_LT(r->Identifier(), 0);
    }
    EXPECT_NE(riders[0], riders[1]);
    EXPECT_NE(riders[0]->Identifier(), riders[1]->Identifier());
    EXPECT_EQ(NetRiderLooks::PoolRider(look), nullptr) << "the seventeenth";
    NetRiderLooks::ResetPool();
    EXPECT_EQ(NetRiderLooks::PoolRider(look), riders[0]);
}

}  // namespace net_rider_looks_test
