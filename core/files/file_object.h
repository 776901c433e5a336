// The root of every object a file driver makes: read and write streams,
// directory searches, and the one-shot operations (delete a file, make or
// remove a folder), which do their work when they are opened.
//
// Objects come from the calling thread's current memory level (Mem::Alloc)
// and are deleted by their owner, or by themselves on Close when
// delete-on-close is set.
//
// Filters (archive members, decompressors, checksums, the cache) open the
// path inside their own path as a child object through its own mount; the
// base DoOpen and DoClose do exactly that.
#pragma once

#include <cstddef>

#include "core/files/file_path.h"
#include "core/types.h"

class FileDriver;
class FileTask;

class FileObject {
public:
    // Objects live in the game's memory levels. A null result (memory
    // exhausted) makes the new-expression yield null.
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* block) noexcept;

    FileObject(FileDriver* driver, FileTask* owner);
    // Deletes the child object when there is one.
    virtual ~FileObject();
    FileObject(const FileObject&) = delete;
    FileObject& operator=(const FileObject&) = delete;

    // Closes first when open. With a driver the path is built through it
    // (root, tidied, qualifiers parsed); without one the path is taken as it
    // is and there are no qualifiers. Returns whether the object is open.
    bool Open(const char* path);
    // Nothing when not open; otherwise DoClose. Returns true when the error
    // is OK. Deletes the object when delete-on-close is set.
    virtual bool Close();
    // Creates the child a filter of this kind opens on driver: read streams
    // ask for OpenRead, write streams OpenWrite, and so on.
    virtual FileObject* CreateOnDriver(FileDriver& driver);

    // Records an error. A failure on an object without the qualifier
    // "noassert" goes to the read-error hook first, once it is installed.
    void SetError(u32 code);
    u32 Error() const { return error_; }
    bool IsOpen() const { return open_ != 0; }

    // 0 when the qualifier is absent; 1 when present without a value or
    // with an empty one; otherwise the value read as an integer as strtol
    // with base 0 reads it ("0x10" is 16).
    i32 HasQualifier(const char* name) const;
    const char* Qualifiers() const { return qualifiers_; }

    FileDriver* Driver() const { return driver_; }
    FileTask* Owner() const { return owner_; }
    void SetOwner(FileTask* owner) { owner_ = owner; }
    FileObject* Child() const { return child_; }
    void SetChild(FileObject* child) { child_ = child; }
    void SetDeleteOnClose(bool on) { deleteOnClose_ = on ? 1 : 0; }
    // The caller's flags byte from the task's run; it has no further effect.
    u8 Flags() const { return flags_; }
    void SetFlags(u8 flags) { flags_ = flags; }

protected:
    // Does the work of Open on the built path. The base version is the
    // filter open: an empty path does nothing; otherwise the child is made
    // on the path's mount and opened on the path, and a failing child hands
    // its error over and is deleted.
    virtual void DoOpen(const char* fullPath);
    // The base version closes the child (taking over its error when that
    // fails) and deletes it.
    virtual void DoClose();

    u8 deleteOnClose_ = 0;
    FileDriver* driver_;
    FileObject* child_ = nullptr;
    u32 error_ = 0;
    u8 open_ = 0;
    u8 flags_ = 0;
    char qualifiers_[FilePath::kQualifierSize] = {};
    FileTask* owner_;
};
