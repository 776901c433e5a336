#include "racers/animation/anim_channels.h"

#include <cstring>

#include "racers/animation/anim_lanes.h"
#include "racers/animation/anim_memory.h"
#include "racers/animation/anim_quat.h"
#include "racers/animation/skeleton.h"

AnimChannels::AnimChannels(const Skeleton& s) : skeleton(&s) {
    pose = AnimMemory::AllocRecordArray<BonePose>(s.boneCount);
    world = AnimMemory::AllocRecordArray<Matrix43>(s.boneCount);
    skin = AnimMemory::AllocRecordArray<f32>(u64(s.boneCount) * 12);
    blendBones = AnimMemory::AllocRecordArray<u32>(s.boneCount);
    blendWork = AnimMemory::AllocRecordArray<Quat>(u64(s.boneCount) * 3);
    worldRows = AnimMemory::AllocRecordArray<f32>(u64(s.boneCount) * 16);
    if (pose && world && skin && blendBones && blendWork && worldRows) boneCount = s.boneCount;
    for (u32 i = 0; i < boneCount; ++i) {
        world[i] = Matrix43::identity;
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 3; ++c) worldRows[16 * i + 4 * r + c] = Matrix43::identity.m[r][c];
        }
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 3; ++c) skin[12 * i + 3 * r + c] = Matrix43::identity.m[r][c];
        }
    }
}

void AnimChannels::ApplyFrame(const ChannelOutput* frame, f32 weight, bool mirror) {
    if (!frame) return;
    const u32 count = liveBones ? liveCount : boneCount;
    if (weight >= 1.0f) {
        for (u32 k = 0; k < count; ++k) {
            const u32 i = liveBones ? liveBones[k] : k;
            if (i >= boneCount) continue;
            const ChannelOutput& src = frame[mirror ? u32(skeleton->partners[i]) : i];
            BonePose& b = pose[i];
            b.position = Vec3(src.x, src.y, src.z);
            b.rotation = AnimQuat::Decode(src.q);
            if (mirror) {
                b.position.x = -b.position.x;
                b.rotation.x = -b.rotation.x;
                b.rotation.w = -b.rotation.w;
            }
        }
        return;
    }
    // Positions at once, a bone's three in lanes; the rotation blends are
    // gathered and done together (AnimQuat::SlerpMany: each is
    // AnimQuat::Slerp, bit for bit). Each lane does the scalar sums: the
    // decode's (exact integers, then times the scale, less one), the
    // mirror's negations (sign bits flipped) and weight p + keep b.
    using AnimLanes::Lanes;
    using AnimLanes::Mask;
    const Lanes take = AnimLanes::Splat(weight), keep = AnimLanes::Splat(1.0f - weight);
    const Lanes offset = AnimLanes::Splat(32767.0f), scale = AnimLanes::Splat(3.05189751728137e-5f);
    const Lanes one = AnimLanes::Splat(1.0f);
    const i32 sign = i32(0x80000000u);
    const Mask flipP = mirror ? Mask{sign, 0, 0, 0} : Mask{0, 0, 0, 0};
    static_assert(sizeof(Vec3) == 12 && sizeof(BonePose) >= 16 && sizeof(ChannelOutput) >= 16);
    const Mask xyz{-1, -1, -1, 0};
    const Mask flipQ = mirror ? Mask{sign, 0, 0, sign} : Mask{0, 0, 0, 0};
    Quat* from = blendWork;
    Quat* to = blendWork + boneCount;
    Quat* out = blendWork + 2 * u64(boneCount);
    u32 n = 0;
    for (u32 k = 0; k < count && n < boneCount; ++k) {
        const u32 i = liveBones ? liveBones[k] : k;
        if (i >= boneCount) continue;
        const ChannelOutput& src = frame[mirror ? u32(skeleton->partners[i]) : i];
        BonePose& b = pose[i];
        // Sixteen bytes from each position: its three floats and the first
        // bytes after it (a frame's rotation, the pose's rotation x), kept
        // out of the sums and stored back as they were.
        // The rotation is read before the position's store: a read of
        // bytes that a store still in flight only partly covers waits until
        // that store is done (most of this loop's time, read after it).
        from[n] = b.rotation;
        const Lanes p = Lanes((Mask(AnimLanes::Load(&src.x)) & xyz) ^ flipP);
        const Lanes was = AnimLanes::Load(&b.position.x);
        const Lanes blended = take * p + keep * Lanes(Mask(was) & xyz);
        AnimLanes::Store(&b.position.x, AnimLanes::Select(xyz, blended, was));
        const Lanes r = Lanes(Mask((AnimLanes::FromI16(src.q) + offset) * scale - one) ^ flipQ);
        blendBones[n] = i;
        AnimLanes::Store(&to[n].x, r);
        ++n;
    }
    if (n == 0) return;
    AnimQuat::SlerpMany(from, to, weight, out, n);
    for (u32 m = 0; m < n; ++m) pose[blendBones[m]].rotation = out[m];
}

namespace {

using AnimLanes::Lanes;

Lanes Row(const f32 row[3]) { return Lanes{row[0], row[1], row[2], 0.0f}; }

// out = a x b for 4 x 3 transforms (row vectors: a first, then b): each
// output row is x * b0 + y * b1 + z * b2, summed left to right, the last
// row then plus b3.
inline void Compose(f32 out[4][3], const f32 a[4][3], const f32 b[4][3]) {
    const Lanes b0 = Row(b[0]), b1 = Row(b[1]), b2 = Row(b[2]), b3 = Row(b[3]);
    for (int r = 0; r < 4; ++r) {
        Lanes o = a[r][0] * b0 + a[r][1] * b1 + a[r][2] * b2;
        if (r == 3) o += b3;
        out[r][0] = o[0];
        out[r][1] = o[1];
        out[r][2] = o[2];
    }
}

}  // namespace

void AnimChannels::BuildMatrices() {
    BuildWorld();
    BuildSkin();
}

void AnimChannels::BuildWorld() {
    const u32 count = liveBones ? liveCount : boneCount;
    u32 group[4];
    u32 n = 0;
    for (u32 k = 0; k < count; ++k) {
        const u32 i = liveBones ? liveBones[k] : k;
        if (i >= boneCount) continue;
        group[n++] = i;
        if (n == 4) {
            WorldBones(group, n);
            n = 0;
        }
    }
    if (n > 0) WorldBones(group, n);
    if (boneCount > 0) SkinBone(0);
}

void AnimChannels::WorldBones(const u32* bones, u32 count) {
    // The sums are those of Matrix43::SetRotationQuat and Matrix43::Multiply,
    // written out here so that the per-frame loop stays in one place; the
    // rotations' are done four bones at a time, a bone a lane.
    Lanes q[4];
    for (u32 k = 0; k < 4; ++k) {
        q[k] = k < count ? AnimLanes::Load(&pose[bones[k]].rotation.x) : Lanes{0.0f, 0.0f, 0.0f, 1.0f};
    }
    AnimLanes::Transpose(q[0], q[1], q[2], q[3]);
    const Lanes x = q[0], y = q[1], z = q[2], w = q[3];
    const Lanes xx = x * x, yy = y * y, zz = z * z;
    const Lanes xy = x * y, xz = x * z, yz = y * z;
    const Lanes xw = x * w, yw = y * w, zw = z * w;
    alignas(16) f32 turn[9][4];
    AnimLanes::Store(turn[0], 1.0f - 2.0f * (yy + zz));
    AnimLanes::Store(turn[1], 2.0f * (xy + zw));
    AnimLanes::Store(turn[2], 2.0f * (xz - yw));
    AnimLanes::Store(turn[3], 2.0f * (xy - zw));
    AnimLanes::Store(turn[4], 1.0f - 2.0f * (xx + zz));
    AnimLanes::Store(turn[5], 2.0f * (yz + xw));
    AnimLanes::Store(turn[6], 2.0f * (xz + yw));
    AnimLanes::Store(turn[7], 2.0f * (yz - xw));
    AnimLanes::Store(turn[8], 1.0f - 2.0f * (xx + yy));
    for (u32 k = 0; k < count; ++k) {
        const u32 i = bones[k];
        const Vec3& t = pose[i].position;
        // The rows four wide (the fourth lane unused), kept for the children.
        f32* rows = worldRows + 16 * u64(i);
        const i32 parent = skeleton->parents[i];
        Lanes o[4];
        if (parent >= 0) {
            const f32* b = worldRows + 16 * u64(parent);
            const Lanes b0 = AnimLanes::Load(b), b1 = AnimLanes::Load(b + 4), b2 = AnimLanes::Load(b + 8);
            for (int r = 0; r < 3; ++r) o[r] = turn[3 * r][k] * b0 + turn[3 * r + 1][k] * b1 + turn[3 * r + 2][k] * b2;
            o[3] = t.x * b0 + t.y * b1 + t.z * b2 + AnimLanes::Load(b + 12);
        } else {
            for (int r = 0; r < 3; ++r) o[r] = Lanes{turn[3 * r][k], turn[3 * r + 1][k], turn[3 * r + 2][k], 0.0f};
            o[3] = Lanes{t.x, t.y, t.z, 0.0f};
        }
        for (int r = 0; r < 4; ++r) AnimLanes::Store(rows + 4 * r, o[r]);
        // The 4 x 3 matrix in four wide stores, each row's fourth lane
        // overwritten by the next; the last store holds m[2][2] again and
        // the translation.
        unsigned char* m = reinterpret_cast<unsigned char*>(&world[i]);
        static_assert(sizeof(Matrix43) == 48);
        std::memcpy(m, &o[0], 16);
        std::memcpy(m + 12, &o[1], 16);
        std::memcpy(m + 24, &o[2], 16);
        const Lanes last = {o[2][2], o[3][0], o[3][1], o[3][2]};
        std::memcpy(m + 32, &last, 16);
    }
}

void AnimChannels::BuildSkin() {
    for (u32 i = 1; i < boneCount; ++i) SkinBone(i);
}

void AnimChannels::SkinBone(u32 i) {
    f32 m[4][3];
    Compose(m, skeleton->inverseBind[i].m, world[i].m);
    f32* out = skin + 12 * u64(i);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 3; ++c) out[3 * r + c] = m[r][c];
    }
}
