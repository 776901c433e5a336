// The rider lint: every file our rider generator writes, read back through
// the game's own readers (skeletons, clips and the clip player, skinned
// meshes, the collision shape's reader, the texture header), and checked:
//   - the rider skeleton has its 24 bones, mirror partners in pairs with
//     their joints mirrored (the grid character's: in pairs);
//   - every row of both animation tables has its clip, a pose row's plain
//     clip and an action row's packed clip, each with as many channels as
//     the skeleton has bones (a packed clip decodes exactly the frames its
//     header gives, every rotation of unit length), and so has every clip
//     of the frontend and of the grid character;
//   - every chain the falls allow (a row and its successor; a fall row and
//     any transition, recovery or bounce that starts in the pose it ends
//     in; a beginning without a successor and any row that starts in the
//     lowside's or the highside's pose) joins: no bone but the root (which
//     the game re-bases at each
//     change of row) turns more than kJoinDegrees from the last frame of one
//     to the first of the next;
//   - the meshes, the shadow meshes, the twelve collision spheres and every
//     texture read.
#pragma once

#include <string>
#include <vector>

#include "core/types.h"

namespace RiderLint {

constexpr f32 kJoinDegrees = 10.0f;

struct Report {
    std::vector<std::string> problems;
    u32 clips = 0;   // clips read and decoded
    u32 joins = 0;   // fall joins checked
    f32 worstJoin = 0.0f;  // degrees
};

// Reads below mountPrefix (e.g. "data(noassert)|"), the file system
// started.
Report Run(const std::string& mountPrefix);

}  // namespace RiderLint
