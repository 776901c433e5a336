// The music visualiser's creatures without drawing: genes over many seeds,
// the fades, chance appearances and departures, reshuffles, the effect
// cycle and the sprites of a segment.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "minigames/beast_game.h"

namespace beast_game_test {

using namespace Beast;

TEST(BeastGame, GenesOverManySeeds) {
    for (u64 seed = 1; seed <= 2000; ++seed) {
        // The message prints the loop's seed, so to replay a failing case multiply it by 7919
        // first: seed 3 means Random{23757}.
        Random random{seed * 7919u};
        Genes genes;
        NewGenes(genes, random);
        const f32* g = genes.g;
        ASSERT_GT(g[1], g[0]) << seed;
        ASSERT_GE(g[6], g[7] + 0.05f) << seed;
        ASSERT_GE(genes.segments, 10) << seed;
        ASSERT_LE(genes.segments, 199) << seed;
        ASSERT_TRUE(g[2] == 0.0f || g[2] == 1.0f || (g[2] >= 0.0f && g[2] <= 1.0f)) << seed;
        ASSERT_GT(g[8], g[9]) << seed;  // the size stays positive
        // The genes go in pairs, g[17] with g[18] and g[19] with g[20]. A second value of 0 leaves
        // the first unchecked; otherwise the first must lie in 0.4 to 0.6 and the second, of
        // either sign, within 0.8.
        for (const i32 fold : {17, 19}) {
            if (g[fold + 1] != 0.0f) {
                ASSERT_GE(g[fold], 0.4f) << seed;
                ASSERT_LE(g[fold], 0.6f) << seed;
                ASSERT_LE(std::fabs(g[fold + 1]), 0.8f) << seed;
            }
        }
        ASSERT_LE(g[4], 0.1047198f) << seed;
        ASSERT_LE(g[5], 0.0166667f) << seed;
    }
}

TEST(BeastGame, FadesInAndOut) {
    Random random{5};
    auto c = std::make_unique<Creature>();
    StartCreature(*c, true, random);
    EXPECT_EQ(c->state, kAppearing);
    EXPECT_EQ(c->alpha, 0.0f);
    // Fixes the speed so the steps can be counted: three make 0.9, still short of full, and the
    // fourth would make 1.2. The exact comparison with 1 therefore also checks the clamp.
    c->fadeSpeed = 0.3f;
    for (i32 i = 0; i < 4; ++i) StepCreature(*c, 0.0f);
    EXPECT_EQ(c->state, kShown);
    EXPECT_EQ(c->alpha, 1.0f);
    // Set by hand, since leaving otherwise comes by chance. Four steps down from 1 would pass 0,
    // so alpha must stop there as the state turns to off.
    c->state = kLeaving;
    for (i32 i = 0; i < 4; ++i) StepCreature(*c, 0.0f);
    EXPECT_EQ(c->state, kOff);
    EXPECT_EQ(c->alpha, 0.0f);
    // Segments stay in their ranges.
    for (i32 i = 0; i < c->genes.segments; ++i) {
        EXPECT_GE(c->segments[i].t, 0.0f);
        EXPECT_LE(c->segments[i].t, 1.0f);
        EXPECT_GE(c->segments[i].a, 0.0f);
        EXPECT_LT(c->segments[i].a, 6.2831855f);
    }
}

TEST(BeastGame, ChanceStartsAtMostSevenAndLeavesKeepOne) {
    auto v = std::make_unique<Visualiser>();
    Random random{42};
    InitVisualiser(*v, random);
    const i32 first = CountShown(*v);
    EXPECT_GE(first, 1);
    EXPECT_LE(first, kMostReshuffled);
    // Both start at the opposite extreme, so the first step replaces them with a real count.
    i32 most = 0, least = kCreatures;
    for (i32 step = 0; step < 30000; ++step) {
        Step(*v, random);
        const i32 n = CountShown(*v);
        most = std::max(most, n);
        least = std::min(least, n);
    }
    // Chance starts one more while fewer than seven are up, so at most seven.
    EXPECT_LE(most, kMostByChance);
    // Shows that chance really started a creature during the run; without it the upper limit would
    // also hold if nothing ever appeared. It rests on the draws of seed 42, so a change in how
    // random numbers are used can affect it.
    EXPECT_GT(most, first);
    // A creature leaves only while two or more are shown.
    EXPECT_GE(least, 1);

    // A reshuffle starts one to five.
    for (i32 k = 0; k < 200; ++k) {
        // Counted with no Step in between, so no chance start can lift the number above what the
        // reshuffle itself chose.
        Reshuffle(*v, random);
        const i32 n = CountShown(*v);
        ASSERT_GE(n, 1);
        ASSERT_LE(n, kMostReshuffled);
    }
}

TEST(BeastGame, EffectCycle) {
    struct Case {
        i32 from, to;
    };
    // The first seven rows form one closed ring, 0, 14, 4, 11, 6, 8, 12 and back to 0. The other
    // four are outside it and map to themselves.
    const Case cases[] = {{0, 14}, {14, 4}, {4, 11}, {11, 6}, {6, 8}, {8, 12}, {12, 0},
                          {1, 1},  {3, 3},  {9, 9},  {13, 13}};
    for (const Case& c : cases) EXPECT_EQ(NextEffect(c.from), c.to) << c.from;
}

TEST(BeastGame, MorphReachesItsTarget) {
    Random random{9};
    auto c = std::make_unique<Creature>();
    StartCreature(*c, true, random);
    StartMorph(*c, random);
    // A morph keeps the number of segments and changes only the other genes.
    EXPECT_EQ(c->target.segments, c->genes.segments);
    c->morphSpeed = 0.5f;
    const f32 target6 = c->target.g[6];
    // The limit of 8 keeps a morph that never ends from hanging the test; the check after the loop
    // then reports it.
    for (i32 i = 0; i < 8 && c->morphing; ++i) StepCreature(*c, 0.0f);
    EXPECT_FALSE(c->morphing);
    // Exact equality is meant: the finished morph must hold the target's own value, not one that
    // rounding left close to it.
    EXPECT_EQ(c->genes.g[6], target6);
}

TEST(BeastGame, SegmentSprites) {
    Random random{3};
    auto c = std::make_unique<Creature>();
    StartCreature(*c, true, random);
    // A creature just started has alpha 0, which would make its sprites transparent and hide the
    // 255 expected below.
    c->alpha = 1.0f;
    c->genes.g[2] = 0.0f;  // white
    Segment s;
    s.t = 0.5f;
    const Sprite sprite = SegmentSprite(*c, s);
    EXPECT_EQ(sprite.r, 127);
    EXPECT_EQ(sprite.g, 127);
    EXPECT_EQ(sprite.b, 127);
    EXPECT_EQ(sprite.a, 255);
    EXPECT_GT(sprite.half, 0.0f);
    // Dim at the depth's ends, transparent while faded out.
    s.t = 0.02f;
    EXPECT_LT(SegmentSprite(*c, s).a, 70);
    c->alpha = 0.0f;
    EXPECT_EQ(SegmentSprite(*c, s).a, 0);

    f32 rgb[3];
    HueToRgb(0.0f, 1.0f, rgb);
    EXPECT_EQ(rgb[0], 1.0f);
    EXPECT_EQ(rgb[1], 0.0f);
    HueToRgb(1.0f, 1.0f, rgb);  // counts as 0
    EXPECT_EQ(rgb[0], 1.0f);
    // A third has no exact float value, so these two channels are compared with a tolerance,
    // unlike those at hue 0 and 1.
    HueToRgb(1.0f / 3.0f, 1.0f, rgb);
    EXPECT_NEAR(rgb[1], 1.0f, 1e-5f);
    EXPECT_NEAR(rgb[0], 0.0f, 1e-5f);
}

}  // namespace beast_game_test

namespace beast_game_test {

TEST(BeastGame, PadPresses) {
    auto v = std::make_unique<Visualiser>();
    Random random{11};
    InitVisualiser(*v, random);
    struct Case {
        u32 pressed;
        i32 source;
        u32 actions;
        i32 effectAfter;
    };
    // The rows share one visualiser and must run in this order, because each effectAfter builds on
    // the row before: the first 0x400 moves 0 to 14, the next moves 14 to 4, and the leaving rows
    // keep 4.
    const Case cases[] = {
        {0x100000u, 0, 0u, 0},                    // the music button with source 0: nothing
        {0x100000u, 1, kMusic, 0},
        {0x100000u, 2, kMusic, 0},
        {0x400u, 0, kEffect, 14},
        {0x400u | 0x100u, 0, kEffect | kReshuffled, 4},
        {0x200u | 0x400u, 0, kLeave, 4},          // back first: nothing else
        {0x1000u, 1, kLeave, 4},
        {0x80u, 1, 0u, 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HandlePresses(*v, c.pressed, c.source, random), c.actions) << c.pressed << " " << c.source;
        EXPECT_EQ(v->effect, c.effectAfter) << c.pressed;
    }
    // A mode outside the cycle stays.
    v->effect = 9;
    // The press is still reported as an effect action although the mode does not change, so the
    // return value alone does not tell that the effect moved.
    EXPECT_EQ(HandlePresses(*v, 0x400u, 0, random), u32(kEffect));
    EXPECT_EQ(v->effect, 9);
}

}  // namespace beast_game_test
