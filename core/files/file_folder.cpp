// The folder driver's objects: reader, writer, search and the one-shot
// operations, over the platform's file layer.
#include "core/files/file_folder.h"

#include <cstring>

#include "core/files/file_error.h"
#include "core/files/file_find.h"
#include "core/files/stream.h"
#include "core/files/stream_write.h"
#include "platform/files.h"

// Makes the same kind of object on another driver, with no owning task. The result is null when
// that driver offers no searches.
FileObject* FindObject::CreateOnDriver(FileDriver& driver) { return driver.OpenFind(nullptr); }

// The base search is always empty; a driver's own find class overrides this to list something.
bool FindObject::Next(FindEntry*) { return false; }

namespace {

class FolderReader : public Stream {
public:
    FolderReader(FileDriver* driver, FileTask* owner) : Stream(driver, owner) { directReads_ = true; }
    // The base destructor cannot call this class's DoClose, so a reader destroyed while open
    // closes its handle here. The handle is -1 when nothing is open.
    ~FolderReader() override { Plat::Close(handle_); }

    bool DeviceSeek(u64) override { return handle_ >= 0; }  // reads are positional
    // Reads at an explicit offset instead of a system file position, which is why DeviceSeek has
    // nothing to move. With end_ at 8192, a count of 4096 fetches bytes 8192 to 12287.
    bool DeviceRead(void* buffer, u32 count) override {
        // The device position is always the end of what was loaded.
        const u32 status = Plat::ReadAt(handle_, buffer, count, end_);
        if (status != FileError::OK) {
            SetError(status);
            return false;
        }
        return true;
    }

protected:
    void DoOpen(const char* fullPath) override {
        ResetPositions(0);
        if (!AllocBuffer(driver_->BufferSize())) return;
        u64 size = 0;
        const u32 status = Plat::OpenRead(fullPath, &handle_, &size);
        if (status != FileError::OK) {
            SetError(status);
            return;
        }
        // The real size is set only once the file is open; until then the stream has length 0, so
        // a failed open leaves nothing to read.
        ResetPositions(size);
    }
    void DoClose() override {
        Plat::Close(handle_);
        handle_ = -1;
    }

private:
    int handle_ = -1;
};

class FolderWriter : public WriteStream {
public:
    FolderWriter(FileDriver* driver, FileTask* owner) : WriteStream(driver, owner) {}
    ~FolderWriter() override { Plat::Close(handle_); }

    // The platform status is recorded unchanged, which relies on its numbers matching the
    // FileError codes.
    bool DeviceWrite(const void* buffer, u32 count) override {
        const u32 status = Plat::Write(handle_, buffer, count);
        if (status != FileError::OK) {
            SetError(status);
            return false;
        }
        return true;
    }

protected:
    void DoOpen(const char* fullPath) override {
        if (!AllocBuffer(driver_->BufferSize())) return;
        const u32 status = Plat::OpenWrite(fullPath, HasQualifier("a") != 0, &handle_);
        if (status != FileError::OK) SetError(status);
    }
    void DoClose() override {
        const u32 status = Plat::Close(handle_);
        handle_ = -1;
        // Closing can itself report a failure, which is kept only if no error came earlier, so the
        // first cause is not overwritten.
        if (status != FileError::OK && error_ == FileError::OK) SetError(status);
    }

private:
    int handle_ = -1;
};

class FolderFind : public FindObject {
public:
    FolderFind(FileDriver* driver, FileTask* owner, bool nameOnly) : FindObject(driver, owner), nameOnly_(nameOnly) {}
    ~FolderFind() override { Plat::FindClose(search_); }

    // Walks the platform's search until an entry passes the filters. Opening has already fetched
    // the first entry into data_, so first_ makes the loop examine it before asking for another;
    // without that the first match would be lost. When entries run out the search is closed and
    // nulled, and later calls return false at once.
    bool Next(FindEntry* entry) override {
        if (!search_) return false;
        for (;;) {
            if (first_) {
                first_ = false;
            } else if (!Plat::FindNext(search_, &data_)) {
                Plat::FindClose(search_);
                search_ = nullptr;
                return false;
            }
            if (data_.hidden) continue;  // also "." and ".."
            // The mode is looked at for each entry, not on opening: mode 0 skips folders and mode
            // 1 skips files.
            if (data_.folder != (mode_ == kFolders)) continue;
            const size_t n = std::strlen(data_.name);
            // Leaves room for the end mark: a folder part of 250 bytes takes a name of 5 (255 in
            // all) but not one of 6.
            if (folderLength_ + n >= sizeof(entry->name)) continue;  // cannot be named whole
            // A path reads "\" as a folder separator: such a name, put back
            // into a path, would name something else, so it is not listed.
            if (std::memchr(data_.name, '\\', n)) continue;
            if (entry) Fill(entry, n);
            return true;
        }
    }

protected:
    void DoOpen(const char* fullPath) override {
        // Opening again drops the search still held from before.
        Plat::FindClose(search_);
        search_ = nullptr;
        const char* slash = std::strrchr(fullPath, '/');
        folderLength_ = slash ? size_t(slash + 1 - fullPath) : 0;
        std::memcpy(folder_, fullPath, folderLength_);
        const u32 status = Plat::FindFirst(fullPath, &search_, &data_);
        if (status != FileError::OK) {
            SetError(status);
            return;
        }
        first_ = true;
    }
    void DoClose() override {
        Plat::FindClose(search_);
        search_ = nullptr;
    }

private:
    // Expects the caller to have checked that folder and name fit. For "data/cards/" and "a.cfg"
    // it copies 11 bytes, then 6 with the end mark, and sets nameOffset to 11. Clearing the entry
    // first is what leaves the times and size at 0 for a name-only search.
    void Fill(FindEntry* entry, size_t nameLength) const {
        std::memset(entry, 0, sizeof(*entry));
        std::memcpy(entry->name, folder_, folderLength_);
        std::memcpy(entry->name + folderLength_, data_.name, nameLength + 1);
        entry->nameOffset = u32(folderLength_);
        if (nameOnly_) return;
        entry->creationTime = data_.creationTime;
        entry->lastWriteTime = data_.writeTime;
        entry->lastAccessTime = data_.accessTime;
        entry->size = data_.size;
    }

    bool nameOnly_;
    bool first_ = false;
    Plat::FindHandle* search_ = nullptr;
    // The entry last fetched, by opening or by Next; Fill reads from it.
    Plat::FindData data_{};
    char folder_[256] = {};
    size_t folderLength_ = 0;
};

// Delete, make folder, remove folder: the work is done by opening.
class FolderOneShot : public FileObject {
public:
    enum Kind { kDelete, kMakeFolder, kRemoveFolder };
    FolderOneShot(FileDriver* driver, FileTask* owner, Kind kind) : FileObject(driver, owner), kind_(kind) {}

    // Picks the open call that matches this object's kind, so the operation stays the same on the
    // other driver. Here and in DoOpen, the default case stands for kRemoveFolder: a new kind
    // needs its own case in both, or it would remove a folder.
    FileObject* CreateOnDriver(FileDriver& driver) override {
        switch (kind_) {
        case kDelete: return driver.OpenDelete(nullptr);
        case kMakeFolder: return driver.OpenMakeDirectory(nullptr);
        default: return driver.OpenRemoveDirectory(nullptr);
        }
    }

protected:
    // The operation is finished when this returns, and its outcome is found only in the object's
    // error.
    void DoOpen(const char* fullPath) override {
        u32 status;
        switch (kind_) {
        case kDelete: status = Plat::DeleteFile(fullPath); break;
        case kMakeFolder: status = Plat::MakeFolder(fullPath); break;
        default: status = Plat::RemoveFolder(fullPath); break;
        }
        if (status != FileError::OK) SetError(status);
    }
    // Nothing is held open after the operation, so there is nothing to release.
    void DoClose() override {}

private:
    Kind kind_;
};

}  // namespace

// These hand out unopened objects; no file or folder is touched until the object is opened.
FileObject* FolderDriver::OpenRead(FileTask* owner) { return new FolderReader(this, owner); }
FileObject* FolderDriver::OpenWrite(FileTask* owner) { return new FolderWriter(this, owner); }
FileObject* FolderDriver::OpenFind(FileTask* owner) { return new FolderFind(this, owner, false); }
FileObject* FolderDriver::OpenDelete(FileTask* owner) { return new FolderOneShot(this, owner, FolderOneShot::kDelete); }
FileObject* FolderDriver::OpenMakeDirectory(FileTask* owner) {
    return new FolderOneShot(this, owner, FolderOneShot::kMakeFolder);
}
FileObject* FolderDriver::OpenRemoveDirectory(FileTask* owner) {
    return new FolderOneShot(this, owner, FolderOneShot::kRemoveFolder);
}
// Takes full paths, already built with the root, and passes the platform's status back as the
// error code.
u32 FolderDriver::Rename(const char* fullFrom, const char* fullTo) { return Plat::Rename(fullFrom, fullTo); }

// Same search as the folder driver's, with the name-only flag set so that Fill stops after the
// name.
FileObject* StdioDriver::OpenFind(FileTask* owner) { return new FolderFind(this, owner, true); }
