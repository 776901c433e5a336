// Our rider: a 24-bone skeleton seated on the bike (the model's origin is
// the bike's rider mount point; x to the rider's right, y up, z forward)
// and the library of named key poses its clips are made from. The bones
// the game's rider code names by index keep their places: 0 the root
// (pelvis), 5 the head, 18 and 19 the left foot and toe, 22 the right foot.
//
// Poses on the bike keep the origin at the seat; poses of a fallen rider
// (lying, flying, getting up, standing) stand on the ground at the origin,
// since a falling rider's position follows the ground.
#pragma once

#include <string>
#include <vector>

#include "tools/riders/rig.h"

namespace RiderRig {

enum Bone : u32 {
    kPelvis, kAbdomen, kSpine, kChest, kNeck, kHead,
    kLClavicle, kLUpperArm, kLForearm, kLHand,
    kRClavicle, kRUpperArm, kRForearm, kRHand,
    kLHip, kRHip,
    kLThigh, kLShin, kLFoot, kLToe,
    kRThigh, kRShin, kRFoot, kRToe,
    kBones
};

// Texture strips of the rider's suit.
enum Material : u32 { kTorso, kArms, kLegs, kHelmet, kGloves, kBoots, kHump, kMaterials };

const Rig::Skeleton& Skeleton();

// The key poses by name; Find gives null for an unknown name.
const std::vector<Rig::KeyPose>& KeyPoses();
const Rig::KeyPose* Find(const std::string& name);

// The key pose of each body pose number of the falls (0 on the bike, 1 to
// 3 the fall beginnings' ends, 4 to 9 on the ground, 10 to 15 flying, 17
// standing); empty for a number without one.
std::string BodyPoseKey(u32 pose);

}  // namespace RiderRig
