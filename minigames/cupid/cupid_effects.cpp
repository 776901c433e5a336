#include "minigames/cupid/cupid_effects.h"

#include <algorithm>
#include <cmath>

#include "core/maths/random.h"
#include "minigames/cupid/cupid_walls.h"
#include "minigames/minigame_rand.h"
#include "sound/sound.h"

namespace CupidGame {

namespace {

constexpr EffectRecipe kRecipes[kEffectKinds] = {
    {85, 1, 1},    // scrape: a white streak
    {85, 4, 2},    // bat
    {81, 0, 0},    // launch
    {78, 1, 1},    // bounce: a white streak
    {83, 4, 2},    // burst
    {82, 0, 0},    // throw
    {83, 4, 2},    // splat
    {84, 50, 2},   // hit
    {79, 100, 2},  // final hit
    {0, 4, 2},     // burst once over
};

constexpr f32 kFlowerGravity = 0.05f;

i32 SparkByte() { return i32(Random::global.Next() & 255u); }

void EffectUnit(f32 x, f32 y, f32* ux, f32* uy) {
    const f32 l = std::sqrt(x * x + y * y);
    *ux = l > 0 ? x / l : 0.0f;
    *uy = l > 0 ? y / l : 0.0f;
}

}  // namespace

const EffectRecipe& Recipe(i32 kind) { return kRecipes[std::clamp(kind, 0, kEffectKinds - 1)]; }

i32 SparkZone(i32 kind, i32 i) {
    switch (kind) {
    case kBat: return i < 2 ? 1 : 0;
    case kBurst: return 1;
    case kSplat:
    case kBurstOver: return 0;
    case kHit:
    case kFinalHit: return i % 4 == 1 ? 3 : (i % 4 == 2 ? 4 : 2);
    default: return -1;
    }
}

i32 SparkLife(i32 kind, i32 i) {
    switch (kind) {
    case kScrape:
    case kBounce: return 10;
    case kBat: return i % 2 == 0 ? 60 : 63;
    case kBurst:
    case kSplat:
    case kBurstOver: return 60 + 3 * i;
    case kHit: return 60 + i;
    case kFinalHit: return 250 + i;
    default: return 0;
    }
}

bool AddSpark(const CupidSpark& spark) { return world->sparks.Insert(spark); }

EffectLevels EffectSoundLevels(f32 x, f32 y, f32 camX, f32 camY, f32 gain, f32 distanceFactor, i32 jitter) {
    const f32 sx = x + camX, sy = y + camY;
    const f32 d = std::sqrt((sx - 320.0f) * (sx - 320.0f) + (sy - 240.0f) * (sy - 240.0f)) * distanceFactor * 0.00625f;
    const f32 a = d <= 1.0f ? 1.0f : 1.0f / d;
    EffectLevels out;
    out.volume = std::clamp(i32(a * gain * 255.0f), 0, 255);
    out.pan = std::clamp(i32(sx * 0.3984375f), 0, 255);
    const i32 v = std::clamp(i32(sy * 0.5333333f - 128.0f), -256, 256);
    const i32 j = i32((f32(jitter) / 128.0f - 1.0f) * -50.0f);
    out.pitch = f32(1000 - j - v) * 0.001f;
    return out;
}

void EffectSound(u32 sample, f32 x, f32 y, f32 gain, f32 distanceFactor) {
    const i32 jitter = MiniGame::Rand() & 255;
    const EffectLevels l = EffectSoundLevels(x, y, world->camX, world->camY, gain, distanceFactor, jitter);
    const f32 mix[8] = {f32(255 - l.pan) / 255.0f, f32(l.pan) / 255.0f, 0, 0, 0, 0, 0, 0};
    Sound::PlaySample(sample, nullptr, l.pitch, f32(l.volume) / 255.0f, 0.0f, mix, &Sound::kNoExtraA,
                      &Sound::kNoExtraB, 1);
}

void Effect(i32 kind, const f32* pos, f32 dx, f32 dy) {
    const EffectRecipe& recipe = Recipe(kind);
    const f32 x = pos[0], y = pos[1];
    const Craft& craft = world->craft;
    const f32 speed = std::sqrt(craft.vx * craft.vx + craft.vy * craft.vy);
    if (kind == kScrape) {
        f32 ux = 0, uy = 0;
        EffectUnit(craft.vx, craft.vy, &ux, &uy);
        const f32 gain = (std::fabs(ux * dx + uy * dy) * speed - 0.333f) * 0.25f;
        if (gain > 0) EffectSound(recipe.sample, x, y, gain, 1.0f);
    } else if (kind == kBat) {
        EffectSound(recipe.sample, x, y, (speed + 2.0f) * 0.25f, 1.0f);
    } else if (recipe.sample != 0) {
        EffectSound(recipe.sample, x, y, 1.0f, 1.0f);
    }
    for (i32 i = 0; i < recipe.sparks; ++i) {
        const f32 b1 = f32(SparkByte()), b2 = f32(SparkByte());
        f32 vx = 0, vy = 0;
        switch (kind) {
        case kScrape:
        case kBounce: {
            f32 ex = 0, ey = 0;
            EffectUnit(dx, dy, &ex, &ey);
            vx = ey * (b1 - 128.0f) * 0.007874016f + ex * b2 * 0.003921569f;
            vy = -ex * (b1 - 128.0f) * 0.007874016f + ey * b2 * 0.003921569f;
            break;
        }
        case kBat:
            vx = (b1 - 128.0f) / 127.0f;
            vy = (b2 - 128.0f) / 127.0f - 1.0f;
            break;
        case kBurst:
        case kSplat:
        case kBurstOver:
            vx = dx + (b1 - 128.0f) / 127.0f;
            vy = dy + (b2 - 128.0f) / 127.0f - 1.0f;
            break;
        default:  // hits: always upward
            vx = (b1 - 128.0f) * 3.0f / 127.0f;
            vy = (b2 - 256.0f) * 3.0f / 127.0f;
            break;
        }
        const bool flower = recipe.sparkKind == 2;
        AddSpark(CupidSpark(x, y, vx, vy, SparkLife(kind, i), flower ? kFlowerGravity : 0.01f, recipe.sparkKind, 1,
                            SparkZone(kind, i)));
    }
}

CupidSpark::CupidSpark(f32 x_, f32 y_, f32 vx_, f32 vy_, i32 life_, f32 gravity_, i32 kind_, u8 bounce_, i32 zone_)
    : x(x_), y(y_), px(x_), py(y_), vx(vx_), vy(vy_), gravity(gravity_), life(life_), kind(kind_), bounce(bounce_),
      zone(zone_) {}

bool CupidSpark::Step() {
    px = x;
    py = y;
    x += vx;
    y += vy;
    vy += gravity;
    if (bounce) {
        static CupidContactList list;
        if (SweepContact(px, py, x, y, &list, 0.0f)) {
            const CupidContact& c = list.contacts[0];
            x += c.nx * c.distance;
            y += c.ny * c.distance;
            const f32 vn = vx * c.nx + vy * c.ny;
            vx -= 1.5f * vn * c.nx;
            vy -= 1.5f * vn * c.ny;
        }
    }
    --life;
    return life > 0;
}

}  // namespace CupidGame
