// The fixed-function pipeline as a packed key: one word for the vertex
// inputs, lighting, material sources, fog and alpha test, one for the lights,
// texture-set sizes, shading and fog distance, and two words a texture stage
// (operations and coordinates, arguments). Everything that
// changes the generated program is in the key, and nothing else, so the
// device caches one program a key. Values that do not change the program
// (matrices, colours, fog distances, the alpha reference) go to a uniform
// block instead (FixedFunctionUniforms).
#pragma once

#include "platform/gfx/cpu/base_device.h"
#include "platform/gfx/vertex_layout.h"

#include <string>

namespace Gfx::Gl {

inline constexpr u32 kFixedStages = 8;

// The count bits of a key word from bit shift up.
inline u32 Bits(u32 word, u32 shift, u32 count) { return (word >> shift) & ((1u << count) - 1u); }

// Vertex word.
namespace FfVertex {
inline constexpr u32 kPretransformed = 1u << 0;
inline constexpr u32 kNormal = 1u << 1;
inline constexpr u32 kDiffuse = 1u << 2;
inline constexpr u32 kSpecular = 1u << 3;
inline constexpr u32 kTexSetShift = 4;   // 4 bits: texture sets fed
inline constexpr u32 kLighting = 1u << 8;
inline constexpr u32 kDiffuseSourceShift = 9;   // 2 bits each: 0 material, 1 vertex diffuse, 2 vertex specular
inline constexpr u32 kAmbientSourceShift = 11;
inline constexpr u32 kSpecularSourceShift = 13;
inline constexpr u32 kEmissiveSourceShift = 15;
inline constexpr u32 kSpecularEnable = 1u << 17;
inline constexpr u32 kLocalViewer = 1u << 18;
inline constexpr u32 kNormalize = 1u << 19;
inline constexpr u32 kFogShift = 20;     // 3 bits: FogKind
inline constexpr u32 kAlphaFuncShift = 23;  // 4 bits: a D3DCMP, 0 when the test is off
// Points (point lists, or any primitive drawn with the point fill mode):
inline constexpr u32 kPointSize = 1u << 27;       // the program writes the point size
inline constexpr u32 kPointSizeInput = 1u << 28;  // from the vertex's own size (else the state's)
inline constexpr u32 kPointScale = 1u << 29;      // scaled by the eye distance
inline constexpr u32 kPointSprite = 1u << 30;     // textures read the sprite coordinates
}  // namespace FfVertex

// Vertex fog is made per vertex and interpolated; table fog is made per
// pixel from its depth (Direct3D's z-based fog, as no w-based fog is advertised).
enum FogKind : u32 {
    kFogNone = 0,
    kFogLinear = 1,
    kFogExp = 2,
    kFogExp2 = 3,
    kFogFromSpecularAlpha = 4,
    kFogTableLinear = 5,
    kFogTableExp = 6,
    kFogTableExp2 = 7,
};
inline bool IsTableFog(u32 kind) { return kind >= kFogTableLinear; }

// Lights word: lit directional lights, texture-set sizes and the rest.
namespace FfLights {
inline constexpr u32 kDirectionalMask = 0xFFu;  // bit n: light n is lit
inline constexpr u32 kTexSetDimsShift = 8;      // 2 bits a set: components - 1 of sets 0-3
inline constexpr u32 kFlatShading = 1u << 16;   // colours from the first vertex of a primitive
inline constexpr u32 kRangeFog = 1u << 17;      // vertex fog by distance from the eye, not depth
}  // namespace FfLights

// Stage word.
namespace FfStage {
inline constexpr u32 kColourOpShift = 0;   // 5 bits: D3DTOP
inline constexpr u32 kAlphaOpShift = 5;
inline constexpr u32 kTexGenShift = 10;    // 2 bits: TexGen
inline constexpr u32 kSetShift = 22;       // 2 bits: texture set read
inline constexpr u32 kTransformShift = 25; // 3 bits: D3DTTFF count
inline constexpr u32 kProjected = 1u << 28;
inline constexpr u32 kCube = 1u << 29;
inline constexpr u32 kTextured = 1u << 30; // the stage samples a texture
}  // namespace FfStage

// Coordinates a stage makes itself instead of reading a texture set.
enum TexGen : u32 { kTexGenNone = 0, kTexGenPosition = 1, kTexGenNormal = 2, kTexGenReflection = 3 };
// What a D3DTSS_TEXCOORDINDEX value generates (kTexGenNone for a set index
// and for the sphere map, which the caps do not advertise).
TexGen TexGenOf(u32 index);

// Argument word of a stage: six arguments of 5 bits each, the D3DTA
// selector (3 bits), then the complement and alpha-replicate modifiers.
namespace FfArgs {
inline constexpr u32 kColourArg1 = 0, kColourArg2 = 1, kColourArg0 = 2;
inline constexpr u32 kAlphaArg1 = 3, kAlphaArg2 = 4, kAlphaArg0 = 5;
inline constexpr u32 kComplement = 1u << 3;
inline constexpr u32 kAlphaReplicate = 1u << 4;
inline constexpr u32 Shift(u32 arg) { return arg * 5; }
inline u32 Get(u32 word, u32 arg) { return (word >> Shift(arg)) & 0x1F; }
// A D3DTA value as the key keeps it.
inline u32 Pack(u32 d3dArg) {
    return (d3dArg & 7) | ((d3dArg & D3DTA_COMPLEMENT) ? kComplement : 0u) |
           ((d3dArg & D3DTA_ALPHAREPLICATE) ? kAlphaReplicate : 0u);
}
}  // namespace FfArgs

struct FixedFunctionKey {
    u32 vertex = 0;
    u32 lights = 0;  // FfLights
    u32 stage[kFixedStages] = {};
    u32 args[kFixedStages] = {};  // FfArgs

    bool operator==(const FixedFunctionKey&) const = default;
};

struct FixedFunctionKeyHash {
    size_t operator()(const FixedFunctionKey& k) const {
        u64 h = 1469598103934665603ull;
        auto mix = [&](u32 v) { h = (h ^ v) * 1099511628211ull; };
        mix(k.vertex);
        mix(k.lights);
        for (u32 s : k.stage) mix(s);
        for (u32 a : k.args) mix(a);
        return static_cast<size_t>(h);
    }
};

// What kind of texture each stage has bound: 0 none, 1 2D, 2 cube.
enum StageTexture : u8 { kNoTexture = 0, kTexture2D = 1, kTextureCube = 2 };

// points: the draw rasterises points (a point list, or the point fill mode).
FixedFunctionKey MakeFixedFunctionKey(const DeviceState& state, const VertexLayout& layout,
                                      const StageTexture (&textures)[kFixedStages], bool points = false);
// Whether a draw of this type with these states rasterises points.
bool DrawsPoints(const DeviceState& state, D3DPRIMITIVETYPE type);

// The uniform block every fixed-function program reads (std140; vec4 and
// mat4 members only, so the C++ layout matches). Matrices are Direct3D's,
// stored as they are: GLSL's column-major reading makes M * v equal v * M.
struct FixedFunctionUniforms {
    f32 worldView[16];
    f32 projection[16];
    f32 normalMatrix[16];        // inverse transpose of worldView
    f32 textureMatrix[kFixedStages][16];
    f32 screen[4];               // pretransformed: x scale, y scale, x offset, y offset to clip space
    f32 pixelOffset[4];          // clip-space shift a unit of w (the half-pixel rule)
    f32 materialDiffuse[4], materialAmbient[4], materialSpecular[4], materialEmissive[4];
    f32 ambient[4];
    f32 fog[4];                  // start, end, density, 1 / (end - start)
    f32 fogColour[4];
    f32 textureFactor[4];
    f32 alphaRef[4];             // x: reference 0..255
    f32 materialPower[4];
    f32 lightDirection[8][4];    // camera space, towards the light
    f32 lightDiffuse[8][4];
    f32 lightSpecular[8][4];
    f32 lightAmbient[8][4];
    f32 pointSizes[4];           // size, least, largest (pixels), viewport height
    f32 pointScale[4];           // A, B, C of the distance scaling
    f32 depthRange[4];           // viewport MinZ plus the depth bias, MaxZ - MinZ, unused, 1 when
                                 // transformed depth is not clipped
};

// Fills the block from the device state; viewport gives the pixel rules and
// the depth range.
void FillFixedFunctionUniforms(const DeviceState& state, FixedFunctionUniforms* u);

// GLSL 4.50 sources of the key's program.
std::string FixedVertexProgram(const FixedFunctionKey& key);
std::string FixedFragmentProgram(const FixedFunctionKey& key);
// The uniform block's declaration, and the end of every fragment program:
// specular add, alpha test and fog on `colour`, written to the output.
// Programs made elsewhere (shader programs) end with the same code.
std::string FixedUniformBlock();
std::string FragmentEpilogue(const FixedFunctionKey& key, const char* colour);
// The end of every vertex program once gl_Position is final: near and far
// clipping and the viewport's depth range.
std::string VertexEpilogue(bool screenSpace);
// The colour and fog varyings ("in" or "out"), flat under flat shading.
std::string ColourVaryings(const FixedFunctionKey& key, const char* direction);

}  // namespace Gfx::Gl
