// A rider's look between machines: a player's own rider keeps its keys,
// livery, ratings and race number through the look; a roster rider travels
// as its index; the race's pool of created riders holds sixteen.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "career/profile_record.h"
#include "career/roster.h"
#include "career/season_record.h"
#include "net/net_bytes.h"
#include "net/net_rider_looks.h"
#include "race/state/entrant.h"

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
        slot.kind = s % RiderLook::kLiveryKinds;  // every kind, text in slots 1 and 7
        if (s == 7) slot.kind = RiderLook::kTextKind;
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
        const RiderLook sent = NetRiderLooks::FromRider(&own);
        EXPECT_EQ(sent.rider, RiderLook::kOwnRider);
        // Through the wire, as every machine receives it.
        u8 bytes[RiderLook::kWireSize];
        NetWriter w(bytes, sizeof bytes);
        ASSERT_TRUE(sent.Write(w));
        ASSERT_EQ(w.used, RiderLook::kWireSize);
        NetReader r(bytes, w.used);
        RiderLook look;
        ASSERT_TRUE(look.Read(r));
        EXPECT_TRUE(look == sent) << c.code;
        Season arrived;
        NetRiderLooks::ToSeason(look, arrived, -77);
        EXPECT_EQ(arrived.rider.initials, season.rider.initials) << c.code;
        EXPECT_EQ(arrived.rider.number, season.rider.number) << c.code;
        for (u32 s = 0; s < 8; ++s) {
            LiverySlot want = season.rider.livery[s];
            want.colour[3] = 255;
            // A slot that does not show its text sends none.
            if (want.kind != RiderLook::kTextKind) std::memset(want.text, 0, sizeof want.text);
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

// Every machine's entrant of a network created rider races in the rider's
// liveries: the number key's colours on the bike, the slots as its logo.
TEST(NetRiderLooks, APoolRidersEntrantTakesTheLookedLiveries) {
    Season season = CreatedSeason("42");
    PlayerRider own;
    own.Bind(&season);
    NetRiderLooks::ResetPool();
    RosterRider* arrived = NetRiderLooks::PoolRider(NetRiderLooks::FromRider(&own));
    ASSERT_NE(arrived, nullptr);
    Entrant e;
    arrived->FillEntrant(&e);
    EXPECT_EQ(e.customLivery, 1);
    EXPECT_EQ(e.livery[0].colours[0], 0xFF0000FFu) << "red, opaque, in memory order";
    EXPECT_EQ(std::memcmp(e.livery[0].spare, "42", 3), 0) << "the race number on the bike";
    EXPECT_EQ(std::memcmp(e.livery[1].spare, "ABC", 4), 0) << "the initials on the leathers";
    for (u32 s = 0; s < 8; ++s) {
        EXPECT_EQ(e.liveryTexts[s].word, season.rider.livery[s].kind) << s;
        EXPECT_EQ(u8(e.liveryTexts[s].colour[2]), u8(30 * s)) << s;
        EXPECT_EQ(e.liveryTexts[s].spare[4], u8(s)) << s;
    }
    NetRiderLooks::ResetPool();
}

// A slot's kind travels in its text bytes: a text that begins with the
// kind's mark is sent with '?' in its place, a kind past the last arrives
// as an empty slot, and the bike's set-up word comes through as it went.
TEST(NetRiderLooks, LiveryKindsAndTheSetUpWordTravelInTheLook) {
    struct Case {
        const char* what;
        u8 kind;
        const char* text;
        u8 wire[2];  // the slot's first two text bytes on the wire
        u8 kindBack;
        const char* textBack;
    };
    const Case cases[] = {
        {"empty", 0, "Velkor", {1, 0}, 0, ""},
        {"text", 1, "Velkor", {'V', 'e'}, 1, "Velkor"},
        {"eight characters", 1, "ABCDEFGH", {'A', 'B'}, 1, "ABCDEFGH"},
        {"empty text", 1, "", {0, 0}, 1, ""},
        {"text with the mark", 1, "\x01" "3", {'?', '3'}, 1, "?3"},
        {"stripe", 2, "Velkor", {1, 2}, 2, ""},
        {"star", 5, "", {1, 5}, 5, ""},
        {"no such kind", 9, "x", {1, 0}, 0, ""},
    };
    for (const Case& c : cases) {
        RiderLook look;
        look.rider = RiderLook::kOwnRider;
        look.setupWord = 0xA93A;
        look.livery[3].kind = c.kind;
        std::snprintf(look.livery[3].text, sizeof look.livery[3].text, "%s", c.text);
        u8 bytes[RiderLook::kWireSize];
        NetWriter w(bytes, sizeof bytes);
        ASSERT_TRUE(look.Write(w));
        const u32 at = 1 + 4 + 2 * 13 + 3 * 18;
        EXPECT_EQ(bytes[at], c.wire[0]) << c.what;
        EXPECT_EQ(bytes[at + 1], c.wire[1]) << c.what;
        EXPECT_EQ(bytes[RiderLook::kWireSize - 2], 0x3A) << "the set-up word, low byte first";
        NetReader r(bytes, w.used);
        RiderLook back;
        ASSERT_TRUE(back.Read(r));
        EXPECT_EQ(back.livery[3].kind, c.kindBack) << c.what;
        EXPECT_STREQ(back.livery[3].text, c.textBack) << c.what;
        EXPECT_EQ(back.livery[2].kind, RiderLook::kTextKind) << "a default slot";
        EXPECT_STREQ(back.livery[2].text, "Velkor");
        EXPECT_EQ(back.setupWord, 0xA93A);
    }
    // A kind byte past the last from the wire makes an empty slot.
    RiderLook look;
    u8 bytes[RiderLook::kWireSize];
    NetWriter w(bytes, sizeof bytes);
    ASSERT_TRUE(look.Write(w));
    bytes[1 + 4 + 2 * 13] = RiderLook::kKindMark;
    bytes[1 + 4 + 2 * 13 + 1] = 200;
    NetReader r(bytes, w.used);
    ASSERT_TRUE(look.Read(r));
    EXPECT_EQ(look.livery[0].kind, 0);
}

// Every byte of a look from a peer comes into its range: the rider, the
// ratings and each field of the bike's set-up word (which the bike reads as
// -1..1).
TEST(NetRiderLooks, EachByteOfALookFromAPeerIsHeldInItsRange) {
    struct Case {
        const char* what;
        u32 at;  // the byte written on the wire
        u8 value;
        i8 rider;
        u8 rating0;
        u16 setup;
    };
    const u32 setupAt = RiderLook::kWireSize - 2;
    const Case cases[] = {
        {"a roster rider", 0, 21, 21, 0, 0x5554},
        {"the player's own rider", 0, 0xFF, RiderLook::kOwnRider, 0, 0x5554},
        {"a rider past the roster", 0, 22, 0, 0, 0x5554},
        {"a rider below the own one", 0, 0x80, 0, 0, 0x5554},
        {"a rating as a record keeps it", 1, 63, 0, 63, 0x5554},
        {"a rating past it", 1, 255, 0, RiderLook::kMostRating, 0x5554},
        {"every set-up field at its most", setupAt, 0xFF, 0, 0, 0x55AA},
        {"every set-up field past it", setupAt + 1, 0xFF, 0, 0, 0xAA54},
    };
    for (const Case& c : cases) {
        RiderLook look;
        u8 bytes[RiderLook::kWireSize];
        NetWriter w(bytes, sizeof bytes);
        ASSERT_TRUE(look.Write(w));
        bytes[c.at] = c.value;
        NetReader r(bytes, w.used);
        RiderLook back;
        ASSERT_TRUE(back.Read(r));
        EXPECT_EQ(back.rider, c.rider) << c.what;
        EXPECT_EQ(back.ratings[0], c.rating0) << c.what;
        EXPECT_EQ(back.setupWord, c.setup) << c.what;
        f32 values[BikeSetup::kValues];
        BikeSetup::Unpack(back.setupWord, values);
        for (f32 v : values) EXPECT_TRUE(v >= -1.0f && v <= 1.0f) << c.what;
    }
    EXPECT_EQ(RiderLook::ClampSetupWord(0xFFFF), 0xAAAA);
    EXPECT_EQ(RiderLook::ClampSetupWord(0x5554), 0x5554);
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
