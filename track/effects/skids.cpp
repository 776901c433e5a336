/*
 * Lays, stores and draws tyre marks. UpdateBike samples a bike's two wheels and starts, switches
 * or releases their trails by the Marks rule; Update feeds the contact point of each owned trail
 * to LayPoint, which moves the newest vertex pair or appends one; Draw shows the strips by
 * material and counts down those it culls. All share g_skidPool, which LoadFrom fills and Unload
 * empties. A trail and its bike point at each other through owner and skidTrails, and Release cuts
 * both links. A released trail keeps its vertices until FindFree picks its record, guided by the
 * countdowns Draw maintains.
 */
#include "track/effects/skids.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "bike/bike_body.h"
#include "core/files/file_task.h"
#include "core/memory/memory_context.h"
#include "core/shell/log.h"
#include "graphics/device.h"
#include "graphics/device_vars.h"
#include "graphics/dynamic_vertices.h"
#include "graphics/lod/frustum.h"
#include "graphics/camera.h"
#include "graphics/material_state.h"
#include "graphics/render_flags.h"
#include "graphics/shader_keys.h"
#include "graphics/shader_select.h"
#include "graphics/shadowed_vertex_buffer.h"
#include "graphics/texture.h"
#include "race/state/entrant.h"
#include "racers/bike.h"
#include "racers/bikes.h"
#include "track/cheats.h"
#include "track/drawing/track_view.h"

namespace Skids {

// Off freezes the trails: Start, Restart, Release and Update return at once, while Draw goes on
// showing what is laid.
TweakBool update("skids/update", true);
TweakInt density("skids/density", 100, 0, 100);
TweakBool draw("skids/draw", true);
TweakBool dynamic("skids/dynamic", true);
TweakFloat width("skids/width", 0.06f, 0.0f, 10.0f);
TweakFloat widthMultiplier("skids/width_multiplier", 0.03f, 0.0f, 10.0f);
// Compared with a squared distance in LayPoint, so 4 would mean a gap of 2 units.
TweakFloat minGap("skids/mingap", 1.0f, 0.0f, 50.0f);
TweakInt maxFloatTime("skids/maxfloattime", 10, 0, 100);
TweakFloat floorNormalShift("skids/skid_floor_normal_shift", 0.06f, -2.0f, 2.0f);
TweakFloat grassMultiplier("skids/skid_grass_multiplier", 1.2f, 0.0f, 4.0f);
TweakFloat sandMultiplier("skids/skid_sand_multiplier", 1.324f, 0.0f, 4.0f);
TweakFloat minVelWidthModify("skids/skid_minvel_widthmodify", 1.5f, 0.0f, 2.0f);
// Like the other minimum velocities here, compared with a squared speed: 0.5 is passed at a speed
// of about 0.71.
TweakFloat minVelLeaveTrails("skids/skid_minvel_leavetrails", 0.5f, 0.0f, 2.0f);
TweakFloat minVelLeaveCrashSkids("skids/skid_mivel_leavecrashskids", 1.0f, 0.0f, 5.0f);
TweakFloat vDistanceMultiplier("skids/skid_v_distance_multipler", 0.1f, 0.0f, 1.0f);
TweakFloat minSpin("skids/min_spin", 0.25f, 0.0f, 1.0f);
TweakFloat minLock("skids/min_lock", 0.39f, 0.0f, 1.0f);
TweakFloat minJitter("skids/min_jitter", 0.1f, 0.0f, 1.0f);
TweakFloat nearClip("skids/nearclip", 1.0f, 0.0f, 1000.0f);
TweakFloat farClip("skids/farclip", 0.2f, 0.0f, 1000.0f);
TweakBool debug("skids/debug", false);
TweakBool debugRenderState("skids/debugrenderstate", false);
TweakBool drawBounding("skids/drawbounding", false);
TweakInt initialAge("skids/initial_age", 600, 0, 4000);

}  // namespace Skids

namespace skids_pool {

struct Pool {
    std::unique_ptr<Skid[]> records;
    Skids::Sizes sizes;
    ShadowedVertexBuffer buffer;
    Texture* pages[2] = {};  // track, grass
    u32 laid = 0;
};
Pool g_skidPool;

// The grounds that mark by rolling alone and take the grass page. The width multipliers in
// LayPoint apply to 4 and 7 only.
bool LooseGround(i32 material) { return material == 4 || material == 5 || material == 7; }

Texture* PageFor(i32 material) { return g_skidPool.pages[LooseGround(material) ? 1 : 0]; }

// With modulate2x the stage doubles the colour, so half intensity in all four channels comes out
// about as bright as 0xFF does without it.
u32 VertexColour() {
    const u32 c = Dx::modulate2x.Get() ? 0x80u : 0xFFu;
    return c | c << 8 | c << 16 | c << 24;
}

Texture* LoadPage(const char* path) {
    if (!Device::device) return nullptr;
    FileReader reader;
    if (!reader.Open(path, 1) || !reader.Stream()) return nullptr;
    return Texture::Load(reader.Stream(), false);
}

// The 24-byte layout: position at 0, colour at 12, u at 16, v at 20. Draw overwrites the colour by
// its offset, so the two must change together.
void WriteVertex(u8* at, const Vec3& p, u32 colour, f32 u, f32 v) {
    const f32 words[3] = {p.x, p.y, p.z};
    std::memcpy(at, words, 12);
    std::memcpy(at + 12, &colour, 4);
    std::memcpy(at + 16, &u, 4);
    std::memcpy(at + 20, &v, 4);
}

Vec3 VertexPosition(const u8* at) {
    f32 words[3];
    std::memcpy(words, at, 12);
    return Vec3(words[0], words[1], words[2]);
}

// The slice position is derived from the pool's sizes, so these must be set before any record is
// emptied. Material -1 matches no pass of Draw, so an empty record is neither drawn nor counted
// down.
void EmptyRecord(Skid& s, i32 index) {
    s.countdown = Skids::kNeverUsed;
    s.owner = nullptr;
    s.wheel = -1;
    s.material = -1;
    s.v = 0.0f;
    s.lastPoint = s.lastSide = Vec3::zero;
    s.floatCount = -1;
    BBox::Empty(s.box);
    s.visible = 0;
    s.first = index * g_skidPool.sizes.slice;
    s.end = s.first;
}

void GrowBox(BBox& box, const Vec3& p) {
    box.min = Vec3(std::min(box.min.x, p.x), std::min(box.min.y, p.y), std::min(box.min.z, p.z));
    box.max = Vec3(std::max(box.max.x, p.x), std::max(box.max.y, p.y), std::max(box.max.z, p.z));
}

// Writes the pair A = P + s (u 1), B = P - s (u 0) at the trail's end.
void WritePair(Skid* skid, f32 v, const Vec3& p, const Vec3& s) {
    // When the lock fails nothing changes: the end, the box and the count stay as they were.
    u8* at = g_skidPool.buffer.Lock(u32(skid->end), 2);
    if (!at) return;
    const Vec3 a = p + s, b = p - s;
    const u32 colour = VertexColour();
    WriteVertex(at, a, colour, 1.0f, v);
    WriteVertex(at + Skids::kVertexBytes, b, colour, 0.0f, v);
    g_skidPool.buffer.Upload();
    // The box only grows. When the newest pair is moved, the box still covers its earlier places,
    // so culling may keep a trail a little too long but does not drop visible marks.
    GrowBox(skid->box, a);
    GrowBox(skid->box, b);
    skid->end += 2;
    g_skidPool.laid += 2;
}

i32 IndexOf(const Skid* skid) { return i32(skid - g_skidPool.records.get()); }

// The wheel's ground contact: the physics' contact point, or under the
// wheel's centre when it is off the ground.
Vec3 ContactPoint(const Wheel& wheel, const Bike* bike) {
    if (wheel.inContact) return wheel.contactPoint;
    return wheel.centre - bike->up * wheel.radius;
}

// Wheel 1 is the rear one. Jitter, speed and the crash flag belong to the body, so both wheels get
// the same values.
Skids::WheelInput Sample(const Bike* bike, i32 w) {
    const BikeBody& body = *bike->body;
    const Wheel& wheel = body.wheels[w];
    Skids::WheelInput in;
    in.rear = w == 1;
    in.spin = wheel.spinAmount;
    in.lock = wheel.lockAmount;
    in.jitter = body.jitter;
    in.contact = wheel.inContact != 0;
    in.material = i32(wheel.surface);
    in.speedSquared = Vec3::Dot(body.velocity, body.velocity);
    in.crashed = body.crashed != 0;
    return in;
}

}  // namespace skids_pool

namespace Skids {

using namespace skids_pool;

// At density 100: 256 trails, 65536 / 24 = 2730 vertices, made odd as 2731, and a slice of 2731 /
// 256 = 10. The full test in LayPoint is strict, so such a trail holds at most 8 vertices, or four
// pairs.
Sizes SizesFor(i32 d) {
    Sizes s;
    if (d <= 0) return s;
    s.trails = std::max(1, d * 256 / 100);
    s.vertices = std::max(12, d * 65536 / 100) / kVertexBytes;
    if (s.vertices % 2 == 0) s.vertices += 1;
    s.slice = s.vertices / s.trails;
    return s;
}

bool Marks(const WheelInput& w) {
    if (debug.Get()) {
        return w.rear && w.contact && w.speedSquared > minVelLeaveCrashSkids.Get();
    }
    bool marks = w.spin > minSpin.Get() || w.lock > minLock.Get();
    // Jitter counts for the rear wheel only, and in either direction.
    if (w.rear && std::fabs(w.jitter) > minJitter.Get()) marks = true;
    if (w.contact) {
        if (w.speedSquared > minVelLeaveTrails.Get() && LooseGround(w.material)) marks = true;
        if (w.crashed && w.speedSquared > minVelLeaveCrashSkids.Get()) marks = true;
    } else {
        // A wheel in the air leaves nothing, however fast it spins; this overrides the spin, lock
        // and jitter tests above.
        marks = false;
    }
    // Material 0 takes no marks, whatever the wheel does; only the debug rule above ignores this.
    if (w.material == 0) marks = false;
    return marks;
}

void Unload() {
    g_skidPool.records.reset();
    g_skidPool.sizes = Sizes{};
    g_skidPool.buffer.Destroy();
    g_skidPool.pages[0] = g_skidPool.pages[1] = nullptr;
    g_skidPool.laid = 0;
}

void Load() { LoadFrom("misc/skid-track.tpage", "misc/skid-grass.tpage"); }

void LoadFrom(const char* trackPage, const char* grassPage) {
    // Unload also runs from the release callback below, so it has to work on a pool that is
    // already empty.
    Unload();
    // What the pool holds points into the race: it goes with the race's memory level.
    Mem::MainContext().AddReleaseCallback([](void*) { Unload(); }, nullptr);
    const Sizes sizes = SizesFor(density.Get());
    if (sizes.trails == 0) return;
    g_skidPool.sizes = sizes;
    g_skidPool.records.reset(new (std::nothrow) Skid[size_t(sizes.trails)]);
    if (!g_skidPool.records) {
        // With the sizes back at zero, the loops over the trails and At see an empty pool instead
        // of indexing null records.
        g_skidPool.sizes = Sizes{};
        return;
    }
    g_skidPool.buffer.Create(u32(sizes.vertices), kVertexBytes, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY);
    g_skidPool.pages[1] = LoadPage(grassPage);
    g_skidPool.pages[0] = LoadPage(trackPage);
    ResetAll();
}

void ResetAll() {
    for (i32 i = 0; i < g_skidPool.sizes.trails; ++i) EmptyRecord(g_skidPool.records[size_t(i)], i);
}

void ReleaseBike(Bike* bike) {
    if (!bike) return;
    for (Skid*& trail : bike->skidTrails) {
        if (trail) SkidHandle::Release(trail);
        trail = nullptr;
    }
}

void ReleaseAll() {
    for (i32 i = 0; i < Bikes::count && i < Bikes::kMax; ++i) ReleaseBike(Bikes::table[i]);
}

i32 FindFree() {
    i32 best = -1;
    for (i32 i = 0; i < g_skidPool.sizes.trails; ++i) {
        const Skid& s = g_skidPool.records[size_t(i)];
        // A trail starts at 5 and loses one per culling view, so it takes six of them in a row (5
        // to -1) before a released trail can be reused.
        if (s.owner || s.countdown >= 0) continue;
        // The lowest countdown has been out of sight longest: -3 is taken before -1. Records never
        // used stand at -12768 and so normally go first.
        if (best < 0 || s.countdown < g_skidPool.records[size_t(best)].countdown) best = i;
    }
    return best;
}

void Start(Bike* bike, i32 wheel, i32 material, Skid* previous) {
    if (!update.Get() || !g_skidPool.records) return;
    const i32 i = FindFree();
    // The record just released by Restart may itself be the best free one. It can't continue
    // itself, because EmptyRecord would wipe the state and pair to be carried over, so the wheel
    // goes without a trail.
    if (i < 0 || (previous && &g_skidPool.records[size_t(i)] == previous)) {
        bike->skidTrails[wheel] = nullptr;
        return;
    }
    Skid& s = g_skidPool.records[size_t(i)];
    bike->skidTrails[wheel] = &s;
    EmptyRecord(s, i);
    s.owner = bike;
    s.wheel = wheel;
    s.material = material;
    s.lastPoint = bike->body ? ContactPoint(bike->body->wheels[wheel], bike) : bike->position;
    s.countdown = 5;
    s.v = 1.0f;
    // Carries on from the previous trail: its last pair becomes the first of the new slice, so the
    // strips meet without a gap, and v runs on so the texture doesn't jump. The copied pair isn't
    // added to the laid count.
    if (previous && previous->end > previous->first) {
        s.v = previous->v;
        s.lastPoint = previous->lastPoint;
        s.lastSide = previous->lastSide;
        const i32 from = std::max(previous->first, previous->end - 2);
        const u8* source = g_skidPool.buffer.Copy() + size_t(from) * kVertexBytes;
        u8 pair[2 * kVertexBytes];
        std::memcpy(pair, source, sizeof pair);
        if (u8* at = g_skidPool.buffer.Lock(u32(s.first), 2)) std::memcpy(at, pair, sizeof pair);
        g_skidPool.buffer.Upload();
        s.end = s.first + 2;
        BBox::Empty(s.box);
        GrowBox(s.box, VertexPosition(pair));
        GrowBox(s.box, VertexPosition(pair + kVertexBytes));
    }
}

void Restart(Skid* skid, i32 material) {
    if (!update.Get()) return;
    // Owner and wheel are read first because Release clears the owner. The old record's other
    // fields survive, and Start copies from them.
    Bike* bike = skid->owner;
    const i32 wheel = skid->wheel;
    SkidHandle::Release(skid);
    if (bike && wheel >= 0 && wheel < 2) Start(bike, wheel, material, skid);
}

bool AddPair(Skid* skid, f32 v, const Vec3& point, const Vec3& side, bool floating) {
    if (floating) skid->end = std::max(skid->first, skid->end - 2);
    // Strict, so the last pair's room in an even slice stays empty: with a slice of 10 a trail is
    // full at 8 vertices.
    if ((skid->end - skid->first) + 2 >= g_skidPool.sizes.slice) return false;
    WritePair(skid, v, point, side);
    return true;
}

void UpdateBike(Bike* bike) {
    if (!bike || !bike->body || !g_skidPool.records) return;
    // Ghosts leave no marks.
    if (bike->entrant && bike->entrant->kind == kEntrantGhost) return;
    for (i32 w = 0; w < 2; ++w) {
        const WheelInput in = Sample(bike, w);
        const bool marks = Marks(in);
        Skid* trail = bike->skidTrails[w];
        if (trail) {
            if (!marks) {
                SkidHandle::Release(trail);
                if (update.Get()) bike->skidTrails[w] = nullptr;
            } else if (trail->material != in.material) {
                // A trail has one material, which picks its page and drawing pass, so a change of
                // ground continues in a new record from the last pair.
                Restart(trail, in.material);
            }
        } else if (marks) {
            Start(bike, w, in.material, nullptr);
        }
    }
}

void LayPoint(Skid* skid, const Vec3& contactPoint, const Vec3& normal, const Vec3& c, const Vec3& sideAxis) {
    // Lifted off the ground along the normal, so the mark doesn't coincide with the surface.
    const Vec3 p = contactPoint + normal * floorNormalShift.Get();
    Vec3 a = sideAxis;
    const f32 aLength = Vec3::Length(a);
    if (aLength > 0.0f) a = a * (1.0f / aLength);
    const f32 q = Vec3::Dot(a, c);
    f32 h = width.Get();
    const f32 c2 = Vec3::Dot(c, c);
    // Widens the mark by how far the contact slides sideways: none for straight rolling, the full
    // 0.03 for a pure side slide, giving 0.06 + 0.03 = 0.09. The strict test also keeps the
    // division away from a zero speed.
    if (c2 > minVelWidthModify.Get()) {
        const f32 slide = std::fabs(Vec3::Dot(c * (1.0f / std::sqrt(c2)), a));
        h += widthMultiplier.Get() * std::min(1.0f, slide);
    }
    const Vec3 d = p - skid->lastPoint;
    const f32 g = Vec3::Dot(d, d);
    // While the wheel is near the last appended point, the newest pair is moved along instead of a
    // new one being added. Sideways speed shortens the gap so that curves get more pairs: at q = 2
    // the limit is 1 / 4, or half a unit. After maxFloatTime moves a pair is appended anyway,
    // unless the wheel is within 0.1 of that point.
    const bool floating = g < minGap.Get() / std::max(1.0f, q * q) && (skid->floatCount < maxFloatTime.Get() || g < 0.01f);
    if (skid->material == 4) h *= grassMultiplier.Get();
    if (skid->material == 7) h *= sandMultiplier.Get();
    const f32 length = std::sqrt(g);
    const Vec3 t = length < 1e-5f ? Vec3::zero : d * (1.0f / length);
    Vec3 s;
    Vec3::Cross(s, t, normal);
    s = s * h;
    // No movement, or movement straight along the normal, gives no direction across the trail, so
    // the last one is kept.
    if (s.x == 0.0f && s.y == 0.0f && s.z == 0.0f) s = skid->lastSide;
    skid->lastSide = s;
    if (floating) {
        skid->end = std::max(skid->first, skid->end - 2);
    } else {
        // v and lastPoint advance only when a pair is appended, so the distance of moved steps
        // builds up: 2 units lower v by 0.2.
        skid->v -= length * vDistanceMultiplier.Get();
        skid->lastPoint = p;
    }
    if ((skid->end - skid->first) + 2 < g_skidPool.sizes.slice) {
        WritePair(skid, skid->v, p, s);
    } else {
        // The slice is full. Restart clears the owner, so bike and wheel are saved to find the new
        // trail, which already starts with a copy of the last pair and now gets this one. Without
        // a free record this pair is dropped.
        Bike* bike = skid->owner;
        const i32 wheel = skid->wheel;
        const f32 v = skid->v;
        Restart(skid, skid->material);
        Skid* next = bike && wheel >= 0 && wheel < 2 ? bike->skidTrails[wheel] : nullptr;
        if (next && next != skid) {
            AddPair(next, v, p, s, floating);
            next->floatCount = floating ? next->floatCount + 1 : 0;
        }
    }
    skid->floatCount = floating ? skid->floatCount + 1 : 0;
}

void Update() {
    if (!update.Get() || !g_skidPool.records) return;
    // A trail continued in a higher record is visited again in this pass. Its point hasn't moved,
    // so by default it just rewrites its newest pair in place.
    for (i32 i = 0; i < g_skidPool.sizes.trails; ++i) {
        Skid* skid = &g_skidPool.records[size_t(i)];
        Bike* bike = skid->owner;
        if (!bike || !bike->body || skid->wheel < 0 || skid->wheel > 1) continue;
        const BikeBody& body = *bike->body;
        const Wheel& wheel = body.wheels[skid->wheel];
        const Vec3 point = ContactPoint(wheel, bike);
        const Vec3 normal = wheel.inContact ? wheel.contactNormal : bike->up;
        Vec3 spinPart;
        // The velocity at the contact point is the body's own plus the part from its rotation, the
        // angular velocity crossed with the arm from the body's position.
        Vec3::Cross(spinPart, body.angularVelocity, point - body.position);
        LayPoint(skid, point, normal, body.velocity + spinPart, body.rotation.Row(0));
    }
}

// Runs once per trail and drawn view, so with several views one that sees the trail puts it back
// to 5 while others count down.
void NoteView(Skid* skid, bool seen) {
    if (seen) {
        skid->visible = 1;
        skid->countdown = 5;
    } else {
        skid->visible = 0;
        skid->countdown -= 1;
    }
}

namespace {

struct DrawState {
    Texture* page = nullptr;
    bool selected = false;
    bool fogChanged = false;
    i32 fog = -1;  // 255 white, 0 black
};

void SelectMaterial(DrawState& state, i32 material) {
    Texture* page = PageFor(material);
    // A page may be null if it failed to load, so the flag, not the pointer, tells whether
    // anything has been selected.
    if (state.selected && page == state.page) return;
    state.selected = true;
    state.page = page;
    const bool loose = LooseGround(material);
    const i32 fog = loose ? 0 : 255;
    if (state.fog != fog) {
        Render::SetFogColour(u8(fog), u8(fog), u8(fog), false);
        state.fog = fog;
        state.fogChanged = true;
    }
    // Trails run either way across the view: both faces are drawn.
    Render::SetRenderFlags((loose ? 0x5a000u : 0x3a000u) | RenderFlags::kNoCull);
    Render::SetPlainState(page, ShaderKey(2, 1, 0, 0));
}

bool Culled(const Skid& s, const Matrix44& cull) {
    // An inverted box means no pair was laid yet.
    if (s.box.min.x > s.box.max.x) return true;
    Vec3 corners[8];
    for (int k = 0; k < 8; ++k) {
        // Bits 0, 1 and 2 of k choose the maximum of x, y and z: k = 5 is max x, min y, max z.
        corners[k] = Vec3(k & 1 ? s.box.max.x : s.box.min.x, k & 2 ? s.box.max.y : s.box.min.y,
                          k & 4 ? s.box.max.z : s.box.min.z);
    }
    return Frustum::ClassifyPoints(corners, cull, 8, nullptr, nullptr) == 0;
}

}  // namespace

void Draw(const TrackView& view) {
    if (!draw.Get() || !g_skidPool.records) return;
    // Trail vertices are already in world space.
    Render::SetWorldMatrix(Matrix44::identity, 1.0f);
    const Matrix44& cull = view.viewProjection;
    IDirect3DDevice9* device = Device::device;
    DrawState state;
    bool bound = false;
    for (i32 m = 0; m < kMaterials; ++m) {
        for (i32 i = 0; i < g_skidPool.sizes.trails; ++i) {
            Skid& s = g_skidPool.records[size_t(i)];
            if (s.material != m) continue;
            if (Culled(s, cull)) {
                NoteView(&s, false);
                continue;
            }
            NoteView(&s, true);
            if (s.end == s.first) continue;
            // A strip of n vertices has n - 2 triangles. An owned trail leaves out its last quad,
            // which still moves and is drawn separately below: 8 vertices give 6 triangles when
            // released, 4 while owned.
            const i32 triangles = s.end - s.first - (s.owner ? 4 : 2);
            if (triangles <= 0 || !device) continue;
            if (!bound) {
                g_skidPool.buffer.Bind();
                bound = true;
            }
            SelectMaterial(state, m);
            Render::SelectShaders(ShaderKey(2, 1, 0, 0));
            do {
                device->DrawPrimitive(D3DPT_TRIANGLESTRIP, u32(s.first), u32(triangles));
            } while (Render::CommitState());
        }
        if (!dynamic.Get()) continue;
        for (i32 i = 0; i < g_skidPool.sizes.trails; ++i) {
            Skid& s = g_skidPool.records[size_t(i)];
            // The visible flag was set for this view by the loop above, so this loop has to come
            // after it within the same material.
            if (s.material != m || !s.visible || !s.owner || s.end - s.first < 4) continue;
            // Needed here too: an owned trail with just 4 vertices draws nothing above, so its
            // material may not be selected yet.
            SelectMaterial(state, m);
            u16* indices = nullptr;
            u32 base = 0;
            u8* v = static_cast<u8*>(Render::LockDynamicVertices(Render::kTriangles, 1, 4, 6, &indices, &base));
            if (!v) continue;
            // The last two pairs, taken from the buffer's copy, form the quad between the fixed
            // strip and the wheel.
            std::memcpy(v, g_skidPool.buffer.Copy() + size_t(s.end - 4) * kVertexBytes, 4 * kVertexBytes);
            const u32 grey = 0x80808080u;
            for (int k = 0; k < 4; ++k) std::memcpy(v + k * kVertexBytes + 12, &grey, 4);
            const u16 b = u16(base);
            const u16 quad[6] = {b, u16(b + 1), u16(b + 2), u16(b + 3), u16(b + 2), u16(b + 1)};
            std::memcpy(indices, quad, sizeof quad);
            Render::FlushDynamicVertices(2);
            // The dynamic vertices replace the pool's buffer on the device, so the next strip must
            // bind it again.
            bound = false;
        }
    }
    if (state.fogChanged) Render::RestoreFogColour();
    debugRenderState.Set(u32(0));
}

i32 Count() { return g_skidPool.sizes.trails; }
Skid* At(i32 index) {
    return index >= 0 && index < g_skidPool.sizes.trails ? &g_skidPool.records[size_t(index)] : nullptr;
}
Sizes CurrentSizes() { return g_skidPool.sizes; }
i32 ActiveCount() {
    i32 n = 0;
    for (i32 i = 0; i < g_skidPool.sizes.trails; ++i) n += g_skidPool.records[size_t(i)].owner ? 1 : 0;
    return n;
}
// A moved pair counts again each time it is rewritten, so this can far exceed the vertices held.
u32 VerticesLaid() { return g_skidPool.laid; }
const ShadowedVertexBuffer& Buffer() { return g_skidPool.buffer; }

}  // namespace Skids

namespace SkidHandle {

void Release(Skid* skid) {
    if (!skid || !Skids::update.Get()) return;
    // The bike's pointer is cleared only if it still names this trail, so releasing an old one
    // can't detach a newer trail on the same wheel.
    if (skid->owner && skid->wheel >= 0 && skid->wheel < 2 && skid->owner->skidTrails[skid->wheel] == skid) {
        skid->owner->skidTrails[skid->wheel] = nullptr;
    }
    skid->owner = nullptr;
}

}  // namespace SkidHandle
