/*
 * Collects written bytes in one buffer and passes them to DeviceWrite when it fills or is flushed.
 * The typed writers turn values into bytes and end in Write, except that WriteU8 stores straight
 * into the buffer. A recorded error is sticky: Write and Flush refuse to go on while error_ is
 * set. The destructor only frees the block, so Close or a flush must come first for buffered bytes
 * to reach the device.
 */
#include "core/files/stream_write.h"

#include <cstring>

#include "core/files/file_driver.h"
#include "core/files/file_error.h"
#include "core/memory/memory_context.h"

WriteStream::WriteStream(FileDriver* driver, FileTask* owner) : FileObject(driver, owner) {}

WriteStream::~WriteStream() { FreeBuffer(); }

FileObject* WriteStream::CreateOnDriver(FileDriver& driver) { return driver.OpenWrite(nullptr); }

bool WriteStream::AllocBuffer(u32 capacity) {
    if (capacity == 0) capacity = 1;
    if (!buffer_.owned || buffer_.capacity != capacity) {
        FreeBuffer();
        void* block = Mem::Alloc(capacity);
        if (!block) {
            SetError(FileError::OUT_OF_MEMORY);
            return false;
        }
        buffer_.owned = block;
        buffer_.data = static_cast<u8*>(block);
        buffer_.capacity = capacity;
    }
    buffer_.valid = 0;
    current_ = &buffer_;
    return true;
}

void WriteStream::FreeBuffer() {
    Mem::Free(buffer_.owned);
    buffer_ = StreamBuffer{};
    if (current_ == &buffer_) current_ = nullptr;
}

bool WriteStream::Close() {
    // Flushed before the base closes, while the device can still take the bytes.
    if (open_) FlushAll();
    return FileObject::Close();
}

bool WriteStream::Write(const void* buffer, u32 count) {
    if (error_ != FileError::OK) return false;
    if (!current_) {
        SetError(FileError::INVALID_ARGUMENT);
        return false;
    }
    const u8* in = static_cast<const u8*>(buffer);
    StreamBuffer& b = *current_;
    while (count > 0) {
        // Only an empty buffer may be bypassed, or new bytes would overtake older ones. With
        // capacity 512, 1300 bytes send 1024 directly and buffer 276.
        if (b.valid == 0 && count >= b.capacity) {
            // Whole buffers go to the device without the copy.
            const u32 n = count - count % b.capacity;
            if (!DeviceWrite(in, n)) return false;
            in += n;
            count -= n;
            continue;
        }
        u32 n = b.capacity - b.valid;
        if (n > count) n = count;
        std::memcpy(b.data + b.valid, in, n);
        b.valid += n;
        in += n;
        count -= n;
        // WriteU8 can leave the buffer full; n is then 0 and this flush makes room.
        if (b.valid == b.capacity && !Flush()) return false;
    }
    return error_ == FileError::OK;
}

bool WriteStream::WriteU8(u8 value) {
    if (current_ && current_->valid >= current_->capacity && !Flush()) return false;
    // Write reports the failure for both cases.
    if (error_ != FileError::OK || !current_) return Write(&value, 1);
    current_->data[current_->valid++] = value;
    return true;
}

bool WriteStream::WriteU16(u16 value) {
    const u8 b[2] = {u8(value), u8(value >> 8)};
    return Write(b, 2);
}

bool WriteStream::WriteU32(u32 value) {
    const u8 b[4] = {u8(value), u8(value >> 8), u8(value >> 16), u8(value >> 24)};
    return Write(b, 4);
}

bool WriteStream::WriteFloat(f32 value) {
    u32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    return WriteU32(bits);
}

bool WriteStream::Flush() {
    if (error_ != FileError::OK) return false;
    if (current_ && current_->valid > 0) {
        const u32 n = current_->valid;
        // Cleared before the write, so a failed block is not sent again by a later flush.
        current_->valid = 0;
        if (!DeviceWrite(current_->data, n)) return false;
    }
    return true;
}

bool WriteStream::FlushAll() { return Flush(); }

bool WriteStream::DeviceWrite(const void*, u32) {
    SetError(FileError::UNKNOWN_ERROR);
    return false;
}
