// Our rider generator: its files pass the lint through the game's readers,
// a deliberately broken clip and a deliberately broken fall chain are each
// caught with a message naming them, the clips survive the encoder and the
// game's player unchanged and pose the skeleton as the rig meant, the output
// does not depend on the number of threads, and the bones the game names by
// index sit where it expects them.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "racers/animation/anim_channels.h"
#include "racers/animation/anim_clip.h"
#include "racers/animation/anim_player.h"
#include "racers/animation/skeleton.h"
#include "physics/rider_shape.h"
#include "racers/rider_anims.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/support/temp_mounts.h"
#include "tools/anim/clip_encoder.h"
#include "tools/bikes/seat_points.h"
#include "tools/riders/grid_character.h"
#include "tools/riders/pose_sheet.h"
#include "tools/riders/rider_clips.h"
#include "tools/riders/rider_files.h"
#include "tools/riders/rider_lint.h"
#include "tools/riders/rider_rig.h"
#include "tools/riders/body_mesh.h"
#include "tools/meshes/mesh_writer.h"

namespace rider_generator_test {

namespace fs = std::filesystem;

const char* const kPrefix = "data(noassert)|";

std::string Text(const std::vector<u8>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The packed clip of a recipe, quantised as the generator quantises it.
std::vector<u8> Packed(const ClipRecipe::Recipe& recipe) {
    return ClipEncoder::EncodePacked(ClipEncoder::Quantise(RiderClips::Make(recipe)));
}

const ClipRecipe::Recipe& RecipeOf(const std::string& name) {
    static const std::vector<RiderClips::Named> all = RiderClips::All();
    for (const RiderClips::Named& n : all) {
        if (n.name == name) return n.recipe;
    }
    static const ClipRecipe::Recipe none;
    ADD_FAILURE() << "no recipe " << name;
    return none;
}

// The generator's files in a temporary data folder, on the recording device
// (the mesh reader fills device buffers).
class RiderFilesTest : public GfxTest::GraphicsTest {
protected:
    RiderFilesTest() : mounts("rider_files") {}
    void SetUp() override {
        StartWithMode();
        std::string error;
        ASSERT_TRUE(RiderFiles::WriteAll(Data(), 2, &error)) << error;
    }
    std::string Data() const { return mounts.Data().string() + "/"; }
    void Put(const std::string& relative, const std::vector<u8>& bytes) { mounts.Put("pcdata/" + relative, Text(bytes)); }
    static bool Mentions(const RiderLint::Report& r, const std::string& text) {
        for (const std::string& p : r.problems) {
            if (p.find(text) != std::string::npos) return true;
        }
        return false;
    }
    static std::string All(const RiderLint::Report& r) {
        std::string s;
        for (const std::string& p : r.problems) s += p + "\n";
        return s;
    }

    TempMounts mounts;
};

TEST_F(RiderFilesTest, EverythingWrittenPassesTheLint) {
    const RiderLint::Report r = RiderLint::Run(kPrefix);
    EXPECT_TRUE(r.problems.empty()) << All(r);
    EXPECT_EQ(r.clips, RiderAnims::kPoseRows + RiderAnims::kActionRows + RiderAnims::kFrontendClips + GridCharacter::kClips);
    EXPECT_GT(r.joins, 500u) << "every fall row meets every row that may follow it";
    EXPECT_LT(r.worstJoin, 0.5f);
}

TEST_F(RiderFilesTest, BrokenClipsAreNamed) {
    // A clip made for a skeleton of one bone less, a packed clip cut short,
    // a clip that is not there, a plain clip of the wrong bones, a skeleton
    // that mirrors wrongly: each named.
    ClipEncoder::Quantised shortOfBones = ClipEncoder::Quantise(RiderClips::Make(RecipeOf("wobble_low")));
    const u32 frames = shortOfBones.frameCount;
    std::vector<ClipEncoder::Record> kept;
    for (u32 f = 0; f < frames; ++f) {
        for (u32 c = 0; c + 1 < shortOfBones.channelCount; ++c) kept.push_back(shortOfBones.records[f * shortOfBones.channelCount + c]);
    }
    shortOfBones.records = kept;
    shortOfBones.channelCount -= 1;
    std::vector<u8> cut = Packed(RecipeOf("fistshake"));
    cut.resize(cut.size() / 2);
    const u32 bytes = u32(cut.size() - 8);
    cut[4] = u8(bytes), cut[5] = u8(bytes >> 8), cut[6] = u8(bytes >> 16), cut[7] = u8(bytes >> 24);

    struct Case {
        const char* what;
        std::function<void()> breakIt;
        const char* named;
    };
    const Case cases[] = {
        {"channels for 23 bones", [&] { Put("riders/animations/wobble_low.animclipz", ClipEncoder::EncodePacked(shortOfBones)); },
         "riders/animations/wobble_low.animclipz"},
        {"a stream cut short", [&] { Put("riders/animations/fistshake.animclipz", cut); }, "riders/animations/fistshake.animclipz"},
        {"a missing clip", [&] { fs::remove(mounts.Data() / "riders/animations/recover3c.animclipz"); },
         "riders/animations/recover3c.animclipz"},
        {"a plain clip of 23 bones", [&] { Put("riders/animations/extreme.animclip", ClipEncoder::EncodePlain(shortOfBones)); },
         "riders/animations/extreme.animclip"},
        {"a frontend clip cut short", [&] { Put("riders/animations/stretch4.animclipz", cut); }, "stretch4"},
        {"an elbow off its mirror place",
         [&] {
             Rig::Skeleton moved = RiderRig::Skeleton();
             moved.bones[RiderRig::kLForearm].joint.x -= 0.05f;
             Put(RiderFiles::kSkeleton, SkeletonWriter::Encode(moved.Written()));
         },
         "bone 8 and its mirror partner 12 are not mirrored"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.breakIt();
        const RiderLint::Report r = RiderLint::Run(kPrefix);
        EXPECT_TRUE(Mentions(r, c.named)) << All(r);
        std::string error;
        ASSERT_TRUE(RiderFiles::WriteAll(Data(), 2, &error)) << error;
    }
    EXPECT_TRUE(RiderLint::Run(kPrefix).problems.empty());
}

TEST_F(RiderFilesTest, BrokenFallChainsAreNamed) {
    // A transition that starts standing instead of in the lowside's pose
    // breaks the joins from both sideways beginnings (a fall goes on from
    // either's pose, by the root's height) and nothing else; a
    // successor that starts elsewhere breaks its predecessor's join.
    ClipRecipe::Recipe begins = RecipeOf("beg_pos3");
    begins.start = "standing";
    Put("riders/animations/beg_pos3.animclipz", Packed(begins));
    ClipRecipe::Recipe finish = RecipeOf("fwfinish_1");
    finish.start = "ground_curled";
    Put("riders/animations/fwfinish_1.animclipz", Packed(finish));
    // A bounce that ends off its pose breaks the joins into its followers.
    ClipRecipe::Recipe bounce = RecipeOf("rebound_5_5");
    bounce.moves.back().key = "ground_back_head_first";
    Put("riders/animations/rebound_5_5.animclipz", Packed(bounce));

    const RiderLint::Report r = RiderLint::Run(kPrefix);
    EXPECT_TRUE(Mentions(r, "fall chain lowside_beg -> beg_pos3")) << All(r);
    EXPECT_TRUE(Mentions(r, "fall chain highside_beg -> beg_pos3")) << "a highside may land low: " << All(r);
    EXPECT_TRUE(Mentions(r, "fall chain failwheelie_1 -> fwfinish_1")) << All(r);
    EXPECT_TRUE(Mentions(r, "fall chain rebound_5_5 -> recover5")) << All(r);
    for (const std::string& p : r.problems) {
        EXPECT_TRUE(p.find("-> beg_pos3") != std::string::npos || p.find("-> fwfinish_1") != std::string::npos ||
                    p.find("rebound_5_5 ->") != std::string::npos)
            << "only the broken joins: " << p;
    }
}

TEST(RiderClips, ARoundTripThroughTheEncoderAndThePlayerPosesTheRigAsMeant) {
    // Each clip, packed and played by the game's player, gives back every
    // record the encoder quantised; posed by the game's pose holder, every
    // joint lies within 2 mm of where the rig put it.
    const Rig::Skeleton& rig = RiderRig::Skeleton();
    const std::vector<u8> skeletonBytes = SkeletonWriter::Encode(rig.Written());
    Skeleton* skeleton = Skeleton::Parse(skeletonBytes.data(), skeletonBytes.size(), "rider");
    ASSERT_NE(skeleton, nullptr);
    for (const char* name : {"highside_fly4", "longtumble_5_6", "neutral_bow", "extreme", "stretch3"}) {
        SCOPED_TRACE(name);
        const ClipEncoder::Clip clip = RiderClips::Make(RecipeOf(name));
        const ClipEncoder::Quantised q = ClipEncoder::Quantise(clip);
        const std::vector<u8> bytes = ClipEncoder::EncodePacked(q);
        AnimClip* packed = AnimClip::ParsePacked(bytes.data(), bytes.size(), skeleton, name);
        ASSERT_NE(packed, nullptr);
        AnimPlayer player(*skeleton);
        player.BindClip(packed);
        AnimChannels channels(*skeleton);
        u32 frame = 0;
        while (const ChannelOutput* out = player.Advance()) {
            ASSERT_LT(frame, q.frameCount);
            for (u32 c = 0; c < q.channelCount; ++c) {
                const ClipEncoder::Record& want = q.records[frame * q.channelCount + c];
                for (int k = 0; k < 4; ++k) ASSERT_EQ(out[c].q[k], want.rotation[k]) << "frame " << frame << " channel " << c;
                ASSERT_EQ(std::memcmp(&out[c].x, &want.position[0], 4), 0);
            }
            channels.ApplyFrame(out, 1.0f, false);
            channels.BuildMatrices();
            Rig::Frame f;
            for (u32 c = 0; c < q.channelCount; ++c) {
                const ClipEncoder::BonePose& p = clip.poses[frame * q.channelCount + c];
                f.position.push_back({p.position[0], p.position[1], p.position[2]});
                f.rotation.push_back({p.rotation[0], p.rotation[1], p.rotation[2], p.rotation[3]});
            }
            const std::vector<Rig::V3> joints = Rig::Joints(rig, f);
            for (u32 b = 0; b < rig.Count(); ++b) {
                const Matrix43& w = channels.world[b];
                const Rig::V3 at{w.m[3][0], w.m[3][1], w.m[3][2]};
                ASSERT_LT(Rig::Length(Rig::Sub(at, joints[b])), 0.002f) << "frame " << frame << " bone " << b;
            }
            ++frame;
        }
        EXPECT_EQ(frame, q.frameCount);
        EXPECT_TRUE(player.IsFinished());
    }
}

TEST(RiderClips, FallRowsStartAndEndInTheirBodyPoses) {
    // The recipes themselves, before any file: a fall row's first move
    // leaves its from-pose's key pose and its last arrives at its to-pose's.
    for (u32 i = 0; i < RiderAnims::kActionRows; ++i) {
        const RiderAnim& row = RiderAnims::ActionTable()[i];
        if (row.Category() < 0x05 || row.Category() > 0x09) continue;
        SCOPED_TRACE(row.name);
        const ClipRecipe::Recipe& r = RecipeOf(row.name);
        EXPECT_EQ(r.start, RiderRig::BodyPoseKey(row.fromPose));
        ASSERT_FALSE(r.moves.empty());
        EXPECT_EQ(r.moves.back().key, RiderRig::BodyPoseKey(row.toPose));
        EXPECT_EQ(r.moves.back().amount, 1.0f);
    }
}

TEST(RiderClips, ARiderMovingBetweenGroundPosesStaysDown) {
    // A fall row from one pose on the ground to another (no tumble asked
    // for) turns and rolls the rider over where he lies: in no frame does
    // his spine rise past 37 degrees from level (the shortest turn between
    // lying on the back and lying face down stood him up for a quarter of a
    // second, arms out).
    i32 rows = 0;
    for (u32 i = 0; i < RiderAnims::kActionRows; ++i) {
        const RiderAnim& row = RiderAnims::ActionTable()[i];
        const bool ground = row.fromPose >= 4 && row.fromPose <= 9 && row.toPose >= 4 && row.toPose <= 9;
        if (row.Category() < 0x06 || row.Category() > 0x09 || !ground) continue;
        const ClipRecipe::Recipe& r = RecipeOf(row.name);
        if (r.spin.turns != 0.0f) continue;
        SCOPED_TRACE(row.name);
        ++rows;
        const ClipEncoder::Clip clip = RiderClips::Make(r);
        ASSERT_GT(clip.channelCount, 0u);
        const u32 frames = u32(clip.poses.size()) / clip.channelCount;
        for (u32 f = 0; f < frames; ++f) {
            const f32* q = clip.poses[f * clip.channelCount].rotation;
            const Rig::V3 spine = Rig::Rotate(Rig::Q{q[0], q[1], q[2], q[3]}, {0, 1, 0});
            ASSERT_LT(std::fabs(spine.y), 0.6f) << "frame " << f;
        }
    }
    EXPECT_GT(rows, 20);
}

TEST(RiderClips, TheHighsideThrowsTheRiderOffFromTheSeat) {
    // The game plays the highside's beginning with the rider's origin on
    // the ground from its first step: the clip starts at the seat's height
    // (the tucked rider as he rode) and ends on the thrown pose, keyed on
    // the ground.
    const ClipEncoder::Clip clip = RiderClips::Make(RecipeOf("highside_beg"));
    ASSERT_GT(clip.channelCount, 0u);
    const Rig::Frame tuck = Rig::Evaluate(RiderRig::Skeleton(), *RiderRig::Find("tuck"));
    const Rig::Frame thrown = Rig::Evaluate(RiderRig::Skeleton(), *RiderRig::Find("highside_thrown"));
    const ClipEncoder::BonePose& first = clip.poses.front();
    const ClipEncoder::BonePose& last = clip.poses[clip.poses.size() - clip.channelCount];
    EXPECT_NEAR(first.position[1], tuck.position[0].y + SeatPoints::kMount.y, 1e-4f);
    EXPECT_NEAR(last.position[1], thrown.position[0].y, 1e-4f);
}

// No rider or grid character triangle squeezes its texture into a sliver:
// a helmet's or a fist's closed end once left a ring a ten-millionth of a
// metre round instead of a point, whose slivers, sampled anisotropically,
// held a software rasteriser for minutes.
TEST(RiderMeshes, NoTriangleSqueezesItsTexture) {
    using BodyMesh::Detail;
    for (Detail d : {Detail::kHigh, Detail::kMid, Detail::kLow}) {
        EXPECT_EQ(MeshWriter::StretchedTriangles(BodyMesh::Skinned(RiderRig::Skeleton(), d), MeshWriter::kStretchLimit), 0u)
            << "rider, detail " << int(d);
        EXPECT_EQ(MeshWriter::StretchedTriangles(
                      BodyMesh::SkinnedWith(GridCharacter::Skeleton(), d, GridCharacter::Umbrella()),
                      MeshWriter::kStretchLimit),
                  0u)
            << "grid character, detail " << int(d);
    }
}

TEST(RiderRig, TheBonesTheGameNamesSitWhereItLooksForThem) {
    // Standing: the head (5) is the highest bone, the feet (18 left, 22
    // right) are near the ground on their sides, each toe (19, 23) ahead of
    // its foot; mirror partners are pairs and sit mirrored.
    const Rig::Skeleton& s = RiderRig::Skeleton();
    ASSERT_EQ(s.Count(), 24u);
    const std::vector<Rig::V3> at = Rig::Joints(s, Rig::Evaluate(s, *RiderRig::Find("standing")));
    for (u32 b = 0; b < s.Count(); ++b) {
        if (b != 5) {
            EXPECT_LT(at[b].y, at[5].y) << "bone " << b;
        }
        const i32 p = s.bones[b].partner;
        EXPECT_EQ(s.bones[u32(p)].partner, i32(b));
        EXPECT_NEAR(s.bones[b].joint.x, -s.bones[u32(p)].joint.x, 1e-6f);
        EXPECT_NEAR(s.bones[b].joint.y, s.bones[u32(p)].joint.y, 1e-6f);
    }
    EXPECT_LT(at[18].y, 0.15f);
    EXPECT_LT(at[22].y, 0.15f);
    EXPECT_LT(at[18].x, 0.0f);
    EXPECT_GT(at[22].x, 0.0f);
    EXPECT_GT(at[19].z, at[18].z);
    EXPECT_GT(at[23].z, at[22].z);
    EXPECT_EQ(s.bones[19].parent, 18);
    EXPECT_EQ(s.bones[23].parent, 22);
}

// The pose holder's world matrices as the collision shape's owner.
class WorldPose : public RiderPose {
public:
    explicit WorldPose(const AnimChannels& c) : channels_(c) {}
    i32 BoneCount() const override { return i32(channels_.BoneCount()); }
    const Matrix43& Bone(i32 index) const override { return channels_.world[index]; }

private:
    const AnimChannels& channels_;
};

TEST(RiderCollision, TheSpheresSitOnTheirBonesThroughTheGamesShape) {
    // The twelve spheres read by the game's shape and moved by a standing
    // rider's bones: each at the middle of its bone as the rig stands it,
    // the head's highest, the shins' low, all within the body's reach.
    const Rig::Skeleton& rig = RiderRig::Skeleton();
    const std::vector<u8> skeletonBytes = SkeletonWriter::Encode(rig.Written());
    Skeleton* skeleton = Skeleton::Parse(skeletonBytes.data(), skeletonBytes.size(), "rider");
    ASSERT_NE(skeleton, nullptr);
    AnimChannels channels(*skeleton);
    const Rig::KeyPose& standing = *RiderRig::Find("standing");
    const std::vector<ChannelOutput> outputs = PoseSheet::Outputs(rig, standing);
    channels.ApplyFrame(outputs.data(), 1.0f, false);
    channels.BuildMatrices();
    WorldPose owner(channels);
    RiderShape shape(&owner);
    const std::vector<u8> data = RiderFiles::EncodeSpheres(RiderFiles::Spheres());
    ASSERT_TRUE(shape.ReadBytes(data.data(), data.size()));
    ASSERT_EQ(shape.count, i32(RiderFiles::kSpheres));
    shape.Place(Vec3(0, 0, 0), Matrix33::identity);
    shape.UpdateBounds(Vec3(0, 0, 0), Matrix33::identity);

    std::vector<Rig::Q> world;
    const std::vector<Rig::V3> joints = Rig::Joints(rig, Rig::Evaluate(rig, standing), &world);
    i32 highest = 0;
    for (i32 i = 0; i < shape.count; ++i) {
        SCOPED_TRACE(i);
        const RiderSphere& s = shape.Spheres()[size_t(i)];
        const Rig::Bone& b = rig.bones[u32(s.bone)];
        const Rig::V3 mid = Rig::Add(joints[u32(s.bone)], Rig::Rotate(world[u32(s.bone)], Rig::Scale(Rig::Sub(b.tip, b.joint), 0.5f)));
        const Vec3& c = shape.current[i].centre;
        EXPECT_LT(Rig::Length(Rig::Sub({c.x, c.y, c.z}, mid)), 0.005f);
        EXPECT_GT(c.y, 0.0f);
        EXPECT_LT(c.y, 1.9f);
        EXPECT_LT(std::fabs(c.x), 0.5f);
        if (c.y > shape.current[highest].centre.y) highest = i;
    }
    EXPECT_EQ(shape.Spheres()[size_t(highest)].bone, i32(RiderRig::kHead));
    EXPECT_LT(shape.current[10].centre.y, 0.6f);
    EXPECT_LT(shape.current[11].centre.y, 0.6f);
}

TEST(RiderFilesThreads, TheBytesDoNotDependOnTheThreads) {
    TempMounts one("rider_threads_1"), four("rider_threads_4");
    std::string error;
    ASSERT_TRUE(RiderFiles::WriteAll(one.Data().string() + "/", 1, &error)) << error;
    ASSERT_TRUE(RiderFiles::WriteAll(four.Data().string() + "/", 4, &error)) << error;
    u32 files = 0;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(one.Data())) {
        if (!e.is_regular_file()) continue;
        const fs::path relative = fs::relative(e.path(), one.Data());
        std::ifstream a(e.path(), std::ios::binary), b(four.Data() / relative, std::ios::binary);
        const std::string ta((std::istreambuf_iterator<char>(a)), {}), tb((std::istreambuf_iterator<char>(b)), {});
        EXPECT_EQ(ta, tb) << relative;
        ++files;
    }
    EXPECT_GT(files, 220u);
}

}  // namespace rider_generator_test
