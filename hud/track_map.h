// The track map overlay, over the track's map data (track/track_map.h).
//
// The overlay (global list) draws the segments in grey (in tag
// scoring a section's owner's colour) and a dot for every rider still in
// the race, the local players' on top, flashing larger. Its place: one
// view, the bottom-left of the safe area ("overlays/map/off_x", "off_y");
// two side by side, centred at the bottom; two one above the other, the
// bottom-left corner at half its size; three or four, centred across,
// standing on the middle (the top views' bottom edge). So it never covers
// a view's HUD boxes or the bike a view follows. With two or more views it
// hides while the start lights show. It is drawn when
// "overlays/map/show" and the first local player's
// "gamedata/player/N/showmap" are on.
#pragma once

#include "core/types.h"
#include "track/track_map.h"
#include "ui/colour.h"

class HudOverlay;
struct Bike;

namespace TrackMap {

// The overlay of the global list.
HudOverlay* Overlay();
// Draws the map with its top-left at topLeft (the rectangle's other corner
// is not used), without the show checks, at scale times its size.
void DrawAt(const Vec2& topLeft, const Vec2& bottomRight, f32 scale = 1.0f);
// The map's scale for a number of views: half its size with two views one
// above the other, each half as tall as the screen; else its size.
f32 Scale(i32 views, bool sideBySide);
// Where the map's top-left goes in a rectangle for a number of views, the
// map drawn at Scale.
Vec2 Placement(i32 views, bool sideBySide, const Vec2& topLeft, const Vec2& bottomRight);
// One step of the flash counter.
void StepFlash();
// The scale of the local player's dot at the flash counter now.
f32 PlayerDotScale();
// A segment's zone for the i-th drawn segment (reversed circuits draw all
// but the last in reverse order); -1 past the segments.
i32 SegmentZone(i32 i, bool reversed);
// The map position of a world point: x across, z up (the page's z down
// turned over within the map's height, so that the map turns the way the
// road does), mirrored within the map's width when asked.
Vec2 MapPoint(f32 worldX, f32 worldZ, bool mirrored);
// The three sweeps of the riders' dots: 0 the others, 1 remote humans, 2
// the local players (drawn last, on top).
i32 DotSweep(const Bike& bike);
// The colour of a bike by its index.
Colour BikeColour(i32 index);

}  // namespace TrackMap
