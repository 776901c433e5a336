// The cupid game's effects: each plays its sample placed by its position in
// the view and throws its sparks (streaks and flowers) into the spark pool.
#pragma once

#include "minigames/cupid/cupid_world.h"

namespace CupidGame {

enum EffectKind : i32 {
    kScrape = 0,      // the craft scrapes a wall
    kBat = 1,         // the craft bats a heart
    kLaunch = 2,      // an arrow is fired
    kBounce = 3,      // an arrow bounces off a wall
    kBurst = 4,       // an arrow bursts a heart
    kThrow = 5,       // a person throws a heart
    kSplat = 6,       // a heart splats on a wall
    kHit = 7,         // a heart hits a person
    kFinalHit = 8,    // a person's last heart
    kBurstOver = 9,   // a heart bursts once the run is over
    kEffectKinds = 10
};

// What an effect plays and throws: its sample (0 none), how many sparks, of
// which kind, the zone of each flower (by index), and the life of each.
struct EffectRecipe {
    u32 sample;
    i32 sparks;
    i32 sparkKind;
};
const EffectRecipe& Recipe(i32 kind);
// The flowers' zone and life of spark i of an effect kind (zone -1 for streaks).
i32 SparkZone(i32 kind, i32 i);
i32 SparkLife(i32 kind, i32 i);

// Plays the effect at the position (the first two floats of pos) along the
// direction (dx, dy).
void Effect(i32 kind, const f32* pos, f32 dx, f32 dy);

struct EffectLevels {
    i32 volume = 0;  // 0..255
    i32 pan = 0;     // 0 left .. 255 right
    f32 pitch = 1.0f;
};
// The volume, pan and pitch of a sample at level position (x, y) with the
// camera offset, gain and distance factor; jitter 0..255 is the random byte.
EffectLevels EffectSoundLevels(f32 x, f32 y, f32 camX, f32 camY, f32 gain, f32 distanceFactor, i32 jitter);
void EffectSound(u32 sample, f32 x, f32 y, f32 gain, f32 distanceFactor);

// A spark into the pool; false when the pool is full and it was dropped.
bool AddSpark(const CupidSpark& spark);

}  // namespace CupidGame
