// The POSIX file layer under the game's file drivers: whole-file handles with
// positional reads, directory searches with "*" and "?" patterns, and the
// one-shot operations (delete, make and remove a folder, rename).
//
// Names are matched as the game's data expects: a path is tried exactly as
// given first, and when that fails, component by component without regard to
// ASCII case, so "Tracks/Oval/Oval.spline" finds "tracks/oval/oval.spline".
//
// Failures are reported as the file system's error numbers (the same values
// as FileError), chosen by the meaning of errno.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Plat {

// The file system's error numbers, in the order of its error table.
enum FileStatus : std::uint32_t {
    kFileOk = 0,
    kFileUnknownError = 1,
    kFileEndOfFile = 2,
    kFilePathNotFound = 3,
    kFileNotFound = 4,
    kFileTooManyOpen = 5,
    kFileAccessDenied = 6,
    kFileOutOfMemory = 7,
    kFileInvalidDrive = 8,
    kFileNoMoreFiles = 9,
    kFileWriteProtected = 10,
    kFileDeviceFull = 11,
    kFileExists = 12,
    kFileSharingViolation = 13,
    kFileInvalidArgument = 14,
};

// errno as a file system error number. For ENOENT, path tells a missing file
// (its folder exists) from a missing folder; null means a missing file.
std::uint32_t FileStatusFromErrno(int error, const char* path = nullptr);

// The real name of path: the exact path when it exists, else the first
// entry matching each component without regard to case. When lastMayBeNew is
// set, a last component that matches nothing is kept as given (for files and
// folders about to be made). False when some folder on the way is missing.
bool MatchCase(const char* path, bool lastMayBeNew, std::string* real);

// Handles are file descriptors; -1 is none.
// Opens for reading; on success stores the size.
std::uint32_t OpenRead(const char* path, int* handle, std::uint64_t* size);
// Opens for writing: truncated (or made) unless append is set, then made
// when missing and written at its end.
std::uint32_t OpenWrite(const char* path, bool append, int* handle);
// Reads exactly count bytes at offset; a file that ends early gives
// kFileEndOfFile.
std::uint32_t ReadAt(int handle, void* buffer, std::size_t count, std::uint64_t offset);
// Writes all count bytes at the handle's position.
std::uint32_t Write(int handle, const void* buffer, std::size_t count);
// Closes; reports a failed close (a delayed write error).
std::uint32_t Close(int handle);

// What lies at a path (links followed; the name matched as OpenRead does).
struct FileFacts {
    bool regular = false;     // a plain file, not a folder, device or pipe
    bool executable = false;  // some execute permission bit is set
    std::uint64_t size = 0;
};
// kFileOk with facts filled, kFileNotFound when nothing is there, or the error.
std::uint32_t Describe(const char* path, FileFacts* facts);

std::uint32_t DeleteFile(const char* path);
std::uint32_t MakeFolder(const char* path);
std::uint32_t RemoveFolder(const char* path);
// Replaces to with from (both in the same file system): from's bytes are
// flushed to the disk first, and the folder's new entry after, so a crash
// leaves the old file or the new one, whole.
std::uint32_t Rename(const char* from, const char* to);

// One entry of a search. Times are 100-nanosecond units since 1601-01-01;
// the creation time is the status-change time (no birth time here).
struct FindData {
    char name[256];
    bool folder;
    bool hidden;  // names starting with "."
    std::uint64_t creationTime;
    std::uint64_t writeTime;
    std::uint64_t accessTime;
    std::uint64_t size;
};
struct FindHandle;

// Starts a search for the pattern in the last component of path ("*" and
// "?", matched without regard to ASCII case; "*.*" matches every name).
// Fills the first matching entry ("." and ".." included, as every folder
// lists them). kFileNotFound when nothing matches, kFilePathNotFound when the
// folder does not exist.
std::uint32_t FindFirst(const char* path, FindHandle** handle, FindData* data);
// The next matching entry; false at the end.
bool FindNext(FindHandle* handle, FindData* data);
void FindClose(FindHandle* handle);

// "*" and "?" pattern match without regard to ASCII case.
bool MatchPattern(const char* pattern, const char* name);

// A write past the file-size limit (ulimit -f) then fails with EFBIG, which
// the file layer reports as a full device, instead of ending the program
// with SIGXFSZ. The program calls it once, first thing.
void KeepRunningPastFileSizeLimit();

}  // namespace Plat
