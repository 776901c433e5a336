// The "checksum" mount: a filter that appends a 32-bit checksum to what is
// written through it and checks it when the file is read back, so a damaged
// save is found before anything of it is used.
//
// "checksum(noassert)|save(noassert)|Player 1" names the file
// "save(noassert)|Player 1" through the filter. The file holds the payload
// and then the checksum of every payload byte (state = state * 31 + byte,
// 32-bit, starting from the seed), little-endian. The seed is the qualifier
// "hash" (0 when absent, as every save is written).
//
// Reading checks the whole file when it is opened: a wrong checksum, a file
// shorter than the checksum or one too large for memory gives BAD_CHECKSUM;
// the stream then reads the payload only.
#pragma once

#include "core/files/file_driver.h"
#include "core/types.h"

// The checksum of a checksum stream.
class ChecksumCalculator {
public:
    virtual ~ChecksumCalculator() = default;
    virtual bool Reset(u32 seed);
    virtual bool Update(const void* bytes, size_t count);
    // The digest's bytes (DigestSize of them), in file order.
    virtual const u8* Digest();
    virtual u32 DigestSize() const { return 4; }

    u32 State() const { return state_; }

private:
    u32 state_ = 0;
    u8 digest_[4] = {};
};

class ChecksumDriver : public FileDriver {
public:
    ChecksumDriver() : FileDriver("checksum", '/', 4096) {}
    FileObject* OpenRead(FileTask* owner) override;
    FileObject* OpenWrite(FileTask* owner) override;
};

namespace Checksum {
// The checksum of count bytes from the seed, as the filter computes it.
u32 Of(const void* bytes, size_t count, u32 seed = 0);
}  // namespace Checksum
