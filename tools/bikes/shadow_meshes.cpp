#include "tools/bikes/shadow_meshes.h"

#include <cmath>
#include <map>
#include <utility>
#include <numbers>

#include "tools/bikes/bike_model.h"
#include "tools/bikes/shape_kit.h"

namespace ShadowMeshes {

namespace shadow_meshes {

using BikeShapes::Level;
using BikeShapes::Paint;
using BikeShapes::Region;
using BikeShapes::Ring;

constexpr u32 kParts = 3;
const Paint kBlack{0xFF000000u, 0xFF000000u};

// One part a group, each level of the part its own batch of one buffer.
MeshWriter::MeshDesc Assemble(const Level (&parts)[kParts], u32 flags) {
    MeshWriter::MeshDesc recipe;
    recipe.levelCount = 1;
    recipe.groups.resize(kParts);
    for (u32 p = 0; p < kParts; ++p) {
        if (parts[p].indices.empty()) continue;
        const u32 vbIndex = u32(recipe.vertexBuffers.size());
        MeshWriter::Part part;
        part.flags = flags;
        MeshWriter::VertexBuffer vb;
        vb.flags = flags;
        vb.vertices = parts[p].vertices;
        MeshWriter::Set set;
        set.levels[0].push_back(
            {vbIndex, vbIndex, 0, 0, u32(vb.vertices.size()), 0, u32(parts[p].indices.size())});
        part.sets.push_back(set);
        recipe.groups[p].parts.push_back(part);
        recipe.vertexBuffers.push_back(vb);
        recipe.indexBuffers.push_back(parts[p].indices);
    }
    return recipe;
}

// A volume's corners joined where they meet, so that two faces sharing an
// edge name it by the same two vertices (a cap's rim and the side it
// closes among them): Finned finds the edges to lay its fins along by
// them. Each index points to the first vertex at its position.
void Weld(Level& level) {
    const std::vector<MeshWriter::Vertex>& v = level.vertices;
    for (u16& index : level.indices) {
        for (u16 k = 0; k < index; ++k) {
            const f32* a = v[k].position;
            const f32* b = v[index].position;
            if (std::fabs(a[0] - b[0]) < 1e-6f && std::fabs(a[1] - b[1]) < 1e-6f && std::fabs(a[2] - b[2]) < 1e-6f) {
                index = k;
                break;
            }
        }
    }
}

// Every triangle a second time the other way round: a flat sheet projected
// onto the road faces up or down by the side the light comes from, and the
// face that points down is culled.
void BothSides(Level& level) {
    const size_t count = level.indices.size();
    for (size_t i = 0; i + 2 < count; i += 3) {
        const u16 a = level.indices[i], b = level.indices[i + 1], c = level.indices[i + 2];
        level.indices.insert(level.indices.end(), {a, c, b});
    }
}

// The volume as the shadow shader stretches it: each triangle with corners
// of its own that carry its face's normal, so that a face is pushed away
// from the sun or left whole, never bent; and on every edge a fin, two
// triangles of no area joining the two faces' corners, which becomes the
// side wall of the stretched volume where one face is pushed and the other
// is not. (Corners shared by faces, each pushed by a normal that averages
// them, cut the shadow short: a wheel's cap facing the sun was pulled away
// from the tyre's foot by its rim.)
Level Finned(const Level& welded) {
    Level out;
    std::map<std::pair<u16, u16>, std::pair<u16, u16>> edgeCorners;  // welded edge a->b: its face's copies
    for (size_t t = 0; t + 2 < welded.indices.size(); t += 3) {
        const u16 w[3] = {welded.indices[t], welded.indices[t + 1], welded.indices[t + 2]};
        Vec3 p[3];
        for (int k = 0; k < 3; ++k) {
            const f32* q = welded.vertices[w[k]].position;
            p[k] = Vec3(q[0], q[1], q[2]);
        }
        Vec3 n;
        Vec3::Cross(n, p[1] - p[0], p[2] - p[0]);
        const f32 length = Vec3::Length(n);
        n = length > 0.0f ? n * (1.0f / length) : Vec3(0, 1, 0);
        u16 copy[3];
        for (int k = 0; k < 3; ++k) {
            MeshWriter::Vertex v = welded.vertices[w[k]];
            v.normal[0] = n.x;
            v.normal[1] = n.y;
            v.normal[2] = n.z;
            copy[k] = u16(out.vertices.size());
            out.vertices.push_back(v);
            out.wet.push_back(welded.wet.empty() ? v.colour : welded.wet[w[k]]);
        }
        out.indices.insert(out.indices.end(), {copy[0], copy[1], copy[2]});
        for (int k = 0; k < 3; ++k) edgeCorners[{w[k], w[(k + 1) % 3]}] = {copy[k], copy[(k + 1) % 3]};
    }
    for (const auto& [edge, corners] : edgeCorners) {
        if (edge.first > edge.second) continue;
        const auto other = edgeCorners.find({edge.second, edge.first});
        if (other == edgeCorners.end()) continue;
        // This face runs a1 -> b1, the other b2 -> a2; the fin runs each of
        // those edges the other way.
        const u16 a1 = corners.first, b1 = corners.second, b2 = other->second.first, a2 = other->second.second;
        out.indices.insert(out.indices.end(), {b1, a1, a2, b1, a2, b2});
    }
    return out;
}

void WheelVolume(Level& out, f32 radius, f32 halfWidth) {
    const Vec3 u(0, radius, 0), v(0, 0, radius);
    BikeShapes::AddLoft(out, {Ring{Vec3(-halfWidth, 0, 0), u, v, 1.0f}, Ring{Vec3(halfWidth, 0, 0), u, v, 1.0f}}, 8,
                        Region{}, kBlack);
}

// The fairing's outline from the nose (s = 0) to the tail (s = 1).
void Outline(f32 s, f32* z, f32* low, f32* high, f32* halfWidth) {
    *z = 0.16f - 1.58f * s;
    const f32 bulge = std::sin(std::numbers::pi_v<f32> * std::sqrt(s));
    *low = 0.50f - 0.20f * bulge + 0.30f * s;
    *high = 0.78f + 0.14f * bulge * (1.0f - s) + 0.14f * s;
    *halfWidth = 0.05f + 0.18f * bulge;
}

Vec3 SidePoint(f32 s, f32 t, const void*) {
    f32 z, low, high, hw;
    Outline(s, &z, &low, &high, &hw);
    return Vec3(0, low + (high - low) * t, z);
}

Vec3 TopPoint(f32 s, f32 t, const void*) {
    f32 z, low, high, hw;
    Outline(s, &z, &low, &high, &hw);
    return Vec3(hw * (2.0f * t - 1.0f), (low + high) * 0.5f, z);
}

// A wheel's side outline: a ring of cells from a small hole to the rim.
Vec3 DiscPoint(f32 s, f32 t, const void* context) {
    const f32 radius = *static_cast<const f32*>(context);
    const f32 angle = 2.0f * std::numbers::pi_v<f32> * s, r = radius * (0.1f + 0.9f * t);
    return Vec3(0, r * std::sin(angle), r * std::cos(angle));
}

}  // namespace shadow_meshes

MeshWriter::MeshDesc Stencil() {
    using namespace shadow_meshes;
    Level parts[kParts];
    // The body: a frustum from behind the nose to the tail round the
    // fairing, the engine and the seat.
    BikeShapes::AddLoft(parts[0],
                        {Ring{Vec3(0, 0.62f, 0.12f), Vec3(-0.18f, 0, 0), Vec3(0, 0.30f, 0), 0.8f},
                         Ring{Vec3(0, 0.70f, -1.40f), Vec3(-0.10f, 0, 0), Vec3(0, 0.22f, 0), 0.8f}},
                        8, Region{}, kBlack);
    WheelVolume(parts[1], BikeModel::kFrontRadius, 0.06f);
    WheelVolume(parts[2], BikeModel::kRearRadius, 0.08f);
    for (Level& part : parts) {
        Weld(part);
        part = Finned(part);
    }
    return Assemble(parts, 0x04);
}

MeshWriter::MeshDesc Planar() {
    using namespace shadow_meshes;
    Level parts[kParts];
    BikeShapes::AddSheet(parts[0], SidePoint, nullptr, 8, 1, Region{}, kBlack);
    BikeShapes::AddSheet(parts[0], TopPoint, nullptr, 8, 1, Region{}, kBlack);
    const f32 front = BikeModel::kFrontRadius, rear = BikeModel::kRearRadius;
    BikeShapes::AddSheet(parts[1], DiscPoint, &front, 8, 1, Region{}, kBlack);
    BikeShapes::AddSheet(parts[2], DiscPoint, &rear, 8, 1, Region{}, kBlack);
    for (Level& part : parts) BothSides(part);
    return Assemble(parts, 0x01);
}

MeshWriter::MeshDesc DistantPlanar() {
    using namespace shadow_meshes;
    Level parts[kParts];
    struct Quad {
        static Vec3 Point(f32 s, f32 t, const void*) {
            return Vec3(-0.3f + 0.6f * s, 0.0f, 0.3f - 2.0f * t);
        }
    };
    BikeShapes::AddSheet(parts[0], Quad::Point, nullptr, 1, 1, Region{}, kBlack);
    BothSides(parts[0]);
    return Assemble(parts, 0x01);
}

std::vector<File> All() {
    return {{"shadow.stencil", Stencil()}, {"shadow.planar", Planar()}, {"shadow_distant.planar", DistantPlanar()}};
}

}  // namespace ShadowMeshes
