// Direct3D render states onto GL: culling, fill mode, depth, slope-scaled
// depth bias, blending, colour write mask, stencil, dither and multisampling. The last state sent
// to GL is kept, and a draw sends only the groups that differ.
#pragma once

#include "platform/gfx/cpu/base_device.h"
#include "platform/gfx/gl/gl_functions.h"

namespace Gfx::Gl {

// What the current targets have, which changes how some states map.
struct TargetTraits {
    bool depth = false;      // a depth surface is bound
    bool stencil = false;    // and it has a stencil part
    bool colourAlpha = true; // the colour target stores alpha (X8R8G8B8 does not)
};

struct GlRenderState {
    struct Cull {
        GLboolean enabled;
        GLenum face;
        bool operator==(const Cull&) const = default;
    } cull;
    GLenum polygonMode;
    struct Depth {
        GLboolean test, write;
        GLenum func;
        bool operator==(const Depth&) const = default;
    } depth;
    // glPolygonOffset's factor for the slope-scaled depth bias; 0 switches
    // the offset off. (The constant bias is added by the programs, exactly,
    // where GL's offset units are the implementation's own.)
    f32 depthSlopeBias;
    struct Blend {
        GLboolean enabled;
        GLenum srcColour, dstColour, srcAlpha, dstAlpha, opColour, opAlpha;
        u32 factor;
        bool operator==(const Blend&) const = default;
    } blend;
    struct ColourMask {
        GLboolean r, g, b, a;
        bool operator==(const ColourMask&) const = default;
    } colourMask;
    struct StencilFace {
        GLenum func;
        GLint ref;
        GLuint mask;
        GLenum fail, depthFail, pass;
        bool operator==(const StencilFace&) const = default;
    };
    struct Stencil {
        GLboolean enabled;
        StencilFace front, back;
        GLuint writeMask;
        bool operator==(const Stencil&) const = default;
    } stencil;
    GLboolean dither;
    GLboolean multisample;
};

// The GL state a device's render states ask for.
GlRenderState TranslateRenderStates(const DeviceState& state, const TargetTraits& targets);

class RenderStateCache {
public:
    // Sends the groups of `wanted` that differ from what GL has.
    void Apply(const Functions& gl, const GlRenderState& wanted);
    // Forget what GL has (after code that set GL state behind the cache).
    void Invalidate() { valid_ = false; }
    // A clear turned the write masks on and the scissor test off.
    void MasksChanged() { masksValid_ = false; }

private:
    GlRenderState applied_{};
    bool valid_ = false;
    bool masksValid_ = false;
};

// Direct3D comparison, blend and stencil values in GL terms.
GLenum CompareFunction(u32 d3dCmp);
GLenum BlendFactor(u32 d3dBlend, bool destinationHasAlpha);
GLenum BlendOperation(u32 d3dOp);
GLenum StencilOperation(u32 d3dOp);

}  // namespace Gfx::Gl
