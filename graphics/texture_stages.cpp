/*
 * Shadows what the texture stages were last told, so a texture or cached state asked for again
 * costs no device call. BindTexture does most of the work: it turns a texture's flags, the
 * settings and the layer's mode into sampler and stage states and sends them through
 * SetSamplerState and SetStageState. ResetStageCache must run before the first bind of a frame,
 * because it also computes the mip biases that BindTexture reads. Code that changes device states
 * by itself has to call ForgetTextureStages afterwards, or later requests are compared with stale
 * values.
 */
#include "graphics/texture_stages.h"

#include <cstring>

#include "core/tweak/owned_tweak.h"
#include "graphics/camera.h"
#include "graphics/device.h"
#include "graphics/device_vars.h"
#include "graphics/material_state.h"
#include "graphics/render_flags.h"
#include "graphics/shader_values.h"
#include "graphics/texture.h"
#include "graphics/texture_settings.h"

namespace Render {

i32 toonMipLevel = -1;
f32 passTextureScale = 1.0f;
u32 stageVertexKind = 0;

namespace {

Texture* g_tsBoundTexture[kTextureStages];
u32 g_tsStageCache[kTextureStages][kCachedStageStates];
u32 g_tsSamplerCache[kTextureStages][kCachedSamplerStates];
f32 g_tsTextureScale[kTextureStages];
f32 g_tsMipBias[3];
bool g_tsStageCacheFilled = false;
NamedSwitch g_tsToonCheat("cheats/render/toon");

// A texture's mip level of no limit under the toon cheat.
constexpr u32 kNoToonLimit = 666;

// Touches memory only: the device keeps its states, and the sentinels make the next request for
// each one differ from the cache and go out. The scale of -42 does the same for
// SetEnvironmentMatrix.
void FillStageCaches() {
    for (u32 s = 0; s < kTextureStages; ++s) {
        g_tsBoundTexture[s] = kUnknownTexture;
        for (u32& v : g_tsStageCache[s]) v = kStateUnknown;
        for (u32& v : g_tsSamplerCache[s]) v = kStateUnknown;
        g_tsTextureScale[s] = -42.0f;
    }
    g_tsStageCacheFilled = true;
}

void EnsureStagesFilled() {
    if (!g_tsStageCacheFilled) FillStageCaches();
}

// The device takes float sampler states as a 32-bit integer with the same bits, not as a converted
// number: -1.0 must arrive as 0xBF800000.
u32 StageFloatBits(f32 f) {
    u32 u;
    std::memcpy(&u, &f, 4);
    return u;
}

// The low flag byte holds the level count minus one, so 0 means one level and 9 means ten.
i32 StageTextureLevels(const Texture* t) { return (t->flags & TexFlag::kLevelsMinusOne) + 1; }

// Camera-space coordinates of an environment map through the stage's
// texture matrix: the view's rotation with the eye as translation, scaled.
void SetEnvironmentMatrix(u32 stage) {
    // Only the scale is compared. The view and the eye position count as fixed until
    // FillStageCaches puts the sentinel back.
    if (g_tsTextureScale[stage] == passTextureScale) return;
    g_tsTextureScale[stage] = passTextureScale;
    const Matrix44& view = GetTransforms().view;
    D3DMATRIX m{};
    const f32 s = passTextureScale;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) m.m[r][c] = view.m[r][c] * s;
    }
    m.m[3][0] = shaderValues.eyePosition.x * s;
    m.m[3][1] = shaderValues.eyePosition.y * s;
    m.m[3][2] = shaderValues.eyePosition.z * s;
    m.m[3][3] = 1.0f;
    if (Device::device) Device::device->SetTransform(D3DTRANSFORMSTATETYPE(D3DTS_TEXTURE0 + stage), &m);
}

}  // namespace

void SetStageState(u32 stage, D3DTEXTURESTAGESTATETYPE state, u32 value) {
    EnsureStagesFilled();
    // States beyond the cached range go straight to the device every time, as there is no slot to
    // compare them with.
    if (stage >= kTextureStages || u32(state) >= kCachedStageStates) {
        if (Device::device) Device::device->SetTextureStageState(stage, state, value);
        return;
    }
    if (g_tsStageCache[stage][state] == value) return;
    // The cache is updated even while there is no device, which is why a newly created one needs
    // ForgetTextureStages.
    g_tsStageCache[stage][state] = value;
    if (Device::device) Device::device->SetTextureStageState(stage, state, value);
}

void SetSamplerState(u32 stage, D3DSAMPLERSTATETYPE state, u32 value) {
    EnsureStagesFilled();
    if (stage >= kTextureStages || u32(state) >= kCachedSamplerStates) {
        if (Device::device) Device::device->SetSamplerState(stage, state, value);
        return;
    }
    if (g_tsSamplerCache[stage][state] == value) return;
    g_tsSamplerCache[stage][state] = value;
    if (Device::device) Device::device->SetSamplerState(stage, state, value);
}

// kStateUnknown stands both for a state not yet set since the last refill and for a stage or state
// outside the cache.
u32 CachedStageState(u32 stage, D3DTEXTURESTAGESTATETYPE state) {
    EnsureStagesFilled();
    return stage < kTextureStages && u32(state) < kCachedStageStates ? g_tsStageCache[stage][state] : kStateUnknown;
}

u32 CachedSamplerState(u32 stage, D3DSAMPLERSTATETYPE state) {
    EnsureStagesFilled();
    return stage < kTextureStages && u32(state) < kCachedSamplerStates ? g_tsSamplerCache[stage][state] : kStateUnknown;
}

Texture* BoundTexture(u32 stage) {
    EnsureStagesFilled();
    return stage < kTextureStages ? g_tsBoundTexture[stage] : nullptr;
}

void BindTexture(Texture* texture, u32 stage, [[maybe_unused]] u32 flags, u32 mode, i32 filter) {
    EnsureStagesFilled();
    if (stage >= kTextureStages) return;
    if (!texture) {
        UnbindTexture(stage);
        return;
    }
    // The pointer alone decides. A new mode, filter or setting for a texture already bound takes
    // effect only after another texture was bound or the caches were refilled.
    if (g_tsBoundTexture[stage] == texture) return;
    IDirect3DDevice9* device = Device::device;
    if (device) {
        device->SetTexture(stage, texture->texture);
        if (texture->paletteEntries) device->SetCurrentTexturePalette(texture->paletteNumber);
    }
    namespace TS = TextureSettings;
    // kAlwaysLinear is the union of the two mip class bits (0x400 and 0x20000), so a test against
    // it succeeds when either is set.
    const i32 tf = texture->flags;
    // Raised to at least 1 before the cast, since a negative setting would become a huge unsigned
    // limit.
    const u32 maxAniso = u32(TS::anisotropy.Get() < 1 ? 1 : TS::anisotropy.Get());

    // Filters.
    if ((tf & TexFlag::kAlwaysLinear) && !Dx::detailAnisotropy.Get()) {
        SetSamplerState(stage, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        SetSamplerState(stage, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    } else if (filter > 0) {
        SetSamplerState(stage, D3DSAMP_MAGFILTER, u32(filter));
        SetSamplerState(stage, D3DSAMP_MINFILTER, u32(filter));
    } else {
        SetSamplerState(stage, D3DSAMP_MAGFILTER, TS::magFilter.Get());
        SetSamplerState(stage, D3DSAMP_MINFILTER, TS::minFilter.Get());
        // A filter of -4 asks for anisotropy 4; with the setting at 2 the cap below turns it into
        // 2.
        u32 aniso = filter < 0 ? u32(-filter) : FlagAnisotropy(GetRenderFlags());
        if (aniso > maxAniso) aniso = maxAniso;
        SetSamplerState(stage, D3DSAMP_MAXANISOTROPY, aniso);
    }

    // Mip filter, bias and the toon cheat's level limit.
    const i32 levels = StageTextureLevels(texture);
    u32 mip = TS::mipFilter.Get();
    if (levels <= 1) {
        mip = D3DTEXF_NONE;
    } else if (!(mode & 0x10) && mip > D3DTEXF_POINT) {
        // Without bit 4 in the mode, blending between mip levels is reduced to picking the nearest
        // one.
        mip = D3DTEXF_POINT;
    }
    SetSamplerState(stage, D3DSAMP_MIPFILTER, mip);
    const u32 biasClass = (tf & TexFlag::kMipClass1) ? 1 : (tf & TexFlag::kMipClass2) ? 2 : 0;
    f32 bias = g_tsMipBias[biasClass];
    // Keeps the bias within the chain: a texture of four levels gets at most 3.
    if (bias > f32(levels - 1)) bias = f32(levels - 1);
    SetSamplerState(stage, D3DSAMP_MIPMAPLODBIAS, StageFloatBits(bias));
    u32 maxLevel = 0;
    if (g_tsToonCheat.On() && levels > 1 && (mode & 0x1F) <= 12 && !Dx::noMaxMiplevel.Get()) {
        u32 m = toonMipLevel < 0 || (tf & TexFlag::kAlwaysLinear) ? kNoToonLimit : u32(toonMipLevel);
        // The index may not pass the last level: a toon level of 12 on a ten-level texture becomes
        // 9.
        maxLevel = m < u32(levels - 1) ? m : u32(levels - 1);
    }
    SetSamplerState(stage, D3DSAMP_MAXMIPLEVEL, maxLevel);

    // Addressing.
    SetSamplerState(stage, D3DSAMP_ADDRESSU, (tf & TexFlag::kWrapU) ? D3DTADDRESS_WRAP : D3DTADDRESS_CLAMP);
    SetSamplerState(stage, D3DSAMP_ADDRESSV, (tf & TexFlag::kWrapV) ? D3DTADDRESS_WRAP : D3DTADDRESS_CLAMP);

    // Texture transform.
    u32 transform = D3DTTFF_DISABLE;
    if (mode == 14) {
        transform = D3DTTFF_PROJECTED;
    } else if ((tf & TexFlag::kEnvironment) && !Dx::pixelShader.Get() && stageVertexKind == 3) {
        // Two generated coordinates reach the sampler, and they need the stage's matrix, so it is
        // set along with the flag.
        transform = D3DTTFF_COUNT2;
        SetEnvironmentMatrix(stage);
    }
    SetStageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS, transform);
    g_tsBoundTexture[stage] = texture;
}

// Always calls the device, even if the stage is already empty. The sampler states stay as they are
// and remain valid in the cache.
void UnbindTexture(u32 stage) {
    EnsureStagesFilled();
    if (stage >= kTextureStages) return;
    if (Device::device) Device::device->SetTexture(stage, nullptr);
    g_tsBoundTexture[stage] = nullptr;
}

f32 ExtraMipBias(u32 layerClass) {
    namespace TS = TextureSettings;
    if (Dx::noMipbias.Get()) return 0.0f;
    const bool downsized = TS::downsize.Get() != 0;
    const f32 base = downsized ? -2.0f : -1.0f;
    // Class 1 is filtered linearly while detail anisotropy is off, so the anisotropic settings
    // must not lower its sharpening.
    if (layerClass == 1 && !Dx::detailAnisotropy.Get()) return base;
    const bool anisotropic =
        TS::magFilter.Get() == D3DTEXF_ANISOTROPIC || TS::minFilter.Get() == D3DTEXF_ANISOTROPIC;
    if (!anisotropic || TS::anisotropy.Get() < 2) return base;
    // Anisotropy 2 takes back one step of the bias (-2 becomes -1, -1 becomes 0); higher settings
    // need none.
    if (TS::anisotropy.Get() == 2) return downsized ? -1.0f : 0.0f;
    return 0.0f;
}

void ForgetTextureStages() { FillStageCaches(); }

void ResetStageCache() {
    FillStageCaches();
    ResetPendingMaterial();
    const f32 settingsBias = TextureSettings::mipBias.Get();
    g_tsMipBias[0] = settingsBias + ExtraMipBias(0);
    g_tsMipBias[1] = settingsBias + ExtraMipBias(1);
    g_tsMipBias[2] = settingsBias;
}

void SetDetailMipBias(f32 bias) {
    EnsureStagesFilled();
    g_tsMipBias[1] = ExtraMipBias(1) + TextureSettings::mipBias.Get() + bias;
    // Forgetting the bound textures defeats the early return in BindTexture, which would otherwise
    // keep the old bias on the device.
    for (Texture*& t : g_tsBoundTexture) t = kUnknownTexture;
}

f32 MipBias(u32 layerClass) { return layerClass < 3 ? g_tsMipBias[layerClass] : 0.0f; }

}  // namespace Render
