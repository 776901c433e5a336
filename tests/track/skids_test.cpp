// Tyre marks: the pool's sizes by density, which free trail is reused, the
// marking rule per wheel, the floating of the latest pair, and trails that
// continue in another record (a change of ground, a full slice).
#include <gtest/gtest.h>

#include <cstring>

#include "racers/bike.h"
#include "tests/support/tweak_values_guard.h"
#include "graphics/shadowed_vertex_buffer.h"
#include "track/effects/skids.h"

namespace {

// The pool loaded at a density, freed again at the end.
class SkidPool {
public:
    // The density has to be in place before Load, which takes the pool's size from it. A density
    // of 1, for example, gives the two trails that the FindFree test relies on.
    explicit SkidPool(i32 d) {
        Skids::density.Set(d);
        Skids::Load();
    }
    ~SkidPool() { Skids::Unload(); }

private:
    // As a member, the guard is built before the constructor body sets the density and destroyed
    // after the destructor body has unloaded the pool.
    TestSupport::TweakValuesGuard guard_{"skids/"};
};

// The index counts vertices from the start of the shared buffer, not of one trail, so callers add
// their offset to a record's first or end. The position is the first 12 bytes of a vertex, three
// floats.
Vec3 VertexAt(i32 index) {
    f32 xyz[3];
    std::memcpy(xyz, Skids::Buffer().Copy() + index * Skids::kVertexBytes, 12);
    return Vec3(xyz[0], xyz[1], xyz[2]);
}

// A trail of the bike's rear wheel laid along x in steps of `spacing`.
void Lay(Bike& bike, i32 steps, f32 spacing, Vec3* at) {
    for (i32 i = 0; i < steps; ++i) {
        *at = *at + Vec3(spacing, 0, 0);
        // The trail is read from the bike again at each step because LayPoint can put another
        // record in the slot when a slice fills up. A pointer kept across steps would go on
        // feeding the old one.
        if (Skid* s = bike.skidTrails[1]) Skids::LayPoint(s, *at, Vec3(0, 1, 0), Vec3(spacing * 60, 0, 0), Vec3(0, 0, 1));
    }
}

}  // namespace

TEST(Skids, PoolSizesFollowTheDensity) {
    // Fractions are dropped: density 1 gives 2 trails and 27 vertices, and 27 / 2 = 13.5 becomes a
    // slice of 13. Density 0 has no trails to divide by and must still give a slice of 0.
    const struct {
        i32 density, trails, vertices, slice;
    } kCases[] = {{100, 256, 2731, 10}, {1, 2, 27, 13}, {0, 0, 0, 0}, {50, 128, 1365, 10}};
    for (const auto& c : kCases) {
        const Skids::Sizes s = Skids::SizesFor(c.density);
        EXPECT_EQ(s.trails, c.trails) << c.density;
        EXPECT_EQ(s.vertices, c.vertices) << c.density;
        EXPECT_EQ(s.slice, c.slice) << c.density;
    }
    SkidPool off(0);
    EXPECT_EQ(Skids::Count(), 0);
    EXPECT_EQ(Skids::FindFree(), -1);
    Bike bike;
    Skids::Start(&bike, 1, 1, nullptr);
    EXPECT_EQ(bike.skidTrails[1], nullptr) << "density 0 starts nothing";
    // There is nothing to compare here; the update only has to get through a pool without records.
    Skids::Update();
}

TEST(Skids, FindFreeTakesTheLongestUnseenFreeTrail) {
    SkidPool pool(1);  // two trails
    ASSERT_EQ(Skids::Count(), 2);
    EXPECT_EQ(Skids::FindFree(), 0) << "never used, ties by index";
    Skids::At(0)->countdown = -3;
    EXPECT_EQ(Skids::FindFree(), 1) << "never used first";
    Bike bike;
    // Trail 1 would still win on its countdown, so getting 0 shows that ownership is tested before
    // age.
    Skids::At(1)->owner = &bike;
    EXPECT_EQ(Skids::FindFree(), 0) << "an owned trail is never taken";
    Skids::At(0)->countdown = 5;  // on screen
    EXPECT_EQ(Skids::FindFree(), -1) << "a trail seen in the last view is never taken";
    Skids::At(1)->owner = nullptr;
    Skids::At(1)->countdown = 5;
    Skid* s = Skids::At(0);
    // The countdown starts at 5, so at one less per unseen view it is 0 after the fifth and -1
    // after the sixth: zero still counts as seen. Trail 1 also stands at 5 and is not passed to
    // NoteView, so it cannot be the one found.
    for (int view = 1; view <= 6; ++view) {
        Skids::NoteView(s, false);
        EXPECT_EQ(Skids::FindFree() == 0, view == 6) << "after six unseen views; view " << view;
    }
}

TEST(Skids, TheMarkingRuleOfAWheel) {
    TestSupport::TweakValuesGuard guard{"skids/"};
    using In = Skids::WheelInput;
    // The rows fill WheelInput by position: rear wheel, spin, lock, jitter, contact, material,
    // speed, crash. Changing the order of those fields would change what the rows test. Several
    // rows sit in pairs on either side of a limit, such as 0.4 and 0.6 for the speed on grass.
    const struct {
        const char* what;
        In in;
        bool marks;
    } kCases[] = {
        {"rolling", {false, 0.1f, 0.1f, 0.0f, true, 1, 10.0f, false}, false},
        {"spin", {false, 0.3f, 0.0f, 0.0f, true, 1, 10.0f, false}, true},
        {"lock", {false, 0.0f, 0.4f, 0.0f, true, 1, 10.0f, false}, true},
        {"front jitter", {false, 0.0f, 0.0f, 0.5f, true, 1, 10.0f, false}, false},
        {"rear jitter", {true, 0.0f, 0.0f, -0.5f, true, 1, 10.0f, false}, true},
        {"grass above the speed", {false, 0.0f, 0.0f, 0.0f, true, 4, 0.6f, false}, true},
        {"grass below the speed", {false, 0.0f, 0.0f, 0.0f, true, 4, 0.4f, false}, false},
        {"gravel", {true, 0.0f, 0.0f, 0.0f, true, 7, 0.6f, false}, true},
        {"road, no slide", {true, 0.0f, 0.0f, 0.0f, true, 1, 0.6f, false}, false},
        {"crash above its speed", {false, 0.0f, 0.0f, 0.0f, true, 1, 1.1f, true}, true},
        {"crash below its speed", {false, 0.0f, 0.0f, 0.0f, true, 1, 0.9f, true}, false},
        {"no contact", {true, 0.9f, 0.9f, 0.9f, false, 1, 10.0f, true}, false},
        {"material 0", {true, 0.9f, 0.0f, 0.0f, true, 0, 10.0f, false}, false},
    };
    for (const auto& c : kCases) EXPECT_EQ(Skids::Marks(c.in), c.marks) << c.what;
    // The switch changes the rule for later calls, so it is set only after the table has run.
    Skids::debug.Set(true);
    EXPECT_TRUE(Skids::Marks({true, 0, 0, 0, true, 1, 1.1f, false})) << "debug: the rear wheel above the speed";
    EXPECT_FALSE(Skids::Marks({false, 0.9f, 0.9f, 0, true, 1, 1.1f, false})) << "debug: never the front";
    EXPECT_FALSE(Skids::Marks({true, 0, 0, 0, true, 1, 0.9f, false}));
}

TEST(Skids, AWheelThatHardlyMovesFloatsItsPairForever) {
    SkidPool pool(100);
    Bike bike;
    Skids::Start(&bike, 1, 1, nullptr);
    Skid* s = bike.skidTrails[1];
    ASSERT_NE(s, nullptr);
    Vec3 at;
    // Forty steps are far more than the ten that a faster wheel may float, yet together they cover
    // only 0.04.
    Lay(bike, 40, 0.001f, &at);
    EXPECT_EQ(s->end - s->first, 2) << "g below 0.01: the latest pair is rewritten whatever the counter says";
    EXPECT_EQ(bike.skidTrails[1], s);
}

TEST(Skids, AMovingWheelFloatsAtMostTheLimit) {
    SkidPool pool(100);
    Bike bike;
    Skids::Start(&bike, 1, 1, nullptr);
    Skid* s = bike.skidTrails[1];
    Vec3 at;
    // The first step lays the pair and the next ten rewrite it, so the twelfth is the first to
    // append. A pair is two vertices, hence 2 and then 4.
    Lay(bike, 11, 0.05f, &at);  // below the gap, and from the second step above 0.01
    EXPECT_EQ(s->end - s->first, 2) << "ten steps float the first pair";
    Lay(bike, 1, 0.05f, &at);
    EXPECT_EQ(s->end - s->first, 4) << "the next step appends";
}

TEST(Skids, AFullSliceContinuesInANewRecordFromItsLastPair) {
    SkidPool pool(100);  // slices of 10: four pairs a trail
    Bike bike;
    Skids::Start(&bike, 1, 1, nullptr);
    Skid* first = bike.skidTrails[1];
    Vec3 at;
    Lay(bike, 4, 2.0f, &at);
    // Four steps of 2.0 each append a pair, giving 8 vertices. The record counts as full here,
    // although its slice has room for 10.
    EXPECT_EQ(first->end - first->first, 8);
    EXPECT_EQ(bike.skidTrails[1], first);
    // These are copied out before the fifth step, to be compared with the pair that the new record
    // starts from.
    const Vec3 lastA = VertexAt(first->end - 2), lastB = VertexAt(first->end - 1);
    Lay(bike, 1, 2.0f, &at);
    Skid* next = bike.skidTrails[1];
    ASSERT_NE(next, nullptr);
    ASSERT_NE(next, first);
    EXPECT_EQ(first->owner, nullptr) << "the full trail is let go, its marks stay";
    EXPECT_EQ(first->end - first->first, 8);
    EXPECT_EQ(next->end - next->first, 4) << "the copied pair and the new one";
    EXPECT_TRUE(Vec3::NearlyEqual(VertexAt(next->first), lastA));
    EXPECT_TRUE(Vec3::NearlyEqual(VertexAt(next->first + 1), lastB));
    // Only x is compared, the axis the trail runs along.
    EXPECT_FLOAT_EQ(VertexAt(next->first + 2).x, at.x);
}

TEST(Skids, TrackToGrassContinuesFromTheCopiedPair) {
    SkidPool pool(100);
    Bike bike;
    Skids::Start(&bike, 0, 1, nullptr);
    Skid* road = bike.skidTrails[0];
    Vec3 at;
    for (int i = 0; i < 2; ++i) {
        at = at + Vec3(2, 0, 0);
        // Lay works on slot 1 only, so this trail in slot 0 gets its points directly.
        Skids::LayPoint(road, at, Vec3(0, 1, 0), Vec3(120, 0, 0), Vec3(0, 0, 1));
    }
    const Vec3 lastA = VertexAt(road->end - 2);
    // Restart puts a different record in the bike's slot, so the slot is read again below. No
    // point has been laid on the new ground yet, which is why the new trail holds the copied pair
    // alone.
    Skids::Restart(road, 4);
    Skid* grass = bike.skidTrails[0];
    ASSERT_NE(grass, nullptr);
    ASSERT_NE(grass, road);
    EXPECT_EQ(grass->material, 4);
    EXPECT_EQ(grass->end - grass->first, 2);
    EXPECT_TRUE(Vec3::NearlyEqual(VertexAt(grass->first), lastA));
    EXPECT_FLOAT_EQ(grass->v, road->v);
    EXPECT_EQ(road->owner, nullptr);
    Skids::ReleaseAll();  // the table has no bikes: nothing happens
    // Releasing through the record also clears the bike's slot, so the bike keeps no pointer to a
    // trail that may be given to another wheel.
    SkidHandle::Release(grass);
    EXPECT_EQ(bike.skidTrails[0], nullptr);
}
