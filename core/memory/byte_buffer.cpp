#include "core/memory/byte_buffer.h"

namespace {
u64 AlignUp(u64 pos, u32 alignment) { return (pos + alignment - 1) / alignment * alignment; }
}  // namespace

u32 ByteBuffer::AlignmentFor(u32 n, u32 alignment) {
    if (alignment != 0) return alignment;
    return n >= 3 ? 4 : n == 2 ? 2 : 1;
}

u8* ByteBuffer::Write(ByteBuffer* buffer, u32 n, u32 alignment) {
    if (!buffer || buffer->overflow || !buffer->data) return nullptr;
    const u64 start = AlignUp(buffer->writePos, AlignmentFor(n, alignment));
    if (start + n > buffer->size) {
        buffer->overflow = 1;
        return nullptr;
    }
    buffer->writePos = u32(start + n);
    return buffer->data + start;
}

const u8* ByteBuffer::Read(ByteBuffer* buffer, u32 n, u32 alignment) {
    // A damaged recording must not lead the reader past the buffer: reads
    // stop at the end the writer reached.
    if (!buffer || !buffer->data) return nullptr;
    const u64 start = AlignUp(buffer->readPos, AlignmentFor(n, alignment));
    if (start + n > buffer->writePos || start + n > buffer->size) return nullptr;
    buffer->readPos = u32(start + n);
    return buffer->data + start;
}
