/*
 * Turns a generated circuit into drawable geometry in two stages. TrackTriangles lists coloured,
 * textured triangles: the circuit's own surface sorted into part kinds by material, then the
 * paint, stands, fence and scenery appended to the same vector. TrackMesh takes such a list and
 * sorts it by kind and by sector of the lap, then writes a vertex buffer, an index buffer and a
 * batch for each pile. The part kind ties the stages together: it picks the group, texture, tile
 * size and levels of detail from one table.
 */
#include "tools/track_render/track_mesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>

#include "graphics/mesh.h"
#include "physics/surface_material.h"
#include "tools/circuit/circuit_generator.h"
#include "tools/circuit/ground_grid.h"
#include "tools/circuit/surface_mesh.h"
#include "tools/track_render/road_paint.h"
#include "tools/track_render/scenery.h"
#include "tools/track_render/sky.h"
#include "tools/track_render/weather_textures.h"

namespace TrackRender {

// The normal follows the winding of the corners, so swapping two of them turns it round. The
// length test keeps a sliver from dividing by nearly zero.
Vec3 FaceNormal(const Vec3* c) {
    Vec3 n;
    Vec3::Cross(n, c[1] - c[0], c[2] - c[0]);
    const f32 len = Vec3::Length(n);
    return len > 1e-9f ? n * (1.0f / len) : Vec3(0, 1, 0);
}

void AddQuad(std::vector<TrackTriangle>& out, const Vec3& a0, const Vec3& a1, const Vec3& b0, const Vec3& b1,
             TrackPartKind kind, const Vec3& facing) {
    // The two triangles share the diagonal from a1 to b0.
    TrackTriangle t1{{a0, b0, a1}, kind}, t2{{a1, b0, b1}, kind};
    for (TrackTriangle* t : {&t1, &t2}) {
        // Each triangle is tested by itself, since the halves of a twisted quad can face different
        // ways. Swapping the last two corners reverses the winding and leaves the shape as it was.
        if (Vec3::Dot(FaceNormal(t->corners), facing) < 0) std::swap(t->corners[1], t->corners[2]);
        out.push_back(*t);
    }
}

namespace track_mesh {

namespace SM = SurfaceMaterial;

// Indexed directly by TrackPartKind, so the rows must stay in the enum's order. The columns are
// group, texture, detail layer and lowest level.
const TrackPartInfo kParts[kTrackPartKinds] = {
    {0, kAsphalt, true, 0},   // road
    {5, kGrass, false, 0},    // grass
    {5, kGravel, false, 0},   // gravel and sand
    {5, kKerb, false, 0},     // kerbs
    {5, kConcrete, false, 0}, // concrete
    {5, kBarrier, false, 1},  // barriers
    {5, kStand, false, 1},    // the stand's frame
    {2, kCrowd, false, 1},    // seats full
    {1, kStand, false, 1},    // seats empty
    {6, kFence, false, 2},    // the fence
    {5, kPaint, false, 0},    // painted lines
    {6, kFoliage, false, 1},  // trees and bushes
    {5, kBuilding, false, 0}, // buildings
    {5, kBillboard, false, 1},// advertising boards
    {5, kGrass, false, 0},    // hills
};

// Metres a texture's picture covers.
f32 TileOf(TrackPartKind kind) {
    switch (kind) {
        case kRoadPart: return 4;
        // Hills share the grass texture, but one picture is stretched over four times the length
        // it covers on ordinary grass.
        case kHillPart: return 40;
        case kGrassPart: return 10;
        case kKerbPart: return 4;
        case kBarrierPart: return 4;
        case kFencePart: return 3;
        case kCrowdPart:
        case kEmptySeatsPart: return 16;
        default: return 6;
    }
}
// Metres one repeat of the detail noise covers: two repeats across the road's 4 m picture.
constexpr f32 kDetailTile = 2;

// The material sits in the low four bits of the flags; the bits above are ignored. Concrete alone
// is split by slope: a face tilted more than 60 degrees from level (normal y under 0.5 either way
// up) counts as a barrier. A material not listed becomes grass.
TrackPartKind KindOf(u32 flags, const Vec3& normal) {
    const u32 material = flags & 15;
    const bool wall = std::fabs(normal.y) < 0.5f;
    switch (material) {
        case SM::kTrack:
        case SM::kDarkTrack:
        case SM::kPitlane: return kRoadPart;
        case SM::kSand:
        case SM::kGravel: return kGravelPart;
        case SM::kKerb: return kKerbPart;
        case SM::kConcrete: return wall ? kBarrierPart : kConcretePart;
        case SM::kTyreWall:
        case SM::kCrashBarrier:
        case SM::kBoards:
        case SM::kFencing: return kBarrierPart;
        default: return kGrassPart;
    }
}

// A corner's written fields, bit for bit: its position, its three colours
// and both layers' coordinates.
using CornerBits = std::array<u32, 10>;
// Words 0 to 2 hold the position, 3 to 5 the colours for sun, cloud and rain, 6 to 9 the
// coordinates of the two layers. Comparing bits gives the map a strict order whatever the floats
// hold; the price is that 0 and -0 count as different corners.
CornerBits CornerKey(const MeshWriter::Vertex& v, u32 cloudy, u32 rainy) {
    CornerBits key{};
    std::memcpy(key.data(), v.position, sizeof v.position);
    key[3] = v.colour;
    key[4] = cloudy;
    key[5] = rainy;
    std::memcpy(key.data() + 6, v.coords, 4 * sizeof(f32));
    return key;
}

// A fence of wire above every barrier on the run-off's end.
void AddFence(const Circuit::GeneratedCircuit& c, std::vector<TrackTriangle>& out) {
    using namespace Circuit;
    const std::vector<PlanPoint>& samples = c.samples;
    const int n = int(samples.size());
    const std::vector<Frame> frames = FramesOf(samples);
    const GroundHeight ground(samples);
    constexpr f32 kFence = 2.5f;
    for (int i = 0; i < n; ++i) {
        // The lap is closed: the last sample joins up with the first.
        const int j = (i + 1) % n;
        for (int s = 0; s < 2; ++s) {
            const SideProfile& p = c.sections.sections[size_t(i)].side[s];
            const SideProfile& q = c.sections.sections[size_t(j)].side[s];
            // Both ends of the stretch need a barrier, so the fence stops where the barrier does
            // and is not drawn sloping down to bare ground.
            if (p.wall[kRunEnd] <= 0 || q.wall[kRunEnd] <= 0) continue;
            // The barrier's height is added to the section point, so the wire starts at the
            // barrier's top edge.
            const Vec3 a0 = SectionPoint(samples, frames, c.sections, ground, i, s, kRunEnd) + Vec3(0, p.wall[kRunEnd], 0);
            const Vec3 b0 = SectionPoint(samples, frames, c.sections, ground, j, s, kRunEnd) + Vec3(0, q.wall[kRunEnd], 0);
            const Vec3 towardsRoad(f32(-SideSign(s) * frames[size_t(i)].sideX), 0,
                                   f32(-SideSign(s) * frames[size_t(i)].sideZ));
            AddQuad(out, a0, a0 + Vec3(0, kFence, 0), b0, b0 + Vec3(0, kFence, 0), kFencePart, towardsRoad);
        }
    }
}

}  // namespace track_mesh

const TrackPartInfo& PartInfo(TrackPartKind kind) { return track_mesh::kParts[kind]; }

f32 PartTile(TrackPartKind kind) { return track_mesh::TileOf(kind); }

std::vector<TrackTriangle> TrackTriangles(const Circuit::GeneratedCircuit& c) {
    using namespace track_mesh;
    std::vector<TrackTriangle> out;
    // The 2000 is only headroom for what is appended below; the vector still grows if more is
    // needed.
    out.reserve(c.triangles.size() + 2000);
    for (const TrackGen::Triangle& t : c.triangles) {
        out.push_back({{t.corners[0], t.corners[1], t.corners[2]}, KindOf(t.flags, FaceNormal(t.corners))});
    }
    // Runs while the list holds nothing but the surface's triangles, in the circuit's own order;
    // the calls after it add the rest.
    AlongTheLap(c, out);
    AddPaint(c, out);
    AddStands(c, out);
    AddFence(c, out);
    AddScenery(c, out);
    return out;
}

// Needs a circuit with samples whenever there are triangles, as every triangle is filed under a
// sample's sector.
MeshWriter::MeshDesc TrackMesh(const Circuit::GeneratedCircuit& c, const std::vector<TrackTriangle>& triangles,
                               const ShadeField& shade) {
    using namespace track_mesh;
    const std::vector<Circuit::PlanPoint>& samples = c.samples;
    // Rounded up, so a short last sector still counts: 1010 samples give 41 sectors, the last with
    // 10 samples.
    const u32 sectors = u32((samples.size() + kSamplesPerSector - 1) / kSamplesPerSector);

    // Each triangle to the sector of the sample nearest its centre (every
    // other sample looked at: a sector is far wider than two).
    std::vector<std::vector<u32>> byKind[kTrackPartKinds];
    for (auto& k : byKind) k.resize(sectors);
    for (u32 t = 0; t < triangles.size(); ++t) {
        const TrackTriangle& tri = triangles[t];
        const f32 cx = (tri.corners[0].x + tri.corners[1].x + tri.corners[2].x) / 3;
        const f32 cz = (tri.corners[0].z + tri.corners[1].z + tri.corners[2].z) / 3;
        double best = std::numeric_limits<double>::max();
        size_t nearest = 0;
        for (size_t i = 0; i < samples.size(); i += 2) {
            // Distance in plan only; height plays no part. On a tie the earlier sample wins.
            const double d = (samples[i].x - cx) * (samples[i].x - cx) + (samples[i].z - cz) * (samples[i].z - cz);
            if (d < best) {
                best = d;
                nearest = i;
            }
        }
        // The triangle goes whole into one sector, even if it reaches into the next: nearest
        // sample 60 means sector 2. Only its index is stored.
        byKind[tri.kind][nearest / kSamplesPerSector].push_back(t);
    }

    MeshWriter::MeshDesc mesh;
    mesh.levelCount = 3;
    // Boxes start inside out, so the first vertex sets both the minimum and the maximum, and a box
    // still inside out at the end marks a sector without vertices.
    mesh.sectors.assign(sectors, {1e30f, 1e30f, 1e30f, -1e30f, -1e30f, -1e30f});
    mesh.groups.resize(kTrackGroups);
    // Indices are 16 bits wide. 21845 triangles have 65535 corners, so even with no corner shared
    // the highest index is 65534.
    constexpr u32 kMaxTriangles = 65535 / 3;
    for (u32 kind = 0; kind < kTrackPartKinds; ++kind) {
        const TrackPartInfo& info = kParts[kind];
        MeshWriter::Part part;
        // Position, colour (three sets: one a weather) and the layers'
        // coordinates: the layout the gouraud, wet and sunny shaders' vertex
        // declarations read. A normal there would sit where they look for
        // the colour and the first coordinates.
        part.flags = 3;
        part.modes[0] = 1;
        // List index 0 becomes -2, index 1 becomes -3, and so on down.
        part.textures[0] = i16(-2 - info.texture);  // the weather's list, bound as extra slots
        if (info.detail) {
            // The detail noise multiplies the asphalt: the road's shader
            // kinds (plain, wet and sunny) all have a stage for that.
            part.modes[1] = 2;
            part.textures[1] = i16(-2 - kDetail);
        }
        const f32 tile = PartTile(TrackPartKind(kind));
        for (u32 sector = 0; sector < sectors; ++sector) {
            const std::vector<u32>& list = byKind[kind][sector];
            if (list.empty()) continue;
            MeshWriter::Set set;
            set.sector = sector;
            // A long list is cut into pieces, each with its own buffers and batch: 50000 triangles
            // make 21845, 21845 and 6310. The map of written corners starts afresh with each
            // piece, because indices count from the start of their own vertex buffer.
            for (size_t first = 0; first < list.size(); first += kMaxTriangles) {
                const size_t count = std::min<size_t>(kMaxTriangles, list.size() - first);
                MeshWriter::VertexBuffer vb;
                vb.flags = part.flags;
                std::copy(part.modes, part.modes + 4, vb.modes);
                vb.colourBlocks.resize(2);
                std::vector<u16> indices;
                std::map<CornerBits, u16> written;
                for (size_t k = 0; k < count; ++k) {
                    const TrackTriangle& tri = triangles[list[first + k]];
                    const Vec3 normal = FaceNormal(tri.corners);
                    const bool wall = std::fabs(normal.y) < 0.5f;
                    for (int corner = 0; corner < 3; ++corner) {
                        const Vec3& p = tri.corners[corner];
                        MeshWriter::Vertex v;
                        v.position[0] = p.x;
                        v.position[1] = p.y;
                        v.position[2] = p.z;
                        // Walls: along the wall and up; ground: straight down.
                        const f32 u = wall ? (p.x * -normal.z + p.z * normal.x) : p.x;
                        const f32 w = wall ? -p.y : p.z;
                        if (tri.ownCoords) {
                            v.coords[0][0] = tri.coords[corner][0];
                            v.coords[0][1] = tri.coords[corner][1];
                            // Own coordinates count repeats of the part's picture; times the tile
                            // they are metres, which the detail layer divides by its own tile. On
                            // the road 1.5 becomes 6 m, then 3.
                            v.coords[1][0] = tri.coords[corner][0] * tile / kDetailTile;
                            v.coords[1][1] = tri.coords[corner][1] * tile / kDetailTile;
                        } else {
                            v.coords[0][0] = u / tile;
                            v.coords[0][1] = w / tile;
                            v.coords[1][0] = u / kDetailTile;
                            v.coords[1][1] = w / kDetailTile;
                        }
                        // The stand's own parts are under its roof.
                        const double light = shade.At(p.x, p.z) * (kind >= kStandFramePart && kind <= kEmptySeatsPart ? 0.8 : 1.0);
                        auto word = [&](int weather) {
                            // (A dusk's light is in the weather's textures.)
                            const TexWriter::Rgba s = WeatherShade(weather, light);
                            // A tint of 255 keeps the shade exactly; 128 turns a 200 into 100,
                            // rounding down. Alpha is not tinted.
                            const u32 r = u32(s.r) * tri.tint[0] / 255, g = u32(s.g) * tri.tint[1] / 255,
                                      b = u32(s.b) * tri.tint[2] / 255;
                            return u32(s.a) << 24 | r << 16 | g << 8 | b;
                        };
                        v.colour = word(0);
                        const u32 cloudy = word(1), rainy = word(2);
                        // A corner the same in every field as one already
                        // written is drawn from that one: shaded once.
                        const auto [at, added] = written.try_emplace(CornerKey(v, cloudy, rainy), u16(vb.vertices.size()));
                        indices.push_back(at->second);
                        if (!added) continue;
                        // The colour blocks run parallel to the vertices, so all three must grow
                        // together, and only for a new corner.
                        vb.colourBlocks[0].push_back(cloudy);
                        vb.colourBlocks[1].push_back(rainy);
                        vb.vertices.push_back(v);
                        std::array<f32, 6>& box = mesh.sectors[sector];
                        for (int a = 0; a < 3; ++a) {
                            box[size_t(a)] = std::min(box[size_t(a)], v.position[a]);
                            box[size_t(a) + 3] = std::max(box[size_t(a) + 3], v.position[a]);
                        }
                    }
                }
                // Built before the buffers are pushed, so the current sizes are the positions they
                // are about to take.
                const MeshWriter::Batch batch{u32(mesh.vertexBuffers.size()), u32(mesh.indexBuffers.size()), 0, 0,
                                              u32(vb.vertices.size()), 0, u32(indices.size())};
                // The levels share one batch, so no geometry is copied: the road is listed at 0, 1
                // and 2, the fence at 2 only.
                for (u32 level = info.lowestLevel; level < 3; ++level) set.levels[level].push_back(batch);
                mesh.vertexBuffers.push_back(std::move(vb));
                mesh.indexBuffers.push_back(std::move(indices));
            }
            part.sets.push_back(std::move(set));
        }
        mesh.groups[info.group].parts.push_back(std::move(part));
    }
    // A sector with nothing in it gets an empty box at its first sample.
    for (u32 sector = 0; sector < sectors; ++sector) {
        std::array<f32, 6>& box = mesh.sectors[sector];
        if (box[0] <= box[3]) continue;
        // In range even for a short last sector, since the sector count is rounded up from the
        // samples.
        const Circuit::PlanPoint& p = samples[sector * kSamplesPerSector];
        box = {f32(p.x), f32(p.y), f32(p.z), f32(p.x), f32(p.y), f32(p.z)};
    }
    return mesh;
}

}  // namespace TrackRender
