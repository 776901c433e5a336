// The render flags: one 32-bit word that describes the draw state (culling,
// fill, stencil, specular, clipping, fog, dither, colour write, depth mode,
// blend mode, anisotropy, alpha test). Drawing code asks for a word and a
// mask of the bits it cares about; only the device states whose bits changed
// are sent, and each of those only when the render-state cache holds another
// value. Three global masks filter every request: andMask (bits requests may
// set), orMask (bits forced on) and xorMask (bits inverted last).
#pragma once

#include "core/types.h"
#include "platform/gfx/d3d_types.h"

namespace RenderFlags {

constexpr u32 kCullClockwise = 0x1;
constexpr u32 kNoCull = 0x2;
constexpr u32 kWireframe = 0x4;
constexpr u32 kPointFill = 0x8;
constexpr u32 kStencil = 0x20;
constexpr u32 kSpecular = 0x40;
constexpr u32 kNoClipping = 0x80;
constexpr u32 kNoFog = 0x100;
constexpr u32 kNoDither = 0x200;
constexpr u32 kNoColourWrite = 0x400;
constexpr u32 kNoAlphaWrite = 0x800;
constexpr u32 kDepthModeShift = 12;
constexpr u32 kDepthModeBits = 0x7000;  // bits 12-14
constexpr u32 kDepthModeOff = 0x1000;   // depth mode 1: no depth test or write
constexpr u32 kGroupTrigger = 0x8000;   // re-sends the states of bits 2-11
constexpr u32 kBlendShift = 16;
constexpr u32 kBlendBits = 0x1F0000;  // bits 16-20
constexpr u32 kAnisoLow = 0x200000;
constexpr u32 kAnisoHigh = 0x400000;
constexpr u32 kAnisoBits = 0x600000;
constexpr u32 kAlphaLess = 0x800000;
constexpr u32 kAlphaRefShift = 24;
constexpr u32 kAlphaRefBits = 0xFF000000u;
constexpr u32 kAlphaBits = 0xFF800000u;  // bits 23-31
// The bits whose states are sent as one group (fill to colour write).
constexpr u32 kFillGroupBits = 0x8FEC;
constexpr u32 kCullBits = 0x3;
constexpr u32 kAll = 0xFFFFFFFFu;

constexpr u32 DepthMode(u32 mode) { return (mode & 7u) << kDepthModeShift; }
constexpr u32 BlendMode(u32 mode) { return (mode & 31u) << kBlendShift; }
constexpr u32 AlphaRef(u32 ref) { return (ref & 0xFFu) << kAlphaRefShift; }

// Blend mode 15 leaves the colour buffer as it is: it stands in for the
// no-colour-write bits on cards without a colour write mask.
constexpr u32 kBlendKeepColour = 15;

extern u32 andMask;
extern u32 orMask;
extern u32 xorMask;

}  // namespace RenderFlags

namespace Render {

// A value no render state takes: the cache holds it for "unknown".
constexpr u32 kStateUnknown = u32(-42);
// Render states 0..kCachedStates-1 go through the cache; others go straight on.
constexpr u32 kCachedStates = 172;

// Applies the bits of flags selected by mask (mask 0 changes nothing).
void SetRenderFlags(u32 flags, u32 mask = RenderFlags::kAll);
// The word in force; callers save it and hand it back to SetRenderFlags.
u32 GetRenderFlags();
// The per-frame reset: masks, the render-state cache, the shader values and
// the fixed render states.
void ResetStates();

// Sets a render state through the cache: sent only when the cache holds
// another value.
void SetRenderState(D3DRENDERSTATETYPE state, u32 value);
// The cached value (kStateUnknown after the frame's reset).
u32 CachedRenderState(D3DRENDERSTATETYPE state);

// How many cached states were asked for and how many reached the device.
struct StateCounts {
    u64 requested = 0;
    u64 sent = 0;
};
StateCounts& RenderStateCounts();

// D3DSAMP_MAXANISOTROPY for textures bound under flags: 1 to 4 from bits 21
// and 22, at most "display/texture/anisotropy" (and at least 1).
u32 FlagAnisotropy(u32 flags);

// Fog on with linear vertex fog from start to end (D3DRS_FOGENABLE follows
// the no-fog bit of the flags).
void SetFog(f32 start, f32 end);
void FogOff();
bool IsFogOn();
// D3DRS_FOGCOLOR = opaque (r, g, b); remember makes it the default colour.
void SetFogColour(u8 r, u8 g, u8 b, bool remember);
void RestoreFogColour();

// Stencil compare function 0-7 (NEVER..ALWAYS), reference, the three
// operations 0-7 (keep, zero, replace, incr-sat, decr-sat, invert, incr,
// decr) and the masks. The test itself is switched by the stencil flag.
void SetStencil(u32 func, u32 ref, u32 failOp, u32 depthFailOp, u32 passOp, u32 readMask, u32 writeMask);
// The device's D3DSTENCILOP for an operation 0-7, after swapping an
// operation the card lacks for its nearest neighbour.
u32 StencilOperation(u32 op);

}  // namespace Render
