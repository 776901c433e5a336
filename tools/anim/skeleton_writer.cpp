/*
 * Turns a list of bones into the bytes of a skeleton file, and writes byte vectors to disk. Encode
 * stores the count and then three separate arrays (parents, matrices, partners), each in bone
 * order, so parent and partner numbers are positions in the list passed in.
 */
#include "tools/anim/skeleton_writer.h"

#include <filesystem>
#include <fstream>

#include "core/files/le_bytes.h"

namespace SkeletonWriter {

Bone BoneAt(i32 parent, f32 x, f32 y, f32 z, i32 partner) {
    Bone b;
    b.parent = parent;
    b.inverseBind[9] = -x;
    b.inverseBind[10] = -y;
    b.inverseBind[11] = -z;
    b.partner = partner;
    return b;
}

std::vector<u8> Encode(const std::vector<Bone>& bones) {
    const size_t n = bones.size();
    // A bone takes 4 + 48 + 4 bytes: seven bones make 396, with the parents at 4, the matrices at
    // 32 and the partners at 368.
    std::vector<u8> out(4 + 56 * n);
    LeBytes::StoreU32(out.data(), u32(n));
    u8* parents = out.data() + 4;
    u8* matrices = parents + 4 * n;
    u8* partners = matrices + 48 * n;
    for (size_t i = 0; i < n; ++i) {
        // A root's parent of -1 is stored as 0xFFFFFFFF.
        LeBytes::StoreU32(parents + 4 * i, u32(bones[i].parent));
        for (size_t k = 0; k < 12; ++k) LeBytes::StoreF32(matrices + 48 * i + 4 * k, bones[i].inverseBind[k]);
        LeBytes::StoreU32(partners + 4 * i, u32(bones[i].partner));
    }
    return out;
}

bool WriteBytes(const std::vector<u8>& bytes, const std::string& path, std::string* error) {
    std::error_code ec;
    const std::filesystem::path p(path);
    // A folder that cannot be created is not reported here; it shows when the file fails to open.
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (f) f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!f) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace SkeletonWriter
