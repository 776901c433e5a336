#include "track/effects/shadows.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>

#include "core/tweak/tweak_kinds.h"
#include "graphics/camera.h"
#include "graphics/device_vars.h"
#include "graphics/dynamic_vertices.h"
#include "graphics/lod/lod.h"
#include "graphics/material_state.h"
#include "graphics/mesh.h"
#include "graphics/render_flags.h"
#include "graphics/shader_keys.h"
#include "graphics/shader_values.h"
#include "graphics/vertex_constants.h"
#include "race/state/game_settings.h"
#include "racers/animation/anim_mesh.h"
#include "racers/animation/skeleton.h"
#include "racers/bike.h"
#include "racers/bike_draw.h"
#include "racers/grid_girl.h"
#include "racers/rider.h"
#include "physics/collision_triangle.h"
#include "track/track.h"
#include "track/track_environment.h"

namespace Shadow {

TweakEnum stencil("display/shadow/stencil", {"none", "cheap", "full"}, 2);
TweakBool draw("display/shadow/draw", true);
TweakBool self("display/shadow/self", true);
// Off: one blended quad darkens the marked pixels to the same colours as
// the quad through destination alpha and the one after it, at half the
// cost of two passes over the whole view.
TweakBool destAlpha("display/shadow/dest_alpha", false);
TweakBool showAlpha("display/shadow/show_alpha", false);
// On: the darkening covers the whole view, not only where the marks can lie.
TweakBool wholeView("display/shadow/whole_view", false);

BikeMeshes bikeMeshes;
SkinnedMeshes riderMeshes;
AnimMesh* gridGirlMesh = nullptr;

namespace {

Mesh g_meshes[3];

bool Raining() { return GameSettings::weather.Get() == GameSettings::kWeatherRainy; }

// The level-of-detail test shared by the pass and the self-shadow.
bool LodAllows() { return Lod::ScaleDistance(Lod::shadowBias.Get() * 99 / 100 + 1, 1) != 0; }

Matrix44 Widen(const Matrix43& m) {
    Matrix44 out;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 3; ++c) out.m[r][c] = m.m[r][c];
        out.m[r][3] = r == 3 ? 1.0f : 0.0f;
    }
    return out;
}

// The direction the light travels (down when there is no stencil or in the
// rain; the track's light comes from where its direction points).
Vec3 LightTravel(i32 method) {
    if (method == 0 || Raining() || !Track::current) return Vec3(0, -1, 0);
    const Vec3 towards = Track::current->LightDirection();
    if (Vec3::Dot(towards, towards) < 1e-10f) return Vec3(0, -1, 0);
    return -towards;
}

// The ground under position along the light: the stored plane when there
// is one, else the track's face that a ray of five units meets.
bool GroundPlane(const Vec3& position, const Plane* stored, const Vec3& travel, Plane* plane) {
    if (stored) {
        *plane = *stored;
        return true;
    }
    f32 t = 0.0f;
    const CollisionTriangle* hit = Track::RaycastCollision(position, position + travel * 5.0f, &t);
    if (!hit) return false;
    *plane = hit->face;
    return true;
}

// The flattening onto the ground under position, lifted a little towards
// the eye so that the road does not hide it; false without ground.
bool PlanarProjection(const LodCamera& view, const Vec3& position, const Plane* stored, i32 method, Matrix44* out) {
    const Vec3 travel = LightTravel(method);
    Plane plane;
    if (!GroundPlane(position, stored, travel, &plane)) return false;
    Matrix44 project = PlanarMatrix(plane, travel);
    const Vec3 ground = position - plane.normal * (Vec3::Dot(plane.normal, position) + plane.d);
    Vec3 toEye = view.position - ground;
    const f32 len = Vec3::Length(toEye);
    if (len > 1e-6f) {
        toEye = toEye * (0.1f / len);
        project.m[3][0] += toEye.x;
        project.m[3][1] += toEye.y;
        project.m[3][2] += toEye.z;
    }
    *out = project;
    return true;
}

// The part of the view the marks of this pass can reach, in the darkening
// quad's units (0 to 1 across from the left and down from the top): what
// lies outside gets no mark, so the darkening quad covers this alone;
// whole when some mark's place is not known (a mesh that keeps no boxes,
// the grid character's shadow, "display/shadow/whole_view").
struct MarkedArea {
    f32 left = 1.0f, top = 1.0f, right = 0.0f, bottom = 0.0f;
    bool whole = false;
};
MarkedArea g_marked;

// The nearest a point may lie to the eye's plane (in clip w) and still be
// projected; what lies nearer is cut off there.
constexpr f32 kNearestW = 1e-3f;

void MarkClipPoint(const Vec4& clip) {
    const f32 x = 0.5f + 0.5f * clip.x / clip.w;
    const f32 y = 0.5f - 0.5f * clip.y / clip.w;
    g_marked.left = std::min(g_marked.left, x);
    g_marked.right = std::max(g_marked.right, x);
    g_marked.top = std::min(g_marked.top, y);
    g_marked.bottom = std::max(g_marked.bottom, y);
}

// The convex hull of count world points: the projection of its part in
// front of the eye, whose corners are the points there and where the
// segments between a point there and one behind cross into view.
void MarkHull(const Vec3* points, int count) {
    constexpr int kMost = 16;
    Vec4 clip[kMost];
    count = std::min(count, kMost);
    const Matrix44& toClip = Render::GetTransforms().viewProjection;
    for (int i = 0; i < count; ++i) {
        Vec4::Transform(clip[i], Vec4(points[i].x, points[i].y, points[i].z, 1.0f), toClip);
        if (!std::isfinite(clip[i].w)) {
            g_marked.whole = true;
            return;
        }
        if (clip[i].w >= kNearestW) MarkClipPoint(clip[i]);
    }
    for (int i = 0; i < count; ++i) {
        if (clip[i].w >= kNearestW) continue;
        for (int j = 0; j < count; ++j) {
            if (clip[j].w < kNearestW) continue;
            const f32 t = (kNearestW - clip[i].w) / (clip[j].w - clip[i].w);
            const Vec4 cut(clip[i].x + (clip[j].x - clip[i].x) * t, clip[i].y + (clip[j].y - clip[i].y) * t,
                           0.0f, kNearestW);
            MarkClipPoint(cut);
        }
    }
}

// The corners of box (min x, y, z, then max) placed by world, and each
// moved by sweep too (a volume's sides along the light).
void MarkBox(const f32 box[6], const Matrix44& world, const Vec3& sweep) {
    if (g_marked.whole) return;
    Vec3 corners[16];
    for (int i = 0; i < 8; ++i) {
        Vec3 corner((i & 1) ? box[3] : box[0], (i & 2) ? box[4] : box[1], (i & 4) ? box[5] : box[2]);
        Matrix44::TransformPoint(corners[i], corner, world);
        corners[i + 8] = corners[i] + sweep;
    }
    MarkHull(corners, 16);
}

// Every batch of a group's box (at every level) placed by world.
void MarkGroup(const Mesh* mesh, i32 group, const Matrix44& world, const Vec3& sweep) {
    if (group < 0 || group >= mesh->groupCount) return;
    const MeshGroup& g = mesh->groups[group];
    for (i32 pi = 0; pi < g.partCount; ++pi) {
        for (i32 si = 0; si < g.parts[pi].setCount; ++si) {
            const MeshSet& set = g.parts[pi].sets[si];
            const u32 count = u32(set.batchCounts[0]) + set.batchCounts[1] + set.batchCounts[2];
            for (u32 bi = 0; bi < count; ++bi) {
                if (!set.batches[bi].boxed) {
                    g_marked.whole = true;
                    return;
                }
                MarkBox(set.batches[bi].box, world, sweep);
            }
        }
    }
}

// The cube of half-size radius about centre, placed by world.
void MarkCube(const Vec3& centre, f32 radius, const Matrix44& world, const Vec3& sweep) {
    const f32 box[6] = {centre.x - radius, centre.y - radius, centre.z - radius,
                        centre.x + radius, centre.y + radius, centre.z + radius};
    MarkBox(box, world, sweep);
}

// How far a volume's far vertices move in the world: reach units of c0.w
// times the kind's own factor, times the world's scale (the light's
// direction is made of unit length in the object's space).
Vec3 VolumeSweep(f32 reach, f32 perReach, const Matrix44& world) {
    Vec3 travel;
    Vec3::Normalize(travel, Render::shaderValues.sunDirection);
    const f32 scale = Vec3::Length(Vec3(world.m[0][0], world.m[0][1], world.m[0][2]));
    return travel * (reach * perReach * scale);
}

// A volume's sides stretch from its caster along the light by the reach in
// c0.w (times the vertex kind's own factor), far past any ground. Only
// what lies inside the volume and above the ground is marked, so a reach
// just past the ground under the caster marks the same pixels while the
// sides cover far less of the view: the furthest any corner of the
// caster's box (centre +- radius) lies from that ground along the light,
// twice over for ground that falls away, and a unit more. The full reach
// when no ground bounds it (none within five units, or a light skimming
// it).
constexpr u32 kReachRegister = 0;
constexpr f32 kFurthestShadow = 60.0f;

f32 VolumeReach(const Vec3& centre, f32 radius, f32 full) {
    Vec3 travel;
    Vec3::Normalize(travel, Render::shaderValues.sunDirection);
    if (Vec3::Dot(travel, travel) < 0.5f) return full;
    Plane plane;
    if (!GroundPlane(centre, nullptr, travel, &plane)) return full;
    const f32 nl = Vec3::Dot(plane.normal, travel);
    if (nl > -0.05f) return full;
    f32 furthest = 0.0f;
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner = centre + Vec3((i & 1) ? radius : -radius, (i & 2) ? radius : -radius,
                                          (i & 4) ? radius : -radius);
        furthest = std::max(furthest, -(Vec3::Dot(plane.normal, corner) + plane.d) / nl);
    }
    if (furthest > kFurthestShadow) return full;
    return std::min(full, 2.0f * furthest + 1.0f);
}

// Draws a volume whose sides reach only as far as its shadow can fall;
// perReach: the units the kind's vertex program moves a vertex for each
// unit of c0.w; drawVolume gets the reach in force (in c0.w's units).
template <typename DrawVolume>
void WithShortReach(const Vec3& centre, f32 radius, f32 perReach, DrawVolume drawVolume) {
    const f32* c = Render::VertexConstant(kReachRegister);
    const f32 saved[4] = {c[0], c[1], c[2], c[3]};
    const f32 reach = VolumeReach(centre, radius, saved[3] * perReach) / perReach;
    if (reach < saved[3]) Render::PutVertexConstant(kReachRegister, saved[0], saved[1], saved[2], reach);
    drawVolume(std::min(reach, saved[3]));
    if (reach < saved[3]) Render::PutVertexConstant(kReachRegister, saved[0], saved[1], saved[2], saved[3]);
}

// The box about a bike's entry: its model's bounds placed in the world.
void BikeBox(const LodEntry& entry, Vec3* centre, f32* radius) {
    const Bike* bike = static_cast<const Bike*>(entry.object);
    *centre = bike->drawPosition;
    *radius = 2.0f;
    if (!entry.bike) return;
    const LodSubject& s = entry.bike->bike;
    Vec3::Transform(*centre, (s.boxMin + s.boxMax) * 0.5f, s.transform);
    *radius = 0.5f * Vec3::Length(s.boxMax - s.boxMin);
}

// A rider may lie or fly a little off its seat.
constexpr f32 kRiderReach = 2.0f;
// How far a rider's skin lies from the nearest of its joints, at most (a
// hand, the helmet's top, the boots), with room to spare.
constexpr f32 kSkinBeyondJoints = 0.5f;

// The box round a rider's joints in its pose (in its own space), widened by
// the skin beyond them; false without a pose.
bool RiderJointBox(const AnimChannels& pose, f32 box[6]) {
    if (pose.boneCount == 0 || !pose.world) return false;
    for (int k = 0; k < 3; ++k) {
        box[k] = pose.world[0].m[3][k];
        box[k + 3] = box[k];
    }
    for (u32 b = 1; b < pose.boneCount; ++b) {
        for (int k = 0; k < 3; ++k) {
            box[k] = std::min(box[k], pose.world[b].m[3][k]);
            box[k + 3] = std::max(box[k + 3], pose.world[b].m[3][k]);
        }
    }
    for (int k = 0; k < 3; ++k) {
        box[k] -= kSkinBeyondJoints;
        box[k + 3] += kSkinBeyondJoints;
    }
    return true;
}

// Where a rider's shadow mesh lies, placed by world then after (its
// joints' box, or the cube about its position when it has none).
void MarkRider(const Rider* rider, const Matrix44& world, const Matrix44& after, const Vec3& sweep) {
    f32 box[6];
    if (!RiderJointBox(*rider, box)) {
        MarkCube(rider->position, kRiderReach, after, sweep);
        return;
    }
    Matrix44 placed;
    Matrix44::Multiply(placed, world, after);
    MarkBox(box, placed, sweep);
}
// The skinned volume's program moves a vertex five units for each of c0.w.
constexpr f32 kSkinnedPerReach = 5.0f;

// The flags of a planar shadow, its stencil marking each pixel once.
u32 PlanarFlags(i32 method) {
    if (method == 0) return 40960;
    Render::SetStencil(2, 0, 0, 0, 6, 0xFF, 0xFF);
    return 44320;
}

void DrawParts(const Mesh* mesh, const BikeParts::Matrices& parts, const Matrix44* after, u32 flags, i32 level) {
    const Matrix43* where[3] = {&parts.world, &parts.front, &parts.rear};
    for (i32 p = 0; p < 3 && p < mesh->groupCount; ++p) {
        Matrix44 world = Widen(*where[p]);
        if (after) Matrix44::Multiply(world, world, *after);
        Render::SetWorldMatrix(world, 1.0f);
        mesh->Draw(p, flags, level);
    }
}

void Planar(const LodCamera& view, const LodEntry& entry, i32 method) {
    const Bike* bike = static_cast<const Bike*>(entry.object);
    Matrix44 project;
    if (!PlanarProjection(view, bike->drawPosition, BikeModel::StoredPlane(bike), method, &project)) return;
    const bool near = entry.shadowLevel >= 1 && !Raining() && bikeMeshes.planar;
    const Mesh* mesh = near ? bikeMeshes.planar : bikeMeshes.distant;
    if (!mesh) return;
    const u32 flags = PlanarFlags(method);
    BikeParts::Matrices parts;
    BikeModel::ComputePartMatrices(bike, &parts);
    const Matrix43* where[3] = {&parts.world, &parts.front, &parts.rear};
    for (i32 p = 0; p < 3; ++p) {
        Matrix44 world = Widen(*where[p]);
        Matrix44::Multiply(world, world, project);
        MarkGroup(mesh, p, world, Vec3(0, 0, 0));
    }
    DrawParts(mesh, parts, &project, flags, 0);
}

// Every group of a skinned mesh in the pose, placed by world.
void DrawSkinned(AnimMesh* mesh, AnimChannels* pose, const Matrix44& world, u32 flags) {
    mesh->channels = pose;
    Render::SetWorldMatrix(world, 1.0f);
    for (i32 g = 0; g < mesh->mesh.groupCount; ++g) mesh->Draw(g, flags);
}

// The stencil passes of a shadow volume: front faces count up, back faces
// down, so that what lies inside keeps a count above zero. The counts live
// in the low five bits, the item's own slot in the top three.
template <typename DrawVolume>
void VolumePasses(u8 slot, DrawVolume drawVolume) {
    const u32 passes[2][3] = {{0, 0, 6}, {RenderFlags::kCullClockwise, 0, 7}};
    for (const auto& p : passes) {
        Render::SetStencil(5, slot, 0, p[1], p[2], 224, 31);
        drawVolume(0x2D20u | p[0]);
    }
}

void RiderShadow(const LodCamera& view, const LodEntry& entry, i32 method) {
    auto* rider = static_cast<Rider*>(const_cast<void*>(entry.object));
    rider->EnsureSkin();
    const Matrix44 world = rider->WorldMatrix();
    if (entry.shadowLevel == 2 && method == 2 && riderMeshes.stencil) {
        WithShortReach(rider->position, kRiderReach, kSkinnedPerReach, [&](f32 reach) {
            MarkRider(rider, world, Matrix44::identity, VolumeSweep(reach, kSkinnedPerReach, world));
            VolumePasses(entry.slot, [&](u32 flags) { DrawSkinned(riderMeshes.stencil, rider, world, flags); });
        });
        return;
    }
    const bool near = entry.shadowLevel >= 1 && !Raining() && riderMeshes.planar;
    AnimMesh* mesh = near ? riderMeshes.planar : riderMeshes.distant;
    Matrix44 project;
    if (!mesh || !PlanarProjection(view, rider->position, nullptr, method, &project)) return;
    const u32 flags = PlanarFlags(method);
    Matrix44 placed;
    Matrix44::Multiply(placed, world, project);
    MarkRider(rider, world, project, Vec3(0, 0, 0));
    DrawSkinned(mesh, rider, placed, flags);
}

void GridGirlShadow(const LodCamera& view, i32 method) {
    Matrix44 world;
    AnimChannels* pose = GridGirl::ShadowPose(&world);
    if (!pose || !gridGirlMesh) return;
    // Its mesh keeps no box: the whole view.
    g_marked.whole = true;
    const Vec3 at(world.m[3][0], world.m[3][1], world.m[3][2]);
    Plane lifted;
    lifted.normal = Vec3(0, 1, 0);
    lifted.d = -(at.y + 0.1f);
    Matrix44 project;
    if (!PlanarProjection(view, at, &lifted, method, &project)) return;
    const u32 flags = PlanarFlags(method);
    Matrix44 placed;
    Matrix44::Multiply(placed, world, project);
    DrawSkinned(gridGirlMesh, pose, placed, flags);
}

// reach: the reach in force when the darkening is to know where the volume
// lies (negative: it is not).
void FullVolume(const LodEntry& entry, f32 reach) {
    const Bike* bike = static_cast<const Bike*>(entry.object);
    BikeParts::Matrices parts;
    BikeModel::ComputePartMatrices(bike, &parts);
    const Matrix43* where[3] = {&parts.world, &parts.front, &parts.rear};
    for (i32 p = 0; reach >= 0.0f && p < 3; ++p) {
        const Matrix44 world = Widen(*where[p]);
        MarkGroup(bikeMeshes.stencil, p, world, VolumeSweep(reach, 1.0f, world));
    }
    VolumePasses(entry.slot, [&](u32 flags) { DrawParts(bikeMeshes.stencil, parts, nullptr, flags, 0); });
}

void Volume(const LodEntry& entry) {
    Vec3 centre;
    f32 radius = 0.0f;
    BikeBox(entry, &centre, &radius);
    WithShortReach(centre, radius, 1.0f, [&](f32 reach) { FullVolume(entry, reach); });
}

struct PlainVertex {
    f32 x, y, z;
    D3DCOLOR colour;
};

void ScreenQuad(const DarkQuad& q, const MarkedArea& area) {
    Render::SetStencil(q.func, 0, q.ops[0], q.ops[1], q.ops[2], 31, 31);
    Render::SetRenderFlags(q.flags | 0x1122u);
    u16* indices = nullptr;
    u32 base = 0;
    auto* v = static_cast<PlainVertex*>(Render::LockDynamicVertices(Render::kTriangles, 0, 4, 6, &indices, &base));
    if (!v) return;
    const f32 l = area.left, t = area.top, r = area.right, b = area.bottom;
    const PlainVertex quad[4] = {{l, t, 0, q.colour}, {r, t, 0, q.colour}, {r, b, 0, q.colour}, {l, b, 0, q.colour}};
    std::memcpy(v, quad, sizeof quad);
    const u16 i = u16(base);
    const u16 corners[6] = {i, u16(i + 1), u16(i + 2), i, u16(i + 2), u16(i + 3)};
    std::memcpy(indices, corners, sizeof corners);
    Render::FlushDynamicVertices(2);
}

// A few pixels more than the corners' own area, for the quad's edges and
// the rounding of the marks' own.
constexpr f32 kAreaMargin = 0.01f;

void DarkenArea(const MarkedArea& marked) {
    MarkedArea area{0.0f, 0.0f, 1.0f, 1.0f, true};
    if (!marked.whole) {
        area.left = std::max(0.0f, marked.left - kAreaMargin);
        area.top = std::max(0.0f, marked.top - kAreaMargin);
        area.right = std::min(1.0f, marked.right + kAreaMargin);
        area.bottom = std::min(1.0f, marked.bottom + kAreaMargin);
    }
    Render::SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 1.0f, false);
    Render::FogOff();
    Render::SetPlainState(nullptr, 0);
    const bool usable = destAlpha.Get() && Vmode::current.alphaBits.Get() > 0;
    DarkQuad quads[2];
    const u32 n = DarkeningQuads(showAlpha.Get(), usable, Strength(), quads);
    // Nothing marked, or marks wholly off the view: no quad.
    if (area.left >= area.right || area.top >= area.bottom) return;
    for (u32 i = 0; i < n; ++i) ScreenQuad(quads[i], area);
}

}  // namespace

i32 EffectiveMethod(i32 wanted, i32 stencilBits) {
    if (stencilBits <= 0) return 0;
    if (stencilBits < 8 && wanted >= 1) return 1;
    return wanted;
}

i32 Method() { return EffectiveMethod(i32(stencil.Get()), Vmode::current.stencilBits.Get()); }

i32 Strength(i32 trackShadow, u32 weather) {
    if (weather == GameSettings::kWeatherCloudy) return trackShadow / 2;
    if (weather == GameSettings::kWeatherRainy) return trackShadow / 4;
    return trackShadow;
}

i32 Strength() { return Strength(TrackEnvironment::shadow.Get(), GameSettings::weather.Get()); }

Matrix44 PlanarMatrix(const Plane& plane, const Vec3& travel) {
    const Vec3& n = plane.normal;
    const f32 nl = Vec3::Dot(n, travel);
    Matrix44 m = Matrix44::identity;
    if (std::fabs(nl) < 1e-6f) return m;
    // (n.l) I - n l^T for the rotation block and -d l for the translation,
    // all over n.l so that w stays 1.
    const f32 l[3] = {travel.x, travel.y, travel.z};
    const f32 nv[3] = {n.x, n.y, n.z};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) m.m[r][c] = ((r == c ? nl : 0.0f) - nv[r] * l[c]) / nl;
        m.m[r][3] = 0.0f;
        m.m[3][r] = -plane.d * l[r] / nl;
    }
    m.m[3][3] = 1.0f;
    return m;
}

u32 DarkeningQuads(bool showAlphaOn, bool destAlphaUsable, i32 strength, DarkQuad out[2]) {
    const u32 a = u32(strength < 0 ? 0 : strength > 255 ? 255 : strength);
    if (!showAlphaOn && !destAlphaUsable) {
        out[0] = {5, {1, 1, 1}, 0x10000u, D3DCOLOR(a << 24)};
        return 1;
    }
    u32 n = 0;
    const u32 func = showAlphaOn ? 7u : 5u;
    if (destAlphaUsable) out[n++] = {func, {0, 0, 0}, 0x90400u, D3DCOLOR((255 - a) << 24)};
    if (showAlphaOn) {
        out[n++] = {func, {1, 1, 1}, 0xC0000u, 0x00FFFFFFu};
    } else {
        out[n++] = {func, {1, 1, 1}, 0xB0000u, 0xFF000000u};
    }
    return n;
}

void LoadBikeShadows(const char* prefix) {
    Forget();
    const std::string base = std::string(prefix) + "bikes_2002/shadow/";
    const u32 volumeKeys[3] = {ShaderKey(13, 0, 0, 0), ShaderKey(13, 0, 0, 0), ShaderKey(13, 0, 0, 0)};
    const u32 planarKeys[3] = {ShaderKey(1, 0, 0, 0), ShaderKey(1, 0, 0, 0), ShaderKey(1, 0, 0, 0)};
    if (!Raining()) {
        if (g_meshes[0].Build((base + "shadow.stencil").c_str(), volumeKeys, 3, 0, 0)) bikeMeshes.stencil = &g_meshes[0];
        if (g_meshes[1].Build((base + "shadow.planar").c_str(), planarKeys, 3, 0, 0)) bikeMeshes.planar = &g_meshes[1];
    }
    if (g_meshes[2].Build((base + "shadow_distant.planar").c_str(), planarKeys, 3, 0, 0)) bikeMeshes.distant = &g_meshes[2];
}

void Forget() {
    bikeMeshes = BikeMeshes{};
    for (Mesh& m : g_meshes) m = Mesh{};
}

namespace {

AnimMesh* LoadSkinned(const std::string& path, const Skeleton* skeleton, u8 kind) {
    if (!skeleton) return nullptr;
    auto* mesh = new (std::nothrow) AnimMesh(path.c_str(), nullptr, kind, 0);
    if (mesh && !mesh->IsLoaded()) {
        delete mesh;
        mesh = nullptr;
    }
    return mesh;
}

void Drop(AnimMesh*& mesh) {
    delete mesh;
    mesh = nullptr;
}

}  // namespace

void LoadRiderShadows(const char* prefix, const Skeleton* skeleton) {
    ForgetRiderShadows();
    const std::string base = std::string(prefix) + "riders/mesh/";
    if (!Raining()) {
        riderMeshes.stencil = LoadSkinned(base + "rider_high.stencil", skeleton, 14);
        riderMeshes.planar = LoadSkinned(base + "rider_mid.planar", skeleton, 12);
    }
    riderMeshes.distant = LoadSkinned(base + "rider_low.planar", skeleton, 12);
}

void ForgetRiderShadows() {
    Drop(riderMeshes.stencil);
    Drop(riderMeshes.planar);
    Drop(riderMeshes.distant);
}

void LoadGridGirlShadow(const char* prefix, const Skeleton* skeleton) {
    ForgetGridGirlShadow();
    gridGirlMesh = LoadSkinned(std::string(prefix) + "umbrella_girl/umbrella_girl.planar", skeleton, 12);
}

void ForgetGridGirlShadow() { Drop(gridGirlMesh); }

u32 BeginSelfShadow(const LodEntry& entry) {
    if (!draw.Get() || !self.Get() || !LodAllows() || stencil.Get() != 2) return 0;
    if (Vmode::current.stencilBits.Get() < 8 || Raining()) return 0;
    // The bike writes its slot into the top bits where it is drawn.
    Render::SetStencil(7, entry.slot, 0, 0, 2, 0, 224);
    return RenderFlags::kStencil;
}

void DrawAll(const LodCamera& view, bool selfPass) {
    if (!draw.Get() || !LodAllows() || Raining()) return;
    const i32 m = Method();
    if (selfPass != (m == 2 && self.Get())) return;
    const u32 saved = Render::GetRenderFlags();
    g_marked = MarkedArea{};
    g_marked.whole = wholeView.Get();
    for (u32 i = 0; i < Lod::bikeList.count; ++i) {
        const LodEntry& e = *Lod::bikeList.entries[i];
        if (!e.shadowOnScreen || e.shadowLevel < 0) continue;
        if (e.shadowLevel == 2 && m == 2 && bikeMeshes.stencil) {
            Volume(e);
        } else {
            Planar(view, e, m);
        }
    }
    for (u32 i = 0; i < Lod::riderList.count; ++i) {
        const LodEntry& e = *Lod::riderList.entries[i];
        if (e.object && e.shadowOnScreen && e.shadowLevel >= 0) RiderShadow(view, e, m);
    }
    GridGirlShadow(view, m);
    if (m != 0) DarkenArea(g_marked);
    Render::SetRenderFlags(saved);
}

void DrawBikeVolume(const LodEntry& entry) {
    if (bikeMeshes.stencil) FullVolume(entry, -1.0f);
}

void DrawSkinnedVolume(AnimMesh* mesh, AnimChannels* pose, const Matrix44& world, u8 slot) {
    if (!mesh || !pose) return;
    VolumePasses(slot, [&](u32 flags) { DrawSkinned(mesh, pose, world, flags); });
}

void Darken() { DarkenArea(MarkedArea{0.0f, 0.0f, 1.0f, 1.0f, true}); }

}  // namespace Shadow
