/*
 * Handles zero-ended UTF-8 strings: lengths, plain copies and comparison work on bytes, while the
 * bounded copies and the character search step by code point. CopyN and AppendN let FitBytes
 * decide how much to take, then write the terminator themselves.
 */
#include "core/text/str.h"

#include <cstring>

#include "core/text/utf8.h"

namespace Str {

namespace {

// Bytes of the longest run of whole code points of src within limit bytes.
size_t FitBytes(const char* src, size_t limit) {
    const char* p = src;
    while (*p) {
        const char* next = p;
        Utf8::Next(next);
        // A code point crossing the limit is left out whole: with limit 4, "abc" plus a two-byte
        // character gives 3.
        if (static_cast<size_t>(next - src) > limit) break;
        p = next;
    }
    return static_cast<size_t>(p - src);
}

}  // namespace

size_t Length(const char* s) { return std::strlen(s); }

char* Copy(char* dst, const char* src) { return std::strcpy(dst, src); }

char* CopyN(char* dst, const char* src, size_t n) {
    if (n == 0) return dst;
    const size_t len = FitBytes(src, n - 1);
    // memmove allows src and dst to overlap.
    std::memmove(dst, src, len);
    dst[len] = 0;
    return dst;
}

char* Append(char* dst, const char* src) { return std::strcat(dst, src); }

char* AppendN(char* dst, const char* src, size_t n) {
    char* end = dst + std::strlen(dst);
    const size_t len = FitBytes(src, n);
    std::memmove(end, src, len);
    end[len] = 0;
    return dst;
}

int Compare(const char* a, const char* b) {
    const auto* ua = reinterpret_cast<const u8*>(a);
    const auto* ub = reinterpret_cast<const u8*>(b);
    // Testing only a for its end is enough: if b ends first, the bytes differ.
    while (*ua && *ua == *ub) {
        ++ua;
        ++ub;
    }
    return static_cast<int>(*ua) - static_cast<int>(*ub);
}

const char* FindChar(const char* s, u32 c) {
    // The terminator is found by byte: a stray continuation byte can decode to 0.
    if (c == 0) return s + std::strlen(s);
    while (*s) {
        const char* at = s;
        if (Utf8::Next(s) == c) return at;
    }
    return nullptr;
}

char* FindChar(char* s, u32 c) { return const_cast<char*>(FindChar(static_cast<const char*>(s), c)); }

}  // namespace Str
