/*
 * Keeps the numbers behind the vertex shader constants in two globals, shaderValues and radiosity.
 * A setter stores its values and clears the valid bits of the groups that depend on them, so the
 * next UploadVertexConstants writes those groups again. SetSunLight also drives the fixed-function
 * light and puts the light scales back to 1, so SetLightScales has to come after it.
 */
#include "graphics/shader_values.h"

#include <algorithm>

#include "graphics/device.h"
#include "graphics/device_vars.h"
#include "graphics/render_flags.h"

namespace Render {

ShaderValues shaderValues;
RadiosityExtent radiosity;

// With x0 = -5000 and x1 = 15000, s1 is 100 / 20000 = 0.005 and the stored x1 is -50, so world x =
// -50 maps to 0 and x = 150 maps to 1.
void SetRadiosityExtent(f32 x0, f32 x1, f32 z0, f32 z1) {
    // A file with an empty extent would give infinite scales.
    radiosity.s1 = x1 != x0 ? 100.0f / (x1 - x0) : 0.0f;
    radiosity.s2 = z1 != z0 ? 100.0f / (z1 - z0) : 0.0f;
    radiosity.x1 = x0 * 0.01f;
    radiosity.x2 = z0 * 0.01f;
    InvalidateConstants(kGroupRadiosity);
}

void ClearRadiosityExtent() {
    radiosity = RadiosityExtent();
    InvalidateConstants(kGroupRadiosity);
}

namespace {
// 0..255 of a colour channel; a doubled colour saturates instead of running
// into the next channel.
u32 Byte(f32 v) {
    const f32 s = 255.0f * v;
    // Written as a negated test so that a NaN gives 0 too, which keeps the conversion to u32 in
    // range; 0.5 gives 127.
    if (!(s > 0.0f)) return 0;
    return s >= 255.0f ? 255u : u32(s);
}
}  // namespace

void SetSunLight(const Vec3& direction, f32 diffuseR, f32 diffuseG, f32 diffuseB, f32 ambientR, f32 ambientG,
                 f32 ambientB) {
    if (!Dx::modulate2x.Get()) {
        // The vertex colours are doubled then too.
        diffuseR *= 2.0f;
        diffuseG *= 2.0f;
        diffuseB *= 2.0f;
        ambientR *= 2.0f;
        ambientG *= 2.0f;
        ambientB *= 2.0f;
    }
    // Without a device the fixed-function setup is skipped, but the shader values below are still
    // stored.
    if (IDirect3DDevice9* device = Device::device) {
        D3DMATERIAL9 material{};
        material.Diffuse = {1.0f, 1.0f, 1.0f, 0.0f};
        material.Ambient = {1.0f, 1.0f, 1.0f, 0.0f};
        material.Specular = {1.0f, 1.0f, 1.0f, 0.0f};
        material.Power = 12.0f;
        device->SetMaterial(&material);
        D3DLIGHT9 light{};
        light.Type = D3DLIGHT_DIRECTIONAL;
        light.Diffuse = {diffuseR, diffuseG, diffuseB, 0.0f};
        light.Specular = {1.0f, 1.0f, 1.0f, 0.0f};
        light.Direction = {direction.x, direction.y, direction.z};
        light.Falloff = 1.0f;
        device->SetLight(0, &light);
        device->LightEnable(0, 1);
    }
    // Red goes in bits 16 to 23, so (1, 0.5, 0) packs to 0xFF7F00. The shader values keep the
    // unclamped floats.
    SetRenderState(D3DRS_AMBIENT, (Byte(ambientR) << 16) | (Byte(ambientG) << 8) | Byte(ambientB));
    shaderValues.sunDirection = direction;
    shaderValues.sunDiffuse = Vec3(diffuseR, diffuseG, diffuseB);
    shaderValues.ambient = Vec3(ambientR, ambientG, ambientB);
    for (f32& s : shaderValues.lightScale) s = 1.0f;
    InvalidateConstants(kGroupLight | kGroupSun | kGroupReflection);
}

void SetLightScales(f32 s0, f32 s1, f32 s2, f32 s3) {
    f32* s = shaderValues.lightScale;
    // Returning early leaves the group's valid bit set, which saves an upload.
    if (s[0] == s0 && s[1] == s1 && s[2] == s2 && s[3] == s3) return;
    s[0] = s0;
    s[1] = s1;
    s[2] = s2;
    s[3] = s3;
    InvalidateConstants(kGroupLight);
}

void SetShaderValueZ(f32 z) {
    if (shaderValues.valueZ == z) return;
    shaderValues.valueZ = z;
    InvalidateConstants(kGroupValues);
}

void SetShaderValueW(f32 w) {
    if (shaderValues.valueW == w) return;
    shaderValues.valueW = w;
    InvalidateConstants(kGroupValues);
}

void SetReflection(const Vec3& origin, f32 shine) {
    shaderValues.reflectionOrigin = origin;
    shaderValues.shineAmount = shine;
    // The reflection origin is part of both groups, so both must go.
    InvalidateConstants(kGroupRadiosity | kGroupReflection);
}

void ResetShaderValues() {
    const f32 shine = shaderValues.shineAmount;
    // The fresh struct has valid = 0, so every group is uploaded again. The radiosity extent lives
    // outside it and survives.
    shaderValues = ShaderValues();
    shaderValues.shineAmount = shine;
}

}  // namespace Render
