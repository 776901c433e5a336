/*
 * Reads the small binary parts of a weather set: counts, texture lists, short float records and
 * sphere sets. The readers take bytes from the stream, decode them as little-endian and check
 * them, and a shared helper logs a refusal and marks the stream as failed. A caller must test the
 * result before using float outputs, which may be partly written on failure.
 */
#include "track/weather_files.h"

#include <cmath>

#include "core/files/file_error.h"
#include "core/files/le_bytes.h"
#include "core/files/stream.h"
#include "core/memory/memory_context.h"
#include "core/shell/log.h"
#include "graphics/texture.h"

namespace WeatherFiles {

namespace weather_files {

constexpr u32 kSphereBytes = 16;

bool Refuse(Stream& stream, const char* what, const char* why, u32 error) {
    Log::Printf("Track: %s refused: %s\n", what, why);
    // An error the stream already holds is kept, so the code given here only fills in when there
    // is none.
    if (stream.Error() == FileError::OK) stream.SetError(error);
    return false;
}

}  // namespace weather_files

bool ReadTextureCount(Stream& stream, const char* what, u32 limit, u32* count) {
    using weather_files::Refuse;
    *count = 0;
    u8 word[4];
    if (stream.Read(word, 4) != 4) return Refuse(stream, what, "no count", FileError::END_OF_FILE);
    const u32 given = LeBytes::LoadU32(word);
    // Too many is a failure here, while ReadTextureList cuts such a list and goes on.
    if (given > limit) return Refuse(stream, what, "more textures than there are slots", FileError::INVALID_ARGUMENT);
    *count = given;
    return true;
}

bool ReadTextureList(Stream& stream, const char* what, Texture** table, u32 limit, u32* kept,
                     Texture* (*make)(Stream&)) {
    using weather_files::Refuse;
    *kept = 0;
    u8 word[4];
    if (stream.Read(word, 4) != 4) return Refuse(stream, what, "no count", FileError::END_OF_FILE);
    const u32 given = LeBytes::LoadU32(word);
    // With 300 given and a limit of 256, textures 0 to 255 go into the table and the other 44 are
    // only read past, which moves the stream on behind them.
    const u32 keep = given < limit ? given : limit;
    if (given > limit) Log::Printf("Track: %s names %u textures; the first %u are kept\n", what, given, limit);
    for (u32 i = 0; i < given; ++i) {
        if (i < keep) {
            Texture* texture = make(stream);
            // The error is tested before the slot is written, so an entry that fails is not
            // counted in kept. A null from make without an error still is.
            if (stream.Error() != FileError::OK) break;
            table[i] = texture;
            *kept = i + 1;
        } else if (!Texture::Skip(&stream) || stream.Error() != FileError::OK) {
            break;
        }
    }
    if (stream.Error() != FileError::OK) return Refuse(stream, what, "a texture cut short", FileError::END_OF_FILE);
    return true;
}

bool ReadRadiositySize(Stream& stream, f32 out[4]) {
    using weather_files::Refuse;
    u8 bytes[16];
    if (stream.Read(bytes, sizeof bytes) != sizeof bytes) {
        return Refuse(stream, "light map rectangle", "cut short", FileError::END_OF_FILE);
    }
    for (int k = 0; k < 4; ++k) {
        out[k] = LeBytes::LoadF32(bytes + 4 * k);
        // The value is already stored when it is tested: a refusal at the third has changed the
        // first three.
        if (!std::isfinite(out[k])) {
            return Refuse(stream, "light map rectangle", "not a number", FileError::INVALID_ARGUMENT);
        }
    }
    return true;
}

bool ReadColour(Stream& stream, const char* what, f32 out[3]) {
    using weather_files::Refuse;
    u8 bytes[12];
    if (stream.Read(bytes, sizeof bytes) != sizeof bytes) return Refuse(stream, what, "cut short", FileError::END_OF_FILE);
    for (int k = 0; k < 3; ++k) {
        const f32 v = LeBytes::LoadF32(bytes + 4 * k);
        // Here the bad value itself is not stored, but those before it are.
        if (!std::isfinite(v)) return Refuse(stream, what, "not a number", FileError::INVALID_ARGUMENT);
        out[k] = v;
    }
    return true;
}

bool LoadSpheres(Stream& stream, i32* count, Sphere** spheres) {
    using namespace weather_files;
    *count = 0;
    *spheres = nullptr;
    u8 word[4];
    if (stream.Read(word, 4) != 4) return Refuse(stream, "spheres", "no count", FileError::END_OF_FILE);
    const u32 given = LeBytes::LoadU32(word);
    if (given == 0) return true;
    // The product needs 64 bits: 0x10000000 spheres of 16 bytes would wrap to 0 in 32 bits and
    // pass the test.
    if (u64(given) * kSphereBytes > stream.Size()) {
        return Refuse(stream, "spheres", "more spheres than the file holds", FileError::END_OF_FILE);
    }
    auto* table = static_cast<Sphere*>(Mem::MainContext().AllocRaw(u64(given) * sizeof(Sphere)));
    if (!table) return Refuse(stream, "spheres", "out of memory", FileError::OUT_OF_MEMORY);
    // The outputs are set only after the last record, so a failure on the way leaves them 0 and
    // null.
    for (u32 i = 0; i < given; ++i) {
        u8 record[kSphereBytes];
        if (stream.Read(record, sizeof record) != sizeof record) return false;
        Sphere s;
        s.centre = Vec3(LeBytes::LoadF32(record), LeBytes::LoadF32(record + 4), LeBytes::LoadF32(record + 8));
        s.radius = LeBytes::LoadF32(record + 12);
        // A NaN radius is not below 0, so the sign test alone would let it through.
        if (!std::isfinite(s.centre.x) || !std::isfinite(s.centre.y) || !std::isfinite(s.centre.z) ||
            !std::isfinite(s.radius) || s.radius < 0) {
            return Refuse(stream, "spheres", "a sphere that is not one", FileError::INVALID_ARGUMENT);
        }
        table[i] = s;
    }
    *count = i32(given);
    *spheres = table;
    return true;
}

}  // namespace WeatherFiles
