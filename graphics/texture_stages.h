// The texture stages: the caches of the bound texture, the texture-stage
// states and the sampler states of the four stages, and the binding of a
// texture with its filters, mip bias, addressing and texture transform.
// Every cache holds kStateUnknown (-42) after the frame's reset, so the
// first request of each state in a frame reaches the device.
#pragma once

#include "core/types.h"
#include "platform/gfx/d3d_types.h"

class Texture;

namespace Render {

constexpr u32 kTextureStages = 4;
constexpr u32 kCachedStageStates = 33;
constexpr u32 kCachedSamplerStates = 14;

// Texture flag bits read here (the ".tex" reader owns the flags).
namespace TexFlag {
constexpr i32 kLevelsMinusOne = 0xFF;
constexpr i32 kWrapU = 0x100;
constexpr i32 kWrapV = 0x200;
constexpr i32 kMipClass1 = 0x400;     // always linear; the detail mip bias
constexpr i32 kMipClass2 = 0x20000;   // always linear; the plain settings' bias
constexpr i32 kAlwaysLinear = 0x20400;
constexpr i32 kEnvironment = 0x8000;  // camera-space coordinates
}  // namespace TexFlag

// Through the caches.
void SetStageState(u32 stage, D3DTEXTURESTAGESTATETYPE state, u32 value);
void SetSamplerState(u32 stage, D3DSAMPLERSTATETYPE state, u32 value);
u32 CachedStageState(u32 stage, D3DTEXTURESTAGESTATETYPE state);
u32 CachedSamplerState(u32 stage, D3DSAMPLERSTATETYPE state);

// The texture bound to a stage: null for none, kUnknownTexture after the
// frame's reset (or a change of the detail bias).
Texture* BoundTexture(u32 stage);
Texture* const kUnknownTexture = reinterpret_cast<Texture*>(~uintptr_t(0));

// Binds texture to stage with its sampler and transform states. mode is the
// layer's mode (bit 4 allows the linear mip filter; 14 projects the
// coordinates); filter 0 takes the settings, above 0 that filter for
// minification and magnification, below 0 the settings with anisotropy at
// most -filter (else from the anisotropy bits of the render flags in force).
void BindTexture(Texture* texture, u32 stage, u32 flags, u32 mode, i32 filter);
void UnbindTexture(u32 stage);

// Every stage cache unknown (after code that sets stage states itself).
void ForgetTextureStages();
// The per-frame reset of the stage caches, the mip biases and the pending
// material (graphics/material_state.h).
void ResetStageCache();
// The extra mip bias of texture class 0 or 1.
f32 ExtraMipBias(u32 layerClass);
// Class-1 bias = its extra bias + "display/texture/mipbias" + bias; every
// stage binds its texture again with the new bias.
void SetDetailMipBias(f32 bias);
// The mip bias of class 0, 1 or 2 in force.
f32 MipBias(u32 layerClass);

// The toon mip level: the bike and track drawing set it before drawing
// under the toon cheat and put back -1 after (negative: no limit).
extern i32 toonMipLevel;
// The scale of the environment texture matrix of the current pass (set by
// the material state when pixel shaders are off).
extern f32 passTextureScale;
// The vertex kind of the material in force (kind 3 generates coordinates).
extern u32 stageVertexKind;

}  // namespace Render
