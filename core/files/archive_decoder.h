// The decoders of packed blocks, as streams over a child stream. A packed
// block is a u32 unpacked size followed by the compressed bytes:
//   method 1, LZSS: a 4096-byte window (zero-filled, writing from 4078); a
//     flag byte before every eight items, least significant bit first; 1 is
//     a literal byte, 0 a reference of two bytes b1 b2: window position
//     b1 | (b2 & 0xF0) << 4, length (b2 & 0x0F) + 3.
//   method 2, LZHUF: the same window (writing from 4036) with literals and
//     match lengths 3..60 coded by the adaptive Huffman tree of
//     core/files/lzhuf_tree.h, bits most significant first.
// Method 0 (stored) is the bytes themselves.
//
// Decoders read forward only: CanSeek is false and a forward Seek decodes
// and drops the bytes in between; a backward Seek behind the current buffer
// restarts from the block start (the child must be able to seek there).
// They are resumable: a read may stop in the middle of a reference.
//
// The mounts "lzss" and "lzhuf" are these decoders as filters over a full
// inner path: "lzss|data|tracks/oval.lz" reads the block in that file.
#pragma once

#include "core/types.h"

class Stream;

namespace Archive {

constexpr u32 kStored = 0;
constexpr u32 kLzss = 1;
constexpr u32 kLzhuf = 2;

// Method 0 or an unknown method: stream itself. Methods 1 and 2: a new
// decoder (1024-byte buffer) whose child is stream, opened at the stream's
// position: Size() is the block's unpacked size. The decoder deletes stream
// with itself when ownsStream is set, else leaves it to its owner. The
// decoder takes qualifiers (a parsed list, may be null) so that "noassert"
// on the caller's path covers its errors. Null when memory is exhausted;
// otherwise check IsOpen(): the size word may be missing (END_OF_FILE), or
// claim more than the packed bytes can unpack to, at most 9 bytes a packed
// byte for LZSS and 48 for LZHUF: a damaged block (BAD_CHECKSUM), found
// before any reader reserves memory for it.
Stream* CreateDecoder(Stream* stream, u32 method, bool ownsStream, const char* qualifiers);

// Offers the "lzss" and "lzhuf" drivers to the file system (done by a static
// initialiser; tests that replaced them call it again before Start).
void ProvideDecoderDrivers();

}  // namespace Archive
