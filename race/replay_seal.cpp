/*
 * Ties a recording's bytes to the keyframe layout they were made with, and sorts a failed load by
 * cause. Of builds the seal, and Encode and Decode carry it to and from 16 little-endian bytes.
 * Check compares a decoded seal with loaded data, while Probe goes back to the files on disk and
 * reads only the header's first fields.
 */
#include "race/replay_seal.h"

#include "core/files/file_error.h"
#include "core/files/file_task.h"
#include "core/files/fnv_hash.h"
#include "core/files/le_bytes.h"
#include "core/files/save_pair.h"
#include "core/files/stream.h"
#include "race/replay_keyframe.h"

namespace ReplaySeal {

Seal Of(const u8* data, u32 dataEnd) {
    Seal s;
    s.fingerprint = ReplayKeyframe::Fingerprint();
    s.dataLength = dataEnd;
    s.dataHash = FnvHash::Of(data, dataEnd);
    return s;
}

void Encode(const Seal& seal, u8* out) {
    LeBytes::StoreU32(out, seal.fingerprint);
    LeBytes::StoreU32(out + 4, seal.dataLength);
    LeBytes::StoreU32(out + 8, u32(seal.dataHash));
    LeBytes::StoreU32(out + 12, u32(seal.dataHash >> 32));
}

Seal Decode(const u8* in) {
    Seal s;
    s.fingerprint = LeBytes::LoadU32(in);
    s.dataLength = LeBytes::LoadU32(in + 4);
    // The high word is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    // Words 0x1 and 0x2 give 0x200000001.
    s.dataHash = u64(LeBytes::LoadU32(in + 8)) | u64(LeBytes::LoadU32(in + 12)) << 32;
    return s;
}

Problem Check(const Seal& seal, const u8* data, u32 size, u32 dataEnd, const char** why) {
    auto problem = [&](Problem p, const char* text) {
        if (why) *why = text;
        return p;
    };
    // Tested first, so a recording of another layout is reported as such and not as damaged.
    if (seal.fingerprint != ReplayKeyframe::Fingerprint())
        return problem(Problem::kOtherVersion, "it was recorded by another version of the game");
    // Must come before the hash, which reads dataEnd bytes and would run past the buffer if that
    // exceeded size.
    if (seal.dataLength != dataEnd || dataEnd > size) return problem(Problem::kDamaged, "its data's length is not its own");
    if (FnvHash::Of(data, dataEnd) != seal.dataHash) return problem(Problem::kDamaged, "its data is damaged");
    if (why) *why = nullptr;
    return Problem::kNone;
}

Problem Probe(const std::string& path, u32 headerSize) {
    auto notThere = [](u32 error) { return error == FileError::FILE_NOT_FOUND || error == FileError::PATH_NOT_FOUND; };
    FileReader reader;
    if (!reader.Open(("checksum(noassert)|" + path).c_str())) {
        const u32 error = reader.Error();
        if (notThere(error)) return Problem::kMissing;
        return error == FileError::BAD_CHECKSUM ? Problem::kDamaged : Problem::kUnreadable;
    }
    Stream* s = reader.Stream();
    // Six bytes are the u16 version and the u32 size read next.
    if (!s || s->Size() < 6) return Problem::kDamaged;
    const u16 version = s->ReadU16();
    const u32 size = s->ReadU32();
    if (version != kFileVersion || size != headerSize) return Problem::kOtherVersion;
    // The header is whole: the data file failed. One that is there but
    // does not open may be sound.
    FileReader data;
    // Both a missing data file and one that opens fall through to damaged, so kNone is never
    // returned here.
    if (!data.Open(SavePair::Quiet(path + "_").c_str()) && !notThere(data.Error())) return Problem::kUnreadable;
    return Problem::kDamaged;
}

const char* Name(Problem problem) {
    switch (problem) {
    case Problem::kNone: return "none";
    case Problem::kMissing: return "missing";
    case Problem::kOtherVersion: return "another version";
    case Problem::kDamaged: return "damaged";
    case Problem::kUnreadable: return "unreadable";
    case Problem::kUnplayable: return "unplayable";
    }
    return "?";
}

}  // namespace ReplaySeal
