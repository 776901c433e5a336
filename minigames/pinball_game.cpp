/*
 * Advances the pinball game one frame at a time as a run of equal sub-steps. Frame holds both
 * trigger values constant over its sub-steps, then moves the fade and reports when the game may be
 * left. In a sub-step the flippers get their speed and the balls move; walls, flippers, pingers,
 * bars and plunger then edit the ball velocities in place, and the next MoveBalls detects those
 * edits against the velocity it stored. Sounds are only queued in game.samples, which the caller
 * must play and clear. Reset has to run first, since it makes the ball and sets which flippers are
 * mirrored.
 */
#include "minigames/pinball_game.h"

#include <algorithm>
#include <cmath>

#include "core/tweak/tweak_kinds.h"

namespace Pinball {

namespace V = PinballVars;

namespace {

// The bars kick a ball whose edge lies up to this far behind their line.
constexpr f32 kBarDepth = 0.04f;
// The flippers' push beyond the surface speed.
constexpr f32 kFlipperPush = 1.1f;

// The unit vector of (x, y); false for a zero vector.
bool Unit(f32 x, f32 y, f32* ux, f32* uy) {
    const f32 length = std::sqrt(x * x + y * y);
    // The negated test also refuses a NaN length; the outputs are then left unwritten.
    if (!(length > 0.0f)) return false;
    *ux = x / length;
    *uy = y / length;
    return true;
}

// Reads f.mirrored, so that must be set first. It runs again every sub-step, which lets a changed
// variable act during play; swing and angle are left alone.
void CopyFlipperVars(PinballFlipper& f, i32 index) {
    const V::FlipperVars vars = V::Flipper(index);
    f.x = vars.x->Get();
    f.y = vars.y->Get();
    f.base = f.mirrored ? vars.angle->Get() : -vars.angle->Get();
    f.travel = vars.travel->Get();
    f.large = V::flipperLarge.Get();
    f.small = V::flipperSmall.Get();
    f.length = V::flipperLength.Get();
}

void Play(Game& game, u32 id, f32 gain) { game.samples.push_back(SampleRequest{id, gain}); }

}  // namespace

// With 4 updates a frame this gives 240, so a velocity of 1.2 moves a ball 0.005 a sub-step.
i32 StepsPerSecond() { return V::updatesPerFrame.Get() * 60; }

void ResetBall(PinballBall& ball) {
    ball.vx = ball.vy = 0.0f;
    ball.previousVx = ball.previousVy = 0.0f;
    ball.x = V::resetX.Get();
    ball.y = V::resetY.Get();
    ball.radius = V::ballSize.Get() * 0.5f;
    // Clearing the request here makes it act once: MoveBalls tests it for each ball, and the first
    // reset consumes it.
    V::resetGo.Set(false);
    ball.soundSteps = 0;
}

void Reset(Game& game, PinballTable table) {
    // Clears everything, queued samples and fade included, so the table is moved in only
    // afterwards.
    game = Game{};
    game.table = std::move(table);
    game.balls.resize(1);
    ResetBall(game.balls[0]);
    for (i32 i = 0; i < V::kFlippers; ++i) {
        PinballFlipper& f = game.flippers[i];
        f.mirrored = (i % 2) == 1;
        f.trigger = f.mirrored ? 1 : 0;
        CopyFlipperVars(f, i);
        f.angle = f.base;
    }
    // Pinger positions are copied only here, while their size, count and force are read live in
    // TestPingers.
    for (i32 i = 0; i < V::kPingers; ++i) {
        game.pingers[i].x = V::PingerX(i)->Get();
        game.pingers[i].y = V::PingerY(i)->Get();
    }
    game.shownScore = f32(game.score);
}

bool InLaunchBox(const PinballBall& ball) {
    return ball.x > V::starterLeft.Get() && ball.x < V::starterRight.Get() && ball.y > V::starterBottom.Get() &&
           ball.y < V::starterTop.Get();
}

void FlipperEdge(const PinballFlipper& f, f32* x0, f32* y0, f32* x1, f32* y1) {
    // Along the flipper is local +y; its striking side is local -x, or +x
    // for a mirrored flipper.
    const f32 side = f.mirrored ? 1.0f : -1.0f;
    // The widths are fractions of the length: length 0.2, large 0.2 and small 0.1 give an
    // unmirrored edge from local (-0.04, 0) to (-0.02, 0.2).
    const f32 ax = side * f.large * f.length, ay = 0.0f;
    const f32 bx = side * f.small * f.length, by = f.length;
    const f32 c = std::cos(f.angle), s = std::sin(f.angle);
    *x0 = f.x + ax * c - ay * s;
    *y0 = f.y + ax * s + ay * c;
    *x1 = f.x + bx * c - by * s;
    *y1 = f.y + bx * s + by * c;
}

void UpdateFlippers(Game& game, f32 leftTrigger, f32 rightTrigger) {
    const f32 sps = f32(StepsPerSecond());
    const f32 maxVel = V::flipperMaxVel.Get();
    // The right trigger is also the plunger, so while the first ball waits in the launch box the
    // flippers ignore both triggers and swing back to rest.
    const bool launching = !game.balls.empty() && InLaunchBox(game.balls[0]);
    for (i32 i = 0; i < V::kFlippers; ++i) {
        PinballFlipper& f = game.flippers[i];
        CopyFlipperVars(f, i);
        const f32 input = launching ? 0.0f : (f.trigger == 0 ? leftTrigger : rightTrigger) * f.travel;
        const f32 desired = f.mirrored ? -input : input;
        // The speed that would reach the target in one sub-step, held to the limit. At 240
        // sub-steps a second a gap of 0.1 asks for 24; a limit of 12 allows 0.05 this time. The
        // limit must not be negative, as std::clamp needs ordered bounds.
        f.angularVelocity = std::clamp((desired - f.swing) * sps, -maxVel, maxVel);
        f.swing += f.angularVelocity / sps;
        f.angle = f.swing + f.base;
    }
}

void MoveBalls(Game& game) {
    const f32 sps = f32(StepsPerSecond());
    const f32 delay = V::collisionDelay.Get() * sps;
    for (PinballBall& b : game.balls) {
        // The stored velocity already includes gravity, so a difference here comes from a hit or a
        // launch since the last move. The gain grows with the square of the change: (0.3, 0.4)
        // gives 0.25 times the volume.
        if ((b.vx != b.previousVx || b.vy != b.previousVy) && f32(b.soundSteps) > delay) {
            const f32 ix = b.vx - b.previousVx, iy = b.vy - b.previousVy;
            const f32 gain = (ix * ix + iy * iy) * V::collisionVolume.Get();
            if (gain > V::collisionWorthPlaying.Get()) {
                Play(game, kSampleCollision, gain);
                b.soundSteps = 0;
            }
        }
        b.x += b.vx / sps;
        b.y += b.vy / sps;
        b.vx += V::gravityX.Get() / sps;
        b.vy += V::gravityY.Get() / sps;
        // Tested after the move and gravity, so a reset ball stays exactly at its start and at
        // rest for this sub-step.
        if (V::resetGo.Get()) ResetBall(b);
        ++b.soundSteps;
        b.previousVx = b.vx;
        b.previousVy = b.vy;
    }
}

void CollideWalls(Game& game) {
    const f32 coeff = V::tableBallCoeff.Get();
    for (PinballBall& b : game.balls) {
        f32 sumX = 0, sumY = 0;
        i32 contacts = 0;
        for (const PinballSegment& s : game.table.segments) {
            f32 cx = 0, cy = 0;
            if (!CircleContact(s.x0, s.y0, s.x1, s.y1, b.x, b.y, b.radius, &cx, &cy)) continue;
            // Only what lies ahead of the ball's motion.
            if ((cx - b.x) * b.vx + (cy - b.y) * b.vy <= 0.0f) continue;
            // Contacts are averaged and answered once, so a ball in a corner gets a single bounce
            // off both walls instead of two in turn.
            sumX += cx;
            sumY += cy;
            ++contacts;
        }
        if (contacts == 0) continue;
        const f32 ax = sumX / f32(contacts), ay = sumY / f32(contacts);
        f32 nx = 0, ny = 0;
        // A contact at the ball's centre has no direction: it is skipped.
        if (!Unit(b.x - ax, b.y - ay, &nx, &ny)) continue;
        // A coefficient of 0 only stops the motion into the wall and 1 mirrors it. Falling at -2
        // on a floor with 0.5, along is -3 and the ball leaves at +1.
        const f32 along = (b.vx * nx + b.vy * ny) * (1.0f + coeff);
        b.vx -= nx * along;
        b.vy -= ny * along;
        b.x = ax + nx * b.radius;
        b.y = ay + ny * b.radius;
    }
}

void MoveCamera(Game& game) {
    PinballCamera& c = game.camera;
    if (!game.balls.empty()) {
        f32 lowest = game.balls[0].y;
        for (const PinballBall& b : game.balls) lowest = std::min(lowest, b.y);
        const f32 dy = lowest - c.y;
        // The squared distance, with its sign kept, makes the view drift when near and hurry when
        // far: 0.1 away moves it 0.01 times the speed, 0.5 away 0.25 times.
        c.y += V::cameraSpeed.Get() * (dy >= 0.0f ? dy * dy : -dy * dy);
    }
    if (V::cameraOverride.Get()) c.y = V::cameraOverrideY.Get();
    // The lower bound is applied last and wins on a table shorter than the view, keeping the
    // view's bottom edge at y 0.
    c.y = std::min(c.y, game.table.height - c.height * 0.5f);
    c.y = std::max(c.y, c.height * 0.5f);
}

void CollideFlippers(Game& game) {
    for (PinballBall& b : game.balls) {
        for (const PinballFlipper& f : game.flippers) {
            f32 x0, y0, x1, y1, cx, cy;
            FlipperEdge(f, &x0, &y0, &x1, &y1);
            if (!CircleContact(x0, y0, x1, y1, b.x, b.y, b.radius, &cx, &cy)) continue;
            f32 nx = 0, ny = 0;
            if (!Unit(b.x - cx, b.y - cy, &nx, &ny)) continue;
            const f32 arm = std::sqrt((cx - f.x) * (cx - f.x) + (cy - f.y) * (cy - f.y));
            // A mirrored flipper strikes while turning negatively, so its sign is flipped to make
            // a striking stroke positive for both kinds. Speed grows with the distance from the
            // pivot.
            const f32 surface = arm * (f.mirrored ? -f.angularVelocity : f.angularVelocity);
            // A resting ball met by a surface moving at 2 leaves at 2.2. One that already leaves
            // faster than the surface gets no impulse and is not moved.
            const f32 impulse = (surface - (b.vx * nx + b.vy * ny)) * kFlipperPush;
            if (impulse <= 0.0f) continue;
            b.vx += nx * impulse;
            b.vy += ny * impulse;
            b.x = cx + nx * b.radius;
            b.y = cy + ny * b.radius;
        }
    }
}

void TestPingers(Game& game) {
    const i32 count = std::clamp(V::pingerCount.Get(), 0, V::kPingers);
    const f32 size = V::pingerSize.Get();
    for (PinballBall& b : game.balls) {
        for (i32 i = 0; i < count; ++i) {
            const f32 dx = b.x - game.pingers[i].x, dy = b.y - game.pingers[i].y;
            // Measured from the ball's centre, without its radius; a pinger of size 0 is never
            // hit.
            if (!(dx * dx + dy * dy < size * size)) continue;
            f32 nx = 0, ny = 0;
            if (!Unit(dx, dy, &nx, &ny)) continue;
            // The old velocity is replaced, not added to, so the ball leaves straight outward at
            // the set force however it came in.
            b.vx = nx * V::pingerForce.Get();
            b.vy = ny * V::pingerForce.Get();
            game.score += 100;
        }
    }
}

void TestBars(Game& game) {
    for (i32 i = 0; i < V::kBars; ++i) {
        const V::PingBar bar = V::Bar(i);
        const f32 c = std::cos(bar.angle->Get()), s = std::sin(bar.angle->Get());
        const f32 half = bar.width->Get() * 0.5f;
        for (PinballBall& b : game.balls) {
            // The ball in the bar's frame: along the bar, and above its line.
            const f32 rx = b.x - bar.x->Get(), ry = b.y - bar.y->Get();
            const f32 along = rx * c + ry * s;
            const f32 above = -rx * s + ry * c;
            // Strictly inside, so a bar of width 0 touches nothing.
            if (!(std::fabs(along) < half)) continue;
            const f32 gap = above - b.radius;
            if (!(gap <= 0.0f && gap > -kBarDepth)) continue;
            const f32 across = -b.vx * s + b.vy * c;
            // Sets the speed across the bar to exactly its force and keeps the speed along it. For
            // a level bar of force 2, (0.5, -1) becomes (0.5, 2).
            const f32 change = bar.force->Get() - across;
            b.vx += -s * change;
            b.vy += c * change;
            game.score += 23;
        }
    }
}

void RunPlunger(Game& game, f32 rightTrigger) {
    // Launch strength is the trigger's drop since the previous sub-step: from 1.0 to 0.25 gives
    // 0.75. Within a frame the trigger is constant, so only the first sub-step can see a drop, and
    // a slow release stays under the dead zone.
    const f32 release = game.previousTrigger - rightTrigger;
    game.previousTrigger = rightTrigger;
    ++game.launchSoundSteps;
    if (!(release >= V::starterDeadzone.Get())) return;
    const f32 delay = V::starterSoundDelay.Get() * f32(StepsPerSecond());
    for (PinballBall& b : game.balls) {
        if (!InLaunchBox(b)) continue;
        b.vy += V::starterStrength.Get() * release;
        if (f32(game.launchSoundSteps) >= delay) {
            Play(game, kSampleLaunch, 1.0f);
            game.launchSoundSteps = 0;
        }
    }
}

void TestLostBall(Game& game) {
    if (game.balls.empty() || !(game.balls[0].y < kLostY)) return;
    // Lives are tested before one is taken: from 3, three losses bring the ball back with 2, 1 and
    // 0 left, and the fourth starts the fade.
    if (game.lives < 1) game.fadeState = kFadingOut;
    if (game.fadeState == kFadingOut) return;
    ResetBall(game.balls[0]);
    if (!V::infiniteLives.Get()) --game.lives;
}

void UpdateShownScore(Game& game) {
    if (V::incrementScore.Get()) ++game.score;
    if (!(game.shownScore < f32(game.score))) return;
    const i32 sps = StepsPerSecond();
    game.shownScore += 100.0f / f32(sps);
    // Both lower bounds of 1 keep the division and the remainder below from dividing by zero. At
    // 240 sub-steps a second, 10 ticks gives one every 24 sub-steps.
    const i32 every = std::max(1, sps / std::max(1, V::scoreTicks.Get()));
    if (game.subSteps % every == 0) Play(game, kSampleTick, 1.0f);
}

// Flippers go first because CollideFlippers needs this sub-step's angle and speed; the ball must
// move before the contact tests that push it back out.
void SubStep(Game& game, f32 leftTrigger, f32 rightTrigger) {
    ++game.subSteps;
    UpdateFlippers(game, leftTrigger, rightTrigger);
    MoveBalls(game);
    CollideWalls(game);
    MoveCamera(game);
    CollideFlippers(game);
    TestPingers(game);
    TestBars(game);
    RunPlunger(game, rightTrigger);
    TestLostBall(game);
    UpdateShownScore(game);
}

bool Frame(Game& game, f32 leftTrigger, f32 rightTrigger, bool quitHeld) {
    const i32 steps = V::updatesPerFrame.Get();
    for (i32 i = 0; i < steps; ++i) SubStep(game, leftTrigger, rightTrigger);
    const f32 change = V::fadeSpeed.Get() / 60.0f;
    if (game.fadeState == kFadingIn) game.fade += change;
    if (game.fadeState == kFadingOut) game.fade -= change;
    game.fade = std::clamp(game.fade, 0.0f, 1.0f);
    if (game.fadeState == kFadingIn && game.fade >= 1.0f) game.fadeState = kPlaying;
    // Comes after the switch to playing, so a quit held on that same frame wins; the fade starts
    // down on the next frame.
    if (quitHeld) game.fadeState = kFadingOut;
    return game.fadeState == kFadingOut && game.fade <= 0.0f;
}

bool ScoreIsRecorded(i32 score, i32 storedBest) {
    return score > 0 && score > storedBest && !V::infiniteLives.Get();
}

}  // namespace Pinball
