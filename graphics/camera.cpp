/*
 * Keeps one shared set of transforms and passes each change to two readers: Direct3D's fixed
 * transforms and the shader constants. A setter stores its matrix, sends it to the device,
 * rebuilds the products that depend on it and marks the affected constant groups as out of date.
 * Camera and world may be set in either order, because each side recombines with the last value of
 * the other. The matrix builders are pure functions that the setters call.
 */
#include "graphics/camera.h"

#include <cmath>

#include "graphics/device.h"
#include "graphics/device_vars.h"
#include "graphics/shader_values.h"

namespace Render {

namespace {

// Starts with six identities, so the products already agree with their factors before anything is
// set.
Transforms MakeStart() {
    Transforms t;
    t.projection = t.view = t.viewProjection = t.world = t.scaledWorld = t.worldViewProjection = Matrix44::identity;
    return t;
}

Transforms g_transforms = MakeStart();

// Without a device only this step is skipped; the stored transforms and products are still
// updated.
void Send(D3DTRANSFORMSTATETYPE which, const Matrix44& m) {
    IDirect3DDevice9* device = Device::device;
    if (!device) return;
    D3DMATRIX d;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) d.m[i][j] = m.m[i][j];
    device->SetTransform(which, &d);
}

// A new camera reaches what the shaders read at once, not only at the next
// world transform.
void CameraChanged() {
    // The view-projection must be rebuilt first, as the second product reads it.
    Transforms& t = g_transforms;
    Matrix44::Multiply(t.viewProjection, t.view, t.projection);
    Matrix44::Multiply(t.worldViewProjection, t.scaledWorld, t.viewProjection);
    InvalidateConstants(kGroupViewAxis | kGroupMatrix | kGroupFog);
}

}  // namespace

const Transforms& GetTransforms() { return g_transforms; }

Matrix44 PerspectiveMatrix(f32 fov, f32 xFactor, f32 nearZ, f32 farZ, bool mirror) {
    // The cotangent of half the angle: 1 for 90 degrees. The angle must not be 0, nor farZ equal
    // nearZ.
    const f32 c = std::cos(fov * 0.5f) / std::sin(fov * 0.5f);
    const f32 q = farZ / (farZ - nearZ);
    Matrix44 m{};
    m.m[0][0] = mirror ? -(c * xFactor) : c * xFactor;
    m.m[1][1] = c;
    // Maps nearZ to depth 0 and farZ to 1 after the divide by w. With 1 and 101, q is 1.01, and z
    // = 101 gives (102.01 - 1.01) / 101 = 1.
    m.m[2][2] = q;
    m.m[2][3] = 1.0f;
    m.m[3][2] = -q * nearZ;
    return m;
}

// Eye and target must differ and up must not be parallel to the view direction, or an axis has
// zero length.
Matrix44 LookAtMatrix(const Vec3& eye, const Vec3& target, const Vec3& up) {
    Vec3 z, x, y, t;
    Vec3::Normalize(z, target - eye);
    Vec3::Cross(t, up, z);
    Vec3::Normalize(x, t);
    Vec3::Cross(t, z, x);
    Vec3::Normalize(y, t);
    Matrix44 m{};
    const Vec3 axes[3] = {x, y, z};
    for (int c = 0; c < 3; ++c) {
        m.m[0][c] = axes[c].x;
        m.m[1][c] = axes[c].y;
        m.m[2][c] = axes[c].z;
        m.m[3][c] = -Vec3::Dot(axes[c], eye);
    }
    m.m[3][3] = 1.0f;
    return m;
}

Matrix44 OrthoMatrix(f32 left, f32 right, f32 top, f32 bottom, f32 nearZ, f32 farZ, f32 width, f32 height) {
    // The one-pixel stretch makes pixel edges meet texel centres.
    const f32 sx = width > 0.0f ? 2.0f + 2.0f / width : 2.0f;
    // For x from 0 to 1 on 800 pixels, the scale is 2.0025 and the edges land at -1.00125 and
    // 1.00125, half a pixel outside.
    const f32 sy = height > 0.0f ? 2.0f + 2.0f / height : 2.0f;
    Matrix44 m{};
    m.m[0][0] = sx / (right - left);
    m.m[1][1] = sy / (top - bottom);
    m.m[2][2] = 1.0f / (farZ - nearZ);
    m.m[3][0] = -(left + right) * m.m[0][0] / 2.0f;
    m.m[3][1] = -(top + bottom) * m.m[1][1] / 2.0f;
    m.m[3][2] = -nearZ * m.m[2][2];
    m.m[3][3] = 1.0f;
    return m;
}

void AdjustOrthoRange(f32* left, f32* right) {
    if (Vmode::current.widescreen.Get()) {
        const f32 w = *right - *left;
        *left -= w / 8.0f;
        *right += w / 8.0f;
    }
    // Works on the range already widened above: 0 to 1 becomes -0.125 to 1.125, then -1.375 to
    // 2.37875.
    if (Vmode::triplehead.Get() != 1.0f) {
        const f32 w = *right - *left;
        *left -= w;
        *right += 1.003f * w;
    }
}

void SetProjectionMatrix(const Matrix44& m) {
    g_transforms.projection = m;
    Send(D3DTS_PROJECTION, m);
    CameraChanged();
}

void MakePerspective(f32 fov, f32 xFactor, f32 nearZ, f32 farZ, bool mirror) {
    SetProjectionMatrix(PerspectiveMatrix(fov, xFactor, nearZ, farZ, mirror));
}

void SetViewMatrix(const Matrix44& m) {
    g_transforms.view = m;
    Send(D3DTS_VIEW, m);
    CameraChanged();
}

void LookAt(const Vec3& eye, const Vec3& target, const Vec3& up) {
    SetViewMatrix(LookAtMatrix(eye, target, up));
    // Only LookAt records the eye; SetViewMatrix alone leaves the previous one.
    shaderValues.eyePosition = eye;
    InvalidateConstants(kGroupEye | kGroupViewAxis);
}

void SetOrtho(f32 left, f32 right, f32 top, f32 bottom, f32 nearZ, f32 farZ, bool adjust) {
    if (adjust) AdjustOrthoRange(&left, &right);
    const f32 width = f32(Device::presentParams.BackBufferWidth);
    const f32 height = f32(Device::presentParams.BackBufferHeight);
    g_transforms.view = Matrix44::identity;
    g_transforms.projection = OrthoMatrix(left, right, top, bottom, nearZ, farZ, width, height);
    Matrix44::Multiply(g_transforms.viewProjection, g_transforms.view, g_transforms.projection);
    Send(D3DTS_PROJECTION, g_transforms.projection);
    Send(D3DTS_VIEW, g_transforms.view);
    InvalidateConstants(kGroupViewAxis);
    // Replaces the world transform too, and rebuilds the last product from the view-projection
    // above.
    SetWorldMatrix(Matrix44::identity, 1.0f);
}

void SetWorldMatrix(const Matrix44& m, f32 scale) {
    Send(D3DTS_WORLD, m);
    Transforms& t = g_transforms;
    t.world = m;
    // Scales the axes but not the position; Direct3D received the unscaled matrix.
    t.scaledWorld = m;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) t.scaledWorld.m[r][c] *= scale;
    Matrix44::Multiply(t.worldViewProjection, t.scaledWorld, t.viewProjection);
    shaderValues.worldScale = scale;
    InvalidateConstants(kGroupSun | kGroupMatrix | kGroupFog | kGroupRadiosity | kGroupReflection);
}

void SetWorldFromAxes(const AxisFrame& frame, f32 scale) {
    Matrix44 m{};
    const Vec3 rows[4] = {frame.x, frame.y, frame.z, frame.position};
    for (int r = 0; r < 4; ++r) {
        m.m[r][0] = rows[r].x;
        m.m[r][1] = rows[r].y;
        m.m[r][2] = rows[r].z;
    }
    m.m[3][3] = 1.0f;
    SetWorldMatrix(m, scale);
}

}  // namespace Render
