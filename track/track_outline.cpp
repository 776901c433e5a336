/*
 * Turns a racing spline into a flat outline and draws it as three feathered lines. Load thins the
 * samples, centres them on their bounding box and stores the scale that brings the box's larger
 * side to 1; LoadCircuit opens a circuit's file for it. The drawing entry points all end in
 * DrawFull, which takes point indices from Walk, has Place turn each into a screen position and
 * side vector, and sets the two edges off along that vector.
 */
#include "track/track_outline.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/files/file_error.h"
#include "core/files/file_task.h"
#include "core/files/stream.h"
#include "core/memory/memory_context.h"
#include "core/shell/log.h"
#include "track/spline_sample.h"
#include "ui/shapes.h"

namespace {

constexpr u32 kOutlineHeaderBytes = 4;
// Half the distance between the edge lines and the centre line.
constexpr f32 kOutlineEdgeOffset = 0.0027f;
const Colour kOutlineDefaultCentre{255, 255, 255, 255};
const Colour kOutlineDefaultEdge{153, 153, 153, 255};

// Keeps the colour and drops only the alpha, so a feathered border fades out without changing hue.
Colour OutlineClear(const Colour& c) { return Colour{c.r, c.g, c.b, 0}; }

}  // namespace

bool TrackOutline::LoadCircuit(const char* identifier, TrackOutline& outline, const char* prefix, u8 openFlags) {
    char path[256];
    std::snprintf(path, sizeof path, "%stracks/%s/%s.spline", prefix, identifier, identifier);
    FileReader reader(path, openFlags);
    if (!reader.IsOpen() || !reader.Stream()) return false;
    const bool ok = Load(outline, *reader.Stream(), kCircuitStep);
    if (!ok) Log::Printf("Frontend: no outline for %s\n", identifier);
    return ok;
}

bool TrackOutline::Load(TrackOutline& outline, Stream& stream, i32 step) {
    // Emptied first and filled only at the very end, so each refusal in between leaves an outline
    // that draws nothing.
    outline = TrackOutline{};
    const u64 size = stream.Size();
    if (step < 1 || size < kOutlineHeaderBytes) {
        Log::Printf("Outline: refused: no samples\n");
        return false;
    }
    stream.ReadFloat();  // the lap length: not needed for a picture
    const u64 samples = (size - kOutlineHeaderBytes) / SplineSample::kBytes;
    // Rounds up because sample 0 is kept too: 11 samples at step 5 keep numbers 0, 5 and 10, and
    // (11 + 4) / 5 = 3.
    const u64 kept = (samples + u64(step) - 1) / u64(step);
    if (kept < 2 || kept > u64(1) << 20) {
        Log::Printf("Outline: refused: %llu points kept\n", static_cast<unsigned long long>(kept));
        return false;
    }
    auto* points = static_cast<Vec2*>(Mem::Alloc(kept * sizeof(Vec2)));
    auto* sides = static_cast<Vec2*>(Mem::Alloc(kept * sizeof(Vec2)));
    if (!points || !sides) {
        Mem::Free(points);
        Mem::Free(sides);
        Log::Printf("Outline: refused: out of memory\n");
        return false;
    }
    // The box starts inside out, so the first kept point sets all four sides, provided coordinates
    // lie within a million of zero.
    f32 minX = 1000000.0f, minZ = 1000000.0f, maxX = -1000000.0f, maxZ = -1000000.0f;
    i32 n = 0;
    for (u64 i = 0; i < samples; ++i) {
        u8 bytes[SplineSample::kBytes];
        // Skipped samples are read as well, to move the stream on. A short read ends the loop, and
        // the points gathered so far still make an outline if there are at least two.
        if (stream.Read(bytes, sizeof bytes) != sizeof bytes) break;
        if (i % u64(step) != 0) continue;
        const SplineSample s = SplineSample::Decode(bytes);
        points[n] = Vec2{s.centre.x, s.centre.z};
        minX = std::min(minX, s.centre.x);
        maxX = std::max(maxX, s.centre.x);
        minZ = std::min(minZ, s.centre.z);
        maxZ = std::max(maxZ, s.centre.z);
        // The forward direction crossed with up (0, 1, 0), flattened.
        const f32 sx = -s.forward.z, sz = s.forward.x;
        const f32 length = std::sqrt(sx * sx + sz * sz);
        // Forward along +z gives the side (-1, 0). A vertical forward direction has no horizontal
        // side and gets a zero vector, which puts both edges on the centre line there.
        sides[n] = length > 0.0f ? Vec2{sx / length, sz / length} : Vec2{};
        ++n;
    }
    // n can be smaller than kept after a short read, so it is tested again. An infinite coordinate
    // shows up as an infinite extent.
    if (n < 2 || !std::isfinite(maxX - minX) || !std::isfinite(maxZ - minZ)) {
        Mem::Free(points);
        Mem::Free(sides);
        Log::Printf("Outline: refused: %d points read\n", int(n));
        return false;
    }
    const f32 cx = (minX + maxX) * 0.5f, cz = (minZ + maxZ) * 0.5f;
    // The y of a stored point holds the world's z.
    for (i32 i = 0; i < n; ++i) points[i] = Vec2{points[i].x - cx, points[i].y - cz};
    const f32 width = maxX - minX, depth = maxZ - minZ;
    const f32 larger = width > depth ? width : depth;
    outline.points = points;
    outline.sides = sides;
    outline.count = n;
    // A box 400 wide and 200 deep gets scale 1/400 and aspect 2. Without any extent the division
    // is avoided.
    outline.scale = larger > 0.0f ? 1.0f / larger : 1.0f;
    outline.aspect = width > 0.0f && depth > 0.0f ? width / depth : 1.0f;
    return true;
}

// With 10 points, 8 to 1 gives 8, 9, 0, 1. Equal ends go round the whole lap and repeat the start:
// 3 to 3 gives 11 indices, from 3 through 9 and 0 back to 3.
i32 TrackOutline::Walk(const TrackOutline& outline, i32 first, i32 last, i32* out) {
    const i32 n = outline.count;
    if (n < 2 || !outline.points) return 0;
    first = std::clamp(first, 0, n - 1);
    last = std::clamp(last, 0, n - 1);
    i32 taken = 0;
    for (i32 i = first;; i = (i + 1) % n) {
        out[taken++] = i;
        if ((taken >= 2 && i == last) || taken == kMaxVertices) break;
    }
    return taken;
}

// The index must lie in 0..count-1, as Walk's results do; it is not checked here. Mirroring comes
// after the rotation, so it flips the picture as already turned, and the side vector goes through
// the same steps to stay square to the line.
TrackOutline::Placed TrackOutline::Place(const TrackOutline& outline, i32 index, const Vec2& position, f32 size,
                                         f32 angle, u32 flags) {
    Vec2 p = outline.points[index];
    Vec2 side = outline.sides[index];
    if (angle != 0.0f) {
        const f32 c = std::cos(angle), s = std::sin(angle);
        p = Vec2{p.x * c - p.y * s, p.x * s + p.y * c};
        side = Vec2{side.x * c - side.y * s, side.x * s + side.y * c};
    }
    if (flags & kMirrored) {
        p.x = -p.x;
        side.x = -side.x;
    }
    // Seen from above as the rider sees the circuit: the world's z runs up
    // the screen.
    const f32 s = size * outline.scale;
    // In a box 400 wide drawn at size 0.5, a point 200 right of the centre lands 0.25 right of
    // position. The side vector is not scaled, so the edges keep the same distance from the centre
    // line at every picture size.
    return Placed{Vec2{position.x + p.x * s, position.y - p.y * s}, Vec2{side.x, -side.y}};
}

void TrackOutline::DrawFull(const TrackOutline* outline, const Vec2& position, f32 size, i32 first, i32 last,
                            f32 angle, const Colour& centre, const Colour& edge, u32 flags) {
    if (!outline) return;
    // Static buffers are shared by all calls, so two drawings must not run at the same time. Walk
    // stops at kMaxVertices, which keeps the indices within them.
    static i32 indices[kMaxVertices];
    static Vec2 middle[kMaxVertices], left[kMaxVertices], right[kMaxVertices];
    const i32 n = Walk(*outline, first, last, indices);
    if (n < 2) return;
    for (i32 i = 0; i < n; ++i) {
        const Placed p = Place(*outline, indices[i], position, size, angle, flags);
        middle[i] = p.centre;
        left[i] = Vec2{p.centre.x - kOutlineEdgeOffset * p.side.x, p.centre.y - kOutlineEdgeOffset * p.side.y};
        right[i] = Vec2{p.centre.x + kOutlineEdgeOffset * p.side.x, p.centre.y + kOutlineEdgeOffset * p.side.y};
    }
    // A caller drawing only part of a lap has to pass kOpen itself; DrawRange does not add it.
    const u32 lineFlags = (flags & kOpen) ? 0u : 1u;
    UiLine::DrawFeathered(left, u32(n), 0.0005f, 0.003f, edge, OutlineClear(edge), OutlineClear(edge), lineFlags);
    UiLine::DrawFeathered(right, u32(n), 0.0005f, 0.003f, edge, OutlineClear(edge), OutlineClear(edge), lineFlags);
    UiLine::DrawFeathered(middle, u32(n), 0.0017f, 0.002f, centre, OutlineClear(centre), OutlineClear(centre), lineFlags);
}

void TrackOutline::DrawDefault(const TrackOutline* outline, const Vec2& position, f32 size, u32 flags) {
    // Tested here as well as in DrawFull because count is read before the call. An empty outline
    // passes -1 as last, which does no harm, since Walk returns 0 before it clamps.
    if (!outline) return;
    DrawFull(outline, position, size, 0, outline->count - 1, 0.0f, kOutlineDefaultCentre, kOutlineDefaultEdge, flags);
}

void TrackOutline::Draw(const TrackOutline* outline, const Vec2& position, f32 size, const Colour& centre,
                        const Colour& edge, u32 flags) {
    if (!outline) return;
    DrawFull(outline, position, size, 0, outline->count - 1, 0.0f, centre, edge, flags);
}

void TrackOutline::DrawRotated(const TrackOutline* outline, const Vec2& position, f32 size, f32 angle, u32 flags) {
    if (!outline) return;
    // The angle is in radians, as std::cos and std::sin take it, and turns the picture about the
    // centre of its box.
    DrawFull(outline, position, size, 0, outline->count - 1, angle, kOutlineDefaultCentre, kOutlineDefaultEdge, flags);
}

void TrackOutline::DrawRange(const TrackOutline* outline, const Vec2& position, f32 size, i32 first, i32 last,
                             const Colour& centre, const Colour& edge, u32 flags) {
    // Nothing is read from the outline here, so DrawFull's own null test is enough.
    DrawFull(outline, position, size, first, last, 0.0f, centre, edge, flags);
}
