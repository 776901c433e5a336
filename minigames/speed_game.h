// The speed game's rules: sixteen bases on the rim of a ring, waves of
// enemies falling down it, a ship that circles the rim and shoots upward.
// The playfield is the unit square: x around the ring (wrapping at 1), y from
// 0 at the far end to 1 at the rim. Everything here is plain state and plain
// functions; the mode (speed_mode.cpp) wires it to pads, sound and drawing.
#pragma once

#include <vector>

#include "core/types.h"

namespace Speed {

constexpr i32 kBases = 16;
constexpr i32 kWaves = 26;
constexpr i32 kViewKinds = 4;  // flat, disc, tube, 3D
constexpr i32 kStartLives = 3;
constexpr i32 kInvulnerableSteps = 128;

// Sample ids of the speed bank.
constexpr u32 kSampleGameOver = 72;
constexpr u32 kSampleExplosion = 73;
constexpr u32 kSampleShipLost = 74;
constexpr u32 kSampleJingle = 75;
constexpr u32 kSampleFire = 76;

struct Enemy {
    f32 x = 0, y = 0, fall = 0, drift = 0, amplitude = 0, frequency = 0;
    i32 split = 0, chase = 0, seek = 0;
    f32 steer = 0;
    i32 age = 0;
};

struct Shot {
    f32 x = 0, y = 0.96f;
};

struct Explosion {
    f32 x = 0, y = 0;
    i32 size = 0;
    f32 time = 0;
};

struct FloatingText {
    char text[80] = {};
    i32 age = 0;
    f32 x = 0, y = 0;
};

struct ViewState {
    f32 rect[4] = {};      // x0, y0, x1, y1 as fractions of the area
    f32 velocity[4] = {};
};

struct Jingle {
    f32 pitch[2] = {};
    i32 repeats = 0;
    i32 frames = 0;
};

// A sample the step asks for; the mode plays them.
struct SampleRequest {
    u32 id = 0;
    f32 pitch = 1.0f;
};

struct Group {
    i32 count;
    f32 startOffset, startSpread, fallBase, fallSpread, driftBase, driftSpread, amplitudeBase, amplitudeSpread,
        frequencyBase, frequencySpread;
    i32 split, chase, seek;
};

struct Game {
    i32 lives = kStartLives;
    i32 score = 0;
    i32 sessionBest = 0;
    i32 gameOver = 0;  // 0 running, above 0 frames since the end, -1 quit
    i32 level = 0;
    i32 accumulator = 0;
    f32 rumbleSmall = 0, rumbleLarge = 0;
    ViewState views[kViewKinds];
    i32 viewIndex = 0;
    i32 invulnerable = kInvulnerableSteps, dying = 0, cooldown = 0;
    f32 shipX = 0.5f, shipSpeed = 0;
    i32 bases[kBases] = {};
    std::vector<Enemy> enemies;  // front first (new enemies go to the front)
    i32 waveEnd = 0;
    i32 wave = 0;
    std::vector<Shot> shots;
    std::vector<Explosion> explosions;
    std::vector<FloatingText> texts;
    Jingle jingle;
    // The first local player's stored best at the start (below 1: none).
    i32 storedBest = 0;
    std::vector<SampleRequest> samples;
};

struct Controls {
    u32 held = 0;
    i8 stick = 0;
};

// The wave table's groups of a wave (ended by a group of count 0).
const Group* WaveGroups(i32 wave);
// The target rectangle of a view kind at a view index.
const f32* ViewTarget(i32 viewIndex, i32 kind);

// A fresh game: all bases, the first wave, views at rest.
void Reset(Game& game, i32 storedBest);
// The step length in milliseconds at a level (at least 1).
i32 StepLength(i32 level);
// One group's enemies at the front of the list (none for a count below 1).
void AddGroup(Game& game, const Group& group);
void GenerateWave(Game& game, bool restart);
// Moves the views one step toward the view index's targets.
void BlendViews(Game& game);
// Whether a view rectangle in pixels is drawn at all.
bool ViewVisible(const f32 (&pixels)[4]);
// Whether the shot hits the enemy.
bool Hits(const Shot& shot, const Enemy& enemy);
// The wrapped difference b - a in -0.5 .. 0.5.
f32 Wrapped(f32 d);
// Scores a finished wave (restores the bases); raised: the level just rose.
void ScoreWave(Game& game, bool raised);
void StartJingle(Game& game, i32 kind);
// The jingle's frame; adds its samples.
void AdvanceJingle(Game& game);
// One game step; true when the last life was lost.
bool Step(Game& game, const Controls& controls);
// Adds a floating text (cut to fit its record).
void AddText(Game& game, const char* text);

// Projection of a playfield point into a view kind's pixel rectangle; false
// when the point does not project (the far side of the ring in 3D).
bool Project(i32 kind, const f32 (&rect)[4], f32 shipX, f32 px, f32 py, f32* outX, f32* outY);

}  // namespace Speed
