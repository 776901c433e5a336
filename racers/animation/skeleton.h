// A skeleton (".skeleton"): its bones' parents, inverse bind matrices and
// mirror partners.
//
// The file, little-endian:
//   u32 bone count n
//   n x i32 parent (-1 for a root; a parent comes before its children)
//   n x 12 f32 inverse bind matrix (three axis rows, then the translation row)
//   n x i32 mirror partner (the bone that takes this bone's motion in a
//     mirrored pose)
//
// The reader checks the file against its count before it reads, and every
// parent and partner against the bones: a file that breaks any of it is
// refused with a log line and the skeleton is absent (null).
#pragma once

#include "core/maths/matrix.h"
#include "core/types.h"

struct Skeleton {
    // More bones than this is no skeleton of ours (and no file's mistake
    // should ask for gigabytes).
    static constexpr u32 kMaxBones = 256;
    static constexpr u32 kBoneBytes = 4 + 48 + 4;

    u32 boneCount = 0;
    i32* parents = nullptr;
    Matrix43* inverseBind = nullptr;
    i32* partners = nullptr;

    // Reads path into a new skeleton from the game heap; null when the file
    // is missing or refused.
    static Skeleton* Load(const char* path);
    // The same from the file's bytes; name is for the log.
    static Skeleton* Parse(const u8* bytes, u64 size, const char* name);
};
