// A created rider's liveries: the custom base its bike takes, the records of
// the bike and the leathers, and an entrant of the rider carrying the eight
// livery slots as its logo elements.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "career/record_layout.h"
#include "career/rider_livery.h"
#include "career/rider_styles.h"
#include "career/roster.h"
#include "career/season_record.h"
#include "race/state/entrant.h"
#include "racers/livery/livery_race.h"

namespace rider_livery_test {

// A style counts as the base itself only when that base was built on the given bike; otherwise the
// bike's first base is taken, and a bike with none, or one past the table, gives kNoBase. Bike 8
// has bases 6 and 7, so style 7 stays 7 there while style 0 becomes 6.
TEST(RiderLivery, TheBikeTakesTheBaseBuiltOnIt) {
    struct Case {
        const char* what;
        u32 style;
        i32 bike;
        u32 base;
    };
    const Case cases[] = {
        {"the key's own base on its own bike", 1, 1, 1},
        {"a base of another bike: the bike's first", 1, 2, 2},
        {"the second base of a bike with two", 7, 8, 7},
        {"the first of the two for another style", 0, 8, 6},
        {"a style past the bases", 40, 7, 8},
        {"a bike without a base keeps its paint", 1, 3, Livery::kNoBase},
        {"a bike past the table", 1, 12, Livery::kNoBase},
    };
    for (const Case& c : cases) EXPECT_EQ(RiderLivery::BikeBase(c.style, c.bike), c.base) << c.what;
}

TEST(RiderLivery, AnEntrantOfTheRiderCarriesItsKeysAndSlots) {
    static Season season;
    season.rider = PlayerRiderRecord::Make("Rider");
    // A RiderKey takes a style, three colours as 0xRRGGBB and a text. The entrant's record holds
    // the same colours as separate channels with full alpha, so 0xFF0000 must arrive as {255, 0,
    // 0, 255}.
    season.rider.number = RiderKey{4, {0xFF0000, 0x00FF00, 0x0000FF}, "42"};
    season.rider.initials = RiderKey{2, {0x111111, 0x222222, 0x333333}, "ABC"};
    season.stats.bike = 5;  // pulse: base 4
    LiverySlot& disc = season.rider.livery[2];
    disc.kind = 3;
    std::memcpy(disc.colour, "\xF0\x10\xE0\xFF", 4);
    disc.pair[0] = 200;
    disc.tail[0] = 64;
    // The raw tail bytes carry numbers of different kinds: byte 0 comes out as the angle, 64,
    // while byte 3 is read as signed, so 0xF0 (240) becomes an offsetX of 240 - 256 = -16.
    disc.tail[3] = 0xF0;
    season.rider.livery[5].kind = 9;  // past the kinds: nothing
    PlayerRider rider;
    rider.Bind(&season);
    Entrant e;
    rider.FillEntrant(&e);

    EXPECT_EQ(e.customLivery, 1);
    const Livery::Record bike = Livery::RecordOf(e.livery[0]);
    EXPECT_EQ(bike.base, 4u);
    EXPECT_EQ(bike.colours[0], (Livery::Colour{255, 0, 0, 255}));
    EXPECT_EQ(bike.colours[2], (Livery::Colour{0, 0, 255, 255}));
    EXPECT_STREQ(bike.text, "42") << "the race number on the bike";
    const Livery::Record leathers = Livery::RecordOf(e.livery[1]);
    EXPECT_TRUE(Livery::SameRecord(leathers, RiderLivery::LeathersRecord(season.rider)))
        << "the leathers the create-rider preview shows";
    EXPECT_EQ(leathers.base, 4u);
    // Four bytes, so the terminating zero after ABC is compared too.
    EXPECT_EQ(std::memcmp(leathers.text, "ABC", 4), 0) << "the initials on the leathers";

    const Livery::LogoText logo = Livery::LogoTextOf(e.liveryTexts[2]);
    EXPECT_EQ(logo.type, u32(Livery::LogoText::kDisc));
    EXPECT_EQ(logo.colour, (Livery::Colour{0xF0, 0x10, 0xE0, 0xFF}));
    EXPECT_EQ(logo.scaleX, 200);
    EXPECT_EQ(logo.angle, 64);
    EXPECT_EQ(logo.offsetX, -16);
    EXPECT_EQ(Livery::LogoTextOf(e.liveryTexts[0]).type, u32(Livery::LogoText::kNone));
    EXPECT_EQ(Livery::LogoTextOf(e.liveryTexts[5]).type, u32(Livery::LogoText::kNone));
    char text[Livery::LogoText::kTextBytes + 1];
    // Slot 0 was left unset and has the type kNone, yet its text still reads as the default word;
    // the buffer has one byte more than kTextBytes for the terminator.
    Livery::LogoTextString(Livery::LogoTextOf(e.liveryTexts[0]), text);
    EXPECT_STREQ(text, "Velkor");

    // A roster rider races in its model's paint.
    Entrant roster;
    Roster::GetRider(0)->FillEntrant(&roster);
    EXPECT_EQ(roster.customLivery, 0);
}

// A new rider's keys wear their design's own colours, so its bike and
// leathers are seen in colour before any is chosen; a saved rider keeps the
// colours it was stored with, black ones too.
TEST(RiderLivery, ANewRiderStartsInItsDesignsColoursAndASavedOneKeepsItsOwn) {
    static Season season;
    season.rider = PlayerRiderRecord::Make("New");
    u32 design[3];
    RiderStyles::DefaultColours(i32(season.rider.number.style), design);
    for (u32 k = 0; k < 3; ++k) {
        EXPECT_EQ(season.rider.number.colours[k], design[k]) << k;
        // The initials are held against the design of the number's style as well, so both keys of
        // a new rider must start in the same three colours.
        EXPECT_EQ(season.rider.initials.colours[k], design[k]) << k;
    }
    for (i32 style = 0; style < RiderStyles::kCount; ++style) {
        u32 c[3];
        RiderStyles::DefaultColours(style, c);
        // Brightness is judged by the strongest channel alone: 0x900000 would pass with 0x90, an
        // even grey of 0x808080 would not, since the bound itself is excluded.
        const u32 main = c[0];
        EXPECT_GT(std::max({main >> 16 & 0xFF, main >> 8 & 0xFF, main & 0xFF}), 0x80u) << "a main colour seen in a race";
    }
    const Livery::Record bike = RiderLivery::BikeRecord(season.rider, 1);
    const Livery::Colour main = bike.colours[0];
    EXPECT_GT(std::max({main.r, main.g, main.b}), 0xA0) << "the bike races in colour, not black";

    // Black is stored as plain zeros, so this fails if Decode takes zero for a colour not yet
    // chosen and fills in the design's.
    season.rider.number.colours[0] = season.rider.number.colours[1] = season.rider.number.colours[2] = 0;
    static u8 bytes[SeasonLayout::kSize];
    season.Encode(bytes);
    static Season loaded;
    loaded.Decode(bytes);
    for (u32 k = 0; k < 3; ++k) EXPECT_EQ(loaded.rider.number.colours[k], 0u) << "the stored colours as they are";
}

}  // namespace rider_livery_test
