/*
 * Serves small typed reads and bulk copies from a window of source bytes held in current_. The
 * readers take bytes at cursor_ and, once it reaches valid, FillBuffer loads the next window
 * through DeviceRead; Seek moves the cursor inside the window or reloads it elsewhere. end_ and
 * remaining_ always move by opposite amounts on a load, so their sum stays the source size. A
 * derived reader supplies the device operations and needs both AllocBuffer and ResetPositions
 * before the first read, since AllocBuffer leaves the cursor alone.
 */
#include "core/files/stream.h"

#include <cstring>

#include "core/files/file_driver.h"
#include "core/files/file_error.h"
#include "core/files/le_bytes.h"
#include "core/files/loader_progress.h"
#include "core/memory/memory_context.h"

Stream::Stream(FileDriver* driver, FileTask* owner) : FileObject(driver, owner) {}

Stream::~Stream() { FreeBuffer(); }

FileObject* Stream::CreateOnDriver(FileDriver& driver) { return driver.OpenRead(nullptr); }

bool Stream::AllocBuffer(u32 capacity) {
    // Read takes count modulo the capacity, and a zero capacity would make FillBuffer report the
    // end at once.
    if (capacity == 0) capacity = 1;
    if (!a_.owned || a_.capacity != capacity) {
        FreeBuffer();
        void* block = Mem::Alloc(capacity);
        if (!block) {
            SetError(FileError::OUT_OF_MEMORY);
            return false;
        }
        a_.owned = block;
        a_.data = static_cast<u8*>(block);
        a_.capacity = capacity;
    }
    a_.valid = 0;
    current_ = &a_;
    return true;
}

void Stream::FreeBuffer() {
    Mem::Free(a_.owned);
    a_ = StreamBuffer{};
    // current_ may point at another buffer, which then stays in use.
    if (current_ == &a_) current_ = nullptr;
}

void Stream::ResetPositions(u64 size) {
    cursor_ = 0;
    remaining_ = size;
    end_ = 0;
    if (current_) current_->valid = 0;
}

// With end_ 8192, valid 4096 and cursor_ 10 the position is 4106; in a source of 10000 bytes
// remaining_ is 1808 and Size() gives 5894.
u64 Stream::Tell() const {
    const u32 valid = current_ ? current_->valid : 0;
    return end_ - valid + cursor_;
}

u64 Stream::Size() const {
    const u32 valid = current_ ? current_->valid : 0;
    return remaining_ + valid - cursor_;
}

bool Stream::FillBuffer() {
    Loader::Progress();
    if (!current_) {
        SetError(FileError::END_OF_FILE);
        return false;
    }
    const u32 n = remaining_ < current_->capacity ? u32(remaining_) : current_->capacity;
    if (n < 1) {
        SetError(FileError::END_OF_FILE);
        return false;
    }
    // A failed device read must not leave the old bytes looking like new ones.
    current_->valid = 0;
    // Reset together with valid: a cursor beyond valid would make the unsigned valid - cursor_
    // wrap.
    cursor_ = 0;
    if (!DeviceRead(current_->data, n)) return false;
    current_->valid = n;
    end_ += n;
    remaining_ -= n;
    return true;
}

// The base device refuses every seek, so a stream whose CanSeek() is true needs its own DeviceSeek
// or SeekDevice to go back.
bool Stream::SeekDevice(u64 position) { return DeviceSeek(position); }
bool Stream::DeviceSeek(u64) { return false; }

bool Stream::DeviceRead(void*, u32) {
    SetError(FileError::UNKNOWN_ERROR);
    return false;
}

u32 Stream::Read(void* buffer, u32 count) {
    u8* out = static_cast<u8*>(buffer);
    u32 done = 0;
    if (!current_) {
        if (count > 0) SetError(FileError::END_OF_FILE);
        return 0;
    }
    while (count > 0) {
        if (cursor_ >= current_->valid) {
            const u32 capacity = current_->capacity;
            // Taken only with the window used up, so bytes stay in order. With capacity 4096 and
            // count 10000, 8192 bytes go direct and the last 1808 pass through the buffer.
            if (directReads_ && count >= capacity && remaining_ > 0) {
                // Whole buffers straight into the caller's memory.
                u64 n = count - count % capacity;
                if (n > remaining_) n = remaining_;
                Loader::Progress();
                // An empty window keeps Tell() equal to end_ once end_ moves past bytes the buffer
                // never held.
                current_->valid = 0;
                cursor_ = 0;
                if (!DeviceRead(out, u32(n))) break;
                end_ += n;
                remaining_ -= n;
                out += n;
                count -= u32(n);
                done += u32(n);
                continue;
            }
            if (!FillBuffer()) break;
        }
        u32 n = current_->valid - cursor_;
        if (n > count) n = count;
        std::memcpy(out, current_->data + cursor_, n);
        cursor_ += n;
        out += n;
        count -= n;
        done += n;
    }
    return done;
}

u8 Stream::ReadU8() {
    if (!current_ || cursor_ >= current_->valid) {
        if (!FillBuffer()) return 0;
    }
    return current_->data[cursor_++];
}

u16 Stream::ReadU16() {
    u8 b[2] = {};
    // The first comparison keeps the subtraction from wrapping. A value split across two windows
    // goes through Read, and bytes missing at the end stay zero from the initialiser.
    if (current_ && cursor_ <= current_->valid && current_->valid - cursor_ >= 2) {
        std::memcpy(b, current_->data + cursor_, 2);
        cursor_ += 2;
    } else {
        Read(b, 2);
    }
    return LeBytes::LoadU16(b);
}

u32 Stream::ReadU32() {
    u8 b[4] = {};
    if (current_ && cursor_ <= current_->valid && current_->valid - cursor_ >= 4) {
        std::memcpy(b, current_->data + cursor_, 4);
        cursor_ += 4;
    } else {
        Read(b, 4);
    }
    return LeBytes::LoadU32(b);
}

f32 Stream::ReadFloat() {
    const u32 bits = ReadU32();
    f32 value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

bool Stream::Seek(i64 position, bool relative) {
    i64 target = position;
    if (relative) target += i64(Tell());
    if (target < 0) {
        SetError(FileError::INVALID_ARGUMENT);
        return false;
    }
    const u64 t = u64(target);
    const u64 size = remaining_ + end_;
    if (t > size) {
        SetError(FileError::END_OF_FILE);
        return false;
    }
    if (!current_) return t == 0;
    StreamBuffer& b = *current_;
    // With end_ 8192 and valid 4096 the window starts at 4096, so target 5000 only sets the cursor
    // to 904.
    const u64 start = end_ - b.valid;
    if (t >= start && t < end_) {
        cursor_ = u32(t - start);
        return true;
    }
    if (!CanSeek()) {
        // Decoders only go forward: read and drop the bytes in between.
        if (t < Tell()) return false;
        while (Tell() < t) {
            if (cursor_ >= current_->valid && !FillBuffer()) return false;
            u64 step = current_->valid - cursor_;
            if (step > t - Tell()) step = t - Tell();
            cursor_ += u32(step);
        }
        return true;
    }
    if (t == size) {
        // At the end: the next read finds nothing rather than old bytes.
        if (t == end_) {
            cursor_ = b.valid;
        } else {
            remaining_ = 0;
            end_ = size;
            b.valid = 0;
            cursor_ = 0;
        }
        return true;
    }
    // The target lies in the very next window, where the device already stands, so no device seek
    // is needed.
    if (t >= end_ && t < end_ + b.capacity) {
        if (!FillBuffer()) return false;
        cursor_ = u32(t - (end_ - b.valid));
        return true;
    }
    // Loads start at multiples of the capacity: target 10000 with capacity 4096 loads from 8192
    // and sets the cursor to 1808. The positions are set first because FillBuffer counts on from
    // them.
    const u64 aligned = b.capacity ? t - t % b.capacity : t;
    remaining_ = size - aligned;
    end_ = aligned;
    b.valid = 0;
    cursor_ = 0;
    if (!SeekDevice(aligned)) return false;
    if (!FillBuffer()) return false;
    cursor_ = u32(t - aligned);
    return true;
}

void* Stream::ReadAll(Stream* stream, bool withHeader, u32* size) {
    if (size) *size = 0;
    if (!stream) return nullptr;
    const u64 total = stream->Size();
    // The limit lets the byte count, and its rounding up to 16 below, fit in 32 bits.
    if (total > 0xFFFFFFF0ull) {
        stream->SetError(FileError::OUT_OF_MEMORY);
        return nullptr;
    }
    // Held in a local so that a failed read gives the block back to the level it came from.
    Heap& level = Mem::MainContext().Current();
    void* block = withHeader ? level.Alloc(size_t(total)) : level.AllocRaw(size_t(total));
    if (!block) {
        stream->SetError(FileError::OUT_OF_MEMORY);
        return nullptr;
    }
    if (stream->Read(block, u32(total)) != total) {
        // A short read is no file: hand nothing back rather than a part.
        if (withHeader) {
            level.Free(block);
        } else {
            // The raw size is rounded up to a multiple of 16, so 20 bytes are freed as 32.
            level.FreeRaw(block, total ? (size_t(total) + 15) & ~size_t(15) : 16);
        }
        return nullptr;
    }
    if (size) *size = u32(total);
    return block;
}
