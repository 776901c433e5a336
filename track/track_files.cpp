// The track's own small files: markers, zone sets, single points and the
// start positions.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "core/files/file_error.h"
#include "core/files/le_bytes.h"
#include "core/files/stream.h"
#include "core/memory/memory_context.h"
#include "core/shell/log.h"
#include "graphics/device.h"
#include "graphics/texture.h"
#include "physics/tri_mesh_shape.h"
#include "track/spline.h"
#include "track/track.h"
#include "track/track_starts.h"

namespace TrackFiles {

namespace track_files {

// A named point is a 32-byte name followed by three floats, 32 + 12 = 44 bytes. A box is three
// vectors and three single floats, 36 + 12 = 48.
constexpr u32 kNameBytes = 32;
constexpr u32 kNamedPointBytes = 44;
constexpr u32 kBoxBytes = 48;

// Returns false in every case so that callers can log and leave in one statement. An error already
// on the stream is kept, as it is nearer the cause than the one given here.
bool Refuse(Stream& stream, const char* what, const char* why, u32 error) {
    Log::Printf("Track: %s refused: %s\n", what, why);
    if (stream.Error() == FileError::OK) stream.SetError(error);
    return false;
}

Vec3 V3(const u8* p) { return Vec3(LeBytes::LoadF32(p), LeBytes::LoadF32(p + 4), LeBytes::LoadF32(p + 8)); }

// The three extents are stored in the order AB, B, A, which is not the order of the axes, so the
// offsets must not be rearranged to match.
OrientedBox DecodeBox(const u8* p) {
    OrientedBox b;
    b.origin = V3(p);
    b.axisA = V3(p + 12);
    b.axisB = V3(p + 24);
    b.extentAB = LeBytes::LoadF32(p + 36);
    b.extentB = LeBytes::LoadF32(p + 40);
    b.extentA = LeBytes::LoadF32(p + 44);
    return b;
}

// The count word and the number of whole records the rest holds.
bool ReadCount(Stream& stream, u32 recordBytes, u32* given, u32* held) {
    // Once the count is read, Size covers the records alone: 100 bytes left with 44-byte records
    // hold two, and the odd 12 are not counted.
    if (stream.Size() < 4) return false;
    *given = stream.ReadU32();
    *held = u32(std::min<u64>(stream.Size() / recordBytes, 0xFFFFFFFFu));
    return true;
}

// Compares up to the terminator or 30 characters, so a name that fills its field without one is
// not read past its end. The whole name must match: "start" does not accept "start_2".
bool SameName(const u8* name, const char* want) { return std::strncmp(reinterpret_cast<const char*>(name), want, 30) == 0; }

}  // namespace track_files

// Without a device the texture is still stepped over, so whatever follows it in the stream is read
// from the right place.
Texture* ReadTexture(Stream& stream) {
    if (Device::device) return Texture::Load(&stream, false);
    Texture::Skip(&stream);
    return nullptr;
}

// The id names both the folder and the file: "oval" with "trackcams" gives
// tracks/oval/oval.trackcams. A path longer than size is cut but still terminated.
void PathOf(char* out, u32 size, const char* id, const char* ext) {
    std::snprintf(out, size, "tracks/%s/%s.%s", id, id, ext);
}

bool LoadMarkers(Stream& stream, Track& track) {
    using namespace track_files;
    u32 given = 0, held = 0;
    if (!ReadCount(stream, kNamedPointBytes, &given, &held)) return Refuse(stream, "points", "no count", FileError::END_OF_FILE);
    // A short file is refused outright here, whereas LoadRecords keeps the records it can.
    if (given > held) return Refuse(stream, "points", "more points than the file holds", FileError::END_OF_FILE);
    for (u32 i = 0; i < given; ++i) {
        u8 record[kNamedPointBytes];
        // Markers take effect as they are read, so a failure here leaves the earlier ones applied.
        // Names not listed below are ignored, and the last of a repeated name wins.
        if (stream.Read(record, sizeof record) != sizeof record) return false;
        const Vec3 point = V3(record + kNameBytes);
        if (SameName(record, "start")) {
            Spline::SetStartLine(point);
        } else if (SameName(record, "pit_start")) {
            track.pitStart = point;
        } else if (SameName(record, "pit_end")) {
            track.pitEnd = point;
        }
    }
    return true;
}

// Count, records and bytes are set only after the full read, so a failure leaves them empty; bytes
// may be null for callers that don't need the size.
bool LoadRecords(Stream& stream, u32 recordBytes, i32* count, u8** records, u32* bytes) {
    using namespace track_files;
    *count = 0;
    *records = nullptr;
    if (bytes) *bytes = 0;
    u32 given = 0, held = 0;
    if (!ReadCount(stream, recordBytes, &given, &held)) return Refuse(stream, "zones", "no count", FileError::END_OF_FILE);
    if (given == 0) return true;
    // A count past the records there are would read past the array.
    const u32 n = std::min({given, held, u32(0x7FFFFFFF)});
    if (n < given) Log::Printf("Track: %u records given, %u held; %u kept\n", given, held, n);
    if (n == 0) return true;
    // Widened to 64 bits before multiplying, so the product cannot wrap.
    const u64 size = u64(n) * recordBytes;
    auto* data = static_cast<u8*>(Mem::MainContext().AllocRaw(size));
    if (!data) return Refuse(stream, "zones", "out of memory", FileError::OUT_OF_MEMORY);
    if (stream.Read(data, u32(size)) != size) return false;
    *count = i32(n);
    *records = data;
    if (bytes) *bytes = u32(size);
    return true;
}

namespace track_files {

// The records of a zone file decoded one by one into an array of T.
template <typename T, typename Decode>
bool LoadDecoded(Stream& stream, u32 recordBytes, const char* what, i32* count, T** out, Decode decode) {
    *out = nullptr;
    u8* raw = nullptr;
    // Problems met in here are logged as "zones" whatever the caller's name; what appears only if
    // the decoded table cannot be allocated.
    if (!LoadRecords(stream, recordBytes, count, &raw)) return false;
    if (*count == 0) return true;
    auto* table = static_cast<T*>(Mem::MainContext().AllocRaw(u64(*count) * sizeof(T)));
    // The count is already set by LoadRecords, so it has to go back to 0 or the caller would see
    // records with no table.
    if (!table) {
        *count = 0;
        return Refuse(stream, what, "out of memory", FileError::OUT_OF_MEMORY);
    }
    for (i32 i = 0; i < *count; ++i) new (&table[i]) T(decode(raw + u64(i) * recordBytes));
    *out = table;
    return true;
}

// The speed is a whole number directly after the 48-byte box.
SlowZone DecodeSlowZone(const u8* p) {
    SlowZone z;
    z.box = DecodeBox(p);
    z.topSpeed = i32(LeBytes::LoadU32(p + kBoxBytes));
    return z;
}

}  // namespace track_files

bool LoadBoxes(Stream& stream, i32* count, OrientedBox** boxes) {
    return track_files::LoadDecoded(stream, track_files::kBoxBytes, "zones", count, boxes, track_files::DecodeBox);
}

bool LoadSlowZones(Stream& stream, i32* count, SlowZone** zones) {
    return track_files::LoadDecoded(stream, SlowZone::kBytes, "slow zones", count, zones, track_files::DecodeSlowZone);
}

// Keeps everything after the count as one block. No record size is known here, so the count is not
// checked against the data, and readers must stay within bytes.
bool LoadScreens(Stream& stream, i32* count, u8** records, u32* bytes) {
    *count = 0;
    *records = nullptr;
    *bytes = 0;
    if (stream.Size() < 4) return track_files::Refuse(stream, "screens", "no count", FileError::END_OF_FILE);
    const u32 given = stream.ReadU32();
    if (given == 0) return true;
    const u64 rest = stream.Size();
    // With a count but nothing after it, the load still succeeds with a null block and 0 bytes.
    if (rest > 0) {
        if (rest > 0x7FFFFFFF) return track_files::Refuse(stream, "screens", "too large", FileError::OUT_OF_MEMORY);
        *records = static_cast<u8*>(Mem::MainContext().AllocRaw(rest));
        if (!*records) return track_files::Refuse(stream, "screens", "out of memory", FileError::OUT_OF_MEMORY);
        if (stream.Read(*records, u32(rest)) != rest) return false;
    }
    *count = i32(std::min(given, u32(0x7FFFFFFF)));
    *bytes = u32(rest);
    return true;
}

bool LoadNamedPoint(Stream& stream, Vec3* point) {
    using namespace track_files;
    u8 record[4 + kNamedPointBytes];
    // Needs 4 + 44 = 48 bytes. The leading word and the name are skipped without a look, and the
    // point is taken from offset 36.
    if (stream.Size() < sizeof record) return Refuse(stream, "point", "cut short", FileError::END_OF_FILE);
    if (stream.Read(record, sizeof record) != sizeof record) return false;
    *point = V3(record + 4 + kNameBytes);
    return true;
}

}  // namespace TrackFiles

namespace TrackStarts {

// Fills at most capacity entries of out. The count is set last, so after a failed read it is 0
// even if some entries were written.
bool Load(Stream& stream, const Track& track, StartPosition* out, i32 capacity, i32* count, u32 flags) {
    using namespace TrackFiles::track_files;
    *count = 0;
    u32 given = 0, held = 0;
    if (!ReadCount(stream, StartPosition::kBytes, &given, &held)) {
        return Refuse(stream, "starts", "no count", FileError::END_OF_FILE);
    }
    if (given == 0) {
        // One start: the spline's point nearest the origin, facing its way.
        if (Spline::count <= 0 || capacity < 1) return true;
        SplinePos cursor;
        Spline::FindNearest(cursor, Vec3(), false, true, nullptr);
        out[0] = StartPosition{cursor.centre, cursor.forward, Vec3(0, 1, 0)};
        *count = 1;
        return true;
    }
    if (given > held) return Refuse(stream, "starts", "more positions than the file holds", FileError::END_OF_FILE);
    // A negative capacity becomes 0 first; converted straight to unsigned it would be a huge
    // limit. With 20 given and room for 8, the first 8 are kept and the rest stay unread.
    const u32 n = std::min(given, u32(std::max(capacity, 0)));
    if (n < given) Log::Printf("Track: %u start positions given, %u kept\n", given, n);
    for (u32 i = 0; i < n; ++i) {
        u8 record[StartPosition::kBytes];
        if (stream.Read(record, sizeof record) != sizeof record) return false;
        StartPosition s{V3(record), V3(record + 12), Vec3(0, 1, 0)};
        if (Spline::count > 0) {
            // A fresh cursor for each start, so one search cannot affect the next.
            SplinePos cursor;
            Spline::FindNearest(cursor, s.position, false, true, nullptr);
            // Bit 0 of flags turns the start to face along the spline. Without it, or when no
            // segment was found, the file's direction stands.
            if ((flags & 1u) && cursor.segment >= 0) s.direction = cursor.forward;
        }
        // Drops the start onto the collision surface with a ray from 100 above to 100 below. For y
        // = 5 the ray runs from 105 to -95, and a hit at t = 0.48 gives 105 - 96 = 9. A miss keeps
        // the file's height.
        if (track.collision) {
            const Vec3 from = s.position + Vec3(0, 100.0f, 0), to = s.position - Vec3(0, 100.0f, 0);
            f32 t = 0.0f;
            if (Track::RaycastCollision(track.collision, from, to, &t)) s.position.y = from.y + t * (to.y - from.y);
        }
        out[i] = s;
    }
    *count = i32(n);
    return true;
}

}  // namespace TrackStarts
