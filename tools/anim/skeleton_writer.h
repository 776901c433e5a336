// Our ".skeleton" writer: bones with their parents, inverse bind matrices
// and mirror partners, written as the game reads them.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/types.h"

namespace SkeletonWriter {

struct Bone {
    i32 parent = -1;
    // Three axis rows, then the translation row.
    std::array<f32, 12> inverseBind = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    i32 partner = 0;
};

// A bone of a bind pose without rotations: its joint lies at (x, y, z) in
// the model, so its inverse bind matrix moves the joint to the origin.
Bone BoneAt(i32 parent, f32 x, f32 y, f32 z, i32 partner);

std::vector<u8> Encode(const std::vector<Bone>& bones);
// Writes bytes to path, creating its folder; false with *error set.
bool WriteBytes(const std::vector<u8>& bytes, const std::string& path, std::string* error);

}  // namespace SkeletonWriter
