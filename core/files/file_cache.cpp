/*
 * Keeps whole files in memory on a doubly linked list and shares their bytes between users by
 * counting uses. The cache stream and AddRef both go through FindOrLoad, which returns a listed
 * record or reads the file and puts a new one at the head. It leaves the count alone, so the
 * caller must raise it at once. Release undoes one use and frees the record with the last, which
 * ends the life of the bytes that streams read from directly.
 */
#include "core/files/file_cache.h"

#include <cstring>
#include <new>

#include "core/files/file_driver.h"
#include "core/files/file_error.h"
#include "core/files/file_system.h"
#include "core/files/file_task.h"
#include "core/memory/memory_context.h"
#include "core/files/stream.h"
#include "core/text/utf8.h"

namespace {

struct Record {
    u8* bytes = nullptr;
    u32 size = 0;
    char name[256] = {};
    u32 uses = 0;
    Record* previous = nullptr;
    Record* next = nullptr;
};

Record* g_head = nullptr;

Record* Find(const char* name) {
    for (Record* r = g_head; r; r = r->next) {
        if (Utf8::CompareNoCase(r->name, name) == 0) return r;
    }
    return nullptr;
}

// The check for zero keeps the unsigned count from wrapping. With two uses, the first call only
// lowers the count and the second unlinks and frees. A record without a previous one is the head,
// so g_head moves on.
void Release(Record* record) {
    if (!record || record->uses == 0) return;
    if (--record->uses > 0) return;
    if (record->previous) {
        record->previous->next = record->next;
    } else {
        g_head = record->next;
    }
    if (record->next) record->next->previous = record->previous;
    Mem::Free(record->bytes);
    record->~Record();
    Mem::Free(record);
}

// The record of name, loaded when there is none yet; null with *error set
// when the file cannot be read whole.
Record* FindOrLoad(const char* name, u32* error) {
    if (Record* found = Find(name)) return found;
    // The name needs room for its end mark: 255 bytes fit, 256 are refused.
    if (std::strlen(name) >= sizeof(Record::name)) {
        *error = FileError::INVALID_ARGUMENT;
        return nullptr;
    }
    FileReader reader;
    if (!reader.Open(name)) {
        *error = reader.Error() != FileError::OK ? reader.Error() : FileError::UNKNOWN_ERROR;
        return nullptr;
    }
    Stream* stream = reader.Stream();
    const u64 size = stream->Size();
    if (size > 0xFFFFFFF0ull) {
        *error = FileError::OUT_OF_MEMORY;
        return nullptr;
    }
    void* block = Mem::Alloc(sizeof(Record));
    // An empty file still gets a one-byte block, so its bytes pointer is not null and a null here
    // can only mean failure.
    u8* bytes = static_cast<u8*>(Mem::Alloc(size ? size_t(size) : 1));
    if (!block || !bytes) {
        Mem::Free(block);
        Mem::Free(bytes);
        *error = FileError::OUT_OF_MEMORY;
        return nullptr;
    }
    if (stream->Read(bytes, u32(size)) != size) {
        *error = stream->Error() != FileError::OK ? stream->Error() : FileError::END_OF_FILE;
        Mem::Free(block);
        Mem::Free(bytes);
        return nullptr;
    }
    // Built and linked only after the whole read has succeeded, so the failure paths above have
    // just two raw blocks to free and the list never holds a half-loaded file.
    Record* record = new (block) Record();
    record->bytes = bytes;
    record->size = u32(size);
    std::memcpy(record->name, name, std::strlen(name) + 1);
    record->next = g_head;
    if (g_head) g_head->previous = record;
    g_head = record;
    return record;
}

// Reads a cached file: its bytes are the stream's only buffer.
class CacheStream : public Stream {
public:
    using Stream::Stream;
    // A base destructor cannot reach this class's DoClose, so the use is given back here.
    ~CacheStream() override { Drop(); }

protected:
    void DoOpen(const char* fullPath) override {
        Drop();
        ResetPositions(0);
        u32 error = FileError::OK;
        Record* record = FindOrLoad(fullPath, &error);
        if (!record) {
            SetError(error);
            return;
        }
        ++record->uses;
        record_ = record;
        // Borrowed bytes: the buffer owns no block.
        a_ = StreamBuffer{record->bytes, nullptr, record->size, record->size};
        current_ = &a_;
        cursor_ = 0;
        end_ = record->size;
        remaining_ = 0;
    }
    void DoClose() override { Drop(); }

private:
    // Can run repeatedly: record_ is null after the first pass and Release ignores null. The
    // buffer is cleared as well because Release may free the bytes it points to.
    void Drop() {
        a_ = StreamBuffer{};
        current_ = nullptr;
        cursor_ = 0;
        end_ = 0;
        remaining_ = 0;
        Release(record_);
        record_ = nullptr;
    }

    Record* record_ = nullptr;
};

// The buffer size is 0 because the stream reads the record's own bytes. Only OpenRead is offered;
// the other operations keep the base driver's null.
class CacheDriver : public FileDriver {
public:
    CacheDriver() : FileDriver("cache", '/', 0) {}
    FileObject* OpenRead(FileTask* owner) override { return new CacheStream(this, owner); }
};

CacheDriver g_cacheDriver;
const bool g_cacheDriverProvided = (FileCache::ProvideDriver(), true);

}  // namespace

namespace FileCache {

u32 AddRef(const char* name) {
    if (!name) return FileError::INVALID_ARGUMENT;
    u32 error = FileError::OK;
    Record* record = FindOrLoad(name, &error);
    if (!record) return error;
    ++record->uses;
    return FileError::OK;
}

bool ReleaseByName(const char* name) {
    Record* record = name ? Find(name) : nullptr;
    if (!record) return false;
    Release(record);
    return true;
}

void FlushAll() {
    // Each pass takes one use from the head, so a record with three uses stays there for three
    // passes.
    while (g_head) {
        Record* head = g_head;
        // A record nobody holds any more (loaded by a failed open) goes too.
        if (head->uses == 0) head->uses = 1;
        Release(head);
    }
}

u32 Count() {
    u32 n = 0;
    for (Record* r = g_head; r; r = r->next) ++n;
    return n;
}

u32 UseCount(const char* name) {
    const Record* r = name ? Find(name) : nullptr;
    return r ? r->uses : 0;
}

// Does not raise the use count: the pointer holds only while the record lives. An empty file gives
// size 0 with a pointer that is not null, unlike an absent one.
const u8* Bytes(const char* name, u32* size) {
    const Record* r = name ? Find(name) : nullptr;
    if (size) *size = r ? r->size : 0;
    return r ? r->bytes : nullptr;
}

void ProvideDriver() { FileSystem::Provide(&g_cacheDriver); }

}  // namespace FileCache
