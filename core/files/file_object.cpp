/*
 * Runs the open and close cycle shared by the objects that file drivers make. Open turns the given
 * path into a full one, hands it to the virtual DoOpen and judges the outcome by error_ alone, so
 * a DoOpen reports failure through SetError. Close calls DoClose only after a successful open; a
 * failed DoOpen must release what it took or leave that to the destructor. The base DoOpen and
 * DoClose pass the cycle on to a child object.
 */
#include "core/files/file_object.h"

#include <cstdlib>
#include <cstring>

#include "core/shell/app.h"
#include "core/files/file_driver.h"
#include "core/files/file_error.h"
#include "core/files/file_system.h"
#include "core/memory/memory_context.h"

void* FileObject::operator new(size_t size) noexcept { return Mem::Alloc(size); }
void FileObject::operator delete(void* block) noexcept { Mem::Free(block); }

FileObject::FileObject(FileDriver* driver, FileTask* owner) : driver_(driver), owner_(owner) {}

FileObject::~FileObject() { delete child_; }

bool FileObject::Open(const char* path) {
    if (open_) Close();
    if (!path) path = "";
    char full[FilePath::kPathSize];
    error_ = FileError::OK;
    u32 built = FileError::OK;
    if (driver_) {
        built = driver_->BuildPath(path, full, sizeof(full), qualifiers_, sizeof(qualifiers_));
    } else {
        qualifiers_[0] = 0;
        const size_t n = std::strlen(path);
        // 255 characters and the terminator just fit; a longer path fails instead of being cut,
        // since a cut path could name another file.
        if (n < sizeof(full)) {
            std::memcpy(full, path, n + 1);
        } else {
            built = FileError::INVALID_ARGUMENT;
        }
    }
    if (built != FileError::OK) {
        SetError(built);
        return false;
    }
    DoOpen(full);
    open_ = error_ == FileError::OK ? 1 : 0;
    return open_ != 0;
}

bool FileObject::Close() {
    if (!open_) return error_ == FileError::OK;
    DoClose();
    open_ = 0;
    // The result is taken before the delete, after which error_ can no longer be read.
    const bool ok = error_ == FileError::OK;
    if (deleteOnClose_) delete this;
    return ok;
}

FileObject* FileObject::CreateOnDriver(FileDriver&) { return nullptr; }

void FileObject::SetError(u32 code) {
    if (code != FileError::OK && !HasQualifier("noassert") && App::readErrorHook) App::readErrorHook();
    error_ = code;
}

i32 FileObject::HasQualifier(const char* name) const {
    if (!name) return 0;
    const size_t length = std::strlen(name);
    for (const char* word = qualifiers_; *word; word += std::strlen(word) + 1) {
        if (std::strncmp(word, name, length) != 0) continue;
        // A matching prefix is not enough: a search for "a" meets "append", finds 'p' after the
        // match and goes on to the next word.
        if (word[length] == 0) return 1;
        if (word[length] != '=') continue;
        const char* value = word + length + 1;
        if (*value == 0) return 1;
        return i32(std::strtol(value, nullptr, 0));
    }
    return 0;
}

void FileObject::DoOpen(const char* fullPath) {
    if (!fullPath || !*fullPath) return;
    FileDriver* mount = FileSystem::FindMount(fullPath);
    FileObject* child = mount ? CreateOnDriver(*mount) : nullptr;
    if (!child) {
        SetError(mount ? FileError::INVALID_ARGUMENT : FileError::INVALID_DRIVE);
        return;
    }
    child_ = child;
    if (!child->Open(fullPath)) {
        SetError(child->Error());
        delete child;
        child_ = nullptr;
    }
}

void FileObject::DoClose() {
    if (!child_) return;
    FileObject* child = child_;
    child_ = nullptr;
    const bool selfDeleting = child->deleteOnClose_ != 0;
    if (!child->Close()) SetError(child->Error());
    if (!selfDeleting) delete child;
}
