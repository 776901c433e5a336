/*
 * Chooses how a model's parts are shaded and rewrites each part's texture stages to match.
 * SetupMaterial picks one set-up from the effects switch, the toon cheat and its arguments, keeps
 * it in the shared state and installs PartHook. The hook then runs Apply on each pending part and,
 * for the two shine set-ups, loads the pixel constants. SetIntensity and SetSpecular scale by the
 * factors SetupMaterial stored, so they have an effect only after it, and Clear removes the hook.
 */
#include "track/effects/shine.h"

#include <algorithm>

#include "core/tweak/tweak_kinds.h"
#include "graphics/material_colours.h"
#include "graphics/shader_keys.h"
#include "graphics/shader_select.h"
#include "graphics/vertex_constants.h"
#include "race/state/game_settings.h"
#include "racers/bikes.h"
#include "track/cheats.h"
#include "track/spline_pos.h"

namespace Shine {

// An environment or specular factor of zero or less means that kind of shine is off, and its
// setter returns without touching the colour.
State state;
Texture* textures[2] = {nullptr, nullptr};

namespace shine {

// Rows go by part and columns by weather, in the order Intensity indexes them.
TweakFloat g_intensity[3][3] = {
    {{"display/shine/sunny/bike", 0.7f, 0.0f, 1.0f},
     {"display/shine/cloudy/bike", 0.3f, 0.0f, 1.0f},
     {"display/shine/rainy/bike", 0.2f, 0.0f, 1.0f}},
    {{"display/shine/sunny/wheel", 0.1f, 0.0f, 1.0f},
     {"display/shine/cloudy/wheel", 0.06f, 0.0f, 1.0f},
     {"display/shine/rainy/wheel", 0.7f, 0.0f, 1.0f}},
    {{"display/shine/sunny/rider", 0.23f, 0.0f, 1.0f},
     {"display/shine/cloudy/rider", 0.15f, 0.0f, 1.0f},
     {"display/shine/rainy/rider", 0.1f, 0.0f, 1.0f}},
};

// When one of these is on, its stage keeps the filter the part came with.
TweakBool g_anisoRadiosity("display/aniso_radiosity", false);
TweakBool g_anisoEnvmap("display/aniso_envmap", false);
TweakBool g_anisoDamage("display/aniso_damage", false);

// A stage whose anisotropy is switched off gets the plain filter.
constexpr i32 kNoAnisotropy = -1;
// The toon stages' filter: anisotropy up to 4.
constexpr i32 kToonFilter = -4;
// A darkening channel byte of 255 leaves 2 - 255 x this = 0.4.
constexpr f32 kChannelScale = 0.0062745097f;

// Stage operations of the set-ups.
constexpr u8 kOpShineBase = 10, kOpFlatBase = 24, kOpFlatShine = StageOp::kGhostShine, kOpToon = StageOp::kMul;

// Overwrites stage 1, so a part's second layer must be copied elsewhere before this runs.
void ShineStages(Render::PendingMaterial& m) {
    m.textures[1] = textures[0];
    m.textures[2] = textures[1];
    if (!g_anisoRadiosity.Get()) m.filters[1] = kNoAnisotropy;
    if (!g_anisoEnvmap.Get()) m.filters[2] = kNoAnisotropy;
}

// The shine stages read the shine colour in pixel constant 0 and the
// damage layer its tint in constant 1, its alpha the tint's strength (held
// to 0..1). The shaders scale the shine by each texel's own gloss, so
// matte parts drawn under a shine set-up stay matte.
void PartHook(Render::PendingMaterial& part) {
    Apply(state.setup, part);
    if (state.setup != Setup::kShine && state.setup != Setup::kShineSpecular) return;
    const Render::MaterialColours& c = Render::materialColours;
    Render::SetPixelShaderConstant(c.shine[0], c.shine[1], c.shine[2], c.shine[3], 0);
    Render::SetPixelShaderConstant(c.specular[0], c.specular[1], c.specular[2],
                                   std::clamp(c.specularPower, 0.0f, 1.0f), 1);
}

}  // namespace shine

// An unknown part falls back to the bike row and an unknown weather to the sunny column, so the
// index stays inside the table.
TweakFloat& Intensity(Part part, u32 weather) { return shine::g_intensity[part < 3 ? u32(part) : 0u][weather < 3 ? weather : 0u]; }

f32 CurrentIntensity(Part part) { return Intensity(part, GameSettings::weather.Get()).value; }

void Apply(Setup setup, Render::PendingMaterial& m) {
    using namespace shine;
    switch (setup) {
        case Setup::kShineSpecular:
            // The second layer's texture moves to stage 3 before ShineStages replaces stage 1.
            if (m.layerCount == 2) {
                m.textures[3] = m.textures[1];
                m.modes[3] = StageOp::kTexConstant;
            }
            ShineStages(m);
            m.modes[0] = kOpShineBase;
            m.modes[1] = StageOp::kRad;
            m.modes[2] = StageOp::kShine;
            // One layer becomes three and two become four, the fourth being the layer moved to
            // stage 3.
            m.layerCount += 2;
            if (!g_anisoDamage.Get()) m.filters[3] = kNoAnisotropy;
            break;
        case Setup::kShine:
            ShineStages(m);
            m.modes[0] = kOpShineBase;
            m.modes[1] = StageOp::kRad;
            m.modes[2] = StageOp::kShine;
            // Set outright, not added to, so a second layer of the part is dropped here.
            m.layerCount = 3;
            break;
        case Setup::kPlain:
            m.textures[1] = nullptr;
            m.modes[1] = 0;
            m.layerCount = 1;
            break;
        case Setup::kFlat:
            ShineStages(m);
            m.modes[0] = kOpFlatBase;
            m.modes[1] = StageOp::kRad;
            m.modes[2] = kOpFlatShine;
            m.layerCount = 3;
            break;
        case Setup::kCheat: {
            m.textures[1] = Cheats::pictures.toonEdge;
            m.textures[2] = Cheats::pictures.toonLight;
            m.modes[1] = kOpToon;
            m.modes[2] = kOpToon;
            m.layerCount = 3;
            m.filters[1] = kToonFilter;
            m.filters[2] = kToonFilter;
            // The bike's and the skinned rider's toon vertex kinds.
            const u32 kind = m.vertexKey & 0xFFu;
            // Kinds 11 and 12 become 15 and 16 while the key's upper bits stay. A key already
            // moved no longer matches, so a second pass leaves it alone.
            if (kind == 11 || kind == 12) m.vertexKey = (m.vertexKey & ~0xFFu) | (kind + 4);
            break;
        }
    }
}

// An environment of 0.5 with intensity 0.7 puts 0.35 in all four channels.
void SetIntensity(f32 intensity) {
    if (state.environment <= 0.0f) return;
    const f32 v = state.environment * intensity;
    Render::SetShineColour(v, v, v, v);
}

void SetSpecular(f32 x, f32 y) {
    if (state.specular <= 0.0f) return;
    f32 r = 0.0f, g = 0.0f, b = 0.0f;
    if (x > 0.0f || y > 0.0f) {
        const f32 sum = x + y;
        r = (x * 0.27f + y * 0.25f) / sum;
        g = sum * 0.25f / sum;
        b = (y * 0.25f + x * 0.2f) / sum;
    }
    Render::SetSpecularColour(r, g, b, std::max(x, y) * state.specular * 0.5f);
}

// The same light everywhere; SetupMaterial divides by 128, so it counts as 1 in each channel.
Vec3 LightAt(const Vec3&) { return Vec3(128.0f, 128.0f, 128.0f); }

void WeatherLoaded() {}

void Clear() {
    state.environment = -1.0f;
    state.specular = 0.0f;
    Render::SetMaterialHook(nullptr);
}

// The tests run in order of precedence: effects off, toon cheat, flat, specular shine, plain
// shine, then unlit by any shine.
void SetupMaterial(const Vec3& position, const Vec3& light, const SplinePos* cursor, bool flat, f32 intensity,
                   f32 e, f32 s, f32 k, u8 alpha) {
    state.light = light;
    state.alpha = f32(alpha) / 255.0f;
    // Reset first, so that set-ups which assign no factor leave SetIntensity and SetSpecular idle.
    state.environment = -1.0f;
    state.specular = 0.0f;
    const bool bobbing = Bikes::bobbingMode != 0;
    bool lit = false, scaled = true;
    if (!Render::EffectsEnabled()) {
        state.setup = Setup::kPlain;
        scaled = false;
    } else if (Cheats::render[Cheats::kToon].Get()) {
        state.setup = Setup::kCheat;
        scaled = false;
    } else if (flat) {
        state.setup = Setup::kFlat;
        // A factor of 1 lets later SetIntensity calls through unscaled; the intensity argument
        // itself is not applied here.
        state.environment = 1.0f;
        Render::PutVertexConstant(5, 1.0f, 1.0f, 1.0f, 0.0f);
    } else if (!bobbing && s > 0.0f) {
        state.setup = Setup::kShineSpecular;
        state.environment = e;
        Render::PutVertexConstant(5, e, e, e, 0.0f);
        // Must follow the assignment of state.environment, which it multiplies by.
        SetIntensity(intensity);
        state.specular = s;
        Render::SetSpecularColour(0.5f, 0.5f, 0.5f, s * k * 0.5f);
    } else if (!bobbing && e > 0.0f) {
        state.setup = Setup::kShine;
        state.environment = e;
        Render::PutVertexConstant(5, e, e, e, 0.0f);
        SetIntensity(intensity);
    } else {
        // Bobbing mode also ends here, even when e or s is positive.
        state.setup = Setup::kPlain;
        lit = true;
    }
    Render::SetMaterialHook(shine::PartHook);

    f32 a = 1.0f, r = 1.0f, g = 1.0f, b = 1.0f;
    if (cursor) {
        // The first circuit's dark stretches are marked in the spline's
        // third byte channel.
        if (scaled && GameSettings::track.Get() == 0) {
            // Values up to 159 stay at full brightness; 200 gives about 0.75.
            a = std::min(1.0f, 2.0f - cursor->channelC * shine::kChannelScale);
            r = g = b = a;
        }
    }
    if (lit) {
        if (!bobbing) {
            const Vec3 l = LightAt(position) * (1.0f / 128.0f);
            // Each channel takes a quarter of its own light and three quarters of the mean, which
            // softens any tint.
            const f32 f = (l.x + l.y + l.z) / 3.0f;
            a *= f;
            r *= l.x * 0.25f + 0.75f * f;
            g *= l.y * 0.25f + 0.75f * f;
            b *= l.z * 0.25f + 0.75f * f;
        } else {
            // Replaces the colour channels, while a keeps any darkening from the spline.
            r = 2.0f;
            g = -1.0f;
            b = 2.0f;
        }
    }
    Render::SetMaterialColour(a, r, g, b);
}

}  // namespace Shine
