#include "core/files/file_driver.h"

#include <cstring>

#include "core/files/file_error.h"
#include "core/files/file_path.h"

FileDriver::FileDriver(const char* name, char separator, u32 bufferSize)
    : name_(name ? name : ""), separator_(separator), bufferSize_(bufferSize) {}

u32 FileDriver::BuildPath(const char* path, char* out, size_t outSize, char* qualifiers, size_t qualifiersSize) const {
    const char* rest = FilePath::Split(path, nullptr, qualifiers, qualifiersSize);
    if (outSize == 0) return FileError::INVALID_ARGUMENT;
    out[0] = 0;
    const size_t rootLength = std::strlen(root_);
    const size_t restLength = std::strlen(rest);
    // Over-long paths fail: cutting one would name another file.
    if (rootLength + restLength >= outSize) return FileError::INVALID_ARGUMENT;
    std::memcpy(out, root_, rootLength);
    std::memcpy(out + rootLength, rest, restLength + 1);
    // A filter's path holds an inner path with its own mount: its mounts and
    // qualifiers (everything up to the last bar) are not folders to tidy, and
    // a ".." must not reach into them. The inner mount tidies the rest when
    // the inner path is opened. A folder's path part is tidied whole: a bar
    // in it is a character of a name, never a place ".." cannot pass.
    const char* lastBar = ServesFolder() ? nullptr : std::strrchr(rest, '|');
    const size_t keep = lastBar ? size_t(lastBar + 1 - rest) : 0;
    if (!FilePath::Normalise(out, rootLength + keep, separator_)) {
        out[0] = 0;
        return FileError::ACCESS_DENIED;
    }
    return FileError::OK;
}

FileObject* FileDriver::OpenRead(FileTask*) { return nullptr; }
FileObject* FileDriver::OpenWrite(FileTask*) { return nullptr; }
FileObject* FileDriver::OpenFind(FileTask*) { return nullptr; }
FileObject* FileDriver::OpenDelete(FileTask*) { return nullptr; }
FileObject* FileDriver::OpenMakeDirectory(FileTask*) { return nullptr; }
FileObject* FileDriver::OpenRemoveDirectory(FileTask*) { return nullptr; }
u32 FileDriver::Rename(const char*, const char*) { return FileError::INVALID_ARGUMENT; }

void FileDriver::SetRoot(const char* root) {
    if (!root) root = "";
    size_t n = std::strlen(root);
    if (n > sizeof(root_) - 1) n = sizeof(root_) - 1;
    std::memcpy(root_, root, n);
    root_[n] = 0;
}
