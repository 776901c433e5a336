// The renderer's own copies of the projection, view and world transforms and
// their products, next to the ones Direct3D gets: the vertex shaders and the
// effects read them. Matrices are in the row-vector layout (translation in
// the last row). They keep their values across frames.
#pragma once

#include "core/maths/matrix.h"
#include "core/maths/vec3.h"

namespace Render {

struct Transforms {
    Matrix44 projection;
    Matrix44 view;
    Matrix44 viewProjection;       // view x projection
    Matrix44 world;                // as given; Direct3D's world transform
    Matrix44 scaledWorld;          // world with its 3x3 part times the world scale
    Matrix44 worldViewProjection;  // scaled world x view-projection
};
const Transforms& GetTransforms();

// Three axes (the rows of the rotation) and a position.
struct AxisFrame {
    Vec3 x, y, z, position;
};

void SetProjectionMatrix(const Matrix44& m);
// Vertical field of view in radians; xFactor scales x only (the aspect);
// mirror flips the picture left to right.
void MakePerspective(f32 fov, f32 xFactor, f32 nearZ, f32 farZ, bool mirror);
void SetViewMatrix(const Matrix44& m);
// A left-handed look-at view; records the eye for the shaders.
void LookAt(const Vec3& eye, const Vec3& target, const Vec3& up);
// Orthographic camera with identity view and world. With adjust, a wide
// screen widens left and right by an eighth each, and a triple-head setting
// widens them again. UI units: (0, 1, 0, 0.75, -1, 1, true).
void SetOrtho(f32 left, f32 right, f32 top, f32 bottom, f32 nearZ, f32 farZ, bool adjust);
// The world transform; scale reaches only the shader side (the scaled world).
void SetWorldMatrix(const Matrix44& m, f32 scale);
void SetWorldFromAxes(const AxisFrame& frame, f32 scale);

// The matrices the operations above build, without setting anything.
Matrix44 PerspectiveMatrix(f32 fov, f32 xFactor, f32 nearZ, f32 farZ, bool mirror);
Matrix44 LookAtMatrix(const Vec3& eye, const Vec3& target, const Vec3& up);
// The orthographic projection of an already adjusted range on a screen of
// width x height pixels (0 leaves out the one-pixel stretch).
Matrix44 OrthoMatrix(f32 left, f32 right, f32 top, f32 bottom, f32 nearZ, f32 farZ, f32 width, f32 height);
// The range SetOrtho uses after its widescreen and triple-head adjustment.
void AdjustOrthoRange(f32* left, f32* right);

}  // namespace Render
