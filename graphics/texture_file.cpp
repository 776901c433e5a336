/*
 * Turns the leading bytes of a texture stream into a checked header and works out how much room
 * stored levels take. ReadHeader builds its fields from bytes, low byte first, and hands them over
 * once the limits hold. The size functions count types 1 and 2 in 4x4 blocks and the other types
 * in pixels; LevelBytes multiplies their two results.
 */
#include "graphics/texture_file.h"

#include <bit>

#include "core/files/file_error.h"
#include "core/files/stream.h"
#include "core/shell/log.h"

namespace TexFile {

namespace {

// Bytes a pixel of each type (0 for the DXT types, which go by blocks).
constexpr u32 kTexPixelBytes[11] = {0, 0, 0, 1, 1, 2, 3, 4, 2, 2, 4};

bool TexRefuse(Stream& stream, const char* why, i32 value) {
    Log::Printf("Texture: bad header: %s (%d)\n", why, value);
    stream.SetError(FileError::INVALID_ARGUMENT);
    return false;
}

}  // namespace

// Part blocks round up: a type 1 row 6 wide takes (6 + 3) / 4 = 2 blocks, 16 bytes. A type above
// 10 gives 0 instead of reading past the table.
u32 RowBytes(u32 type, i32 width) {
    if (type == 1 || type == 2) return u32((width + 3) / 4) * (type == 1 ? 8u : 16u);
    return type <= 10 ? u32(width) * kTexPixelBytes[type] : 0;
}

u32 RowCount(u32 type, i32 height) { return type == 1 || type == 2 ? u32((height + 3) / 4) : u32(height); }

u64 LevelBytes(u32 type, i32 width, i32 height) { return u64(RowBytes(type, width)) * RowCount(type, height); }

bool ReadHeader(Stream& stream, Header* header) {
    u8 bytes[8];
    if (stream.Read(bytes, sizeof bytes) != sizeof bytes) {
        if (stream.Error() == FileError::OK) stream.SetError(FileError::END_OF_FILE);
        return false;
    }
    // Filled locally, so the caller's header keeps its old contents when a read or a check fails.
    Header h;
    h.flags = i32(i16(u16(bytes[0] | bytes[1] << 8)));
    h.type = bytes[2];
    h.levels = bytes[3];
    // The cast through i16 makes 0x8000 and above negative, so the checks below 1 also catch edges
    // over 32767.
    h.width = i16(u16(bytes[4] | bytes[5] << 8));
    h.height = i16(u16(bytes[6] | bytes[7] << 8));
    if (h.flags & i32(kExtra)) {
        u8 extra[4];
        if (stream.Read(extra, sizeof extra) != sizeof extra) {
            if (stream.Error() == FileError::OK) stream.SetError(FileError::END_OF_FILE);
            return false;
        }
        const u32 bits = u32(extra[0]) | u32(extra[1]) << 8 | u32(extra[2]) << 16 | u32(extra[3]) << 24;
        h.extra = std::bit_cast<f32>(bits);
    }
    if (h.type < 1 || h.type > 10) return TexRefuse(stream, "source type outside 1..10", i32(h.type));
    if (h.levels < 1 || h.levels > kMaxLevels) return TexRefuse(stream, "levels outside 1..16", i32(h.levels));
    if (h.width < 1) return TexRefuse(stream, "width outside 1..32767", h.width);
    if (h.height < 1) return TexRefuse(stream, "height outside 1..32767", h.height);
    if ((h.flags & i32(kCube)) && h.width != h.height) {
        return TexRefuse(stream, "cube map faces not square", h.height);
    }
    *header = h;
    return true;
}

}  // namespace TexFile
