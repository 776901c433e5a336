#include "core/files/archive.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string_view>

#include "core/files/archive_decoder.h"
#include "core/files/archive_index.h"
#include "core/files/file_driver.h"
#include "core/files/file_error.h"
#include "core/files/file_system.h"
#include "core/files/file_task.h"
#include "core/files/le_bytes.h"
#include "core/memory/memory_context.h"
#include "core/files/stream.h"

namespace {

constexpr u32 kMemberBuffer = 4096;
// An index larger than this is taken for a corrupt size word.
constexpr u32 kMaxIndexSize = 64u << 20;

// One opened archive: its index and the stream its members are read from.
struct Loaded {
    char name[256];
    u8* indexBytes = nullptr;
    ArchiveIndex index;
    Stream* shared = nullptr;  // the file, or the index method's decoder over it
    u32 members = 0;
    Loaded* next = nullptr;
};

// The main archive (kept between member opens) and the second ones, loaded
// while the main one had members open, or let go by FreeIndex while it had;
// each of those goes with its last member.
Loaded* g_main = nullptr;
Loaded* g_others = nullptr;
bool g_keep = true;

void Destroy(Loaded* archive) {
    if (!archive) return;
    delete archive->shared;  // a decoder takes the file with it
    Mem::Free(archive->indexBytes);
    archive->~Loaded();
    Mem::Free(archive);
}

void Unlink(Loaded* archive) {
    for (Loaded** link = &g_others; *link; link = &(*link)->next) {
        if (*link == archive) {
            *link = archive->next;
            return;
        }
    }
}

// Reads the archive at path (which carries "noassert": the member that
// asked reports the failure). Null with *error set on failure.
Loaded* Load(const char* path, u32* error) {
    void* block = Mem::Alloc(sizeof(Loaded));
    if (!block) {
        *error = FileError::OUT_OF_MEMORY;
        return nullptr;
    }
    Loaded* archive = new (block) Loaded();
    std::strncpy(archive->name, path, sizeof(archive->name) - 1);
    archive->name[sizeof(archive->name) - 1] = 0;

    auto fail = [&](u32 code) {
        *error = code;
        Destroy(archive);
        return nullptr;
    };
    FileDriver* mount = FileSystem::FindMount(path);
    if (!mount) return fail(FileError::INVALID_DRIVE);
    Stream* file = static_cast<Stream*>(mount->OpenRead(nullptr));
    if (!file) return fail(FileError::INVALID_ARGUMENT);
    if (!file->Open(path)) {
        const u32 code = file->Error();
        delete file;
        return fail(code);
    }
    u8 word[4];
    if (file->Read(word, 4) != 4) {
        delete file;
        return fail(FileError::UNKNOWN_ERROR);
    }
    const u32 method = LeBytes::LoadU32(word);
    if (method > Archive::kLzhuf) {
        delete file;
        return fail(FileError::UNKNOWN_ERROR);
    }
    Stream* shared = Archive::CreateDecoder(file, method, true, file->Qualifiers());
    if (!shared) {
        delete file;
        return fail(FileError::OUT_OF_MEMORY);
    }
    archive->shared = shared;
    if (!shared->IsOpen()) return fail(FileError::UNKNOWN_ERROR);

    // Positions of the members count from the shared stream's start.
    const u64 streamSize = shared->Tell() + shared->Size();
    if (shared->Read(word, 4) != 4) return fail(FileError::UNKNOWN_ERROR);
    const u32 indexSize = LeBytes::LoadU32(word);
    if (indexSize > kMaxIndexSize || indexSize > shared->Size()) return fail(FileError::UNKNOWN_ERROR);
    archive->indexBytes = static_cast<u8*>(Mem::Alloc(indexSize ? indexSize : 1));
    if (!archive->indexBytes) return fail(FileError::OUT_OF_MEMORY);
    if (shared->Read(archive->indexBytes, indexSize) != indexSize) return fail(FileError::UNKNOWN_ERROR);
    if (!archive->index.Relocate(archive->indexBytes, indexSize, streamSize)) return fail(FileError::UNKNOWN_ERROR);
    return archive;
}

void FreeMain() {
    if (!g_main) return;
    if (g_main->members == 0) {
        Destroy(g_main);
    } else {
        // Still read from: it goes with its last member.
        g_main->next = g_others;
        g_others = g_main;
    }
    g_main = nullptr;
}

// The archive at path, loaded or found, with one more member on it.
Loaded* Acquire(const char* path, u32* error) {
    Loaded* found = nullptr;
    if (g_main && std::strcmp(g_main->name, path) == 0) found = g_main;
    for (Loaded* o = g_others; o && !found; o = o->next) {
        if (std::strcmp(o->name, path) == 0) found = o;
    }
    if (!found) {
        if (g_main && g_main->members > 0) {
            // The main archive is being read: this one gets a stream of its own.
            found = Load(path, error);
            if (!found) return nullptr;
            found->next = g_others;
            g_others = found;
        } else {
            FreeMain();
            found = Load(path, error);
            if (!found) return nullptr;
            g_main = found;
        }
    }
    ++found->members;
    return found;
}

void Release(Loaded* archive) {
    if (!archive || archive->members == 0) return;
    if (--archive->members > 0) return;
    if (archive == g_main) {
        if (!g_keep) FreeMain();
        return;
    }
    Unlink(archive);
    Destroy(archive);
}

// "data|tracks/oval" + ".ark", with "noassert" among the mount's qualifiers.
bool ArchivePath(const char* fullPath, size_t folderLength, char* out, size_t outSize) {
    const char* bar = static_cast<const char*>(std::memchr(fullPath, '|', folderLength));
    std::string_view head(fullPath, bar ? size_t(bar - fullPath) : 0);
    std::string_view tail(fullPath + head.size(), folderLength - head.size());
    char text[512];
    int n = 0;
    if (!bar) {
        n = std::snprintf(text, sizeof(text), "%.*s.ark", int(tail.size()), tail.data());
    } else if (const size_t paren = head.find('('); paren != std::string_view::npos) {
        n = std::snprintf(text, sizeof(text), "%.*snoassert,%.*s%.*s.ark", int(paren + 1), head.data(),
                          int(head.size() - paren - 1), head.data() + paren + 1, int(tail.size()), tail.data());
    } else {
        n = std::snprintf(text, sizeof(text), "%.*s(noassert)%.*s.ark", int(head.size()), head.data(),
                          int(tail.size()), tail.data());
    }
    if (n < 0 || size_t(n) >= outSize) return false;
    std::memcpy(out, text, size_t(n) + 1);
    return true;
}

class ArchiveMember : public Stream {
public:
    ArchiveMember(FileDriver* driver, FileTask* owner) : Stream(driver, owner) { directReads_ = true; }
    ~ArchiveMember() override {
        delete view_;
        view_ = nullptr;
        Release(archive_);
    }

    bool DeviceSeek(u64) override { return true; }  // reads are positional

    bool DeviceRead(void* buffer, u32 count) override {
        // Every member reads at its own position: the shared stream is moved
        // back there when another member moved it.
        Stream* source = view_ ? view_ : archive_ ? archive_->shared : nullptr;
        if (!source) {
            SetError(FileError::INVALID_ARGUMENT);
            return false;
        }
        const u64 want = (view_ ? 0 : start_) + end_;
        if (source->Tell() != want && !source->Seek(i64(want), false)) {
            SetError(source->Error() != FileError::OK ? source->Error() : FileError::UNKNOWN_ERROR);
            return false;
        }
        if (source->Read(buffer, count) != count) {
            SetError(source->Error() != FileError::OK ? source->Error() : FileError::END_OF_FILE);
            return false;
        }
        return true;
    }

protected:
    void DoOpen(const char* fullPath) override {
        ResetPositions(0);
        // The archive is the folder, the member the file name.
        const char* bar = std::strrchr(fullPath, '|');
        const char* path = bar ? bar + 1 : fullPath;
        const char* separator = nullptr;
        for (const char* p = path; *p; ++p) {
            if (*p == '/' || *p == '\\') separator = p;
        }
        if (!separator || !separator[1]) {
            SetError(FileError::FILE_NOT_FOUND);
            return;
        }
        char archivePath[256];
        if (!ArchivePath(fullPath, size_t(separator - fullPath), archivePath, sizeof(archivePath))) {
            SetError(FileError::INVALID_ARGUMENT);
            return;
        }
        u32 error = FileError::OK;
        Loaded* archive = Acquire(archivePath, &error);
        if (!archive) {
            SetError(error);
            return;
        }
        ArchiveEntry entry;
        if (!archive->index.Find(separator + 1, &entry)) {
            Release(archive);
            SetError(FileError::FILE_NOT_FOUND);
            return;
        }
        if (!AllocBuffer(kMemberBuffer)) {
            Release(archive);
            return;
        }
        archive_ = archive;
        start_ = entry.offset;
        ResetPositions(entry.size);
        if (entry.method == Archive::kStored) return;

        if (owner_) {
            // The task reads unpacked bytes through a decoder put in its slot.
            Stream* decoder = Archive::CreateDecoder(this, entry.method, false, qualifiers_);
            if (!TakeDecoder(decoder)) return;
            slotDecoder_ = decoder;
            owner_->ObjectSlot() = decoder;
            return;
        }
        // No task to hand a decoder to: read through one over a raw member.
        ArchiveMember* raw = new ArchiveMember(driver_, nullptr);
        if (!raw) {
            Fail(FileError::OUT_OF_MEMORY);
            return;
        }
        std::memcpy(raw->qualifiers_, qualifiers_, sizeof(qualifiers_));
        raw->archive_ = archive;
        ++archive->members;
        raw->start_ = start_;
        raw->a_ = a_;  // the buffer moves over
        a_ = StreamBuffer{};
        raw->current_ = &raw->a_;
        raw->ResetPositions(entry.size);
        raw->open_ = 1;
        Stream* decoder = Archive::CreateDecoder(raw, entry.method, true, qualifiers_);
        if (!decoder) delete raw;
        if (!TakeDecoder(decoder)) return;
        view_ = decoder;
        if (!AllocBuffer(kMemberBuffer)) {
            Fail(error_);
            return;
        }
        ResetPositions(decoder->Size());
    }

    void DoClose() override {
        if (view_) {
            view_->Close();
            delete view_;
            view_ = nullptr;
        }
        if (slotDecoder_ && owner_ && owner_->ObjectSlot() == slotDecoder_) {
            // The decoder goes when its close is done; the task gets the
            // member back for its next run.
            slotDecoder_->SetChild(nullptr);
            slotDecoder_->SetDeleteOnClose(true);
            owner_->ObjectSlot() = this;
        }
        slotDecoder_ = nullptr;
        Release(archive_);
        archive_ = nullptr;
    }

private:
    // Drops what the open took and records code.
    void Fail(u32 code) {
        delete view_;
        view_ = nullptr;
        Release(archive_);
        archive_ = nullptr;
        SetError(code);
    }

    bool TakeDecoder(Stream* decoder) {
        if (!decoder) {
            Fail(FileError::OUT_OF_MEMORY);
            return false;
        }
        if (!decoder->IsOpen()) {
            const u32 code = decoder->Error();
            delete decoder;
            Fail(code != FileError::OK ? code : FileError::UNKNOWN_ERROR);
            return false;
        }
        return true;
    }

    Loaded* archive_ = nullptr;
    u64 start_ = 0;
    Stream* slotDecoder_ = nullptr;  // the decoder this member put in its task's slot
    Stream* view_ = nullptr;         // the decoder this member reads through itself
};

class ArchiveDriver : public FileDriver {
public:
    ArchiveDriver() : FileDriver("", '/', 0) {}
    FileObject* OpenRead(FileTask* owner) override { return new ArchiveMember(this, owner); }
};

ArchiveDriver g_archiveDriver;
const bool g_archiveDriverProvided = (Archive::ProvideDriver(), true);

}  // namespace

namespace Archive {

void SetKeepIndex(i32 keep) {
    FreeIndex();
    g_keep = keep != 0;
}

bool KeepIndex() { return g_keep; }

void FreeIndex() { FreeMain(); }

const char* LoadedName() { return g_main ? g_main->name : ""; }

u32 LoadedCount() {
    u32 n = g_main ? 1 : 0;
    for (Loaded* o = g_others; o; o = o->next) ++n;
    return n;
}

u32 OpenMembers() {
    u32 n = g_main ? g_main->members : 0;
    for (Loaded* o = g_others; o; o = o->next) n += o->members;
    return n;
}

FileDriver& Driver() { return g_archiveDriver; }
void ProvideDriver() { FileSystem::Provide(&g_archiveDriver); }

}  // namespace Archive
