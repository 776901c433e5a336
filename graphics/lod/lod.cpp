/*
 * Chooses, for each camera, how detailed each bike, rider, shadow and wheel is to be, from 2 for
 * the nearest down to -1 for none. SelectAll drives it: entries are taken from a fixed pool,
 * sorted by an adjusted distance, then given levels by distance thresholds and by quotas. Mesh
 * levels must come before wheel levels, which start from them. The lists point into the pool, so
 * their contents last only until the next selection.
 */
#include "graphics/lod/lod.h"

#include <algorithm>
#include <cmath>

#include "core/tweak/owned_tweak.h"
#include "core/tweak/tweak_kinds.h"
#include "core/tweak/tweak_var.h"
#include "graphics/lod/frustum.h"

namespace Lod {

// Entries keep pointers into this array, so it must stay in place while the lists are in use.
const LodBike* bikes = nullptr;
u32 bikeCount = 0;
Vec3 lightDirection;
LodList bikeList;
LodList riderList;

TweakInt trackBias("lod/track_bias", 100, 0, 100);
TweakInt bikeBias("lod/bike_bias", 100, 0, 100);
TweakInt riderBias("lod/rider_bias", 100, 0, 100);
TweakInt shadowBias("lod/shadow_bias", 100, 0, 100);

namespace {
// The number in a name is the level it admits. With these defaults and a bias of 100, level 2
// reaches to 30, level 1 to 60 and level 0 to 200; beyond that the level is -1.
TweakFloat g_bikeDist0("lod/bike/dist/0", 200, 0, 500), g_bikeDist1("lod/bike/dist/1", 60, 0, 500),
    g_bikeDist2("lod/bike/dist/2", 30, 0, 500);
// Quotas are running totals, not counts per level: the first 5 bikes may have level 2, those up to
// the 15th level 1, those up to the 20th level 0.
TweakInt g_bikeQuota0("lod/bike/quota/0", 20, 0, 20), g_bikeQuota1("lod/bike/quota/1", 15, 0, 20),
    g_bikeQuota2("lod/bike/quota/2", 5, 0, 20);
TweakFloat g_riderDist0("lod/rider/dist/0", 200, 0, 500), g_riderDist1("lod/rider/dist/1", 40, 0, 500),
    g_riderDist2("lod/rider/dist/2", 20, 0, 500);
TweakInt g_riderQuota0("lod/rider/quota/0", 20, 0, 20), g_riderQuota1("lod/rider/quota/1", 10, 0, 20),
    g_riderQuota2("lod/rider/quota/2", 3, 0, 20);
TweakFloat g_bikeShadowDist0("lod/bike/shadow/dist/0", 200, 0, 500),
    g_bikeShadowDist1("lod/bike/shadow/dist/1", 25, 0, 500), g_bikeShadowDist2("lod/bike/shadow/dist/2", 15, 0, 500);
TweakInt g_bikeShadowQuota0("lod/bike/shadow/quota/0", 20, 0, 20),
    g_bikeShadowQuota1("lod/bike/shadow/quota/1", 6, 0, 20), g_bikeShadowQuota2("lod/bike/shadow/quota/2", 2, 0, 3);
TweakFloat g_riderShadowDist0("lod/rider/shadow/dist/0", 200, 0, 500),
    g_riderShadowDist1("lod/rider/shadow/dist/1", 20, 0, 500),
    g_riderShadowDist2("lod/rider/shadow/dist/2", 15, 0, 500);
TweakInt g_riderShadowQuota0("lod/rider/shadow/quota/0", 20, 0, 20),
    g_riderShadowQuota1("lod/rider/shadow/quota/1", 6, 0, 20),
    g_riderShadowQuota2("lod/rider/shadow/quota/2", 2, 0, 3);
}  // namespace

TweakFloat wheelDist0("lod/wheel/dist/0", 50, 0, 500);
TweakFloat wheelDist1("lod/wheel/dist/1", 25, 0, 500);
TweakFloat wheelDist2("lod/wheel/dist/2", 15, 0, 500);
TweakFloat windscreenDist("lod/bike/windscreen_dist", 30, 0, 500);

const LevelVars bikeLevels{{&g_bikeDist0, &g_bikeDist1, &g_bikeDist2}, {&g_bikeQuota0, &g_bikeQuota1, &g_bikeQuota2}};
const LevelVars riderLevels{{&g_riderDist0, &g_riderDist1, &g_riderDist2},
                            {&g_riderQuota0, &g_riderQuota1, &g_riderQuota2}};
const LevelVars bikeShadowLevels{{&g_bikeShadowDist0, &g_bikeShadowDist1, &g_bikeShadowDist2},
                                 {&g_bikeShadowQuota0, &g_bikeShadowQuota1, &g_bikeShadowQuota2}};
const LevelVars riderShadowLevels{{&g_riderShadowDist0, &g_riderShadowDist1, &g_riderShadowDist2},
                                  {&g_riderShadowQuota0, &g_riderShadowQuota1, &g_riderShadowQuota2}};

namespace {

// The per-frame pool: every bike and rider of a full grid.
constexpr u32 kPoolSize = 2 * LodList::kCapacity;
LodEntry g_pool[kPoolSize];
u32 g_poolUsed = 0;

// Values the race owns.
OwnedTweak g_lodGameMode("game/mode");
OwnedTweak g_lodWeather("game/weather");

NamedSwitch g_toonCheat("cheats/render/toon");

// In these views SelectAll leaves out the camera's target, bike and rider both.
bool OwnView(i32 kind) { return kind == 3 || kind == 4 || kind == 17 || kind == 18; }
// In these views MakeEntry treats the target as almost touching the camera.
bool FollowView(i32 kind) { return kind == 0 || kind == 1 || kind == 2 || kind == 19; }

void Append(LodList& list, LodEntry* entry) {
    if (entry && list.count < LodList::kCapacity) list.entries[list.count++] = entry;
}

// The level walk shared by meshes and shadows: thresholds t, quota limits q;
// the entries it looks at, the level it writes.
template <typename Looked, typename Write>
void WalkLevels(LodList& list, const f32 t[3], const i32 q[3], Looked looked, Write write) {
    // In this mode distance never lowers a level; the quotas still do.
    const bool keepDistance = g_lodGameMode.Int(1) == 7;
    // L is the level distance allows, Q the level the quota allows, c the number of entries given
    // a level so far. L and Q only go down, so the list must already be sorted nearest first.
    i32 L = 2, Q = 2, c = 0;
    for (u32 i = 0; i < list.count; ++i) {
        LodEntry& e = *list.entries[i];
        if (!looked(e)) continue;
        while (L >= 0 && e.distance > t[L] && !keepDistance) --L;
        while (Q >= 0 && c >= q[Q]) --Q;
        // The stricter limit wins. With quotas 20, 15, 5 the sixth entry looked at has Q = 1, so
        // it gets level 1 even where its distance allows 2. The second value ignores the quota.
        write(e, i8(std::min(L, Q)), i8(L));
        ++c;
    }
}

}  // namespace

void ResetPool() {
    g_poolUsed = 0;
    bikeList.count = 0;
    riderList.count = 0;
}

// Lowers the bias when the screen is split. A bias of 100 with shadow 0 gives 100 for one view, 50
// for two and 0 for three or four; the Assign functions turn 0 into shorter distances and smaller
// quotas, not into nothing.
i32 ScaleDistance(i32 bias, i32 shadow) {
    const i32 views = Cameras::viewCount;
    if (views == 2) return bias * (shadow + 100) / 200;
    if (views == 3 || views == 4) return bias * shadow / 100;
    return bias;
}

f32 FadeFactor(const LodEntry& entry, f32 d, i32 n) {
    // Full while the band is at most n - 1, gone once it reaches n. The band comes from
    // SortAndBand, which must have run.
    const f32 rank = std::clamp(f32(n) - entry.band, 0.0f, 1.0f);
    // Fades across a quarter of d either side of it: for d = 40 it is 1 up to 30, 0.5 at 40 and 0
    // from 50.
    const f32 far = std::clamp((1.25f * d - entry.distance) / (1.25f * d - 0.75f * d), 0.0f, 1.0f);
    return rank * far;
}

LodEntry* MakeEntry(const LodCamera& camera, const LodSubject& subject) {
    const Matrix43& m = subject.transform;
    const Vec3 lo = subject.boxMin, hi = subject.boxMax;
    Vec3 corners[8];
    for (int i = 0; i < 8; ++i)
        corners[i] = Vec3((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
    // The shadow falls away from the light: the box moved by five units
    // along it (straight up in the rain), in the object's own space.
    Vec3 shadow = Vec3::Length(lightDirection) > 0.0f ? lightDirection * 5.0f : Vec3::zero;
    if (g_lodWeather.Int(0) == 2) shadow = Vec3(0, 5, 0);
    // Dot products with the object's axes turn the world vector into object space, where the
    // corners are.
    const Vec3 local(Vec3::Dot(m.Row(0), shadow), Vec3::Dot(m.Row(1), shadow), Vec3::Dot(m.Row(2), shadow));
    Matrix44 toClip;
    Matrix43::MultiplyMatrix44(toClip, m, camera.viewProjection);
    int shadowOnScreen = 0;
    const int onScreen = Frustum::ClassifyPoints(corners, toClip, 8, &local, &shadowOnScreen);
    // An object out of view is kept while its shadow may still be seen.
    if (onScreen == 0 && shadowOnScreen == 0) return nullptr;
    if (g_poolUsed >= kPoolSize) return nullptr;
    LodEntry& e = g_pool[g_poolUsed++];
    // Pool entries are reused, so the values of the last selection are cleared first.
    e = LodEntry{};
    e.object = subject.object;
    e.onScreen = onScreen;
    e.shadowOnScreen = shadowOnScreen;
    const Vec3 position = m.Row(3);
    const Vec3 toObject = position - camera.position;
    const f32 length = Vec3::Length(toObject);
    // At the camera's own position there is no direction, so the object counts as straight ahead.
    const f32 cosAngle = length > 1e-5f ? Vec3::Dot(toObject, camera.direction) / length : 1.0f;
    const f32 cosHalf = std::cos(camera.fieldOfView * 0.5f);
    // A penalty for being off centre: 0 on the view axis, 2 at half the field of view, more
    // beyond. Objects at the edge thus lose detail sooner.
    const f32 offAxis = cosHalf < 1.0f ? 2.0f * (1.0f - cosAngle) / (1.0f - cosHalf) : 0.0f;
    // A zoom of 2 halves the distance, so magnified objects gain detail; a zoom of 0 is taken as
    // 1.
    e.distance = length / (camera.zoom != 0.0f ? camera.zoom : 1.0f) + offAxis;
    if (FollowView(camera.kind) && camera.target && camera.target == subject.object) e.distance = 0.1f;
    // The camera inside the object's box in the world.
    Vec3 wmin(9e30f, 9e30f, 9e30f), wmax(-9e30f, -9e30f, -9e30f);
    // The bounds are aligned to the world axes around the turned box, so they can be larger than
    // the box itself.
    for (const Vec3& corner : corners) {
        Vec3 w;
        Vec3::Transform(w, corner, m);
        wmin = Vec3(std::min(wmin.x, w.x), std::min(wmin.y, w.y), std::min(wmin.z, w.z));
        wmax = Vec3(std::max(wmax.x, w.x), std::max(wmax.y, w.y), std::max(wmax.z, w.z));
    }
    const Vec3& c = camera.position;
    e.cameraInside = c.x >= wmin.x && c.x <= wmax.x && c.y >= wmin.y && c.y <= wmax.y && c.z >= wmin.z &&
                     c.z <= wmax.z;
    return &e;
}

void SortAndBand(LodList& list) {
    std::sort(list.entries, list.entries + list.count,
              [](const LodEntry* a, const LodEntry* b) { return a->distance < b->distance; });
    // The band: the rank plus how far the entry has come from the previous
    // visible entry's distance towards the next one's, so that levels fade
    // as objects draw near to their neighbours in the order.
    for (u32 i = 0; i < list.count; ++i) {
        LodEntry& e = *list.entries[i];
        const f32 previous = i > 0 ? list.entries[i - 1]->distance : 0.0f;
        f32 fraction = 0.0f;
        if (i + 1 < list.count) {
            const f32 span = list.entries[i + 1]->distance - previous;
            // Distances 10, 20, 40 give bands 0.5, 1.33 and 2. Equal neighbours leave no span to
            // divide by, and the last entry has no next one; both keep their plain rank.
            if (span > 0.0f) fraction = std::clamp((e.distance - previous) / span, 0.0f, 1.0f);
        }
        e.band = f32(i) + fraction;
    }
}

void AssignLevels(LodList& list, const LevelVars& vars, i32 b) {
    // A bias of 100 leaves the thresholds as set. At 0 the farthest is halved and the nearer two
    // fall to a fifth, so fine detail is given up first: 200, 60, 30 become 100, 12, 6.
    const f32 t[3] = {vars.dist[0]->Get() * f32(b + 100) / 200.0f, vars.dist[1]->Get() * f32(b + 25) / 125.0f,
                      vars.dist[2]->Get() * f32(b + 25) / 125.0f};
    const i32 q[3] = {vars.quota[0]->Get(), i32(f32(vars.quota[1]->Get()) * f32(b + 50) / 150.0f),
                      i32(f32(vars.quota[2]->Get()) * f32(b + 25) / 125.0f)};
    // The walk skips entries out of view, so they must be set to -1 here or they would keep an
    // older level.
    for (u32 i = 0; i < list.count; ++i) list.entries[i]->meshLevel = list.entries[i]->distanceLevel = -1;
    WalkLevels(
        list, t, q, [](const LodEntry& e) { return e.onScreen != 0; },
        [](LodEntry& e, i8 level, i8 distanceLevel) {
            e.meshLevel = level;
            e.distanceLevel = distanceLevel;
        });
}

void AssignShadowLevels(LodList& list, const void* own, const LevelVars& vars, i32 b, u8 slotBase) {
    const f32 t[3] = {vars.dist[0]->Get() * f32(b + 50) / 150.0f, vars.dist[1]->Get() * f32(b + 25) / 125.0f,
                      vars.dist[2]->Get() * f32(b + 25) / 125.0f};
    // The finest quota falls with the square of the bias: at 50, quotas of 6 and 2 become 3 and 0.
    const i32 q[3] = {vars.quota[0]->Get(), i32(f32(vars.quota[1]->Get()) * f32(b) / 100.0f),
                      i32(f32(vars.quota[2]->Get()) * f32(b) * f32(b) / 10000.0f)};
    for (u32 i = 0; i < list.count; ++i) list.entries[i]->shadowLevel = -1;
    WalkLevels(
        list, t, q, [](const LodEntry& e) { return e.shadowOnScreen != 0; },
        [own](LodEntry& e, i8 level, i8) { e.shadowLevel = (e.object != own && level > 1) ? i8(1) : level; });
    const bool toon = g_toonCheat.On();
    // Slots go up in steps of 32 from the base. The sum is kept wider than the stored byte so that
    // it reaches the limit instead of wrapping round.
    u32 slot = slotBase;
    for (u32 i = 0; i < list.count; ++i) {
        LodEntry& e = *list.entries[i];
        // Only the camera's own object can still have level 2 here, since the walk caps the others
        // at 1. With the toon switch on nothing gets a slot.
        if (e.shadowLevel == 2 && !toon && slot < kNoSlot) {
            e.slot = u8(slot);
            slot += 32;
        } else {
            e.slot = kNoSlot;
        }
    }
}

void AssignWheelLevels(const LodCamera& camera) {
    const TweakFloat* wheelDist[3] = {&wheelDist0, &wheelDist1, &wheelDist2};
    const f32 zoom = camera.zoom != 0.0f ? camera.zoom : 1.0f;
    for (u32 i = 0; i < bikeList.count; ++i) {
        LodEntry& e = *bikeList.entries[i];
        if (!e.onScreen || !e.bike) continue;
        e.windscreenLevel = e.meshLevel;
        // A bike held below level 1, perhaps by its quota, still gets a level 1 windscreen when it
        // is close enough.
        if (e.meshLevel < 1 && e.distance < windscreenDist.Get()) e.windscreenLevel = 1;
        const Matrix43& m = e.bike->bike.transform;
        const Vec3 forward = m.Row(2), axle = m.Row(0);
        const bool alongView = Vec3::Dot(camera.direction, forward) > 0.8f;
        for (int w = 0; w < 2; ++w) {
            const Vec3 toWheel = e.bike->wheelCentres[w] - camera.position;
            f32 distance = Vec3::Length(toWheel) / zoom;
            if (alongView) {
                // A wheel turned away from the camera shows little of itself.
                Vec3 unit;
                Vec3::Normalize(unit, toWheel);
                const f32 facing = Vec3::Dot(axle, unit);
                // The eighth power confines the penalty to wheels seen nearly along the axle: a
                // facing of 1 adds 15, 0.9 about 6.5 and 0.5 less than 0.1.
                if (facing > 0.0f) distance += 15.0f * std::pow(facing, 8.0f);
            }
            // Starting at the mesh level keeps a wheel from being finer than its bike. With mesh
            // level 2 and the default distances, a wheel at 20 gets level 1.
            i32 level = e.meshLevel;
            while (level >= 0 && distance > wheelDist[level]->Get()) --level;
            e.wheelLevels[w] = i8(level);
        }
    }
}

void SelectAll(const LodCamera& camera) {
    ResetPool();
    for (u32 i = 0; i < bikeCount && bikes; ++i) {
        const LodBike& b = bikes[i];
        if (b.hidden) continue;
        if (camera.target && camera.target == b.bike.object && OwnView(camera.kind)) continue;
        LodEntry* entry = MakeEntry(camera, b.bike);
        if (entry) entry->bike = &b;
        Append(bikeList, entry);
        // The rider is tested separately, so it can be listed when its bike is not.
        Append(riderList, MakeEntry(camera, b.rider));
    }
    SortAndBand(bikeList);
    SortAndBand(riderList);
    AssignLevels(bikeList, bikeLevels, ScaleDistance(bikeBias.Get(), 0));
    AssignLevels(riderList, riderLevels, ScaleDistance(riderBias.Get(), 0));
    const i32 shadow = ScaleDistance(shadowBias.Get(), 1);
    // The target is matched against bikes, so its rider has to be looked up for the rider list to
    // have an own object too.
    const void* ownRider = nullptr;
    for (u32 i = 0; i < bikeCount && bikes; ++i)
        if (bikes[i].bike.object == camera.target) ownRider = bikes[i].rider.object;
    // Separate bases keep the first bike slot and the first rider slot apart.
    AssignShadowLevels(bikeList, camera.target, bikeShadowLevels, shadow, 32);
    AssignShadowLevels(riderList, ownRider, riderShadowLevels, shadow, 128);
    AssignWheelLevels(camera);
}

}  // namespace Lod
