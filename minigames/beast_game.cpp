/*
 * Keeps and moves a set of swirling creatures and works out how each segment looks, without
 * drawing. HandlePresses changes the shared Visualiser first, then Step advances its phases,
 * fades, segments and morphs and rolls the chances, and the drawing side asks SortSegments and
 * SegmentSprite for the result. A creature is built from random genes by StartCreature, which also
 * lays out its segments and draw order, so it has to run before the creature is stepped or drawn.
 * A morph holds a second set of genes beside the first, and both are applied to the same segments.
 */
#include "minigames/beast_game.h"

#include <algorithm>
#include <cmath>

namespace Beast {

namespace {

constexpr f32 kTwoPi = 6.2831855f;
constexpr f32 kPi = 3.14159265f;

// fmod keeps the sign of its input, so a negative remainder is lifted by one turn: -1 becomes
// about 5.28.
f32 Wrap(f32 a) {
    a = std::fmod(a, kTwoPi);
    return a < 0.0f ? a + kTwoPi : a;
}

// Remainders 0 and 1 both succeed, so the odds are 2 in period. The period must be above zero,
// since it is the divisor.
bool Chance(Random& random, i32 period) { return i32(random.Next() % u32(period)) <= 1; }

// A fold: with 30 % chance a centre and a signed depth, else no fold.
void Fold(Genes& genes, i32 first, Random& random) {
    if (random.Next() % 10 < 3) {
        genes.g[first] = Unit(random) * 0.2f + 0.4f;
        const f32 depth = Unit(random) * 0.8f;
        genes.g[first + 1] = (random.Next() & 1) ? -depth : depth;
    } else {
        // A zero depth alone switches the fold off in LookOf; the centre keeps its old value and
        // is not read.
        genes.g[first + 1] = 0.0f;
    }
}

struct Look {
    f32 x, y, half;
    f32 rgb[3];
    f32 brightness;
};

// The segment under one set of genes.
Look LookOf(const Genes& g, const Segment& s, f32 alpha) {
    const f32* v = g.g;
    Look look{};
    // Depth runs from the inner radius at t = 0 to the outer one at t = 1.
    const f32 radius = v[7] + (v[6] - v[7]) * s.t;
    look.half = v[8] + v[9] * std::cos(s.b);
    // At alpha 0 the swirl is 11 times its size and at alpha 1 it is at its own, so a creature
    // contracts as it fades in and bursts outwards as it leaves.
    const f32 swell = (1.0f - alpha) * 10.0f + 1.0f;
    look.x = (std::sin(v[11]) * v[12] + 1.0f) * std::cos(s.a) * radius * swell + 0.5f;
    look.y = (std::sin(v[14]) * v[15] + 1.0f) * std::sin(s.a) * radius * swell + 0.375f;
    if (v[18] > 0.0f) look.x -= std::fabs(look.y * 4.0f / 3.0f - v[17]) * v[18];
    // This fold measures from the x the line above may already have folded, so swapping the two
    // changes the shape.
    if (v[20] != 0.0f) look.y -= std::fabs(look.x - v[19]) * v[20];
    // Both ends of the depth range fade to nothing: t = 0.04 and t = 0.96 each give half
    // brightness. This hides the jump when StepCreature carries a segment from depth 0 back to 1.
    look.brightness = s.t < 0.08f ? s.t * 12.5f : s.t > 0.92f ? 1.0f - (s.t - 0.92f) * 12.5f : 1.0f;
    if (v[2] <= 0.0f) {
        look.rgb[0] = look.rgb[1] = look.rgb[2] = 1.0f;
    } else {
        // The hue swings about the middle of the two hue genes: 0.2 and 0.6 give 0.4 plus or minus
        // 0.2.
        f32 hue = (v[1] - v[0]) * 0.5f * std::sin(s.d) + (v[1] + v[0]) * 0.5f;
        HueToRgb(hue, v[2], look.rgb);
    }
    return look;
}

// Clamped first, because converting a float outside the byte's range is undefined.
u8 Byte(f32 v) { return u8(std::clamp(v, 0.0f, 255.0f)); }

}  // namespace

f32 Unit(Random& random) { return f32(random.Next() & 0xFFFFu) * 1.5259021896696422e-5f; }

void NewGenes(Genes& genes, Random& random) {
    f32* g = genes.g;
    do {
        g[0] = Unit(random);
        g[1] = Unit(random);
    } while (!(g[1] > g[0]));
    // A fifth of the creatures are white, a tenth fully saturated, the rest in between.
    const u32 saturation = random.Next() % 100;
    g[2] = saturation < 20 ? 0.0f : saturation >= 90 ? 1.0f : Unit(random);
    // Gives 10 to 199, which fits both the segment array and the byte indices of the draw order.
    genes.segments = i32(random.Next() % 190) + 10;
    g[3] = f32(genes.segments);
    g[4] = random.Next() % 100 >= 30 ? Unit(random) * 0.04487989470362663f : Unit(random) * 0.10471975803375244f;
    g[5] = random.Next() % 100 >= 30 ? Unit(random) * 0.0055555556900799274f : Unit(random) * 0.01666666753590107f;
    do {
        g[6] = Unit(random) * 0.375f;
        g[7] = Unit(random) * 0.375f;
    } while (!(g[6] >= g[7] + 0.05f));
    // Drawn before g[8], which has it added, so the size g[8] + g[9] * cos in LookOf cannot fall
    // below zero.
    g[9] = Unit(random) * 0.01f;
    g[8] = Unit(random) * 0.015f + g[9];
    g[10] = Unit(random) * 0.01f;
    g[11] = Unit(random);
    g[12] = Unit(random) * 0.8f;
    g[13] = Unit(random) * 0.005f;
    g[14] = Unit(random);
    g[15] = Unit(random) * 0.8f;
    g[16] = Unit(random) * 0.005f;
    Fold(genes, 17, random);
    Fold(genes, 19, random);
}

void StartCreature(Creature& c, bool active, Random& random) {
    NewGenes(c.genes, random);
    c.fadeSpeed = Unit(random) * 0.01f + 0.001f;
    // Whole numbers of turns close the loop, so the last segment leads into the first without a
    // seam. With k1 = 2 and 100 segments, segment 25 starts at half a turn.
    const i32 k1 = i32(random.Next() % 6) + 1, k2 = i32(random.Next() % 6) + 1, k3 = i32(random.Next() % 3) + 1;
    const i32 n = c.genes.segments;
    for (i32 i = 0; i < n; ++i) {
        Segment& s = c.segments[i];
        s.a = f32(i) * kTwoPi * f32(k1) / f32(n);
        s.b = f32(i) * kTwoPi * f32(k2) / f32(n);
        s.t = f32(i) / f32(n);
        s.d = f32(i) * kTwoPi * f32(k3) / f32(n);
    }
    for (i32 i = 0; i < kSegments; ++i) c.order[i] = u8(i);
    c.morphing = false;
    c.resort = true;
    c.alpha = 0.0f;
    c.state = active ? kAppearing : kOff;
}

void StartMorph(Creature& c, Random& random) {
    NewGenes(c.target, random);
    // The target must keep the current count: both sets of genes are applied to one segment array,
    // and the draw order covers just that many.
    c.target.segments = c.genes.segments;
    c.target.g[3] = c.genes.g[3];
    c.morphing = true;
    c.morphPhase = 0.0f;
    c.morphBlend = 0.0f;
    c.morphSpeed = Unit(random) * 0.002f + 0.0001f;
}

void Reshuffle(Visualiser& v, Random& random) {
    const i32 k = i32(random.Next() % kMostReshuffled) + 1;
    // All the creatures are rebuilt, so those on screen vanish at once instead of fading out.
    for (i32 i = 0; i < kCreatures; ++i) StartCreature(v.creatures[i], i < k, random);
}

void InitVisualiser(Visualiser& v, Random& random) {
    for (Creature& c : v.creatures) {
        c = Creature{};
        for (Segment& s : c.segments) s.a = s.b = 0.0f;
    }
    v.phaseA = v.phaseB = v.phaseC = 0.0f;
    v.effect = 0;
    v.previousEffects[0] = v.previousEffects[1] = 0;
    Reshuffle(v, random);
    v.titleFade = 1.0f;
}

i32 NextEffect(i32 effect) {
    static constexpr i32 kCycle[] = {0, 14, 4, 11, 6, 8, 12};
    constexpr i32 n = i32(sizeof kCycle / sizeof kCycle[0]);
    for (i32 i = 0; i < n; ++i) {
        // The remainder takes the last entry, 12, back to 0.
        if (kCycle[i] == effect) return kCycle[(i + 1) % n];
    }
    return effect;
}

u32 HandlePresses(Visualiser& v, u32 pressed, i32 musicSource, Random& random) {
    if (pressed & 0x1200u) return kLeave;
    u32 actions = 0;
    if (pressed & 0x100u) {
        Reshuffle(v, random);
        actions |= kReshuffled;
    }
    // The press is only reported here; the caller starts the music.
    if ((pressed & 0x100000u) && musicSource != 0) actions |= kMusic;
    if (pressed & 0x400u) {
        v.effect = NextEffect(v.effect);
        actions |= kEffect;
    }
    return actions;
}

f32 Gene(const Creature& c, i32 index) {
    if (!c.morphing) return c.genes.g[index];
    return (1.0f - c.morphBlend) * c.genes.g[index] + c.morphBlend * c.target.g[index];
}

void StepCreature(Creature& c, f32 phaseC) {
    if (c.state == kAppearing) {
        c.alpha += c.fadeSpeed;
        if (c.alpha >= 1.0f) {
            c.alpha = 1.0f;
            c.state = kShown;
        }
    } else if (c.state == kLeaving) {
        c.alpha -= c.fadeSpeed;
        if (c.alpha <= 0.0f) {
            c.alpha = 0.0f;
            c.state = kOff;
        }
    }
    if (c.morphing) {
        c.morphPhase += c.morphSpeed;
        // This equals (1 - cos(phase)) / 2: 0 at the start, 0.5 at a quarter turn, 1 at half a
        // turn, so the morph starts and ends gently.
        c.morphBlend = 1.0f - (std::sin(kPi / 2.0f + c.morphPhase) + 1.0f) / 2.0f;
        if (c.morphPhase >= kPi) {
            c.genes = c.target;
            c.morphing = false;
        }
    }
    // The pulse runs from 0.2 to 1, so segments slow down but do not stop or turn back.
    const f32 k = std::cos(phaseC) * 0.4f + 0.6f;
    const f32 angleSpeed = Gene(c, 4), sizeSpeed = Gene(c, 10), depthSpeed = Gene(c, 5);
    for (i32 i = 0; i < c.genes.segments; ++i) {
        Segment& s = c.segments[i];
        s.a = Wrap(s.a + angleSpeed * k);
        s.b = Wrap(s.b + sizeSpeed * k);
        s.t -= depthSpeed * k;
        // Moving all depths by the same amount keeps their order; only a segment that wraps from
        // the front to the back of the range needs a new sort.
        if (s.t < 0.0f) {
            s.t += 1.0f;
            c.resort = true;
        }
    }
    c.genes.g[11] += Gene(c, 13);
    c.genes.g[14] += Gene(c, 16);
    // The target's wobble phases turn during the morph as well, so the shape carries on without a
    // jump when the target becomes the current genes.
    if (c.morphing) {
        c.target.g[11] += c.target.g[13];
        c.target.g[14] += c.target.g[16];
    }
}

i32 CountShown(const Visualiser& v) {
    i32 n = 0;
    for (const Creature& c : v.creatures) n += c.state != kOff ? 1 : 0;
    return n;
}

void Step(Visualiser& v, Random& random) {
    v.phaseA = Wrap(v.phaseA + 0.01f);
    v.phaseB = Wrap(v.phaseB + 0.001f);
    v.phaseC = Wrap(v.phaseC + 0.003f);
    for (Creature& c : v.creatures) {
        if (c.state != kOff) StepCreature(c, v.phaseC);
    }
    // Counted once, after the fades, so a creature that has just gone off is left out while one
    // still leaving is included.
    const i32 n = CountShown(v);
    // Swings between 1000 and 15000, so with Chance the odds for a creature drift between 1 in 500
    // and 1 in 7500 a step.
    const i32 period = i32(std::sin(v.phaseB) * 7000.0f + 8000.0f);
    for (Creature& c : v.creatures) {
        if (c.state == kOff && n < kMostByChance) {
            if (Chance(random, period)) StartCreature(c, true, random);
        } else if (c.state == kShown && n > 1) {
            if (Chance(random, period)) c.state = kLeaving;
        }
    }
    for (Creature& c : v.creatures) {
        if (!c.morphing && random.Next() % 1000 <= 3) StartMorph(c, random);
    }
    // From 1 this takes 400 steps to reach zero.
    v.titleFade = std::max(0.0f, v.titleFade - 0.0025f);
}

void HueToRgb(f32 hue, f32 saturation, f32 rgb[3]) {
    if (hue >= 1.0f || hue < 0.0f) hue = 0.0f;
    const f32 h = hue * 6.0f;
    const i32 sector = std::min(i32(h), 5);
    const f32 f = h - f32(sector);
    const f32 p = 1.0f - saturation, q = 1.0f - saturation * f, t = 1.0f - saturation * (1.0f - f);
    // Each row names, for red, green and blue, an entry of values. Hue 0.5 at full saturation
    // gives sector 3 and f = 0, so the row {1, 2, 0} picks 0, 1, 1: cyan.
    static constexpr i32 kPick[6][3] = {{0, 3, 1}, {2, 0, 1}, {1, 0, 3}, {1, 2, 0}, {3, 1, 0}, {0, 1, 2}};
    const f32 values[4] = {1.0f, p, q, t};
    for (i32 i = 0; i < 3; ++i) rgb[i] = values[kPick[sector][i]];
}

Sprite SegmentSprite(const Creature& c, const Segment& s) {
    Look look = LookOf(c.genes, s, c.alpha);
    if (c.morphing) {
        const Look other = LookOf(c.target, s, c.alpha);
        const f32 w = c.morphBlend;
        look.x = (1.0f - w) * look.x + w * other.x;
        look.y = (1.0f - w) * look.y + w * other.y;
        look.half = (1.0f - w) * look.half + w * other.half;
        // The finished looks are blended, not the genes. Brightness is left out because it depends
        // on the segment's depth alone and is the same in both.
        for (i32 i = 0; i < 3; ++i) look.rgb[i] = (1.0f - w) * look.rgb[i] + w * other.rgb[i];
    }
    Sprite out;
    out.x = look.x;
    out.y = look.y;
    out.half = look.half;
    out.r = Byte(look.rgb[0] * 127.0f);
    out.g = Byte(look.rgb[1] * 127.0f);
    out.b = Byte(look.rgb[2] * 127.0f);
    out.a = Byte(look.brightness * c.alpha * 255.0f);
    return out;
}

void SortSegments(Creature& c) {
    if (!c.resort) return;
    const i32 n = std::clamp(c.genes.segments, 0, kSegments);
    // Being stable and starting from the previous order, the sort keeps segments of equal depth
    // from swapping places.
    std::stable_sort(c.order, c.order + n, [&c](u8 x, u8 y) { return c.segments[x].t < c.segments[y].t; });
    c.resort = false;
}

}  // namespace Beast
