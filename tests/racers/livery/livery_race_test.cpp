// The race's side of the liveries: the entrant's livery blocks and logo
// elements as the livery records, and a custom bike model's paint layers
// drawing the livery once it is given.
#include <gtest/gtest.h>

#include <cstring>

#include <string>
#include <vector>

#include "core/memory/memory_context.h"
#include "graphics/device.h"
#include "graphics/mesh.h"
#include "graphics/texture.h"
#include "graphics/video_mode.h"
#include "race/state/entrant.h"
#include "racers/bike.h"
#include "racers/bike_draw.h"
#include "tests/support/bike_files.h"
#include "tests/support/recording_graphics.h"
#include "tests/support/temp_mounts.h"
#include "racers/livery/livery_race.h"

namespace livery_race_test {

// Checks the conversions field by field and then back again, since a round trip alone would not
// notice two fields swapped in both directions.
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
    // The record's text travels in the block's spare bytes; comparing four takes in the
    // terminating zero.
    EXPECT_EQ(std::memcmp(block.spare, "123", 4), 0);
    EXPECT_TRUE(Livery::SameRecord(Livery::RecordOf(block), r));

    LiveryText element;
    element.word = Livery::LogoText::kDisc;
    // The entrant's colour bytes are signed, so -1 has to come out as 255, full red.
    element.colour[0] = -1;
    element.colour[1] = 16;
    element.markers[0] = 200;
    element.spare[0] = 64;
    // Spare byte 3 holds the horizontal offset as a signed byte: 0xF0 is 240, and 240 - 256 = -16.
    element.spare[3] = 0xF0;
    const Livery::LogoText e = Livery::LogoTextOf(element);
    EXPECT_EQ(e.type, u32(Livery::LogoText::kDisc));
    EXPECT_EQ(e.colour.r, 255);
    EXPECT_EQ(e.colour.g, 16);
    EXPECT_EQ(e.scaleX, 200);
    EXPECT_EQ(e.angle, 64);
    EXPECT_EQ(e.offsetX, -16);
    // One byte more than the element's text can hold, for the terminator. No text was set above,
    // so the string checked is the one given for an element without its own.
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

namespace livery_race_model_test {

// A generated bike model loaded with its livery slot: the livery replaces
// its paint in every part that drew the paint, and nowhere else.
TEST(LiveryRace, TheLiveryTakesThePaintLayersOfTheModel) {
    TestSupport::GraphicsRig rig;
    rig.Start();
    ASSERT_TRUE(Device::SetVideoMode());
    TempMounts mounts("livery_race_model");
    for (const char* ext : {".mesh", ".bounds", ".pivots"}) {
        const std::vector<u8> bytes = TestSupport::GeneratedBikeFile(std::string("bikes/sprint") + ext);
        ASSERT_FALSE(bytes.empty()) << ext;
        mounts.Put(std::string("pcdata/bikes_2002/bikes/sprint") + ext, std::string(bytes.begin(), bytes.end()));
    }
    Mem::MainContext().Push(0);
    Entrant entrant;
    Bike bike;
    bike.index = 0;
    bike.entrant = &entrant;
    Texture livery;
    // SetLivery is reached only if the load succeeded, and then has to refuse, as the last
    // argument of Load asked for no livery slot.
    EXPECT_FALSE(BikeModel::Load(&bike, "data(noassert)|", "sprint", false) && BikeModel::SetLivery(&bike, &livery))
        << "a model without the slot keeps its paint";
    ASSERT_TRUE(BikeModel::Load(&bike, "data(noassert)|", "sprint", true));
    // A reference into the loaded model, not a copy, so the counts after SetLivery see the changed
    // layers. It must not be used after Forget.
    const Mesh& mesh = BikeModel::Find(&bike)->mesh;
    i32 paintLayers = 0;
    for (i32 g = 0; g < mesh.groupCount; ++g) {
        // Texture index 0 is the model's paint. The layers are counted before the livery is set,
        // because afterwards none should carry that index.
        for (i32 p = 0; p < mesh.groups[g].partCount; ++p) paintLayers += mesh.groups[g].parts[p].textureIndex[0] == 0;
    }
    ASSERT_GT(paintLayers, 0);
    ASSERT_TRUE(BikeModel::SetLivery(&bike, &livery));
    EXPECT_EQ(mesh.GetPartValue(3), &livery);
    i32 liveryLayers = 0, paintLeft = 0;
    for (i32 g = 0; g < mesh.groupCount; ++g) {
        for (i32 p = 0; p < mesh.groups[g].partCount; ++p) {
            const i32 index = mesh.groups[g].parts[p].textureIndex[0];
            // The sign is tested first, so that a negative index is not used to look into the
            // textures.
            liveryLayers += index >= 0 && mesh.textures[index] == &livery;
            paintLeft += index == 0;
        }
    }
    // Equal counts with no paint left mean that each paint layer now draws the livery and no other
    // layer gained it.
    EXPECT_EQ(liveryLayers, paintLayers);
    EXPECT_EQ(paintLeft, 0);
    BikeModel::Forget();
    Mem::MainContext().Pop();
}

}  // namespace livery_race_model_test
