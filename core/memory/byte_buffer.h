// A recording buffer: a block of memory with a write and a read cursor that
// replays and ghosts fill and read back.
#pragma once

#include "core/types.h"

struct ByteBuffer {
    u8* data = nullptr;
    u32 size = 0;
    u32 writePos = 0;
    u32 readPos = 0;
    u8 overflow = 0;

    // The alignment a transfer of n bytes uses when none is given (0): 4 from
    // 3 bytes on, 2 for 2 bytes, 1 for 1 byte.
    static u32 AlignmentFor(u32 n, u32 alignment);
    // The write cursor is rounded up to the alignment; returns where n bytes
    // go, or null (and sets the overflow flag) when they do not fit.
    static u8* Write(ByteBuffer* buffer, u32 n, u32 alignment);
    // The read cursor is rounded up to the alignment; returns the next n
    // bytes, or null when they run past what the buffer holds.
    static const u8* Read(ByteBuffer* buffer, u32 n, u32 alignment);
};
