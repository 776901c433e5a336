// The pose holder: setting, blending and mirroring frames, and the world and
// skinning matrices it builds.
#include "racers/animation/anim_channels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "racers/animation/anim_quat.h"
#include "racers/animation/skeleton.h"
#include "tools/anim/skeleton_writer.h"

namespace anim_channels_test {

// A root (its own partner) with two children that are each other's
// partners, joints at (0, 1, 0), (-1, 1, 0) and (1, 1, 0).
Skeleton* Triple() {
    static const std::vector<u8> bytes = SkeletonWriter::Encode({SkeletonWriter::BoneAt(-1, 0, 1, 0, 0),
                                                                 SkeletonWriter::BoneAt(0, -1, 1, 0, 2),
                                                                 SkeletonWriter::BoneAt(0, 1, 1, 0, 1)});
    return Skeleton::Parse(bytes.data(), bytes.size(), "triple");
}

ChannelOutput Out(f32 x, f32 y, f32 z, i16 q0, i16 q1, i16 q2, i16 q3) {
    ChannelOutput o;
    o.x = x;
    o.y = y;
    o.z = z;
    o.q[0] = q0;
    o.q[1] = q1;
    o.q[2] = q2;
    o.q[3] = q3;
    return o;
}

TEST(AnimChannels, MirroringTakesThePartnersMotionReflectedThroughX) {
    Skeleton* s = Triple();
    ASSERT_NE(s, nullptr);
    AnimChannels channels(*s);
    const ChannelOutput frame[3] = {Out(0.5f, 1, 0, 1000, 2000, 3000, 30000),
                                    Out(-1, 0.25f, 0.5f, 100, 200, 300, 32000),
                                    Out(1.5f, -0.25f, 0.75f, -400, 500, -600, 31000)};
    channels.ApplyFrame(frame, 1.0f, true);
    const struct {
        u32 bone;
        u32 source;
    } cases[] = {{0, 0}, {1, 2}, {2, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bone);
        const ChannelOutput& src = frame[c.source];
        const BonePose& p = channels.pose[c.bone];
        EXPECT_EQ(p.position.x, -src.x);
        EXPECT_EQ(p.position.y, src.y);
        EXPECT_EQ(p.position.z, src.z);
        EXPECT_EQ(p.rotation.x, -AnimQuat::Decode16(src.q[0]));
        EXPECT_EQ(p.rotation.y, AnimQuat::Decode16(src.q[1]));
        EXPECT_EQ(p.rotation.z, AnimQuat::Decode16(src.q[2]));
        EXPECT_EQ(p.rotation.w, -AnimQuat::Decode16(src.q[3]));
    }
    // Unmirrored, every bone takes its own output, decoded as it stands.
    channels.ApplyFrame(frame, 1.0f, false);
    EXPECT_EQ(channels.pose[1].position.x, -1.0f);
    EXPECT_EQ(channels.pose[1].rotation.w, AnimQuat::Decode16(32000));
}

TEST(AnimChannels, WeightsBelowOneBlendTowardsTheFrame) {
    Skeleton* s = Triple();
    AnimChannels channels(*s);
    ChannelOutput first[3], second[3];
    for (int i = 0; i < 3; ++i) {
        first[i] = Out(0, 0, 0, -1, -1, -1, 32766);                 // no turn
        second[i] = Out(4, 8, -2, -1, -1, 23169, 23169);  // about 90 degrees about z
    }
    channels.ApplyFrame(first, 1.0f, false);
    const struct {
        f32 weight;
        f32 x;        // expected position x
        f32 degrees;  // expected turn
    } cases[] = {{0.5f, 2.0f, 45.0f}, {0.5f, 3.0f, 67.5f}, {1.0f, 4.0f, 90.0f}, {2.0f, 4.0f, 90.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.weight);
        channels.ApplyFrame(second, c.weight, false);
        const BonePose& p = channels.pose[1];
        EXPECT_NEAR(p.position.x, c.x, 1e-5f);
        const f32 turn = 2.0f * std::atan2(p.rotation.z, p.rotation.w) * 180.0f / 3.14159265f;
        EXPECT_NEAR(turn, c.degrees, 0.05f);
    }
}

TEST(AnimChannels, MatricesChainParentsAndUndoTheBindPose) {
    Skeleton* s = Triple();
    AnimChannels channels(*s);
    // Root lifted by 2 and turned 90 degrees about z; child 2 at its bind
    // offset, unturned.
    const i16 h = 23170;  // sin 45 degrees x 32767, near enough
    const ChannelOutput frame[3] = {Out(0, 3, 0, -1, -1, h, h), Out(-1, 0, 0, -1, -1, -1, 32766),
                                    Out(1, 0, 0, -1, -1, -1, 32766)};
    channels.ApplyFrame(frame, 1.0f, false);
    channels.BuildMatrices();
    // Child 2's joint (1, 1, 0) in the bind pose: its skinning matrix must
    // carry it to the root's (0, 3, 0) plus the turned offset (0, 1, 0).
    const f32* m = channels.Skin(2);
    const f32 p[3] = {1, 1, 0};
    f32 out[3];
    for (int c = 0; c < 3; ++c) out[c] = p[0] * m[c] + p[1] * m[3 + c] + p[2] * m[6 + c] + m[9 + c];
    EXPECT_NEAR(out[0], 0.0f, 1e-3f);
    EXPECT_NEAR(out[1], 4.0f, 1e-3f);
    EXPECT_NEAR(out[2], 0.0f, 1e-3f);
    // The world matrix of the child holds the root's turn.
    EXPECT_NEAR(channels.world[2].m[0][1], 1.0f, 1e-3f);
    EXPECT_NEAR(channels.world[2].m[3][1], 4.0f, 1e-3f);
}

// Twenty-three bones in random families (a parent before its children,
// chains that cross groups of four) with random partners paired up.
Skeleton* Family(u32 seed) {
    static std::vector<std::vector<u8>> kept;
    std::mt19937 random(seed);
    const u32 n = 23;
    std::vector<i32> partner(n);
    for (u32 i = 0; i < n; ++i) partner[i] = i32(i);
    for (u32 i = 1; i + 1 < n; i += 2) {
        if (random() % 3 == 0) continue;  // some bones their own partners
        std::swap(partner[i], partner[i + 1]);
    }
    std::vector<SkeletonWriter::Bone> bones;
    std::uniform_real_distribution<f32> at(-1.0f, 1.0f);
    for (u32 i = 0; i < n; ++i) {
        const i32 parent = i == 0 ? -1 : i32(random() % i);
        bones.push_back(SkeletonWriter::BoneAt(parent, at(random), at(random), at(random), partner[i]));
    }
    kept.push_back(SkeletonWriter::Encode(bones));
    return Skeleton::Parse(kept.back().data(), kept.back().size(), "family");
}

u32 Bits(f32 v) {
    u32 u;
    std::memcpy(&u, &v, sizeof u);
    return u;
}

// The merge as it reads plainly: bone after bone, every blend through
// AnimQuat::Slerp.
void MergeOneByOne(std::vector<BonePose>& pose, const Skeleton& s, const ChannelOutput* frame, f32 weight,
                   bool mirror, const std::vector<u16>& live) {
    for (u16 i : live) {
        const ChannelOutput& src = frame[mirror ? u32(s.partners[i]) : i];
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

// A rider's poses: a few frames merged step after step at the riding
// weights (so that the pose settles and blends recur), mirrored and not,
// over the whole skeleton and over a kept subset. Every bone's position and
// rotation is the plain merge's, bit for bit, after every merge.
TEST(AnimChannels, MergedPosesAreTheOneByOneMergeBitForBit) {
    Skeleton* s = Family(7);
    ASSERT_NE(s, nullptr);
    std::mt19937 random(88);
    std::uniform_int_distribution<int> component(-32768, 32767);
    std::uniform_real_distribution<f32> at(-2.0f, 2.0f);
    std::vector<std::vector<ChannelOutput>> frames(4, std::vector<ChannelOutput>(s->boneCount));
    for (auto& frame : frames) {
        for (ChannelOutput& o : frame) {
            o = Out(at(random), at(random), at(random), i16(component(random)), i16(component(random)),
                    i16(component(random)), i16(component(random)));
        }
    }
    frames[3] = frames[2];  // near the same: one bone's turn a unit off
    frames[3][5].q[2] = i16(frames[3][5].q[2] + 1);
    // Every parent of a kept bone kept.
    std::vector<u16> subset;
    std::vector<bool> wanted(s->boneCount, false);
    for (u32 i : {4u, 9u, 17u, 22u}) {
        for (i32 b = i32(i); b >= 0; b = s->parents[b]) wanted[b] = true;
    }
    for (u32 i = 0; i < s->boneCount; ++i) {
        if (wanted[i]) subset.push_back(u16(i));
    }
    std::vector<u16> all(s->boneCount);
    for (u32 i = 0; i < s->boneCount; ++i) all[i] = u16(i);
    // Phases of steps, each step the same three merges (as a rider holding
    // one lean merges the same rows step after step), so that the pose
    // settles and its blends come to near-parallel rotations.
    const struct {
        u32 frame;
        f32 weight;
        bool mirror;
    } phases[][3] = {
        {{1, 0.2f, false}, {2, 0.2f, false}, {3, 0.729f, false}},
        {{1, 0.2f, true}, {3, 0.2f, false}, {0, 0.6f, true}},
        {{2, 0.3f, false}, {2, 0.3f, true}, {1, 0.9f, false}},
        {{3, 0.7f, false}, {0, 0.2f, false}, {3, 0.7f, false}},
    };
    for (const std::vector<u16>* live : {&all, &subset}) {
        AnimChannels channels(*s);
        ASSERT_EQ(channels.BoneCount(), s->boneCount);
        channels.KeepOnly(live == &all ? nullptr : live->data(), u32(live->size()));
        std::vector<BonePose> want(s->boneCount);
        channels.ApplyFrame(frames[0].data(), 1.0f, false);
        MergeOneByOne(want, *s, frames[0].data(), 1.0f, false, *live);
        for (int step = 0; step < 120; ++step) {
            for (int merge = 0; merge < 3; ++merge) {
                const auto& m = phases[step / 30][merge];
                channels.ApplyFrame(frames[m.frame].data(), m.weight, m.mirror);
                MergeOneByOne(want, *s, frames[m.frame].data(), m.weight, m.mirror, *live);
                for (u16 b : *live) {
                    const BonePose& got = channels.pose[b];
                    const f32 g[7] = {got.position.x, got.position.y, got.position.z, got.rotation.x,
                                      got.rotation.y, got.rotation.z, got.rotation.w};
                    const f32 w[7] = {want[b].position.x, want[b].position.y, want[b].position.z, want[b].rotation.x,
                                      want[b].rotation.y, want[b].rotation.z, want[b].rotation.w};
                    for (int c = 0; c < 7; ++c) {
                        ASSERT_EQ(Bits(g[c]), Bits(w[c])) << "step " << step << " merge " << merge << " bone " << b;
                    }
                }
            }
        }
    }
}

// The matrices are the sums of Matrix43's own rotation and product, bit for
// bit (a race's collision spheres follow them, and replays re-run races):
// the local turn and offset of each bone, times its parent's world matrix,
// and the inverse bind matrix times the world matrix for skinning.
TEST(AnimChannels, MatricesAreMatrix43ProductsBitForBit) {
    Skeleton* triple = Triple();
    ASSERT_NE(triple, nullptr);
    const ChannelOutput frames[][3] = {
        {Out(0, 3, 0, -1, -1, 23170, 23170), Out(-1, 0, 0, -1, -1, -1, 32766), Out(1, 0, 0, -1, -1, -1, 32766)},
        {Out(0.3f, 1.7f, -2.1f, 12000, -9000, 21000, 19000), Out(-1.25f, 0.5f, 0.125f, -30000, 4000, 9000, 11000),
         Out(0.9f, -0.33f, 1e-3f, 7, 32767, -32767, 100)},
        {Out(1e4f, -1e-4f, 3.3f, -32767, 1, 2, 3), Out(0.1f, 0.2f, 0.3f, 5000, 5000, 5000, -31000),
         Out(-7.5f, 2.25f, 0.0f, -123, 456, -789, 32000)},
    };
    std::vector<std::pair<Skeleton*, std::vector<ChannelOutput>>> cases;
    for (const auto& frame : frames) cases.push_back({triple, std::vector<ChannelOutput>(frame, frame + 3)});
    // Bigger families: parents within and across groups of four bones.
    std::mt19937 random(5);
    std::uniform_int_distribution<int> component(-32768, 32767);
    std::uniform_real_distribution<f32> at(-3.0f, 3.0f);
    for (u32 seed : {1u, 2u, 3u}) {
        Skeleton* s = Family(seed);
        ASSERT_NE(s, nullptr);
        std::vector<ChannelOutput> frame(s->boneCount);
        for (ChannelOutput& o : frame) {
            o = Out(at(random), at(random), at(random), i16(component(random)), i16(component(random)),
                    i16(component(random)), i16(component(random)));
        }
        cases.push_back({s, frame});
    }
    for (const auto& [s, frame] : cases) {
        AnimChannels channels(*s);
        channels.ApplyFrame(frame.data(), 1.0f, false);
        channels.BuildMatrices();
        for (u32 b = 0; b < channels.BoneCount(); ++b) {
            Matrix43 local;
            local.SetRotationQuat(AnimQuat::Decode(frame[b].q));
            local.m[3][0] = frame[b].x;
            local.m[3][1] = frame[b].y;
            local.m[3][2] = frame[b].z;
            Matrix43 world = local;
            if (s->parents[b] >= 0) Matrix43::Multiply(world, local, channels.world[s->parents[b]]);
            Matrix43 skin;
            Matrix43::Multiply(skin, s->inverseBind[b], world);
            for (int r = 0; r < 4; ++r) {
                for (int c = 0; c < 3; ++c) {
                    EXPECT_EQ(Bits(channels.world[b].m[r][c]), Bits(world.m[r][c])) << "bone " << b << " row " << r;
                    EXPECT_EQ(Bits(channels.Skin(b)[3 * r + c]), Bits(skin.m[r][c])) << "bone " << b << " row " << r;
                }
            }
        }
    }
}

}  // namespace anim_channels_test
