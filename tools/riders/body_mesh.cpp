/*
 * Builds triangle meshes round a skeleton's bones, with each vertex bound to a single bone. The
 * skinned and planar meshes share one path: a profile of rings is chosen per bone, Tube sweeps it
 * along the bone's axis, and extras are added as cones by the same means. Volume takes its own
 * path and puts a closed box round each bone. All of them append to one vertex buffer and one
 * index list, which OnePart wraps as a single draw. Indices are 16 bits wide and bone numbers 8,
 * so a mesh can hold at most 65,536 vertices and 256 bones.
 */
#include "tools/riders/body_mesh.h"

#include <cmath>
#include <map>
#include <utility>

namespace BodyMesh {

using Rig::V3;

namespace {


constexpr u32 kPlainColour = 0xFF808080u;

struct Ring {
    f32 along;   // from the joint along the bone (may pass either end)
    f32 radius;  // 0: the tube closes to a point there
};

// Two unit vectors across a unit axis.
void Across(V3 axis, V3* u, V3* v) {
    // The helper direction must not be near parallel to the axis, or the cross product would
    // shrink towards zero; a mostly upright axis therefore uses x instead of y. v needs no
    // normalising, being the cross of two perpendicular unit vectors.
    const V3 pick = std::fabs(axis.y) < 0.9f ? V3{0, 1, 0} : V3{1, 0, 0};
    *u = Rig::Unit(Rig::Cross(axis, pick));
    *v = Rig::Cross(axis, *u);
}

// Appends one tube (rings round an axis from a to b) for bone, its
// vertices and triangle-list indices.
void Tube(MeshWriter::VertexBuffer& vb, std::vector<u16>& ib, u32 bone, V3 a, V3 b, const std::vector<Ring>& rings,
          u32 sides, u32 material, bool textured) {
    const V3 d = Rig::Sub(b, a);
    const f32 length = Rig::Length(d);
    // A bone of no length has no direction, so it gets the y axis and still yields a closed shape.
    const V3 axis = length > 1e-6f ? Rig::Scale(d, 1.0f / length) : V3{0, 1, 0};
    V3 u, v;
    Across(axis, &u, &v);
    const f32 lo = rings.front().along, hi = rings.back().along;
    const u16 first = u16(vb.vertices.size());
    // A textured ring repeats its first position as an extra column, because the two ends of the
    // seam need different texture coordinates: 10 sides make 11 columns. Untextured rings wrap
    // round to column 0 instead.
    const u32 columns = textured ? sides + 1 : sides;
    for (const Ring& r : rings) {
        const V3 centre = Rig::Add(a, Rig::Scale(axis, r.along));
        // Normals point away from the nearest point of the bone itself. Clamping to the bone's
        // ends makes them fan out over the caps, while along the shaft they stand square to the
        // axis.
        const f32 onAxis = r.along < 0 ? 0 : r.along > length ? length : r.along;
        const V3 axisPoint = Rig::Add(a, Rig::Scale(axis, onAxis));
        for (u32 s = 0; s < columns; ++s) {
            const f32 angle = 2.0f * Rig::kPi * f32(s) / f32(sides);
            const V3 out = Rig::Add(Rig::Scale(u, std::cos(angle)), Rig::Scale(v, std::sin(angle)));
            const V3 p = Rig::Add(centre, Rig::Scale(out, r.radius));
            MeshWriter::Vertex vx;
            vx.position[0] = p.x;
            vx.position[1] = p.y;
            vx.position[2] = p.z;
            V3 n = Rig::Unit(Rig::Sub(p, axisPoint));
            // A ring closed to a point on the bone itself has no outward direction, so it faces
            // along the axis, backwards at the start and forwards elsewhere.
            if (Rig::Length(n) < 0.5f) n = r.along <= 0 ? Rig::Scale(axis, -1) : axis;
            vx.normal[0] = n.x;
            vx.normal[1] = n.y;
            vx.normal[2] = n.z;
            // The lit meshes' colour is doubled when drawn (modulate 2x):
            // the middle grey leaves the suit's texture as it is, as the
            // bikes' paint does.
            vx.colour = kPlainColour;
            vx.blendIndices[0] = u8(bone);
            // The texture is split into kStrips strips side by side, one per material. Material 1
            // runs from 1.05 to 1.95 strip widths, the margins keeping it off its neighbours.
            vx.coords[0][0] = (f32(material) + 0.05f + 0.9f * f32(s) / f32(sides)) / f32(kStrips);
            vx.coords[0][1] = hi > lo ? (r.along - lo) / (hi - lo) : 0.0f;
            vb.vertices.push_back(vx);
        }
    }
    // Neighbouring rings are joined by two triangles per side, so 8 rings of 10 sides give 7 * 10
    // * 6 = 420 indices.
    for (u32 r = 0; r + 1 < rings.size(); ++r) {
        for (u32 s = 0; s < sides; ++s) {
            const u32 s1 = textured ? s + 1 : (s + 1) % sides;
            const u16 i0 = u16(first + r * columns + s), i1 = u16(first + r * columns + s1);
            const u16 j0 = u16(i0 + columns), j1 = u16(i1 + columns);
            for (u16 i : {i0, j0, i1, i1, j0, j1}) ib.push_back(i);
        }
    }
}

// The rings must run from the joint end to the tip end, since Tube takes the first and last as the
// limits of the texture's length. The caps are scaled by the radius, not by the bone's length, so
// short bones keep their rounding.
std::vector<Ring> TubeProfile(Detail detail, f32 length, f32 r) {
    switch (detail) {
        case Detail::kHigh:
            return {{-0.5f * r, 0}, {-0.4f * r, 0.6f * r}, {-0.15f * r, 0.95f * r}, {0, r},
                    {length, r}, {length + 0.15f * r, 0.95f * r}, {length + 0.4f * r, 0.6f * r}, {length + 0.5f * r, 0}};
        case Detail::kMid:
            return {{-0.4f * r, 0}, {-0.2f * r, 0.8f * r}, {0, r}, {length, r}, {length + 0.2f * r, 0.8f * r}, {length + 0.4f * r, 0}};
        case Detail::kLow:
        default:
            return {{-0.2f * r, 0}, {0, r}, {length, r}, {length + 0.2f * r, 0}};
    }
}

// A bone's rings: a tube narrowing (or widening) from its joint to its
// tip, or an egg whose ends lie half a radius past the joint and the tip.
std::vector<Ring> Profile(Detail detail, f32 length, f32 r, f32 taper, bool round) {
    if (round) {
        const u32 n = detail == Detail::kHigh ? 8 : detail == Detail::kMid ? 6 : 4;
        // With n = 4 the radii are 0, 0.71r, r, 0.71r and 0, and the rings run from -0.5r to
        // length + 0.5r. The taper is not applied to an egg.
        const f32 half = 0.5f * length + 0.5f * r;
        std::vector<Ring> rings;
        for (u32 i = 0; i <= n; ++i) {
            const f32 a = Rig::kPi * f32(i) / f32(n);
            // The ends close to a point: sin(pi) in floats is a ten-millionth,
            // not nothing, and would leave slivers there.
            rings.push_back({0.5f * length - half * std::cos(a), i == 0 || i == n ? 0.0f : r * std::sin(a)});
        }
        return rings;
    }
    std::vector<Ring> rings = TubeProfile(detail, length, r);
    for (Ring& ring : rings) {
        // Clamped so that each cap keeps the scale of its end: with a taper of 0.6 the rings at
        // and before the joint stay as they are, and those at and past the tip shrink to 0.6. A
        // bone of no length is not tapered.
        const f32 along = length > 0.0f ? std::fmin(std::fmax(ring.along / length, 0.0f), 1.0f) : 0.0f;
        ring.radius *= 1.0f + (taper - 1.0f) * along;
    }
    return rings;
}

u32 Sides(Detail detail) { return detail == Detail::kHigh ? 10 : detail == Detail::kMid ? 7 : 4; }

// The buffers are taken by value and moved on at the end, so their sizes must be read into the
// draw range first. Likewise the set goes into the part before the part is copied into the group.
// Flags and texture mode are written to both the buffer and the part, which have to agree.
MeshWriter::MeshDesc OnePart(MeshWriter::VertexBuffer vb, std::vector<u16> ib, u32 flags, bool textured) {
    MeshWriter::MeshDesc recipe;
    vb.flags = flags;
    MeshWriter::Part part;
    part.flags = flags;
    if (textured) {
        vb.modes[0] = 1;
        part.modes[0] = 1;
        part.textures[0] = -2;  // the caller's extra slot 0
    }
    MeshWriter::Set set;
    set.levels[0].push_back({0, 0, 0, 0, u32(vb.vertices.size()), 0, u32(ib.size())});
    part.sets.push_back(set);
    MeshWriter::Group group;
    group.parts.push_back(part);
    recipe.groups.push_back(group);
    recipe.vertexBuffers.push_back(std::move(vb));
    recipe.indexBuffers.push_back(std::move(ib));
    return recipe;
}

void AddBones(MeshWriter::VertexBuffer& vb, std::vector<u16>& ib, const Rig::Skeleton& s, Detail detail, bool textured) {
    for (u32 i = 0; i < s.Count(); ++i) {
        const Rig::Bone& b = s.bones[i];
        const f32 length = Rig::Length(Rig::Sub(b.tip, b.joint));
        Tube(vb, ib, i, b.joint, b.tip, Profile(detail, length, b.radius, b.taper, b.round), Sides(detail), b.material,
             textured);
    }
}

void AddExtras(MeshWriter::VertexBuffer& vb, std::vector<u16>& ib, const std::vector<Extra>& extras, Detail detail,
               bool textured) {
    for (const Extra& e : extras) {
        // The first two rings share one position, a point and then the full radius, and so form
        // the flat base that closes the cone.
        const f32 length = Rig::Length(Rig::Sub(e.apex, e.base));
        // A shallow cone: wide at the base, closing at the apex.
        const std::vector<Ring> rings = {{0, 0}, {0, e.radius}, {length * 0.6f, e.radius * 0.45f}, {length, 0}};
        Tube(vb, ib, e.bone, e.base, e.apex, rings, detail == Detail::kLow ? 6 : 12, e.material, textured);
    }
}

// These flags say what a mesh declares. Tube fills in normals and colours regardless, but the
// planar mesh declares skinning alone.
constexpr u32 kNormalFlag = 0x04, kColourFlag = 0x01, kSkinFlag = 0x20;

}  // namespace

MeshWriter::MeshDesc SkinnedWith(const Rig::Skeleton& s, Detail detail, const std::vector<Extra>& extras) {
    MeshWriter::VertexBuffer vb;
    std::vector<u16> ib;
    AddBones(vb, ib, s, detail, true);
    AddExtras(vb, ib, extras, detail, true);
    return OnePart(std::move(vb), std::move(ib), kNormalFlag | kColourFlag | kSkinFlag, true);
}

MeshWriter::MeshDesc Skinned(const Rig::Skeleton& s, Detail detail) { return SkinnedWith(s, detail, {}); }

// Takes the low detail throughout and no texture, which saves the seam columns: a plain tube has 4
// rings of 4 vertices, 16 instead of 20.
MeshWriter::MeshDesc PlanarWith(const Rig::Skeleton& s, const std::vector<Extra>& extras) {
    MeshWriter::VertexBuffer vb;
    std::vector<u16> ib;
    AddBones(vb, ib, s, Detail::kLow, false);
    AddExtras(vb, ib, extras, Detail::kLow, false);
    return OnePart(std::move(vb), std::move(ib), kSkinFlag, false);
}

MeshWriter::MeshDesc Planar(const Rig::Skeleton& s) { return PlanarWith(s, {}); }

// Each box has 24 vertices and 108 indices: 36 for its faces and 72 for the quads along its 12
// edges. The bone's taper and round shape are ignored; the radius is the same at both ends.
MeshWriter::MeshDesc Volume(const Rig::Skeleton& s) {
    MeshWriter::VertexBuffer vb;
    std::vector<u16> ib;
    for (u32 i = 0; i < s.Count(); ++i) {
        const Rig::Bone& b = s.bones[i];
        const V3 d = Rig::Sub(b.tip, b.joint);
        const f32 length = Rig::Length(d);
        const V3 axis = length > 1e-6f ? Rig::Scale(d, 1.0f / length) : V3{0, 1, 0};
        V3 u, v;
        Across(axis, &u, &v);
        const f32 r = b.radius;
        // The box's corners and its six faces (outward winding).
        V3 c[8];
        // The bits of k choose the corner: 1 the side along u, 2 the side along v, 4 the tip end.
        // Corner 5 thus lies at +u, -v, a fifth of the radius past the tip.
        for (u32 k = 0; k < 8; ++k) {
            const V3 along = Rig::Scale(axis, k & 4 ? length + 0.2f * r : -0.2f * r);
            c[k] = Rig::Add(Rig::Add(b.joint, along),
                            Rig::Add(Rig::Scale(u, k & 1 ? r : -r), Rig::Scale(v, k & 2 ? r : -r)));
        }
        static const u32 faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
        const u16 first = u16(vb.vertices.size());
        // Each face its own four vertices with the face's normal.
        std::map<std::pair<u32, u32>, std::pair<u16, u16>> edgeVertices;
        // Holds each face's four edges in its own winding direction, as corner numbers paired with
        // that face's vertex numbers.
        std::vector<std::pair<std::pair<u32, u32>, std::pair<u16, u16>>> edges;
        for (u32 f = 0; f < 6; ++f) {
            const V3 n = Rig::Unit(Rig::Cross(Rig::Sub(c[faces[f][1]], c[faces[f][0]]), Rig::Sub(c[faces[f][2]], c[faces[f][0]])));
            for (u32 k = 0; k < 4; ++k) {
                MeshWriter::Vertex vx;
                const V3 p = c[faces[f][k]];
                vx.position[0] = p.x;
                vx.position[1] = p.y;
                vx.position[2] = p.z;
                vx.normal[0] = n.x;
                vx.normal[1] = n.y;
                vx.normal[2] = n.z;
                vx.blendIndices[0] = u8(i);
                vb.vertices.push_back(vx);
            }
            const u16 f0 = u16(first + 4 * f);
            for (u16 k : {0, 1, 2, 0, 2, 3}) ib.push_back(u16(f0 + k));
            for (u32 k = 0; k < 4; ++k) {
                edges.push_back({{faces[f][k], faces[f][(k + 1) % 4]}, {u16(f0 + k), u16(f0 + (k + 1) % 4)}});
            }
        }
        // Every edge's two copies joined by a quad of no area at rest.
        for (const auto& e : edges) {
            // Two faces run along their shared edge in opposite directions, as 0 to 1 and 1 to 0,
            // so handling only the rising one joins each edge once. This depends on the face table
            // keeping one winding throughout.
            const auto& [from, to] = e.first;
            if (from > to) continue;
            for (const auto& other : edges) {
                if (other.first.first == to && other.first.second == from) {
                    // a0 and b0 are the two faces' copies of corner from, a1 and b1 those of
                    // corner to. If one face's copies are moved away from the other's, the quad
                    // opens between them and the hull stays closed.
                    const u16 a0 = e.second.first, a1 = e.second.second, b0 = other.second.second, b1 = other.second.first;
                    for (u16 k : {a1, a0, b0, a1, b0, b1}) ib.push_back(k);
                }
            }
        }
    }
    return OnePart(std::move(vb), std::move(ib), kNormalFlag | kSkinFlag, false);
}

}  // namespace BodyMesh
