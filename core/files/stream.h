// Buffered read streams: every reader of the game (textures, meshes, tracks,
// sounds, saves, settings) reads through these operations, whatever lies
// under them (a file in a folder, a C library file, an archive member, a
// decoder, a checksummed file, a cached whole file).
//
// Values are little-endian: ReadU16 and ReadU32 take the bytes low byte
// first, ReadFloat is ReadU32's bits as an IEEE single.
//
// Reading past the end is a failure like any other: on a stream opened
// without "noassert" it reaches the read-error hook. Readers that take a
// file to its end ask Size() first.
//
// Positions: the source is read buffer by buffer. end is the source
// position just after the current buffer's valid bytes; remaining counts the
// source bytes not yet loaded. Tell() = end - valid + cursor; Size() (bytes
// left from the cursor) = remaining + valid - cursor.
#pragma once

#include "core/files/file_object.h"
#include "core/types.h"

// A buffer and the block that holds it (freed with the descriptor).
struct StreamBuffer {
    u8* data = nullptr;
    void* owned = nullptr;
    u32 capacity = 0;
    u32 valid = 0;
};

class Stream : public FileObject {
public:
    Stream(FileDriver* driver, FileTask* owner);
    ~Stream() override;

    FileObject* CreateOnDriver(FileDriver& driver) override;

    // Moves to position (from the start, or from Tell() when relative).
    // Past the end: END_OF_FILE and the position stays. Exactly at the end:
    // the stream is at its end and the next read gives END_OF_FILE. Returns
    // true when the stream is at the target.
    virtual bool Seek(i64 position, bool relative);
    // Copies up to count bytes; returns how many. A short read leaves the
    // error at END_OF_FILE (or the device's error).
    virtual u32 Read(void* buffer, u32 count);
    // 0 when the stream has ended (error END_OF_FILE).
    virtual u8 ReadU8();
    virtual u16 ReadU16();
    virtual u32 ReadU32();
    virtual f32 ReadFloat();
    virtual u64 Tell() const;
    // Bytes left from the cursor; just after opening, the file's size.
    virtual u64 Size() const;
    // Loads the next buffer; false (END_OF_FILE or the device's error) when
    // nothing could be loaded. Calls the loader progress hook first.
    virtual bool FillBuffer();
    // False for decoders: a Seek then reads forward.
    virtual bool CanSeek() const { return true; }
    // Moves the device to a buffer start; the base calls DeviceSeek.
    virtual bool SeekDevice(u64 position);
    virtual bool DeviceSeek(u64 position);
    // Reads count bytes of the source (the next ones after the buffers
    // loaded so far) into buffer; false after recording the error.
    virtual bool DeviceRead(void* buffer, u32 count);

    // Allocates Size() bytes from the main memory context's current level
    // (with a block header when withHeader is set, which the caller may free
    // with Mem::Free; else raw, freed with the level) and reads the rest of
    // the stream into it. Null when memory is exhausted or the read comes
    // up short. size (optional) receives the byte count.
    static void* ReadAll(Stream* stream, bool withHeader, u32* size = nullptr);

protected:
    // Gives buffer A a block of capacity bytes (kept when it already has
    // one of that size) and makes it current, empty. OUT_OF_MEMORY on failure.
    bool AllocBuffer(u32 capacity);
    // Clears the positions for a source of size bytes.
    void ResetPositions(u64 size);
    // Frees buffer A's block.
    void FreeBuffer();

    StreamBuffer* current_ = nullptr;
    u32 cursor_ = 0;
    u64 remaining_ = 0;
    u64 end_ = 0;
    StreamBuffer a_;
    // Set by device readers whose DeviceRead reads any count at the current
    // source position: a large Read then goes straight into the caller's
    // memory instead of through the buffer.
    bool directReads_ = false;
};
