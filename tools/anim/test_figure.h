// Our test figure: a seven-bone stick figure seen from the front, its
// skinned mesh (one quad a bone, one material group a bone, laid out in clip
// space so that identity transforms draw it) and three clips: a walk cycle,
// a sideways lean and a wave of the right arm. The sample-data build writes
// them below "pcdata/anim_test/"; the tests, the benchmark and the headless
// demonstration use them.
#pragma once

#include <string>
#include <vector>

#include "tools/anim/clip_encoder.h"
#include "tools/anim/skeleton_writer.h"
#include "tools/meshes/mesh_writer.h"

namespace TestFigure {

enum Bone : u32 { kPelvis, kSpine, kHead, kLeftArm, kRightArm, kLeftLeg, kRightLeg, kBones };

struct BoneShape {
    const char* name;
    i32 parent;
    i32 partner;
    f32 joint[3];       // where the joint lies in the bind pose (model space)
    f32 x0, y0, x1, y1;  // the bone's quad, relative to its joint, at the joint's depth
};

const std::vector<BoneShape>& Bones();
// A bone's joint relative to its parent's in the bind pose.
void LocalOffset(u32 bone, f32 out[3]);

std::vector<SkeletonWriter::Bone> Skeleton();
MeshWriter::MeshDesc Mesh();

// Frame-major poses of the clips (local positions and rotations).
ClipEncoder::Clip Walk();
ClipEncoder::Clip Lean();
ClipEncoder::Clip Wave();

struct ClipFile {
    const char* name;
    ClipEncoder::Clip clip;
};
std::vector<ClipFile> Clips();

// Paths below the data folder, as the demonstration and tests name them.
constexpr const char* kFolder = "anim_test/";
constexpr const char* kSkeletonPath = "anim_test/figure.skeleton";
constexpr const char* kMeshPath = "anim_test/figure.animmesh";
// "anim_test/NAME.animclip" and "anim_test/NAME.animclipz" for every clip.
bool WriteAll(const std::string& dataFolder, std::string* error);

// A chain of count bones, each hanging from the one before, and a clip of
// frames frames that sways every bone (the benchmark's rider-sized case).
std::vector<SkeletonWriter::Bone> Chain(u32 count);
ClipEncoder::Clip ChainClip(u32 count, u32 frames);

}  // namespace TestFigure
