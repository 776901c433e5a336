// Directory searches: a find object opened on "folder/pattern" ("*" and "?"
// wildcards) lists the matching files (mode 0) or folders (mode 1), never
// "." or "..", nor hidden entries, nor names that a path could not name back
// (too long, or holding a "\", which a path reads as a separator).
#pragma once

#include "core/files/file_object.h"
#include "core/types.h"

struct FindEntry {
    // The folder part of the search path followed by the found name.
    char name[256];
    // Where the found name starts in name.
    u32 nameOffset;
    // 100-nanosecond units since 1601 (0 from the stdio driver, which
    // fills only the name).
    u64 creationTime;
    u64 lastWriteTime;
    u64 lastAccessTime;
    u64 size;
};

class FindObject : public FileObject {
public:
    static constexpr u32 kFiles = 0;
    static constexpr u32 kFolders = 1;

    FindObject(FileDriver* driver, FileTask* owner) : FileObject(driver, owner) {}
    FileObject* CreateOnDriver(FileDriver& driver) override;

    // The next entry of the search, written to entry when it is not null;
    // false when there are no more (or the search did not open).
    virtual bool Next(FindEntry* entry);

    u32 Mode() const { return mode_; }
    void SetMode(u32 mode) { mode_ = mode; }

protected:
    u32 mode_ = kFiles;
};
