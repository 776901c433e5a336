// The constant groups each vertex kind reads, written into the vertex
// constant cache only while their valid bit is clear.
#include <cmath>

#include "graphics/camera.h"
#include "graphics/shader_values.h"
#include "graphics/vertex_constants.h"

namespace Render {

namespace {

// Group 3 and group 8 come in two variants sharing one valid bit: the
// variant last written is kept so that a kind reading the other one writes
// its own instead of taking the stale registers.
f32 g_sunScaleWritten = 1.0f;
bool g_reflectionPlainWritten = false;

// Drops the translation row, which must not affect directions.
Matrix33 Upper(const Matrix44& m) {
    Matrix33 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r.m[i][j] = m.m[i][j];
    return r;
}

// A world direction in the current object's space.
Vec3 DirectionToObject(const Vec3& d) {
    // The inverse undoes the world matrix's scale as well as its rotation, so the result need not
    // have unit length; SunGroup normalizes it for that reason.
    Matrix33 inverse;
    Matrix33::Invert(inverse, Upper(GetTransforms().world));
    Vec3 out;
    Vec3::Rotate(out, d, inverse);
    return out;
}

// A world point in the current object's space.
Vec3 PointToObject(const Vec3& p) {
    // The translation sits in the fourth row. It has to come off before the inverse rotation,
    // because it is expressed in world axes.
    const Matrix44& w = GetTransforms().world;
    return DirectionToObject(p - Vec3(w.m[3][0], w.m[3][1], w.m[3][2]));
}

// A set bit means the registers already hold the group's current values. Whoever changes a source
// value must clear the bit, or the old constants stay in use.
bool Needs(u32 group) { return (shaderValues.valid & group) == 0; }
void Done(u32 group) { shaderValues.valid |= group; }

void EyeGroup() {
    if (!Needs(kGroupEye)) return;
    const Vec3& e = shaderValues.eyePosition;
    PutVertexConstant(3, e.x, e.y, e.z, 1.0f);
    Done(kGroupEye);
}

// Takes x and z of the view matrix's first row, drops the height and normalizes: (0.3, 0.4) has
// length 0.5 and gives (0.6, 0.8). When the flattened axis nearly vanishes, a zero axis is written
// instead of dividing by almost nothing.
void ViewAxisGroup() {
    if (!Needs(kGroupViewAxis)) return;
    const Matrix44& v = GetTransforms().view;
    const Vec3 axis(v.m[0][0], 0.0f, v.m[0][2]);
    const f32 len = Vec3::Length(axis);
    if (len < 1e-5f) {
        PutVertexConstant(4, 0.0f, 0.0f, 0.0f, 1.0f);
    } else {
        PutVertexConstant(4, axis.x / len, 0.0f, axis.z / len, 1.0f);
    }
    Done(kGroupViewAxis);
}

// lightScale[0] scales the whole sun colour, while entries 1 to 3 scale the ambient colour one
// channel each.
void LightGroup() {
    if (!Needs(kGroupLight)) return;
    const ShaderValues& s = shaderValues;
    PutVertexConstant(6, s.ambient.x * s.lightScale[1], s.ambient.y * s.lightScale[2], s.ambient.z * s.lightScale[3], 1.0f);
    PutVertexConstant(7, s.sunDiffuse.x * s.lightScale[0], s.sunDiffuse.y * s.lightScale[0], s.sunDiffuse.z * s.lightScale[0],
        0.0f);
    Done(kGroupLight);
}

void SunGroup(f32 scale) {
    if (!Needs(kGroupSun) && g_sunScaleWritten == scale) return;
    Vec3 d;
    Vec3::Normalize(d, DirectionToObject(shaderValues.sunDirection));
    // The sign is flipped: scale 1 stores a unit vector against sunDirection, and -5 stores one
    // along it with length 5.
    d = d * -scale;
    PutVertexConstant(8, d.x, d.y, d.z, 0.0f);
    g_sunScaleWritten = scale;
    Done(kGroupSun);
}

void MatrixGroup() {
    if (!Needs(kGroupMatrix)) return;
    // Marks the four registers as one range and fills them directly, one matrix row per register
    // from c9 to c12.
    f32* r = MarkVertexRange(9, 4);
    const Matrix44& m = GetTransforms().worldViewProjection;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r[i * 4 + j] = m.m[i][j];
    Done(kGroupMatrix);
}

void FogGroup() {
    if (!Needs(kGroupFog)) return;
    const Matrix44& m = GetTransforms().worldViewProjection;
    // A dot product of the position with c13 gives (z - fogEnd) / (fogStart - fogEnd), which is 1
    // at the start and 0 at the end. With start 100, end 300 and z 200 it is -100 / -200 = 0.5.
    // The two distances must differ.
    const f32 d = 1.0f / (shaderValues.fogStart - shaderValues.fogEnd);
    PutVertexConstant(13, m.m[0][2] * d, m.m[1][2] * d, m.m[2][2] * d, (m.m[3][2] - shaderValues.fogEnd) * d);
    Done(kGroupFog);
}

void ValuesGroup() {
    if (!Needs(kGroupValues)) return;
    // Only z and w are written. The x and y of c14 keep the 0.5 and 0.25 from
    // ResetVertexConstants, which PutVertexConstant would overwrite.
    f32* r = MarkVertexRange(14, 1);
    r[2] = shaderValues.valueZ;
    r[3] = shaderValues.valueW;
    Done(kGroupValues);
}

void RadiosityGroup() {
    if (!Needs(kGroupRadiosity)) return;
    const Vec3 down = DirectionToObject(Vec3(0.0f, -1.0f, 0.0f));
    PutVertexConstant(15, down.x, down.y, down.z, 0.5f);
    const Vec3 origin = PointToObject(shaderValues.reflectionOrigin) * std::sqrt(1.0f / shaderValues.worldScale);
    PutVertexConstant(16, origin.x, origin.y, origin.z, 1.0f);
    const Matrix44& w = GetTransforms().scaledWorld;
    const RadiosityExtent& e = radiosity;
    // The dot product with the position yields s1 * (world x - x1), and c18 does the same for z.
    // With s1 0.25 and x1 10, a vertex at world x 12 gets 0.5.
    PutVertexConstant(17, e.s1 * w.m[0][0], e.s1 * w.m[1][0], e.s1 * w.m[2][0], e.s1 * (w.m[3][0] - e.x1));
    PutVertexConstant(18, e.s2 * w.m[0][2], e.s2 * w.m[1][2], e.s2 * w.m[2][2], e.s2 * (w.m[3][2] - e.x2));
    Done(kGroupRadiosity);
}

// Both variants fill c20 to c23 with different contents, so switching between them rewrites the
// registers even when the valid bit is set. c19 belongs to the full variant alone; the plain one
// leaves it untouched.
void ReflectionGroup(bool plain) {
    if (!Needs(kGroupReflection) && g_reflectionPlainWritten == plain) return;
    const ShaderValues& s = shaderValues;
    const Matrix44& w = GetTransforms().world;
    if (plain) {
        PutVertexConstant(20, 1.0f / s.worldScale, 0.0f, 0.0f, 0.0f);
        for (int r = 0; r < 3; ++r) PutVertexConstant(21 + r, w.m[r][0], w.m[r][1], w.m[r][2], w.m[r][3]);
    } else {
        PutVertexConstant(19, s.shineAmount, s.shineAmount, s.shineAmount, 0.25f);
        const Vec3 origin = PointToObject(s.reflectionOrigin) * (1.0f / s.worldScale);
        PutVertexConstant(20, origin.x, origin.y, origin.z, 1.0f);
        for (int r = 0; r < 3; ++r) PutVertexConstant(21 + r, w.m[r][0], w.m[r][1], w.m[r][2], 1.0f);
    }
    g_reflectionPlainWritten = plain;
    Done(kGroupReflection);
}

}  // namespace

// Unpacks the kind from bits 0-7, the stage count from bits 8-15 and the fog switch from bits
// 24-31. Key 0x0100030B is kind 11 with three stages and fog, so it writes the light, sun, matrix,
// values, radiosity, reflection and fog groups. The values land in the cache; FlushVertexConstants
// sends them.
void UploadVertexConstants(u32 key) {
    const u32 kind = key & 0xFF;
    const u32 stages = (key >> 8) & 0xFF;
    const bool fog = ((key >> 24) & 0xFF) != 0;
    switch (kind) {
        case 6: case 7: case 8:
            EyeGroup();
            MatrixGroup();
            break;
        case 1: case 2: case 3: case 4: case 5:
        case 18: case 19: case 20: case 21:
            MatrixGroup();
            break;
        case 9: case 10:
            LightGroup();
            SunGroup(1.0f);
            MatrixGroup();
            ValuesGroup();
            break;
        case 11: case 12:
            LightGroup();
            SunGroup(1.0f);
            MatrixGroup();
            ValuesGroup();
            if (stages >= 2) RadiosityGroup();
            if (stages >= 3) ReflectionGroup(false);
            break;
        case 13:
            SunGroup(1.0f);
            MatrixGroup();
            break;
        case 14:
            SunGroup(-5.0f);
            MatrixGroup();
            ValuesGroup();
            break;
        case 15: case 16:
            EyeGroup();
            SunGroup(1.0f);
            MatrixGroup();
            ValuesGroup();
            ReflectionGroup(true);
            break;
        case 17:
            ViewAxisGroup();
            MatrixGroup();
            break;
        // An unknown kind writes no group of its own, but fog is still handled below.
        default:
            break;
    }
    if (fog) FogGroup();
}

}  // namespace Render
