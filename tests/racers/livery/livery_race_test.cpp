// The race's side of the liveries: the entrant's livery blocks and logo
// elements as the livery records, and a custom bike model's paint layers
// drawing the livery once it is given.
#include <gtest/gtest.h>

#include <cstring>

#include "race/entrant.h"
#include "racers/livery/livery_race.h"

namespace livery_race_test {

TEST(LiveryRace, EntrantBlocksAreTheRecords) {
    Livery::Record r;
    r.base = 4;
    r.colours[0] = Livery::Colour{1, 2, 3, 4};
    r.colours[2] = Livery::Colour{250, 0, 9, 255};
    std::memcpy(r.text, "123", 4);
    LiveryBlock block;
    Livery::PutRecord(r, &block);
    EXPECT_EQ(block.style, 4u);
    EXPECT_EQ(block.colours[0], 0x04030201u) << "red, green, blue, alpha in memory order";
    EXPECT_EQ(std::memcmp(block.spare, "123", 4), 0);
    EXPECT_TRUE(Livery::SameRecord(Livery::RecordOf(block), r));

    LiveryText element;
    element.word = Livery::LogoText::kDisc;
    element.colour[0] = -1;
    element.colour[1] = 16;
    element.markers[0] = 200;
    element.spare[0] = 64;
    element.spare[3] = 0xF0;
    const Livery::LogoText e = Livery::LogoTextOf(element);
    EXPECT_EQ(e.type, u32(Livery::LogoText::kDisc));
    EXPECT_EQ(e.colour.r, 255);
    EXPECT_EQ(e.colour.g, 16);
    EXPECT_EQ(e.scaleX, 200);
    EXPECT_EQ(e.angle, 64);
    EXPECT_EQ(e.offsetX, -16);
    char text[Livery::LogoText::kTextBytes + 1];
    Livery::LogoTextString(e, text);
    EXPECT_STREQ(text, "Velkor");
}

TEST(LiveryRace, ACopiedEntrantKeepsItsCustomFlag) {
    Entrant a;
    a.customLivery = 1;
    a.livery[0].style = 2;
    Entrant b(a);
    EXPECT_EQ(b.customLivery, 1);
    EXPECT_EQ(b.livery[0].style, 2u);
}

}  // namespace livery_race_test
