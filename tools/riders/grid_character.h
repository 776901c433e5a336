// Our grid character: a small skeleton (16 bones, standing, the origin on
// the ground between the feet) holding an umbrella in the right hand, its
// skinned mesh with the umbrella's canopy, five idle clips that start and
// end in the same stance (so any follows any), its flat shadow mesh, and
// six sprite pictures drawn from the figure's stance in six outfits.
#pragma once

#include <string>
#include <vector>

#include "tools/anim/clip_encoder.h"
#include "tools/riders/body_mesh.h"
#include "tools/riders/clip_recipe.h"
#include "tools/riders/rig.h"
#include "tools/textures/tex_writer.h"

namespace GridCharacter {

enum Bone : u32 {
    kPelvis, kSpine, kChest, kNeck, kHead,
    kLUpperArm, kLForearm, kLHand, kRUpperArm, kRForearm, kRHand,
    kLThigh, kLShin, kRThigh, kRShin, kUmbrella, kBones
};
enum Material : u32 { kSkin, kTop, kSkirt, kHair, kBoots, kCanopy, kShaft, kMaterials };

constexpr u32 kClips = 5;
constexpr u32 kSprites = 6;
constexpr i32 kSpriteWidth = 64, kSpriteHeight = 128;

const Rig::Skeleton& Skeleton();
const std::vector<Rig::KeyPose>& KeyPoses();
const Rig::KeyPose* Find(const std::string& name);
std::vector<BodyMesh::Extra> Umbrella();

// Idle clip i (0..4), "umbrella_girl/anim(i+1).animclipz".
ClipRecipe::Recipe IdleRecipe(u32 index);
ClipEncoder::Clip Idle(u32 index);

// Its texture (the outfit strips) and sprite picture i (0..5).
TexWriter::TexDesc Texture(u32 outfit);
TexWriter::TexDesc Sprite(u32 outfit);

}  // namespace GridCharacter
