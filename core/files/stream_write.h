// Buffered write streams: bytes are gathered in a buffer and handed to the
// device (a file, a C library file, a checksum filter) when it is full, on
// Flush and on Close. Values are written little-endian.
#pragma once

#include "core/files/file_object.h"
#include "core/files/stream.h"
#include "core/types.h"

class WriteStream : public FileObject {
public:
    WriteStream(FileDriver* driver, FileTask* owner);
    ~WriteStream() override;

    FileObject* CreateOnDriver(FileDriver& driver) override;
    // Flushes an open stream, then closes.
    bool Close() override;

    // Each returns false when the stream has an error.
    virtual bool Write(const void* buffer, u32 count);
    virtual bool WriteU8(u8 value);
    virtual bool WriteU16(u16 value);
    virtual bool WriteU32(u32 value);
    virtual bool WriteFloat(f32 value);
    // Hands the buffered bytes to the device; nothing when the stream has
    // an error.
    virtual bool Flush();
    virtual bool FlushAll();
    // Writes count bytes to the device; false after recording the error.
    virtual bool DeviceWrite(const void* buffer, u32 count);

protected:
    // Gives the buffer a block of capacity bytes, empty. OUT_OF_MEMORY on failure.
    bool AllocBuffer(u32 capacity);
    void FreeBuffer();

    StreamBuffer* current_ = nullptr;
    StreamBuffer buffer_;
};
