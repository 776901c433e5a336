/*
 * Holds the shared chat line and appends typed code points to it as UTF-8.
 */
#include "frontend/chat_line.h"

#include <cstring>

#include "core/text/utf8.h"

namespace ChatLine {

char input[kBytes] = {};

bool AppendTyped(char* line, size_t size, u32 code) {
    if (code <= 0x20 || code == 0x7F || (code >= 0x80 && code < 0xA0) || code > 0x10FFFF ||
        (code >= 0xD800 && code <= 0xDFFF)) {
        return false;
    }
    const char* end = static_cast<const char*>(std::memchr(line, 0, size));
    if (!end || Utf8::Length(line) >= kMaxChars) return false;
    const size_t used = size_t(end - line);
    const u32 bytes = Utf8::EncodedLength(code);
    // The extra 1 is the terminator: with 256 bytes, 253 used and a two-byte character just fit,
    // 254 do not.
    if (used + bytes + 1 > size) return false;
    Utf8::Encode(line + used, code);
    line[used + bytes] = '\0';
    return true;
}

}  // namespace ChatLine
