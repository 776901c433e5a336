/*
 * Carries a caller's path to a file object and keeps that object between runs. Run finds the
 * mount, closes the old object, drops it if its driver differs, makes a new one through the
 * virtual CreateObject when none is left, and opens it. Each kind of task differs mainly in the
 * driver operation its CreateObject calls. The typed accessors cast object_ without a check, so
 * whatever fills the slot must be of the task's kind.
 */
#include "core/files/file_task.h"

#include "core/shell/app.h"
#include "core/files/file_driver.h"
#include "core/files/file_error.h"
#include "core/files/file_find.h"
#include "core/files/file_path.h"
#include "core/files/file_system.h"
#include "core/files/stream.h"
#include "core/files/stream_write.h"

namespace {

// A failure with no object to record it on still honours "noassert".
void ReportWithoutObject(const char* path) {
    char qualifiers[FilePath::kQualifierSize];
    FilePath::Split(path, nullptr, qualifiers, sizeof(qualifiers));
    for (const char* word = qualifiers; *word;) {
        const char* w = word;
        const char* n = "noassert";
        while (*n && *w == *n) {
            ++w;
            ++n;
        }
        // The whole name must match: "noassert" and "noassert=1" silence the hook, "noasserts"
        // does not.
        if (*n == 0 && (*w == 0 || *w == '=')) return;
        while (*word) ++word;
        ++word;
    }
    if (App::readErrorHook) App::readErrorHook();
}

}  // namespace

FileTask::~FileTask() {
    if (object_) {
        // Closed first, because the base destructor of a file object does not call DoClose.
        object_->Close();
        delete object_;
    }
}

// error_ counts only while there is no object; once one exists, its own error is the answer.
u32 FileTask::Error() const { return object_ ? object_->Error() : error_; }

bool FileTask::Run(const char* path, u8 flags) {
    if (!path) path = "";
    FileDriver* mount = FileSystem::FindMount(path);
    if (object_) {
        object_->Close();
        // An object opens paths through its own driver's root: a path on
        // another mount needs a new object, or it would name another file.
        if (object_->Driver() != mount) {
            delete object_;
            object_ = nullptr;
        }
    }
    if (!object_) {
        if (!mount) {
            error_ = FileError::INVALID_DRIVE;
            ReportWithoutObject(path);
            return false;
        }
        // Null when the driver does not offer the operation or memory has run out; both end as
        // INVALID_ARGUMENT.
        object_ = CreateObject(*mount);
        if (!object_) {
            error_ = FileError::INVALID_ARGUMENT;
            ReportWithoutObject(path);
            return false;
        }
    }
    error_ = FileError::OK;
    object_->SetFlags(flags);
    return object_->Open(path);
}

// Without an object this is true before the first run and false after a run that could not make
// one.
bool FileTask::Close() { return object_ ? object_->Close() : error_ == FileError::OK; }

FileObject* FileReader::CreateObject(FileDriver& driver) { return driver.OpenRead(this); }
// The leading :: is needed because inside the class the name Stream means this method, not the
// type.
Stream* FileReader::Stream() const { return static_cast<::Stream*>(object_); }
bool FileReader::IsOpen() const { return object_ && object_->IsOpen(); }

FileObject* FileWriter::CreateObject(FileDriver& driver) { return driver.OpenWrite(this); }
WriteStream* FileWriter::Stream() const { return static_cast<WriteStream*>(object_); }
bool FileWriter::IsOpen() const { return object_ && object_->IsOpen(); }

// Run is called from this body, not from FileTask's constructor, where CreateObject is still pure
// virtual.
FindTask::FindTask(const char* path, u32 mode, u8 flags) : FileTask(mode) { Run(path, flags); }

bool FindTask::Run(const char* path, u8 flags) {
    if (!FileTask::Run(path, flags)) return false;
    // Set only after a successful open, since a failed run may leave no object to set it on.
    Find()->SetMode(mode_);
    return true;
}

const char* FindTask::Describe() const {
    return mode_ == FindObject::kFolders ? "Find directories matching" : "Find files matching";
}

FindObject* FindTask::Find() const { return static_cast<FindObject*>(object_); }

bool FindTask::Next(FindEntry* entry) { return object_ && object_->IsOpen() && Find()->Next(entry); }

FileObject* FindTask::CreateObject(FileDriver& driver) { return driver.OpenFind(this); }
FileObject* MakeDirectoryTask::CreateObject(FileDriver& driver) { return driver.OpenMakeDirectory(this); }
FileObject* RemoveTask::CreateObject(FileDriver& driver) { return driver.OpenDelete(this); }
FileObject* RemoveDirectoryTask::CreateObject(FileDriver& driver) { return driver.OpenRemoveDirectory(this); }
