#include "racers/animation/anim_channels.h"

#include <cstring>
#include <limits>

#include "racers/animation/anim_memory.h"
#include "racers/animation/anim_quat.h"
#include "racers/animation/skeleton.h"

AnimChannels::AnimChannels(const Skeleton& s) : skeleton(&s) {
    pose = AnimMemory::AllocArray<BonePose>(s.boneCount);
    world = AnimMemory::AllocArray<Matrix43>(s.boneCount);
    skin = AnimMemory::AllocArray<f32>(u64(s.boneCount) * 12);
    if (pose && world && skin) boneCount = s.boneCount;
    memo = AnimMemory::AllocArray<BlendMemo>(u64(boneCount) * kMemoWays);
    memoNext = AnimMemory::AllocArray<u8>(boneCount);
    if (!memoNext) memo = nullptr;
    // Keys no blend has (NaN bits), so that nothing is found before it is put.
    for (u64 i = 0; memo && i < u64(boneCount) * kMemoWays; ++i) {
        for (f32& k : memo[i].key) k = std::numeric_limits<f32>::quiet_NaN();
    }
    for (u32 i = 0; i < boneCount; ++i) {
        world[i] = Matrix43::identity;
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 3; ++c) skin[12 * i + 3 * r + c] = Matrix43::identity.m[r][c];
        }
    }
}

void AnimChannels::ApplyFrame(const ChannelOutput* frame, f32 weight, bool mirror) {
    if (!frame) return;
    if (liveBones) {
        for (u32 k = 0; k < liveCount; ++k) {
            if (liveBones[k] < boneCount) BlendBone(liveBones[k], frame, weight, mirror);
        }
        return;
    }
    for (u32 i = 0; i < boneCount; ++i) BlendBone(i, frame, weight, mirror);
}

void AnimChannels::BlendBone(u32 i, const ChannelOutput* frame, f32 weight, bool mirror) {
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
        b.rotation = BlendRotation(i, b.rotation, r, weight);
    }
}

Quat AnimChannels::BlendRotation(u32 bone, const Quat& from, const Quat& to, f32 weight) {
    if (!memo) return AnimQuat::Slerp(from, to, weight);
    const f32 key[9] = {from.x, from.y, from.z, from.w, to.x, to.y, to.z, to.w, weight};
    BlendMemo* ways = memo + u64(bone) * kMemoWays;
    for (u32 w = 0; w < kMemoWays; ++w) {
        if (std::memcmp(ways[w].key, key, sizeof key) == 0) return ways[w].out;
    }
    BlendMemo& slot = ways[memoNext[bone]];
    memoNext[bone] = u8((memoNext[bone] + 1) % kMemoWays);
    std::memcpy(slot.key, key, sizeof key);
    slot.out = AnimQuat::Slerp(from, to, weight);
    return slot.out;
}

namespace {

// Four lanes of floats (the compiler's vectors: SSE2 on x86-64). Each lane
// does the same sums as the scalar code would, in the same order, so the
// results are the same bit for bit.
typedef f32 Lanes __attribute__((vector_size(16)));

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
    if (liveBones) {
        for (u32 k = 0; k < liveCount; ++k) {
            if (liveBones[k] < boneCount) WorldBone(liveBones[k]);
        }
    } else {
        for (u32 i = 0; i < boneCount; ++i) WorldBone(i);
    }
    if (boneCount > 0) SkinBone(0);
}

void AnimChannels::WorldBone(u32 i) {
    // The sums are those of Matrix43::SetRotationQuat and Matrix43::Multiply,
    // written out here so that the per-frame loop stays in one place.
    const Quat& q = pose[i].rotation;
    const f32 xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const f32 xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const f32 xw = q.x * q.w, yw = q.y * q.w, zw = q.z * q.w;
    const Vec3& t = pose[i].position;
    const f32 local[4][3] = {{1 - 2 * (yy + zz), 2 * (xy + zw), 2 * (xz - yw)},
                             {2 * (xy - zw), 1 - 2 * (xx + zz), 2 * (yz + xw)},
                             {2 * (xz + yw), 2 * (yz - xw), 1 - 2 * (xx + yy)},
                             {t.x, t.y, t.z}};
    const i32 parent = skeleton->parents[i];
    if (parent >= 0) {
        Compose(world[i].m, local, world[parent].m);
    } else {
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 3; ++c) world[i].m[r][c] = local[r][c];
        }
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
