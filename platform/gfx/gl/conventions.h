// How the OpenGL backend keeps Direct3D's conventions.
//
// - Depth runs 0..1 in clip space (glClipControl with GL_ZERO_TO_ONE).
// - Row 0 of every framebuffer and texture is the top row: glClipControl's
//   GL_UPPER_LEFT origin flips y in the window transform, so Direct3D's
//   viewport and clear rectangles go to glViewport and glScissor unchanged and
//   glReadPixels returns rows top first. The window gets the frame flipped once
//   more when it is presented.
// - Facing is decided in clip space as Direct3D does: with GL_UPPER_LEFT the
//   GL winding test keeps its clip-space sense, Direct3D's front faces are
//   clockwise, so D3DCULL_CCW culls GL's back faces with glFrontFace(GL_CW).
// - Direct3D 9 samples pixel centres at whole coordinates, GL at half ones:
//   vertex programs add HalfPixelOffset(viewport) times w to the clip position.
//   The shift is a hair under half a pixel, so an edge through a row or
//   column of Direct3D pixel centres lies just above or left of GL's: the
//   pixels on a top or left edge are drawn and those on a bottom or right
//   edge are not, Direct3D's top-left rule, whatever GL's own tie rule is.
#pragma once

#include "platform/gfx/d3d_types.h"

namespace Gfx::Gl {

// GL internal format of a colour render-target format; 0 when not one.
u32 ColourFormat(D3DFORMAT format);
// GL internal format of a depth-stencil format, 0 when not one; *stencil tells
// whether it has a stencil part (attached as GL_DEPTH_STENCIL_ATTACHMENT).
u32 DepthFormat(D3DFORMAT format, bool* stencil);

struct CullMode {
    bool enabled;
    u32 face;  // GL_FRONT or GL_BACK, with glFrontFace(GL_CW)
};
CullMode CullFor(u32 d3dCull);

// Clip-space shift (to multiply by w) that moves geometry half a pixel right
// and down, so GL's pixel centres (at half coordinates) see it where
// Direct3D 9's (at whole coordinates) do.
struct Offset {
    f32 x, y;
};
Offset HalfPixelOffset(const D3DVIEWPORT9& viewport);
// The shift in pixels: half a pixel less 1/128 (far above the rasteriser's
// sub-pixel precision, far below what a texture lookup notices).
inline constexpr f32 kPixelCentreShift = 63.0f / 128.0f;

// The depth a viewport maps z = 1 to: its MaxZ, or MinZ and a thousandth
// when MaxZ is not above MinZ (Direct3D's devices draw an empty or turned
// round range that way, so MinZ = MaxZ = 0 still draws in front of
// everything cleared deeper than 0).
inline f32 ViewportDepthTop(const D3DVIEWPORT9& viewport) {
    const f32 least = viewport.MinZ + 0.001f;
    return viewport.MaxZ > least ? viewport.MaxZ : least;
}

}  // namespace Gfx::Gl
