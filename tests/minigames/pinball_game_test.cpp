// The pinball game's rules on their own: the circle's contact with an edge,
// the walls, flippers, plunger, bumpers, bars, lives, camera and the rates
// per second, and the table file's reader.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/files/le_bytes.h"
#include "core/tweak/tweak_kinds.h"
#include "minigames/pinball_game.h"
#include "minigames/pinball_table.h"
#include "tools/pinball/pinball_table_gen.h"

namespace pinball_game_test {

namespace V = PinballVars;
using Pinball::Game;

// Puts the tuned variables back after each test.
class PinballGame : public ::testing::Test {
protected:
    void TearDown() override {
        V::updatesPerFrame.Set(5);
        V::infiniteLives.Set(false);
        V::cameraOverride.Set(false);
        V::cameraOverrideY.Set(0.0f);
        V::gravityY.value = -1.0f;
        V::incrementScore.Set(false);
        V::Bar(0).width->Set(0.1985f);
    }
    // A game on the given walls with the ball at (x, y) moving (vx, vy).
    static Game At(std::vector<Pinball::PinballSegment> walls, f32 x, f32 y, f32 vx, f32 vy) {
        Game g;
        Pinball::Reset(g, Pinball::PinballTable{std::move(walls)});
        g.balls[0].x = x;
        g.balls[0].y = y;
        g.balls[0].vx = vx;
        g.balls[0].vy = vy;
        return g;
    }
};

TEST(PinballContact, CircleAgainstSegments) {
    struct Case {
        const char* name;
        f32 x0, y0, x1, y1, cx, cy, r;
        bool touches;
        f32 px, py;
    } cases[] = {
        {"crossing: the chord's midpoint", -1, 0.1f, 1, 0.1f, 0, 0, 0.5f, true, 0, 0.1f},
        {"tangent: no contact", -1, 0.5f, 1, 0.5f, 0, 0, 0.5f, false, 0, 0},
        {"one end inside the box: that crossing alone", 0, 0, 1, 0, 0, 0, 0.5f, true, 0.5f, 0},
        {"vertical wall", 0.3f, -1, 0.3f, 1, 0, 0, 0.5f, true, 0.3f, 0},
        {"horizontal wall", -1, -0.3f, 1, -0.3f, 0, 0, 0.5f, true, 0, -0.3f},
        {"zero length", 0, 0, 0, 0, 0, 0, 0.5f, false, 0, 0},
        {"radius 0", -1, 0, 1, 0, 0, 0, 0.0f, false, 0, 0},
        {"segment short of the circle", 0.6f, 0, 1, 0, 0, 0, 0.5f, false, 0, 0},
    };
    for (const Case& c : cases) {
        f32 px = 99, py = 99;
        EXPECT_EQ(Pinball::CircleContact(c.x0, c.y0, c.x1, c.y1, c.cx, c.cy, c.r, &px, &py), c.touches) << c.name;
        if (!c.touches) continue;
        EXPECT_NEAR(px, c.px, 1e-5f) << c.name;
        EXPECT_NEAR(py, c.py, 1e-5f) << c.name;
    }
}

TEST_F(PinballGame, WallsReflectTheNormalPartScaled) {
    // A floor under a falling ball.
    Game g = At({Pinball::MakeSegment(0.0f, 0.5f, 1.0f, 0.5f)}, 0.5f, 0.51f, 0.3f, -2.0f);
    Pinball::CollideWalls(g);
    const Pinball::PinballBall& b = g.balls[0];
    EXPECT_FLOAT_EQ(b.vx, 0.3f);
    EXPECT_NEAR(b.vy, 2.0f * 0.4f, 1e-5f);
    // Moved to one radius above the contact.
    EXPECT_NEAR(b.y, 0.5f + b.radius, 1e-5f);
    EXPECT_NEAR(b.x, 0.5f, 1e-5f);

    // Moving away from the wall: the contact is behind, nothing happens.
    Game away = At({Pinball::MakeSegment(0.0f, 0.5f, 1.0f, 0.5f)}, 0.5f, 0.51f, 0.0f, 1.0f);
    Pinball::CollideWalls(away);
    EXPECT_FLOAT_EQ(away.balls[0].vy, 1.0f);
    EXPECT_FLOAT_EQ(away.balls[0].y, 0.51f);

    // A corner: the contacts are averaged and the ball leaves along the
    // diagonal.
    Game corner = At({Pinball::MakeSegment(0.0f, 0.5f, 1.0f, 0.5f), Pinball::MakeSegment(0.5f, 0.0f, 0.5f, 1.0f)},
                     0.48f, 0.52f, 1.0f, -1.0f);
    Pinball::CollideWalls(corner);
    EXPECT_LT(corner.balls[0].vx, 0.0f);
    EXPECT_GT(corner.balls[0].vy, 0.0f);
}

TEST_F(PinballGame, AContactAtTheBallsCentreIsSkipped) {
    // A flipper's edge through the ball's centre: the crossings average to
    // the centre itself, which gives no direction to push along.
    Game g = At({}, 0.5f, 1.0f, 0.0f, 0.0f);
    Pinball::UpdateFlippers(g, 0.0f, 0.0f);
    f32 x0, y0, x1, y1;
    Pinball::FlipperEdge(g.flippers[0], &x0, &y0, &x1, &y1);
    g.balls[0].x = 0.5f * (x0 + x1);
    g.balls[0].y = 0.5f * (y0 + y1);
    g.balls[0].vy = -1.0f;
    Pinball::CollideFlippers(g);
    EXPECT_TRUE(std::isfinite(g.balls[0].x) && std::isfinite(g.balls[0].y));
    EXPECT_TRUE(std::isfinite(g.balls[0].vx) && std::isfinite(g.balls[0].vy));
    // A ball exactly on a bumper's centre keeps finite numbers too, and so
    // does a game played on from there.
    Game h = At({}, g.pingers[0].x, g.pingers[0].y, 0.0f, 0.0f);
    Pinball::TestPingers(h);
    EXPECT_TRUE(std::isfinite(h.balls[0].vx) && std::isfinite(h.balls[0].vy));
    for (i32 i = 0; i < 600; ++i) Pinball::SubStep(h, 1.0f, 1.0f);
    EXPECT_TRUE(std::isfinite(h.balls[0].x) && std::isfinite(h.balls[0].y));
}

TEST_F(PinballGame, FlippersFollowTheTriggersAtLimitedSpeed) {
    Game g = At({}, 0.5f, 1.0f, 0.0f, 0.0f);
    Pinball::UpdateFlippers(g, 1.0f, 0.0f);
    // Full travel in one sub-step would be 1.1 x 300 rad/s: clamped to 15.
    EXPECT_FLOAT_EQ(g.flippers[0].angularVelocity, 15.0f);
    EXPECT_FLOAT_EQ(g.flippers[0].swing, 15.0f / 300.0f);
    EXPECT_FLOAT_EQ(g.flippers[2].angularVelocity, 15.0f);
    // The right pair is mirrored and rests.
    EXPECT_FLOAT_EQ(g.flippers[1].angularVelocity, 0.0f);
    Pinball::UpdateFlippers(g, 0.0f, 1.0f);
    EXPECT_FLOAT_EQ(g.flippers[1].angularVelocity, -15.0f);
    for (i32 i = 0; i < 100; ++i) Pinball::UpdateFlippers(g, 1.0f, 1.0f);
    EXPECT_NEAR(g.flippers[0].swing, 1.1f, 1e-5f);
    EXPECT_NEAR(g.flippers[1].swing, -1.1f, 1e-5f);
    EXPECT_NEAR(g.flippers[0].angle, 1.1f - 2.13f, 1e-5f);
    EXPECT_NEAR(g.flippers[1].angle, -1.1f + 2.062f, 1e-5f);

    // While the ball lies in the launch box the flippers rest.
    Game launch = At({}, 0.92f, 0.2f, 0.0f, 0.0f);
    ASSERT_TRUE(Pinball::InLaunchBox(launch.balls[0]));
    for (i32 i = 0; i < 10; ++i) Pinball::UpdateFlippers(launch, 1.0f, 1.0f);
    for (const Pinball::PinballFlipper& f : launch.flippers) EXPECT_FLOAT_EQ(f.swing, 0.0f);
}

TEST_F(PinballGame, FlippersPushOnlyWhenTheImpulseIsPositive) {
    Game g = At({}, 0.5f, 1.0f, 0.0f, 0.0f);
    Pinball::UpdateFlippers(g, 0.0f, 0.0f);
    f32 x0, y0, x1, y1;
    Pinball::FlipperEdge(g.flippers[0], &x0, &y0, &x1, &y1);
    // The ball resting on the middle of the left flipper's upper edge.
    const f32 mx = 0.5f * (x0 + x1), my = 0.5f * (y0 + y1);
    const f32 ex = x1 - x0, ey = y1 - y0, len = std::sqrt(ex * ex + ey * ey);
    const f32 nx = -ey / len, ny = ex / len;  // the side away from the pivot's bottom
    const f32 up = ny > 0 ? 1.0f : -1.0f;
    const f32 r = g.balls[0].radius * 0.9f;
    // Moving away from the edge at rest: no push.
    Game away = At({}, mx + up * nx * r, my + up * ny * r, 0.0f, 1.0f);
    Pinball::UpdateFlippers(away, 0.0f, 0.0f);
    Pinball::CollideFlippers(away);
    EXPECT_FLOAT_EQ(away.balls[0].vy, 1.0f);
    // Flipping up under the ball throws it.
    Game flip = At({}, mx + up * nx * r, my + up * ny * r, 0.0f, 0.0f);
    Pinball::UpdateFlippers(flip, 1.0f, 0.0f);
    Pinball::CollideFlippers(flip);
    EXPECT_GT(flip.balls[0].vy, 0.1f);
}

TEST_F(PinballGame, ThePlungerLaunchesOnAFastRelease) {
    Game g = At({}, 0.92f, 0.2f, 0.0f, 0.0f);
    // Long after the last launch sound.
    g.launchSoundSteps = 1000;
    Pinball::RunPlunger(g, 1.0f);
    EXPECT_FLOAT_EQ(g.balls[0].vy, 0.0f);
    Pinball::RunPlunger(g, 0.0f);
    EXPECT_FLOAT_EQ(g.balls[0].vy, 2.5f);
    ASSERT_EQ(g.samples.size(), 1u);
    EXPECT_EQ(g.samples[0].id, Pinball::kSampleLaunch);

    // A slow release launches nothing.
    Game slow = At({}, 0.92f, 0.2f, 0.0f, 0.0f);
    for (f32 t = 1.0f; t >= 0.0f; t -= 0.04f) Pinball::RunPlunger(slow, t);
    EXPECT_FLOAT_EQ(slow.balls[0].vy, 0.0f);
    // Outside the box the release does nothing.
    Game out = At({}, 0.5f, 1.0f, 0.0f, 0.0f);
    Pinball::RunPlunger(out, 1.0f);
    Pinball::RunPlunger(out, 0.0f);
    EXPECT_FLOAT_EQ(out.balls[0].vy, 0.0f);

    // The launch sound waits 0.2 s (60 sub-steps) after the last.
    Game again = At({}, 0.92f, 0.2f, 0.0f, 0.0f);
    again.launchSoundSteps = 1000;
    i32 sounds = 0;
    for (i32 i = 0; i < 120; ++i) {
        again.balls[0].vy = 0.0f;
        Pinball::RunPlunger(again, i % 2 == 0 ? 1.0f : 0.0f);
        sounds += i32(again.samples.size());
        again.samples.clear();
    }
    EXPECT_EQ(sounds, 2);
}

// A knock asks for the square of the change of velocity times the volume,
// uncapped (the voice limits its gain), once the last knock is 0.1 s old;
// a light touch is not worth playing.
TEST_F(PinballGame, AKnockIsHeardByTheSquareOfItsImpactAfterTheDelay) {
    const struct {
        const char* what;
        f32 impact;
        i32 stepsSince;
        f32 gain;  // 0: nothing played
    } cases[] = {{"a hard knock", 2.0f, 100, 4.0f * 2.0f},
                 {"a light one", 0.5f, 100, 0.25f * 2.0f},
                 {"a touch", 0.2f, 100, 0.0f},
                 {"too soon after the last", 2.0f, 20, 0.0f}};
    for (const auto& c : cases) {
        Game g = At({}, 0.5f, 1.0f, c.impact, 0.0f);
        g.balls[0].previousVx = 0.0f;
        g.balls[0].previousVy = 0.0f;
        g.balls[0].soundSteps = c.stepsSince;
        Pinball::MoveBalls(g);
        if (c.gain == 0.0f) {
            EXPECT_TRUE(g.samples.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(g.samples.size(), 1u) << c.what;
        EXPECT_EQ(g.samples[0].id, Pinball::kSampleCollision) << c.what;
        EXPECT_NEAR(g.samples[0].gain, c.gain, 1e-4f) << c.what;
    }
}

TEST_F(PinballGame, FourBallsThenTheFadeAndTheRecord) {
    Game g = At({}, 0.5f, 1.0f, 0.0f, 0.0f);
    g.fadeState = Pinball::kPlaying;
    g.fade = 1.0f;
    for (i32 expected : {2, 1, 0}) {
        g.balls[0].y = -2.6f;
        Pinball::TestLostBall(g);
        EXPECT_EQ(g.lives, expected);
        EXPECT_EQ(g.fadeState, Pinball::kPlaying);
        EXPECT_FLOAT_EQ(g.balls[0].y, V::resetY.Get());
    }
    g.balls[0].y = -2.6f;
    Pinball::TestLostBall(g);
    EXPECT_EQ(g.fadeState, Pinball::kFadingOut);
    EXPECT_EQ(g.lives, 0);
    // The fade takes a second at speed 1; then the game is left.
    bool left = false;
    i32 frames = 0;
    while (!left && frames < 200) {
        left = Pinball::Frame(g, 0.0f, 0.0f, false);
        ++frames;
    }
    EXPECT_TRUE(left);
    EXPECT_NEAR(frames, 60, 1);

    // Infinite lives keep the count.
    V::infiniteLives.Set(true);
    Game inf = At({}, 0.5f, -2.6f, 0.0f, 0.0f);
    Pinball::TestLostBall(inf);
    EXPECT_EQ(inf.lives, 3);
    EXPECT_FALSE(Pinball::ScoreIsRecorded(5000, 0));
    V::infiniteLives.Set(false);
    EXPECT_FALSE(Pinball::ScoreIsRecorded(0, -1));
    EXPECT_FALSE(Pinball::ScoreIsRecorded(100, 100));
    EXPECT_TRUE(Pinball::ScoreIsRecorded(101, 100));
    EXPECT_TRUE(Pinball::ScoreIsRecorded(1, -1));
}

TEST_F(PinballGame, TheRatesFollowTheSubStepsASecond) {
    EXPECT_EQ(Pinball::StepsPerSecond(), 300);
    for (i32 updates : {5, 10}) {
        V::updatesPerFrame.Set(updates);
        // Down the left side, clear of the bumpers and bars.
        Game g = At({}, 0.05f, 1.5f, 0.0f, 0.0f);
        g.fadeState = Pinball::kPlaying;
        g.fade = 1.0f;
        // One second of frames: the ball falls half a unit under gravity 1
        // (a little more for the steps' order) whatever the sub-steps.
        for (i32 frame = 0; frame < 60; ++frame) Pinball::Frame(g, 0.0f, 0.0f, false);
        EXPECT_EQ(g.subSteps, updates * 60);
        EXPECT_NEAR(g.balls[0].vy, -1.0f, 1e-3f) << updates;
        EXPECT_NEAR(g.balls[0].y, 1.0f, 0.01f) << updates;
        // The shown score counts 100 points a second.
        g.score = 1000;
        g.shownScore = 0;
        for (i32 frame = 0; frame < 60; ++frame) Pinball::Frame(g, 0.0f, 0.0f, false);
        EXPECT_NEAR(g.shownScore, 100.0f, 0.5f) << updates;
    }
}

TEST_F(PinballGame, TheShownScoreTicks) {
    Game g = At({}, 0.5f, 1.5f, 0.0f, 0.0f);
    g.score = 10000;
    i32 ticks = 0;
    for (i32 i = 0; i < 300; ++i) {
        ++g.subSteps;
        Pinball::UpdateShownScore(g);
        for (const Pinball::SampleRequest& r : g.samples) ticks += r.id == Pinball::kSampleTick ? 1 : 0;
        g.samples.clear();
    }
    EXPECT_EQ(ticks, 15);
}

TEST_F(PinballGame, TheCameraFollowsWithinTheTable) {
    Game g = At({}, 0.5f, 0.0f, 0.0f, 0.0f);
    Pinball::MoveCamera(g);
    EXPECT_FLOAT_EQ(g.camera.y, 0.375f);
    g.balls[0].y = 2.0f;
    for (i32 i = 0; i < 10; ++i) Pinball::MoveCamera(g);
    EXPECT_FLOAT_EQ(g.camera.y, Pinball::kTableHeight - 0.375f);
    // A small gap is closed by its square.
    g.camera.y = 1.0f;
    g.balls[0].y = 1.1f;
    Pinball::MoveCamera(g);
    EXPECT_NEAR(g.camera.y, 1.01f, 1e-5f);
    V::cameraOverride.Set(true);
    V::cameraOverrideY.Set(1.2f);
    Pinball::MoveCamera(g);
    EXPECT_FLOAT_EQ(g.camera.y, 1.2f);
    V::cameraOverrideY.Set(4.0f);
    Pinball::MoveCamera(g);
    EXPECT_FLOAT_EQ(g.camera.y, Pinball::kTableHeight - 0.375f);
}

TEST_F(PinballGame, BumpersAndBarsKickAndScore) {
    Game g = At({}, 0.0f, 0.0f, 0.0f, 0.0f);
    g.balls[0].x = g.pingers[0].x + 0.05f;
    g.balls[0].y = g.pingers[0].y;
    Pinball::TestPingers(g);
    EXPECT_EQ(g.score, 100);
    EXPECT_NEAR(g.balls[0].vx, 1.4f, 1e-5f);
    // Bar 1 faces right and up: a ball against its face is kicked off it.
    const V::PingBar bar = V::Bar(0);
    const f32 a = bar.angle->Get();
    const f32 nx = -std::sin(a), ny = std::cos(a);
    Game b = At({}, bar.x->Get() + nx * 0.02f, bar.y->Get() + ny * 0.02f, -nx, -ny);
    Pinball::TestBars(b);
    EXPECT_EQ(b.score, 23);
    EXPECT_NEAR(b.balls[0].vx * nx + b.balls[0].vy * ny, 1.1f, 1e-5f);
    // A bar of width 0 never touches a ball.
    bar.width->Set(0.0f);
    Game none = At({}, bar.x->Get() + nx * 0.02f, bar.y->Get() + ny * 0.02f, -nx, -ny);
    Pinball::TestBars(none);
    EXPECT_EQ(none.score, 0);
    // Bar 6 (at the origin, width 0) neither.
    Game origin = At({}, 0.0f, 0.0f, 0.0f, -1.0f);
    Pinball::TestBars(origin);
    EXPECT_EQ(origin.score, 0);
}

TEST_F(PinballGame, GravityKeepsItsDefaultUntilSet) {
    EXPECT_FLOAT_EQ(V::gravityY.Get(), -1.0f);
    V::gravityY.Set(-1.0f);
    EXPECT_FLOAT_EQ(V::gravityY.Get(), -0.1f);
}

std::vector<u8> Table(u32 count, const std::vector<f32>& values) {
    std::vector<u8> bytes(4 + values.size() * 4);
    LeBytes::StoreU32(bytes.data(), count);
    for (size_t i = 0; i < values.size(); ++i) LeBytes::StoreF32(bytes.data() + 4 + i * 4, values[i]);
    return bytes;
}

TEST(PinballTable, TheReaderChecksTheCountAndTheNumbers) {
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<u8> bytes;
        bool reads;
        size_t segments;
    } cases[] = {
        {"two segments", Table(2, {0, 0, 1, 0, 0.5f, 0, 0.5f, 1}), true, 2},
        {"no segments", Table(0, {}), true, 0},
        {"a count beyond the data", Table(3, {0, 0, 1, 0}), false, 0},
        {"a huge count", Table(0xFFFFFFFFu, {0, 0, 1, 0}), false, 0},
        {"a count short of the data", Table(1, {0, 0, 1, 0, 0, 0, 1, 1}), false, 0},
        {"a cut segment", Table(1, {0, 0, 1}), false, 0},
        {"no count", {1, 0}, false, 0},
        {"not a number", Table(1, {0, nan, 1, 0}), false, 0},
        {"infinite", Table(1, {0, 0, std::numeric_limits<f32>::infinity(), 0}), false, 0},
    };
    for (const Case& c : cases) {
        std::vector<Pinball::PinballSegment> out;
        std::string error;
        EXPECT_EQ(Pinball::ParseTable(c.bytes.data(), c.bytes.size(), &out, &error), c.reads) << c.name;
        EXPECT_EQ(out.size(), c.segments) << c.name;
        EXPECT_EQ(error.empty(), c.reads) << c.name;
    }
}

TEST(PinballTable, SegmentsAreOrderedByXAndVerticalOnesWork) {
    const Pinball::PinballSegment s = Pinball::MakeSegment(1.0f, 2.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(s.x0, 0.0f);
    EXPECT_FLOAT_EQ(s.y1, 2.0f);
    EXPECT_FLOAT_EQ(s.slope, 2.0f);
    EXPECT_FLOAT_EQ(s.intercept, 0.0f);
    const Pinball::PinballSegment v = Pinball::MakeSegment(0.5f, 0.0f, 0.5f, 1.0f);
    EXPECT_TRUE(std::isinf(v.slope));
    // A ball thrown at a vertical wall bounces off it.
    Game g;
    Pinball::Reset(g, Pinball::PinballTable{{v}});
    g.balls[0].x = 0.48f;
    g.balls[0].y = 0.5f;
    g.balls[0].vx = 1.0f;
    g.balls[0].vy = 0.0f;
    Pinball::CollideWalls(g);
    EXPECT_NEAR(g.balls[0].vx, -0.4f, 1e-5f);
    EXPECT_NEAR(g.balls[0].x, 0.5f - g.balls[0].radius, 1e-5f);
}

TEST(PinballTable, OurTableRoundTripsAndPassesItsLint) {
    const std::vector<Pinball::PinballSegment> walls = PinballTableGen::Walls();
    const std::vector<u8> bytes = Pinball::EncodeTable(walls);
    std::vector<Pinball::PinballSegment> back;
    std::string error;
    ASSERT_TRUE(Pinball::ParseTable(bytes.data(), bytes.size(), &back, &error)) << error;
    ASSERT_EQ(back.size(), walls.size());
    EXPECT_EQ(PinballTableGen::Lint(bytes), std::vector<std::string>{});
    // A wall outside the table and one of no length are faults.
    std::vector<Pinball::PinballSegment> bad = walls;
    bad.push_back(Pinball::MakeSegment(0.2f, 0.5f, 1.5f, 0.5f));
    bad.push_back(Pinball::MakeSegment(0.3f, 0.3f, 0.3f, 0.3f));
    i32 outside = 0, empty = 0;
    for (const std::string& fault : PinballTableGen::Lint(Pinball::EncodeTable(bad))) {
        outside += fault == "segment " + std::to_string(walls.size()) + " leaves the table";
        empty += fault == "segment " + std::to_string(walls.size() + 1) + " has no length";
    }
    EXPECT_EQ(outside, 1);
    EXPECT_EQ(empty, 1);
    // Without the launch lane's floor the ball never settles for a launch.
    std::vector<Pinball::PinballSegment> open;
    EXPECT_FALSE(PinballTableGen::Lint(Pinball::EncodeTable(open)).empty());
}

}  // namespace pinball_game_test
