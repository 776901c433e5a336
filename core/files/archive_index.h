// The index of a ".ark" archive, as read from the file. All integers are u32
// little-endian; offsets are from the index's first byte:
//   header: hashed count, hashed table offset, named count, named table offset
//   hashed entries, 16 bytes: method, data offset, data size, name hash;
//     sorted by hash ascending (unsigned), one entry per hash
//   named entries, 16 bytes: method, data offset, data size, name offset
//     (a zero-ended string in the index); sorted by Utf8::CompareNoCase
//   the names.
// A member's data offset is a position in the archive's shared stream.
//
// The index is checked whole before use: tables and names inside the index,
// names ended, known methods, tables in order, members inside the stream.
#pragma once

#include "core/types.h"

struct ArchiveEntry {
    u32 method = 0;
    u32 offset = 0;
    u32 size = 0;
};

class ArchiveIndex {
public:
    static constexpr u32 kHeaderSize = 16;
    static constexpr u32 kEntrySize = 16;

    // h = h * 31 + c over the bytes of name, c taken as a signed char with
    // "A".."Z" lowered (so "AB" hashes as "ab" = 3105, and 0xE9 adds -23).
    static u32 HashName(const char* name);

    // Checks bytes[0..size) as an index whose members lie in a stream of
    // streamSize bytes, and takes it on (the bytes are not copied: they must
    // outlive the index). False when anything is out of place.
    bool Relocate(const u8* bytes, u32 size, u64 streamSize);

    // The member named name (the file name without folders): the hashed
    // table by hash first, then the named table; false when it is in neither.
    bool Find(const char* name, ArchiveEntry* entry) const;

    u32 HashedCount() const { return hashedCount_; }
    u32 NamedCount() const { return namedCount_; }
    // The name of named entry i (i < NamedCount()).
    const char* NameAt(u32 i) const;
    ArchiveEntry NamedAt(u32 i) const;

private:
    const u8* bytes_ = nullptr;
    u32 size_ = 0;
    const u8* hashed_ = nullptr;
    u32 hashedCount_ = 0;
    const u8* named_ = nullptr;
    u32 namedCount_ = 0;
};
