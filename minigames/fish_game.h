// The fish game's rules: a long level whose left bucket throws fish out one
// at a time, a short board the player slides along the bottom to bounce them
// rightwards, and a goal bucket at the right end. A fish lying on the ground
// loses health and dies at none; a level ends when every living fish rests
// healthy in the goal bucket, the run when a level ends with less score than
// it began with. Pixels of a 640 x 480 playfield, y down; the level is wider
// than the screen and scrolls. No drawing or sound here: a step lists the
// samples and rumble it wants.
#pragma once

#include "core/types.h"

namespace Fish {

constexpr i32 kMaxFish = 100;
constexpr i32 kSpriteSize = 80;
constexpr i32 kBoardHalfWidth = 40;
constexpr i32 kBoardWindow = 8;     // a bottom this far below the board's top still bounces
constexpr f64 kBoardStartX = 200.0;
constexpr f64 kBoardStartY = 313.0;
constexpr i32 kBoardLeftWall = 141;
constexpr i32 kGroundY = 430;
constexpr i32 kFloorY = 480;
constexpr i32 kFirstLevel = 2;
constexpr i32 kLevelOverSteps = 180;

// The buckets: the start bucket's x range is fixed, the goal bucket's
// starts at goalLeft.
constexpr i32 kStartBucketLeft = 25, kStartBucketRight = 122;
constexpr i32 kGoalBucketWidth = 83;

enum State : i32 { kInStart = 0, kLaunched = 1, kFlying = 2, kInGoal = 3, kDying = 4, kGone = 5 };

// The fish bank's samples (first id 68).
enum Sample : u32 { kSampleDied = 68, kSampleGround = 69, kSampleBounce = 70, kSampleThrow = 71 };

// The score events.
constexpr i32 kScoreReachGoal = 100;
constexpr i32 kScoreLeaveGoal = -100;
constexpr i32 kScoreLost = -200;

// The sizes of the level page's zones in pixels: 0 the left end, 1 the
// repeated middle piece, 2 the right end.
struct LevelPieces {
    i32 width[3] = {160, 256, 200};
    i32 height[3] = {480, 64, 480};
};

struct Geometry {
    i32 width = 0;      // the level's
    i32 leftWall = 0;   // the board's walls
    i32 rightWall = 0;
    i32 goalLeft = 0;   // G: the goal bucket is G..G + 83
};

Geometry GeometryOf(const LevelPieces& pieces, i32 level);
// The fish a level throws: 5 per level above the first, at most a full pool.
i32 FishToThrow(i32 level);

struct Board {
    f64 x = kBoardStartX, y = kBoardStartY;
    f32 velocity = 0.0f;
    i32 lastPad = -1;  // the pad that last moved it
};

struct FishObject {
    f64 x = 0, y = 0;  // top-left of the 80 x 80 sprite
    f64 vx = 0, vy = 0;
    f32 angle = 0.0f;  // smoothed flight direction
    i32 design = 0;    // 0..7
    i32 flash = 0;
    i32 launchDelay = 0;
    i32 launchSpeed = 0;
    i32 grace = 0;     // steps before a flying fish may be caught by a bucket
    f32 health = 100.0f;
    u8 onGround = 0;
    u8 deathSoundPlayed = 0;
    i32 state = kGone;
};

// What one step asks of the mode.
struct Requests {
    static constexpr i32 kMaxSamples = 32;
    u32 samples[kMaxSamples] = {};
    i32 sampleCount = 0;
    bool rumble = false;   // (0.4, 0.8) on the board's last pad
    bool recordBest = false;  // the run is over: the run's best goes to the profile
    void Sample(u32 id) {
        if (sampleCount < kMaxSamples) samples[sampleCount++] = id;
    }
};

struct Game {
    LevelPieces pieces;
    Geometry geometry;
    i32 level = kFirstLevel;
    Board board;
    FishObject fish[kMaxFish];
    i32 active = 0;
    i32 toThrow = 0;
    i32 throwTimer = 0;
    i32 launchTimer = 0;
    i32 scroll = 0, scrollTarget = 0;
    bool levelOver = false, gameOver = false;
    i32 countdown = 0;
    i32 exitState = 0;  // 0 playing, 1 leaving
    f32 fade = 0.0f;
    i32 score = 0, runBest = 0, levelStartScore = 0;
    Requests requests;
};

// Init's part of the game: every fish free, the first level, the run's best 0.
void StartRun(Game& game, const LevelPieces& pieces);
// The level's geometry, the board at its start, the level's fish to throw.
void StartLevel(Game& game);

// One step: the fade, the scroll, the board (the first player's stick x
// -127..127 from pad stickPad), the fish, the level's end, the quit button
// (quit true when newly pressed). True once the run has faded out.
bool Update(Game& game, i32 stickX, i32 stickPad, bool quit);
// The board's step alone.
void MoveBoard(Game& game, i32 stickX, i32 stickPad);
// The fish's step alone; true when the level is complete.
bool StepFish(Game& game);
// Throws the first healthy fish resting in the bucket of that state (start
// or goal) whose bottom is deep in it; false when none qualifies.
bool LaunchFrom(Game& game, i32 bucketState);
// One fish's motion.
void MoveFish(Game& game, FishObject& fish);
// A new fish dropped into the start bucket (the next of the pool).
void DropFish(Game& game);

// The sprite zone of the fish page a fish shows, and whether it is drawn
// rotated by its angle.
i32 NormalZone(i32 design);
i32 RenderZone(const FishObject& fish, bool* rotated);

// The centres of the buckets.
f64 StartCentre();
f64 GoalCentre(const Game& game);

}  // namespace Fish
