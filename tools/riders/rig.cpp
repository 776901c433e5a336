#include "tools/riders/rig.h"

namespace Rig {

std::vector<SkeletonWriter::Bone> Skeleton::Written() const {
    std::vector<SkeletonWriter::Bone> out;
    for (const Bone& b : bones) out.push_back(SkeletonWriter::BoneAt(b.parent, b.joint.x, b.joint.y, b.joint.z, b.partner));
    return out;
}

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
            if (a->hasDir) w = Mul(body, Arc(Sub(b.tip, b.joint), a->dir));
            w = Mul(w, Euler(a->twist.x, a->twist.y, a->twist.z));
        }
        world[i] = Normalised(w);
        f.rotation[i] = Normalised(Mul(Conj(parentWorld), world[i]));
        if (f.rotation[i].w < 0) f.rotation[i] = {-f.rotation[i].x, -f.rotation[i].y, -f.rotation[i].z, -f.rotation[i].w};
        f.position[i] = b.parent >= 0 ? Sub(b.joint, s.bones[u32(b.parent)].joint) : Add(b.joint, pose.rootOffset);
    }
    return f;
}

Frame Blend(const Frame& a, const Frame& b, f32 t) {
    Frame f = a;
    for (size_t i = 0; i < a.rotation.size(); ++i) {
        f.rotation[i] = Slerp(a.rotation[i], b.rotation[i], t);
        f.position[i] = Lerp(a.position[i], b.position[i], t);
    }
    return f;
}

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
