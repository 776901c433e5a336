/*
 * Turns key poses into frames of parent-relative rotations and positions, bends limbs onto fixed
 * targets and stores the result as encoder poses. Evaluate aims the bones and ends with Solve;
 * after Blend, Solve has to run again, because mixed joint angles no longer put a hand or foot on
 * its target. The loops over a skeleton fill world rotations in list order, so a parent must come
 * before its children.
 */
#include "tools/riders/rig.h"

namespace Rig {

std::vector<SkeletonWriter::Bone> Skeleton::Written() const {
    std::vector<SkeletonWriter::Bone> out;
    for (const Bone& b : bones) out.push_back(SkeletonWriter::BoneAt(b.parent, b.joint.x, b.joint.y, b.joint.z, b.partner));
    return out;
}

namespace {

// Where the middle joint of a two-bone limb goes: from its start s towards
// the target t, bones of lengths a and b, bent towards pole. An unreachable
// target straightens the limb towards it.
V3 MiddleJoint(V3 s, V3 t, f32 a, f32 b, V3 pole) {
    const V3 along = Sub(t, s);
    // The 0.999 keeps a slight bend at full stretch: with a = b = 1 and a target 3 away, d is
    // 1.998 and the middle joint stands about 0.045 off the line.
    const f32 d = std::fmin(Length(along), (a + b) * 0.999f);
    const V3 u = Unit(along);
    V3 side = Sub(pole, Scale(u, Dot(pole, u)));
    if (Length(side) < 1e-5f) side = Cross(u, {1, 0, 0});
    side = Unit(side);
    // By the law of cosines, x is the middle joint's distance along the line and h its distance
    // off it: a = 3, b = 4, d = 5 give x = 1.8 and h = 2.4.
    const f32 x = d > 1e-6f ? (a * a + d * d - b * b) / (2.0f * d) : 0.0f;
    const f32 h = std::sqrt(std::fmax(0.0f, a * a - x * x));
    return Add(s, Add(Scale(u, x), Scale(side, h)));
}

}  // namespace

Frame Evaluate(const Skeleton& s, const KeyPose& pose) {
    const u32 n = s.Count();
    std::vector<Q> world(n);
    std::vector<const Aim*> aimOf(n, nullptr);
    for (const Aim& a : pose.aims) {
        if (a.bone < n) aimOf[a.bone] = &a;
    }
    const Q body = Euler(pose.rootTurn.x, pose.rootTurn.y, pose.rootTurn.z);
    Frame f;
    f.rotation.resize(n);
    f.position.resize(n);
    for (u32 i = 0; i < n; ++i) {
        const Bone& b = s.bones[i];
        const Q parentWorld = b.parent >= 0 ? world[u32(b.parent)] : Q{};
        Q w = b.parent >= 0 ? parentWorld : body;
        if (const Aim* a = aimOf[i]) {
            // The bind pose has no rotations, so tip minus joint is the bone's direction before
            // any turn. The arc replaces the rotation inherited from the parent; the twist,
            // multiplied on the right, turns in the bone's own frame.
            if (a->hasDir) w = Mul(body, Arc(Sub(b.tip, b.joint), a->dir));
            w = Mul(w, Euler(a->twist.x, a->twist.y, a->twist.z));
        }
        world[i] = Normalised(w);
        f.rotation[i] = Normalised(Mul(Conj(parentWorld), world[i]));
        if (f.rotation[i].w < 0) f.rotation[i] = {-f.rotation[i].x, -f.rotation[i].y, -f.rotation[i].z, -f.rotation[i].w};
        f.position[i] = b.parent >= 0 ? Sub(b.joint, s.bones[u32(b.parent)].joint) : Add(b.joint, pose.rootOffset);
    }
    Solve(s, pose.reaches, &f);
    return f;
}

void Solve(const Skeleton& s, const std::vector<Reach>& reaches, Frame* f) {
    if (reaches.empty()) return;
    const u32 n = s.Count();
    std::vector<Q> world(n);
    std::vector<V3> at(n), reachDir(n);
    std::vector<bool> reached(n, false);
    for (u32 i = 0; i < n; ++i) {
        const Bone& b = s.bones[i];
        const Q parentWorld = b.parent >= 0 ? world[u32(b.parent)] : Q{};
        at[i] = b.parent >= 0 ? Add(at[u32(b.parent)], Rotate(parentWorld, f->position[i])) : f->position[i];
        for (const Reach& r : reaches) {
            // The limb's bones must be neighbours in the list, since i + 1 and i + 2 are taken as
            // child and grandchild.
            if (r.upper != i || i + 2 >= n) continue;
            const Bone& mid = s.bones[i + 1];
            const Bone& end = s.bones[i + 2];
            const f32 upper = Length(Sub(mid.joint, b.joint)), lower = Length(Sub(end.joint, mid.joint));
            const bool straight = Length(r.endDir) < 1e-6f;
            V3 endDir = straight ? Unit(Sub(r.target, at[i])) : Unit(r.endDir);
            V3 wrist = Sub(r.target, Scale(endDir, r.endLength));
            V3 elbow = MiddleJoint(at[i], wrist, upper, lower, r.pole);
            // A straight wrist: the end bone follows the middle one, which
            // moves with the wrist; a few rounds settle it.
            for (int round = 0; straight && round < 6; ++round) {
                endDir = Unit(Sub(wrist, elbow));
                wrist = Sub(r.target, Scale(endDir, r.endLength));
                elbow = MiddleJoint(at[i], wrist, upper, lower, r.pole);
            }
            // Kept for the next two passes of the bone loop, which turn the middle and end bones
            // once their parent's world rotation is known.
            reachDir[i] = Sub(elbow, at[i]);
            reachDir[i + 1] = Sub(wrist, elbow);
            reachDir[i + 2] = endDir;
            reached[i] = reached[i + 1] = reached[i + 2] = true;
        }
        // A reached bone is turned by its direction alone, which drops an earlier twist. The
        // others keep their local rotation and so follow a moved parent.
        world[i] = reached[i] ? Normalised(Arc(Sub(b.tip, b.joint), reachDir[i])) : Normalised(Mul(parentWorld, f->rotation[i]));
        if (reached[i]) {
            Q local = Normalised(Mul(Conj(parentWorld), world[i]));
            if (local.w < 0) local = {-local.x, -local.y, -local.z, -local.w};
            f->rotation[i] = local;
        }
    }
}

// Both frames must come from the same skeleton, as b is read at a's indices; t runs from a at 0 to
// b at 1.
Frame Blend(const Frame& a, const Frame& b, f32 t) {
    Frame f = a;
    for (size_t i = 0; i < a.rotation.size(); ++i) {
        f.rotation[i] = Slerp(a.rotation[i], b.rotation[i], t);
        f.position[i] = Lerp(a.position[i], b.position[i], t);
    }
    return f;
}

// Frames lie one after another in clip.poses and share one channel count, so those of one clip
// need equal numbers of bones.
void Append(ClipEncoder::Clip& clip, const Frame& frame) {
    clip.channelCount = u32(frame.rotation.size());
    for (size_t i = 0; i < frame.rotation.size(); ++i) {
        ClipEncoder::BonePose p;
        p.position[0] = frame.position[i].x;
        p.position[1] = frame.position[i].y;
        p.position[2] = frame.position[i].z;
        p.rotation[0] = frame.rotation[i].x;
        p.rotation[1] = frame.rotation[i].y;
        p.rotation[2] = frame.rotation[i].z;
        p.rotation[3] = frame.rotation[i].w;
        clip.poses.push_back(p);
    }
}

std::vector<V3> Joints(const Skeleton& s, const Frame& frame, std::vector<Q>* worldRotations) {
    const u32 n = s.Count();
    std::vector<V3> at(n);
    std::vector<Q> world(n);
    for (u32 i = 0; i < n; ++i) {
        const i32 p = s.bones[i].parent;
        if (p < 0) {
            world[i] = frame.rotation[i];
            at[i] = frame.position[i];
        } else {
            world[i] = Mul(world[u32(p)], frame.rotation[i]);
            at[i] = Add(at[u32(p)], Rotate(world[u32(p)], frame.position[i]));
        }
    }
    if (worldRotations) *worldRotations = world;
    return at;
}

}  // namespace Rig
