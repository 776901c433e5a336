/*
 * Builds simple solids and sheets by appending vertices and triangles to the end of a Level, so
 * several pieces can share one. Put adds a vertex and returns its index, and Triangle then joins
 * those indices. Rods, bars and boxes become pairs of rings skinned by AddStyledLoft, while blocks
 * become six quads. Indices are 16 bits wide, so a Level must stay within 65536 vertices. Corner
 * order and normals agree on which way a face looks, so a change to one needs the other.
 */
#include "tools/bikes/shape_kit.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace BikeShapes {

namespace shape_kit {

constexpr f32 kTau = 2.0f * std::numbers::pi_v<f32>;

// Bends an ellipse towards a box: at 45 degrees the cosine 0.707 stays 0.707 for square 1 and
// grows to 0.841 for 0.5. The power is taken of the magnitude, since a negative base would give
// NaN, and the sign is put back.
f32 Shaped(f32 c, f32 square) { return std::copysign(std::pow(std::fabs(c), square), c); }

// A vector of no length becomes straight up, so collapsed shapes still get a finite normal.
Vec3 Unit(const Vec3& v) {
    const f32 length = std::sqrt(Vec3::Dot(v, v));
    if (length <= 0.0f) return Vec3(0, 1, 0);
    return Vec3(v.x / length, v.y / length, v.z / length);
}

Vec3 Add(const Vec3& a, const Vec3& b) { return Vec3(a.x + b.x, a.y + b.y, a.z + b.z); }
Vec3 Sub(const Vec3& a, const Vec3& b) { return Vec3(a.x - b.x, a.y - b.y, a.z - b.z); }
Vec3 Mul(const Vec3& a, f32 s) { return Vec3(a.x * s, a.y * s, a.z * s); }
Vec3 Cross(const Vec3& a, const Vec3& b) {
    Vec3 out;
    Vec3::Cross(out, a, b);
    return out;
}

// The dry colour goes into the vertex and the wet one into a parallel list; both must grow
// together, as they share one index.
u16 Put(Level& level, const Vec3& p, const Vec3& n, f32 s, f32 t, const Paint& paint) {
    MeshWriter::Vertex v;
    v.position[0] = p.x;
    v.position[1] = p.y;
    v.position[2] = p.z;
    v.normal[0] = n.x;
    v.normal[1] = n.y;
    v.normal[2] = n.z;
    v.colour = paint.dry;
    v.coords[0][0] = s;
    v.coords[0][1] = t;
    level.vertices.push_back(v);
    level.wet.push_back(paint.wet);
    return u16(level.vertices.size() - 1);
}

void Triangle(Level& level, u16 a, u16 b, u16 c) {
    level.indices.push_back(a);
    level.indices.push_back(b);
    level.indices.push_back(c);
}

// t = 0 lands on centre + u and a quarter turn on centre + v.
Vec3 RingPoint(const Ring& r, f32 t) {
    return Add(r.centre, Add(Mul(r.u, Shaped(std::cos(t), r.square)), Mul(r.v, Shaped(std::sin(t), r.square))));
}

}  // namespace shape_kit

void AddLoft(Level& level, const std::vector<Ring>& rings, u32 around, const Region& region, const Paint& paint) {
    AddStyledLoft(level, rings, around, region, paint, LoftStyle{});
}

// Needs at least two rings and three points around. The sides face outwards when u x v points from
// the first ring to the last; the opposite order turns the loft inside out.
void AddStyledLoft(Level& level, const std::vector<Ring>& rings, u32 around, const Region& region,
                   const Paint& paint, const LoftStyle& style) {
    using namespace shape_kit;
    const u32 n = u32(rings.size());
    const f32 du = region.u1 - region.u0, dv = region.v1 - region.v0;
    // The sides: around + 1 points a ring (the seam twice, for its coordinates).
    std::vector<u16> first(n);
    for (u32 r = 0; r < n; ++r) {
        first[r] = u16(level.vertices.size());
        std::vector<f32> round(around + 1);
        for (u32 k = 0; k <= around; ++k) round[k] = f32(k) / f32(around);
        // Spaces the texture by chord length instead of by angle. A ring 2 by 1 with 8 points has
        // first chords of 0.918 and 1.444 in a total of 9.449, so the first step takes 0.097 of
        // the width, not 0.125.
        if (style.evenRound) {
            f32 total = 0.0f;
            for (u32 k = 1; k <= around; ++k) {
                const Vec3 d = Sub(RingPoint(rings[r], kTau * f32(k) / f32(around)),
                                   RingPoint(rings[r], kTau * f32(k - 1) / f32(around)));
                total += std::sqrt(Vec3::Dot(d, d));
                round[k] = total;
            }
            // A ring shrunk to a point has no total to divide by, and its coordinates all stay at
            // u0.
            for (u32 k = 1; k <= around && total > 0.0f; ++k) round[k] /= total;
        }
        for (u32 k = 0; k <= around; ++k) {
            // The modulo brings the last point back to t = 0, so both seam vertices have exactly
            // the same position.
            const f32 t = kTau * f32(k % around) / f32(around);
            const Vec3 p = RingPoint(rings[r], t);
            // Normals point straight away from the ring's centre; a taper between rings does not
            // tilt them.
            const Vec3 normal = Unit(Sub(p, rings[r].centre));
            Put(level, p, normal, region.u0 + du * round[k], region.v0 + dv * f32(r) / f32(n - 1), paint);
        }
    }
    for (u32 r = 0; r + 1 < n; ++r) {
        for (u32 k = 0; k < around; ++k) {
            // Rows are around + 1 vertices long, so k + 1 reaches the seam's second copy without
            // wrapping.
            const u16 a0 = u16(first[r] + k), a1 = u16(a0 + 1), b0 = u16(first[r + 1] + k), b1 = u16(b0 + 1);
            Triangle(level, a0, a1, b0);
            Triangle(level, a1, b1, b0);
        }
    }
    if (style.caps == Caps::kOpen) return;
    // The caps: a fan round each end's centre, or from its first point,
    // facing out of the loft.
    const Region& cr = style.ownCapRegion ? style.capRegion : region;
    const f32 cdu = cr.u1 - cr.u0, cdv = cr.v1 - cr.v0;
    for (int end = 0; end < 2; ++end) {
        const Ring& ring = end == 0 ? rings.front() : rings.back();
        const Ring& next = end == 0 ? rings[1] : rings[n - 2];
        const Vec3 normal = Unit(Sub(ring.centre, next.centre));
        const f32 cu = (cr.u0 + cr.u1) * 0.5f, cv = (cr.v0 + cr.v1) * 0.5f;
        const bool centred = style.caps == Caps::kCentre;
        const u16 centre = centred ? Put(level, ring.centre, normal, cu, cv, paint) : u16(0);
        const u16 edge = u16(level.vertices.size());
        for (u32 k = 0; k < around; ++k) {
            const f32 t = kTau * f32(k) / f32(around);
            // Caps get vertices of their own because their flat normal differs from that of the
            // sides at the rim.
            Put(level, RingPoint(ring, t), normal, cu + 0.5f * cdu * std::cos(t), cv + 0.5f * cdv * std::sin(t), paint);
        }
        // A fan from the centre wraps round to its first point; one from the edge skips the two
        // triangles touching its hub, so 8 points give 6 triangles.
        for (u32 k = centred ? 0 : 1; k + (centred ? 0 : 1) < around; ++k) {
            const u16 hub = centred ? centre : edge;
            const u16 p = u16(edge + k), q = u16(edge + (k + 1) % around);
            // The two ends look opposite ways, so their corner orders are opposite too.
            if (end == 0) {
                Triangle(level, hub, q, p);
            } else {
                Triangle(level, hub, p, q);
            }
        }
    }
}

// Gives 24 vertices with flat normals, and each face shows the whole region. low must be below
// high on each axis, or faces turn inwards.
void AddBlock(Level& level, const Vec3& low, const Vec3& high, const Region& region, const Paint& paint) {
    using namespace shape_kit;
    // Each face: its normal, and two edge directions whose cross product is
    // the normal.
    const Vec3 c((low.x + high.x) * 0.5f, (low.y + high.y) * 0.5f, (low.z + high.z) * 0.5f);
    const Vec3 h((high.x - low.x) * 0.5f, (high.y - low.y) * 0.5f, (high.z - low.z) * 0.5f);
    const Vec3 axes[3] = {Vec3(h.x, 0, 0), Vec3(0, h.y, 0), Vec3(0, 0, h.z)};
    for (int a = 0; a < 3; ++a) {
        const Vec3& s = axes[(a + 1) % 3];
        const Vec3& t = axes[(a + 2) % 3];
        for (f32 sign : {-1.0f, 1.0f}) {
            const Vec3 centre = Add(c, Mul(axes[a], sign));
            // For the x axis, y x z gives +x; reversing y gives -x for the opposite face.
            const Vec3 su = sign > 0 ? s : Mul(s, -1.0f);
            const Vec3 p0 = Sub(Sub(centre, su), t), p1 = Sub(Add(centre, su), t), p2 = Add(Add(centre, su), t),
                       p3 = Add(Sub(centre, su), t);
            AddQuad(level, p0, p1, p2, p3, region, paint);
        }
    }
}

// A rod may taper from ra to rb, and its ends are fanned from the edge, which saves the centre
// vertices.
void AddRod(Level& level, const Vec3& a, const Vec3& b, f32 ra, f32 rb, u32 around, const Region& region,
            const Paint& paint) {
    using namespace shape_kit;
    const Vec3 along = Unit(Sub(b, a));
    // Crossing with a nearly parallel helper would leave almost no length, so steep rods use x
    // instead of y.
    const Vec3 helper = std::fabs(along.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
    const Vec3 u = Unit(Cross(helper, along));
    const Vec3 v = Unit(Cross(along, u));
    LoftStyle style;
    style.caps = Caps::kEdge;
    AddStyledLoft(level, {Ring{a, Mul(u, ra), Mul(v, ra), 1.0f}, Ring{b, Mul(u, rb), Mul(v, rb), 1.0f}}, around,
                  region, paint, style);
}

// The normal comes from a, b and d alone, so c should lie in their plane. Edge a-b takes v1 and
// edge d-c takes v0.
void AddQuad(Level& level, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Region& region,
             const Paint& paint) {
    using namespace shape_kit;
    const Vec3 n = Unit(Cross(Sub(b, a), Sub(d, a)));
    const u16 i0 = Put(level, a, n, region.u0, region.v1, paint);
    const u16 i1 = Put(level, b, n, region.u1, region.v1, paint);
    const u16 i2 = Put(level, c, n, region.u1, region.v0, paint);
    const u16 i3 = Put(level, d, n, region.u0, region.v0, paint);
    Triangle(level, i0, i1, i2);
    Triangle(level, i0, i2, i3);
}

// Unlike AddBlock, the sides share corner vertices whose normals point diagonally outwards, so
// they shade as if rounded.
void AddBox(Level& level, const Vec3& low, const Vec3& high, const Region& region, const Paint& paint) {
    const Vec3 c((low.x + high.x) * 0.5f, (low.y + high.y) * 0.5f, low.z);
    const f32 hx = (high.x - low.x) * 0.5f, hy = (high.y - low.y) * 0.5f;
    // Four points at 45, 135, 225 and 315 degrees: the corners, scaled out.
    const f32 k = std::sqrt(2.0f);
    Ring a{c, Vec3(hx * k, 0, 0), Vec3(0, hy * k, 0), 1.0f};
    Ring b = a;
    b.centre.z = high.z;
    // A quarter turn of the start puts the points on the corners.
    std::vector<Ring> rings = {a, b};
    for (Ring& r : rings) {
        const Vec3 u = r.u, v = r.v;
        // The factors cancel: u becomes (hx, hy) and v becomes (-hx, hy), so the four ring points
        // are exactly the corners.
        r.u = shape_kit::Mul(shape_kit::Add(u, v), std::sqrt(0.5f));
        r.v = shape_kit::Mul(shape_kit::Sub(v, u), std::sqrt(0.5f));
    }
    AddLoft(level, rings, 4, region, paint);
}

void AddBar(Level& level, const Vec3& a, const Vec3& b, f32 radius, u32 around, const Region& region,
            const Paint& paint) {
    using namespace shape_kit;
    const Vec3 along = Unit(Sub(b, a));
    const Vec3 helper = std::fabs(along.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
    // u x v must point along the bar.
    const Vec3 u = Mul(Unit(Cross(helper, along)), radius);
    const Vec3 v = Mul(Unit(Cross(along, u)), radius);
    AddLoft(level, {Ring{a, u, v, 1.0f}, Ring{b, u, v, 1.0f}}, around, region, paint);
}

// Samples point on a grid of (columns + 1) x (rows + 1) vertices; both counts must be at least 1.
// The sheet has one face, towards ds x dt.
void AddSheet(Level& level, SheetFn point, const void* context, u32 columns, u32 rows, const Region& region,
              const Paint& paint) {
    using namespace shape_kit;
    const u16 first = u16(level.vertices.size());
    for (u32 j = 0; j <= rows; ++j) {
        for (u32 i = 0; i <= columns; ++i) {
            const f32 s = f32(i) / f32(columns), t = f32(j) / f32(rows);
            const Vec3 p = point(s, t, context);
            // The slope is measured across neighbouring samples, clamped to 0..1 so that point is
            // not called outside its range: a shape taking the square root of s would return NaN
            // below 0.
            const Vec3 ds = Sub(point(std::fmin(s + 0.01f, 1.0f), t, context), point(std::fmax(s - 0.01f, 0.0f), t, context));
            const Vec3 dt = Sub(point(s, std::fmin(t + 0.01f, 1.0f), context), point(s, std::fmax(t - 0.01f, 0.0f), context));
            Put(level, p, Unit(Cross(ds, dt)), region.u0 + (region.u1 - region.u0) * s,
                region.v0 + (region.v1 - region.v0) * t, paint);
        }
    }
    for (u32 j = 0; j < rows; ++j) {
        for (u32 i = 0; i < columns; ++i) {
            // With 8 columns a row holds 9 vertices, so c lies 9 after a.
            const u16 a = u16(first + j * (columns + 1) + i), b = u16(a + 1), c = u16(a + columns + 1), d = u16(c + 1);
            Triangle(level, a, b, c);
            Triangle(level, b, d, c);
        }
    }
}

// Moves everything already in the level, earlier pieces included. Normals stay as they are, since
// a shift does not turn them.
void Offset(Level& level, const Vec3& by) {
    for (MeshWriter::Vertex& v : level.vertices) {
        v.position[0] += by.x;
        v.position[1] += by.y;
        v.position[2] += by.z;
    }
}

}  // namespace BikeShapes
