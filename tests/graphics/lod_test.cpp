// Level of detail of bikes and riders: the level table by distance and
// quota, its shrinking in split-screen play, shadows and their slots, the
// wheels and windscreen, and who is measured at all. Bikes stand on the view
// axis of a camera at the origin looking down +z, so that an entry's
// distance is its z.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/tweak/tweak_kinds.h"
#include "graphics/lod/frustum.h"
#include "graphics/lod/lod.h"
#include "tests/graphics/cheat_switches.h"

namespace lod_test {

// Row vectors: clip = (x, y, z, 1) x M, a 90-degree view from 0.1 to 1000.
Matrix44 Perspective() {
    const f32 n = 0.1f, f = 1000.0f, q = f / (f - n);
    Matrix44 m = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, q, 1}, {0, 0, -n * q, 0}}};
    return m;
}

class LodTest : public testing::Test {
protected:
    void SetUp() override {
        camera.kind = 5;
        camera.fieldOfView = 3.14159265f / 2.0f;
        camera.viewProjection = Perspective();
        Cameras::viewCount = 1;
        Lod::lightDirection = Vec3::zero;
    }
    void TearDown() override {
        Lod::bikes = nullptr;
        Lod::bikeCount = 0;
        Cameras::viewCount = 1;
        Lod::ResetPool();
    }
    // One bike (and its rider) a distance along the view axis.
    void AddBike(f32 z, f32 x = 0.0f) {
        LodBike b;
        b.bike.transform = Matrix43::identity;
        b.bike.transform.SetRow(3, Vec3(x, 0, z));
        b.bike.boxMin = Vec3(-0.4f, 0.0f, -1.0f);
        b.bike.boxMax = Vec3(0.4f, 1.4f, 1.0f);
        b.rider = b.bike;
        b.wheelCentres[0] = Vec3(x, 0.3f, z + 0.7f);
        b.wheelCentres[1] = Vec3(x, 0.3f, z - 0.7f);
        bikes.push_back(b);
    }
    void Select() {
        // Objects name their records.
        for (LodBike& b : bikes) {
            b.bike.object = &b.bike;
            b.rider.object = &b.rider;
        }
        Lod::bikes = bikes.data();
        Lod::bikeCount = u32(bikes.size());
        Lod::SelectAll(camera);
    }
    // Mesh levels of the bike list in distance order.
    static std::vector<int> Levels(const LodList& list) {
        std::vector<int> out;
        for (u32 i = 0; i < list.count; ++i) out.push_back(list.entries[i]->meshLevel);
        return out;
    }
    LodCamera camera;
    std::vector<LodBike> bikes;
};

TEST_F(LodTest, OneViewTheSixthNearestWithinThirtyIsStillLevelOne) {
    for (f32 z : {4.f, 8.f, 12.f, 16.f, 20.f, 24.f, 28.f, 40.f, 70.f, 210.f}) AddBike(z);
    Select();
    // Five at level 2 (its quota), then level 1 out to 60 units, level 0 to
    // 200, beyond that not drawn.
    EXPECT_EQ(Levels(Lod::bikeList), (std::vector<int>{2, 2, 2, 2, 2, 1, 1, 1, 0, -1}));
    // Riders: three at level 2, level 1 out to 40 (40 itself included),
    // level 0 to 200.
    EXPECT_EQ(Levels(Lod::riderList), (std::vector<int>{2, 2, 2, 1, 1, 1, 1, 1, 0, -1}));
}

TEST_F(LodTest, SplitScreenShrinksThresholdsAndQuotas) {
    struct Case {
        i32 views;
        std::vector<f32> at;
        std::vector<int> want;
    };
    const Case cases[] = {
        // Two views: bias 50, so t0 = 150, t1 = 36, t2 = 18 and three at level 2.
        {2, {2, 3, 4, 5, 35, 37, 149, 151}, {2, 2, 2, 1, 1, 0, 0, -1}},
        // Three or four: bias 0, so t0 = 100, t1 = 12, t2 = 6, one at level 2.
        {3, {2, 3, 11, 13, 99, 101}, {2, 1, 1, 0, 0, -1}},
        {4, {2, 3, 11, 13, 99, 101}, {2, 1, 1, 0, 0, -1}},
    };
    for (const Case& c : cases) {
        bikes.clear();
        for (f32 z : c.at) AddBike(z);
        Cameras::viewCount = c.views;
        Select();
        EXPECT_EQ(Levels(Lod::bikeList), c.want) << c.views << " views";
    }
}

TEST_F(LodTest, InGameModeSevenOnlyTheQuotasLimit) {
    TweakEnum* mode = dynamic_cast<TweakEnum*>(TweakRegistry::Find("game/mode"));
    ASSERT_NE(mode, nullptr);
    const u32 saved = mode->index;
    for (f32 z : {4.f, 70.f, 150.f, 250.f, 300.f, 310.f}) AddBike(z);
    mode->Set(7u);
    ASSERT_EQ(mode->index, 7u);
    Select();
    EXPECT_EQ(Levels(Lod::bikeList), (std::vector<int>{2, 2, 2, 2, 2, 1}));
    mode->Set(saved);
}

TEST(LodScale, BiasByViewsAndShadow) {
    struct Case {
        i32 views, bias, shadow, want;
    };
    const Case cases[] = {{1, 100, 0, 100}, {1, 100, 1, 100}, {2, 100, 0, 50}, {2, 100, 1, 50}, {2, 60, 0, 30},
                          {2, 99, 1, 49},   {3, 100, 0, 0},   {3, 100, 1, 1},  {4, 100, 1, 1},  {4, 50, 1, 0}};
    for (const Case& c : cases) {
        Cameras::viewCount = c.views;
        EXPECT_EQ(Lod::ScaleDistance(c.bias, c.shadow), c.want) << c.views << " " << c.bias << " " << c.shadow;
    }
    Cameras::viewCount = 1;
}

TEST_F(LodTest, ViewsFromOnTheBikeLeaveItOutAndFollowViewsPutItFirst) {
    AddBike(3);
    AddBike(6);
    bikes[1].hidden = true;
    AddBike(9);
    for (i32 kind : {3, 4, 17, 18, 0, 1, 2, 19, 5}) {
        camera.kind = kind;
        camera.target = &bikes[0].bike;
        Select();
        camera.target = &bikes[0].bike;
        const bool onBike = kind == 3 || kind == 4 || kind == 17 || kind == 18;
        // The hidden bike is never measured.
        EXPECT_EQ(Lod::bikeList.count, onBike ? 1u : 2u) << kind;
        EXPECT_EQ(Lod::riderList.count, onBike ? 1u : 2u) << kind;
        if (!onBike) {
            EXPECT_EQ(Lod::bikeList.entries[0]->object, &bikes[0].bike) << kind;
            const bool follow = kind <= 2 || kind == 19;
            EXPECT_FLOAT_EQ(Lod::bikeList.entries[0]->distance, follow ? 0.1f : 3.0f) << kind;
        }
    }
}

TEST_F(LodTest, OffAxisObjectsCountAsFartherAndObjectsBehindAreNotMeasured) {
    AddBike(20);
    AddBike(20, 10);  // 26.6 degrees off the axis of a 90-degree view
    AddBike(-5);
    Select();
    ASSERT_EQ(Lod::bikeList.count, 2u);
    EXPECT_FLOAT_EQ(Lod::bikeList.entries[0]->distance, 20.0f);
    const f32 length = std::sqrt(500.0f), cosAngle = 20.0f / length, cosHalf = std::cos(3.14159265f / 4.0f);
    EXPECT_NEAR(Lod::bikeList.entries[1]->distance, length + 2.0f * (1.0f - cosAngle) / (1.0f - cosHalf), 1e-4f);
    // The band runs with the order.
    EXPECT_LT(Lod::bikeList.entries[0]->band, Lod::bikeList.entries[1]->band);
}

TEST_F(LodTest, OnlyTheCamerasOwnObjectsShadowsReachFullDetailAndTakeSlots) {
    for (f32 z : {5.f, 6.f, 7.f, 30.f}) AddBike(z);
    camera.target = &bikes[1].bike;
    Select();
    ASSERT_EQ(Lod::bikeList.count, 4u);
    // Thresholds 200, 25 and 15; the others capped at level 1.
    const int want[4] = {1, 2, 1, 0};
    const u8 slots[4] = {224, 32, 224, 224};
    for (u32 i = 0; i < 4; ++i) {
        EXPECT_EQ(Lod::bikeList.entries[i]->shadowLevel, want[i]) << i;
        EXPECT_EQ(Lod::bikeList.entries[i]->slot, slots[i]) << i;
    }
    EXPECT_EQ(Lod::riderList.entries[1]->slot, 128);
    // The toon cheat draws no full-detail shadows into slots.
    TweakEnum& toon = GfxTest::CheatSwitch("cheats/render/toon");
    GfxTest::SetCheat(toon, true);
    Select();
    for (u32 i = 0; i < 4; ++i) EXPECT_EQ(Lod::bikeList.entries[i]->slot, 224) << i;
    GfxTest::SetCheat(toon, false);
}

TEST_F(LodTest, WheelsAndWindscreenFollowTheirOwnDistances) {
    TweakInt* quota1 = dynamic_cast<TweakInt*>(TweakRegistry::Find("lod/bike/quota/1"));
    TweakInt* quota2 = dynamic_cast<TweakInt*>(TweakRegistry::Find("lod/bike/quota/2"));
    ASSERT_TRUE(quota1 && quota2);
    for (f32 z : {10.f, 20.f, 45.f}) AddBike(z);
    Select();
    // Mesh levels 2, 2, 1: the wheels drop a level past 15 and 25 units.
    EXPECT_EQ(Lod::bikeList.entries[0]->wheelLevels[0], 2);
    EXPECT_EQ(Lod::bikeList.entries[1]->wheelLevels[0], 1);
    EXPECT_EQ(Lod::bikeList.entries[2]->meshLevel, 1);
    EXPECT_EQ(Lod::bikeList.entries[2]->wheelLevels[1], 0);
    EXPECT_EQ(Lod::bikeList.entries[2]->windscreenLevel, 1);
    // With only level-0 quotas the windscreen stays at level 1 within 30 units.
    quota1->Set(0);
    quota2->Set(0);
    Select();
    EXPECT_EQ(Lod::bikeList.entries[0]->meshLevel, 0);
    EXPECT_EQ(Lod::bikeList.entries[0]->windscreenLevel, 1);
    EXPECT_EQ(Lod::bikeList.entries[2]->windscreenLevel, 0);
    quota1->Set(15);
    quota2->Set(5);
}

TEST(LodFade, ByBandAndByDistance) {
    struct Case {
        f32 band, distance, d;
        i32 n;
        f32 want;
    };
    const Case cases[] = {{0.0f, 10.0f, 30.0f, 5, 1.0f},  {4.5f, 10.0f, 30.0f, 5, 0.5f}, {5.0f, 10.0f, 30.0f, 5, 0.0f},
                          {2.5f, 30.0f, 30.0f, 3, 0.25f}, {0.0f, 37.5f, 30.0f, 3, 0.0f}, {0.0f, 22.5f, 30.0f, 3, 1.0f}};
    for (const Case& c : cases) {
        LodEntry e;
        e.band = c.band;
        e.distance = c.distance;
        EXPECT_FLOAT_EQ(Lod::FadeFactor(e, c.d, c.n), c.want) << c.band << " " << c.distance;
    }
}

TEST(FrustumClassify, InsideOutsideAndAcross) {
    // The identity: clip space is the points themselves with w = 1.
    const Vec3 inside[2] = {Vec3(0, 0, 0.5f), Vec3(0.5f, -0.5f, 0.9f)};
    const Vec3 across[2] = {Vec3(0, 0, 0.5f), Vec3(2, 0, 0.5f)};
    const Vec3 outside[2] = {Vec3(2, 0, 0.5f), Vec3(3, 0.5f, 0.2f)};
    const Vec3 split[2] = {Vec3(2, 0, 0.5f), Vec3(0, 3, 0.5f)};  // each out of a different plane
    EXPECT_EQ(Frustum::ClassifyPoints(inside, Matrix44::identity, 2, nullptr, nullptr), 1);
    EXPECT_EQ(Frustum::ClassifyPoints(across, Matrix44::identity, 2, nullptr, nullptr), 2);
    EXPECT_EQ(Frustum::ClassifyPoints(outside, Matrix44::identity, 2, nullptr, nullptr), 0);
    EXPECT_EQ(Frustum::ClassifyPoints(split, Matrix44::identity, 2, nullptr, nullptr), 2);
    int moved = -1;
    const Vec3 up(0, 5, 0);
    EXPECT_EQ(Frustum::ClassifyPoints(inside, Matrix44::identity, 2, &up, &moved), 1);
    EXPECT_EQ(moved, 0);
    const Vec3 back(-2, 0, 0);
    EXPECT_EQ(Frustum::ClassifyPoints(outside, Matrix44::identity, 2, &back, &moved), 0);
    EXPECT_EQ(moved, 1);
    const Vec3 part(-1.5f, 0, 0);
    EXPECT_EQ(Frustum::ClassifyPoints(outside, Matrix44::identity, 2, &part, &moved), 0);
    EXPECT_EQ(moved, 2);
}

}  // namespace lod_test
