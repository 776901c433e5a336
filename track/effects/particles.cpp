/*
 * Throws up grass, gravel, smoke, sparks, spray and dust from bikes and fallen riders as point
 * sprites. Load shares one vertex buffer out among the types, each owning a ring of slots. Each
 * Update retires old particles, asks the type's rule what every near bike and rider emits, turns
 * the rates into whole counts and writes the new vertices. A vertex holds only its state at birth;
 * Draw gives the vertex shader the race frame and the type's curves, so living particles are not
 * rewritten. Update and Draw do nothing until Load has enabled the pool.
 */
#include "track/effects/particles.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "bike/bike_body.h"
#include "core/files/file_task.h"
#include "core/memory/memory_context.h"
#include "core/maths/random.h"
#include "core/tweak/owned_tweak.h"
#include "graphics/camera.h"
#include "graphics/colour_hsv.h"
#include "graphics/device.h"
#include "graphics/device_vars.h"
#include "graphics/material_state.h"
#include "graphics/render_flags.h"
#include "graphics/shader_keys.h"
#include "graphics/shader_select.h"
#include "graphics/shader_values.h"
#include "graphics/shadowed_vertex_buffer.h"
#include "graphics/texture.h"
#include "graphics/vertex_constants.h"
#include "race/state/camera.h"
#include "race/state/entrant.h"
#include "race/state/game_settings.h"
#include "race/state/race_clock.h"
#include "racers/bike.h"
#include "racers/bike_draw.h"
#include "racers/bikes.h"
#include "racers/rider.h"
#include "track/cheats.h"
#include "track/drawing/track_view.h"
#include "track/track_environment.h"

namespace Particles {

TweakBool on("particles/on", true);
// Percent, used twice: Load scales the number of slots by it, and Counts scales the rates with its
// current value. A change during a race therefore alters the births but not the size of the rings.
TweakInt density("particles/density", 100, 0, 100);
TweakFloat sparkLeanAngle("particles/spark_lean_angle", 55.0f, -1000000.0f, 1000000.0f);
TweakFloat smokeNumMul("particles/smoke/smoke_num_mul", 0.15f, 0.0f, 2.0f);
TweakFloat smokeThresh2s("particles/smoke/smoke_thresh_2s", 13791.0f, 0.0f, 20000.0f);
TweakFloat smokeThresh4s("particles/smoke/smoke_thresh_4s", 12973.0f, 0.0f, 20000.0f);

}  // namespace Particles

namespace particles_store {

using namespace Particles;

enum CurveKind : u8 { kLinear, kQuadratic, kInvQuad };
// A value's course over a particle's life, from start to end. PutCurve turns the kind into factors
// of the age and the squared age: linear is t, quadratic t*t, and kInvQuad 2t - t*t, with t the
// share of the life gone. Halfway through they have covered 0.5, 0.25 and 0.75 of the way.
struct Curve {
    f32 start, end;
    CurveKind kind;
    f32 rand;
};

// The look and motion of one type (the shader reads the curves).
struct TypeParams {
    // Also the stem of the texture's path: "smoke" loads misc/smoke1.particle.
    const char* name;
    // One bit for each weather number: 4 allows weather 2 alone, 3 allows weathers 0 and 1, 255
    // allows 0 to 7. Draw also reads it, leaving out the types that are not 255 while the toon
    // cheat is on.
    u32 weatherMask;
    bool needsGouraudAlpha;
    f32 spawnRate;
    // Slots at density 100. One of them always stays empty, see Ring::Reserve.
    i32 numParticles;
    i32 maxDistance;
    // Life in race frames. It also stretches the starting velocity in EmitParticle and divides the
    // curves in PutCurve, so changing it changes the motion as well as the life.
    i32 duration;
    bool additive;
    f32 sprayScale, sprayDirRand, sprayUpRand;
    f32 seedUpness, seedUpRand, seedDirRand;
    f32 satScale, satMax, valScale, valMax, hueRand, valueRand;
    f32 r, g, b, shadow, radiosity;
    Curve vel, grav, alpha, alphaFadein, size;
    f32 changeR, changeG, changeB;
    f32 gravity, windage, sizeMax;
};

// Indexed by the type number, as in kTypes[kSpray], so the rows must keep the order of the types.
const TypeParams kTypes[kTypeCount] = {
    {"grass", 255, false, 3.003f, 256, 50, 112, false, 0.0119f, 0.04f, 0.0475f, 0.085f, 0.1121f, 0.0626f,
     1, 0.25f, 1, 0.5f, 0, 0, 140, 150, 110, 1, 0.9091f, {0, 10, kInvQuad, 0}, {0, 10, kQuadratic, 0},
     {1, 0, kLinear, 0}, {0, 25, kLinear, 0}, {82, 196, kLinear, 0.1269f}, -0.0976f, -0.0976f, -0.0976f,
     -0.1835f, 0.0083f, 64},
    {"gravel", 255, false, 10.2009f, 128, 50, 40, false, 0.0637f, 0.2184f, 0.0029f, 0.0294f, 0.0176f, 0.0098f,
     1, 0.3333f, 1, 0.6009f, 22.1053f, 0.2982f, 190, 180, 175, 1, 0.5f, {0, 10, kInvQuad, 0},
     {0, 10, kQuadratic, 0}, {1, 0, kQuadratic, 0}, {0, 25, kLinear, 0}, {35, 171, kInvQuad, 1}, 0, 0, 0,
     -0.0437f, 0, 64},
    {"smoke", 255, false, 10.7979f, 128, 50, 31, false, 0.2f, 0.1034f, 0.1372f, 0.2218f, 0.103f, 0.1505f, 1,
     0.25f, 1, 0.5f, 0, 0, 128, 128, 128, 1, 0.2587f, {0, 2, kInvQuad, 0}, {0, 2, kLinear, 0},
     {0.55f, 0, kInvQuad, 0}, {0, 20, kLinear, 0}, {20, 204, kLinear, 1}, 0, 0, 0, -0.2272f, 0.0361f, 64},
    {"spark", 255, false, 32, 64, 35, 29, true, 0.1855f, 0.0000999f, 0, 0.1135f, 0.1057f, 0.0313f, 1, 0.25f,
     1, 0.5f, 0, 0, 58, 64, 64, 0, 0, {0, 2, kLinear, 0}, {0, 2, kQuadratic, 0}, {2, 0, kLinear, 0},
     {0, 25, kLinear, 0}, {0.01f, 3.5734f, kInvQuad, 0.4219f}, 0, 0, -0.15f, -0.1016f, 0, 4},
    {"spray", 4, true, 1, 384, 150, 188, false, 0.0508f, 0.0254f, 0.2012f, 0.1725f, 0.1412f, 0.0196f, 1,
     0.25f, 1, 0.5f, 0, 0.1f, 128, 128, 128, 1, 1, {0, 2, kInvQuad, 0}, {0, 2, kLinear, 0},
     {0.25f, 0, kInvQuad, 0}, {0, 15, kLinear, 0}, {36, 570, kInvQuad, 1}, 0, 0, 0, 0, 0, 64},
    {"dust", 3, true, 1.5f, 1024, 100, 600, false, 0.0235f, 0.0459f, 0.0616f, 0.2924f, 0.265f, 0.1865f, 1,
     0.25f, 1, 0.5f, 0, 0.1f, 128, 128, 128, 1, 1, {0, 2, kInvQuad, 0}, {0, 0.164f, kLinear, 0.0246f},
     {0.37f, 0, kInvQuad, 0}, {0, 3.43f, kLinear, 0}, {69, 340, kInvQuad, 0.445f}, -0.0704f, -0.0704f,
     -0.0704f, 0, 0.25f, 64},
};

// What an emitter carries from one step to the next: the fraction of a particle still owed, and
// where it last emitted, which is meaningful only while valid is set.
struct EmitterTrack {
    f32 carry = 0.0f;
    u8 valid = 0;
    Vec3 previous;
};

// The ground under one emitter. Update makes one set for all types, so the colour is worked out at
// the first particle that needs it and then reused by the later types.
struct EmitterSurface {
    i32 material = 0;
    u8 ready = 0;
    f32 hue = 0, saturation = 0, value = 0;
};

// One kind of particle: its ring of slots, their births, its emitters'
// last positions and its texture.
struct ParticleType {
    Ring ring;
    // One entry for each slot of the ring: the birth frame, which stays until Cool reaches the
    // retired slot, then -8 up to -2 while it cools, and -1 when it is free.
    std::unique_ptr<i32[]> births;
    EmitterTrack tracks[kEmitters];
    Texture* texture = nullptr;

    // Writes one particle's vertex at `at`: the sample's position `along`
    // the way back to the emitter's last one, its velocity turned and
    // lifted by the type's parameters, the surface's colour in the light.
    static void EmitParticle(u8* at, const TypeParams& p, const EmitterSample& s, const EmitterTrack& t,
                             EmitterSurface& e, f32 along, f32 light, i32 raceFrame);
};

struct Store {
    bool enabled = false;
    ParticleType types[kTypeCount];
    // One buffer for all types. Ring positions are slots of this whole buffer, which is why births
    // are indexed with first taken off.
    ShadowedVertexBuffer buffer;
    Texture* toon = nullptr;
    Random random;
    i32 raceFrame = 0;
};
Store g_particles;

OwnedTweak g_light[6] = {OwnedTweak("track/light/diffuse_r"), OwnedTweak("track/light/diffuse_g"),
                         OwnedTweak("track/light/diffuse_b"), OwnedTweak("track/light/ambient_r"),
                         OwnedTweak("track/light/ambient_g"), OwnedTweak("track/light/ambient_b")};

f32 Rand8() { return f32(g_particles.random.Next() & 255u); }
// Between -x and x, with small values more common because the share is squared. A byte of 64 gives
// a share of -0.5 and so -0.25 x.
f32 SignedSquareRandom(f32 x) {
    const f32 s = (Rand8() - 128.0f) / 128.0f;
    const f32 v = s * s * x;
    return s < 0.0f ? -v : v;
}
// Between 0 and x, again leaning to small values: a byte of 51 gives a share of 0.2 and so 0.04 x.
f32 SquareRandom(f32 x) {
    const f32 r = Rand8() / 255.0f;
    return r * r * x;
}

f32 Length(const Vec3& v) { return std::sqrt(Vec3::Dot(v, v)); }

// Differs from TrackOrKerb in one material: this one takes 10, that one takes 6. SurfaceFactor
// counts both as road.
bool TrackLike(i32 m) { return m == 1 || m == 2 || m == 3 || m == 10; }
bool TrackOrKerb(i32 m) { return m == 1 || m == 2 || m == 3 || m == 6; }

// The surface factor (a for the road and kerbs, b for grass, c for gravel).
f32 SurfaceFactor(i32 m, f32 a, f32 b, f32 c) {
    if (m == 1 || m == 2 || m == 3 || m == 6 || m == 10) return a;
    if (m == 4) return b;
    if (m == 7) return c;
    return 0.0f;
}
// A wheel in the air gives 0 whatever material it last touched, so the rules can test the factor
// alone.
f32 WheelFactor(const BikeView& bike, i32 w, f32 a, f32 b, f32 c) {
    return bike.wheelContact[w] ? SurfaceFactor(bike.wheelMaterial[w], a, b, c) : 0.0f;
}

void SurfaceColour(EmitterSurface& e) {
    if (e.ready) return;
    e.ready = 1;
    if (TrackLike(e.material)) {
        e.hue = 39, e.saturation = 0.14f, e.value = 0.47f;
    } else if (e.material == 4) {
        e.hue = 65, e.saturation = 0.66f, e.value = 0.65f;
    } else if (e.material == 7) {
        e.hue = 33, e.saturation = 0.58f, e.value = 0.58f;
    } else {
        e.hue = 0, e.saturation = 0, e.value = 0.4f;
    }
}

void ParticleType::EmitParticle(u8* at, const TypeParams& p, const EmitterSample& s, const EmitterTrack& t,
                                EmitterSurface& e, f32 along, f32 light, i32 raceFrame) {
    // The particles of a step are spread over the path since the last one. Four particles get
    // along 0, 0.25, 0.5 and 0.75, from the present position back towards the previous, so a fast
    // bike leaves a trail and not clumps.
    const Vec3 position = t.previous * along + s.position * (1.0f - along);
    // The emitter's velocity is a distance a step. Times the duration it becomes the distance of a
    // whole life, of which sprayScale keeps a share: for grass 0.0119 * 112, about 1.33.
    Vec3 v = s.velocity * (p.sprayScale * f32(p.duration));
    // Turned about the vertical, then up about the horizontal perpendicular.
    const f32 yaw = SignedSquareRandom(p.sprayDirRand);
    const f32 cy = std::cos(yaw), sy = std::sin(yaw);
    v = Vec3(v.x * cy + v.z * sy, v.y, -v.x * sy + v.z * cy);
    Vec3 axis(-v.z, 0.0f, v.x);
    const f32 axisLength = Length(axis);
    const f32 pitch = SquareRandom(p.sprayUpRand);
    // A velocity with no horizontal part has no perpendicular to turn about. Skipping the turn
    // then also avoids a division by zero.
    if (axisLength > 1e-6f) {
        axis = axis * (1.0f / axisLength);
        Vec3 cross;
        Vec3::Cross(cross, axis, v);
        const f32 c = std::cos(pitch), sn = std::sin(pitch);
        // Rodrigues' rotation of v about the unit axis by the pitch.
        v = v * c + cross * sn + axis * (Vec3::Dot(axis, v) * (1.0f - c));
    }
    v.y += (p.seedUpness + SignedSquareRandom(p.seedUpRand)) * s.lift;
    const f32 m = SignedSquareRandom(p.seedDirRand);
    // The angle covers half a circle and the sign of m the other half, so the push can go in any
    // horizontal direction.
    const f32 theta = Rand8() * 3.14159265f / 256.0f;
    v.x += std::cos(theta) * m;
    v.z -= std::sin(theta) * m;

    SurfaceColour(e);
    f32 sat = std::min(p.satScale * e.saturation, p.satMax);
    f32 val = std::min(p.valScale * e.value, p.valMax);
    const f32 hue = e.hue + SignedSquareRandom(p.hueRand);
    // The spread is taken from at least 0.5, so that dark surfaces vary too. Shade and light scale
    // the result before it is clamped.
    val = (val + SignedSquareRandom(std::max(val, 0.5f) * p.valueRand)) * s.shade * light;
    val = std::clamp(val, 0.0f, 1.0f);
    // A shade above 1 also washes the colour out: 1.25 takes 0.25 off the saturation.
    if (s.shade > 1.0f) sat = std::max(sat - (s.shade - 1.0f), 0.0f);
    // shadow sets how much the surface's brightness darkens the type's own colour: at 1 fully, at
    // 0 not at all, which keeps sparks bright in the dark.
    const f32 shade = p.shadow * val + (1.0f - p.shadow);
    u8 sr = 0, sg = 0, sb = 0;
    ColourHsv::HsvToRgb({hue, sat, val}, &sr, &sg, &sb);
    // radiosity mixes the two colours: at 0 the particle keeps its own shaded colour, at 1, as for
    // spray and dust, it takes the surface's alone.
    auto channel = [&](f32 own, u8 surface) {
        const f32 c = own * shade * (1.0f - p.radiosity) + f32(surface) * p.radiosity;
        return u8(std::clamp(c, 0.0f, 255.0f));
    };
    u8 red = channel(p.r, sr), green = channel(p.g, sg), blue = channel(p.b, sb);
    if (GameSettings::track.Get() == 16 && GameSettings::weather.Get() == 1) {
        green = u8(green * 2 / 3);
        blue = u8(blue / 2);
    }
    const f32 birth = f32(raceFrame);
    const f32 words[6] = {position.x, position.y, position.z, v.x, v.y, v.z};
    // The layout is six floats, then blue, green, red and a random byte, then the birth frame as a
    // float: 24 + 4 + 4 = 32 bytes. It has to match kVertexBytes and what the vertex shader reads.
    std::memcpy(at, words, 24);
    at[24] = blue;
    at[25] = green;
    at[26] = red;
    at[27] = u8(g_particles.random.Next() & 255u);
    std::memcpy(at + 28, &birth, 4);
}

// Spawns the emitters' counts into the reserved slots, in the order given.
i32 Spawn(i32 type, EmitterSample* samples, EmitterSurface* surfaces, const i32* order, i32 total, f32 light,
          i32 raceFrame) {
    ParticleType& st = g_particles.types[type];
    Ring& ring = st.ring;
    // Read before Reserve, which moves the head past the slots it hands out.
    const i32 start = ring.head;
    // May be fewer than asked for. The emitters are then served in the given order until the slots
    // run out, and the last ones get none.
    const i32 got = ring.Reserve(total, raceFrame);
    if (got == 0) return 0;
    i32 slot = start, left = got;
    u8* run = nullptr;
    i32 runLeft = 0;
    for (i32 k = 0; k < kEmitters && left > 0; ++k) {
        const i32 e = order[k];
        const i32 n = samples[e].count;
        for (i32 j = 0; j < n && left > 0; ++j) {
            if (runLeft == 0) {
                g_particles.buffer.Upload();
                // A lock covers one unbroken run and stops at the ring's end. With 20 particles to
                // write from slot 250 of a ring ending at 256, the runs are 6 and 14.
                runLeft = std::min(left, ring.end - slot);
                run = g_particles.buffer.Lock(u32(slot), u32(runLeft));
            }
            if (run) {
                ParticleType::EmitParticle(run, kTypes[type], samples[e], st.tracks[e], surfaces[e], f32(j) / f32(n),
                                           light, raceFrame);
                run += kVertexBytes;
            }
            // Counted even when the lock failed, because Reserve has already marked these slots as
            // born.
            --runLeft;
            --left;
            slot = ring.Next(slot);
        }
    }
    g_particles.buffer.Upload();
    return got;
}

// True only in a race with a single active camera of kind 0, 1 or 2 that follows this bike.
bool IsCameraBike(const Bike* bike) {
    if (Cameras::activeCount != 1 || !Cameras::active[0]) return false;
    const Camera* c = Cameras::active[0];
    return c->kind >= 0 && c->kind <= 2 && c->target == bike;
}

BikeView ViewOf(const Bike* bike) {
    BikeView v;
    v.index = bike->index;
    v.ghost = bike->entrant && bike->entrant->kind == kEntrantGhost;
    v.cameraBike = IsCameraBike(bike);
    v.position = bike->drawPosition;
    v.forward = bike->drawForward;
    v.up = bike->drawUp;
    v.displacement = bike->displacement;
    v.crashTimer = bike->crashCount;
    v.skidFlags = bike->tractionFlags;
    v.revs = bike->revs;
    // Kept above zero because SmokeRule divides by it.
    v.revCeiling = bike->maxRevs > 0.0f ? bike->maxRevs : 1.0f;
    v.throttle = f32(bike->throttle) / 255.0f;
    v.displaySpeed = bike->speed;
    v.backfire = bike->backfire != 0;
    v.twoStroke = !bike->entrant || bike->engineModel == 1 || bike->engineModel == 5 || bike->engineModel == 7;
    if (const BikeBody* body = bike->body) {
        for (i32 w = 0; w < 2; ++w) {
            const Wheel& wheel = body->wheels[w];
            v.wheelContact[w] = wheel.inContact != 0;
            v.wheelMaterial[w] = i32(wheel.surface);
            // A wheel in the air has no contact point, so the lowest point of the wheel along the
            // bike's up stands in.
            v.wheelPoint[w] = wheel.inContact ? wheel.contactPoint : wheel.centre - bike->up * wheel.radius;
        }
        v.spin = body->wheels[1].spinAmount;
        v.rearLock = body->wheels[1].lockAmount;
        v.engineCut = body->cutOutSteps > 0;
        v.leanAngle = body->leanAngle;
        // A fallen bike scraping along the ground.
        if (body->crashed && body->contactCount == 0 && Length(body->velocity) > 0.5f && body->scrapeLevel > 0.0f) {
            v.groundSlide = body->scrapeLevel;
        } else if (body->crashed && Length(body->velocity) > 0.5f) {
            v.groundSlide = std::min(1.0f, body->slideLevel + body->scrapeLevel);
        }
        // With no impulse surface recorded the rear wheel's surface is taken.
        v.groundMaterial = i32(body->biggestImpulseSurface ? body->biggestImpulseSurface : body->wheels[1].surface);
        v.groundPoint = body->position - bike->up * 0.3f;
    }
    if (const BikeModel::Model* model = BikeModel::Find(bike)) {
        v.exhaustCount = model->pivots.exhaustCount;
        v.cameraDistance = f32(model->nearestDistance);
        // A bike with two exhausts smokes from pivots 7 and 8 in turn, changing every four frames.
        // The index is checked against the model's pivot count before use.
        const i32 pivot = v.exhaustCount == 2 && (RaceClock::frame & 4) ? 8 : 7;
        if (v.exhaustCount > 0 && u32(pivot) < model->pivots.count) {
            const Vec3 p = model->pivots.points[pivot];
            Vec3 side;
            Vec3::Cross(side, bike->drawUp, bike->drawForward);
            v.exhaustPoint = bike->drawPosition + side * p.x + bike->drawUp * p.y + bike->drawForward * p.z;
        }
    }
    return v;
}

RiderView ViewOf(const Rider* rider) {
    RiderView r;
    r.displacement = rider->position - rider->lastPosition;
    const Bike* bike = rider->bike;
    // A rider gives off particles only while his bike is in a crash and he is hitting something.
    // He has no surface of his own here, so the bike's rear wheel supplies it.
    if (bike && bike->crashCount > 0 && rider->impact > 0.0f) {
        r.groundAmount = rider->impact;
        r.groundPoint = rider->impactPoint;
        r.groundMaterial = bike->body ? i32(bike->body->wheels[1].surface) : 1;
    }
    return r;
}

using BikeRule = void (*)(const BikeView&, i32, i32, EmitterSample*);
using RiderRule = void (*)(const RiderView&, EmitterSample*);

void BikeRuleOf(i32 type, const BikeView& b, i32 frame, i32 weather, EmitterSample* s) {
    switch (type) {
        case kGrass: GrassRule(b, 4, s); break;
        case kGravel: GrassRule(b, 7, s); break;
        case kSmoke: SmokeRule(b, frame, weather, s); break;
        case kSpark: SparkRule(b, frame, s); break;
        case kSpray: SprayRule(b, s); break;
        case kDust: DustRule(b, s); break;
        default: break;
    }
}

// False for smoke and sparks, which riders never give off; the caller then leaves the sample
// alone.
bool RiderRuleOf(i32 type, const RiderView& r, EmitterSample* s) {
    switch (type) {
        case kGrass: GrassRiderRule(r, 4, s); return true;
        case kGravel: GrassRiderRule(r, 7, s); return true;
        case kSpray: SprayRiderRule(r, s); return true;
        case kDust: DustRiderRule(r, s); return true;
        default: return false;
    }
}

// Rates into counts with the carry; the total.
i32 Counts(ParticleType& st, EmitterSample* samples) {
    i32 total = 0;
    const f32 d = f32(density.Get());
    for (i32 e = 0; e < kEmitters; ++e) {
        EmitterSample& s = samples[e];
        EmitterTrack& t = st.tracks[e];
        if (s.rate > 0.0f) {
            // Written back into the sample, because Carry has to reckon with the same scaled rate.
            s.rate = s.rate * d * 0.01f;
            // Rate 0.4 with 0.7 carried makes 1 particle, and Carry then keeps 0.1. This way rates
            // below one a step still come out right over time.
            s.count = i32(s.rate + t.carry);
            total += s.count;
            Vec3 d2 = s.position - t.previous;
            // After a pause, or a jump of more than 2 units, the trail starts at the present
            // position. Otherwise the particles would be strung along the gap.
            if (!(t.valid && Vec3::Dot(d2, d2) <= 4.0f)) t.previous = s.position;
        } else {
            s.count = 0;
        }
    }
    return total;
}

// Has to follow Spawn, which still needs the old previous positions. It subtracts the count asked
// for, not the number that found slots, so particles lost to a full ring are not made up later. An
// emitter that stops loses its fraction.
void Carry(ParticleType& st, const EmitterSample* samples) {
    for (i32 e = 0; e < kEmitters; ++e) {
        const EmitterSample& s = samples[e];
        EmitterTrack& t = st.tracks[e];
        t.carry = std::max(0.0f, s.rate) + t.carry - f32(s.count);
        if (s.rate > 0.0f) {
            t.previous = s.position;
            t.valid = 1;
        } else {
            t.valid = 0;
            t.carry = 0.0f;
        }
    }
}

}  // namespace particles_store

namespace Particles {

using namespace particles_store;

// ---- the ring ----

i32 Ring::Live() const {
    // The slots from liveStart to head, counted round the end: with 10 slots, liveStart 8 and head
    // 3 give 5.
    const i32 n = end - first;
    return n > 0 ? ((head - liveStart) % n + n) % n : 0;
}

i32 Ring::Free() const {
    // One slot is held back, so an empty ring of 10 has 9 free. If the head could reach coolStart,
    // a full ring would look like an empty one.
    const i32 n = end - first;
    return n > 0 ? ((coolStart - head - 1) % n + n) % n : 0;
}

void Ring::Retire(i32 raceFrame, i32 duration) {
    while (liveStart != head && raceFrame - births[liveStart - first] >= duration) liveStart = Next(liveStart);
}

// Frees cooled slots from the oldest on and stops at the first that is still cooling, so the free
// part stays in one piece.
void Ring::Release() {
    while (coolStart != liveStart && births[coolStart - first] == -1) coolStart = Next(coolStart);
}

// Run once a draw, not once a step. A slot just retired goes to -8 and then climbs by one, so it
// reaches -1 at its eighth draw and only then may Release free it. This keeps recently drawn
// vertices from being written over.
void Ring::Cool() {
    for (i32 s = coolStart; s != liveStart; s = Next(s)) {
        i32& b = births[s - first];
        if (b >= 0) {
            b = -8;
        } else if (b < -1) {
            b += 1;
        }
    }
}

i32 Ring::Reserve(i32 count, i32 raceFrame) {
    i32 got = 0;
    // Stops one slot short of the cooling part and returns what it got, which can be 0. Giving out
    // slots in order is what lets Retire stop at the first young particle.
    while (got < count && Next(head) != coolStart) {
        births[head - first] = raceFrame;
        head = Next(head);
        ++got;
    }
    return got;
}

// ---- the emitter rules ----

void GrassRule(const BikeView& b, i32 material, EmitterSample* s) {
    const f32 rateFactor = material == 4 ? 0.666f : 0.25f;
    const f32 velocityFactor = material == 4 ? 0.15f : 0.075f;
    const f32 liftFactor = material == 4 ? 0.0f : 2.0f;
    const bool f = b.wheelContact[0] && b.wheelMaterial[0] == material;
    const bool r = b.wheelContact[1] && b.wheelMaterial[1] == material;
    const f32 disp = Length(b.displacement);
    // The first match decides: a spinning rear wheel, then the front wheel, then the rear, then
    // the sliding body. Only one of them emits in a step.
    i32 source = -1;  // 0 front, 1 rear, 2 body
    if (r && b.spin > 0.0f) {
        source = 1;
    } else if (f) {
        source = 0;
    } else if (r) {
        source = 1;
    } else if (b.groundSlide > 0.0f && b.groundMaterial == material) {
        source = 2;
    }
    if (source < 0) return;
    if (source == 2) {
        s->rate = 3.0f * disp;
        s->position = b.groundPoint;
    } else {
        // The distance moved this step is the rate, so the particles follow the ground covered and
        // a standing bike throws none without wheelspin.
        s->rate = disp;
        s->position = b.wheelPoint[source];
    }
    s->velocity = b.displacement;
    if (source == 1 && b.spin > 0.0f) {
        s->rate += b.spin * rateFactor;
        s->velocity = s->velocity - b.forward * (b.spin * velocityFactor);
        s->lift = b.spin * liftFactor + 1.0f;
    } else {
        // The lift grows with the speed and is full from a rate of 0.25.
        s->lift = std::min(4.0f * s->rate, 1.0f) * (b.cameraBike ? 1.666f : 1.0f);
    }
}

void GrassRiderRule(const RiderView& r, i32 material, EmitterSample* s) {
    if (r.groundMaterial != material || r.groundAmount <= 0.0f) return;
    s->rate = Length(r.displacement);
    s->position = r.groundPoint;
    s->velocity = r.displacement;
    s->lift = std::min(4.0f * s->rate, 1.0f);
}

void SmokeRule(const BikeView& b, i32 raceFrame, i32 weather, EmitterSample* s) {
    (void)raceFrame;
    // The causes are tried in order and the first that applies returns: backfire, high revs, a
    // locked rear wheel, wheelspin. The weather 2 case at the end is reached only when none of
    // them did.
    const f32 threshold = b.twoStroke ? smokeThresh2s.Get() : smokeThresh4s.Get();
    const f32 disp = Length(b.displacement);
    // A backfire needs an exhaust to come out of.
    if (b.backfire && b.exhaustCount > 0) {
        s->rate = 1.0f;
        s->position = b.exhaustPoint;
        s->velocity = b.displacement - b.forward * 0.075f;
        s->shade = 0.9f;
        return;
    }
    const f32 over = b.revs - threshold;
    if (over > 0.0f && b.exhaustCount != 0 && b.throttle > 0.25f && !b.engineCut) {
        // Rises from 0 to 1 in the first 1/128 of the range between threshold and ceiling: with
        // 1280 revs between them it is full at 10 over. The inner max covers a ceiling at or below
        // the threshold.
        const f32 k = std::min(over / std::max(b.revCeiling - threshold, 1.0f) * 128.0f, 1.0f);
        f32 sp = b.displaySpeed / b.revCeiling;
        if (sp < 0.5f) sp = 0.0f;
        s->rate = smokeNumMul.Get() * (sp + SquareRandom(0.015f)) * k;
        s->position = b.exhaustPoint;
        s->velocity = b.displacement - b.forward * 0.075f;
        s->shade = 0.75f;
        return;
    }
    if ((b.skidFlags & 2) && WheelFactor(b, 1, 1, 0, 0) > 0.0f) {
        const f32 w = disp * b.rearLock;
        if (w > 0.0f) {
            s->rate = 0.5f * w;
            s->position = b.wheelPoint[1];
            s->velocity = b.displacement;
            s->shade = 1.0f;
            return;
        }
        if (b.spin > 0.0f && !(b.leanLimit && b.leanLimitFactor != 0.0f)) {
            s->rate = 0.25f * b.spin;
            s->position = b.wheelPoint[1];
            s->velocity = b.displacement - b.forward * (0.1f * b.spin);
            s->shade = 2.0f;
            s->lift = b.spin + 1.0f;
            return;
        }
    }
    if (weather == 2 && b.cameraBike && WheelFactor(b, 1, 1, 0, 0) > 0.0f) {
        s->rate = 0.25f * disp;
        s->position = b.wheelPoint[1];
        s->velocity = b.displacement * 0.8f;
        s->shade = 1.25f;
    }
}

// Opens about one time in four. Dividing by 4 holds the same seed for several frames, so sparks
// come in short bursts, and the bike's index shifts the bursts of different bikes apart. It uses
// its own generators, so the answer depends only on bike and frame and the shared sequence is not
// touched.
bool SparkGate(i32 bikeIndex, i32 raceFrame) {
    Random a;
    a.state = u64(u32(bikeIndex + raceFrame));
    const i32 q = (bikeIndex * 7 + raceFrame + i32(a.Next() & 3u)) / 4;
    Random b;
    b.state = u64(u32(q));
    return (b.Next() & 3u) == 0;
}

void SparkRule(const BikeView& b, i32 raceFrame, EmitterSample* s) {
    const f32 disp = Length(b.displacement);
    if (b.groundSlide > 0.0f && b.crashTimer > 30) {
        f32 rate = 0.0f;
        if (TrackLike(b.groundMaterial)) rate = disp * b.groundSlide;
        if (b.groundMaterial == 6) rate = 2.0f * disp * b.groundSlide;
        if (rate > 0.025f && SparkGate(b.index, raceFrame)) {
            s->rate = rate;
            s->position = b.groundPoint;
            s->velocity = b.displacement;
        }
        // A sliding bike never goes on to the lean test, even when it gave no sparks.
        return;
    }
    if (b.crashTimer != 0 || !b.wheelContact[0] || !b.wheelContact[1]) return;
    const auto road = [](i32 m) { return m == 1 || m == 2 || m == 3; };
    if (!road(b.wheelMaterial[0]) || !road(b.wheelMaterial[1])) return;
    if (std::fabs(b.leanAngle) < sparkLeanAngle.Get()) return;
    f32 rate = 0.1f * disp;
    if (rate < 0.025f || !SparkGate(b.index, raceFrame)) return;
    // Raised only after the test against 0.025, so the camera's bike starts sparking at the same
    // speed as the others.
    if (b.cameraBike) rate *= 12.0f;
    const f32 sigma = b.leanAngle <= 0.0f ? 1.0f : -1.0f;
    Vec3 across;
    Vec3::Cross(across, b.forward, b.up);
    s->rate = rate;
    s->position = b.position - b.forward * 1.03f + b.up * 0.4f + across * (sigma * 0.24f);
    s->velocity = b.displacement;
}

void SprayRule(const BikeView& b, EmitterSample* s) {
    const f32 disp = Length(b.displacement);
    if (b.groundSlide > 0.0f) {
        s->rate = 5.0f * disp;
        s->position = b.groundPoint;
        s->velocity = b.displacement;
    } else if (b.spin > 0.0f && b.wheelContact[1]) {
        s->rate = b.spin;
        s->position = b.wheelPoint[1];
        s->velocity = b.displacement - b.forward * (0.1f * b.spin);
        s->lift = 2.0f * b.spin + 1.0f;
        if (TrackOrKerb(b.wheelMaterial[1])) s->shade = 0.333f * b.spin + 1.0f;
    } else if (!b.ghost) {
        // The camera's own bike gets factor 0 on the road, so its front wheel raises no spray
        // there. On grass and gravel it still does.
        const f32 f = WheelFactor(b, 0, b.cameraBike ? 0.0f : 1.0f, 1.0f, 1.0f);
        if (f != 0.0f) {
            // Full up to two thirds of the type's distance, then fading to nothing: with a limit
            // of 150, a camera 100 away gives 1 and one 125 away gives 0.5.
            s->rate = std::min(3.0f * (1.0f - b.cameraDistance / f32(kTypes[kSpray].maxDistance)), 1.0f) * disp;
            s->position = b.wheelPoint[0];
            s->velocity = b.displacement;
        }
    }
}

void SprayRiderRule(const RiderView& r, EmitterSample* s) {
    if (r.groundAmount <= 0.0f) return;
    s->rate = 2.0f * Length(r.displacement);
    s->position = r.groundPoint;
    s->velocity = r.displacement;
}

void DustRule(const BikeView& b, EmitterSample* s) {
    const f32 disp = Length(b.displacement);
    const f32 bodyFactor = SurfaceFactor(b.groundMaterial, 2, 4, 8);
    if (b.groundSlide > 0.0f && bodyFactor > 0.0f) {
        s->rate = disp * bodyFactor;
        s->position = b.groundPoint;
        s->velocity = b.displacement;
        return;
    }
    if (b.spin > 0.0f) {
        // A bike at its lean limit raises no dust from the road, but still does from grass and
        // gravel.
        const f32 a = !b.leanLimit || b.leanLimitFactor == 0.0f ? 1.0f : 0.0f;
        const f32 f = WheelFactor(b, 1, a, 0.5f, 1.0f) * b.spin;
        if (f > 0.0f) {
            s->rate = f;
            s->position = b.wheelPoint[1];
            s->velocity = b.displacement - b.forward * (0.1f * b.spin);
            s->lift = 3.0f * b.spin + 1.0f;
            if (TrackOrKerb(b.wheelMaterial[1])) s->shade = 0.333f * b.spin + 1.0f;
        }
        // A spinning rear wheel rules out the front wheel's dust, even when its own factor came to
        // 0.
        return;
    }
    const f32 f = WheelFactor(b, 0, 0, 1, 4);
    if (f > 0.0f) {
        s->rate = disp * f;
        s->position = b.wheelPoint[0];
        s->velocity = b.displacement;
    }
}

void DustRiderRule(const RiderView& r, EmitterSample* s) {
    const f32 f = SurfaceFactor(r.groundMaterial, 0, 2, 4);
    if (f <= 0.0f || r.groundAmount <= 0.0f) return;
    s->rate = Length(r.displacement) * f;
    s->position = r.groundPoint;
    s->velocity = r.displacement;
}

// ---- load, update, draw ----

void Unload() {
    for (ParticleType& st : g_particles.types) {
        st.births.reset();
        st.ring = Ring{};
        st.texture = nullptr;
        for (EmitterTrack& t : st.tracks) t = EmitterTrack{};
    }
    g_particles.buffer.Destroy();
    g_particles.toon = nullptr;
    g_particles.enabled = false;
}

namespace {
Texture* LoadParticleTexture(const char* path) {
    if (!Device::device) return nullptr;
    FileReader reader;
    if (!reader.Open(path, 1) || !reader.Stream()) return nullptr;
    return Texture::Load(reader.Stream(), false);
}
}  // namespace

Random& SharedRandom() { return g_particles.random; }

void Load() {
    Unload();
    // What the pool holds points into the race: it goes with the race's memory level.
    Mem::MainContext().AddReleaseCallback([](void*) { Unload(); }, nullptr);
    // Returning here leaves the pool disabled after the Unload above, so Update and Draw do
    // nothing in races without exactly one camera.
    if (!on.Get() || density.Get() <= 0 || Cameras::NumCameras() != 1) return;
    const u32 weather = GameSettings::weather.Get();
    i32 total = 0;
    for (i32 t = 0; t < kTypeCount; ++t) {
        const TypeParams& p = kTypes[t];
        ParticleType& st = g_particles.types[t];
        // The limit on the weather keeps the shift within the 32 bits of the mask.
        const bool active = (weather < 32 && (p.weatherMask >> weather) & 1u) &&
                            (!p.needsGouraudAlpha || Dx::gouraudAlpha.Get());
        const i32 count = active ? p.numParticles * density.Get() / 100 : 0;
        // Starts as an empty range. A type that is inactive, or whose births could not be
        // allocated, keeps first equal to end, which the other functions take as having no slots.
        st.ring.first = st.ring.end = st.ring.coolStart = st.ring.liveStart = st.ring.head = total;
        if (count > 0) {
            st.births.reset(new (std::nothrow) i32[size_t(count)]);
            if (st.births) {
                std::fill(st.births.get(), st.births.get() + count, -1);
                st.ring.births = st.births.get();
                st.ring.end = total + count;
                total += count;
            }
        }
        // Lets the first update pass as the next frame and not as a jump in time.
        st.ring.lastFrame = RaceClock::frame;
    }
    if (total == 0) return;
    // At density 100 weather 2 needs 256 + 128 + 128 + 64 + 384 = 960 vertices, and weathers 0 and
    // 1 need 1600 with dust in place of spray.
    g_particles.buffer.Create(u32(total), kVertexBytes, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY | D3DUSAGE_POINTS);
    char path[64];
    for (i32 t = 0; t < kTypeCount; ++t) {
        std::snprintf(path, sizeof path, "misc/%s1.particle", kTypes[t].name);
        g_particles.types[t].texture = LoadParticleTexture(path);
    }
    g_particles.toon = LoadParticleTexture("misc/toon1.particle");
    g_particles.enabled = true;
}

bool Enabled() { return g_particles.enabled; }

i32 Slots(i32 type) {
    const Ring& r = g_particles.types[type].ring;
    return r.end - r.first;
}

i32 LiveCount(i32 type) { return g_particles.types[type].ring.Live(); }

const Ring& RingOf(i32 type) { return g_particles.types[type].ring; }

namespace {

// The bikes' models, found once an update for every type.
using BikeModels = const BikeModel::Model* [20];

void UpdateType(i32 type, EmitterSurface* surfaces, const i32* order, f32 light, i32 frame, const BikeModels& models) {
    ParticleType& st = g_particles.types[type];
    Ring& ring = st.ring;
    if (ring.end == ring.first) return;
    // The race clock went back or skipped more than two frames, so the old particles no longer
    // fit. All of them are retired at once but still pass through cooling, and the emitters forget
    // their last positions.
    if (frame < ring.lastFrame || frame > ring.lastFrame + 2) {
        ring.liveStart = ring.head;
        for (EmitterTrack& t : st.tracks) t = EmitterTrack{};
    }
    ring.lastFrame = frame;
    const TypeParams& p = kTypes[type];
    ring.Retire(frame, p.duration);
    ring.Release();
    EmitterSample samples[kEmitters];
    const i32 weather = i32(GameSettings::weather.Get());
    for (i32 i = 0; i < Bikes::kMax && i < 20; ++i) {
        Bike* bike = i < Bikes::count ? Bikes::table[i] : nullptr;
        if (!bike || bike->inactive) continue;
        const BikeModel::Model* model = models[i];
        if (!model || model->nearestPosition < 0 || model->nearestDistance >= p.maxDistance) continue;
        EmitterSample& s = samples[i];
        BikeRuleOf(type, ViewOf(bike), frame, weather, &s);
        // A crashed bike tumbles, so its vertical motion is not passed on to the particles. Riders
        // are treated the same way below.
        if (bike->crashCount != 0) s.velocity.y = 0.0f;
        s.rate *= std::fabs(p.spawnRate);
    }
    for (i32 i = 0; i < Riders::kMax; ++i) {
        Rider* rider = i < Riders::count ? Riders::table[i] : nullptr;
        if (!rider || (rider->bike && rider->bike->inactive)) continue;
        if (rider->nearestListIndex < 0 || rider->nearestDistance >= p.maxDistance) continue;
        EmitterSample& s = samples[20 + i];
        if (!RiderRuleOf(type, ViewOf(rider), &s)) continue;
        s.velocity.y = 0.0f;
        s.rate *= std::fabs(p.spawnRate);
    }
    const i32 total = Counts(st, samples);
    if (total > 0) Spawn(type, samples, surfaces, order, total, light, frame);
    Carry(st, samples);
}

// The place in the list of nearest bikes or riders; 666 puts those without one last.
i32 LevelOf(i32 e, const BikeModels& models) {
    if (e < 20) {
        const BikeModel::Model* model = models[e];
        return model && model->nearestPosition >= 0 ? model->nearestPosition : 666;
    }
    const i32 r = e - 20;
    const Rider* rider = r < Riders::count ? Riders::table[r] : nullptr;
    return rider && rider->nearestListIndex >= 0 ? rider->nearestListIndex : 666;
}

}  // namespace

void Update() {
    if (!g_particles.enabled) return;
    EmitterSurface surfaces[kEmitters];
    for (i32 i = 0; i < Bikes::count && i < 20; ++i) {
        const Bike* bike = Bikes::table[i];
        if (!bike || !bike->body) continue;
        const BikeBody& body = *bike->body;
        // The front wheel's ground sets the colour, then the rear's, and with both in the air that
        // of the body's strongest impact.
        if (body.wheels[0].inContact) {
            surfaces[i].material = i32(body.wheels[0].surface);
        } else if (body.wheels[1].inContact) {
            surfaces[i].material = i32(body.wheels[1].surface);
        } else {
            surfaces[i].material = i32(body.biggestImpulseSurface);
        }
    }
    for (i32 i = 0; i < Riders::count && i < 20; ++i) {
        if (const Rider* rider = Riders::table[i]) surfaces[20 + i].material = ViewOf(rider).groundMaterial;
    }
    BikeModels models = {};
    for (i32 i = 0; i < Bikes::count && i < 20; ++i) {
        if (const Bike* bike = Bikes::table[i]) models[i] = BikeModel::Find(bike);
    }
    // Each emitter's level once, not once a comparison.
    i32 order[kEmitters], levels[kEmitters];
    for (i32 e = 0; e < kEmitters; ++e) {
        order[e] = e;
        levels[e] = LevelOf(e, models);
    }
    // Ties go by index, because std::sort does not keep the order of equal elements.
    auto byLevel = [&levels](i32 a, i32 b) { return levels[a] != levels[b] ? levels[a] < levels[b] : a < b; };
    // Emitters 0 to 19 are bikes and the rest riders. Sorted apart, every bike comes before any
    // rider, and the nearest come first when slots are short.
    std::sort(order, order + 20, byLevel);
    std::sort(order + 20, order + kEmitters, byLevel);
    f32 light = 0.0f;
    for (OwnedTweak& t : g_light) light += t.Float(0.5f);
    // A third of the six light values plus 0.1, at most 1: six values of 0.25 give 0.6.
    light = std::min(light * 0.33333334f + 0.1f, 1.0f);
    for (i32 t = 0; t < kTypeCount; ++t) UpdateType(t, surfaces, order, light, RaceClock::frame, models);
}

// Frees every slot at once without cooling. The emitters' tracks stay as they are.
void ClearRings() {
    for (ParticleType& st : g_particles.types) {
        Ring& r = st.ring;
        if (r.end == r.first) continue;
        std::fill(st.births.get(), st.births.get() + (r.end - r.first), -1);
        r.coolStart = r.liveStart = r.head = r.first;
    }
}

// Takes the same way through Counts, Spawn and Carry as an update, but in index order, in full
// light and without retiring anything.
i32 SpawnForTest(i32 type, EmitterSample* samples, i32 raceFrame) {
    ParticleType& st = g_particles.types[type];
    if (st.ring.end == st.ring.first) return 0;
    EmitterSurface surfaces[kEmitters];
    i32 order[kEmitters];
    for (i32 e = 0; e < kEmitters; ++e) order[e] = e;
    const i32 total = Counts(st, samples);
    const i32 got = total > 0 ? Spawn(type, samples, surfaces, order, total, 1.0f, raceFrame) : 0;
    Carry(st, samples);
    return got;
}

namespace {

void PutCurve(u32 reg, const Curve& c, f32 duration, f32 scale) {
    const f32 l = c.kind == kLinear ? 1.0f : c.kind == kQuadratic ? 0.0f : 2.0f;
    const f32 q = c.kind == kLinear ? 0.0f : c.kind == kQuadratic ? 1.0f : -1.0f;
    const f32 span = c.end - c.start;
    // For smoke's alpha, 0.55 to 0 with kInvQuad, half a life gives 0.55 - 0.55 + 0.1375 = 0.1375.
    // Scale goes into every part, so a scaled curve keeps its shape.
    Render::PutVertexConstant(reg, span * l / duration * scale, span * q / (duration * duration) * scale,
                              c.rand * scale, c.start * scale);
}

// Some full-picture cheats replace the look of the scene; with any of these on Draw leaves the
// particles out. They are found by name, so the numbering in the table does not matter.
bool PictureCheatOn() {
    using namespace Cheats;
    for (const char* name : {"sketch", "pop_video", "edged", "emboss", "grow_color", "kill_color", "mosaic",
                             "kalidescope"}) {
        for (u32 k = 0; k < kCount; ++k) {
            if (std::strcmp(kNames[k], name) == 0 && render[k].Get()) return true;
        }
    }
    return false;
}

bool ToonOn() {
    for (u32 k = 0; k < Cheats::kCount; ++k) {
        if (std::strcmp(Cheats::kNames[k], "toon") == 0) return Cheats::render[k].Get();
    }
    return false;
}

}  // namespace

void Draw(const TrackView& view) {
    (void)view;
    if (!g_particles.enabled || !on.Get() || PictureCheatOn()) return;
    IDirect3DDevice9* device = Device::device;
    const u32 savedFlags = Render::GetRenderFlags();
    Render::SetWorldMatrix(Matrix44::identity, 1.0f);
    g_particles.buffer.Bind();
    if (device) {
        device->SetRenderState(D3DRS_POINTSPRITEENABLE, 1);
        device->SetRenderState(D3DRS_POINTSCALEENABLE, 1);
    }
    const bool toon = ToonOn();
    const f32 frame = f32(RaceClock::frame);
    // Point sizes are in pixels, so they follow the screen's height: 2 at 480 lines, 4 at 960.
    const f32 k = 2.0f * f32(Vmode::current.height.Get()) / 480.0f;
    const f32 zoom = 1.0f;
    for (i32 t = 0; t < kTypeCount; ++t) {
        ParticleType& st = g_particles.types[t];
        Ring& ring = st.ring;
        if (ring.end == ring.first) continue;
        // Before the test for living particles, so that a ring with none left still cools its
        // slots and gets them back.
        ring.Cool();
        if (ring.liveStart == ring.head || (toon && kTypes[t].weatherMask != 255)) continue;
        const TypeParams& p = kTypes[t];
        const f32 d = f32(p.duration);
        Render::SetRenderFlags(p.additive ? 0x22000u : 0x12000u);
        // Additive particles are added to the picture, so fog of any other colour would brighten
        // it. Black fog lets them fade to nothing, and the colour is put back after the type is
        // drawn.
        if (p.additive) Render::SetFogColour(0, 0, 0, false);
        Render::PutVertexConstant(24, frame, 1.0f / d, 0, 1);
        PutCurve(25, p.vel, d, 1.0f);
        PutCurve(26, p.grav, d, 1.0f);
        const f32 angle = TrackEnvironment::skyRotate.Get();
        const f32 speed = TrackEnvironment::skySpeed.Get();
        const Vec3 wind(std::sin(angle) * 4096.0f * speed, 0.0f, std::cos(angle) * 4096.0f * speed);
        Render::PutVertexConstant(27, wind.z * p.windage, -wind.x * p.windage, p.gravity, 0);
        Render::PutVertexConstant(28, p.changeR / d, p.changeG / d, p.changeB / d, 0);
        PutCurve(29, p.alpha, d, 1.0f);
        PutCurve(30, p.alphaFadein, d, 1.0f);
        PutCurve(31, p.size, d, k * zoom);
        Render::PutVertexConstant(32, p.sizeMax * k, 0, 0, 0);
        Texture* texture = toon ? g_particles.toon : st.texture;
        Render::SetPlainState(texture, ShaderKey(20, 1, 0, 1));
        Render::SelectShaders(ShaderKey(20, 1, 0, 1));
        if (device) {
            do {
                // When the living slots run past the ring's end they take two draws: in a ring of
                // 0 to 255 with liveStart 250 and head 10, first 250 to 255 and then 0 to 9. With
                // the head exactly at first there is no second part.
                if (ring.liveStart < ring.head) {
                    device->DrawPrimitive(D3DPT_POINTLIST, u32(ring.liveStart), u32(ring.head - ring.liveStart));
                } else {
                    device->DrawPrimitive(D3DPT_POINTLIST, u32(ring.liveStart), u32(ring.end - ring.liveStart));
                    if (ring.head > ring.first) {
                        device->DrawPrimitive(D3DPT_POINTLIST, u32(ring.first), u32(ring.head - ring.first));
                    }
                }
            } while (Render::CommitState());
        }
        if (p.additive) Render::RestoreFogColour();
    }
    if (device) {
        device->SetRenderState(D3DRS_POINTSPRITEENABLE, 0);
        device->SetRenderState(D3DRS_POINTSCALEENABLE, 0);
    }
    Render::SetRenderFlags(savedFlags);
    // c24 on held the curves: the groups kept there are written anew.
    Render::InvalidateConstants(0xFFFFFFFFu);
}

}  // namespace Particles
