#include "net/net_text.h"

#include <cstring>

namespace NetText {

namespace {

// How many bytes at p form one character to escape (0: none).
u32 EscapedLength(const u8* p) {
    if (p[0] < 0x20 || p[0] == 0x7F) return 1;
    if (p[0] == 0xC2 && p[1] >= 0x80 && p[1] <= 0x9F) return 2;  // U+0080..U+009F
    if (p[0] == 0xE2 && p[1] == 0x80 && (p[2] == 0xA8 || p[2] == 0xA9)) return 3;  // U+2028, U+2029
    return 0;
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
        const u32 escaped = EscapedLength(p);
        if (escaped == 0) {
            piece[n++] = char(*p);
            ++p;
        } else if (escaped == 1 && (*p == '\n' || *p == '\r' || *p == '\t')) {
            piece[n++] = '\\';
            piece[n++] = *p == '\n' ? 'n' : *p == '\r' ? 'r' : 't';
            ++p;
        } else {
            for (u32 k = 0; k < escaped; ++k, ++p) {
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
