#include "net/net_text.h"

#include <cstring>

namespace NetText {

namespace {

// Characters that can turn or break a line for a reader: format and
// direction controls.
bool Invisible(u32 c) {
    return (c >= 0x80 && c <= 0x9F) || c == 0x061C || c == 0x180E || (c >= 0x200B && c <= 0x200F) ||
           (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x2064) || (c >= 0x2066 && c <= 0x206F) ||
           c == 0xFEFF || (c >= 0xFFF9 && c <= 0xFFFB);
}

bool Continuation(u8 b) { return (b & 0xC0) == 0x80; }

// The character at p: its length in bytes, and whether it is written as an
// escape. A byte that does not begin a well-formed UTF-8 sequence (a stray
// continuation byte, an overlong form, a surrogate half, past U+10FFFF, a
// sequence cut short) is one escaped byte on its own.
u32 Character(const u8* p, bool* escape) {
    *escape = true;
    const u8 b = p[0];
    if (b < 0x20 || b == 0x7F) return 1;
    if (b < 0x80) {
        *escape = false;
        return 1;
    }
    u32 n = 0, c = 0;
    u8 low = 0x80, high = 0xBF;  // the bounds of the second byte
    if (b >= 0xC2 && b <= 0xDF) {
        n = 2, c = b & 0x1Fu;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3, c = b & 0x0Fu;
        if (b == 0xE0) low = 0xA0;
        if (b == 0xED) high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4, c = b & 0x07u;
        if (b == 0xF0) low = 0x90;
        if (b == 0xF4) high = 0x8F;
    } else {
        return 1;
    }
    if (p[1] < low || p[1] > high) return 1;
    for (u32 k = 1; k < n; ++k) {
        if (!Continuation(p[k])) return 1;
        c = c << 6 | (p[k] & 0x3Fu);
    }
    *escape = Invisible(c);
    return n;
}

}  // namespace

const char* Escape(const char* text, char* out, u32 size) {
    if (!out || size == 0) return out;
    out[0] = 0;
    if (!text) return out;
    static const char kHex[] = "0123456789abcdef";
    u32 used = 0;
    const u8* p = reinterpret_cast<const u8*>(text);
    while (*p) {
        char piece[16];
        u32 n = 0;
        bool escape = false;
        const u32 length = Character(p, &escape);
        if (!escape) {
            for (u32 k = 0; k < length; ++k) piece[n++] = char(*p++);
        } else if (length == 1 && (*p == '\n' || *p == '\r' || *p == '\t')) {
            piece[n++] = '\\';
            piece[n++] = *p == '\n' ? 'n' : *p == '\r' ? 'r' : 't';
            ++p;
        } else {
            for (u32 k = 0; k < length; ++k, ++p) {
                piece[n++] = '\\';
                piece[n++] = 'x';
                piece[n++] = kHex[*p >> 4];
                piece[n++] = kHex[*p & 15];
            }
        }
        if (used + n + 1 > size) break;
        std::memcpy(out + used, piece, n);
        used += n;
    }
    out[used] = 0;
    return out;
}

}  // namespace NetText
