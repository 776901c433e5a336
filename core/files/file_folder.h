// The folder drivers: mounts over a real folder ("data", "exe", "save", ...)
// and the C-library driver "stdio" over the program folder.
//
// Reads go through one buffer of the driver's size with positional reads;
// the system's read-ahead (asked for on open) overlaps the disk with the
// caller's work on the buffer. Writes truncate unless the qualifier "a"
// (append) is given; "t" (text mode) changes nothing here.
#pragma once

#include "core/files/file_driver.h"

class FolderDriver : public FileDriver {
public:
    FolderDriver(const char* name, u32 bufferSize) : FileDriver(name, '/', bufferSize) {}

    FileObject* OpenRead(FileTask* owner) override;
    FileObject* OpenWrite(FileTask* owner) override;
    FileObject* OpenFind(FileTask* owner) override;
    FileObject* OpenDelete(FileTask* owner) override;
    FileObject* OpenMakeDirectory(FileTask* owner) override;
    FileObject* OpenRemoveDirectory(FileTask* owner) override;
    u32 Rename(const char* fullFrom, const char* fullTo) override;
    bool ServesFolder() const override { return true; }
};

// Streams through the C library; its searches fill only the entry's name.
class StdioDriver : public FolderDriver {
public:
    StdioDriver(const char* name, u32 bufferSize) : FolderDriver(name, bufferSize) {}

    FileObject* OpenRead(FileTask* owner) override;
    FileObject* OpenWrite(FileTask* owner) override;
    FileObject* OpenFind(FileTask* owner) override;
};
