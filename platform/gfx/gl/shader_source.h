// The shader contract of the OpenGL device: a vertex or pixel shader is GLSL
// text, and the device makes a whole program of it by adding a prelude and an
// epilogue.
//
// A vertex shader defines `void vs_main()`. It reads the vertex inputs at the
// layer's fixed places (aPosition, aNormal, aColour0 diffuse, aColour1
// specular, aTexCoord0..3, aBlendIndices, aBlendWeight, aPointSize), the
// constant registers `c[256]` (every register the caps advertise), and
// writes vPosition (clip space), vDiffuse, vSpecular, vTex0..vTex3, vFog (1 =
// no fog, 0 = all fog) and vPointSize (pixels, for points). Unwritten outputs
// keep white diffuse, no specular, coordinates (0, 0, 0, 1), no fog and the
// point-size state's size. BoneTransform(bone, p) applies the bone matrix
// kept from c24 on (three registers a bone); BlendIndices() turns the four
// blend-index bytes of a D3DCOLOR element into bone numbers. The epilogue
// calls vs_main, moves the position by half a pixel (Direct3D's pixel
// centres), clips at the near and far planes, puts the depth in the
// viewport's depth range with the depth bias, and holds the point size
// between the least and largest point-size states; rows need no flip, as the
// device's clip origin is the top row for every target.
//
// A pixel shader's first line declares its samplers, s0 first:
//     #pragma samplers 2d cube
// each word "2d", "cube" or "none" (a sampler it does not read). It defines
// `vec4 ps_main()`, reading vDiffuse, vSpecular, vTex0..vTex3, vFog, the
// constants `pc[32]` (the registers of pixel shader 2.0) and its samplers
// s0..s3. While point sprites are on and points are drawn, vTex0..vTex3 are
// the sprite coordinates (x, y, 0, 1), from (0, 0) at the sprite's top left
// to (1, 1) at its bottom right, as Direct3D replaces them. The epilogue
// applies the alpha test and fog (mix with the fog colour by vFog, or by
// the pixel's depth under table fog) and writes the colour. Under flat
// shading vDiffuse and vSpecular are the first vertex's.
//
// Names the layer takes in both: everything above, the fixed-function uniform
// block's members and outColour.
#pragma once

#include "platform/types.h"

#include <string>
#include <string_view>

namespace Gfx::Gl {

// The constant registers every program sees: all that the device keeps and
// its caps advertise (MaxVertexShaderConst), so a register written is a
// register a shader can read.
inline constexpr u32 kVertexConstantRegisters = 256;
inline constexpr u32 kPixelConstantRegisters = 32;
inline constexpr u32 kShaderSamplers = 4;
// Uniform-block bindings; the fixed-function block is binding 0.
inline constexpr u32 kVertexConstantsBinding = 1;
inline constexpr u32 kPixelConstantsBinding = 2;

enum class SamplerKind : u8 { kNone = 0, kTexture2D = 1, kCube = 2 };

struct SamplerKinds {
    SamplerKind s[kShaderSamplers] = {};
};

// Reads the sampler pragma from a pixel shader's first line; false with the
// reason in *error when the line is missing or malformed.
bool ParseSamplerPragma(std::string_view text, SamplerKinds* kinds, std::string* error);

// What the epilogue of a pixel shader does beyond writing the colour; it
// follows the render states, so one shader may need several programs.
struct PixelEpilogue {
    u32 alphaFunc = 0;  // a D3DCMP, 0 when the alpha test is off
    u32 fog = 0;        // a FogKind: kFogNone, kFogLinear (mix by vFog) or a table fog made per pixel
    bool pointSprite = false;  // the texture coordinates are the sprite's
    bool flat = false;         // flat shading: vDiffuse and vSpecular from the first vertex

    u32 Packed() const {
        return (alphaFunc & 0xF) | (fog & 7) << 4 | (pointSprite ? 0x80u : 0u) | (flat ? 0x100u : 0u);
    }
    bool operator==(const PixelEpilogue&) const = default;
};

// Whole GLSL 4.50 sources; false with the reason in *error when the text
// cannot be used (not text, no entry point, a bad sampler pragma).
bool ComposeVertexShader(std::string_view text, std::string* source, std::string* error);
bool ComposePixelShader(std::string_view text, const PixelEpilogue& epilogue, std::string* source,
                        SamplerKinds* kinds, std::string* error);

}  // namespace Gfx::Gl
