#include "tools/bikes/shadow_meshes.h"

#include <cmath>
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
MeshWriter::MeshSpec Assemble(const Level (&parts)[kParts], u32 flags) {
    MeshWriter::MeshSpec recipe;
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

// A volume's corners joined where they meet: the shadow shader pushes each
// vertex along the light by its own normal, so a cap's rim must be the very
// vertices of the side it closes (else the two part where one is pushed and
// the other is not, and the volume leaks). Each index points to the first
// vertex at its position.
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

MeshWriter::MeshSpec Stencil() {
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
    for (Level& part : parts) Weld(part);
    return Assemble(parts, 0x04);
}

MeshWriter::MeshSpec Planar() {
    using namespace shadow_meshes;
    Level parts[kParts];
    BikeShapes::AddSheet(parts[0], SidePoint, nullptr, 8, 1, Region{}, kBlack);
    BikeShapes::AddSheet(parts[0], TopPoint, nullptr, 8, 1, Region{}, kBlack);
    const f32 front = BikeModel::kFrontRadius, rear = BikeModel::kRearRadius;
    BikeShapes::AddSheet(parts[1], DiscPoint, &front, 8, 1, Region{}, kBlack);
    BikeShapes::AddSheet(parts[2], DiscPoint, &rear, 8, 1, Region{}, kBlack);
    return Assemble(parts, 0x01);
}

MeshWriter::MeshSpec DistantPlanar() {
    using namespace shadow_meshes;
    Level parts[kParts];
    struct Quad {
        static Vec3 Point(f32 s, f32 t, const void*) {
            return Vec3(-0.3f + 0.6f * s, 0.0f, 0.3f - 2.0f * t);
        }
    };
    BikeShapes::AddSheet(parts[0], Quad::Point, nullptr, 1, 1, Region{}, kBlack);
    return Assemble(parts, 0x01);
}

std::vector<File> All() {
    return {{"shadow.stencil", Stencil()}, {"shadow.planar", Planar()}, {"shadow_distant.planar", DistantPlanar()}};
}

}  // namespace ShadowMeshes
