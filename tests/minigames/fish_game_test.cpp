// The fish game's rules without drawing: geometry and throw counts per
// level, the board's bounce window and walls, health on and off the
// ground, dying, the level check and the render zones.
#include <gtest/gtest.h>

#include <algorithm>

#include "minigames/fish_game.h"

namespace fish_game_test {

using namespace Fish;

struct GeometryCase {
    i32 level, width, rightWall, goalLeft, toThrow;
};

TEST(FishGame, GeometryAndThrowsPerLevel) {
    const LevelPieces pieces;  // 160, 256, 200
    const GeometryCase cases[] = {
        {2, 160 + 512 + 200, 872 - 200 + 72, 872 - 200 + 90, 5},
        {3, 160 + 768 + 200, 1128 - 128, 1128 - 110, 10},
        {21, 160 + 21 * 256 + 200, 5736 - 128, 5736 - 110, 100},
        {22, 160 + 22 * 256 + 200, 5992 - 128, 5992 - 110, 100},
        {40, 160 + 40 * 256 + 200, 10600 - 128, 10600 - 110, 100},
    };
    for (const GeometryCase& c : cases) {
        const Geometry g = GeometryOf(pieces, c.level);
        EXPECT_EQ(g.width, c.width) << c.level;
        EXPECT_EQ(g.leftWall, 141) << c.level;
        EXPECT_EQ(g.rightWall, c.rightWall) << c.level;
        EXPECT_EQ(g.goalLeft, c.goalLeft) << c.level;
        EXPECT_EQ(FishToThrow(c.level), c.toThrow) << c.level;
    }
}

Game NewGame() {
    Game g;
    StartRun(g, LevelPieces{});
    return g;
}

// A fish falling onto the board whose bottom ends the step `below` pixels
// under the board's top.
FishObject Falling(const Game& g, f64 below, f64 x) {
    FishObject f;
    f.state = kFlying;
    f.x = x;
    f.vy = 2.0;
    f.y = g.board.y + below - kSpriteSize - f.vy;
    return f;
}

TEST(FishGame, BoardBounceWindow) {
    struct Case {
        f64 below;
        bool bounces;
    };
    const Case cases[] = {{0, true}, {4, true}, {8, true}, {9, false}, {-1, false}};
    for (const Case& c : cases) {
        Game g = NewGame();
        FishObject f = Falling(g, c.below, g.board.x - 40.0);
        MoveFish(g, f);
        EXPECT_EQ(f.vy < 0.0, c.bounces) << c.below;
        EXPECT_EQ(g.requests.rumble, c.bounces) << c.below;
        if (c.bounces) {
            EXPECT_EQ(f.y, g.board.y - kSpriteSize);
            EXPECT_EQ(f.flash, 14);  // 15, counted down once this step
            EXPECT_EQ(g.requests.sampleCount, 1);
            EXPECT_EQ(g.requests.samples[0], u32(kSampleBounce));
        }
    }
}

TEST(FishGame, BoardSpanOverlapIncludesItsEnds) {
    struct Case {
        f64 x;
        bool bounces;
    };
    // The board spans 160..240; a fish spans x..x+80.
    const Case cases[] = {{80, true}, {79, false}, {240, true}, {241, false}, {200, true}};
    for (const Case& c : cases) {
        Game g = NewGame();
        FishObject f = Falling(g, 2.0, c.x);
        MoveFish(g, f);
        EXPECT_EQ(f.vy < 0.0, c.bounces) << c.x;
    }
    // The push sideways follows the fish's centre against the board's.
    Game g = NewGame();
    FishObject f = Falling(g, 2.0, 200.0);  // centre 240, board 200
    MoveFish(g, f);
    EXPECT_NEAR(f.vx, 4.0 * 0.99, 1e-9);
}

TEST(FishGame, BoardReversesAtItsWalls) {
    Game g = NewGame();
    g.board.x = 185.0;
    g.board.velocity = -10.0f;
    MoveBoard(g, 0, 0);
    EXPECT_EQ(g.board.x, 181.0);
    EXPECT_FLOAT_EQ(g.board.velocity, 10.0f * 0.3f);
    g.board.x = g.geometry.rightWall - 45.0;
    g.board.velocity = 10.0f;
    MoveBoard(g, 0, 0);
    EXPECT_EQ(g.board.x, g.geometry.rightWall - 40.0);
    EXPECT_FLOAT_EQ(g.board.velocity, -10.0f * 0.3f);
    // The stick pushes and marks its pad; the speed is capped.
    MoveBoard(g, -127, 3);
    EXPECT_EQ(g.board.lastPad, 3);
    g.board.x = 400.0;
    g.board.velocity = 0.0f;
    MoveBoard(g, 127, 0);
    EXPECT_EQ(g.board.x, 420.0);
}

TEST(FishGame, HealthOnAndOffTheGround) {
    Game g = NewGame();
    FishObject f;
    f.state = kFlying;
    f.x = 600.0;
    f.y = 360.0;  // bottom 440, on the ground
    f.vy = 0.0;
    MoveFish(g, f);
    EXPECT_FLOAT_EQ(f.health, 95.0f);
    EXPECT_EQ(f.onGround, 1);
    ASSERT_EQ(g.requests.sampleCount, 1);
    EXPECT_EQ(g.requests.samples[0], u32(kSampleGround));
    g.requests = Requests{};
    f.vy = 0.0;
    MoveFish(g, f);
    EXPECT_FLOAT_EQ(f.health, 90.0f);
    EXPECT_EQ(g.requests.sampleCount, 0);  // the sample once per contact
    f.y = 100.0;
    f.vy = 0.0;
    MoveFish(g, f);
    EXPECT_FLOAT_EQ(f.health, 90.1f);
    EXPECT_EQ(f.onGround, 0);

    // Dying at none: the blinking runs 70 steps, then sample 68 once, and
    // the fish falls out below the screen.
    f.health = 4.0f;
    f.y = 360.0;
    f.vy = 0.0;
    MoveFish(g, f);
    EXPECT_EQ(f.state, kDying);
    g.requests = Requests{};
    i32 died = 0, steps = 0;
    bool blinked[2] = {false, false};
    while (f.state == kDying && steps < 1000) {
        bool rotated = false;
        const i32 zone = RenderZone(f, &rotated);
        if (zone == NormalZone(f.design)) blinked[0] = true;
        if (zone == NormalZone(f.design) + 2) blinked[1] = true;
        g.requests = Requests{};
        MoveFish(g, f);
        died += std::count(g.requests.samples, g.requests.samples + g.requests.sampleCount, u32(kSampleDied));
        ++steps;
    }
    EXPECT_EQ(f.state, kGone);
    EXPECT_TRUE(blinked[0] && blinked[1]);
    EXPECT_EQ(died, 1);
    EXPECT_GT(steps, 30);
}

TEST(FishGame, LevelCheck) {
    // All healthy in the goal: complete.
    Game g = NewGame();
    g.toThrow = 0;
    g.launchTimer = 100;
    g.active = 3;
    for (i32 i = 0; i < 3; ++i) {
        g.fish[i] = FishObject{};
        g.fish[i].state = kInGoal;
        g.fish[i].x = GoalCentre(g) - 40.0;
        g.fish[i].y = 300.0;
    }
    EXPECT_TRUE(StepFish(g));
    // Fish still to throw keep it open.
    g.toThrow = 1;
    g.throwTimer = 10;
    EXPECT_FALSE(StepFish(g));
    g.toThrow = 0;

    // A hurt fish in the goal keeps it open and sends a healthy one out.
    g.fish[1].health = 50.0f;
    g.fish[0].y = g.fish[2].y = 350.0;
    g.fish[0].vy = g.fish[2].vy = 0.0;
    const i32 score = g.score;
    EXPECT_FALSE(StepFish(g));
    EXPECT_EQ(g.fish[0].state, kLaunched);
    EXPECT_EQ(g.fish[1].state, kInGoal);
    EXPECT_EQ(g.fish[2].state, kInGoal);
    EXPECT_LT(g.fish[0].launchSpeed, 0);
    EXPECT_EQ(g.score, score + kScoreLeaveGoal);

    // All gone: complete.
    for (i32 i = 0; i < 3; ++i) g.fish[i].state = kGone;
    EXPECT_TRUE(StepFish(g));
}

TEST(FishGame, GameOverOnlyWhenTheLevelLostScore) {
    for (const bool lose : {false, true}) {
        Game g = NewGame();
        g.toThrow = 0;
        g.launchTimer = 1000;
        g.score = 500;
        g.levelStartScore = lose ? 600 : 500;
        g.fade = 1.0f;
        bool done = false;
        for (i32 step = 0; step < kLevelOverSteps + 20 && !done; ++step) done = Update(g, 0, 0, false);
        if (lose) {
            EXPECT_TRUE(g.gameOver);
            EXPECT_EQ(g.exitState, 1);
            EXPECT_EQ(g.level, kFirstLevel);
        } else {
            EXPECT_FALSE(g.gameOver);
            EXPECT_EQ(g.level, kFirstLevel + 1);
            EXPECT_EQ(g.toThrow, 10);
            EXPECT_EQ(g.levelStartScore, 500);
        }
    }
}

TEST(FishGame, FirstLevelThrowsFiveFish) {
    Game g = NewGame();
    for (i32 step = 0; step < 400; ++step) Update(g, 0, 0, false);
    EXPECT_EQ(g.toThrow, 0);
    EXPECT_EQ(g.active, 5);
    // Thrown from the start bucket: some fish have left it.
    i32 out = 0;
    for (i32 i = 0; i < g.active; ++i) out += g.fish[i].state != kInStart ? 1 : 0;
    EXPECT_GT(out, 0);
}

TEST(FishGame, RenderZoneByState) {
    struct Case {
        i32 state, flash;
        f32 health;
        u8 onGround;
        i32 zone;
        bool rotated;
    };
    // Design 2: normal 7, hurt 8, flash 9.
    const Case cases[] = {
        {kDying, 10, 0.0f, 0, 7, false},  {kDying, 11, 0.0f, 0, 9, false}, {kDying, 0, 0.0f, 0, 0, false},
        {kFlying, 5, 100.0f, 0, 13, false}, {kFlying, 4, 60.0f, 0, 14, false}, {kFlying, 5, 60.0f, 1, 15, false},
        {kFlying, 4, 60.0f, 1, 14, false},  {kFlying, 0, 100.0f, 0, 7, true}, {kInGoal, 0, 99.0f, 0, 8, true},
    };
    for (const Case& c : cases) {
        FishObject f;
        f.design = 2;
        f.state = c.state;
        f.flash = c.flash;
        f.health = c.health;
        f.onGround = c.onGround;
        bool rotated = !c.rotated;
        EXPECT_EQ(RenderZone(f, &rotated), c.zone) << c.state << " " << c.flash;
        EXPECT_EQ(rotated, c.rotated);
    }
    const i32 normal[8] = {1, 4, 7, 10, 16, 19, 22, 25};
    for (i32 d = 0; d < 8; ++d) EXPECT_EQ(NormalZone(d), normal[d]);
}

}  // namespace fish_game_test

#include "minigames/minigame_pages.h"
#include "ui/zoned_texture.h"

namespace fish_game_test {

// A zone the page lacks has no size (and UiSprite draws nothing for it): the
// table is never read past its end; without the level page the level keeps
// the generator's piece sizes.
TEST(FishGame, MissingZonesHaveNoSize) {
    Zone zones[2] = {{0.0f, 0.0f, 0.5f, 0.5f, 0, 0, 0, 0}, {0.5f, 0.5f, 1.0f, 1.0f, 0, 0, 0, 0}};
    ZonedTexture page;
    page.zones = zones;
    page.zoneCount = 2;
    for (const u32 zone : {0u, 1u, 2u, 27u, 0xFFFFFFFFu}) {
        i32 w = -1, h = -1;
        MiniGame::ZoneSize(page, zone, &w, &h);
        EXPECT_EQ(w, 0) << zone;  // no texture either
        EXPECT_EQ(h, 0) << zone;
    }
    EXPECT_EQ(ZonedTexture::At(page, 2), nullptr);
    EXPECT_NE(ZonedTexture::At(page, 1), nullptr);
}

}  // namespace fish_game_test
