#include "core/text/utf8.h"

#include <bit>
#include <cstring>

namespace Utf8 {

u32 Next(const char*& p) {
    const u8 b = static_cast<u8>(*p);
    if (b < 0x80) {
        if (b != 0) ++p;
        return b;
    }
    const int n = std::countl_one(b);
    if (n == 1) {  // a continuation byte with no lead
        ++p;
        return b & 0x7F;
    }
    u64 c = n >= 8 ? 0 : (b & ((1u << (7 - n)) - 1));
    for (int i = 1; i < n; ++i) {
        const u8 q = static_cast<u8>(p[i]);
        if ((q & 0xC0) != 0x80) {
            // Stop at the bad byte (which may be the terminator) so the next
            // decode starts there.
            p += i;
            return '?';
        }
        c = (c << 6) | (q & 0x3F);
    }
    p += n;
    // Only the shortest form of a value is that value: "\xC0\xAF" is no
    // "/", so a name cannot smuggle a separator or a terminator past a check
    // made on its bytes. Surrogate halves are no characters of their own.
    // Either is one "?", its continuation bytes with it.
    const u64 shortest = n == 2 ? 0x80 : u64(1) << (5 * n - 4);
    if (c < shortest || c > 0xFFFFFFFFu || (c >= 0xD800 && c <= 0xDFFF)) return '?';
    return static_cast<u32>(c);
}

u32 Next(char*& p) {
    const char* q = p;
    const u32 c = Next(q);
    p += q - p;
    return c;
}

u32 Decode(const char* p) { return Next(p); }

u32 CharLength(const char* p) {
    const char* q = p;
    Next(q);
    return static_cast<u32>(q - p);
}

u32 EncodedLength(u32 c) {
    if (c < 0x80) return 1;
    const int bits = 32 - std::countl_zero(c);
    if (bits <= 11) return 2;
    return static_cast<u32>((bits - 12) / 5 + 3);
}

u32 Encode(char* out, u32 c) {
    const u32 len = EncodedLength(c);
    if (len == 1) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    const u64 v = c;
    const u32 lead = (0xFF00u >> len) & 0xFF;
    out[0] = static_cast<char>(lead | static_cast<u32>(v >> (6 * (len - 1))));
    for (u32 i = 1; i < len; ++i)
        out[i] = static_cast<char>(0x80 | ((v >> (6 * (len - 1 - i))) & 0x3F));
    return len;
}

size_t Length(const char* s) {
    size_t n = 0;
    while (*s) {
        Next(s);
        ++n;
    }
    return n;
}

namespace {

// Walks both strings for at most n code points; map is applied to each.
template <typename Map>
int CompareWalk(const char* a, const char* b, size_t n, Map map) {
    for (size_t i = 0; i < n; ++i) {
        // The end is tested on the byte, not the decoded value: a stray
        // continuation byte decodes to a small value that may be 0.
        const bool endA = *a == 0;
        const bool endB = *b == 0;
        if (endA || endB) return endA == endB ? 0 : (endA ? -1 : 1);
        const u32 ca = map(Next(a));
        const u32 cb = map(Next(b));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return 0;
}

u32 Same(u32 c) { return c; }

}  // namespace

int CompareN(const char* a, const char* b, size_t n) { return CompareWalk(a, b, n, Same); }

int CompareNoCase(const char* a, const char* b) {
    return CompareWalk(a, b, static_cast<size_t>(-1), Char::ToLower);
}

int CompareNNoCase(const char* a, const char* b, size_t n) {
    return CompareWalk(a, b, n, Char::ToLower);
}

const char* FindLastChar(const char* s, u32 c) {
    if (c == 0) return s + std::strlen(s);
    const char* found = nullptr;
    while (*s) {
        const char* at = s;
        if (Next(s) == c) found = at;
    }
    return found;
}

const char* FindString(const char* s, const char* t) {
    const size_t tl = std::strlen(t);
    if (tl == 0) return s;
    while (*s) {
        if (std::strncmp(s, t, tl) == 0) return s;
        Next(s);
    }
    return nullptr;
}

i32 ByteOffset(const char* s, i32 index) {
    if (index < 0) {
        const i64 at = static_cast<i64>(Length(s)) + index;
        if (at < 0) return -1;
        index = static_cast<i32>(at);
    }
    const char* p = s;
    for (i32 i = 0; i < index; ++i) {
        if (*p == 0) return -1;
        Next(p);
    }
    return static_cast<i32>(p - s);
}

u32 GetAt(const char* s, i32 index) {
    const i32 off = ByteOffset(s, index);
    return off < 0 ? 0 : Decode(s + off);
}

i32 SetAt(char* s, i32 index, u32 c) {
    const i32 off = ByteOffset(s, index);
    if (off < 0 || s[off] == 0) return 0;
    char* at = s + off;
    const u32 oldLen = CharLength(at);
    const u32 newLen = EncodedLength(c);
    if (oldLen != newLen)
        std::memmove(at + newLen, at + oldLen, std::strlen(at + oldLen) + 1);
    Encode(at, c);
    return static_cast<i32>(newLen) - static_cast<i32>(oldLen);
}

i32 RemoveAt(char* s, i32 index) {
    const i32 off = ByteOffset(s, index);
    if (off < 0 || s[off] == 0) return 0;
    char* at = s + off;
    const u32 len = CharLength(at);
    std::memmove(at, at + len, std::strlen(at + len) + 1);
    return -static_cast<i32>(len);
}

namespace {

template <typename Map>
void MapInPlace(char* s, Map map) {
    while (*s) {
        char* at = s;
        const u32 c = Next(s);
        const u32 m = map(c);
        // Only rewrite when the mapped code point fills the same bytes: a
        // broken or over-long sequence is left as it is.
        if (m != c && EncodedLength(m) == static_cast<u32>(s - at)) Encode(at, m);
    }
}

// Appends the encoding of c when it fits (with the terminator) in outSize.
bool Put(char* out, size_t outSize, size_t& len, u32 c) {
    char tmp[8];
    const u32 n = Encode(tmp, c);
    if (len + n + 1 > outSize) return false;
    std::memcpy(out + len, tmp, n);
    len += n;
    return true;
}

}  // namespace

void ToUpperInPlace(char* s) { MapInPlace(s, Char::ToUpper); }
void ToLowerInPlace(char* s) { MapInPlace(s, Char::ToLower); }

size_t FromLatin1(char* out, size_t outSize, const char* latin1) {
    if (outSize == 0) return 0;
    size_t len = 0;
    for (; *latin1; ++latin1)
        if (!Put(out, outSize, len, static_cast<u8>(*latin1))) break;
    out[len] = 0;
    return len;
}

size_t FromWide(char* out, size_t outSize, const u16* wide) {
    if (outSize == 0) return 0;
    size_t len = 0;
    for (; *wide; ++wide)
        if (!Put(out, outSize, len, *wide)) break;
    out[len] = 0;
    return len;
}

size_t ToWide(u16* out, size_t outCount, const char* s) {
    if (outCount == 0) return 0;
    size_t len = 0;
    while (*s && len + 1 < outCount) out[len++] = static_cast<u16>(Next(s));
    out[len] = 0;
    return len;
}

size_t ToLatin1(char* out, size_t outSize, const char* s) {
    if (outSize == 0) return 0;
    size_t len = 0;
    while (*s && len + 1 < outSize) {
        const u32 c = Next(s);
        out[len++] = static_cast<char>(c <= 255 ? c : 127);
    }
    out[len] = 0;
    return len;
}

}  // namespace Utf8

namespace Char {

bool IsSpace(u32 c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

bool IsDigit(u32 c) { return c >= '0' && c <= '9'; }

u32 ToLower(u32 c) {
    if (c >= 'A' && c <= 'Z') return c + 32;
    if (c < 192) return c;
    if (c <= 222) return c == 215 ? c : c + 32;
    if ((c >= 256 && c <= 311) || (c >= 330 && c <= 375)) return c | 1;
    if ((c >= 313 && c <= 328) || (c >= 377 && c <= 382)) return c + (c & 1);
    if (c == 376) return 255;
    return c;
}

u32 ToUpper(u32 c) {
    if (c >= 'a' && c <= 'z') return c - 32;
    if (c < 224) return c;
    if (c <= 254) return c == 247 ? c : c - 32;
    if (c == 255) return 376;
    if ((c >= 256 && c <= 311) || (c >= 330 && c <= 375)) return c & ~1u;
    if ((c >= 313 && c <= 328) || (c >= 377 && c <= 382)) return c - ((c & 1) ^ 1);
    return c;
}

}  // namespace Char
