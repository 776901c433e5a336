// The two four-byte keys by which drawing code names its shaders, each
// compared as one unsigned 32-bit word with byte 0 lowest.
//
// VertexShaderKey: byte 0 the vertex kind, byte 1 the number of
// texture-coordinate stages, byte 2 the number of selected or generated
// coordinate sets (the environment layer for generated ones), byte 3 the fog
// flag (1 = fog). Kinds: 1 flat, 2 gouraud, 3 gouraud with generated
// coordinates, 4 wet, 5 wet generated, 6 sunny, 7 sunny generated, 8 glass,
// 9 lit, 10 specular, 11 bike, 12 animated (skinned), 13 shadow, 14 animated
// shadow, 15 toon, 16 animated toon, 17 face-the-camera sprite, 18 water
// trail, 19 droplets, 20 particles, 21 the 3x2 matrix pass.
//
// PixelShaderKey: byte 0 the base operation's flags (0x01 textured, 0x08
// colour from the vertex colour's RGB, 0x20 alpha from the vertex colour,
// 0x80 fog; other values name special passes), bytes 1 to 3 the operation of
// one further texture stage each (0 none). A byte with bit 0x40 reads a
// pixel-shader constant.
#pragma once

#include "core/maths/small_records.h"
#include "core/types.h"

using VertexShaderKey = u32;
using PixelShaderKey = u32;

constexpr u32 ShaderKey(u8 b0, u8 b1, u8 b2, u8 b3) {
    return u32(b0) | u32(b1) << 8 | u32(b2) << 16 | u32(b3) << 24;
}
constexpr u32 ShaderKey(const Bytes4& b) { return ShaderKey(b.v[0], b.v[1], b.v[2], b.v[3]); }
constexpr u8 KeyByte(u32 key, u32 n) { return u8(key >> (8 * n)); }

// Stage operations of the pixel key (bytes 1 to 3).
namespace StageOp {
constexpr u8 kTexAlpha = 1, kMul = 2, kMul2 = 3, kScreen = 4, kAdd = 5, kAmul = 7, kRad = 11, kMulShad = 12,
             kGlass = 13, kWet = 14, kSunny = 15, kGhostShine = 40, kAlphaBlend = 33, kTexConstant = 65, kShine = 104;
// Base flags (byte 0).
constexpr u8 kTextured = 0x01, kVertexRgb = 0x08, kVertexAlpha = 0x20, kReadsConstant = 0x40, kFog = 0x80;
// The operations whose stage reads a cube map by a direction: the glass's
// reflection, the bikes' shine, the ghost bike's tint (the bikes' shine
// map) and the sunny road's glare (the glass's reflection seen in the road).
constexpr bool ReadsCube(u8 op) { return op == kGlass || op == kShine || op == kGhostShine || op == kSunny; }
}  // namespace StageOp
