#include "platform/gfx/gl/conventions.h"

#include "platform/gfx/gl/gl_functions.h"

namespace Gfx::Gl {

u32 ColourFormat(D3DFORMAT format) {
    switch (format) {
        case D3DFMT_A8R8G8B8: case D3DFMT_X8R8G8B8: return GL_RGBA8;
        case D3DFMT_R8G8B8: return GL_RGB8;
        case D3DFMT_R5G6B5: return GL_RGB565;
        case D3DFMT_X1R5G5B5: case D3DFMT_A1R5G5B5: return GL_RGB5_A1;
        case D3DFMT_A4R4G4B4: return GL_RGBA4;
        default: return 0;
    }
}

u32 DepthFormat(D3DFORMAT format, bool* stencil) {
    *stencil = false;
    switch (format) {
        case D3DFMT_D16: case D3DFMT_D16_LOCKABLE: return GL_DEPTH_COMPONENT16;
        case D3DFMT_D24X8: return GL_DEPTH_COMPONENT24;
        case D3DFMT_D32: return GL_DEPTH_COMPONENT32;
        case D3DFMT_D24S8: case D3DFMT_D24X4S4: case D3DFMT_D15S1:
            *stencil = true;
            return GL_DEPTH24_STENCIL8;
        default: return 0;
    }
}

CullMode CullFor(u32 d3dCull) {
    switch (d3dCull) {
        case D3DCULL_CW: return {true, GL_FRONT};
        case D3DCULL_CCW: return {true, GL_BACK};
        default: return {false, GL_BACK};
    }
}

Offset HalfPixelOffset(const D3DVIEWPORT9& viewport) {
    f32 w = viewport.Width ? static_cast<f32>(viewport.Width) : 1.0f;
    f32 h = viewport.Height ? static_cast<f32>(viewport.Height) : 1.0f;
    // A Direct3D 9 pixel's centre is its whole coordinate, so geometry lands
    // on the pixel grid as GL geometry (nearly) half a pixel further right
    // and down does: a pixel right is +2/w in clip x; down is -2/h in clip y
    // (clip +y is the top row).
    return {2.0f * kPixelCentreShift / w, -2.0f * kPixelCentreShift / h};
}

}  // namespace Gfx::Gl
