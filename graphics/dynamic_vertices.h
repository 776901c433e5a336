// Immediate-mode drawing: vertices of one of five formats and 16-bit
// indices reserved from per-frame rings, with consecutive reservations of
// one format and primitive type joined into one indexed draw.
//
//   u16* indices; u32 base;
//   void* v = Render::LockDynamicVertices(Render::kTriangles, 1, 4, 6, &indices, &base);
//   if (v) { ...write 4 vertices of 24 bytes and 6 indices base + k... }
//   Render::FlushDynamicVertices(2);  // when the state changes or the group ends
//
// Formats: 0 position and colour (16 bytes), 1 to 4 the same with one to
// four pairs of texture coordinates (24, 32, 40, 48 bytes). Drawing format f
// with vertex kind k selects the vertex key (k, f, 0, 0). While
// "dx/modulate_2x" is off the colours of the textured formats are doubled on
// their way to the device (the stages then modulate only once).
#pragma once

#include "core/maths/vec3.h"
#include "core/types.h"

class DynamicVertexBuffer;

namespace Render {

constexpr u32 kDynamicFormats = 5;
constexpr u32 kIndexRingCapacity = 24576;  // six indices for each of 4096 quads

enum DynamicPrimitive : u32 { kNoPrimitive = 0, kTriangles = 1, kLines = 2 };

struct DynamicVertexFormat {
    u32 capacity;     // vertices
    u32 vertexSize;   // bytes
    DynamicVertexBuffer* buffer;
    u8* pendingColours;  // the last reservation's vertices, colours still to double
    u32 pendingCount;
};

// Creates the index ring and the five vertex rings (from the current memory
// level) and builds the colour table; once the device exists.
void InitPrimitiveTables();
// Reserves vertexCount vertices and indexCount indices for the pending batch;
// *indices gets the index space and *baseVertex the index of the first
// vertex (indices count from 0 of the ring, so they are baseVertex + k).
// Null (and *indices null) when they cannot be had, even in fresh rings:
// nothing may be written then and the caller draws nothing.
void* LockDynamicVertices(u32 primitive, u32 format, u32 vertexCount, u32 indexCount, u16** indices,
                          u32* baseVertex);
// Draws the pending batch with vertex kind `kind` (key (kind, format, 0, 0));
// nothing is pending afterwards.
void FlushDynamicVertices(u32 kind);
// Forgets the pending batch without drawing it.
void DiscardDynamicVertices();
bool HasPendingVertices();
// One triangle-list quad of four format-1 vertices (24 words: x, y, z,
// colour bits, u, v each); returns the index space, null when it could not be had.
u16* AddQuad(const u32 (&words)[24]);
// One line of two format-0 vertices from a to b in the colour (a D3DCOLOR);
// false when it could not be had.
bool AddLine(const Vec3& a, const Vec3& b, u32 colour);

// The format table and the index ring (tests and benchmarks).
const DynamicVertexFormat& DynamicFormat(u32 format);
DynamicVertexBuffer* IndexRing();
// Draw calls the flushes made so far.
u64 DynamicDrawCount();
// Drops the rings without releasing anything (tests, after the level that
// held them was popped).
void ForgetPrimitiveTables();

// The colour table: each colour byte as the vertex colours reach the
// device (doubled and held at 255 while "dx/modulate_2x" is off).
const u8* ColourTable();

}  // namespace Render
