// The model view's single meshes: the championship map's countries, read
// with their textures and drawn in a colour over them under a camera
// looking down on the map.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "frontend/frontend_models.h"
#include "graphics/camera.h"
#include "graphics/device.h"
#include "graphics/device_vars.h"
#include "graphics/dynamic_vertices.h"
#include "graphics/material_state.h"
#include "graphics/mesh.h"
#include "graphics/render_flags.h"
#include "ui/draw_2d.h"

namespace FrontendModels {

namespace frontend_mesh {

constexpr f32 kMeshNear = 0.001f;
constexpr f32 kMeshFar = 1000.0f;
// The screen's height over its width, and its middle.
constexpr f32 kMeshScreenAspect = 0.75f;
constexpr Vec2 kMeshScreenMiddle{0.5f, 0.375f};

// A layer's mode: its texture times the vertex colour and alpha.
constexpr u8 kTintedLayerMode = 41;

// A textured vertex of the dynamic buffers (their format 1).
struct MeshVertex {
    f32 x, y, z;
    u32 colour;
    f32 u, v;
};

// The perspective's horizontal factor: the screen's aspect, three quarters
// of it again in the wide layout.
f32 XFactor() { return kMeshScreenAspect * (Vmode::current.widescreen.Get() ? 0.75f : 1.0f); }

f32 Cotangent() { return std::cos(kMeshFieldOfView * 0.5f) / std::sin(kMeshFieldOfView * 0.5f); }

// The camera's axes on the plane: right and up, with up at the view's angle.
void Axes(const MeshView& view, Vec2* right, Vec2* up) {
    *up = Vec2{std::cos(view.angle), std::sin(view.angle)};
    *right = Vec2{up->y, -up->x};
}

// The plane's point straight under the camera: target moved so that it
// lands on the screen point at instead of the screen's middle.
Vec2 Centre(const MeshView& view) {
    Vec2 right, up;
    Axes(view, &right, &up);
    // Plane units per screen unit across and down at the view's distance.
    const f32 perX = view.distance / (Cotangent() * XFactor() * kMeshScreenMiddle.x);
    const f32 perY = view.distance / (Cotangent() * kMeshScreenMiddle.y);
    const f32 dx = (view.at.x - kMeshScreenMiddle.x) * perX, dy = (view.at.y - kMeshScreenMiddle.y) * perY;
    // Moving the point right on the screen moves the camera left of it.
    return Vec2{view.target.x - right.x * dx + up.x * dy, view.target.y - right.y * dx + up.y * dy};
}

void Camera(const MeshView& view, Vec3* eye, Vec3* look, Vec3* up) {
    const Vec2 c = Centre(view);
    Vec2 r, u;
    Axes(view, &r, &u);
    *eye = Vec3(c.x, c.y, -std::max(view.distance, kMeshNear * 2.0f));
    *look = Vec3(c.x, c.y, 0.0f);
    *up = Vec3(u.x, u.y, 0.0f);
}

u32 Packed(const Colour& c) {
    return (u32(c.a) << 24) | (u32(c.r) << 16) | (u32(c.g) << 8) | u32(c.b);
}

// The triangles of one list batch of the mesh (read back from its
// buffers); false when the buffers will not lock.
bool ReadBatch(const Mesh& mesh, const MeshBatch& batch, u32 coordsOffset, std::vector<Vec3>& out,
               std::vector<Vec2>& coords) {
    if (batch.primitive != 0 || batch.vertexBuffer < 0 || batch.vertexBuffer >= mesh.vertexBufferCount ||
        batch.indexBuffer < 0 || batch.indexBuffer >= mesh.indexBufferCount) {
        return true;
    }
    IDirect3DVertexBuffer9* vb = mesh.vertexBuffers[batch.vertexBuffer];
    IDirect3DIndexBuffer9* ib = mesh.indexBuffers[batch.indexBuffer];
    const i32 stride = mesh.vertexStrides[batch.vertexBuffer];
    const i32 count = mesh.vertexCounts[batch.vertexBuffer];
    D3DINDEXBUFFER_DESC desc{};
    if (!vb || !ib || stride < 12 || count <= 0 || FAILED(ib->GetDesc(&desc))) return false;
    const u32 indexCount = desc.Size / 2;
    if (batch.firstIndex < 0 || batch.indexCount < 0 || u32(batch.firstIndex) + u32(batch.indexCount) > indexCount) {
        return false;
    }
    void* vertices = nullptr;
    void* indices = nullptr;
    if (FAILED(vb->Lock(0, 0, &vertices, D3DLOCK_READONLY))) return false;
    if (FAILED(ib->Lock(0, 0, &indices, D3DLOCK_READONLY))) {
        vb->Unlock();
        return false;
    }
    bool ok = true;
    const i32 whole = batch.indexCount / 3 * 3;
    for (i32 i = 0; i < whole && ok; ++i) {
        u16 index = 0;
        std::memcpy(&index, static_cast<const u8*>(indices) + 2 * (size_t(batch.firstIndex) + size_t(i)), 2);
        if (index >= u32(count)) {
            ok = false;
            break;
        }
        const u8* vertex = static_cast<const u8*>(vertices) + size_t(index) * size_t(stride);
        f32 xyz[3], uv[2] = {0.0f, 0.0f};
        std::memcpy(xyz, vertex, sizeof xyz);
        // A corner that is no point of the map refuses the mesh.
        if (!std::isfinite(xyz[0]) || !std::isfinite(xyz[1]) || !std::isfinite(xyz[2])) {
            ok = false;
            break;
        }
        if (coordsOffset + sizeof uv <= u32(stride)) std::memcpy(uv, vertex + coordsOffset, sizeof uv);
        out.push_back(Vec3(xyz[0], xyz[1], xyz[2]));
        coords.push_back(Vec2{std::isfinite(uv[0]) ? uv[0] : 0.0f, std::isfinite(uv[1]) ? uv[1] : 0.0f});
    }
    ib->Unlock();
    vb->Unlock();
    return ok;
}

}  // namespace frontend_mesh

using namespace frontend_mesh;

f32 DistanceForSpan(f32 span) { return span * Cotangent() * XFactor() * kMeshScreenMiddle.x; }

Vec2 ProjectPoint(const MeshView& view, const Vec3& point) {
    Vec3 eye, look, up;
    Camera(view, &eye, &look, &up);
    const Matrix44 v = Render::LookAtMatrix(eye, look, up);
    const f32 x = point.x * v.m[0][0] + point.y * v.m[1][0] + point.z * v.m[2][0] + v.m[3][0];
    const f32 y = point.x * v.m[0][1] + point.y * v.m[1][1] + point.z * v.m[2][1] + v.m[3][1];
    const f32 z = point.x * v.m[0][2] + point.y * v.m[1][2] + point.z * v.m[2][2] + v.m[3][2];
    if (!(z > kMeshNear)) return Vec2{-1.0f, -1.0f};
    const f32 c = Cotangent();
    return Vec2{kMeshScreenMiddle.x + kMeshScreenMiddle.x * c * XFactor() * x / z, kMeshScreenMiddle.y - kMeshScreenMiddle.y * c * y / z};
}

bool LoadMesh(FlatMesh& model, const char* path) {
    model = FlatMesh{};
    Mesh mesh;
    if (!path || !mesh.Build(path, nullptr, 1, 0, 0)) return false;
    for (i32 g = 0; g < mesh.groupCount; ++g) {
        const MeshGroup& group = mesh.groups[g];
        for (i32 p = 0; p < group.partCount; ++p) {
            const MeshPart& part = group.parts[p];
            // Packed positions and coordinates are not the map's: such a
            // part is left out.
            if (part.flags & (MeshFlag::kPackedPosition | MeshFlag::kPackedCoords)) continue;
            // The first layer's coordinates follow the rest of the vertex.
            const u8 noLayers[4] = {};
            const u32 coordsOffset = Mesh::VertexLayout(part.flags, noLayers, nullptr, nullptr);
            FlatMesh::Piece piece;
            piece.first = u32(model.corners.size());
            const i32 t = part.textureIndex[0];
            piece.texture = t >= 0 && t < mesh.textureCount && mesh.textures ? mesh.textures[t] : nullptr;
            for (i32 s = 0; s < part.setCount; ++s) {
                const MeshSet& set = part.sets[s];
                for (u16 b = 0; b < set.batchCounts[0]; ++b) {
                    if (!ReadBatch(mesh, set.batches[b], coordsOffset, model.corners, model.coords)) {
                        model = FlatMesh{};
                        return false;
                    }
                }
            }
            piece.count = u32(model.corners.size()) - piece.first;
            if (piece.count > 0) model.pieces.push_back(piece);
        }
    }
    return !model.corners.empty();
}

void DrawMesh(const FlatMesh& model, const MeshView& view, const Colour& colour) {
    if (model.corners.size() < 3) return;
    Ui2D::End();
    Vec3 eye, look, up;
    Camera(view, &eye, &look, &up);
    Render::SetProjectionMatrix(Render::PerspectiveMatrix(kMeshFieldOfView, XFactor(), kMeshNear, kMeshFar, false));
    Render::LookAt(eye, look, up);
    Render::SetWorldMatrix(Matrix44::identity, 1.0f);
    const u32 packed = Packed(Colour{colour.r, colour.g, colour.b, u8(f32(colour.a) * Ui2D::alphaFactor)});
    for (const FlatMesh::Piece& piece : model.pieces) {
        // The texture times the colour, both in colour and in alpha.
        const u8 modes[Render::kMaterialLayers] = {kTintedLayerMode, 0, 0, 0};
        Texture* const textures[Render::kMaterialLayers] = {piece.texture, nullptr, nullptr, nullptr};
        Render::SetTexturedState(textures, piece.texture ? modes : nullptr, Render::GetRenderFlags(), 0, nullptr);
        // In batches the dynamic buffer and 16-bit indices hold.
        constexpr u32 kBatch = 3 * 2000;
        const u32 end = std::min(piece.first + piece.count / 3 * 3, u32(model.corners.size()));
        for (u32 first = piece.first; first + 3 <= end; first += kBatch) {
            const u32 n = std::min(kBatch, end - first);
            u16* indices = nullptr;
            u32 base = 0;
            auto* v =
                static_cast<MeshVertex*>(Render::LockDynamicVertices(Render::kTriangles, 1, n, n, &indices, &base));
            if (!v) break;
            for (u32 i = 0; i < n; ++i) {
                const Vec3& c = model.corners[first + i];
                const Vec2& uv = model.coords[first + i];
                v[i] = MeshVertex{c.x, c.y, c.z, packed, uv.x, uv.y};
                indices[i] = u16(base + i);
            }
            Render::FlushDynamicVertices(2);
        }
    }
    Ui2D::SetOrtho43();
}

}  // namespace FrontendModels
