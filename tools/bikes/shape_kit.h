// The few solids our bike models are made of, added to one level of a
// mesh part as an indexed triangle list: closed lofts through rings (a
// tyre, a fork tube, the fairing, a box) and open curved sheets (the
// windscreen). A loft's triangles face outwards when each ring's u x v
// points the way the rings go.
#pragma once

#include <vector>

#include "core/maths/vec3.h"
#include "core/types.h"
#include "tools/meshes/mesh_writer.h"

namespace BikeShapes {

// A cross-section: the points centre + u f(cos t) + v f(sin t), where f
// keeps the sign and raises the size to `square` (1 an ellipse, below 1
// towards a rounded box).
struct Ring {
    Vec3 centre, u, v;
    f32 square = 1.0f;
};

// A region of the texture atlas, in texture coordinates.
struct Region {
    f32 u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

// Two vertex colours: the dry set and the wet set.
struct Paint {
    u32 dry = 0xFF808080u, wet = 0xFF606060u;
};

// One level of one part: vertices (with their wet colours) and indices.
struct Level {
    std::vector<MeshWriter::Vertex> vertices;
    std::vector<u32> wet;
    std::vector<u16> indices;
    u32 Triangles() const { return u32(indices.size() / 3); }
};

// A closed loft through two or more rings, `around` points a ring, capped
// at both ends.
void AddLoft(Level& level, const std::vector<Ring>& rings, u32 around, const Region& region, const Paint& paint);
// How a loft ends: capped by a fan round each end's centre (the caps' own
// region, a disc inscribed in it), by a fan from the first point of each
// end ring (two triangles fewer a cap, the same picture), or open.
enum class Caps : u8 { kCentre, kEdge, kOpen };
struct LoftStyle {
    Caps caps = Caps::kCentre;
    bool ownCapRegion = false;
    Region capRegion;
    // The sides' u by the distance round each ring rather than by its
    // angle: the texture keeps one scale round a flattened section.
    bool evenRound = false;
};
void AddStyledLoft(Level& level, const std::vector<Ring>& rings, u32 around, const Region& region,
                   const Paint& paint, const LoftStyle& style);
// A box between two corners in twelve triangles, each face its own normal.
void AddBlock(Level& level, const Vec3& low, const Vec3& high, const Region& region, const Paint& paint);
// A tapered round rod from a (radius ra) to b (radius rb), edge-fanned caps.
void AddRod(Level& level, const Vec3& a, const Vec3& b, f32 ra, f32 rb, u32 around, const Region& region,
            const Paint& paint);
// A flat quad of the four corners (counter-clockwise seen from its front),
// the region's corners on them.
void AddQuad(Level& level, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Region& region,
             const Paint& paint);
// A box between two corners (a loft of four square points).
void AddBox(Level& level, const Vec3& low, const Vec3& high, const Region& region, const Paint& paint);
// A round bar from a to b of the radius, `around` sides.
void AddBar(Level& level, const Vec3& a, const Vec3& b, f32 radius, u32 around, const Region& region,
            const Paint& paint);
// An open sheet over a grid of columns x rows cells: point(s, t) for s and
// t in 0..1, its normal the sheet's facing.
using SheetFn = Vec3 (*)(f32 s, f32 t, const void* context);
void AddSheet(Level& level, SheetFn point, const void* context, u32 columns, u32 rows, const Region& region,
              const Paint& paint);

// The same positions moved (for parts whose origin is a pivot).
void Offset(Level& level, const Vec3& by);

// A colour word from red, green, blue (alpha 255).
constexpr u32 Rgb(u32 r, u32 g, u32 b) { return 0xFF000000u | (r << 16) | (g << 8) | b; }

}  // namespace BikeShapes
