#include "tools/riders/clip_recipe.h"

#include <cmath>

namespace ClipRecipe {

namespace {

f32 Eased(Ease e, f32 t) { return e == Ease::kInOut ? t * t * (3.0f - 2.0f * t) : t; }

// Where t lies in [from, to] as 0..1 (outside: clamped).
f32 Within(f32 t, f32 from, f32 to) {
    if (to <= from) return t >= to ? 1.0f : 0.0f;
    const f32 u = (t - from) / (to - from);
    return u < 0 ? 0 : u > 1 ? 1 : u;
}

// A root turn lies when its spine (the root's y axis) lies within about 35
// degrees of level.
constexpr f32 kLyingSpine = 0.57f;

Rig::V3 Spine(const Rig::Q& q) { return Rig::Rotate(q, {0, 1, 0}); }

// The root's turn a share t of the way from a to b, both lying: the body
// turns about the vertical and rolls about its spine, so it stays down on
// the ground where the shortest turn would pitch it up through standing
// (or over through a handstand).
Rig::Q LyingTurn(const Rig::Q& a, const Rig::Q& b, f32 t) {
    const Rig::V3 sa = Spine(a), sb = Spine(b);
    const Rig::V3 ha = Rig::Unit({sa.x, 0, sa.z}), hb = Rig::Unit({sb.x, 0, sb.z});
    const f32 yaw = std::atan2(Rig::Cross(ha, hb).y, Rig::Dot(ha, hb));
    const Rig::V3 vertical{0, 1, 0};
    const Rig::Q turned = Rig::Mul(Rig::AxisAngle(vertical, yaw), a);
    // What is left once the heading is b's: a roll about the body's own
    // spine.
    const Rig::Q roll = Rig::Mul(Rig::Conj(turned), b);
    return Rig::Normalised(Rig::Mul(Rig::Mul(Rig::AxisAngle(vertical, yaw * t), a), Rig::Slerp(Rig::Q{}, roll, t)));
}

// One frame of a move: the key poses blended, the root kept down on the
// ground between two lying poses.
Rig::Frame MoveFrame(const Rig::Frame& a, const Rig::Frame& b, f32 t) {
    Rig::Frame f = Rig::Blend(a, b, t);
    if (f.rotation.empty()) return f;
    const Rig::Q& ra = a.rotation[0];
    const Rig::Q& rb = b.rotation[0];
    const bool lying = std::fabs(Spine(ra).y) < kLyingSpine && std::fabs(Spine(rb).y) < kLyingSpine;
    if (lying && std::fabs(Spine(Rig::Slerp(ra, rb, 0.5f)).y) > kLyingSpine) f.rotation[0] = LyingTurn(ra, rb, t);
    return f;
}

}  // namespace

ClipEncoder::Clip Build(const Rig::Skeleton& skeleton, FindPose find, const Recipe& recipe, std::string* missing) {
    ClipEncoder::Clip clip;
    const Rig::KeyPose* start = find(recipe.start);
    if (!start) {
        if (missing) *missing = recipe.start;
        return clip;
    }
    const Rig::Frame first = Rig::Evaluate(skeleton, *start);
    std::vector<Rig::Frame> frames{first};
    // The limbs that keep their hold through each frame: those that both
    // key poses of its move hold on to.
    std::vector<std::vector<Rig::Reach>> holds{start->reaches};
    Rig::Frame at = first;
    const Rig::KeyPose* atKey = start;
    for (const Move& m : recipe.moves) {
        const Rig::KeyPose* key = find(m.key);
        if (!key) {
            if (missing) *missing = m.key;
            return ClipEncoder::Clip();
        }
        Rig::Frame target = Rig::Evaluate(skeleton, *key);
        if (m.amount < 1.0f) target = Rig::Blend(first, target, m.amount);
        std::vector<Rig::Reach> kept;
        for (const Rig::Reach& r : key->reaches) {
            for (const Rig::Reach& q : atKey->reaches) {
                if (q.upper == r.upper) kept.push_back(r);
            }
        }
        const u32 n = m.frames ? m.frames : 1;
        for (u32 f = 1; f <= n; ++f) {
            frames.push_back(f == n ? target : MoveFrame(at, target, Eased(m.ease, f32(f) / f32(n))));
            holds.push_back(f == n && m.amount >= 1.0f ? key->reaches : kept);
        }
        at = target;
        atKey = key;
    }
    const u32 count = u32(frames.size());
    for (u32 f = 0; f < count; ++f) {
        const f32 t = count > 1 ? f32(f) / f32(count - 1) : 0.0f;
        Rig::Frame& fr = frames[f];
        for (const Shake& s : recipe.shakes) {
            if (s.bone >= fr.rotation.size()) continue;
            const f32 u = Within(t, s.from, s.to);
            const f32 angle = Rig::Rad(s.degrees) * std::sin(Rig::kPi * u) * std::sin(2.0f * Rig::kPi * s.cycles * u);
            fr.rotation[s.bone] = Rig::Normalised(Rig::Mul(fr.rotation[s.bone], Rig::AxisAngle(s.axis, angle)));
        }
        if (recipe.spin.turns != 0.0f) {
            const f32 u = Eased(Ease::kInOut, Within(t, recipe.spin.from, recipe.spin.to));
            const Rig::Q turn = Rig::AxisAngle(recipe.spin.axis, 2.0f * Rig::kPi * recipe.spin.turns * u);
            fr.rotation[0] = Rig::Normalised(Rig::Mul(turn, fr.rotation[0]));
        }
        Rig::Solve(skeleton, holds[f], &fr);
        if (recipe.hop.height != 0.0f) {
            const f32 u = Within(t, recipe.hop.from, recipe.hop.to);
            fr.position[0].y += recipe.hop.height * std::sin(Rig::kPi * u);
        }
        if (recipe.lift != 0.0f) fr.position[0].y += recipe.lift * (1.0f - t);
        for (Rig::Q& q : fr.rotation) {
            if (q.w < 0) q = {-q.x, -q.y, -q.z, -q.w};
        }
        Rig::Append(clip, fr);
    }
    return clip;
}

}  // namespace ClipRecipe
