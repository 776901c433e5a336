/*
 * Reads the head of a circuit's map stream into the one global record. SetBounds fills a local
 * copy and assigns it to the global only after the last check, so a refused stream leaves an empty
 * map instead of a half-filled one. Errors end in Refuse, and on success the stream stands just
 * behind the zones.
 */
#include "track/track_map.h"

#include <algorithm>
#include <cmath>

#include "core/files/file_error.h"
#include "core/files/stream.h"
#include "core/memory/memory_context.h"
#include "core/shell/log.h"
#include "graphics/device.h"
#include "graphics/texture.h"

namespace TrackMap {

TrackMapData data;

namespace track_map {

constexpr u32 kZoneBytes = 32;

// An error the stream already carries is kept; END_OF_FILE is set only where there was none, as
// with a non-finite value.
bool Refuse(Stream& stream, const char* why) {
    Log::Printf("TrackMap: map refused: %s\n", why);
    if (stream.Error() == FileError::OK) stream.SetError(FileError::END_OF_FILE);
    TrackMap::Clear();
    return false;
}

bool ReadFloat(Stream& stream, f32* out) {
    if (stream.Size() < 4) return false;
    *out = stream.ReadFloat();
    return std::isfinite(*out);
}

}  // namespace track_map

void Clear() { data = TrackMapData(); }

bool SetBounds(Stream& stream) {
    using track_map::ReadFloat;
    using track_map::Refuse;
    Clear();
    TrackMapData map;
    if (!ReadFloat(stream, &map.offsetX) || !ReadFloat(stream, &map.offsetY) || !ReadFloat(stream, &map.scale)) {
        return Refuse(stream, "the bounds are cut short or not numbers");
    }
    if (stream.Size() < 4) return Refuse(stream, "no atlas");
    stream.ReadU32();  // the atlas's version
    // The texture has to be consumed either way, because the zone count follows it in the stream.
    if (Device::device) {
        map.texture = Texture::Load(&stream, false);
        if (stream.Error() != FileError::OK) return Refuse(stream, "the atlas's texture is damaged");
    } else if (!Texture::Skip(&stream)) {
        return Refuse(stream, "the atlas's texture is damaged");
    }
    if (stream.Size() < 4) return Refuse(stream, "no zone count");
    map.zoneCount = stream.ReadU32();
    // Checked before the allocation, so a damaged count cannot ask for a huge array: 10 zones need
    // 320 bytes still unread.
    if (map.zoneCount > kMaxZones || u64(map.zoneCount) * track_map::kZoneBytes > stream.Size()) {
        return Refuse(stream, "more zones than the file holds");
    }
    if (map.zoneCount > 0) {
        map.zones = static_cast<MapZone*>(Mem::MainContext().AllocRaw(map.zoneCount * sizeof(MapZone)));
        if (!map.zones) return Refuse(stream, "out of memory");
    }
    for (u32 i = 0; i < map.zoneCount; ++i) {
        f32 v[8];
        for (f32& f : v) {
            if (!ReadFloat(stream, &f)) return Refuse(stream, "a zone is not a number");
        }
        // The file gives uMin, uMax, vMin, vMax.
        map.zones[i] = MapZone{v[0], v[2], v[1], v[3], v[4], v[5], v[6], v[7]};
    }
    // The last zone is the rider dot, not part of the map's size.
    for (u32 i = 0; i + 1 < map.zoneCount; ++i) {
        // A uMax of 320 gives 0.5. The loop tests i + 1 < count because count - 1 would wrap
        // around for zero zones.
        map.width = std::max(map.width, map.zones[i].uMax / kPageWidth);
        map.height = std::max(map.height, map.zones[i].vMax / kPageWidth);
    }
    data = map;
    return true;
}

}  // namespace TrackMap
