/*
 * Runs a rolling 32-bit checksum over a stream's bytes, on the way out and on the way back. The
 * writer updates its calculator as each block passes down to the child stream, and closing puts
 * the digest behind the payload. The reader does its work while opening: it loads the child's
 * bytes into one block, deletes the child, recomputes the digest and compares it with the tail.
 * Both sides must start from the same seed, or the tails will not match.
 */
#include "core/files/checksum_stream.h"

#include "core/files/file_error.h"
#include "core/files/file_system.h"
#include "core/memory/mem_ops.h"
#include "core/memory/memory_context.h"
#include "core/files/stream.h"
#include "core/files/stream_write.h"

bool ChecksumCalculator::Reset(u32 seed) {
    state_ = seed;
    return true;
}

// The state carries over between calls, so the way data is cut into blocks does not change the
// result. From seed 0, "ab" gives 97, then 97 * 31 + 98 = 3105. Bytes are unsigned here: 0xE9 adds
// 233.
bool ChecksumCalculator::Update(const void* bytes, size_t count) {
    const u8* p = static_cast<const u8*>(bytes);
    u32 s = state_;
    for (size_t i = 0; i < count; ++i) s = s * 31u + p[i];
    state_ = s;
    return true;
}

// Low byte first: 3105 (0x0C21) becomes 0x21, 0x0C, 0, 0. The next call overwrites the returned
// bytes.
const u8* ChecksumCalculator::Digest() {
    digest_[0] = u8(state_);
    digest_[1] = u8(state_ >> 8);
    digest_[2] = u8(state_ >> 16);
    digest_[3] = u8(state_ >> 24);
    return digest_;
}

namespace Checksum {
u32 Of(const void* bytes, size_t count, u32 seed) {
    ChecksumCalculator c;
    c.Reset(seed);
    c.Update(bytes, count);
    return c.State();
}
}  // namespace Checksum

namespace {

// Reads the whole inner file when opened, checks it, and then serves the
// payload from memory.
class ChecksumReader : public Stream {
public:
    using Stream::Stream;

protected:
    void DoOpen(const char* fullPath) override {
        FreeBuffer();
        ResetPositions(0);
        Stream::DoOpen(fullPath);  // the inner file, through its own mount
        auto* child = static_cast<Stream*>(Child());
        if (!child) return;
        const u64 size = child->Size();
        void* block = nullptr;
        bool read = false;
        // A size outside these limits leaves block null, as a failed allocation does, and both end
        // as BAD_CHECKSUM below. The upper limit also keeps the casts to u32 exact.
        if (size >= calc_.DigestSize() && size <= 0xFFFFFFF0u) {
            block = Mem::Alloc(size_t(size));
            if (block) read = child->Read(block, u32(size)) == u32(size);
        }
        // The error has to be fetched while the child still exists.
        const u32 childError = child->Error();
        SetChild(nullptr);
        child->Close();
        delete child;
        if (!block || size < calc_.DigestSize()) {
            Mem::Free(block);
            SetError(FileError::BAD_CHECKSUM);
            return;
        }
        if (!read) {
            Mem::Free(block);
            SetError(childError != FileError::OK ? childError : FileError::END_OF_FILE);
            return;
        }
        // A 10-byte file has 6 payload bytes and its digest at 6 to 9. In a 4-byte file the
        // payload is empty and the digest must equal the seed.
        const u32 payload = u32(size) - calc_.DigestSize();
        const u8* bytes = static_cast<const u8*>(block);
        if (!calc_.Reset(u32(HasQualifier("hash")))) {
            Mem::Free(block);
            SetError(FileError::UNKNOWN_ERROR);
            return;
        }
        for (u32 done = 0; done < payload;) {
            const u32 step = payload - done < 1024 ? payload - done : 1024;
            if (!calc_.Update(bytes + done, step)) {
                Mem::Free(block);
                SetError(FileError::UNKNOWN_ERROR);
                return;
            }
            done += step;
        }
        if (Mem::Compare(calc_.Digest(), bytes + payload, calc_.DigestSize()) != 0) {
            Mem::Free(block);
            SetError(FileError::BAD_CHECKSUM);
            return;
        }
        // The checked block is the stream's one buffer, holding the payload.
        a_.owned = block;
        a_.data = static_cast<u8*>(block);
        a_.capacity = u32(size);
        // The digest stays in the block but lies past valid and end_, outside what is served.
        a_.valid = payload;
        current_ = &a_;
        cursor_ = 0;
        end_ = payload;
        remaining_ = 0;
    }
    void DoClose() override {
        FreeBuffer();
        ResetPositions(0);
    }

private:
    ChecksumCalculator calc_;
};

class ChecksumWriter : public WriteStream {
public:
    using WriteStream::WriteStream;

    // The checksum takes in the bytes before the child accepts them. If that write fails, the
    // state is ahead of the file, but the recorded error keeps DoClose from writing a digest.
    bool DeviceWrite(const void* buffer, u32 count) override {
        auto* child = static_cast<WriteStream*>(Child());
        if (!child) {
            SetError(FileError::INVALID_ARGUMENT);
            return false;
        }
        if (!calc_.Update(buffer, count)) {
            SetError(FileError::UNKNOWN_ERROR);
            return false;
        }
        if (!child->Write(buffer, count)) {
            SetError(child->Error());
            return false;
        }
        return true;
    }

protected:
    void DoOpen(const char* fullPath) override {
        if (!AllocBuffer(driver_->BufferSize())) return;
        WriteStream::DoOpen(fullPath);
        if (!Child()) return;
        if (!calc_.Reset(u32(HasQualifier("hash")))) {
            SetError(FileError::UNKNOWN_ERROR);
            FileObject::DoClose();
        }
    }
    // The digest covers only what has gone through DeviceWrite, so buffered data must be flushed
    // before this runs.
    void DoClose() override {
        auto* child = static_cast<WriteStream*>(Child());
        // A stream that already failed gets no checksum: the file stays
        // unreadable rather than looking whole.
        if (child && error_ == FileError::OK && !child->Write(calc_.Digest(), calc_.DigestSize())) {
            SetError(child->Error());
        }
        FileObject::DoClose();
    }

private:
    ChecksumCalculator calc_;
};

ChecksumDriver g_checksumDriver;
// Must stay below the driver: objects in one source file are initialised in order of definition.
const bool g_checksumDriverProvided = FileSystem::Provide(&g_checksumDriver);

}  // namespace

FileObject* ChecksumDriver::OpenRead(FileTask* owner) { return new ChecksumReader(this, owner); }
FileObject* ChecksumDriver::OpenWrite(FileTask* owner) { return new ChecksumWriter(this, owner); }
