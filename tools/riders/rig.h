// A rig of our generated characters: bones with their joints in a bind pose
// without rotations, a shape (a rounded tube from the joint to the tip) and
// a material strip of the texture; key poses that aim bones in the body's
// frame; and frames made from key poses as the clip encoder takes them.
#pragma once

#include <string>
#include <vector>

#include "tools/anim/clip_encoder.h"
#include "tools/anim/skeleton_writer.h"
#include "tools/riders/rig_math.h"

namespace Rig {

struct Bone {
    const char* name;
    i32 parent;
    i32 partner;
    V3 joint;  // in the model, bind pose
    V3 tip;    // where the bone's tube ends
    f32 radius;
    u32 material;  // the texture strip it takes
    f32 taper = 1.0f;    // the tube's radius at its tip over its radius at the joint
    bool round = false;  // an egg round the bone (a helmet, a head, a fist) rather than a tube
};

struct Skeleton {
    std::vector<Bone> bones;
    u32 Count() const { return u32(bones.size()); }
    std::vector<SkeletonWriter::Bone> Written() const;
};

// A key pose: the body turned and moved as a whole at its root, and bones
// aimed (joint towards tip) in the body's frame; an aimed bone may also turn
// about itself (twist, in its own frame). A bone without an aim keeps its
// bind pose relative to its parent.
struct Aim {
    u32 bone;
    V3 dir;
    bool hasDir = true;
    V3 twist = {};  // pitch, yaw, roll in degrees
};
// A limb that reaches for a point of the model's space whatever the body
// does (a hand on its grip, a foot on its peg): the upper bone, its child
// and grandchild bent so that the grandchild's far end lies on the target,
// the middle joint bending towards pole, the end bone along endDir (model
// space), or along the middle bone (a straight wrist) when endDir is zero.
struct Reach {
    u32 upper;
    V3 target;
    V3 pole;
    V3 endDir;
    f32 endLength;  // how far along the end bone the target lies
};
struct KeyPose {
    std::string name;
    V3 rootOffset = {};  // added to the root's bind joint
    V3 rootTurn = {};    // pitch, yaw, roll in degrees
    std::vector<Aim> aims;
    std::vector<Reach> reaches;
};

// One frame: local rotations and positions of every bone.
struct Frame {
    std::vector<Q> rotation;
    std::vector<V3> position;
};

Frame Evaluate(const Skeleton& skeleton, const KeyPose& pose);
// Bends the reaching limbs of a frame onto their targets again (after a
// blend or a shake moved the body under them).
void Solve(const Skeleton& skeleton, const std::vector<Reach>& reaches, Frame* frame);
Frame Blend(const Frame& a, const Frame& b, f32 t);
void Append(ClipEncoder::Clip& clip, const Frame& frame);
// Model-space joints of a frame (for pictures and checks).
std::vector<V3> Joints(const Skeleton& skeleton, const Frame& frame, std::vector<Q>* worldRotations = nullptr);

}  // namespace Rig
