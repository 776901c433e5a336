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
#include "graphics/dynamic_vertices.h"
#include "graphics/material_state.h"
#include "graphics/render_flags.h"
#include "graphics/texture.h"
#include "race/camera.h"
#include "race/entrant.h"
#include "race/game_settings.h"
#include "racers/bike.h"
#include "racers/bike_draw.h"
#include "racers/bikes.h"
#include "track/drawing/track_view.h"
#include "track/effects/sun_draw.h"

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

bool IsGhost(const Bike* bike) { return bike && bike->entrant && bike->entrant->kind == kEntrantGhost; }

i32 BikeSlot(const Bike* bike) { return bike && bike->index >= 0 && bike->index < 20 ? bike->index : -1; }

Vec3 Unit(const Vec3& v) {
    const f32 l = Vec3::Length(v);
    return l < 0.00001f ? Vec3() : v * (1.0f / l);
}

Vec3 ContactPoint(const Bike* bike) { return BikeModel::WheelContactPoint(bike, 1, kWheelRadius); }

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
    const Vec3 n(0.0f, 1.0f, 0.0f);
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
    if (state.active && Device::device) {
        FileReader reader("misc/watertrail.tpage");
        if (reader.IsOpen() && reader.Stream()) g_page = Texture::Load(reader.Stream(), false);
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
    auto priority = [](const Trail& t) { return t.owner ? 0 : 1000; };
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
    if (view.index == 0) {
        Wake wakes[20];
        i32 n = 0;
        for (i32 i = 0; i < Bikes::count && n < 20; ++i) {
            Bike* b = Bikes::table[i];
            if (!b) continue;
            const Vec3 v = b->velocity * 60.0f;
            wakes[n++] = Wake{b, u8(b->wheels[1].onGround && Vec3::Dot(v, v) > 2.0f)};
        }
        SetWakes(wakes, n);
        UpdateVisibility();
    }
    const Render::Transforms saved = Render::GetTransforms();
    const u32 flags = Render::GetRenderFlags();
    Render::SetWorldMatrix(Matrix44::identity, 1.0f);
    Render::SetRenderFlags(opaque.Get() ? 0xA002u : 0x102A002u);
    Render::SetPlainState(g_page, 0);
    bool any = false;
    for (const Trail& t : state.trails) {
        if (!t.active || t.primitiveCount <= 0 || !(t.visibility > 0.0f)) continue;
        if (t.owner && t.owner->inactive) continue;
        // The strip's vertices widened and faded by their age.
        const i32 count = t.primitiveCount + 2;
        for (i32 k = 0; k + 2 < count; ++k) {
            Vec3 p[3];
            u32 colour[3];
            f32 uv[3][2];
            for (int c = 0; c < 3; ++c) {
                const Vertex& v = state.vertices[t.firstVertex + k + c];
                const f32 age = std::max(state.clock - v.layTime, 0.0f);
                const f32 width = initWidth.Get() + age * widthMod.Get();
                p[c] = v.position + v.offset * width;
                f32 alpha = std::clamp(1.0f - age * rampDown.Get(), 0.0f, 1.0f) *
                            std::clamp(rampUp.Get() + age, 0.0f, 1.0f);
                alpha *= t.visibility * (0.5f + 0.5f * v.speed);
                colour[c] = SunDraw::Pack(255, 255, 255, i32(alpha * 255.0f));
                uv[c][0] = v.edge;
                uv[c][1] = age * 0.5f;
            }
            SunDraw::TexturedTriangle(p, colour, uv);
            any = true;
        }
    }
    if (any) {
        Render::FlushDynamicVertices(2);
        while (Render::CommitState()) Render::FlushDynamicVertices(2);
    }
    Render::SetRenderFlags(flags);
    Render::SetWorldMatrix(saved.world, 1.0f);
}

}  // namespace WaterTrails
