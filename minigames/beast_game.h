// The music visualiser's creatures: up to ten swirls of small glowing
// sprites, each shaped by 21 random genes, that appear, morph into new
// shapes and fade away at random; the player reshuffles them, cycles the
// full-screen effects and switches the music source. No drawing here: a
// segment's sprite is worked out for the mode to draw.
#pragma once

#include "core/maths/random.h"
#include "core/types.h"

namespace Beast {

constexpr i32 kCreatures = 10;
constexpr i32 kSegments = 200;
constexpr i32 kGenes = 21;
constexpr i32 kMostByChance = 7;   // creatures shown before chance starts no more
constexpr i32 kMostReshuffled = 5;

enum State : i32 { kOff = 0, kAppearing = 1, kShown = 2, kLeaving = 3 };

// g0..g20; g3 (the segment count) is kept apart as an integer.
struct Genes {
    f32 g[kGenes] = {};
    i32 segments = 10;
};

struct Segment {
    f32 a = 0, b = 0, t = 0, d = 0;  // angle, size phase, depth 0..1, colour phase
};

struct Creature {
    i32 state = kOff;
    f32 alpha = 0.0f;
    f32 fadeSpeed = 0.0f;
    Genes genes;
    bool morphing = false;
    Genes target;
    f32 morphPhase = 0.0f, morphBlend = 0.0f, morphSpeed = 0.0f;
    Segment segments[kSegments];
    bool resort = false;
    u8 order[kSegments] = {};  // draw order: segment indices by depth
};

struct Visualiser {
    f32 phaseA = 0.0f, phaseB = 0.0f, phaseC = 0.0f;
    i32 effect = 0;            // a render-effect cheat's number, 0 none
    i32 previousEffects[2] = {0, 0};
    f32 titleFade = 1.0f;
    Creature creatures[kCreatures];
};

// (Random & 0xffff) / 65535.
f32 Unit(Random& random);
void NewGenes(Genes& genes, Random& random);
void StartCreature(Creature& c, bool active, Random& random);
void StartMorph(Creature& c, Random& random);
// Starts 1..5 creatures and leaves the rest off.
void Reshuffle(Visualiser& v, Random& random);
void InitVisualiser(Visualiser& v, Random& random);

// The effect after this one in the cycle none, kaleidoscope, wireframe, pop
// video, sketch, emboss, mosaic; an effect outside the cycle stays.
i32 NextEffect(i32 effect);

// What one pad's new presses did: back leaves (nothing else is read),
// confirm reshuffles, the music button restarts the music only while the
// saved source is not 0, the third button moves the effect on.
enum Action : u32 { kLeave = 1, kReshuffled = 2, kMusic = 4, kEffect = 8 };
u32 HandlePresses(Visualiser& v, u32 pressed, i32 musicSource, Random& random);

// One creature's step (fade, morph, segments) under the segment-speed pulse.
void StepCreature(Creature& c, f32 phaseC);
// The step after the pads: phases, creatures, chance appearances and
// departures, morphs, the title's fade.
void Step(Visualiser& v, Random& random);
// Creatures not off.
i32 CountShown(const Visualiser& v);

// The genes in use: while morphing, the blend of current and target.
f32 Gene(const Creature& c, i32 index);

// A segment's sprite in screen units (0..1 x 0..0.75): centre, half size and
// colour bytes.
struct Sprite {
    f32 x = 0, y = 0, half = 0;
    u8 r = 0, g = 0, b = 0, a = 0;
};
Sprite SegmentSprite(const Creature& c, const Segment& s);
// The HSV (value 1) colour 0..1 of the standard conversion.
void HueToRgb(f32 hue, f32 saturation, f32 rgb[3]);
// Sorts the draw order by depth when flagged.
void SortSegments(Creature& c);

}  // namespace Beast
