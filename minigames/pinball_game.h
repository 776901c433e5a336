// The pinball game's rules: one ball on a table of walls, four flippers
// driven by the two triggers, round pingers, straight kicker bars and a
// launch lane whose plunger is the right trigger. Table units: x 0..1
// across, y upward from 0 at the bottom. Time runs in sub-steps, several a
// frame; every rate below is per second and divided by the sub-steps a
// second. Plain state and plain functions; the mode (pinball_mode.cpp)
// wires them to pads, sound and drawing.
#pragma once

#include <vector>

#include "core/types.h"
#include "minigames/pinball_table.h"
#include "minigames/pinball_vars.h"

namespace Pinball {

constexpr u32 kSampleTick = 86;
constexpr u32 kSampleCollision = 87;
constexpr u32 kSampleLaunch = 88;
constexpr i32 kStartLives = 3;
// Below this the ball is lost.
constexpr f32 kLostY = -2.5f;

struct PinballBall {
    f32 x = 0, y = 0;
    f32 vx = 0, vy = 0;
    f32 previousVx = 0, previousVy = 0;
    f32 radius = 0;
    i32 soundSteps = 0;  // since the last collision sound
};

struct PinballFlipper {
    bool mirrored = false;
    i32 trigger = 0;  // 0 left, 1 right
    f32 x = 0, y = 0;
    f32 swing = 0;
    f32 angle = 0;  // swing + base
    f32 base = 0;
    f32 travel = 0;
    f32 angularVelocity = 0;
    f32 large = 0, small = 0, length = 0;
};

struct PinballPinger {
    f32 x = 0, y = 0;
};

struct PinballCamera {
    f32 x = 0.5f, y = 0.375f, width = 1.0f, height = 0.75f;
};

struct SampleRequest {
    u32 id = 0;
    f32 gain = 1.0f;
};

enum FadeState : i32 { kFadingIn = 0, kPlaying = 1, kFadingOut = 2 };

struct Game {
    PinballTable table;
    std::vector<PinballBall> balls;
    PinballFlipper flippers[PinballVars::kFlippers];
    PinballPinger pingers[PinballVars::kPingers];
    PinballCamera camera;
    i32 lives = kStartLives;
    i32 score = 0;
    f32 shownScore = 0;
    f32 fade = 0;
    i32 fadeState = kFadingIn;
    i32 subSteps = 0;
    i32 launchSoundSteps = 0;  // since the last launch sound
    f32 previousTrigger = 0;
    std::vector<SampleRequest> samples;
};

// "pinball/globals/updates_per_frame" x 60.
i32 StepsPerSecond();

// The ball at the start in the launch lane, at rest.
void ResetBall(PinballBall& ball);
// A fresh game on the table: one ball at the start, the flippers and
// pingers from their variables, three lives, no score, fading in.
void Reset(Game& game, PinballTable table);

// Whether the ball lies inside the launch box (the bounds excluded).
bool InLaunchBox(const PinballBall& ball);
// The striking edge of a flipper as it stands.
void FlipperEdge(const PinballFlipper& flipper, f32* x0, f32* y0, f32* x1, f32* y1);

// The parts of a sub-step, in the order SubStep runs them. Triggers are
// 0..1.
void UpdateFlippers(Game& game, f32 leftTrigger, f32 rightTrigger);
void MoveBalls(Game& game);
void CollideWalls(Game& game);
void MoveCamera(Game& game);
void CollideFlippers(Game& game);
void TestPingers(Game& game);
void TestBars(Game& game);
void RunPlunger(Game& game, f32 rightTrigger);
void TestLostBall(Game& game);
void UpdateShownScore(Game& game);
void SubStep(Game& game, f32 leftTrigger, f32 rightTrigger);

// One frame: the sub-steps, the fade, the quit request (quitHeld: a quit
// button is down). True when the game is over and faded out: time to
// leave.
bool Frame(Game& game, f32 leftTrigger, f32 rightTrigger, bool quitHeld);

// Whether a finished game's score goes into the profile: above the stored
// best and 0, and not with infinite lives.
bool ScoreIsRecorded(i32 score, i32 storedBest);

}  // namespace Pinball
