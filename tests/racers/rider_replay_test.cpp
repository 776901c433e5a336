// The rider's replay record: what one rider saves, another reads back, with
// and without the fallen part; damaged records are refused.
#include <gtest/gtest.h>

#include <vector>

#include "core/files/le_bytes.h"
#include "core/memory/byte_buffer.h"
#include "tests/racers/rider_fixture.h"

namespace rider_replay_test {

using rider_fixture::RiderFixture;

// Bytes for the shape's ReadBytes: a u32 count, then for each sphere the centre, the radius and
// the bone. The spheres differ from each other, so a mixed-up one shows: number 4 has centre x
// 0.4, radius 0.4 and bone 12, still inside the fixture's 24 bones.
std::vector<u8> Spheres(u32 count) {
    std::vector<u8> out(4 + count * AnimColl::kSphereBytes);
    LeBytes::StoreU32(out.data(), count);
    for (u32 i = 0; i < count; ++i) {
        u8* p = out.data() + 4 + i * AnimColl::kSphereBytes;
        LeBytes::StoreF32(p, 0.1f * f32(i));
        LeBytes::StoreF32(p + 4, 0.5f);
        LeBytes::StoreF32(p + 8, 0.0f);
        LeBytes::StoreF32(p + 12, 0.2f + 0.05f * f32(i));
        LeBytes::StoreU32(p + 16, i * 3);
    }
    return out;
}

// The buffer points into this record's own bytes, so a Record must not be copied whole: the copy's
// buffer would still point at the first one's storage. Writing and reading keep separate
// positions, which lets one record be saved and then loaded without a rewind.
struct Record {
    std::vector<u8> bytes = std::vector<u8>(1024);
    ByteBuffer buffer;
    Record() {
        buffer.data = bytes.data();
        buffer.size = u32(bytes.size());
    }
};

void ExpectSameState(const Rider& a, const Rider& b, bool fallen) {
    EXPECT_EQ(a.random.state, b.random.state);
    EXPECT_EQ(a.pendingAction, b.pendingAction);
    EXPECT_EQ(a.player.frame, b.player.frame);
    EXPECT_EQ(a.poseFrame, b.poseFrame);
    EXPECT_EQ(a.row, b.row);
    if (!fallen) return;
    EXPECT_EQ(a.lastPosition, b.lastPosition);
    EXPECT_EQ(a.position, b.position);
    EXPECT_EQ(a.rootWorld, b.rootWorld);
    EXPECT_EQ(a.axisY, b.axisY);
    EXPECT_EQ(a.axisZ, b.axisZ);
    EXPECT_EQ(a.blendMode, b.blendMode);
    EXPECT_EQ(a.fallTimer, b.fallTimer);
    // A failed ASSERT leaves only this helper, before the loop can index b's spheres with a's
    // count.
    ASSERT_EQ(a.shape->count, b.shape->count);
    for (i32 i = 0; i < a.shape->count; ++i) {
        EXPECT_EQ(a.shape->current[i].centre, b.shape->current[i].centre);
        EXPECT_EQ(a.shape->current[i].radius, b.shape->current[i].radius);
        EXPECT_EQ(a.shape->previous[i].centre, b.shape->previous[i].centre);
    }
}

TEST(RiderReplay, WhatOneRiderSavesAnotherReadsBack) {
    const std::vector<u8> spheres = Spheres(5);
    for (bool fallen : {false, true}) {
        SCOPED_TRACE(fallen ? "fallen" : "upright");
        RiderFixture f(6, 9);
        // The two seeds differ, so equal random states afterwards have to come from the record.
        // This one needs more than 32 bits, so a state cut to its low half would show.
        Rider* a = f.Make(kEntrantLocalPlayer, 0x123456789ABCull);
        Rider* b = f.Make(kEntrantLocalPlayer, 42);
        ASSERT_TRUE(a->shape->ReadBytes(spheres.data(), spheres.size()));
        ASSERT_TRUE(b->shape->ReadBytes(spheres.data(), spheres.size()));
        a->pendingAction = 2;
        a->PlayActionAnim(RiderAnims::kNeutral, -1, -1, 0, 0, false);
        for (int i = 0; i < 3; ++i) a->player.Advance();
        a->poseFrame = 7;
        // The crash count is the one input that differs between the two passes, so it decides
        // whether the body is in the record.
        a->bike->crashCount = fallen ? 1 : 0;
        b->bike->crashCount = fallen ? 1 : 0;
        a->position = Vec3(1, 2, 3);
        a->lastPosition = Vec3(1, 2, 2.5f);
        a->rootWorld = Vec3(1, 2.5f, 3);
        a->axisY = Vec3(0, 0.6f, 0.8f);
        a->axisZ = Vec3(0, -0.8f, 0.6f);
        a->blendMode = 1;
        a->fallTimer = 33;
        a->shape->Place(Vec3(4, 0, 0), Matrix33::identity);
        a->shape->UpdateBounds(Vec3(5, 0, 0), Matrix33::identity);

        const Vec3 placeBefore = b->position;
        Record r;
        a->SaveState(&r.buffer);
        ASSERT_FALSE(r.buffer.overflow);
        ASSERT_TRUE(b->LoadState(&r.buffer));
        EXPECT_EQ(r.buffer.readPos, r.buffer.writePos) << "read back exactly what was written";
        ExpectSameState(*a, *b, fallen);
        EXPECT_EQ(b->snapPose, 1) << "the row changed";
        if (fallen) {
            // The bounds cover the current and the previous spheres.
            for (i32 i = 0; i < b->shape->count; ++i) {
                const Sphere& s = b->shape->previous[i];
                EXPECT_LE(b->shape->bounds.min.x, s.centre.x - s.radius);
                EXPECT_GE(b->shape->bounds.max.x, s.centre.x + s.radius);
            }
        } else {
            EXPECT_EQ(b->position, placeBefore) << "an upright record carries no body";
        }
        // The same record read again changes no row: no snap.
        Record again;
        // b already holds this row, yet snapPose is 1 again: a loaded action row sets it even when
        // the row is the same.
        a->SaveState(&again.buffer);
        ASSERT_TRUE(b->LoadState(&again.buffer));
        EXPECT_EQ(b->snapPose, 1) << "an action row snaps";
        a->SetRow(&RiderAnims::PoseTable()[1]);
        Record poseRow;
        // The first load takes b from the action row to the pose row, so only the second one meets
        // an unchanged pose row and can bring snapPose down to 0.
        a->SaveState(&poseRow.buffer);
        ASSERT_TRUE(b->LoadState(&poseRow.buffer));
        Record same;
        a->SaveState(&same.buffer);
        ASSERT_TRUE(b->LoadState(&same.buffer));
        EXPECT_EQ(b->snapPose, 0) << "same pose row, nothing to snap";
    }
}

TEST(RiderReplay, DamagedRecordsAreRefused) {
    RiderFixture f;
    Rider* a = f.Make();
    Rider* b = f.Make();
    Record good;
    a->SaveState(&good.buffer);
    const u32 size = good.buffer.writePos;
    // The offsets follow the order in which SaveState writes, so a change there must be carried
    // over here. The random state comes first: a cut at 5 leaves 5 of its 8 bytes.
    const struct {
        const char* what;
        u32 offset;  // byte patched (or the cut length with cut)
        u8 value;
        bool cut;
    } cases[] = {
        {"table out of range", 20, 3, false},
        {"pose index past the table", 22, 14, false},
        {"frames to skip beyond reason", 15, 0x7F, false},
        {"cut inside the index", 23, 0, true},
        {"cut inside the random state", 5, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Record r;
        r.bytes = good.bytes;
        r.buffer.data = r.bytes.data();
        // The write position marks the end of the data, so moving it back to 23 or 5 is what makes
        // the record short.
        r.buffer.writePos = c.cut ? c.offset : size;
        if (!c.cut) r.bytes[c.offset] = c.value;
        const RiderAnim* before = b->row;
        EXPECT_FALSE(b->LoadState(&r.buffer));
        EXPECT_EQ(b->row, before);
    }
}

}  // namespace rider_replay_test
