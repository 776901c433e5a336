/*
 * Moves a pool of water drops over the cameras' pictures and draws them as quads. Load decides
 * whether drops run at all and makes their texture and buffers; Update gathers the cameras' fields
 * and hands them to Step, which moves, fades and replaces drops. Draw renders the view into the
 * droplet target, and DrawStencilled lays the drops over the view, bending that picture when
 * refraction is available, so Draw has to come first for the same view. The drops and each
 * camera's last kind and position live in the shared state, and the tuning values come from tweak
 * variables picked by the camera's kind.
 */
#include "track/effects/droplets.h"

#include <cmath>
#include <cstring>
#include <string>

#include "core/files/file_task.h"
#include "core/files/stream.h"
#include "core/maths/random.h"
#include "core/shell/render_view.h"
#include "core/tweak/owned_tweak.h"
#include "core/tweak/tweak_kinds.h"
#include "graphics/camera.h"
#include "graphics/device.h"
#include "graphics/device_vars.h"
#include "graphics/dynamic_vertex_buffer.h"
#include "graphics/dynamic_vertices.h"
#include "graphics/game_targets.h"
#include "graphics/material_state.h"
#include "graphics/render_flags.h"
#include "graphics/screen_copy.h"
#include "graphics/shader_keys.h"
#include "graphics/shader_select.h"
#include "graphics/texture.h"
#include "graphics/saved_target.h"
#include "race/state/camera.h"
#include "race/state/game_settings.h"
#include "racers/bike.h"
#include "track/cheats.h"
#include "track/drawing/track_view.h"
#include "track/effects/particles.h"
#include "track/effects/sun_draw.h"

namespace Droplets {

TweakBool draw("display/droplets/draw", true);
TweakBool stencil("display/droplets/stencil", true);
State state;

namespace {

// The names, ranges and defaults are matched by index alone, and Value looks settings up by the
// same indices, so a set or key added or moved must change in all the tables together.
const char* const kSetNames[kSetCount] = {"normal", "cockpit", "trackcam", "bikecam", "wheelcam", "frontend"};
const char* const kKeyNames[kKeyCount] = {"gravity",   "windage",  "upness",    "inertia",     "freq",
                                          "speed_freq", "size",    "size_rand", "size_big",    "big_freq",
                                          "big_alpha", "alpha",    "alpha_rand", "stretch",    "tilt_off",
                                          "fadeout",   "fade_speed", "fade_fast", "splatter",  "spray",
                                          "spray_focus", "spray_size"};
// The upper end of each key's range, the same for every set; the constructor passes 0 as the lower
// end.
constexpr f32 kRange[kKeyCount] = {0.01f, 0.2f, 0.2f, 1, 1, 1, 1, 1, 20, 1, 1, 1, 1, 200, 50, 1, 1, 1, 1, 1, 1, 10};
// One row a set and one column a key, in the order of the name tables: in the first row, "normal",
// size is 0.0614 and stretch is 7.33.
constexpr f32 kDefaults[kSetCount][kKeyCount] = {
    {0.001f, 0.035f, 0, 0.0012f, 0.0002f, 0.0004f, 0.0614f, 0.68f, 4, 0, 0.5f, 1, 0.75f, 7.33f, 0, 0.2465f,
     0.0025f, 0, 0, 0.1f, 1, 0.2f},
    {0.0003f, 0.2f, 0.11f, 0.0002f, 0.002f, 0.0614f, 0.0366f, 1, 15, 0.1f, 0.25f, 1, 0.125f, 46.73f, 0, 0.989f,
     0.004f, 0.0634f, 0, 0.1f, 1, 0.1f},
    {0.0053f, 0, 0, 0.0001f, 0.05f, 0, 0.0248f, 0.2257f, 1, 0, 0.5f, 1, 0.6069f, 40.99f, 5, 0.0022f, 0.0025f, 0,
     0.1f, 1, 1, 0.1f},
    {0.0001f, 0.0135f, 0.0001f, 0.0376f, 0.002f, 0.0119f, 0.0554f, 0.6673f, 3, 0, 0.5f, 1, 0, 13.66f, 1, 0.7584f,
     0.0005f, 0.0331f, 0.5f, 0.05f, 1, 0.1f},
    {0.0002f, 0.0344f, 0, 0.002f, 0.002f, 0.0188f, 0.0762f, 0.5f, 4, 0.386f, 0.5f, 1, 0.0653f, 92, 0, 0.103f, 0,
     0.0673f, 0.2149f, 0.05f, 1, 0.05f},
    {0.01f, 0, 0.0996f, 0.0683f, 0, 0.01f, 0.08f, 1, 0, 0, 1, 1, 0.5f, 10, 0, 0.001f, 0.001f, 0, 0, 0, 1, 0},
};

// Owns the name strings beside the variables, so the c_str() given to each variable stays valid as
// long as this object does. The variables themselves are not deleted.
struct Vars {
    std::string names[kSetCount][kKeyCount];
    TweakFloat* vars[kSetCount][kKeyCount] = {};
    Vars() {
        for (i32 s = 0; s < kSetCount; ++s) {
            for (i32 k = 0; k < kKeyCount; ++k) {
                names[s][k] = std::string("display/droplets/") + kSetNames[s] + "/" + kKeyNames[k];
                vars[s][k] = new TweakFloat(names[s][k].c_str(), kDefaults[s][k], 0.0f, kRange[k]);
            }
        }
    }
};
// Built on first call, so Value works even if another static initialiser asks for a setting before
// g_made has been set.
Vars& TheVars() {
    static Vars vars;
    return vars;
}
// Made with the program's other variables, so the console finds them.
[[maybe_unused]] Vars& g_made = TheVars();

Texture* g_texture = nullptr;
// The drops' own vertex and index rings (a quad a drop).
DynamicVertexBuffer* g_vertices = nullptr;
DynamicVertexBuffer* g_indices = nullptr;
void MakeBuffers();
constexpr f32 kRandomScale = 1.5259022e-05f;  // 1 / 65535

// From the effects' stream the particles draw from too.
u32 Random16() { return (Particles::SharedRandom().Next() >> 8) & 0xFFFFu; }
// From 0 to about 1. Each call advances the generator shared with the particles, so adding or
// removing a draw here also changes the numbers they get.
f32 RandomUnit() { return f32(Random16()) * kRandomScale; }

// A vector too short to have a direction gives a default Vec3 instead of a division by nearly 0.
Vec3 Normalised(const Vec3& v) {
    const f32 l = Vec3::Length(v);
    return l > 1e-6f ? v * (1.0f / l) : Vec3();
}

// What Step works out once for each camera before it touches the drops. gx and gy are gravity's
// direction on the picture, with y growing downwards; left and right are the visible range of x. A
// set of -1 means that the camera gets no drops. input points into the caller's array and is good
// only during the step.
struct PerCamera {
    i32 set = -1;
    f32 gx = 0.0f, gy = 1.0f;
    f32 left = 0.0f, right = 1.0f;
    f32 speed = 0.0f;
    bool backwards = false;
    bool cut = false;
    const CameraInput* input = nullptr;
};

// One try at filling a free slot; when it fails, d is left as it came, so callers reset a used
// drop first. The camera is picked at random, so two cameras share the tries about evenly.
void Spawn(Droplet& d, const PerCamera* cams, i32 count, bool frontend) {
    // A count of 0 is raised to 1 to avoid a remainder by zero; the unfilled first entry then has
    // set -1 and nothing is born.
    const i32 c = frontend ? 0 : i32(Random16() % u32(count > 0 ? count : 1));
    const PerCamera& pc = cams[c];
    const i32 s = pc.set;
    if (s < 0) return;
    const CameraInput* in = frontend ? nullptr : pc.input;
    if (in && in->cover >= 240.0f) return;
    // The chance for one slot in one step. For the normal set at speed 1 it is 0.0002 + 0.0004 =
    // 0.0006. Moving backwards drops the base part, and speed is then already 0, so only a cut or
    // spray can add to it.
    f32 p = (pc.backwards ? 0.0f : Value(s, kFreq)) + Value(s, kSpeedFreq) * pc.speed;
    if (pc.cut) p += Value(s, kSplatter);
    if (in) {
        // Looking down thins the drops where tilt_off is above 0: with 5, a forward.y of -0.1
        // halves the chance and -0.2 ends it. Looking up can't raise it, as the factor stops at 1.
        f32 tilt = Value(s, kTiltOff) * in->forward.y + 1.0f;
        tilt = tilt < 0.0f ? 0.0f : tilt > 1.0f ? 1.0f : tilt;
        p = (Value(s, kSpray) * in->sprayExposure + p) * tilt;
    }
    // A chance of 0 never passes, because the comparison is strict.
    if (!(RandomUnit() < p)) return;
    f32 x = RandomUnit(), y = RandomUnit();
    if (!in) {
        // Spreads x over about -0.25 to 1.25, the range Step sets for the frontend.
        x = (x - 0.5f) * 1.5015016f + 0.5f;
    } else {
        // Spray draws new drops towards the middle: with no exposure f is 1 and the whole view is
        // used, at full exposure it is spray_focus, so 0.5 would keep them to the middle half.
        const f32 f = (1.0f - in->sprayExposure) + Value(s, kSprayFocus) * in->sprayExposure;
        const f32 aspect = in->aspect > 0.0f ? in->aspect : 1.0f;
        // x is measured in picture heights, hence the division: an aspect of 0.75 spreads it over
        // -0.167 to 1.167, the same bounds as left and right in Step.
        x = f * (x - 0.5f) / aspect + 0.5f;
        y = f * (y - 0.5f) + 0.5f;
    }
    d = Droplet{};
    d.x = x;
    d.y = y;
    // size_rand is the share of the size left to chance: 0.68 with size 0.0614 gives sizes from
    // about 0.02 to 0.0614.
    d.size = ((1.0f - Value(s, kSizeRand)) + RandomUnit() * Value(s, kSizeRand)) * Value(s, kSize);
    f32 bigChance = Value(s, kBigFreq) * pc.speed;
    if (in) bigChance += Value(s, kSpraySize) * in->sprayExposure;
    // Big drops are born only when refraction is available.
    if (!RefractionAvailable()) bigChance = 0.0f;
    if (RandomUnit() < bigChance) {
        d.big = 1;
        // A big drop starts invisible and Step fades it in. Step adds to its alpha before testing
        // for 0, so it is not thrown away at once.
        d.alpha = 0.0f;
        d.size *= Value(s, kSizeBig);
    } else {
        d.alpha = ((1.0f - Value(s, kAlphaRand)) + RandomUnit() * Value(s, kAlphaRand)) * Value(s, kAlpha);
    }
    // A camera of 0 or more is what marks the slot as taken.
    d.camera = c;
}

}  // namespace

// Maps a camera kind to its set of tuning values. With -1 no drops are born for the view, and
// DrawStencilled draws none.
i32 SetOfKind(i32 kind) {
    switch (kind) {
    case 0: case 1: case 2: return kNormal;
    case 3: case 4: return kCockpit;
    case 6: case 9: return kTrackcam;
    case 11: case 12: case 13: case 14: case 15: case 16: return kBikecam;
    case 17: case 18: return kWheelcam;
    default: return -1;
    }
}

// Read from the variable at each call, so a changed setting works from the next step; a set or key
// out of range gives 0.
f32 Value(i32 set, Key key) {
    if (set < 0 || set >= kSetCount || key < 0 || key >= kKeyCount) return 0.0f;
    return TheVars().vars[set][key]->Get();
}

bool RefractionAvailable() {
    return ScreenCopy::Target() && GameTargets::droplet && GameTargets::droplet->texture && Dx::pixelShader.Get();
}

bool StencilEnabled() {
    static OwnedTweak stencilBits("vmode/current/stencil_bits");
    return state.enabled && stencil.Get() && stencilBits.Int(0) != 0;
}

void Load(bool frontend) {
    static OwnedTweak numCameras("camera/num_cameras");
    // Settled once per load: switching draw on later needs another Load, while switching it off
    // hides the drops at once, because DrawStencilled tests it again.
    state.enabled = draw.Get() && (frontend || (numCameras.Int(1) == 1 &&
                                                GameSettings::weather.Get() == GameSettings::kWeatherRainy));
    for (Droplet& d : state.drops) d = Droplet{};
    for (i32 c = 0; c < 4; ++c) {
        // Remembering where the cameras start keeps the first step from taking them for a cut,
        // which would splash new drops.
        const Camera* camera = c < Cameras::activeCount ? Cameras::active[c] : nullptr;
        state.lastKind[c] = camera ? camera->kind : -1;
        state.lastPosition[c] = camera ? camera->position : Vec3();
    }
    // The texture and buffers belong to the race's memory level: each race
    // makes its own. With refraction the drop's texture is its refraction
    // map.
    g_texture = nullptr;
    // The pointers are only dropped here, not freed.
    g_vertices = nullptr;
    g_indices = nullptr;
    if (state.enabled && Device::device) {
        FileReader reader(RefractionAvailable() ? "misc/droplet.bumpmap" : "misc/droplet.tex");
        // If the file does not open, g_texture stays null and DrawStencilled takes its plain path.
        if (reader.IsOpen() && reader.Stream()) g_texture = Texture::Load(reader.Stream(), false);
        MakeBuffers();
    }
}

// One step for the whole pool. Nothing is scaled by time, so speeds, fades and chances are per
// call. cameras is not read for the frontend and may be null there.
void Step(const CameraInput* cameras, i32 count, bool frontend) {
    if (!state.enabled) return;
    PerCamera cams[4];
    if (frontend) {
        cams[0].set = kFrontend;
        cams[0].gx = 0.0f;
        cams[0].gy = 1.0f;
        cams[0].left = -0.25f;
        cams[0].right = 1.25f;
        count = 1;
    } else {
        // cams and the remembered kinds and positions have room for four cameras.
        if (count > 4) count = 4;
        for (i32 c = 0; c < count; ++c) {
            const CameraInput& in = cameras[c];
            // One inactive target holds the drops of every camera, since this returns before the
            // drop loop.
            if (in.targetInactive) return;
            PerCamera& pc = cams[c];
            pc.input = &in;
            pc.set = SetOfKind(in.kind);
            // The side a level camera would have, to be compared with the side it really has; the
            // angle between them is the roll. A level camera gives a roll of 0 and gravity (0, 1),
            // straight down the picture.
            const Vec3 side = Normalised(Vec3(in.forward.z, 0.0f, -in.forward.x));
            Vec3 cameraSide;
            Vec3::Cross(cameraSide, in.up, in.forward);
            cameraSide = Normalised(cameraSide);
            f32 dot = Vec3::Dot(cameraSide, side);
            // Rounding can bring the dot product of two unit vectors just past 1, where acos would
            // give NaN and spoil the speed of the drops.
            dot = dot < -1.0f ? -1.0f : dot > 1.0f ? 1.0f : dot;
            const f32 roll = std::acos(dot);
            pc.gx = -std::sin(roll);
            pc.gy = std::cos(roll);
            const f32 aspect = in.aspect > 0.0f ? in.aspect : 1.0f;
            pc.left = 0.5f - 0.5f / aspect;
            pc.right = 0.5f + 0.5f / aspect;
            const f32 v = Vec3::Length(in.velocity);
            // The part of the velocity that lies along the view; sideways movement counts for
            // nothing.
            pc.speed = v > 1e-6f ? v * Vec3::Dot(in.velocity * (1.0f / v), in.forward) : 0.0f;
            // Has to be read before the speed is clamped to 0 on the next line.
            pc.backwards = pc.speed < -0.01f;
            if (pc.speed < 0.0f) pc.speed = 0.0f;
            const Vec3 moved = in.position - state.lastPosition[c];
            // A cut is a change of kind or a jump of more than about 1.73 units (the root of 3) in
            // one step. It must be tested before the remembered values are overwritten.
            pc.cut = in.kind != state.lastKind[c] || Vec3::Dot(moved, moved) > 3.0f;
            state.lastKind[c] = in.kind;
            state.lastPosition[c] = in.position;
        }
    }
    for (Droplet& d : state.drops) {
        if (d.camera < 0) {
            Spawn(d, cams, count, frontend);
            continue;
        }
        // A drop whose camera is no longer among those stepped follows the first camera's values.
        const i32 c = d.camera < count ? d.camera : 0;
        const PerCamera& pc = cams[c];
        // After a cut the old drops no longer fit the picture. Each slot is emptied and tried
        // again, with splatter added to the chance when the camera picked has cut.
        if (pc.cut) {
            d = Droplet{};
            Spawn(d, cams, count, frontend);
            continue;
        }
        const i32 s = pc.set;
        // A kind without drops holds its drops where they are.
        if (s < 0) continue;
        // Moves by the velocity of the step before; the new one counts from the next step.
        d.x += d.vx;
        d.y += d.vy;
        // The velocity goes a random share of the way to its target, at most the inertia value, so
        // a larger inertia makes a drop follow faster. The normal set's 0.0012 changes it by no
        // more than 0.12 percent a step.
        const f32 r = RandomUnit() * Value(s, kInertia);
        // Windage pushes away from the middle of the picture, more strongly near the sides and at
        // speed; a drop at x = 0.5 feels none of it.
        d.vx = (1.0f - r) * d.vx + r * (Value(s, kGravity) * pc.gx + (d.x - 0.5f) * Value(s, kWindage) * pc.speed);
        // Upness works against gravity as the speed grows, so a drop can run up the picture.
        d.vy = (1.0f - r) * d.vy + r * (Value(s, kGravity) * pc.gy - Value(s, kUpness) * pc.speed);
        if (!d.big) {
            // Small drops wait at full strength until a random draw starts the fade. At the normal
            // set's 0.0025 a step, an alpha of 1 is gone after about 400 steps.
            if (!d.fading) {
                if (RandomUnit() < Value(s, kFadeout)) d.fading = 1;
            } else {
                d.alpha -= Value(s, kFadeSpeed);
                d.alpha -= Value(s, kFadeFast) * pc.speed;
            }
        } else if (!d.fading) {
            // Big drops rise by 0.01 a step until they pass big_alpha and then sink at the same
            // rate: for 0.5, about 50 steps each way.
            d.alpha += 0.01f;
            if (d.alpha > Value(s, kBigAlpha)) d.fading = 1;
        } else {
            d.alpha -= 0.01f;
        }
        // The margin of 0.1 lets a drop slide out of sight before its slot is used again.
        if (d.x < pc.left - 0.1f || d.x > pc.right + 0.1f || d.y < -0.1f || d.y > 1.1f || d.alpha <= 0.0f) {
            d = Droplet{};
            Spawn(d, cams, count, frontend);
        }
    }
}

// Copies the fields Step needs out of the live cameras, so that Step itself depends on plain
// inputs only.
void Update(bool frontend) {
    if (!state.enabled) return;
    if (frontend) {
        Step(nullptr, 0, true);
        return;
    }
    CameraInput inputs[4];
    const i32 count = Cameras::activeCount < 4 ? Cameras::activeCount : 4;
    for (i32 c = 0; c < count; ++c) {
        const Camera* camera = Cameras::active[c];
        // A missing camera skips the whole step, leaving the drops as they are.
        if (!camera) return;
        CameraInput& in = inputs[c];
        in.kind = camera->kind;
        in.targetInactive = camera->target && camera->target->inactive;
        // Without a target the cover is 0, so it does not hold back new drops.
        in.cover = camera->target ? camera->target->splinePos.channelC : 0.0f;
        in.position = camera->position;
        in.forward = camera->forward;
        in.up = camera->up;
        in.velocity = camera->velocity;
        in.aspect = camera->aspect;
        in.sprayExposure = camera->sprayExposure;
    }
    Step(inputs, count, false);
}

// Gives the unit direction of movement and how far the quad is drawn out along it. The root
// softens the growth: a speed of 0.0001 with a stretch of 7.33 gives 0.01 * 7.33 + 1 = 1.0733.
// Without refraction drops stay upright and unstretched.
void Direction(const Droplet& d, i32 set, bool refraction, f32* dx, f32* dy, f32* stretch) {
    const f32 l = std::sqrt(d.vx * d.vx + d.vy * d.vy);
    // A drop that has not moved yet has no direction of its own.
    if (!refraction || !(l > 0.0f)) {
        *dx = 0.0f;
        *dy = 1.0f;
        *stretch = 1.0f;
        return;
    }
    *dx = d.vx / l;
    *dy = d.vy / l;
    *stretch = std::sqrt(l) * Value(set, kStretch) + 1.0f;
}

i32 CountFor(i32 camera) {
    i32 n = 0;
    for (const Droplet& d : state.drops) n += d.camera == camera ? 1 : 0;
    return n;
}

namespace {

// The drop's vertex for the "droplets" vertex shader, which places each
// corner from the drop's centre, size, direction and stretch.
struct DropVertex {
    f32 x, y, size, alpha;
    f32 dx, dy, stretch;
    u32 corner;  // red and green bytes: the corner's u and v (0 or 255)
};
static_assert(sizeof(DropVertex) == 32, "the DROP declaration's 32 bytes");

// u is in red (bit 16) and v in green (bit 8), so the corners run (0,0), (1,0), (1,1), (0,1). The
// two triangles in DrawStencilled rely on this order round the quad.
constexpr u32 kCorners[4] = {0x00000000u, 0x00FF0000u, 0x00FFFF00u, 0x0000FF00u};
constexpr VertexShaderKey kDropKey = ShaderKey(19, 1, 0, 0);

// The droplet target as a texture for the drawing state.
Texture g_picture;

bool IsCockpitKind(i32 kind) { return kind == Camera::kCockpit1 || kind == Camera::kCockpit2; }

// The view's colour scale as a vertex colour byte (0x80 is one).
i32 ScaleByte(f32 scale) {
    // The cast cuts off the fraction and the top is held at 255, so a scale of 2 gives 255 and not
    // 256.
    const f32 v = scale * 128.0f;
    return v < 0.0f ? 0 : v > 255.0f ? 255 : i32(v);
}

// Each ring holds the whole pool once: four vertices and six 16-bit indices a drop. Without a
// device both stay null and DrawStencilled returns early.
void MakeBuffers() {
    g_vertices = nullptr;
    g_indices = nullptr;
    if (!Device::device) return;
    u32 usage = 0;
    Texture::MakeCreateFlags(&usage, 2, true, false);
    g_vertices = DynamicVertexBuffer::Create(4 * kMax, sizeof(DropVertex), usage, false);
    g_indices = DynamicVertexBuffer::Create(6 * kMax, 2, usage, true);
}

}  // namespace

// Places the picture's 0..1 square before the rider: half a side vector wide and a quarter of u
// high, with y negated because the picture's y grows downwards. Taking off half of s centres it,
// so x = 0.5 lies on the rider's middle, and y runs from 1.1875 u down to 0.9375 u.
Render::AxisFrame VisorFrame(const Vec3& p, const Vec3& f, const Vec3& u) {
    Vec3 side;
    Vec3::Cross(side, f, u);
    const Vec3 s = side * 0.5f;
    Render::AxisFrame frame;
    frame.x = s;
    frame.y = u * -0.25f;
    frame.z = f;
    frame.position = p - f * 0.1f + u * 1.1875f - s * 0.5f;
    return frame;
}

// Renders this view's part of the screen copy into the droplet target, which the drops then show
// bent. Target, flags and matrices are all put back at the end.
void Draw(const TrackView& view) {
    if (!state.enabled || !RefractionAvailable()) return;
    Texture* copy = ScreenCopy::AsTexture();
    RenderTarget* target = GameTargets::droplet;
    IDirect3DDevice9* device = Device::device;
    if (!copy || !target || !target->texture || !device) return;
    IDirect3DSurface9* surface = nullptr;
    if (FAILED(target->texture->GetSurfaceLevel(0, &surface)) || !surface) return;
    SavedTarget kept;
    kept.Save(device);
    Device::SetRenderTarget(surface, nullptr);
    // Gives back the reference that GetSurfaceLevel added; without it each call would leave one
    // more behind.
    surface->Release();
    Device::SetViewport(0.0f, 0.0f, 1.0f, 1.0f);
    const Render::Transforms saved = Render::GetTransforms();
    const u32 flags = Render::GetRenderFlags();
    Render::SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 1.0f, false);
    Render::SetRenderFlags(0x1102u);
    Render::SetPlainState(copy, 0);
    // The view's part of the copy, upright over the whole target.
    const f32 sx = ScreenCopy::ScaleU(), sy = ScreenCopy::ScaleV();
    // Places the view inside the copy: for a right half with viewX and viewW 0.5 and a scale of 1,
    // u runs from 0.5 to 1.
    const f32 us = sx * view.viewX, vs = sy * view.viewY, du = sx * view.viewW, dv = sy * view.viewH;
    // The neutral colour, kept for cockpit kinds; other views take on their own colour scale.
    i32 r = 0x80, g = 0x80, b = 0x80;
    if (!IsCockpitKind(view.kind)) {
        if (const RenderView* rv = RenderView::Get(view.index)) r = ScaleByte(rv->r), g = ScaleByte(rv->g), b = ScaleByte(rv->b);
    }
    const u32 colour = SunDraw::Pack(r, g, b, 255);
    const f32 corner[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    u32 words[24];
    for (int c = 0; c < 4; ++c) {
        const f32 values[6] = {corner[c][0], corner[c][1], 0.0f, 0.0f, us + corner[c][0] * du, vs + corner[c][1] * dv};
        // Copies the bits of each float unchanged into words. The fourth is a placeholder that the
        // colour then overwrites.
        for (int w = 0; w < 6; ++w) std::memcpy(&words[c * 6 + w], &values[w], 4);
        words[c * 6 + 3] = colour;
    }
    // The quad must be flushed while the droplet target is still set; flushed after the restore it
    // would land in the view's own target.
    if (Render::AddQuad(words)) Render::FlushDynamicVertices(2);
    kept.Restore(device);
    Render::SetRenderFlags(flags);
    Render::SetProjectionMatrix(saved.projection);
    Render::SetViewMatrix(saved.view);
    Render::SetWorldMatrix(saved.world, 1.0f);
}

// Fades trackside drops in and out by their enlargement: 1 gives about 0.29, 1.25 to 5 gives 1, 10
// gives 0.75, and from 25 on they are gone.
f32 TracksideAlpha(f32 k) {
    return k < 0.9f ? 0.0f : k < 1.25f ? (k - 0.9f) * 2.857142857f : k < 5.0f ? 1.0f : k < 25.0f ? (25.0f - k) * 0.05f : 0.0f;
}

// Draws the drops of one view as a single indexed batch. It draws nothing while any of the listed
// picture cheats is on.
void DrawStencilled(const TrackView& view) {
    if (!state.enabled || !draw.Get()) return;
    using namespace Cheats;
    for (Cheat c : {kSketch, kPopVideo, kEdged, kEmboss, kGrowColor, kKillColor, kMosaic, kKalidescope}) {
        if (render[c].Get()) return;
    }
    const i32 set = SetOfKind(view.kind);
    if (set < 0 || !g_vertices || !g_indices) return;
    f32 k = 1.0f, a = 1.0f;
    if (view.kind == Camera::kTrackside || view.kind == Camera::kTrackside2) {
        // Drops grow with the trackside camera's zoom: up to 2 they are held at 1.5 times, 4 gives
        // 2 times, and 20 gives 10 times with an alpha of 0.75.
        k = view.zoom <= 2.0f ? 1.5f : view.zoom * 0.5f;
        a = TracksideAlpha(k);
    }
    if (!IsCockpitKind(view.kind)) {
        if (const RenderView* rv = RenderView::Get(view.index)) {
            const u32 fade = rv->words[0] > 255 ? 255 : rv->words[0];
            // The view's fade takes the drops with it: at 255 or more they are invisible.
            a *= f32(255 - fade) / 255.0f;
        }
    }
    const bool refraction = RefractionAvailable() && g_texture;
    i32 count = 0;
    // Counted first, so the reserved space matches exactly what the loop below writes.
    for (const Droplet& d : state.drops) count += d.camera == view.index ? 1 : 0;
    if (count == 0) return;
    u32 firstVertex = 0, firstIndex = 0;
    auto* v = static_cast<DropVertex*>(g_vertices->Reserve(&firstVertex, u32(count) * 4));
    auto* indices = v ? static_cast<u16*>(g_indices->Reserve(&firstIndex, u32(count) * 6)) : nullptr;
    if (!v || !indices) {
        g_vertices->Unlock();
        g_indices->Unlock();
        return;
    }
    // Indices count from the start of the ring and not of this batch, as the draw call passes a
    // base vertex of 0. They are 16 bits wide, so the ring may not outgrow 65536 vertices.
    u32 at = firstVertex;
    for (const Droplet& d : state.drops) {
        if (d.camera != view.index) continue;
        f32 dx = 0, dy = 1, stretch = 1;
        Direction(d, set, refraction, &dx, &dy, &stretch);
        // Positions are enlarged about the middle of the picture: with k at 1.5, x = 0.7 moves to
        // 0.8.
        const DropVertex base{(d.x - 0.5f) * k + 0.5f, (d.y - 0.5f) * k + 0.5f, d.size * k, d.alpha * a, dx, dy,
                              stretch, 0u};
        for (u32 c = 0; c < 4; ++c) {
            *v = base;
            v->corner = kCorners[c];
            ++v;
        }
        const u16 q[6] = {u16(at), u16(at + 1), u16(at + 2), u16(at), u16(at + 2), u16(at + 3)};
        std::memcpy(indices, q, sizeof q);
        indices += 6;
        at += 4;
    }
    const Render::Transforms saved = Render::GetTransforms();
    const u32 flags = Render::GetRenderFlags();
    u32 g = 0x1102u;
    if (IsCockpitKind(view.kind) && StencilEnabled() && view.target) {
        // On the visor: a plane in front of the rider, where the cockpit
        // marked the stencil, in the race's own view and projection.
        g = 0x1122u;
        Render::SetStencil(2, 1, 0, 0, 0, 0xFFFFFFFFu, 0xFFFFFFFFu);
        const Bike& bike = *view.target;
        Render::SetWorldFromAxes(VisorFrame(bike.drawPosition, bike.drawForward, bike.drawUp), 1.0f);
    } else {
        const f32 aspect = view.aspect > 0.0f ? view.aspect : 1.0f;
        // The same bounds Step uses for left and right, so a drop's x and y can be used as they
        // are.
        Render::SetOrtho(0.5f - 0.5f / aspect, 0.5f + 0.5f / aspect, 0.0f, 1.0f, -1.0f, 1.0f, false);
    }
    Render::SetRenderFlags(g | 0x10000u);
    if (refraction) {
        // Wraps the target's texture for this draw only; the pointer is cleared again below so it
        // does not outlive the target.
        g_picture.texture = GameTargets::droplet->texture;
        g_picture.flags = 0;
        static constexpr u8 kModes[Render::kMaterialLayers] = {49, 17, 9, 17};
        static constexpr i32 kFilters[Render::kMaterialLayers] = {2, 2, 1, 1};
        Texture* const layers[Render::kMaterialLayers] = {&g_picture, g_texture, nullptr, nullptr};
        Render::SetTexturedState(layers, kModes, g | 0x10000u, kDropKey, kFilters);
    } else {
        Render::SetPlainState(g_texture, kDropKey);
    }
    // Both rings must be unlocked before the device draws from them.
    g_vertices->Unlock();
    g_indices->Unlock();
    Render::SetStream(g_vertices->VertexBuffer(), sizeof(DropVertex));
    Render::SetIndexBuffer(g_indices->IndexBufferObject());
    Render::SelectShaders(kDropKey);
    if (IDirect3DDevice9* device = Device::device; device && g_vertices->VertexBuffer()) {
        const u32 vertices = u32(count) * 4;
        // Draws at least once, and again for as long as CommitState returns true.
        do {
            // Four vertices make two triangles, so the triangle count is half the vertices: 3
            // drops give 12 vertices and 6 triangles.
            device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, firstVertex, vertices, firstIndex, vertices / 2);
        } while (Render::CommitState());
    }
    // The stream and indices are the drops' own: the next draw binds its own.
    Render::ForgetStreams();
    g_picture.texture = nullptr;
    Render::SetRenderFlags(flags);
    // Whichever branch was taken above, the visor's world matrix or the flat projection, the view
    // gets its own matrices back.
    Render::SetProjectionMatrix(saved.projection);
    Render::SetViewMatrix(saved.view);
    Render::SetWorldMatrix(saved.world, 1.0f);
}

}  // namespace Droplets
