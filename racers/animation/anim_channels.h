// The pose holder: each bone's local position and rotation, blended frame by
// frame (and mirrored through partner bones), turned into world and skinning
// matrices. The riders and the grid characters build on it.
#pragma once

#include "core/maths/matrix.h"
#include "core/maths/quat.h"
#include "core/maths/vec3.h"
#include "core/types.h"
#include "racers/animation/anim_clip.h"

struct Skeleton;

struct BonePose {
    Vec3 position;
    Quat rotation;
};

class AnimChannels {
public:
    explicit AnimChannels(const Skeleton& skeleton);
    virtual ~AnimChannels() = default;

    // Merges one frame (one output a bone) into the pose. A weight of 1 or
    // more sets it; less blends towards the frame by weight. With mirror,
    // bone i takes its partner's output mirrored through x = 0.
    void ApplyFrame(const ChannelOutput* frame, f32 weight, bool mirror);
    // World matrices (a bone's local transform, then its parent's world)
    // and skinning matrices (the inverse bind matrix, then the world).
    void BuildMatrices();
    // The world matrices and the root's skinning matrix alone: what a step
    // reads when nothing skins the mesh (BuildSkin adds the rest).
    void BuildWorld();
    void BuildSkin();
    // Restricts ApplyFrame and BuildWorld to bones (ascending, so parents
    // come before their children, and holding every parent of a bone it
    // holds; each bone once); the others keep their last pose and
    // matrices. Null: every bone. The kept bones' values are those of the
    // whole pose, bit for bit.
    void KeepOnly(const u16* bones, u32 count) {
        liveBones = bones;
        liveCount = bones ? count : 0;
    }

    u32 BoneCount() const { return boneCount; }
    // Bone i's skinning matrix: 12 f32, three axis rows then the translation.
    const f32* Skin(u32 bone) const { return skin + 12 * u64(bone); }

    const Skeleton* skeleton = nullptr;
    u32 boneCount = 0;  // 0 when the arrays could not be made
    BonePose* pose = nullptr;
    Matrix43* world = nullptr;
    f32* skin = nullptr;  // 12 a bone

private:
    // The world matrices of up to four bones (parents first), their local
    // rotations turned into matrices in lanes.
    void WorldBones(const u32* bones, u32 count);
    void SkinBone(u32 bone);

    const u16* liveBones = nullptr;
    u32 liveCount = 0;
    // A frame's rotation blends, gathered for AnimQuat::SlerpMany:
    // the bones, and boneCount rotations each of from, to and out.
    u32* blendBones = nullptr;
    Quat* blendWork = nullptr;
    // The world matrices again, each row four floats (the fourth unused),
    // as WorldBones reads a parent's.
    f32* worldRows = nullptr;
};
