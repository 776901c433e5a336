/*
 * Turns a packed word of render flags into Direct3D render states and sends only what has changed.
 * SetRenderFlags applies the global masks, compares the result with the current word and calls a
 * sender for each group of bits touched; the senders go through SetRenderState, whose cache drops
 * values already sent. Fog depends on two things, the switch set by SetFog and FogOff and the
 * kNoFog flag. ResetStates forgets the cache and the current word, so that states are sent afresh
 * afterwards.
 */
#include "graphics/render_flags.h"

#include <cstring>

#include "core/tweak/owned_tweak.h"
#include "core/tweak/tweak_kinds.h"
#include "graphics/device.h"
#include "graphics/device_vars.h"
#include "graphics/shader_values.h"
#include "graphics/texture_settings.h"

namespace RenderFlags {
u32 andMask = kAll;
u32 orMask = 0;
u32 xorMask = 0;
}  // namespace RenderFlags

namespace Render {

namespace {

// The last value sent for each state, or kStateUnknown before the first. States numbered
// kCachedStates and above are not held here and are sent each time.
u32 g_cache[kCachedStates];
bool g_cacheFilled = false;
u32 g_current = 0;
// Flag bits whose state on the device is not known. They count as changed even where the current
// word already agrees.
u32 g_stale = RenderFlags::kAll;
// Remembers that fog was asked for, so that when kNoFog is lifted the fog returns without another
// SetFog.
bool g_fogSwitch = false;
u8 g_fogColour[3] = {0, 0, 0};
StateCounts g_counts;

void FillCache() {
    for (u32& v : g_cache) v = kStateUnknown;
    g_cacheFilled = true;
}

// The wireframe cheat, which the track's cheats own.
OwnedTweak g_flagsWireframe("cheats/render/wireframe");

u32 FloatBits(f32 v) {
    u32 bits;
    std::memcpy(&bits, &v, sizeof(bits));
    return bits;
}

struct DepthMode {
    u32 enable, write, func;
};
constexpr DepthMode kDepthModes[8] = {
    {D3DZB_TRUE, 1, D3DCMP_LESSEQUAL}, {D3DZB_FALSE, 0, D3DCMP_ALWAYS}, {D3DZB_TRUE, 0, D3DCMP_LESSEQUAL},
    {D3DZB_TRUE, 1, D3DCMP_ALWAYS},    {D3DZB_TRUE, 0, D3DCMP_EQUAL},   {D3DZB_TRUE, 1, D3DCMP_GREATER},
    {D3DZB_TRUE, 0, D3DCMP_GREATER},   {D3DZB_FALSE, 0, D3DCMP_NEVER},
};

struct BlendMode {
    u32 enable, op, src, dst;
};
// Modes 16-31 are not used; they blend like mode 0.
constexpr BlendMode kBlendModes[16] = {
    {0, D3DBLENDOP_ADD, D3DBLEND_ONE, D3DBLEND_ZERO},
    {1, D3DBLENDOP_ADD, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
    {1, D3DBLENDOP_ADD, D3DBLEND_SRCALPHA, D3DBLEND_ONE},
    {1, D3DBLENDOP_ADD, D3DBLEND_ZERO, D3DBLEND_SRCCOLOR},
    {1, D3DBLENDOP_ADD, D3DBLEND_DESTCOLOR, D3DBLEND_SRCCOLOR},
    {1, D3DBLENDOP_ADD, D3DBLEND_ONE, D3DBLEND_INVSRCALPHA},
    {1, D3DBLENDOP_ADD, D3DBLEND_ONE, D3DBLEND_INVSRCCOLOR},
    {1, D3DBLENDOP_ADD, D3DBLEND_ZERO, D3DBLEND_INVSRCCOLOR},
    {1, D3DBLENDOP_REVSUBTRACT, D3DBLEND_SRCALPHA, D3DBLEND_ONE},
    {1, D3DBLENDOP_REVSUBTRACT, D3DBLEND_ONE, D3DBLEND_ONE},
    {1, D3DBLENDOP_REVSUBTRACT, D3DBLEND_DESTALPHA, D3DBLEND_SRCALPHA},
    {1, D3DBLENDOP_REVSUBTRACT, D3DBLEND_ONE, D3DBLEND_INVDESTALPHA},
    {1, D3DBLENDOP_ADD, D3DBLEND_DESTALPHA, D3DBLEND_SRCALPHA},
    {1, D3DBLENDOP_ADD, D3DBLEND_INVSRCALPHA, D3DBLEND_SRCALPHA},
    {1, D3DBLENDOP_ADD, D3DBLEND_ONE, D3DBLEND_SRCALPHA},
    {1, D3DBLENDOP_ADD, D3DBLEND_ZERO, D3DBLEND_ONE},
};

void SendCull(u32 word) {
    u32 cull = D3DCULL_CCW;
    // kNoCull wins when both flags are set.
    if (word & RenderFlags::kNoCull) {
        cull = D3DCULL_NONE;
    } else if (word & RenderFlags::kCullClockwise) {
        cull = D3DCULL_CW;
    }
    SetRenderState(D3DRS_CULLMODE, cull);
}

void SendFillGroup(u32 word) {
    u32 fill = D3DFILL_SOLID;
    if (word & RenderFlags::kWireframe) {
        fill = D3DFILL_WIREFRAME;
    } else if (word & RenderFlags::kPointFill) {
        fill = D3DFILL_POINT;
    }
    SetRenderState(D3DRS_FILLMODE, fill);
    SetRenderState(D3DRS_STENCILENABLE, (word & RenderFlags::kStencil) ? 1 : 0);
    SetRenderState(D3DRS_SPECULARENABLE, (word & RenderFlags::kSpecular) ? 1 : 0);
    SetRenderState(D3DRS_CLIPPING, (word & RenderFlags::kNoClipping) ? 0 : 1);
    SetRenderState(D3DRS_FOGENABLE, (g_fogSwitch && !(word & RenderFlags::kNoFog)) ? 1 : 0);
    // Deep colour never dithers.
    const bool dither = Vmode::current.colorBits.Get() < 24 && !(word & RenderFlags::kNoDither);
    SetRenderState(D3DRS_DITHERENABLE, dither ? 1 : 0);
    // Cards without a colour write mask draw with blend mode 15 instead and
    // never see the state.
    if (Dx::colorWriteEnable.Get()) {
        // The low three bits of the state are red, green and blue (1 + 2 + 4 = 7), and 8 is alpha.
        u32 write = 0;
        if (!(word & RenderFlags::kNoColourWrite)) write |= 7;
        if (!(word & RenderFlags::kNoAlphaWrite)) write |= 8;
        SetRenderState(D3DRS_COLORWRITEENABLE, write);
    }
}

void SendDepth(u32 word) {
    const DepthMode& m = kDepthModes[(word & RenderFlags::kDepthModeBits) >> RenderFlags::kDepthModeShift];
    SetRenderState(D3DRS_ZENABLE, m.enable);
    SetRenderState(D3DRS_ZWRITEENABLE, m.write);
    SetRenderState(D3DRS_ZFUNC, m.func);
}

void SendAlphaTest(u32 word) {
    // A reference of 0 switches the test off; the old reference and function stay on the device,
    // where they have no effect.
    const u32 ref = (word & RenderFlags::kAlphaRefBits) >> RenderFlags::kAlphaRefShift;
    if (ref != 0) {
        SetRenderState(D3DRS_ALPHAREF, ref);
        SetRenderState(D3DRS_ALPHAFUNC, (word & RenderFlags::kAlphaLess) ? D3DCMP_LESS : D3DCMP_GREATEREQUAL);
        SetRenderState(D3DRS_ALPHATESTENABLE, 1);
    } else {
        SetRenderState(D3DRS_ALPHATESTENABLE, 0);
    }
}

void SendBlend(u32 word) {
    const u32 mode = (word & RenderFlags::kBlendBits) >> RenderFlags::kBlendShift;
    const BlendMode& m = kBlendModes[mode < 16 ? mode : 0];
    SetRenderState(D3DRS_ALPHABLENDENABLE, m.enable);
    SetRenderState(D3DRS_BLENDOP, m.op);
    SetRenderState(D3DRS_SRCBLEND, m.src);
    SetRenderState(D3DRS_DESTBLEND, m.dst);
}

}  // namespace

// Without a device the value is still cached and counted as sent. ResetStates must therefore run
// once a device exists, or equal values would be dropped without ever reaching it.
void SetRenderState(D3DRENDERSTATETYPE state, u32 value) {
    IDirect3DDevice9* device = Device::device;
    ++g_counts.requested;
    if (state < kCachedStates) {
        if (!g_cacheFilled) FillCache();
        if (g_cache[state] == value) return;
        g_cache[state] = value;
    }
    ++g_counts.sent;
    if (device) device->SetRenderState(state, value);
}

u32 CachedRenderState(D3DRENDERSTATETYPE state) {
    if (!g_cacheFilled) FillCache();
    return state < kCachedStates ? g_cache[state] : kStateUnknown;
}

StateCounts& RenderStateCounts() { return g_counts; }

void SetRenderFlags(u32 flags, u32 mask) {
    using namespace RenderFlags;
    // Without a colour write mask, either flag selects blend mode 15, whose factors zero and one
    // leave the target as it was. Colour and alpha are then both kept, even if only one was to be
    // masked.
    if (!Dx::colorWriteEnable.Get() && (flags & (kNoColourWrite | kNoAlphaWrite))) {
        flags &= ~(kNoColourWrite | kNoAlphaWrite | 0x100000u);
        flags |= 0xF0000u;
    }
    // The masks act in this order: orMask can set a bit that andMask has removed, and xorMask
    // flips what the other two leave.
    const u32 effective = ((flags & andMask) | orMask) ^ xorMask;
    // A bit is sent if it differs or is stale, and only inside the caller's mask. Stale bits
    // outside the mask stay stale until a later call covers them.
    const u32 changed = ((g_current ^ effective) | g_stale) & mask;
    if (changed == 0) return;
    g_stale &= ~mask;
    // The word is merged before the senders run because each sender works out its whole group from
    // it, including bits of the group that did not change.
    g_current = (g_current & ~mask) | (effective & mask);

    if (changed & kCullBits) SendCull(g_current);
    if (changed & kFillGroupBits) SendFillGroup(g_current);
    if (changed & kDepthModeBits) SendDepth(g_current);
    if (changed & kAlphaBits) SendAlphaTest(g_current);
    if (changed & kBlendBits) SendBlend(g_current);
}

u32 GetRenderFlags() { return g_current; }

// Brings masks, cache and flag word back to their start and rebuilds orMask from the settings. The
// states driven by flags are not sent here: they are only marked stale, and the next
// SetRenderFlags whose mask covers them sends them.
void ResetStates() {
    using namespace RenderFlags;
    andMask = kAll;
    g_stale = kAll;
    FillCache();
    g_current = 0;
    xorMask = 0;
    g_fogSwitch = false;

    ResetShaderValues();

    orMask = 0;
    if (g_flagsWireframe.On()) orMask |= kWireframe;
    if (!TextureSettings::dither.Get()) orMask |= kNoDither;
    orMask &= ~kAnisoBits;
    // Bits in orMask are added to the flags of each later call, so a forced level acts as a
    // minimum: callers can add the other bit but not take this one away.
    switch (TextureSettings::forceAniso.Get()) {
        case 1: orMask |= kAnisoLow; break;
        case 2: orMask |= kAnisoHigh; break;
        case 3: orMask |= kAnisoBits; break;
        default: break;
    }

    // The fixed states go straight to the device: nothing else changes them.
    IDirect3DDevice9* device = Device::device;
    if (!device) return;
    device->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
    device->SetRenderState(D3DRS_LASTPIXEL, 1);
    device->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_NONE);
    device->SetRenderState(D3DRS_RANGEFOGENABLE, 0);
    device->SetRenderState(D3DRS_LIGHTING, 0);
    device->SetRenderState(D3DRS_COLORVERTEX, 1);
    device->SetRenderState(D3DRS_LOCALVIEWER, 0);
    device->SetRenderState(D3DRS_NORMALIZENORMALS, 0);
    device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
    device->SetRenderState(D3DRS_SPECULARMATERIALSOURCE, D3DMCS_COLOR2);
    device->SetRenderState(D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_COLOR2);
    device->SetRenderState(D3DRS_EMISSIVEMATERIALSOURCE, D3DMCS_MATERIAL);
    device->SetRenderState(D3DRS_VERTEXBLEND, 0);
    device->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
    device->SetRenderState(D3DRS_INDEXEDVERTEXBLENDENABLE, 0);
    device->SetRenderState(D3DRS_TWEENFACTOR, 0);
}

// The two bits add up to a level from 1 to 4: none 1, low 2, high 3, both 4. The setting caps it,
// but never below 1: both bits with a limit of 2 give 2, and with a limit of 0 give 1.
u32 FlagAnisotropy(u32 flags) {
    u32 level = 1;
    if (flags & RenderFlags::kAnisoLow) level += 1;
    if (flags & RenderFlags::kAnisoHigh) level += 2;
    const i32 limit = TextureSettings::anisotropy.Get();
    if (i32(level) > limit) level = limit < 1 ? 1 : u32(limit);
    return level;
}

void SetFog(f32 start, f32 end) {
    g_fogSwitch = true;
    SetRenderState(D3DRS_FOGENABLE, (g_current & RenderFlags::kNoFog) ? 0 : 1);
    SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
    if (Dx::vertexShader.Get()) {
        // The vertex shaders write the fog factor themselves.
        SetRenderState(D3DRS_FOGSTART, FloatBits(1.0f));
        // Linear fog is (end - d) / (end - start); with start 1 and end 0 that is d itself, so a
        // factor of 0.25 written by the shader stays 0.25.
        SetRenderState(D3DRS_FOGEND, FloatBits(0.0f));
    } else {
        SetRenderState(D3DRS_FOGSTART, FloatBits(start));
        SetRenderState(D3DRS_FOGEND, FloatBits(end));
    }
    // The real distances reach the vertex shaders as constants, and the fog group must be
    // invalidated for the new values to be taken up.
    shaderValues.fogStart = start;
    shaderValues.fogEnd = end;
    InvalidateConstants(kGroupFog);
}

void FogOff() {
    g_fogSwitch = false;
    SetRenderState(D3DRS_FOGENABLE, 0);
}

bool IsFogOn() {
    const u32 v = CachedRenderState(D3DRS_FOGENABLE);
    // A state not set since the last reset counts as off.
    return v != 0 && v != kStateUnknown;
}

// With remember false the colour is only lent: RestoreFogColour then brings back the last one that
// was remembered.
void SetFogColour(u8 r, u8 g, u8 b, bool remember) {
    SetRenderState(D3DRS_FOGCOLOR, D3DCOLOR_ARGB(255, r, g, b));
    if (remember) {
        g_fogColour[0] = r;
        g_fogColour[1] = g;
        g_fogColour[2] = b;
    }
}

void RestoreFogColour() { SetFogColour(g_fogColour[0], g_fogColour[1], g_fogColour[2], false); }

// Operations are numbered from 0, Direct3D's from 1, hence the final + 1. An increment or
// decrement the card lacks is replaced by its wrapping or saturating twin: 3 without saturating
// increment becomes 6 and returns 7, D3DSTENCILOP_INCR.
u32 StencilOperation(u32 op) {
    switch (op & 7u) {
        case 3: op = Dx::stencilIncrSat.Get() ? 3 : 6; break;
        case 4: op = Dx::stencilDecrSat.Get() ? 4 : 7; break;
        case 6: op = Dx::stencilIncr.Get() ? 6 : 3; break;
        case 7: op = Dx::stencilDecr.Get() ? 7 : 4; break;
        default: op &= 7u; break;
    }
    return op + 1;
}

// Sets how the stencil test works but does not switch it on; that is done by kStencil in the
// render flags. The function is numbered from 0 as well, so 0 becomes D3DCMP_NEVER and 7
// D3DCMP_ALWAYS.
void SetStencil(u32 func, u32 ref, u32 failOp, u32 depthFailOp, u32 passOp, u32 readMask, u32 writeMask) {
    SetRenderState(D3DRS_STENCILFUNC, (func & 7u) + 1);
    SetRenderState(D3DRS_STENCILREF, ref);
    SetRenderState(D3DRS_STENCILFAIL, StencilOperation(failOp));
    SetRenderState(D3DRS_STENCILZFAIL, StencilOperation(depthFailOp));
    SetRenderState(D3DRS_STENCILPASS, StencilOperation(passOp));
    SetRenderState(D3DRS_STENCILMASK, readMask);
    SetRenderState(D3DRS_STENCILWRITEMASK, writeMask);
}

}  // namespace Render
