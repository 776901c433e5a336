// The answer to a master server's challenge: the challenge text encrypted in
// place with the game's secret key by a byte-stream cipher, then written in
// Base64 (standard alphabet, four characters for every three bytes, a last
// partial group filled with zero bytes and still four characters, no "=").
#pragma once

#include <cstddef>

#include "core/types.h"

namespace QrCipher {

// Encrypts n bytes in place with the key (at least one character).
void Encrypt(u8* data, size_t n, const char* key);
// Writes the Base64 of n bytes and a terminator into out (4 characters per
// started group of three); returns the characters written, or 0 when out is
// too small (out then holds "").
size_t Base64(const u8* data, size_t n, char* out, size_t outSize);
// The answer text of a challenge of n bytes (without its terminator).
size_t Answer(const char* challenge, size_t n, const char* key, char* out, size_t outSize);

}  // namespace QrCipher
