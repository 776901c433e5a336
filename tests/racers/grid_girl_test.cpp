// The grid characters: shown only before the spin camera and with their
// phase on, sprites standing where they stood the frame before and using
// the six outfits in turn by bike index, and a figure whose clips may be
// missing: a missing clip is passed over for the next that loaded, and
// with none it stands as modelled.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/tweak/tweak_kinds.h"
#include "race/state/game_settings.h"
#include "race/state/race_clock.h"
#include "racers/animation/anim_channels.h"
#include "racers/animation/anim_clip.h"
#include "racers/animation/anim_player.h"
#include "racers/animation/skeleton.h"
#include "racers/grid_girl.h"
#include "tools/anim/clip_encoder.h"
#include "tools/anim/skeleton_writer.h"
#include "tools/anim/test_figure.h"

namespace grid_girl_test {

class GridGirls : public ::testing::Test {
protected:
    void TearDown() override {
        GridGirl::Forget();
        GameSettings::phaseUmbrellaGirls.Set(true);
        RaceClock::phase = 0;
    }
};

TEST_F(GridGirls, ShownWithTheirPhaseOnAndBeforeTheSpinCamera) {
    struct Case {
        bool phaseSwitch;
        i32 phase;
        bool shown;
    };
    const Case cases[] = {{true, 0, true},  {true, 2, true},  {true, 3, true},  {true, 4, false},
                          {true, 6, false}, {false, 3, false}, {false, 0, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(GridGirl::ShownIn(c.phaseSwitch, c.phase), c.shown) << c.phaseSwitch << " phase " << c.phase;
        GameSettings::phaseUmbrellaGirls.Set(c.phaseSwitch);
        RaceClock::phase = c.phase;
        GridGirl::Update();
        EXPECT_EQ(GridGirl::Shown(), c.shown) << c.phaseSwitch << " phase " << c.phase;
        Matrix44 world;
        EXPECT_EQ(GridGirl::ShadowPose(&world), nullptr) << "no figure loaded: no shadow";
    }
}

std::vector<GridGirl::SpriteSlot> Grid(i32 bikes) {
    std::vector<GridGirl::SpriteSlot> slots(static_cast<size_t>(bikes));
    for (i32 i = 0; i < bikes; ++i) {
        GridGirl::SpriteSlot& s = slots[size_t(i)];
        s.start = Vec3(f32(i % 2) * 4.0f, 0.0f, -6.0f * f32(i));
        s.direction = Vec3(0, 0, 1);
        s.bike = s.start;
        s.present = true;
    }
    return slots;
}

TEST_F(GridGirls, SpritesStandStillAndShareTheSixOutfitsByBikeIndex) {
    const std::vector<GridGirl::SpriteSlot> slots = Grid(14);
    const Vec3 camera(1.0f, 2.0f, 5.0f);
    GridGirl::Sprite first[20], second[20];
    const u32 n = GridGirl::PlaceSprites(slots.data(), 14, 0, camera, first, 20);
    ASSERT_EQ(n, 13u) << "every bike but the view's own";
    ASSERT_EQ(GridGirl::PlaceSprites(slots.data(), 14, 0, camera, second, 20), n);
    for (u32 i = 0; i < n; ++i) {
        EXPECT_EQ(first[i].texture, second[i].texture);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(first[i].corners[k], second[i].corners[k]) << "sprite " << i;
    }
    // In outfit order, each bike's outfit its index mod 6; the view's bike
    // (0) has none.
    const i32 expected[13] = {6, 12, 1, 7, 13, 2, 8, 3, 9, 4, 10, 5, 11};
    for (u32 i = 0; i < n; ++i) {
        const i32 bike = expected[i];
        EXPECT_EQ(first[i].texture, bike % 6) << "sprite " << i;
        // It stands within a unit and a half of its slot, behind it by at
        // most one unit, 2.2 units tall and 1.32 wide.
        const Vec3 foot = (first[i].corners[0] + first[i].corners[1]) * 0.5f;
        const Vec3 slot = slots[size_t(bike)].start;
        EXPECT_LE(foot.z, slot.z + 1e-4f);
        EXPECT_GE(foot.z, slot.z - 1.0f - 1e-4f);
        EXPECT_NEAR(std::fabs(foot.x - slot.x), 0.9f, 1e-4f);
        EXPECT_NEAR(first[i].corners[3].y - first[i].corners[0].y, 2.2f, 1e-5f);
        EXPECT_NEAR(Vec3::Length(first[i].corners[1] - first[i].corners[0]), 1.32f, 1e-4f);
    }
    // A capacity smaller than the field stops there.
    EXPECT_EQ(GridGirl::PlaceSprites(slots.data(), 14, 0, camera, second, 5), 5u);
}

TEST_F(GridGirls, TheSpriteStandsOnTheCamerasSideNearItAndAwayFromItsBikeOtherwise) {
    std::vector<GridGirl::SpriteSlot> slots = Grid(2);
    slots[1].start = Vec3(0, 0, 0);
    slots[1].bike = Vec3(0.3f, 0, 0);  // the bike a little to the right (+x)
    GridGirl::Sprite s[2];
    ASSERT_EQ(GridGirl::PlaceSprites(slots.data(), 2, 0, Vec3(8, 1, 0), s, 2), 1u);
    EXPECT_GT(s[0].corners[0].x + s[0].corners[1].x, 0.0f) << "the camera's side, within 10 units";
    ASSERT_EQ(GridGirl::PlaceSprites(slots.data(), 2, 0, Vec3(30, 1, 0), s, 2), 1u);
    EXPECT_LT(s[0].corners[0].x + s[0].corners[1].x, 0.0f) << "away from its bike, from afar";
}

TEST_F(GridGirls, AMissingClipIsPassedOverForTheNextThatLoaded) {
    int clip = 0;
    const AnimClip* some = reinterpret_cast<const AnimClip*>(&clip);
    struct Case {
        u32 random;
        std::vector<i32> loaded;
        i32 picked;
    };
    const Case cases[] = {
        {2, {0, 1, 2, 3, 4}, 2}, {7, {0, 1, 2, 3, 4}, 2}, {2, {4}, 4},
        {4, {1}, 1},             {3, {0, 2}, 0},          {1, {}, -1},
    };
    for (const Case& c : cases) {
        const AnimClip* clips[GridGirl::kClips] = {};
        for (i32 k : c.loaded) clips[k] = some;
        EXPECT_EQ(GridGirl::PickClip(c.random, clips), c.picked) << c.random;
    }
}

TEST_F(GridGirls, WithoutItsClipsTheFigureStandsAsModelled) {
    const std::vector<u8> bytes = SkeletonWriter::Encode(TestFigure::Chain(16));
    Skeleton* skeleton = Skeleton::Parse(bytes.data(), bytes.size(), "grid test");
    ASSERT_NE(skeleton, nullptr);
    const std::vector<u8> packed = ClipEncoder::EncodePacked(ClipEncoder::Quantise(TestFigure::ChainClip(16, 4)));
    AnimClip* clip = AnimClip::ParsePacked(packed.data(), packed.size(), skeleton, "idle");
    ASSERT_NE(clip, nullptr);
    GridGirl::assets.skeleton = skeleton;
    GridGirl::assets.channels = new AnimChannels(*skeleton);
    GridGirl::assets.player = new AnimPlayer(*skeleton);
    GameSettings::phaseUmbrellaGirls.Set(true);
    RaceClock::phase = 3;

    // Only the last clip loaded: every pick plays it.
    GridGirl::assets.clips[4] = clip;
    for (i32 i = 0; i < 10; ++i) {
        GridGirl::Reset();
        EXPECT_EQ(GridGirl::assets.player->clip, clip);
    }
    // None loaded: nothing plays and the skinning stays as modelled.
    GridGirl::assets.clips[4] = nullptr;
    GridGirl::Reset();
    for (i32 i = 0; i < 20; ++i) GridGirl::Update();
    EXPECT_TRUE(GridGirl::Shown());
    EXPECT_TRUE(GridGirl::assets.player->IsFinished());
    for (u32 b = 0; b < GridGirl::assets.channels->BoneCount(); ++b) {
        const f32* s = GridGirl::assets.channels->Skin(b);
        for (int k = 0; k < 12; ++k) EXPECT_EQ(s[k], (k == 0 || k == 4 || k == 8) ? 1.0f : 0.0f) << "bone " << b;
    }
    // With it back, the figure plays it through and on.
    GridGirl::assets.clips[4] = clip;
    for (i32 i = 0; i < 20; ++i) GridGirl::Update();
    EXPECT_EQ(GridGirl::assets.player->clip, clip);
}

}  // namespace grid_girl_test
