#include "racers/animation/anim_channels.h"

#include "racers/animation/anim_memory.h"
#include "racers/animation/anim_quat.h"
#include "racers/animation/skeleton.h"

AnimChannels::AnimChannels(const Skeleton& s) : skeleton(&s) {
    pose = AnimMemory::AllocArray<BonePose>(s.boneCount);
    world = AnimMemory::AllocArray<Matrix43>(s.boneCount);
    skin = AnimMemory::AllocArray<f32>(u64(s.boneCount) * 12);
    if (pose && world && skin) boneCount = s.boneCount;
    for (u32 i = 0; i < boneCount; ++i) {
        world[i] = Matrix43::identity;
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 3; ++c) skin[12 * i + 3 * r + c] = Matrix43::identity.m[r][c];
        }
    }
}

void AnimChannels::ApplyFrame(const ChannelOutput* frame, f32 weight, bool mirror) {
    if (!frame) return;
    for (u32 i = 0; i < boneCount; ++i) {
        const ChannelOutput& src = frame[mirror ? u32(skeleton->partners[i]) : i];
        Vec3 p(src.x, src.y, src.z);
        Quat r = AnimQuat::Decode(src.q);
        if (mirror) {
            p.x = -p.x;
            r.x = -r.x;
            r.w = -r.w;
        }
        BonePose& b = pose[i];
        if (weight >= 1.0f) {
            b.position = p;
            b.rotation = r;
        } else {
            const f32 keep = 1.0f - weight;
            b.position = Vec3(weight * p.x + keep * b.position.x, weight * p.y + keep * b.position.y,
                              weight * p.z + keep * b.position.z);
            b.rotation = AnimQuat::Slerp(b.rotation, r, weight);
        }
    }
}

void AnimChannels::BuildMatrices() {
    for (u32 i = 0; i < boneCount; ++i) {
        Matrix43 local;
        local.SetRotationQuat(pose[i].rotation);
        local.SetRow(3, pose[i].position);
        const i32 parent = skeleton->parents[i];
        if (parent >= 0) {
            Matrix43::Multiply(world[i], local, world[parent]);
        } else {
            world[i] = local;
        }
    }
    for (u32 i = 0; i < boneCount; ++i) {
        Matrix43 m;
        Matrix43::Multiply(m, skeleton->inverseBind[i], world[i]);
        f32* out = skin + 12 * u64(i);
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 3; ++c) out[3 * r + c] = m.m[r][c];
        }
    }
}
