/*
 * Checks an archive index held in memory and looks members up directly in its bytes. Relocate
 * validates the hashed and the named table and then keeps pointers into the caller's buffer, so
 * that buffer must stay in place while the object is used. Find tries the hashed table first and
 * the named one second, and both binary searches depend on the order Relocate has checked.
 */
#include "core/files/archive_index.h"

#include "core/files/le_bytes.h"
#include "core/text/utf8.h"

namespace {

// A table of count entries at offset lies inside the index.
bool TableFits(u32 offset, u32 count, u32 size) {
    // The sum is taken in 64 bits, so a huge count or offset cannot wrap round to a small value
    // and pass.
    return u64(offset) + u64(count) * ArchiveIndex::kEntrySize <= size && offset >= ArchiveIndex::kHeaderSize;
}

}  // namespace

u32 ArchiveIndex::HashName(const char* name) {
    u32 h = 0;
    for (const char* p = name; *p; ++p) {
        // Only ASCII letters are folded, so "Ab" and "ab" both give 97 * 31 + 98 = 3105. Bytes
        // from 0x80 up are sign-extended: 0xE9 adds 0xFFFFFFE9, and stored hashes have to be made
        // the same way to match.
        i32 c = static_cast<signed char>(*p);
        if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
        h = h * 31u + u32(c);
    }
    return h;
}

// The object is reset first and its fields are set only after every check, so a failure never
// leaves it pointing at a half-checked index.
bool ArchiveIndex::Relocate(const u8* bytes, u32 size, u64 streamSize) {
    *this = ArchiveIndex();
    if (!bytes || size < kHeaderSize) return false;
    const u32 hashedCount = LeBytes::LoadU32(bytes);
    const u32 hashedOffset = LeBytes::LoadU32(bytes + 4);
    const u32 namedCount = LeBytes::LoadU32(bytes + 8);
    const u32 namedOffset = LeBytes::LoadU32(bytes + 12);
    if (!TableFits(hashedOffset, hashedCount, size) || !TableFits(namedOffset, namedCount, size)) return false;

    auto entryFits = [&](const u8* e) {
        const u32 method = LeBytes::LoadU32(e);
        const u64 end = u64(LeBytes::LoadU32(e + 4)) + LeBytes::LoadU32(e + 8);
        // Packed members start with their unpacked size.
        return method <= 2 && end <= streamSize && (method == 0 || LeBytes::LoadU32(e + 8) >= 4);
    };
    const u8* hashed = bytes + hashedOffset;
    for (u32 i = 0; i < hashedCount; ++i) {
        const u8* e = hashed + i * kEntrySize;
        if (!entryFits(e)) return false;
        // Strictly ascending: the search relies on it, and a hash is unique.
        if (i > 0 && LeBytes::LoadU32(e + 12) <= LeBytes::LoadU32(e - kEntrySize + 12)) return false;
    }
    const u8* named = bytes + namedOffset;
    const char* previous = nullptr;
    for (u32 i = 0; i < namedCount; ++i) {
        const u8* e = named + i * kEntrySize;
        if (!entryFits(e)) return false;
        const u32 nameOffset = LeBytes::LoadU32(e + 12);
        if (nameOffset < kHeaderSize || nameOffset >= size) return false;
        const char* name = reinterpret_cast<const char*>(bytes + nameOffset);
        // The terminator must be found before the name is compared, or the comparison could run
        // past the index.
        u32 n = nameOffset;
        while (n < size && bytes[n] != 0) ++n;
        if (n == size) return false;  // no terminator inside the index
        // In order, and no name twice.
        if (previous && Utf8::CompareNoCase(previous, name) >= 0) return false;
        previous = name;
    }
    bytes_ = bytes;
    size_ = size;
    hashed_ = hashed;
    hashedCount_ = hashedCount;
    named_ = named;
    namedCount_ = namedCount;
    return true;
}

// The caller keeps i below the named count; nothing is checked here.
const char* ArchiveIndex::NameAt(u32 i) const {
    return reinterpret_cast<const char*>(bytes_ + LeBytes::LoadU32(named_ + i * kEntrySize + 12));
}

ArchiveEntry ArchiveIndex::NamedAt(u32 i) const {
    const u8* e = named_ + i * kEntrySize;
    return {LeBytes::LoadU32(e), LeBytes::LoadU32(e + 4), LeBytes::LoadU32(e + 8)};
}

// On failure entry is left untouched.
bool ArchiveIndex::Find(const char* name, ArchiveEntry* entry) const {
    if (!name || !bytes_) return false;
    const u32 hash = HashName(name);
    u32 low = 0, high = hashedCount_;
    while (low < high) {
        const u32 mid = low + (high - low) / 2;
        const u8* e = hashed_ + mid * kEntrySize;
        const u32 h = LeBytes::LoadU32(e + 12);
        // Hashed entries carry no name, so an equal hash alone settles the lookup.
        if (h == hash) {
            *entry = {LeBytes::LoadU32(e), LeBytes::LoadU32(e + 4), LeBytes::LoadU32(e + 8)};
            return true;
        }
        if (h < hash) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    // Names whose hash collides with another member's are only named.
    low = 0;
    high = namedCount_;
    while (low < high) {
        const u32 mid = low + (high - low) / 2;
        const int order = Utf8::CompareNoCase(name, NameAt(mid));
        if (order == 0) {
            *entry = NamedAt(mid);
            return true;
        }
        if (order > 0) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    return false;
}
