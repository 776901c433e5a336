// The track map's data: where the circuit lies on the map and the map's
// atlas, read by the track load from the head of the circuit's ".map"
// stream (the track sections follow in the same stream). The HUD draws the
// map from it (hud/track_map.h).
//
//   f32 offset x, f32 offset y, f32 scale   map position of a world point:
//                                           ((x + offset x) * scale / 640,
//                                            (z + offset y) * scale / 640)
//   the atlas: u32 version (ignored), one ".tex" texture, u32 zone count,
//   per zone 8 f32: uMin, uMax, vMin, vMax, left, right, top and bottom pad
//
// Zones 0 .. count-2 are the track's segments in drawing order, the last
// the rider dot. Zone rectangles are in pixels of a 640-wide page; the
// atlas's texture holds the page's top-left corner, a texel a pixel.
#pragma once

#include "core/types.h"

class Stream;
class Texture;

struct MapZone {
    f32 uMin = 0, vMin = 0, uMax = 0, vMax = 0;  // in memory order
    f32 left = 0, right = 0, top = 0, bottom = 0;
};

struct TrackMapData {
    f32 offsetX = 0, offsetY = 0, scale = 0;
    Texture* texture = nullptr;  // null without a graphics device
    u32 zoneCount = 0;
    MapZone* zones = nullptr;  // from the current memory level
    // The largest right and bottom edge over the segment zones, / 640.
    f32 width = 0, height = 0;
    // Steps into the player's dot's flash (0 .. 2 x bike_flashtime).
    i32 flashCounter = 0;
};

namespace TrackMap {

// A damaged map's zone count past this is refused.
constexpr u32 kMaxZones = 4096;
// Pixels across the map's page.
constexpr f32 kPageWidth = 640.0f;

extern TrackMapData data;

// Reads the map's bounds and atlas from the stream and leaves the stream
// behind them. Without a graphics device the atlas's texture is read past
// and not made. False (the map empty, the stream's error set) when the
// stream ends early, a value is not finite or the zone count exceeds what
// the stream holds.
bool SetBounds(Stream& stream);
// No map (memory of the old one goes with its level).
void Clear();

}  // namespace TrackMap
