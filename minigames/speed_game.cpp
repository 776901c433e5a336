/*
 * Runs the speed game's rules on a field whose x wraps round at 1 and whose y grows from 0 at the
 * top to 1 at the bottom. Reset starts a game and Step advances it: views, shots, explosions and
 * texts first, then enemies, the end of the wave and the ship. All state lives in Game, where
 * sounds are queued as sample requests and messages as floating texts. Project maps field
 * positions into the four kinds of view.
 */
#include "minigames/speed_game.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/maths/random.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"

namespace Speed {

namespace {

constexpr f32 kTwoPi = 6.283184f;

// Uses the low 8 bits, so there are 256 possible values and both 0 and 1 can occur.
f32 RandomUnit() { return f32(Random::global.Next() & 0xFFu) / 255.0f; }

f32 Wrap01(f32 x) {
    x -= std::floor(x);
    // A tiny negative x plus 1 can round to exactly 1. Returning 0 then keeps the result below 1,
    // so x * 16 stays a lane number under 16.
    return x >= 1.0f ? 0.0f : x;
}

void AddExplosion(Game& game, f32 x, f32 y, i32 size) { game.explosions.push_back(Explosion{x, y, size, 0.0f}); }

void AddSample(Game& game, u32 id, f32 pitch) { game.samples.push_back(SampleRequest{id, pitch}); }

void AddLabelled(Game& game, TextId label, i32 value) {
    char line[96];
    std::snprintf(line, sizeof line, "%s: %d", Text::Lookup(label), int(value));
    AddText(game, line);
}

f32 MeanEnemyY(const Game& game) {
    // Avoids dividing by zero, and gives the fire sound a pitch of 0.5 + 0.5 = 1 when no enemy is
    // left.
    if (game.enemies.empty()) return 0.5f;
    f32 sum = 0.0f;
    for (const Enemy& e : game.enemies) sum += e.y;
    return sum / f32(game.enemies.size());
}

// The double remainder brings negative lanes back into range: with 16 bases, lane -1 becomes 15.
bool LaneHasBase(const Game& game, i32 lane) { return game.bases[((lane % kBases) + kBases) % kBases] != 0; }

// Seek-a-base and chase-the-ship steering.
void Steer(Game& game, Enemy& e) {
    if (e.seek) {
        // Above y 0.75 the enemy aims half way round from the ship, lower down at its own column;
        // drift shifts the aim one lane its way. With the ship at 0.5 and no drift, the aim is 0,
        // lane 0, and a base there makes the target 0.03125.
        f32 aim = e.y < 0.75f ? game.shipX + 0.5f : e.x;
        if (e.drift > 0.0f) aim += 1.0f / 16.0f;
        if (e.drift < 0.0f) aim -= 1.0f / 16.0f;
        aim = Wrap01(aim);
        const i32 lane = i32(aim * 16.0f) % kBases;
        f32 target = Wrap01(game.shipX + 0.5f);
        bool found = false;
        if (LaneHasBase(game, lane)) {
            target = (f32(lane) + 0.5f) / 16.0f;
            found = true;
        }
        // Looks outward from the aimed lane, higher side first. If no base turns up, the target
        // stays opposite the ship.
        for (i32 d = 1; d <= 7 && !found; ++d) {
            for (const i32 l : {lane + d, lane - d}) {
                if (LaneHasBase(game, l)) {
                    target = (f32(((l % kBases) + kBases) % kBases) + 0.5f) / 16.0f;
                    found = true;
                    break;
                }
            }
        }
        const f32 diff = Wrapped(target - e.x);
        // The damping caps the speed: a steady push settles at 0.0004 / 0.04 = 0.01 per step.
        e.steer = e.steer * 0.96f + (diff > 0.0f ? 0.0004f : -0.0004f);
    } else if (e.chase) {
        f32 toward = Wrapped(game.shipX - e.x) > 0.0f ? 0.00025f : -0.00025f;
        // In the upper half the push is reversed, so a chaser first moves away from the ship and
        // closes in below 0.5.
        if (e.y < 0.5f) toward = -toward;
        e.steer = e.steer * 0.99f + toward;
    }
}

void LoseShip(Game& game) {
    // Starts a countdown of 128 steps; the life itself is taken when StepShip brings it to 0.
    game.dying = 128;
    AddExplosion(game, game.shipX, 0.97f, 2);
    AddExplosion(game, game.shipX, 0.97f, 4);
    AddSample(game, kSampleShipLost, 1.0f);
    AddText(game, Text::Lookup(TextIds::Speed::kShipLost));
}

// One enemy's step; false when it is gone.
bool StepEnemy(Game& game, Enemy& e, std::vector<Enemy>& spawned) {
    Steer(game, e);
    e.x = Wrap01(e.x + std::sin(f32(e.age) * e.frequency) * e.amplitude + e.steer + e.drift);
    const f32 before = e.y;
    e.y += e.fall;
    ++e.age;
    // True on the one step that crosses the middle. The copies already lie at or past 0.5, so they
    // do not split again.
    if (e.split && before < 0.5f && e.y >= 0.5f) {
        for (const f32 side : {-0.001f, 0.001f}) {
            Enemy copy = e;
            copy.drift += side;
            copy.age = i32(Random::global.Next() & 0xFFu);
            // Collected apart because inserting into game.enemies here could move the storage that
            // e refers to.
            spawned.push_back(copy);
        }
        // Done after copying, so the original pulls ahead of its two copies.
        e.fall += 0.001f;
    }
    // The enemy is gone at this height whether or not a base stood in its lane.
    if (e.y >= 0.97f) {
        const i32 lane = std::clamp(i32(e.x * 16.0f), 0, kBases - 1);
        if (game.bases[lane]) {
            game.bases[lane] = 0;
            AddExplosion(game, e.x, 0.98f, 1);
            AddSample(game, kSampleExplosion, 1.0f);
            game.rumbleSmall = 1.0f;
        }
        return false;
    }
    // Reached between 0.95 and 0.97 only, as lower enemies have returned above. LoseShip sets
    // dying, so a second enemy in the same step cannot take another life.
    if (e.y >= 0.95f && game.dying == 0 && game.invulnerable == 0 && std::fabs(Wrapped(game.shipX - e.x)) < 0.06f) {
        LoseShip(game);
        return false;
    }
    for (size_t s = 0; s < game.shots.size(); ++s) {
        if (!Hits(game.shots[s], e)) continue;
        // The erase shifts the list, but the function returns before the index is used again. One
        // shot removes one enemy.
        game.shots.erase(game.shots.begin() + std::ptrdiff_t(s));
        AddExplosion(game, e.x, e.y, 0);
        AddSample(game, kSampleExplosion, 0.5f + std::clamp(e.y, 0.0f, 1.0f));
        game.rumbleLarge = std::max(game.rumbleLarge, 0.666f);
        return false;
    }
    return true;
}

void StepShip(Game& game, const Controls& controls, bool* over) {
    if (game.invulnerable > 0) --game.invulnerable;
    if (game.dying > 0) {
        // Fades from 1 at 128 to 0 at 64, while the small rumble lasts until 32.
        game.rumbleLarge = std::max(game.rumbleLarge, std::clamp(f32(game.dying - 64) / 64.0f, 0.0f, 1.0f));
        game.rumbleSmall = std::max(game.rumbleSmall, std::clamp(f32(game.dying - 32) / 96.0f, 0.0f, 1.0f));
        if (--game.dying == 0) {
            --game.lives;
            if (game.lives <= 0) {
                game.lives = 0;
                *over = true;
            } else {
                game.shipX = 0.5f;
                game.shipSpeed = 0.0f;
                game.invulnerable = kInvulnerableSteps;
                if (game.lives == 1) {
                    AddText(game, Text::Lookup(TextIds::Speed::kLastLife));
                } else {
                    AddLabelled(game, TextIds::Speed::kLivesLeft, game.lives);
                }
            }
        }
    } else {
        if (controls.held & 0x10u) {
            game.shipSpeed -= 0.005f;
        } else if (controls.held & 0x20u) {
            game.shipSpeed += 0.005f;
        } else {
            // A stick value of 128 gives 0.005, the same push as a held button.
            game.shipSpeed += f32(controls.stick) * 0.0000390625f;
        }
        game.shipX = Wrap01(game.shipX + game.shipSpeed);
        // Damping after the move limits a held direction to about 0.005 / 0.33 = 0.015 per step.
        game.shipSpeed *= 0.67f;
        if (game.invulnerable == 0 && game.cooldown == 0 && (controls.held & 0x100u)) {
            game.shots.push_back(Shot{game.shipX, 0.96f});
            AddSample(game, kSampleFire, 0.5f + MeanEnemyY(game));
            // Lowered again at the end of this same step, so holding fire shoots once in 24 steps.
            game.cooldown = 24;
        }
    }
    if (game.cooldown > 0) --game.cooldown;
}

}  // namespace

f32 Wrapped(f32 d) {
    // Gives the shortest signed way round, from -0.5 up to but not including 0.5: 0.02 - 0.97 =
    // -0.95 becomes 0.05.
    d -= std::floor(d + 0.5f);
    return d;
}

void AddText(Game& game, const char* text) {
    FloatingText t;
    // Null becomes an empty text, and a long one is cut to fit the buffer.
    std::snprintf(t.text, sizeof t.text, "%s", text ? text : "");
    t.x = 320.0f;
    t.y = 240.0f;
    game.texts.push_back(t);
}

// 16 at level 0, 11 at level 1, 8 at level 2. Negative levels count as 0, and from level 32 the
// quotient is 0, so the floor of 1 takes over.
i32 StepLength(i32 level) { return std::max(1, 1000 / ((std::max(level, 0) + 2) * 30)); }

void AddGroup(Game& game, const Group& g) {
    for (i32 n = 0; n < g.count; ++n) {
        Enemy e;
        e.x = RandomUnit();
        // Starts above the field, spread out so that a group enters staggered.
        e.y = -g.startOffset - RandomUnit() * g.startSpread;
        e.fall = g.fallBase + RandomUnit() * g.fallSpread;
        // Centred on the base, so drift varies both ways, while the other spreads only add.
        e.drift = g.driftBase + (RandomUnit() - 0.5f) * g.driftSpread;
        e.amplitude = g.amplitudeBase + RandomUnit() * g.amplitudeSpread;
        e.frequency = g.frequencyBase + RandomUnit() * g.frequencySpread;
        e.split = g.split;
        e.chase = g.chase;
        e.seek = g.seek;
        e.age = i32(Random::global.Next() & 0xFFu);
        game.enemies.insert(game.enemies.begin(), e);
    }
}

void GenerateWave(Game& game, bool restart) {
    if (restart) {
        game.wave = 0;
    } else if (++game.wave > kWaves - 1) {
        game.wave = 0;
    }
    // The group list ends at an entry with count 0. Enemies already present are kept.
    for (const Group* g = WaveGroups(game.wave); g->count != 0; ++g) AddGroup(game, *g);
    game.waveEnd = 0;
}

void Reset(Game& game, i32 storedBest) {
    game = Game{};
    // Must follow the assignment above, which wipes the whole state.
    game.storedBest = storedBest;
    std::fill(std::begin(game.bases), std::end(game.bases), 1);
    GenerateWave(game, true);
}

void BlendViews(Game& game) {
    for (i32 k = 0; k < kViewKinds; ++k) {
        const f32* target = ViewTarget(game.viewIndex, k);
        ViewState& view = game.views[k];
        for (i32 c = 0; c < 4; ++c) {
            // A damped spring: distance / 64 is added to 0.9 of the old speed. From rest at
            // distance 0.64 the first move is 0.01 and the second about 0.0188.
            const f32 d = (target[c] - view.rect[c]) / 64.0f;
            const f32 v = view.velocity[c] * 0.9f + d;
            // Both must be small, since a view can pass over its target while still moving fast.
            if (std::fabs(d) < 0.00001f && std::fabs(v) < 0.00001f) {
                view.rect[c] = target[c];
                view.velocity[c] = 0.0f;
            } else {
                view.velocity[c] = v;
                view.rect[c] += v;
            }
        }
    }
}

bool ViewVisible(const f32 (&p)[4]) {
    // Takes pixels; a rectangle that is turned inside out, or just touches the picture's edge, is
    // not visible.
    return p[0] < p[2] && p[1] < p[3] && p[2] > 0.0f && p[3] > 0.0f && p[0] < 640.0f && p[1] < 480.0f;
}

bool Hits(const Shot& shot, const Enemy& enemy) {
    const f32 dx = std::fabs(Wrapped(shot.x - enemy.x));
    const f32 dy = std::fabs(shot.y - enemy.y);
    // Estimates distance without a square root: 0.01 and 0.015 give 0.02, a hit, where the true
    // value is 0.018.
    return std::max(dx, dy) + 0.5f * std::min(dx, dy) < 0.025f;
}

void StartJingle(Game& game, i32 kind) {
    game.jingle.pitch[0] = kind == 1 ? 0.5f : 1.0f;
    game.jingle.pitch[1] = kind == 1 ? 1.0f : 0.5f;
    // kind doubles as the number of repeats after the pair played here, so kind 0 sounds once.
    game.jingle.repeats = kind;
    game.jingle.frames = 0;
    AddSample(game, kSampleJingle, game.jingle.pitch[0]);
    AddSample(game, kSampleJingle, game.jingle.pitch[1]);
}

void AdvanceJingle(Game& game) {
    Jingle& j = game.jingle;
    if (j.repeats <= 0) return;
    // Step does not call this; it counts its own calls and repeats on the 18th. For kind 3 the
    // second pitch goes 0.5, 0.667, 0.889, 1.185.
    if (++j.frames < 18) return;
    j.frames = 0;
    --j.repeats;
    j.pitch[1] *= 4.0f / 3.0f;
    AddSample(game, kSampleJingle, j.pitch[0]);
    AddSample(game, kSampleJingle, j.pitch[1]);
}

void ScoreWave(Game& game, bool raised) {
    i32 surviving = 0;
    for (i32& b : game.bases) {
        surviving += b;
        // Bases are rebuilt while they are counted, so the sum must be taken first.
        b = 1;
    }
    if (surviving == kBases) {
        AddLabelled(game, TextIds::Speed::kBonus, 100);
        game.score += 100;
    }
    if (raised) {
        AddLabelled(game, TextIds::Speed::kBonus, 1000);
        game.score += 1000;
    }
    AddLabelled(game, TextIds::Speed::kBases, 4 * surviving);
    game.score += 4 * surviving;
    // Announced once a game: sessionBest still holds the value from before this wave and passes
    // storedBest when it is updated at the end.
    if (game.storedBest >= 1 && game.score > game.storedBest && game.sessionBest <= game.storedBest) {
        AddText(game, Text::Lookup(TextIds::Speed::kNewBest));
        StartJingle(game, 3);
    } else if (surviving == kBases || raised) {
        StartJingle(game, 1);
    }
    game.sessionBest = std::max(game.sessionBest, game.score);
}

bool Step(Game& game, const Controls& controls) {
    BlendViews(game);
    for (size_t i = 0; i < game.shots.size();) {
        game.shots[i].y -= 0.025f;
        if (game.shots[i].y < 0.0f) {
            // No advance after an erase, as the next shot has moved into this slot; the loops
            // below do the same.
            game.shots.erase(game.shots.begin() + std::ptrdiff_t(i));
        } else {
            ++i;
        }
    }
    for (size_t i = 0; i < game.explosions.size();) {
        Explosion& x = game.explosions[i];
        // Larger explosions age more slowly: size 0 by 1 a step, size 4 by a third.
        x.time += 1.0f / (f32(x.size) * 0.5f + 1.0f);
        if (x.time > 32.0f) {
            game.explosions.erase(game.explosions.begin() + std::ptrdiff_t(i));
        } else {
            ++i;
        }
    }
    for (size_t i = 0; i < game.texts.size();) {
        FloatingText& t = game.texts[i];
        if (t.age < 100) {
            // Eases toward x 320 and a row 25 pixels below the previous text, so the rest move up
            // when one is erased. After 100 steps the text speeds off to the right.
            t.x = 0.9f * t.x + 0.05f * 640.0f;
            t.y = 0.9f * t.y + 0.1f * (240.0f + 25.0f * f32(i));
        } else {
            t.x += f32(t.age - 100);
        }
        ++t.age;
        if (t.x > 640.0f + f32(std::strlen(t.text)) * 0.25f) {
            game.texts.erase(game.texts.begin() + std::ptrdiff_t(i));
        } else {
            ++i;
        }
    }
    std::vector<Enemy> spawned;
    for (size_t i = 0; i < game.enemies.size();) {
        if (StepEnemy(game, game.enemies[i], spawned)) {
            ++i;
        } else {
            game.enemies.erase(game.enemies.begin() + std::ptrdiff_t(i));
        }
    }
    for (const Enemy& e : spawned) game.enemies.insert(game.enemies.begin(), e);
    // While the last ship is dying the wave is held back, so a game about to end does not move on.
    if (game.enemies.empty() && !(game.lives == 1 && game.dying > 0)) {
        if (game.waveEnd == 0) {
            AddText(game, Text::Lookup(TextIds::Speed::kWaveComplete));
            StartJingle(game, 0);
        }
        if (++game.waveEnd > 64) {
            bool raised = false;
            // The view index and the wave wrap together: passing raised as restart puts the wave
            // back to 0 as well.
            if (++game.viewIndex >= kWaves) {
                game.viewIndex = 0;
                ++game.level;
                raised = true;
            }
            GenerateWave(game, raised);
            ScoreWave(game, raised);
        }
    }
    bool over = false;
    // Last, so a shot fired now first moves in the next step.
    StepShip(game, controls, &over);
    return over;
}

bool Project(i32 kind, const f32 (&r)[4], f32 shipX, f32 px, f32 py, f32* outX, f32* outY) {
    const f32 cx = (r[0] + r[2]) * 0.5f, cy = (r[1] + r[3]) * 0.5f;
    // Half the shorter side, which keeps the round views round in any rectangle.
    const f32 s = std::min(r[2] - r[0], r[3] - r[1]) * 0.5f;
    switch (kind) {
    case 0:
        *outX = r[0] + (r[2] - r[0]) * px;
        *outY = r[1] + (r[3] - r[1]) * py;
        return true;
    case 1: {
        const f32 a = px * kTwoPi;
        // The top lies on the rim and the bottom near the centre: 1 at y 0, 0.118 at 0.98, and
        // past 0.99 the centre itself.
        const f32 k = py > 0.99f ? 0.0f : 1.0f - 0.9f * py;
        *outX = cx + std::cos(a) * k * s;
        *outY = cy + std::sin(a) * k * s;
        return true;
    }
    case 2: {
        const f32 a = px * kTwoPi + 1.570796f;
        // The reverse of the view above: the bottom is the rim and y 0 sits at 1/9 of it. The
        // added quarter turn puts x 0 at the lowest point.
        const f32 k = 1.0f / ((1.0f - py) * 8.0f + 1.0f);
        *outX = cx + std::cos(a) * k * s;
        *outY = cy + std::sin(a) * k * s;
        return true;
    }
    default: {
        const f32 a = (px - shipX) * kTwoPi;
        const f32 z = (1.0f - py) * 4.0f + 1.0f;
        const f32 h = 1.75f - std::cos(a);
        // Hides the far side, where the cosine is under 0.25, about 0.21 of the field either way
        // from the ship. The outputs are then left unset.
        if (h > 1.5f) return false;
        *outX = cx + 2.0f * std::sin(a) / z * s;
        *outY = cy + (2.0f * h / z - 1.0f) * s;
        return true;
    }
    }
}

}  // namespace Speed
