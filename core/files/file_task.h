// File tasks: the handles callers hold instead of file objects. A task finds
// the path's mount, asks its driver for the right kind of object (the task
// is its owner), opens it, and later closes and deletes it. An archive
// member may put a decoder in the task's object slot in its own place, so
// callers always go through the task's current object.
//
//   FileReader reader;
//   if (reader.Open("data|tracks/oval.spline")) { u32 n = reader.Stream()->ReadU32(); ... }
//
// Running a task again closes its object and opens it on the new path; the
// object is reused when the new path is on the same mount.
//
// A path on an unknown mount fails with INVALID_DRIVE, a mount without the
// task's operation with INVALID_ARGUMENT; both go through the read-error
// hook like any other failure unless the path says "noassert".
#pragma once

#include "core/types.h"

class FileDriver;
class FileObject;
class FindObject;
class Stream;
class WriteStream;
struct FindEntry;

class FileTask {
public:
    explicit FileTask(u32 mode = 0) : mode_(mode) {}
    // Closes and deletes the object.
    virtual ~FileTask();
    FileTask(const FileTask&) = delete;
    FileTask& operator=(const FileTask&) = delete;

    // Makes the object on first use (or when the mount changed), else
    // closes it; then opens it on path. The flags byte is kept in the object.
    virtual bool Run(const char* path, u8 flags = 0);
    // Closes the object (kept for the next run); returns its result.
    bool Close();
    // The operation's name, for messages ("Reading", "Writing", ...).
    virtual const char* Describe() const = 0;

    // The current object; null before the first run or after a failure to
    // make one.
    FileObject* Object() const { return object_; }
    // The slot an archive member fills with the decoder it reads through.
    FileObject*& ObjectSlot() { return object_; }
    // The object's error, or why no object could be made.
    u32 Error() const;
    u32 Mode() const { return mode_; }

protected:
    // The driver operation of the task's kind.
    virtual FileObject* CreateObject(FileDriver& driver) = 0;

    FileObject* object_ = nullptr;
    u32 mode_;
    u32 error_ = 0;
};

// The reading task.
class FileReader : public FileTask {
public:
    FileReader() = default;
    // Opens path at once (Open's result is in IsOpen()).
    explicit FileReader(const char* path, u8 flags = 0) { Run(path, flags); }
    bool Open(const char* path, u8 flags = 0) { return Run(path, flags); }
    const char* Describe() const override { return "Reading"; }
    // The stream to read through; null before the first run.
    ::Stream* Stream() const;
    bool IsOpen() const;

protected:
    FileObject* CreateObject(FileDriver& driver) override;
};

// The writing task.
class FileWriter : public FileTask {
public:
    FileWriter() = default;
    explicit FileWriter(const char* path, u8 flags = 0) { Run(path, flags); }
    bool Open(const char* path, u8 flags = 0) { return Run(path, flags); }
    const char* Describe() const override { return "Writing"; }
    WriteStream* Stream() const;
    bool IsOpen() const;

protected:
    FileObject* CreateObject(FileDriver& driver) override;
};

// Directory searches: mode 0 lists files, 1 folders. To test whether a file
// exists: FindTask task("exe|velkor.cfg", 0, 1); task.Next(nullptr).
class FindTask : public FileTask {
public:
    explicit FindTask(u32 mode = 0) : FileTask(mode) {}
    FindTask(const char* path, u32 mode, u8 flags);
    // Opens and, when that succeeds, gives the object the task's mode.
    bool Run(const char* path, u8 flags = 0) override;
    // The open without setting the mode (the caller sets it).
    bool Create(const char* path, u8 flags = 0) { return FileTask::Run(path, flags); }
    const char* Describe() const override;
    FindObject* Find() const;
    // The next entry (entry may be null); false when there is none or the
    // search failed to open.
    bool Next(FindEntry* entry);

protected:
    FileObject* CreateObject(FileDriver& driver) override;
};

class MakeDirectoryTask : public FileTask {
public:
    const char* Describe() const override { return "Creating directory"; }

protected:
    FileObject* CreateObject(FileDriver& driver) override;
};

// Removes a file.
class RemoveTask : public FileTask {
public:
    const char* Describe() const override { return "Removing"; }

protected:
    FileObject* CreateObject(FileDriver& driver) override;
};

class RemoveDirectoryTask : public FileTask {
public:
    const char* Describe() const override { return "Removing directory"; }

protected:
    FileObject* CreateObject(FileDriver& driver) override;
};
