#include "racers/animation/anim_quat.h"

#include <cmath>

#include "racers/animation/anim_lanes.h"

namespace AnimQuat {

void ScaleInverse(Quat& q) {
    const f32 length = std::sqrt(Quat::Dot(q, q));
    if (length > 0.0f) Quat::Scale(q, q, 1.0f / length);
}

Quat Slerp(const Quat& a, const Quat& from, f32 t) {
    Quat b = from;
    f32 d = Quat::Dot(a, b);
    if (d < 0.0f) {
        Quat::Scale(b, b, -1.0f);
        d = -d;
    }
    Quat out;
    const f32 angle = d > 1.0f ? 0.0f : std::acos(d);
    const f32 sine = std::sin(angle);
    if (d > 1.0f || sine < 0.00001f) {
        const f32 s = 1.0f - t;
        out = Quat(s * a.x + t * b.x, s * a.y + t * b.y, s * a.z + t * b.z, s * a.w + t * b.w);
    } else {
        const f32 sa = std::sin((1.0f - t) * angle) / sine, sb = std::sin(t * angle) / sine;
        out = Quat(sa * a.x + sb * b.x, sa * a.y + sb * b.y, sa * a.z + sb * b.z, sa * a.w + sb * b.w);
    }
    ScaleInverse(out);
    return out;
}

namespace {

using AnimLanes::Lanes;
using AnimLanes::Mask;

// Pairs a block: a multiple of four, small enough for the stack.
constexpr u32 kSlerpBlock = 32;

// Four quaternions from q (fewer than four at the end: the rest the
// identity) as lanes of their components.
[[gnu::always_inline]] inline void LoadColumns(const Quat* q, u32 n, Lanes c[4]) {
    static_assert(sizeof(Quat) == 4 * sizeof(f32));
    if (n >= 4) {
        for (u32 k = 0; k < 4; ++k) c[k] = AnimLanes::Load(&q[k].x);
    } else {
        for (u32 k = 0; k < 4; ++k) c[k] = k < n ? AnimLanes::Load(&q[k].x) : Lanes{0.0f, 0.0f, 0.0f, 1.0f};
    }
    AnimLanes::Transpose(c[0], c[1], c[2], c[3]);
}

[[gnu::always_inline]] inline void StoreColumns(Quat* q, u32 n, Lanes c[4]) {
    AnimLanes::Transpose(c[0], c[1], c[2], c[3]);
    if (n >= 4) {
        for (u32 k = 0; k < 4; ++k) AnimLanes::Store(&q[k].x, c[k]);
    } else {
        for (u32 k = 0; k < n; ++k) AnimLanes::Store(&q[k].x, c[k]);
    }
}

// One block of at most kSlerpBlock pairs.
void SlerpBlock(const Quat* a, const Quat* from, f32 t, Quat* out, u32 n) {
    const u32 groups = (n + 3) / 4;
    Lanes qa[kSlerpBlock / 4][4], qb[kSlerpBlock / 4][4];
    alignas(16) f32 d[kSlerpBlock], angle[kSlerpBlock], angleA[kSlerpBlock], angleB[kSlerpBlock];
    alignas(16) f32 sine[kSlerpBlock], sa[kSlerpBlock], sb[kSlerpBlock];
    // The dot products, and b negated where it lies more than half a turn
    // from a.
    for (u32 g = 0; g < groups; ++g) {
        LoadColumns(a + 4 * g, n - 4 * g, qa[g]);
        LoadColumns(from + 4 * g, n - 4 * g, qb[g]);
        Lanes* b = qb[g];
        Lanes dot = qa[g][0] * b[0] + qa[g][1] * b[1] + qa[g][2] * b[2] + qa[g][3] * b[3];
        const Mask away = dot < AnimLanes::Splat(0.0f);
        if (AnimLanes::Any(away)) {
            for (int c = 0; c < 4; ++c) b[c] = AnimLanes::Select(away, b[c] * -1.0f, b[c]);
            dot = AnimLanes::Select(away, -dot, dot);
        }
        AnimLanes::Store(d + 4 * g, dot);
    }
    // The library calls, each loop's calls independent of one another. A
    // dot product of 1 or more (a quarter of the blends in a race: bones
    // that have settled on their frame) takes neither: acos(1) and sin(0)
    // are exactly +0, and the pair blends linearly below either way. So
    // does a last group's padding (the identity with itself, a dot of 1).
    const u32 padded = 4 * groups;
    for (u32 i = 0; i < padded; ++i) angle[i] = d[i] >= 1.0f ? 0.0f : std::acos(d[i]);
    const Lanes keep = AnimLanes::Splat(1.0f - t), take = AnimLanes::Splat(t);
    for (u32 g = 0; g < groups; ++g) {
        AnimLanes::Store(angleA + 4 * g, keep * AnimLanes::Load(angle + 4 * g));
        AnimLanes::Store(angleB + 4 * g, take * AnimLanes::Load(angle + 4 * g));
    }
    // The three sines of a pair are independent of one another.
    for (u32 i = 0; i < padded; ++i) {
        sine[i] = d[i] >= 1.0f ? 0.0f : std::sin(angle[i]);
        // Near-parallel pairs blend linearly (their weights picked below).
        if (d[i] > 1.0f || sine[i] < 0.00001f) {
            sa[i] = sb[i] = 0.0f;
        } else {
            sa[i] = std::sin(angleA[i]);
            sb[i] = std::sin(angleB[i]);
        }
    }
    // The blend and its normalisation: sa a + sb b, then scaled by 1 over
    // its length where that length is above 0.
    for (u32 g = 0; g < groups; ++g) {
        const Lanes sin4 = AnimLanes::Load(sine + 4 * g);
        const Mask linear = (AnimLanes::Load(d + 4 * g) > AnimLanes::Splat(1.0f)) |
                            (sin4 < AnimLanes::Splat(0.00001f));
        const Lanes wa = AnimLanes::Select(linear, keep, AnimLanes::Load(sa + 4 * g) / sin4);
        const Lanes wb = AnimLanes::Select(linear, take, AnimLanes::Load(sb + 4 * g) / sin4);
        const Lanes* qa4 = qa[g];
        const Lanes* qb4 = qb[g];
        Lanes o[4];
        for (int c = 0; c < 4; ++c) o[c] = wa * qa4[c] + wb * qb4[c];
        const Lanes length = AnimLanes::Sqrt(o[0] * o[0] + o[1] * o[1] + o[2] * o[2] + o[3] * o[3]);
        const Mask scaled = length > AnimLanes::Splat(0.0f);
        if (AnimLanes::All(scaled)) {
            const Lanes inverse = 1.0f / length;
            for (int c = 0; c < 4; ++c) o[c] = o[c] * inverse;
        } else {
            const Lanes inverse = 1.0f / AnimLanes::Select(scaled, length, AnimLanes::Splat(1.0f));
            for (int c = 0; c < 4; ++c) o[c] = AnimLanes::Select(scaled, o[c] * inverse, o[c]);
        }
        StoreColumns(out + 4 * g, n - 4 * g, o);
    }
}

}  // namespace

void SlerpMany(const Quat* a, const Quat* b, f32 t, Quat* out, u32 count) {
    for (u32 start = 0; start < count; start += kSlerpBlock) {
        const u32 n = count - start < kSlerpBlock ? count - start : kSlerpBlock;
        SlerpBlock(a + start, b + start, t, out + start, n);
    }
}

}  // namespace AnimQuat
