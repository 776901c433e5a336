/*
 * Turns a challenge into its answer: Answer copies the text to a local buffer, Encrypt scrambles
 * it there with the key, and Base64 makes the result printable.
 */
#include "net/query_report_cipher.h"

#include <cstring>

namespace QrCipher {

void Encrypt(u8* data, size_t n, const char* key) {
    const size_t keyLength = key ? std::strlen(key) : 0;
    // Also keeps the key index below from dividing by zero.
    if (keyLength == 0) return;
    u8 s[256];
    for (u32 i = 0; i < 256; ++i) s[i] = u8(i);
    u32 j = 0;
    for (u32 i = 0; i < 256; ++i) {
        j = (j + s[i] + u8(key[i % keyLength])) & 0xFF;
        const u8 t = s[i];
        s[i] = s[j];
        s[j] = t;
    }
    u32 x = 0, y = 0;
    for (size_t k = 0; k < n; ++k) {
        // The plain byte steps the first index.
        x = (x + data[k] + 1) & 0xFF;
        y = (y + s[x]) & 0xFF;
        const u8 t = s[x];
        s[x] = s[y];
        s[y] = t;
        // Written last, because x must be stepped by the plain byte. For the same reason a second
        // run does not in general bring the text back, as it would with plain RC4.
        data[k] = u8(data[k] ^ s[(s[x] + s[y]) & 0xFF]);
    }
}

size_t Base64(const u8* data, size_t n, char* out, size_t outSize) {
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // Four bytes need two groups, 8 characters, and so an outSize of at least 9.
    const size_t need = (n + 2) / 3 * 4;
    if (outSize == 0) return 0;
    if (need + 1 > outSize) {
        out[0] = '\0';
        return 0;
    }
    size_t w = 0;
    for (size_t i = 0; i < n; i += 3) {
        const u32 b0 = data[i];
        const u32 b1 = i + 1 < n ? data[i + 1] : 0;
        const u32 b2 = i + 2 < n ? data[i + 2] : 0;
        const u32 group = b0 << 16 | b1 << 8 | b2;
        out[w++] = kAlphabet[(group >> 18) & 63];
        out[w++] = kAlphabet[(group >> 12) & 63];
        out[w++] = kAlphabet[(group >> 6) & 63];
        out[w++] = kAlphabet[group & 63];
    }
    out[w] = '\0';
    return w;
}

size_t Answer(const char* challenge, size_t n, const char* key, char* out, size_t outSize) {
    u8 buffer[256];
    if (n > sizeof buffer) {
        if (outSize) out[0] = '\0';
        return 0;
    }
    std::memcpy(buffer, challenge, n);
    Encrypt(buffer, n, key);
    return Base64(buffer, n, out, outSize);
}

}  // namespace QrCipher
