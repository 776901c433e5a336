// The pinball table's walls and the contact of the ball's circle with a
// straight edge. The table file holds a u32 segment count, then x0, y0, x1,
// y1 per segment as little-endian 32-bit floats; table units run 0..1
// across and upward from 0 at the bottom.
#pragma once

#include <string>
#include <vector>

#include "core/types.h"

class Stream;
class Texture;

namespace Pinball {

constexpr f32 kTableHeight = 2.0625f;
// Segments a table file may hold.
constexpr u32 kMaxSegments = 65536;
// The largest coordinate a table file may hold (either sign).
constexpr f32 kMaxCoordinate = 1000.0f;

// A wall: end points ordered by x (the smaller x first), then the
// differences. The slope and intercept are kept for tools; contacts use the
// end points only, so a vertical wall (whose slope is infinite) works.
struct PinballSegment {
    f32 x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    f32 dx = 0, dy = 0;
    f32 slope = 0, intercept = 0;
};

PinballSegment MakeSegment(f32 x0, f32 y0, f32 x1, f32 y1);

// The table: its walls from the table file, the picture drawn under the
// balls and the one drawn over them (either may be missing), and its height.
struct PinballTable {
    std::vector<PinballSegment> segments;
    const Texture* lower = nullptr;
    const Texture* upper = nullptr;
    f32 height = kTableHeight;
};

// Reads a table file's bytes. The count must match the bytes that follow
// it exactly and every coordinate must be a number within
// kMaxCoordinate; false with *error set otherwise (out is then empty).
bool ParseTable(const u8* data, size_t size, std::vector<PinballSegment>* out, std::string* error);
// The same from a stream's position to its end; a file that does not read
// is a read error of the stream.
bool ReadTable(Stream* stream, std::vector<PinballSegment>* out, std::string* error);
// The table file's bytes for the segments.
std::vector<u8> EncodeTable(const std::vector<PinballSegment>& segments);

// Where a circle of radius r at (cx, cy) touches the segment from (x0, y0)
// to (x1, y1): the crossings of the segment's line with the circle that lie
// within the segment's bounding box (bounds included), their midpoint when
// both do. False for no crossing (a tangent counts as none), a segment of
// length 0 or a radius of 0 or less.
bool CircleContact(f32 x0, f32 y0, f32 x1, f32 y1, f32 cx, f32 cy, f32 r, f32* outX, f32* outY);

}  // namespace Pinball
