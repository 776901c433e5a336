/*
 * Turns a skeleton's bytes into heap arrays in two passes: the first checks the size and every
 * index, the second copies into arrays allocated in between. Load reads the file and hands its
 * bytes to Parse, so a failed read and a refusal both come back as null.
 */
#include "racers/animation/skeleton.h"

#include "core/files/file_task.h"
#include "core/files/le_bytes.h"
#include "core/files/stream.h"
#include "core/shell/log.h"
#include "racers/animation/anim_memory.h"
#include "racers/animation/anim_read.h"

Skeleton* Skeleton::Parse(const u8* bytes, u64 size, const char* name) {
    using LeBytes::LoadU32;
    if (size < 4) return AnimRead::Refuse(name, "shorter than its bone count");
    const u32 n = LoadU32(bytes);
    if (n == 0) return AnimRead::Refuse(name, "no bones");
    if (n > kMaxBones) return AnimRead::Refuse(name, "more bones than a skeleton may have");
    // Two bones need 4 + 2 * 56 = 116 bytes; a longer file passes and its extra bytes go unread.
    if (size < 4 + u64(n) * kBoneBytes) return AnimRead::Refuse(name, "shorter than its bones");

    const u8* p = bytes + 4;
    const u8* matrices = p + 4 * n;
    const u8* mirror = matrices + 48 * n;
    for (u32 i = 0; i < n; ++i) {
        const i32 parent = i32(LoadU32(p + 4 * i));
        // A parent below its bone's own index rules out cycles and makes bone 0 a root.
        if (parent < -1 || parent >= i32(i)) return AnimRead::Refuse(name, "a parent that does not come before its bone");
        // Read unsigned, so a negative partner becomes a huge number and fails the same test.
        const u32 partner = LoadU32(mirror + 4 * i);
        if (partner >= n) return AnimRead::Refuse(name, "a mirror partner that is no bone");
    }

    Skeleton* s = AnimMemory::AllocArray<Skeleton>(1);
    if (!s) return AnimRead::Refuse(name, "out of memory");
    s->parents = AnimMemory::AllocArray<i32>(n);
    s->inverseBind = AnimMemory::AllocArray<Matrix43>(n);
    s->partners = AnimMemory::AllocArray<i32>(n);
    if (!s->parents || !s->inverseBind || !s->partners) return AnimRead::Refuse(name, "out of memory");
    s->boneCount = n;
    for (u32 i = 0; i < n; ++i) {
        s->parents[i] = i32(LoadU32(p + 4 * i));
        for (int r = 0; r < 4; ++r) {
            // Bone 1's translation x (r = 3, c = 0) lies 48 + 36 = 84 bytes into the matrices.
            for (int c = 0; c < 3; ++c) s->inverseBind[i].m[r][c] = LeBytes::LoadF32(matrices + 48 * i + 12 * r + 4 * c);
        }
        s->partners[i] = i32(LoadU32(mirror + 4 * i));
    }
    return s;
}

Skeleton* Skeleton::Load(const char* path) {
    u32 size = 0;
    const u8* bytes = AnimRead::ReadFile(path, &size);
    if (!bytes) return nullptr;
    return Parse(bytes, size, path);
}
