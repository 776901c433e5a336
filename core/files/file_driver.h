// A mount of the file system: the driver that turns paths into file objects.
// Drivers are static objects; FileSystem::Start registers them in the mount
// table. A driver that does not offer an operation returns null for it.
#pragma once

#include <cstddef>

#include "core/types.h"

class FileObject;
class FileTask;

class FileDriver {
public:
    // name must live as long as the driver (static text).
    FileDriver(const char* name, char separator, u32 bufferSize);
    virtual ~FileDriver() = default;
    FileDriver(const FileDriver&) = delete;
    FileDriver& operator=(const FileDriver&) = delete;

    // Writes root + the path part of path into out and tidies it (separators,
    // "." and ".."; a filter's inner mount and qualifiers stay as they are),
    // and parses the qualifiers into qualifiers. Returns
    // FileError::OK, INVALID_ARGUMENT when the result does not fit outSize,
    // or ACCESS_DENIED when a ".." would climb out of the root. The
    // qualifiers are parsed whatever the result, so "noassert" holds.
    virtual u32 BuildPath(const char* path, char* out, size_t outSize, char* qualifiers, size_t qualifiersSize) const;

    // Each creates an unopened object of the driver's kind (from the calling
    // thread's current memory level) owned by owner; null when the driver
    // does not offer the operation or memory is exhausted.
    virtual FileObject* OpenRead(FileTask* owner);
    virtual FileObject* OpenWrite(FileTask* owner);
    virtual FileObject* OpenFind(FileTask* owner);
    virtual FileObject* OpenDelete(FileTask* owner);
    virtual FileObject* OpenMakeDirectory(FileTask* owner);
    virtual FileObject* OpenRemoveDirectory(FileTask* owner);

    // Moves the file at the built path from over the one at to (same
    // driver). Used to replace a file by a fully written temporary one.
    // INVALID_ARGUMENT for drivers without real folders.
    virtual u32 Rename(const char* fullFrom, const char* fullTo);

    // True for drivers over a real folder: the whole path part names a file
    // under the root. False for filters, whose path part is an inner path.
    virtual bool ServesFolder() const { return false; }

    const char* Name() const { return name_; }
    const char* Root() const { return root_; }
    // Cut to fit; roots are set at start-up.
    void SetRoot(const char* root);
    char Separator() const { return separator_; }
    u32 BufferSize() const { return bufferSize_; }

private:
    const char* name_;
    char root_[256] = {};
    char separator_;
    u32 bufferSize_;
};
