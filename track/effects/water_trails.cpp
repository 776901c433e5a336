#include "track/effects/water_trails.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/files/file_task.h"
#include "core/files/stream.h"
#include "core/tweak/owned_tweak.h"
#include "core/tweak/tweak_kinds.h"
#include "graphics/camera.h"
#include "graphics/device.h"
#include "graphics/material_state.h"
#include "core/memory/memory_context.h"
#include "graphics/render_flags.h"
#include "graphics/shader_keys.h"
#include "graphics/shader_select.h"
#include "graphics/shader_values.h"
#include "graphics/shadowed_vertex_buffer.h"
#include "graphics/vertex_constants.h"
#include "graphics/texture.h"
#include "race/state/camera.h"
#include "race/state/entrant.h"
#include "race/state/game_settings.h"
#include "bike/bike_body.h"
#include "racers/bike.h"
#include "racers/bike_draw.h"
#include "racers/bikes.h"
#include "track/drawing/track_view.h"

namespace WaterTrails {

State state;

TweakBool on("watertrail/on", true);
TweakInt layCountdown("watertrail/laycountdown", 5, INT32_MIN, INT32_MAX);
TweakFloat widthMod("watertrail/width_mod", 0.4394f, 0.0f, 5.0f);
TweakFloat initWidth("watertrail/init_width", 0.111f, 0.0f, 5.0f);
TweakFloat rampDown("watertrail/ramp_down", 0.0877f, 0.0f, 1.0f);
TweakFloat rampUp("watertrail/ramp_up", 0.8737f, 0.0f, 1.0f);
TweakFloat fade("watertrail/fade", 0.5621f, 0.0f, 1.0f);
TweakInt maxTrails("watertrail/maxtrails", 4, 0, 100);
TweakBool opaque("watertrail/opaque", false);

namespace {

constexpr f32 kWheelRadius = 0.3f;
Texture* g_page = nullptr;
// The trails' vertices as the "water_trail" vertex shader reads them (the
// WATER layout), copied from the state when they change.
ShadowedVertexBuffer g_buffer;
static_assert(sizeof(Vertex) == 36, "the WATER declaration's 36 bytes");
constexpr VertexShaderKey kTrailKey = ShaderKey(18, 1, 0, 1);

bool IsGhost(const Bike* bike) { return bike && bike->entrant && bike->entrant->kind == kEntrantGhost; }

i32 BikeSlot(const Bike* bike) { return bike && bike->index >= 0 && bike->index < 20 ? bike->index : -1; }

Vec3 Unit(const Vec3& v) {
    const f32 l = Vec3::Length(v);
    return l < 0.00001f ? Vec3() : v * (1.0f / l);
}

Vec3 ContactPoint(const Bike* bike) { return BikeModel::WheelContactPoint(bike, 1, kWheelRadius); }

// The ground's normal under the rear wheel: the step's contact, or straight
// up where the wheel has none.
Vec3 ContactNormal(const Bike* bike) {
    if (bike->body) {
        const auto& wheel = bike->body->wheels[BikeBody::kBack];
        const Vec3& n = wheel.contactNormal;
        if (wheel.inContact && Vec3::Dot(n, n) > 0.25f) return Unit(n);
    }
    return Vec3(0.0f, 1.0f, 0.0f);
}

// Where the bike stood in the last frame drawn: its nearest place in the
// views' lists, 1000 when it was not drawn.
i32 DrawnRank(const Bike* bike) {
    const BikeModel::Model* m = bike ? BikeModel::Find(bike) : nullptr;
    return m && m->lastNearestPosition >= 0 ? m->lastNearestPosition : 1000;
}

// How long the rear wheel may be out of the ground's reach and still lay
// its trail: four physics sub-steps (two race steps). At racing speed the
// suspension lets the tyre leave its reach for a sub-step every few tenths
// of a second; a trail ended there is cut into pieces too short to show
// (a new one lays nothing for its first steps and fades in over ten
// frames), and the pieces behind fall out of the few trails shown.
constexpr f32 kTrailAirTime = 4.0f / 120.0f;

// The rear wheel on the ground for the trails: the step's wheel record or
// the body's contact, or a lift shorter than kTrailAirTime.
bool RearWheelDown(const Bike& b) {
    if (b.wheels[1].onGround) return true;
    if (!b.body) return false;
    const Wheel& wheel = b.body->wheels[BikeBody::kBack];
    return wheel.inContact || wheel.airTime < kTrailAirTime;
}

// The race's bikes, those drawn last frame nearest first, then the others,
// each flagged when its rear wheel is on the ground and it is moving.
void CollectWakes() {
    Wake wakes[20];
    i32 ranks[20];
    i32 n = 0;
    for (i32 i = 0; i < Bikes::count && n < 20; ++i) {
        Bike* b = Bikes::table[i];
        if (!b) continue;
        const Vec3 v = b->velocity * 60.0f;
        ranks[n] = DrawnRank(b);
        wakes[n++] = Wake{b, u8(RearWheelDown(*b) && Vec3::Dot(v, v) > 2.0f)};
    }
    i32 order[20];
    for (i32 i = 0; i < n; ++i) order[i] = i;
    std::stable_sort(order, order + n, [&](i32 a, i32 b) { return ranks[a] < ranks[b]; });
    Wake sorted[20];
    for (i32 i = 0; i < n; ++i) sorted[i] = wakes[order[i]];
    SetWakes(sorted, n);
}

bool WakeFlag(const Bike* bike) {
    for (i32 i = 0; i < state.wakeCount; ++i) {
        if (state.wakes[i].bike == bike) return state.wakes[i].inWater != 0;
    }
    return false;
}

void LaySegment(Trail& t) {
    Bike* bike = t.owner;
    if (!bike) return;
    static OwnedTweak normalShift("skids/skid_floor_normal_shift");
    const Vec3 p = ContactPoint(bike);
    const Vec3 n = ContactNormal(bike);
    const Vec3 position = p + n * normalShift.Float(0.02f);
    Vec3 a, b;
    Vec3::Cross(a, Unit(p - t.lastPosition), n);
    a = Unit(a);
    Vec3::Cross(b, Unit(bike->velocity), n);
    b = Unit(b);
    const Vec3 s = Vec3::Dot(a, a) < 0.01f ? b : (a + b) * 0.5f;
    const f32 lean = Vec3::Dot(s, bike->up);
    const f32 e0 = (1.0f - lean) * (1.0f - lean) * (1.0f - lean);
    const f32 e1 = -(1.0f + lean) * (1.0f + lean) * (1.0f + lean);
    const Vec3 v = bike->velocity * 60.0f;
    f32 speed = (Vec3::Dot(v, v) - 5.0f) * 0.05f;
    speed = speed < 0.0f ? 0.0f : speed > 1.0f ? 1.0f : speed;
    if (t.nextVertex + 1 >= t.firstVertex + kVerticesPerTrail) return;
    state.vertices[t.nextVertex] = Vertex{position, s * e0, state.clock, 0.0f, speed};
    state.vertices[t.nextVertex + 1] = Vertex{position, s * e1, state.clock, 1.0f, speed};
    t.primitiveCount = std::max(0, t.nextVertex - t.firstVertex);
    t.nextVertex += 2;
    t.lastPosition = p;
    t.layCountdown = layCountdown.Get();
}

}  // namespace

bool Active() {
    static OwnedTweak numCameras("camera/num_cameras");
    return GameSettings::weather.Get() == GameSettings::kWeatherRainy && on.Get() && numCameras.Int(1) <= 1;
}

void Load() {
    state.active = Active();
    for (i32 i = 0; i < kTrails; ++i) {
        Trail& t = state.trails[i];
        const i32 hold = t.hold;
        t = Trail{};
        t.hold = hold;
        t.firstVertex = t.nextVertex = i * kVerticesPerTrail;
    }
    for (i32& b : state.bikeTrail) b = -1;
    state.clock = 0.0f;
    state.wakeCount = 0;
    // The page belongs to the race's memory level: each race loads its own.
    g_page = nullptr;
    g_buffer.Destroy();
    if (state.active && Device::device) {
        FileReader reader("misc/watertrail.tpage");
        if (reader.IsOpen() && reader.Stream()) g_page = Texture::Load(reader.Stream(), false);
        // Its device buffer goes with the race's memory level.
        g_buffer.Create(u32(kTrails * kVerticesPerTrail), u32(sizeof(Vertex)), D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY);
        Mem::MainContext().AddReleaseCallback([](void*) { g_buffer.Destroy(); }, nullptr);
    }
}

i32 FindFree() {
    for (i32 i = 0; i < kTrails; ++i) {
        if (state.trails[i].hold > 0) continue;
        for (i32& b : state.bikeTrail) {
            if (b == i) b = -1;
        }
        return i;
    }
    return -1;
}

i32 Start(Bike* bike) {
    const i32 slot = BikeSlot(bike);
    if (slot < 0) return -1;
    if (state.bikeTrail[slot] >= 0) return state.bikeTrail[slot];
    if (IsGhost(bike)) return -1;
    const i32 i = FindFree();
    if (i < 0) return -1;
    Trail& t = state.trails[i];
    t.active = 1;
    t.laying = 1;
    t.owner = bike;
    t.nextVertex = t.firstVertex;
    t.primitiveCount = 0;
    t.lastPosition = ContactPoint(bike);
    t.startTime = state.clock;
    t.life = 2.8f;
    t.hold = 5;
    t.visibility = 0.0f;
    t.layCountdown = 5;
    state.bikeTrail[slot] = i;
    return i;
}

void Stop(Bike* bike) {
    const i32 slot = BikeSlot(bike);
    if (slot < 0 || state.bikeTrail[slot] < 0) return;
    Trail& t = state.trails[state.bikeTrail[slot]];
    t.laying = 0;
    t.owner = nullptr;
    state.bikeTrail[slot] = -1;
    if (t.primitiveCount == 0) {
        t.active = 0;
        t.visibility = 0.0f;
    }
}

void Update() {
    if (!state.active) return;
    CollectWakes();
    Step();
}

void Step() {
    if (!state.active) return;
    for (Trail& t : state.trails) {
        if (t.active && t.visibility > 0.0f) {
            t.hold = 5;
        } else if (t.hold > 0) {
            --t.hold;
        }
    }
    for (i32 i = 0; i < state.wakeCount; ++i) {
        const Wake& w = state.wakes[i];
        if (w.inWater && !IsGhost(w.bike)) {
            Start(w.bike);
        } else {
            Stop(w.bike);
        }
    }
    for (Trail& t : state.trails) {
        if (!t.laying || t.nextVertex + 2 < t.firstVertex + kVerticesPerTrail) continue;
        Bike* owner = t.owner;
        if (owner) {
            Stop(owner);
        } else {
            t.laying = 0;
        }
        if (owner && WakeFlag(owner)) {
            const i32 n = Start(owner);
            if (n >= 0) {
                Trail& fresh = state.trails[n];
                state.vertices[fresh.firstVertex] = state.vertices[t.firstVertex + 24];
                state.vertices[fresh.firstVertex + 1] = state.vertices[t.firstVertex + 25];
                fresh.nextVertex = fresh.firstVertex + 2;
            }
        }
    }
    for (Trail& t : state.trails) {
        if (!t.laying) continue;
        if (t.layCountdown > 0) {
            --t.layCountdown;
        } else {
            LaySegment(t);
        }
    }
    for (Trail& t : state.trails) {
        if (!t.active) continue;
        t.life -= 0.02f;
        if (t.life <= -2.8f) t.active = 0;
    }
    state.clock += 0.1f;
}

void SetWakes(const Wake* wakes, i32 count) {
    state.wakeCount = std::clamp(count, 0, 20);
    for (i32 i = 0; i < state.wakeCount; ++i) state.wakes[i] = wakes[i];
}

void UpdateVisibility() {
    i32 order[kTrails];
    for (i32 i = 0; i < kTrails; ++i) order[i] = i;
    auto priority = [](const Trail& t) { return t.owner ? DrawnRank(t.owner) : 1000; };
    std::stable_sort(order, order + kTrails, [&](i32 a, i32 b) {
        const Trail& ta = state.trails[a];
        const Trail& tb = state.trails[b];
        if (priority(ta) != priority(tb)) return priority(ta) < priority(tb);
        return ta.primitiveCount < tb.primitiveCount;
    });
    i32 shown = 0;
    for (i32 k = 0; k < kTrails; ++k) {
        Trail& t = state.trails[order[k]];
        if (shown < maxTrails.Get() && t.active && t.primitiveCount > 0) {
            ++shown;
            t.visibility = std::min(1.0f, t.visibility + 0.1f);
        } else {
            t.visibility = std::max(0.0f, t.visibility - 0.1f);
        }
    }
}

void Draw(const TrackView& view) {
    if (!state.active || !on.Get()) return;
    if (view.index == 0) UpdateVisibility();
    const Render::Transforms saved = Render::GetTransforms();
    const u32 flags = Render::GetRenderFlags();
    Render::SetWorldMatrix(Matrix44::identity, 1.0f);
    Render::SetRenderFlags(opaque.Get() ? 0xA002u : 0x102A002u);
    // The vertex shader widens each strip and fades it by its age.
    if (g_buffer.Count() == u32(kTrails * kVerticesPerTrail) &&
        std::memcmp(g_buffer.Copy(), state.vertices, sizeof state.vertices) != 0) {
        if (u8* copy = g_buffer.Lock(0, g_buffer.Count())) std::memcpy(copy, state.vertices, sizeof state.vertices);
    }
    Render::SetPlainState(g_page, kTrailKey);
    g_buffer.Bind();
    Render::PutVertexConstant(25, state.clock, widthMod.Get(), initWidth.Get(), 0.0f);
    IDirect3DDevice9* device = Device::device;
    for (const Trail& t : state.trails) {
        if (!t.active || t.primitiveCount <= 0 || !(t.visibility > 0.0f)) continue;
        if (t.owner && t.owner->inactive) continue;
        Render::PutVertexConstant(24, rampDown.Get(), rampUp.Get(), 0.5f, t.visibility);
        Render::SelectShaders(kTrailKey);
        if (!device || !g_buffer.Device()) continue;
        do {
            device->DrawPrimitive(D3DPT_TRIANGLESTRIP, u32(t.firstVertex), u32(t.primitiveCount));
        } while (Render::CommitState());
    }
    // c24 and c25 held the trails' values: the groups kept there are
    // written anew, and the next draw binds its own stream.
    Render::InvalidateConstants(0xFFFFFFFFu);
    Render::ForgetStreams();
    Render::SetRenderFlags(flags);
    Render::SetWorldMatrix(saved.world, 1.0f);
}

}  // namespace WaterTrails
