/*
 * Turns a circuit's camera files into tables that the rest of the program reaches through the
 * namespace's variables. ReadSet handles the shared header and fetches the raw record bytes; the
 * trackside and helicopter loaders then decode these field by field and replace the stored track
 * positions with ones found on the spline. The other two sets stay as bytes, and SkidCam decodes a
 * single record on request. The spline and the reverse-track setting must be in place before the
 * trackside sets are loaded, as both shape the result.
 */
#include "track/track_cameras.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <utility>

#include "core/files/file_error.h"
#include "core/files/le_bytes.h"
#include "core/files/stream.h"
#include "core/memory/memory_context.h"
#include "core/shell/log.h"
#include "core/tweak/tweak_kinds.h"
#include "track/cheats.h"
#include "track/spline_pos.h"

namespace TrackCameras {

// Each count belongs with the pointer after it. A loader zeroes both first and fills them in only
// once the table is complete, so a failed load leaves an empty table.
i32 trackCamCount = 0;
TrackCamera* trackCams = nullptr;
i32 tolvarCamCount = 0;
TrackCamera* tolvarCams = nullptr;
i32 heliCamCount = 0;
HeliCamera* heliCams = nullptr;
CameraRecords breltCams;
CameraRecords skidCams;

namespace track_cameras {

constexpr u32 kHeaderWords = 3;

// Reads the header and the records' bytes; count is cut to the records the
// stream holds.
bool ReadSet(Stream& stream, u32 countWord, u32 recordBytes, const char* what, CameraRecords* out) {
    *out = CameraRecords();
    // The stride is set before the header is checked, so it is there even for an empty or refused
    // set.
    out->recordBytes = recordBytes;
    if (stream.Size() < kHeaderWords * 4) {
        Log::Printf("TrackCameras: %s refused: no header\n", what);
        if (stream.Error() == FileError::OK) stream.SetError(FileError::END_OF_FILE);
        return false;
    }
    u32 count = 0;
    // All three words are read wherever the count sits, which leaves the stream at the first
    // record.
    for (u32 w = 0; w < kHeaderWords; ++w) {
        const u32 v = stream.ReadU32();
        if (w == countWord) count = v;
    }
    // Size now covers what is left after the header. With 250 bytes left and 108-byte records, two
    // are held and the last 34 bytes are ignored.
    const u64 held = stream.Size() / recordBytes;
    if (count > held) {
        Log::Printf("TrackCameras: %s: %u cameras given, %llu held\n", what, count,
                    static_cast<unsigned long long>(held));
        count = u32(held);
    }
    if (count == 0) return true;
    out->records = static_cast<u8*>(Mem::MainContext().AllocRaw(u64(count) * recordBytes));
    if (!out->records) {
        Log::Printf("TrackCameras: %s refused: out of memory\n", what);
        stream.SetError(FileError::OUT_OF_MEMORY);
        return false;
    }
    // A short read leaves count at 0, so the set counts as empty although records already points
    // at the block.
    if (stream.Read(out->records, count * recordBytes) != count * recordBytes) return false;
    out->count = i32(count);
    return true;
}

Vec3 V3(const u8* p) {
    return Vec3(std::bit_cast<f32>(LeBytes::LoadU32(p)), std::bit_cast<f32>(LeBytes::LoadU32(p + 4)),
                std::bit_cast<f32>(LeBytes::LoadU32(p + 8)));
}

// Reads by fixed offset, so the struct's own layout need not match the file; the last word, at
// 104, ends the 108-byte record. LoadTrackSide later overwrites the four position words.
TrackCamera DecodeTrackCamera(const u8* p) {
    TrackCamera c;
    c.flags = LeBytes::LoadU32(p);
    c.eye = V3(p + 4);
    c.direction = V3(p + 16);
    c.spare = V3(p + 28);
    c.fov = std::bit_cast<f32>(LeBytes::LoadU32(p + 40));
    c.reach = std::bit_cast<f32>(LeBytes::LoadU32(p + 44));
    c.lookBefore = V3(p + 48);
    c.lookAfter = V3(p + 60);
    c.zoomPoint = V3(p + 72);
    c.zoomAmount = i32(LeBytes::LoadU32(p + 84));
    c.spare2 = LeBytes::LoadU32(p + 88);
    c.slideFrom = i32(LeBytes::LoadU32(p + 92));
    c.trackPos = i32(LeBytes::LoadU32(p + 96));
    c.windowEnd = i32(LeBytes::LoadU32(p + 100));
    c.zoomPos = i32(LeBytes::LoadU32(p + 104));
    return c;
}

// The stored trackPos is only provisional for LoadHeliCams, which replaces it, but SkidCam hands
// it on as it stands in the file.
HeliCamera DecodeHeliCamera(const u8* p) {
    HeliCamera c;
    c.trackPos = LeBytes::LoadU32(p);
    c.flags = LeBytes::LoadU32(p + 4);
    c.eye = V3(p + 8);
    c.direction = V3(p + 20);
    c.fov = std::bit_cast<f32>(LeBytes::LoadU32(p + 32));
    c.reach = std::bit_cast<f32>(LeBytes::LoadU32(p + 36));
    c.offTrack = std::bit_cast<f32>(LeBytes::LoadU32(p + 40));
    return c;
}

// The spline position of a point. The cursor moves from point to point,
// but each point is searched for over the whole spline: a window round the
// last point's segment finds nothing when the next camera looks at another
// part of the lap, and would leave the last point's position standing.
i32 PlaceOn(SplinePos& cursor, const Vec3& point) {
    cursor.Set(point, false);
    return i32(cursor.lapPosition);
}

// The order is decode, chain the windows, swap them for reverse, then place on the spline; each
// step uses the points the one before it left.
bool LoadTrackSide(Stream& stream, const char* what, i32* count, TrackCamera** table) {
    *count = 0;
    *table = nullptr;
    CameraRecords raw;
    if (!ReadSet(stream, 0, TrackCamera::kBytes, what, &raw)) return false;
    if (raw.count == 0) return true;
    auto* cams = static_cast<TrackCamera*>(Mem::MainContext().AllocRaw(u64(raw.count) * sizeof(TrackCamera)));
    if (!cams) {
        stream.SetError(FileError::OUT_OF_MEMORY);
        return false;
    }
    const i32 n = raw.count;
    // AllocRaw gives plain bytes, so each camera is constructed in place.
    for (i32 i = 0; i < n; ++i) new (&cams[i]) TrackCamera(DecodeTrackCamera(raw.records + i * TrackCamera::kBytes));
    // Each window ends where the next camera's (or the one after's) begins.
    for (i32 i = 0; i < n; ++i) {
        TrackCamera& c = cams[i];
        // This test comes first, so kKeepLookAfter overrides kSkipOne when both are set.
        if (c.flags & TrackCamera::kKeepLookAfter) continue;
        // With five cameras, camera 1 with kSkipOne ends at camera 3, and camera 3 with it wraps
        // to (3 + 2) % 5 = 0. The last camera ends at camera 0 whether or not it has the flag.
        const i32 next = i + 1 == n ? 0 : (c.flags & TrackCamera::kSkipOne) ? (i + 2) % n : i + 1;
        c.lookAfter = cams[next].lookBefore;
    }
    // Swapping waits for the whole chain: done inside that loop, the last camera would pick up
    // camera 0's already swapped lookBefore. It also has to precede the placing, so that trackPos
    // and windowEnd are exchanged too.
    if (Cheats::initReverseTrack.Get()) {
        for (i32 i = 0; i < n; ++i) std::swap(cams[i].lookBefore, cams[i].lookAfter);
    }
    SplinePos cursor;
    for (i32 i = 0; i < n; ++i) {
        TrackCamera& c = cams[i];
        // The point aimed at, reach units along direction: eye (10, 0, 0), direction (0, 0, 1) and
        // reach 50 give (10, 0, 50).
        c.slideFrom = PlaceOn(cursor, c.eye + c.direction * c.reach);
        c.trackPos = PlaceOn(cursor, c.lookBefore);
        c.windowEnd = PlaceOn(cursor, c.lookAfter);
        c.zoomPos = PlaceOn(cursor, c.zoomPoint);
    }
    *count = n;
    *table = cams;
    return true;
}

}  // namespace track_cameras

bool LoadTrackCams(Stream& stream) {
    return track_cameras::LoadTrackSide(stream, "trackcams", &trackCamCount, &trackCams);
}

bool LoadTolvarCams(Stream& stream) {
    return track_cameras::LoadTrackSide(stream, "tolvarcams", &tolvarCamCount, &tolvarCams);
}

bool LoadHeliCams(Stream& stream) {
    heliCamCount = 0;
    heliCams = nullptr;
    CameraRecords raw;
    if (!track_cameras::ReadSet(stream, 1, HeliCamera::kBytes, "helicams", &raw)) return false;
    if (raw.count == 0) return true;
    auto* cams = static_cast<HeliCamera*>(Mem::MainContext().AllocRaw(u64(raw.count) * sizeof(HeliCamera)));
    if (!cams) {
        stream.SetError(FileError::OUT_OF_MEMORY);
        return false;
    }
    SplinePos cursor;
    for (i32 i = 0; i < raw.count; ++i) {
        HeliCamera& c = *new (&cams[i]) HeliCamera(track_cameras::DecodeHeliCamera(raw.records + i * HeliCamera::kBytes));
        // Helicopter points have no window to chain, so the aimed-at point's position is all that
        // is computed.
        c.trackPos = u32(track_cameras::PlaceOn(cursor, c.eye + c.direction * c.reach));
    }
    heliCamCount = raw.count;
    heliCams = cams;
    return true;
}

bool LoadBreltCams(Stream& stream) { return track_cameras::ReadSet(stream, 2, kFixedViewBytes, "breltcams", &breltCams); }

bool SkidCam(i32 i, HeliCamera* out) {
    // The stride test also rejects a set that was never loaded, whose recordBytes is 0; out is
    // left untouched on failure.
    if (i < 0 || i >= skidCams.count || !skidCams.records || skidCams.recordBytes < HeliCamera::kBytes) return false;
    *out = track_cameras::DecodeHeliCamera(skidCams.records + u64(i) * skidCams.recordBytes);
    return true;
}

bool LoadSkidCams(Stream& stream) {
    return track_cameras::ReadSet(stream, 1, HeliCamera::kBytes, "skidcams", &skidCams);
}

// Only forgets the tables and frees nothing; the memory stays with the context it came from.
void Clear() {
    trackCamCount = tolvarCamCount = heliCamCount = 0;
    trackCams = tolvarCams = nullptr;
    heliCams = nullptr;
    breltCams = CameraRecords();
    skidCams = CameraRecords();
}

}  // namespace TrackCameras
