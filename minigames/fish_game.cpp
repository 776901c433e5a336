/*
 * Runs a game in which fish drop into a start bucket, are launched, bounce off a board the player
 * slides, and should settle in a goal bucket. StartRun sets up a run and its first level; after
 * that Update is called once per step and moves the scroll, the board and the fish, then handles
 * the level's end and the fade. Each fish is a small state machine that StepFish and LaunchFrom
 * start and MoveFish carries on. Sounds, rumble and the saving of the best score are left in
 * game.requests, which Update clears at the start of each step.
 */
#include "minigames/fish_game.h"

#include <algorithm>
#include <cmath>

#include "minigames/minigame_rand.h"

namespace Fish {

namespace {

constexpr i32 kThrowPeriod = 30;
constexpr i32 kFirstLaunch = 70;
constexpr i32 kLaunchDelay = 20;
constexpr i32 kGraceSteps = 200;
constexpr i32 kFlashSteps = 15;
constexpr i32 kDyingSteps = 70;
constexpr f32 kGroundDamage = 5.0f;
constexpr f32 kHealPerStep = 0.1f;
constexpr f32 kFullHealth = 100.0f;
// y grows downwards, so a fish must have sunk beyond this before LaunchFrom takes it.
constexpr f64 kBucketDepth = 315.0;

// A dying fish still counts, so it keeps moving and holds back the level's end until it is gone.
bool Alive(const FishObject& f) { return f.state != kGone; }

void AddScore(Game& game, i32 points) { game.score += points; }

}  // namespace

// The middle piece repeats once per level. Widths 200, 100 and 300 at level 2 give a width of 700,
// a right wall at 472 and a goal from 490, so the board stops short of the goal.
Geometry GeometryOf(const LevelPieces& pieces, i32 level) {
    Geometry g;
    g.width = pieces.width[0] + level * pieces.width[1] + pieces.width[2];
    g.leftWall = kBoardLeftWall;
    g.rightWall = g.width - pieces.width[2] + 72;
    g.goalLeft = g.width - pieces.width[2] + 90;
    return g;
}

// Five more per level: 0 at level 1, 5 at level 2, 10 at level 3, until kMaxFish caps it.
i32 FishToThrow(i32 level) { return std::min(5 * level - 5, kMaxFish); }

f64 StartCentre() { return (kStartBucketLeft + kStartBucketRight) * 0.5; }
f64 GoalCentre(const Game& game) { return game.geometry.goalLeft + kGoalBucketWidth * 0.5; }

void StartLevel(Game& game) {
    game.geometry = GeometryOf(game.pieces, game.level);
    game.board = Board{};
    game.toThrow = FishToThrow(game.level);
    game.throwTimer = kThrowPeriod;
    game.launchTimer = kFirstLaunch;
    game.active = 0;
    for (FishObject& f : game.fish) f.state = kGone;
    game.levelOver = false;
    // Update compares against this at the level's end, so the score must be set before StartLevel
    // runs.
    game.levelStartScore = game.score;
}

void StartRun(Game& game, const LevelPieces& pieces) {
    game.pieces = pieces;
    for (FishObject& f : game.fish) f = FishObject{};
    game.level = kFirstLevel;
    game.score = 0;
    StartLevel(game);
    game.scroll = game.scrollTarget = 0;
    game.gameOver = false;
    game.countdown = 0;
    game.runBest = 0;
    game.exitState = 0;
    game.fade = 0.0f;
    game.requests = Requests{};
}

// The speed is capped before the move, so a step covers at most 20 pixels, and the damping after
// it leaves little glide. A stick held at 10 settles at about 5.7 pixels per step.
void MoveBoard(Game& game, i32 stickX, i32 stickPad) {
    Board& b = game.board;
    b.velocity += f32(stickX) * 0.4f;
    if (stickX != 0) b.lastPad = stickPad;
    b.velocity = std::clamp(b.velocity, -20.0f, 20.0f);
    b.x += b.velocity;
    if (b.x - kBoardHalfWidth < game.geometry.leftWall) {
        b.x = game.geometry.leftWall + kBoardHalfWidth;
        b.velocity = -b.velocity;
    }
    if (b.x + kBoardHalfWidth > game.geometry.rightWall) {
        b.x = game.geometry.rightWall - kBoardHalfWidth;
        b.velocity = -b.velocity;
    }
    b.velocity *= 0.3f;
}

void DropFish(Game& game) {
    if (game.active >= kMaxFish) return;
    // Slots are handed out in order and not reused within a level, so active also counts fish that
    // are gone.
    FishObject& f = game.fish[game.active++];
    f = FishObject{};
    f.x = StartCentre() - kSpriteSize / 2;
    f.y = 200.0;
    f.design = MiniGame::Rand() & 7;
    f.state = kInStart;
}

// Launches at most one fish, the first in slot order that is fully healed and deep enough. It
// first rises without its sideways speed, which MoveFish adds when launchDelay runs out. A
// remainder of 2 gives 3 from the start and -3 from the goal.
bool LaunchFrom(Game& game, i32 bucketState) {
    for (i32 i = 0; i < game.active; ++i) {
        FishObject& f = game.fish[i];
        if (f.state != bucketState || f.health < kFullHealth || !(f.y > kBucketDepth)) continue;
        f.vy = -10.0;
        f.launchDelay = kLaunchDelay;
        if (bucketState == kInStart) {
            f.launchSpeed = MiniGame::Rand() % 3 + 1;
        } else {
            f.launchSpeed = -(MiniGame::Rand() % 3) - 1;
            AddScore(game, kScoreLeaveGoal);
        }
        f.state = kLaunched;
        game.requests.Sample(kSampleThrow);
        return true;
    }
    return false;
}

void MoveFish(Game& game, FishObject& f) {
    const Geometry& g = game.geometry;
    f.x += f.vx;
    f.y += f.vy;
    bool bounced = false;
    if (f.x < 0.0) {
        f.vx = -f.vx;
        f.x = 0.0;
        bounced = true;
    }
    if (f.x + kSpriteSize > g.width) {
        f.x = g.width - kSpriteSize;
        f.vx = -f.vx;
        bounced = true;
    }
    if (f.y < 0.0) f.vy *= 0.9;

    // Only a flying fish is hurt, by 5 on each step it stays down, so 20 steps use up full health.
    // onGround limits the sound to the first of them.
    if (f.state == kFlying && f.y + kSpriteSize > kGroundY) {
        f.health -= kGroundDamage;
        if (!f.onGround) game.requests.Sample(kSampleGround);
        f.onGround = 1;
    } else {
        f.onGround = 0;
        // A dying fish stays dead.
        if (f.state != kDying && f.health < kFullHealth) f.health = std::min(f.health + kHealPerStep, kFullHealth);
    }
    // Dying once: the blinking runs its full length.
    if (f.health <= 0.0f && f.state != kDying) {
        f.state = kDying;
        // For a dying fish flash is the blink timer, no longer the bounce flash.
        f.flash = kDyingSteps;
    }

    if (f.state != kDying) {
        if (f.y + kSpriteSize > kFloorY) {
            f.vy = -f.vy;
            f.y = kFloorY - kSpriteSize;
            bounced = true;
        }
        const Board& b = game.board;
        const f64 bottom = f.y + kSpriteSize;
        const i32 fishLeft = i32(f.x), boardX = i32(b.x);
        const bool level = bottom >= b.y && bottom <= b.y + kBoardWindow;
        const bool overlap = fishLeft <= boardX + kBoardHalfWidth && fishLeft + kSpriteSize >= boardX - kBoardHalfWidth;
        if (level && overlap) {
            f.y = b.y - kSpriteSize;
            f.vy = -f.vy;
            const i32 centre = i32((f.x + (f.x + kSpriteSize)) / 2.0);
            // The further from the board's middle the fish lands, the more it is pushed that way:
            // 40 pixels to the right adds 4.
            f.vx += f64(i32(f64(centre) - b.x)) * 0.1;
            game.requests.rumble = true;
            game.requests.Sample(kSampleBounce);
            f.flash = kFlashSteps;
        } else if (bounced) {
            f.flash = kFlashSteps;
        }
        f.vy += 0.08;
        f.vx *= 0.99;
        if (f.flash > 0) {
            --f.flash;
            // The design changes once per flash, just before it ends; a new bounce restarts the
            // count and delays the change.
            if (f.flash == 1) f.design = (f.design + 1) % 8;
        }
        if (f.state == kLaunched) {
            if (--f.launchDelay <= 0) {
                f.state = kFlying;
                f.grace = kGraceSteps;
                f.vx = f.launchSpeed + f.vx;
            }
        } else if (f.state == kFlying) {
            // Until grace runs out no bucket can catch the fish, so it isn't taken back by the one
            // it has just left.
            if (f.grace <= 0) {
                const i32 centre = i32(f.x) + kSpriteSize / 2;
                if (centre >= g.goalLeft && centre <= g.goalLeft + kGoalBucketWidth) {
                    f.state = kInGoal;
                    AddScore(game, kScoreReachGoal);
                } else if (centre >= kStartBucketLeft && centre <= kStartBucketRight) {
                    f.state = kInStart;
                }
            } else {
                --f.grace;
            }
        }
        // In a bucket vx is replaced by a tenth of the distance to the middle: 50 pixels off gives
        // 5, easing the fish to the centre.
        if (f.state == kInGoal) f.vx = (GoalCentre(game) - kSpriteSize / 2 - f.x) * 0.1;
        if (f.state == kInStart) f.vx = (StartCentre() - kSpriteSize / 2 - f.x) * 0.1;
        f.angle = f32(std::atan2(f.vy, f.vx)) * 0.2f + f.angle * 0.8f;
        return;
    }

    // From here on only dying fish: they skip the floor, the board and the buckets, and so fall
    // out of the screen.
    --f.flash;
    f.vx *= 0.99;
    f.vy *= 0.99;
    f.vy += 0.1;
    if (f.y > kFloorY) {
        f.state = kGone;
        AddScore(game, kScoreLost);
    }
    // The blinking's end, or the fall out of the screen when that comes
    // first (a fish dying on the ground falls out before it stops blinking).
    if ((f.flash <= 0 || f.state == kGone) && !f.deathSoundPlayed) {
        f.deathSoundPlayed = 1;
        game.requests.Sample(kSampleDied);
    }
}

bool StepFish(Game& game) {
    if (game.toThrow > 0) {
        if (game.throwTimer > 0) --game.throwTimer;
        if (game.throwTimer == 0) {
            game.throwTimer = kThrowPeriod;
            if (game.active < kMaxFish) {
                DropFish(game);
                --game.toThrow;
            }
        }
    }
    if (game.launchTimer > 0) {
        --game.launchTimer;
    } else if (LaunchFrom(game, kInStart)) {
        // A remainder of 0 waits 70 steps and one of 199 waits 269. When no fish was ready the
        // timer stays 0 and the launch is tried again on the next step.
        game.launchTimer = MiniGame::Rand() % 200 + 70;
    }

    // Gone fish don't count against completion, so a level also ends when every fish has been
    // lost.
    bool complete = game.toThrow == 0;
    bool fromStart = false, fromGoal = false;
    for (i32 i = 0; i < game.active; ++i) {
        const FishObject& f = game.fish[i];
        if (!Alive(f)) continue;
        if (f.state != kInGoal || f.health < kFullHealth) complete = false;
        if (f.health < kFullHealth) {
            fromStart = fromStart || f.state == kInStart;
            fromGoal = fromGoal || f.state == kInGoal;
        }
    }
    // A hurt fish in a bucket sends a healed one out of it at once, without waiting for
    // launchTimer.
    if (fromStart) LaunchFrom(game, kInStart);
    if (fromGoal) LaunchFrom(game, kInGoal);

    for (i32 i = 0; i < game.active; ++i) {
        if (Alive(game.fish[i])) MoveFish(game, game.fish[i]);
    }
    return complete;
}

bool Update(Game& game, i32 stickX, i32 stickPad, bool quit) {
    game.requests = Requests{};
    game.fade = game.exitState == 0 ? std::min(game.fade + 0.1f, 1.0f) : std::max(game.fade - 0.1f, 0.0f);
    // Covers a twentieth of the way and cuts to whole pixels: from 0 towards 100 it goes to 5,
    // then 9. The target is the one set in the previous step.
    game.scroll = i32(f64(game.scrollTarget) * 0.05 + f64(game.scroll) * 0.95);
    MoveBoard(game, stickX, stickPad);
    if (StepFish(game) && !game.levelOver) {
        game.countdown = kLevelOverSteps;
        game.levelOver = true;
    }
    if (game.score >= game.runBest) game.runBest = game.score;
    if (game.levelOver) {
        // Play goes on during the countdown, and one step below the starting score is enough:
        // gameOver stays set even if the score recovers.
        if (game.score < game.levelStartScore) game.gameOver = true;
        // Testing for exactly 0 makes this happen once, as the count runs on below 0 after a game
        // over.
        if (--game.countdown == 0) {
            if (game.gameOver) {
                game.requests.recordBest = true;
                game.exitState = 1;
            } else {
                ++game.level;
                StartLevel(game);
            }
        }
    }
    // The inner max keeps the upper limit from falling below 0 when the level is narrower than the
    // view, as clamp requires.
    game.scrollTarget = std::clamp(i32(game.board.x - 320.0), 0, std::max(0, game.geometry.width - 640));
    if (quit) game.exitState = 1;
    // The exit waits for the fade-out, about ten steps from full, before Update returns true.
    if (game.exitState == 1 && game.fade <= 0.0f) {
        game.requests.recordBest = true;
        return true;
    }
    return false;
}

// Each design has three zones in a row, which RenderZone picks by offset: healthy, hurt (+1) and
// the dying blink (+2). The mask keeps the index within the table.
i32 NormalZone(i32 design) {
    static constexpr i32 kZones[8] = {1, 4, 7, 10, 16, 19, 22, 25};
    return kZones[design & 7];
}

i32 RenderZone(const FishObject& f, bool* rotated) {
    *rotated = false;
    const bool hurt = f.health < kFullHealth;
    if (f.state == kDying) {
        if (f.flash <= 0) return 0;
        return NormalZone(f.design) + ((f.flash & 1) ? 2 : 0);
    }
    if (f.flash > 0) {
        // A flashing fish on the ground alternates: flash 3 gives 15, flash 2 gives 14 when hurt.
        if (f.onGround && (f.flash & 1)) return 15;
        return hurt ? 14 : 13;
    }
    *rotated = true;
    return NormalZone(f.design) + (hurt ? 1 : 0);
}

}  // namespace Fish
