/*
 * Reads and replaces whole files through the platform's status codes. A reader learns just success
 * or failure, while a writer gets the status, which FileStatusText turns into words.
 */
#include "launcher/launcher_files.h"

#include <cstdint>

#include "platform/files.h"

namespace Launcher {

bool ReadWholeFile(const std::string& path, std::string* text) {
    int handle = -1;
    std::uint64_t size = 0;
    if (Plat::OpenRead(path.c_str(), &handle, &size) != Plat::kFileOk) return false;
    // The size has 64 bits; where size_t has 32, a file of 4 GiB or more is refused, not cut
    // short.
    bool ok = size <= std::uint64_t(SIZE_MAX);
    if (ok) {
        text->assign(std::size_t(size), '\0');
        // An empty file succeeds without a read. After a failed read the text is already
        // overwritten, so callers must not use it.
        ok = size == 0 || Plat::ReadAt(handle, text->data(), text->size(), 0) == Plat::kFileOk;
    }
    Plat::Close(handle);
    return ok;
}

std::uint32_t WriteFileReplacing(const std::string& path, const std::string& text) {
    const std::string temp = path + ".tmp";
    int handle = -1;
    std::uint32_t status = Plat::OpenWrite(temp.c_str(), false, &handle);
    if (status != Plat::kFileOk) return status;
    status = Plat::Write(handle, text.data(), text.size());
    const std::uint32_t closed = Plat::Close(handle);
    // The handle is closed even after a failed write, and the earlier failure is the one reported.
    if (status == Plat::kFileOk) status = closed;
    if (status == Plat::kFileOk) status = Plat::Rename(temp.c_str(), path.c_str());
    if (status != Plat::kFileOk) Plat::DeleteFile(temp.c_str());
    return status;
}

const char* FileStatusText(std::uint32_t status) {
    switch (status) {
    case Plat::kFilePathNotFound: return "the folder does not exist";
    case Plat::kFileAccessDenied: return "permission denied";
    case Plat::kFileWriteProtected: return "the disk is write-protected";
    case Plat::kFileDeviceFull: return "the disk is full";
    case Plat::kFileTooManyOpen: return "too many open files";
    default: return "the file could not be written";
    }
}

}  // namespace Launcher
