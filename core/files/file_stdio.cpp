// The "stdio" driver's streams: C library files (fopen, fread, fwrite).
#include <cerrno>
#include <cstdio>
#include <string>

#include "core/files/file_error.h"
#include "core/files/file_folder.h"
#include "core/files/stream.h"
#include "core/files/stream_write.h"
#include "platform/files.h"

namespace {

// fopen, retried under the name's real case when the exact name is missing.
std::FILE* OpenNoCase(const char* path, const char* mode, bool mayBeNew, u32* status) {
    std::FILE* file = std::fopen(path, mode);
    if (file) return file;
    // Saved at once, because the calls below may change errno.
    int error = errno;
    std::string real;
    // Only a missing name is tried again, and only when the match differs: the same name would
    // just fail the same way.
    if (error == ENOENT && Plat::MatchCase(path, mayBeNew, &real) && real != path) {
        file = std::fopen(real.c_str(), mode);
        if (file) return file;
        // The second attempt's error replaces ENOENT, so a file that exists under another case but
        // cannot be opened is reported for its real reason.
        error = errno;
    }
    *status = Plat::FileStatusFromErrno(error, path);
    return nullptr;
}

class StdioReader : public Stream {
public:
    StdioReader(FileDriver* driver, FileTask* owner) : Stream(driver, owner) { directReads_ = true; }
    ~StdioReader() override {
        if (file_) std::fclose(file_);
    }

    bool DeviceSeek(u64 position) override {
        if (!file_ || std::fseek(file_, long(position), SEEK_SET) != 0) {
            SetError(file_ ? FileError::FromErrno(errno) : FileError::INVALID_ARGUMENT);
            return false;
        }
        return true;
    }
    // All or nothing: a short read is a failure even though it has moved the file position. With
    // 1000 bytes left, a request for 1024 gets 1000, ferror stays clear and the error is
    // END_OF_FILE.
    bool DeviceRead(void* buffer, u32 count) override {
        if (!file_) {
            SetError(FileError::INVALID_ARGUMENT);
            return false;
        }
        if (std::fread(buffer, 1, count, file_) != count) {
            SetError(std::ferror(file_) ? FileError::FromErrno(errno) : FileError::END_OF_FILE);
            return false;
        }
        return true;
    }

protected:
    void DoOpen(const char* fullPath) override {
        // Done before anything can fail, so a failed open does not keep the size of the file read
        // before.
        ResetPositions(0);
        if (!AllocBuffer(driver_->BufferSize())) return;
        u32 status = FileError::OK;
        file_ = OpenNoCase(fullPath, "rb", false, &status);
        if (!file_) {
            SetError(status);
            return;
        }
        // The size is the offset of the file's end; -1 stands for a failed seek as well as a
        // failed ftell. An empty file gives 0 and opens normally. The seek back to the start
        // matters, as the first read must begin at byte 0.
        long size = -1;
        if (std::fseek(file_, 0, SEEK_END) == 0) size = std::ftell(file_);
        if (size < 0 || std::fseek(file_, 0, SEEK_SET) != 0) {
            // A folder, a pipe: nothing a stream can measure.
            SetError(FileError::ACCESS_DENIED);
            // Closed here because Close skips DoClose after a failed open; the null keeps the
            // destructor from closing it again.
            std::fclose(file_);
            file_ = nullptr;
            return;
        }
        ResetPositions(u64(size));
    }
    void DoClose() override {
        if (file_) std::fclose(file_);
        file_ = nullptr;
    }

private:
    std::FILE* file_ = nullptr;
};

class StdioWriter : public WriteStream {
public:
    StdioWriter(FileDriver* driver, FileTask* owner) : WriteStream(driver, owner) {}
    ~StdioWriter() override {
        if (file_) std::fclose(file_);
    }

    bool DeviceWrite(const void* buffer, u32 count) override {
        if (!file_ || std::fwrite(buffer, 1, count, file_) != count) {
            SetError(file_ ? FileError::FromErrno(errno) : FileError::INVALID_ARGUMENT);
            return false;
        }
        return true;
    }

protected:
    void DoOpen(const char* fullPath) override {
        // The buffer comes first: "wb" empties an existing file as it opens it, so a failed
        // allocation must return before that.
        if (!AllocBuffer(driver_->BufferSize())) return;
        // "a" appends, "t" asks for text mode, which is binary here.
        const char* mode = HasQualifier("a") ? "ab" : "wb";
        u32 status = FileError::OK;
        file_ = OpenNoCase(fullPath, mode, true, &status);
        if (!file_) SetError(status);
    }
    void DoClose() override {
        if (!file_) return;
        // A write error can surface only when the C library's buffer goes out.
        const bool ok = std::fclose(file_) == 0;
        // Taken straight after fclose, before another call can change it. The stream is gone even
        // when fclose fails, so file_ is cleared either way.
        const int error = errno;
        file_ = nullptr;
        // An earlier error is kept, being nearer the cause. Close reads error_ after DoClose, so a
        // failure recorded here also makes Close return false.
        if (!ok && error_ == FileError::OK) SetError(FileError::FromErrno(error));
    }

private:
    std::FILE* file_ = nullptr;
};

}  // namespace

// When memory runs out, new yields null here, and the task that asked reports INVALID_ARGUMENT.
FileObject* StdioDriver::OpenRead(FileTask* owner) { return new StdioReader(this, owner); }
FileObject* StdioDriver::OpenWrite(FileTask* owner) { return new StdioWriter(this, owner); }
