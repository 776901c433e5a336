// The light, fog and camera values that the vertex shaders read, kept as
// numbered constant groups. Every setter clears the valid bit of the groups
// it changes; Render::UploadVertexConstants writes a group into the vertex
// constant cache only while its bit is clear.
#pragma once

#include "core/types.h"
#include "core/maths/vec3.h"

namespace Render {

enum ConstantGroup : u32 {
    kGroupEye = 1u << 0,         // c3: eye position
    kGroupViewAxis = 1u << 1,    // c4: the view's first row flattened
    kGroupLight = 1u << 2,       // c6, c7: ambient and sun colours
    kGroupSun = 1u << 3,         // c8: sun direction in object space
    kGroupMatrix = 1u << 4,      // c9-c12: world-view-projection
    kGroupFog = 1u << 5,         // c13: fog plane
    kGroupValues = 1u << 6,      // c14.z, c14.w
    kGroupRadiosity = 1u << 7,   // c15-c18: down, reflection origin, radiosity map
    kGroupReflection = 1u << 8,  // c19-c23: reflection set
};

struct ShaderValues {
    f32 fogStart = 0.0f, fogEnd = 1.0f;
    f32 lightScale[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    Vec3 sunDirection;
    Vec3 sunDiffuse;  // r, g, b
    Vec3 ambient;     // r, g, b
    Vec3 eyePosition;
    f32 worldScale = 1.0f;
    Vec3 reflectionOrigin;
    f32 shineAmount = 0.0f;
    f32 valueZ = 1.0f, valueW = 1.0f;
    u32 valid = 0;
};

extern ShaderValues shaderValues;

// The track's radiosity map extent: a world point (x, z) lies at
// ((x - x1) s1, (z - x2) s2) in the map.
struct RadiosityExtent {
    f32 s1 = 0.0f, s2 = 0.0f, x1 = 0.0f, x2 = 0.0f;
};
extern RadiosityExtent radiosity;

// From the four values of a track's radiosity size (hundredths of a world
// unit); an empty extent gives scale 0 instead of an infinity.
void SetRadiosityExtent(f32 x0, f32 x1, f32 z0, f32 z1);
void ClearRadiosityExtent();

// Clears the valid bits of groups.
inline void InvalidateConstants(u32 groups) { shaderValues.valid &= ~groups; }

// Sun direction (towards which the light travels), diffuse and ambient
// colours: the fixed-function light 0 and material, D3DRS_AMBIENT and the
// shader values.
void SetSunLight(const Vec3& direction, f32 diffuseR, f32 diffuseG, f32 diffuseB, f32 ambientR, f32 ambientG,
                 f32 ambientB);
// No change when all four equal the stored ones.
void SetLightScales(f32 s0, f32 s1, f32 s2, f32 s3);
void SetShaderValueZ(f32 z);
void SetShaderValueW(f32 w);
// The shine material's reflection origin and amount.
void SetReflection(const Vec3& origin, f32 shine);
// The start values of every frame (the shine amount is kept).
void ResetShaderValues();

// Writes the constant groups the vertex kind of key (byte 0) reads into the
// vertex constant cache; called before a draw with a vertex shader.
void UploadVertexConstants(u32 vertexShaderKey);

}  // namespace Render
