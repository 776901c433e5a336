/*
 * Gives the program file operations on POSIX that find names without regard to ASCII case and
 * report failures as status codes. A path is tried as given first; when that name is missing,
 * MatchCase walks it folder by folder to find the spelling on disk. Errors pass through
 * FileStatusFromErrno, which itself uses MatchCase to tell a missing file from a missing folder.
 * Searches keep their state in a FindHandle, which lives from FindFirst until FindClose.
 */
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

namespace Plat {

namespace {

inline char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool EqualNoCase(const char* a, const char* b) {
    // If b ends first its zero differs from *a, so the loop never runs past either string.
    while (*a && FoldAscii(*a) == FoldAscii(*b)) {
        ++a;
        ++b;
    }
    return *a == 0 && *b == 0;
}

bool Exists(const std::string& path) {
    struct stat st;
    // lstat does not follow links, so a dangling link counts as an existing name.
    return lstat(path.c_str(), &st) == 0;
}

// The folder part of path, "." when it has none, "/" for a root entry.
std::string FolderOf(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    // Trailing slashes are gone by now, so "save/slot/" gives "save", "slot" gives "." and "/slot"
    // gives "/".
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The entry of folder whose name equals name without regard to case.
bool FindNoCase(const std::string& folder, const std::string& name, std::string* found) {
    DIR* dir = opendir(folder.empty() ? "/" : folder.c_str());
    if (!dir) return false;
    bool ok = false;
    while (dirent* e = readdir(dir)) {
        // If several names differ only in case, the first one the directory lists wins.
        if (EqualNoCase(e->d_name, name.c_str())) {
            *found = e->d_name;
            ok = true;
            break;
        }
    }
    closedir(dir);
    return ok;
}

constexpr std::uint64_t kSecondsFrom1601To1970 = 11644473600ull;
std::uint64_t FileTime(const timespec& t) {
    // Times are in units of 100 ns since 1601, so the start of 1970 is 116444736000000000. Earlier
    // times become 0, because a negative value would wrap in the unsigned sum.
    if (t.tv_sec < 0) return 0;
    return (std::uint64_t(t.tv_sec) + kSecondsFrom1601To1970) * 10000000ull + std::uint64_t(t.tv_nsec) / 100u;
}

// Flushes what is written to the file or folder at path to the disk; 0 or
// errno. File systems that cannot flush (EINVAL) count as flushed.
int SyncPath(const char* path, int flags) {
    const int fd = open(path, flags | O_CLOEXEC);
    if (fd < 0) return errno;
    int error = 0;
    while (fsync(fd) != 0) {
        if (errno == EINTR) continue;
        // A read-only file system counts as flushed too.
        if (errno != EINVAL && errno != EROFS) error = errno;
        break;
    }
    close(fd);
    return error;
}

// A name that failed exactly: retried once through the case-insensitive match.
template <typename Op>
std::uint32_t WithCaseFallback(const char* path, bool lastMayBeNew, Op op) {
    // op returns 0 or an errno value. Only ENOENT leads to a second try, since other errors mean
    // that the name was found or that its spelling is not the problem.
    int error = op(path);
    if (error == 0) return kFileOk;
    if (error == ENOENT) {
        std::string real;
        if (MatchCase(path, lastMayBeNew, &real) && real != path) {
            error = op(real.c_str());
            if (error == 0) return kFileOk;
        }
    }
    return FileStatusFromErrno(error, path);
}

}  // namespace

std::uint32_t FileStatusFromErrno(int error, const char* path) {
    switch (error) {
    case 0: return kFileOk;
    case ENOENT: {
        if (!path) return kFileNotFound;
        std::string real;
        // For a missing "data/a.bin" the answer is file not found when "data" exists in any case,
        // and path not found otherwise.
        return MatchCase(FolderOf(path).c_str(), false, &real) ? kFileNotFound : kFilePathNotFound;
    }
    case ENOTDIR:
    case ELOOP: return kFilePathNotFound;
    case EMFILE:
    case ENFILE: return kFileTooManyOpen;
    case EACCES:
    case EPERM:
    case EISDIR: return kFileAccessDenied;
    case ENOMEM: return kFileOutOfMemory;
    case ENODEV:
    case ENXIO: return kFileInvalidDrive;
    case EROFS: return kFileWriteProtected;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kFileDeviceFull;
    case EEXIST: return kFileExists;
    case EBUSY:
    case ETXTBSY: return kFileSharingViolation;
    case EINVAL:
    case ENAMETOOLONG:
    case EBADF: return kFileInvalidArgument;
    default: return kFileUnknownError;
    }
}

// Rebuilds the path one part at a time in out, correcting only the parts that do not exist as
// written. With lastMayBeNew, "Data/New.sav" becomes "data/New.sav" when only the folder "data"
// exists: the new name keeps the caller's spelling. *real is written only on success.
bool MatchCase(const char* path, bool lastMayBeNew, std::string* real) {
    if (!path) return false;
    const std::string whole = path;
    if (Exists(whole)) {
        *real = whole;
        return true;
    }
    std::string out;
    size_t pos = 0;
    if (!whole.empty() && whole[0] == '/') {
        out = "/";
        pos = 1;
    }
    // pos may equal the size: after "a/" one empty last part remains, and it ends the loop below.
    while (pos <= whole.size()) {
        size_t next = whole.find('/', pos);
        const bool last = next == std::string::npos;
        if (last) next = whole.size();
        const std::string part = whole.substr(pos, next - pos);
        pos = next + 1;
        if (part.empty()) {
            if (last) break;
            continue;  // a doubled or trailing separator
        }
        std::string candidate = out + part;
        // An exact name is preferred to one that differs in case, and saves reading the folder.
        if (!Exists(candidate)) {
            std::string found;
            const std::string folder = out.empty() ? "." : out;
            if (FindNoCase(folder, part, &found)) {
                candidate = out + found;
            } else if (!(last && lastMayBeNew)) {
                return false;
            }
        }
        out = candidate;
        if (last) break;
        out += '/';
    }
    if (!whole.empty() && whole.back() == '/' && (out.empty() || out.back() != '/')) out += '/';
    *real = out;
    return true;
}

std::uint32_t OpenRead(const char* path, int* handle, std::uint64_t* size) {
    *handle = -1;
    int fd = -1;
    const std::uint32_t status = WithCaseFallback(path, false, [&](const char* p) {
        fd = open(p, O_RDONLY | O_CLOEXEC);
        return fd < 0 ? errno : 0;
    });
    if (status != kFileOk) return status;
    struct stat st;
    if (fstat(fd, &st) != 0) {
        // Saved first, because close may change errno.
        const int error = errno;
        close(fd);
        return FileStatusFromErrno(error);
    }
    // Opening a folder read-only succeeds on POSIX, so it has to be refused here.
    if (S_ISDIR(st.st_mode)) {
        close(fd);
        return kFileAccessDenied;
    }
    // The game reads its files front to back: ask for large read-ahead.
    posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    *handle = fd;
    *size = std::uint64_t(st.st_size);
    return kFileOk;
}

std::uint32_t OpenWrite(const char* path, bool append, int* handle) {
    *handle = -1;
    int fd = -1;
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
    std::string real;
    // A file that exists under another case is the one to replace.
    const char* target = path;
    // The match also corrects the folders of a file that is yet to be created. If it fails, open
    // runs on the path as given and supplies the error.
    if (!Exists(path) && MatchCase(path, true, &real)) target = real.c_str();
    fd = open(target, flags, 0666);
    if (fd < 0) return FileStatusFromErrno(errno, target);
    *handle = fd;
    return kFileOk;
}

// Reads exactly count bytes or reports why not; at the end of the file the bytes already read stay
// in buffer. pread takes the offset as an argument, so the descriptor's own position does not
// move.
std::uint32_t ReadAt(int handle, void* buffer, std::size_t count, std::uint64_t offset) {
    auto* out = static_cast<unsigned char*>(buffer);
    while (count > 0) {
        const ssize_t got = pread(handle, out, count, off_t(offset));
        if (got < 0) {
            if (errno == EINTR) continue;
            return FileStatusFromErrno(errno);
        }
        if (got == 0) return kFileEndOfFile;
        out += got;
        count -= size_t(got);
        offset += std::uint64_t(got);
    }
    return kFileOk;
}

std::uint32_t Write(int handle, const void* buffer, std::size_t count) {
    const auto* in = static_cast<const unsigned char*>(buffer);
    while (count > 0) {
        // write may accept fewer bytes than asked, so the loop goes on with the rest.
        const ssize_t put = write(handle, in, count);
        if (put < 0) {
            if (errno == EINTR) continue;
            return FileStatusFromErrno(errno);
        }
        // Without this exit a write that makes no progress would repeat forever.
        if (put == 0) return kFileDeviceFull;
        in += put;
        count -= size_t(put);
    }
    return kFileOk;
}

std::uint32_t Close(int handle) {
    if (handle < 0) return kFileOk;
    // The descriptor is released even when close reports an error; retrying
    // could close another thread's new descriptor.
    if (close(handle) != 0 && errno != EINTR) return FileStatusFromErrno(errno);
    return kFileOk;
}

std::uint32_t Describe(const char* path, FileFacts* facts) {
    *facts = FileFacts{};
    return WithCaseFallback(path, false, [&](const char* p) {
        struct stat st;
        // stat follows links, so the facts are those of the target, and a dangling link is
        // reported as missing.
        if (stat(p, &st) != 0) return errno;
        facts->regular = S_ISREG(st.st_mode);
        facts->executable = (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
        facts->size = std::uint64_t(st.st_size);
        return 0;
    });
}

std::uint32_t DeleteFile(const char* path) {
    return WithCaseFallback(path, false, [](const char* p) {
        // lstat looks at the link itself, so a link to a folder can still be deleted.
        struct stat st;
        // Deleting a folder as a file is refused, as unlink alone would not say.
        if (lstat(p, &st) == 0 && S_ISDIR(st.st_mode)) return EISDIR;
        return unlink(p) == 0 ? 0 : errno;
    });
}

std::uint32_t MakeFolder(const char* path) {
    std::string real;
    const char* target = path;
    // When the folder exists under another case, target becomes that name and mkdir fails with
    // EEXIST, so no second folder differing only in case appears.
    if (!Exists(path) && MatchCase(path, true, &real)) target = real.c_str();
    if (mkdir(target, 0777) == 0) return kFileOk;
    return FileStatusFromErrno(errno, target);
}

std::uint32_t RemoveFolder(const char* path) {
    return WithCaseFallback(path, false, [](const char* p) { return rmdir(p) == 0 ? 0 : errno; });
}

std::uint32_t Rename(const char* from, const char* to) {
    std::string realFrom, realTo;
    // from and to may now point into realFrom and realTo, which therefore have to live until the
    // function returns.
    if (!Exists(from) && MatchCase(from, false, &realFrom)) from = realFrom.c_str();
    // A destination that exists under another case is replaced under its existing spelling.
    if (!Exists(to) && MatchCase(to, true, &realTo)) to = realTo.c_str();
    // The new file's bytes reach the disk before its name replaces the old
    // file, so a power cut never leaves the name on an empty or torn file.
    if (const int error = SyncPath(from, O_RDONLY)) return FileStatusFromErrno(error, from);
    if (rename(from, to) != 0) return FileStatusFromErrno(errno, from);
    // And the new name itself, so that what a caller does next (the next file
    // of a pair) never reaches the disk before it.
    SyncPath(FolderOf(to).c_str(), O_RDONLY | O_DIRECTORY);
    // The result of flushing the folder is not reported, since the rename has already taken place.
    return kFileOk;
}

bool MatchPattern(const char* pattern, const char* name) {
    // "*.*" stands for every name, including those without a dot.
    if (std::strcmp(pattern, "*.*") == 0) pattern = "*";
    // Greedy match with one back-track point: the last "*" seen.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name) {
        if (*pattern == '*') {
            // The star first matches nothing; resume remembers where its match would have to grow.
            star = pattern++;
            resume = name;
        } else if (*pattern == '?' || (*pattern && FoldAscii(*pattern) == FoldAscii(*name))) {
            ++pattern;
            ++name;
        } else if (star) {
            // Lets the star take one more character and tries again. For "*b" and "abb" it grows
            // over "a", then over "ab", and the last "b" matches.
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == '*') ++pattern;
    // Trailing stars match the empty rest, so the name matches if nothing else is left in the
    // pattern.
    return *pattern == 0;
}

// Owns the open directory stream, whose read position is what lets one search continue from call
// to call.
struct FindHandle {
    DIR* dir;
    std::string folder;  // ends with "/"
    std::string pattern;
};

namespace {

// Reads entries until one matches; fills data.
bool NextMatch(FindHandle* h, FindData* data) {
    while (dirent* e = readdir(h->dir)) {
        // "." and ".." are matched like other entries, so the pattern "*" returns them, marked
        // hidden.
        if (!MatchPattern(h->pattern.c_str(), e->d_name)) continue;
        const size_t length = std::strlen(e->d_name);
        if (length >= sizeof(data->name)) continue;  // cannot be named back
        std::memcpy(data->name, e->d_name, length + 1);
        data->hidden = e->d_name[0] == '.';
        struct stat st;
        const std::string full = h->folder + e->d_name;
        // The folder prefix is needed because e->d_name alone would be looked up in the current
        // directory.
        if (stat(full.c_str(), &st) == 0) {
            data->folder = S_ISDIR(st.st_mode);
            data->size = S_ISDIR(st.st_mode) ? 0 : std::uint64_t(st.st_size);
            data->creationTime = FileTime(st.st_ctim);
            data->writeTime = FileTime(st.st_mtim);
            data->accessTime = FileTime(st.st_atim);
        } else {
            // A dangling link or an entry removed meanwhile: listed as a file.
            data->folder = e->d_type == DT_DIR;
            data->size = 0;
            data->creationTime = data->writeTime = data->accessTime = 0;
        }
        return true;
    }
    return false;
}

}  // namespace

std::uint32_t FindFirst(const char* path, FindHandle** handle, FindData* data) {
    *handle = nullptr;
    const std::string whole = path ? path : "";
    const size_t slash = whole.rfind('/');
    std::string folder = slash == std::string::npos ? "./" : whole.substr(0, slash + 1);
    const std::string pattern = slash == std::string::npos ? whole : whole.substr(slash + 1);
    if (pattern.empty()) return kFileNotFound;
    std::string real;
    // Only the folder needs its case corrected, as MatchPattern ignores case by itself.
    if (!MatchCase(folder.c_str(), false, &real)) return kFilePathNotFound;
    if (real.empty() || real.back() != '/') real += '/';
    DIR* dir = opendir(real.c_str());
    // ENOENT is turned into ENOTDIR so that a folder that vanished is reported as a missing path,
    // not a missing file.
    if (!dir) return FileStatusFromErrno(errno == ENOENT ? ENOTDIR : errno);
    auto* h = new (std::nothrow) FindHandle{dir, real, pattern};
    if (!h) {
        closedir(dir);
        return kFileOutOfMemory;
    }
    // A search without a match is closed here, so the caller gets a null handle and has nothing to
    // release.
    if (!NextMatch(h, data)) {
        FindClose(h);
        return kFileNotFound;
    }
    *handle = h;
    return kFileOk;
}

// At the end of the listing this returns false but keeps the handle, which still has to go to
// FindClose.
bool FindNext(FindHandle* handle, FindData* data) { return handle && NextMatch(handle, data); }

void FindClose(FindHandle* handle) {
    if (!handle) return;
    closedir(handle->dir);
    delete handle;
}

// By default SIGXFSZ ends the process when a file passes its size limit. Ignored, it lets write
// fail with EFBIG, which Write reports as kFileDeviceFull. The setting holds for the whole
// process.
void KeepRunningPastFileSizeLimit() { signal(SIGXFSZ, SIG_IGN); }

}  // namespace Plat
