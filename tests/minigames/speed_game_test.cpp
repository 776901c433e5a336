// The speed game's rules: waves, step lengths, scoring, views, hits, the
// ship and the flat disc.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "core/maths/random.h"
#include "minigames/flat_draw.h"
#include "minigames/minigame_rand.h"
#include "minigames/speed_game.h"

namespace {

using namespace Speed;

// Fixes the global random generator at one state before each test and puts the earlier state back
// afterwards, so wave placement repeats from run to run and the draws made here do not shift those
// of other tests in the process.
class SpeedGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = Random::global;
        Random::global.state = 12345;
    }
    void TearDown() override { Random::global = saved; }
    Random saved;
};

TEST_F(SpeedGameTest, TheFirstWaveHoldsFourEnemiesFallingStraightDown) {
    Game game;
    Reset(game, 0);
    ASSERT_EQ(game.enemies.size(), 4u);
    for (const Enemy& e : game.enemies) {
        EXPECT_FLOAT_EQ(e.fall, 0.0025f);
        // Enemies start at or above the top of the field. y grows by fall on each step, toward the
        // ship's rim near 1, so the spread over -1 to 0 makes them arrive one after another.
        EXPECT_GE(e.y, -1.0f);
        EXPECT_LE(e.y, 0.0f);
        EXPECT_GE(e.x, 0.0f);
        EXPECT_LE(e.x, 1.0f);
        EXPECT_EQ(e.drift, 0.0f);
        EXPECT_EQ(e.split + e.chase + e.seek, 0);
    }
    EXPECT_EQ(game.wave, 0);
    EXPECT_EQ(game.lives, 3);
    EXPECT_EQ(game.invulnerable, 128);
}

TEST_F(SpeedGameTest, GroupsCopyTheirFlagsAndANegativeCountMakesNothing) {
    Game game;
    // The group is copied out of the wave table, so changing its count below leaves the table as
    // it was.
    Group g = WaveGroups(25)[0];  // split and chase
    g.count = 2;
    AddGroup(game, g);
    ASSERT_EQ(game.enemies.size(), 2u);
    EXPECT_EQ(game.enemies[0].split, 1);
    EXPECT_EQ(game.enemies[0].chase, 1);
    EXPECT_EQ(game.enemies[0].seek, 0);
    // A count below zero must neither add enemies nor remove the two already there.
    g.count = -3;
    AddGroup(game, g);
    EXPECT_EQ(game.enemies.size(), 2u);
}

TEST_F(SpeedGameTest, WavesHoldTheirEnemyCountsAndWrapAfterTheLast) {
    const i32 counts[kWaves] = {4, 4, 4, 4, 4, 8, 8, 8, 8, 7, 10, 14, 12, 11, 10, 12, 20, 16, 14, 13, 16, 26, 20, 18, 17, 40};
    for (i32 w = 0; w < kWaves; ++w) {
        i32 n = 0;
        // A wave's groups end at an entry whose count is 0, and this walk relies on that end mark.
        for (const Group* g = WaveGroups(w); g->count != 0; ++g) n += g->count;
        EXPECT_EQ(n, counts[w]) << "wave " << w;
    }
    Game game;
    Reset(game, 0);
    // 25 is the index of the last wave, so the next one generated must be wave 0. The four enemies
    // from Reset are cleared first, otherwise they would be counted along with the new ones.
    game.wave = 25;
    game.enemies.clear();
    GenerateWave(game, false);
    EXPECT_EQ(game.wave, 0);
    EXPECT_EQ(game.enemies.size(), 4u);
}

TEST_F(SpeedGameTest, AfterTheLastWaveTheLevelRisesWithItsBonus) {
    Game game;
    Reset(game, 0);
    game.viewIndex = 25;
    game.wave = 25;
    game.enemies.clear();
    game.waveEnd = 64;
    Step(game, Controls{});
    EXPECT_EQ(game.viewIndex, 0);
    EXPECT_EQ(game.wave, 0);
    EXPECT_EQ(game.level, 1);
    // 100 for the full set of bases, 1000 for the raised level and 64 for sixteen bases at 4 each.
    // That 64 has nothing to do with the value put in waveEnd above.
    EXPECT_EQ(game.score, 100 + 1000 + 64);
}

// The step shortens as the level rises, then holds at 1 ms: level 31 already gives 1, and so does
// level 100000.
TEST(SpeedStepLength, FallsWithTheLevelAndNeverReachesZero) {
    const struct {
        i32 level, ms;
    } cases[] = {{0, 16}, {1, 11}, {2, 8}, {31, 1}, {32, 1}, {100, 1}, {100000, 1}};
    for (const auto& c : cases) EXPECT_EQ(StepLength(c.level), c.ms) << "level " << c.level;
}

// Each base still standing pays 4, and a full set adds 100: 16 * 4 + 100 = 164, but 13 * 4 = 52. A
// new best needs a stored best above zero that this wave's score passes for the first time, so the
// first row's 164 against a stored 0 does not count.
TEST_F(SpeedGameTest, WaveScoringAndTheNewBestText) {
    const struct {
        i32 lostBases;
        bool raised;
        i32 storedBest, scoreBefore, sessionBefore;
        i32 gain;
        bool newBest;
    } cases[] = {
        {0, false, 0, 0, 0, 164, false},        // all 16: 100 + 64
        {3, false, 0, 0, 0, 52, false},         // 13 bases, no bonus
        {0, true, 0, 0, 0, 1164, false},        // a raised level: 1000 more
        {0, false, 100, 0, 0, 164, true},       // first passes the stored best
        {0, false, 100, 150, 150, 164, false},  // had already passed it
        {0, false, 1000, 0, 0, 164, false},     // does not reach it
    };
    for (const auto& c : cases) {
        Game game;
        Reset(game, c.storedBest);
        game.score = c.scoreBefore;
        game.sessionBest = c.sessionBefore;
        for (i32 i = 0; i < c.lostBases; ++i) game.bases[i] = 0;
        game.texts.clear();
        ScoreWave(game, c.raised);
        EXPECT_EQ(game.score - c.scoreBefore, c.gain);
        // Scoring also rebuilds the lost bases for the next wave.
        for (i32 b : game.bases) EXPECT_EQ(b, 1);
        // The new best is recognised by its jingle, which repeats three times.
        const bool jingle3 = game.jingle.repeats == 3;
        EXPECT_EQ(jingle3, c.newBest) << c.storedBest << " " << c.scoreBefore;
        EXPECT_EQ(game.sessionBest, std::max(c.sessionBefore, game.score));
    }
}

TEST(SpeedProjection, PointsIntoTheFourViews) {
    const f32 full[4] = {0, 0, 640, 480};
    f32 x = 0, y = 0;
    ASSERT_TRUE(Project(0, full, 0.5f, 0.25f, 0.5f, &x, &y));
    // The flat view scales directly: 0.25 * 640 = 160 across and 0.5 * 480 = 240 down.
    EXPECT_FLOAT_EQ(x, 160.0f);
    EXPECT_FLOAT_EQ(y, 240.0f);
    // Disc: the rim is the centre, the far end the outer circle.
    ASSERT_TRUE(Project(1, full, 0.5f, 0.0f, 1.0f, &x, &y));
    EXPECT_FLOAT_EQ(x, 320.0f);
    EXPECT_FLOAT_EQ(y, 240.0f);
    ASSERT_TRUE(Project(1, full, 0.5f, 0.0f, 0.0f, &x, &y));
    EXPECT_NEAR(x, 320.0f + 240.0f, 0.01f);
    // Tube: the rim is the outer circle, x = 0 at the bottom.
    ASSERT_TRUE(Project(2, full, 0.5f, 0.0f, 1.0f, &x, &y));
    EXPECT_NEAR(x, 320.0f, 0.01f);
    EXPECT_NEAR(y, 480.0f, 0.01f);
    // 3D: in front of the ship, and the far side of the ring rejected.
    ASSERT_TRUE(Project(3, full, 0.5f, 0.5f, 1.0f, &x, &y));
    EXPECT_NEAR(x, 320.0f, 0.01f);
    // 2 * 0.75 - 1 = 0.5, so the point lies 120 pixels below the centre, at 360.
    EXPECT_NEAR(y, 240.0f + (2.0f * 0.75f - 1.0f) * 240.0f, 0.01f);
    EXPECT_FALSE(Project(3, full, 0.5f, 0.0f, 1.0f, &x, &y));  // opposite: 1.75 + 1 > 1.5
    EXPECT_FALSE(Project(3, full, 0.5f, 0.75f, 1.0f, &x, &y)); // a quarter round: 1.75 > 1.5
    // The seam: x 0 and x 1 meet in the ring views, not in the flat one.
    f32 x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    Project(1, full, 0.5f, 0.0f, 0.5f, &x0, &y0);
    Project(1, full, 0.5f, 1.0f, 0.5f, &x1, &y1);
    EXPECT_NEAR(x0, x1, 0.01f);
    EXPECT_NEAR(y0, y1, 0.01f);
    Project(0, full, 0.5f, 0.0f, 0.5f, &x0, &y0);
    Project(0, full, 0.5f, 1.0f, 0.5f, &x1, &y1);
    EXPECT_NE(x0, x1);
}

TEST_F(SpeedGameTest, ViewsBlendAndParkExactlyOnTheirTargets) {
    Game game;
    Reset(game, 0);
    game.viewIndex = 2;  // flat and disc share the area
    // The comparisons below are exact, so the blend has to land on the target and zero its
    // velocity. A view that only crept closer would fail.
    for (i32 i = 0; i < 3000; ++i) BlendViews(game);
    for (i32 k = 0; k < kViewKinds; ++k) {
        for (i32 c = 0; c < 4; ++c) {
            EXPECT_EQ(game.views[k].rect[c], ViewTarget(2, k)[c]);
            EXPECT_EQ(game.views[k].velocity[c], 0.0f);
        }
    }
    // A parked view is not drawn; a part view is.
    const f32 parked[4] = {-64, -48, -64, -48};
    const f32 part[4] = {0, 0, 448, 336};
    EXPECT_FALSE(ViewVisible(parked));
    EXPECT_TRUE(ViewVisible(part));
}

// A gap of 0.02 hits and 0.03 misses. The diagonal case misses because its distance is about
// 0.028, though each axis differs by only 0.02. From 0.995 to 0.005 is 0.01 across the seam, not
// 0.99.
TEST(SpeedHits, TheDistanceFormulaWrapsAroundTheRing) {
    const struct {
        f32 sx, sy, ex, ey;
        bool hit;
    } cases[] = {{0.5f, 0.5f, 0.5f, 0.5f, true},   {0.5f, 0.5f, 0.52f, 0.5f, true},
                 {0.5f, 0.5f, 0.53f, 0.5f, false}, {0.5f, 0.5f, 0.52f, 0.52f, false},
                 {0.995f, 0.5f, 0.005f, 0.5f, true}};
    for (const auto& c : cases) {
        Shot s{c.sx, c.sy};
        Enemy e;
        e.x = c.ex;
        e.y = c.ey;
        EXPECT_EQ(Hits(s, e), c.hit) << c.sx << "," << c.sy << " " << c.ex << "," << c.ey;
    }
}

TEST_F(SpeedGameTest, NoFiringWhileInvulnerableThenOneShotPerCooldown) {
    Game game;
    Reset(game, 0);
    Controls fire;
    fire.held = 0x100u;
    // One step short of the 128 that Reset grants. The wave cannot interfere: over all 129 steps
    // an enemy falls about 0.32 from a start no lower than 0, far from the rim.
    for (i32 i = 0; i < 127; ++i) Step(game, fire);
    EXPECT_TRUE(game.shots.empty());
    Step(game, fire);
    Step(game, fire);
    EXPECT_EQ(game.shots.size(), 1u);
}

TEST_F(SpeedGameTest, SplittersSplitAtHalfWayAndTheShipIsLostAtTheRim) {
    Game game;
    Reset(game, 0);
    game.enemies.clear();
    Enemy e;
    e.x = 0.2f;
    // One step moves it from 0.499 to 0.501, just past half way.
    e.y = 0.499f;
    e.fall = 0.002f;
    e.split = 1;
    game.enemies.push_back(e);
    Step(game, Controls{});
    ASSERT_EQ(game.enemies.size(), 3u);
    // The parent stays in the list behind its two new enemies and falls half as fast again, 0.003
    // after 0.002. The reference is dead once the list is cleared below.
    const Enemy& parent = game.enemies.back();
    EXPECT_FLOAT_EQ(parent.fall, 0.003f);

    game.enemies.clear();
    // Reset left the ship invulnerable, which would keep the diver from destroying it.
    game.invulnerable = 0;
    Enemy diver;
    diver.x = game.shipX;
    diver.y = 0.949f;
    diver.fall = 0.002f;
    game.enemies.push_back(diver);
    Step(game, Controls{});
    EXPECT_TRUE(game.enemies.empty());
    EXPECT_EQ(game.dying, 127);
    // The life is taken only when the dying count has run out, and the next ship starts
    // invulnerable again.
    for (i32 i = 0; i < 127; ++i) Step(game, Controls{});
    EXPECT_EQ(game.lives, 2);
    EXPECT_EQ(game.invulnerable, 128);
}

TEST_F(SpeedGameTest, LosingTheLastShipEndsTheGame) {
    Game game;
    Reset(game, 0);
    game.lives = 1;
    game.dying = 1;
    // Step returns true when the game is over, here as the dying count runs out on the last life.
    EXPECT_TRUE(Step(game, Controls{}));
    EXPECT_EQ(game.lives, 0);
}

TEST(SpeedTexts, AreCutToTheirRecord) {
    Game game;
    char longText[200];
    std::memset(longText, 'x', sizeof longText - 1);
    longText[sizeof longText - 1] = 0;
    AddText(game, longText);
    ASSERT_EQ(game.texts.size(), 1u);
    // 199 characters go in and 79 are kept, followed by the terminating zero that strlen needs.
    EXPECT_EQ(std::strlen(game.texts[0].text), 79u);
}

TEST(FlatDisc, RimPointsAreTruncatedAndCloseTheCircle) {
    i32 x = 0, y = 0;
    MiniGame::DiscRimPoint(100, 100, 10, 0, &x, &y);
    EXPECT_EQ(x, 110);
    EXPECT_EQ(y, 100);
    MiniGame::DiscRimPoint(100, 100, 10, 16, &x, &y);  // a quarter turn: up
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 90);
    // Sixteen points make a quarter turn, so point 64 is a full turn and must match point 0 to the
    // pixel, or the rim would not close.
    MiniGame::DiscRimPoint(100, 100, 10, 64, &x, &y);
    EXPECT_EQ(x, 110);
    EXPECT_EQ(y, 100);
}

TEST(MiniGameRand, IsTheClassicGeneratorSeededWithOne) {
    MiniGame::SeedRand(1);
    EXPECT_EQ(MiniGame::Rand(), 16838);
    EXPECT_EQ(MiniGame::Rand(), 5758);
    for (i32 i = 0; i < 100; ++i) {
        const i32 r = MiniGame::Rand();
        EXPECT_GE(r, 0);
        EXPECT_LE(r, MiniGame::kRandMax);
    }
    // The generator's state is shared, so it is seeded again to keep the 102 draws above from
    // changing what later tests get.
    MiniGame::SeedRand(1);
}

}  // namespace
