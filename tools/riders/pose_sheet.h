// The pose sheet: every key pose of the rider (and the grid character's
// stance) drawn headless through the OpenGL device with the generated high
// detail mesh, seen from the front left, each in a cell of one picture, in
// the order of the key pose library, for a look at what the clips are made
// of.
#pragma once

#include <string>
#include <vector>

#include "core/maths/matrix.h"
#include "racers/animation/anim_clip.h"
#include "tools/riders/rig.h"

namespace PoseSheet {

constexpr unsigned kColumns = 8;
constexpr unsigned kCellWidth = 160, kCellHeight = 120;

// Draws the sheet from the meshes and skeletons below mountPrefix and
// writes it as a PNG; false with *error set. names receives the poses in
// cell order.
// A key pose as the channel outputs a clip's frame gives (quantised as the
// clip encoder quantises).
std::vector<ChannelOutput> Outputs(const Rig::Skeleton& skeleton, const Rig::KeyPose& pose);
// The sheet's view: model to clip space for FigureDraw::DrawLit.
Matrix44 View();
// The same turned by yaw about the upright (0 from ahead, pi from behind)
// and looking down by pitch (radians).
Matrix44 View(f32 yaw, f32 pitch);

bool Write(const std::string& mountPrefix, const std::string& pngPath, std::vector<std::string>* names, std::string* error);

}  // namespace PoseSheet
