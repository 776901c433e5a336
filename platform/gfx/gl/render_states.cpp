/*
 * Maps Direct3D render states to a plain GL state record, then sends GL just what changed.
 * Translation reads the device state and the traits of the bound targets and makes no GL calls.
 * Groups that are switched off get fixed values, so leftovers in their unused states do not count
 * as a change. Applying compares the new record with the last one sent, group by group, and then
 * stores it. Two flags force a resend: one covers everything, the other just the depth, colour and
 * stencil write masks.
 */
#include "platform/gfx/gl/render_states.h"

#include "platform/gfx/gl/conventions.h"

#include <bit>
#include <cmath>

namespace Gfx::Gl {

// Values outside the enum's range, 0 included, become GL_ALWAYS, so such a comparison passes
// everything.
GLenum CompareFunction(u32 d3dCmp) {
    // NEVER..ALWAYS run in the same order in both.
    if (d3dCmp < D3DCMP_NEVER || d3dCmp > D3DCMP_ALWAYS) return GL_ALWAYS;
    // D3DCMP_LESSEQUAL is 4, three past NEVER, and GL_NEVER + 3 is GL_LEQUAL.
    return GL_NEVER + (d3dCmp - D3DCMP_NEVER);
}

GLenum BlendFactor(u32 b, bool destinationHasAlpha) {
    switch (b) {
        case D3DBLEND_ZERO: return GL_ZERO;
        case D3DBLEND_ONE: return GL_ONE;
        case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
        case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
        case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
        case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
        // A target without alpha reads as opaque.
        case D3DBLEND_DESTALPHA: return destinationHasAlpha ? GL_DST_ALPHA : GL_ONE;
        // With destination alpha taken as 1, its inverse is 0.
        case D3DBLEND_INVDESTALPHA: return destinationHasAlpha ? GL_ONE_MINUS_DST_ALPHA : GL_ZERO;
        case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
        case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
        case D3DBLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
        // The constant is the blend factor colour that Apply hands to BlendColor. Used as an alpha
        // factor, GL_CONSTANT_COLOR takes the constant's alpha, so one mapping serves both
        // channels.
        case D3DBLEND_BLENDFACTOR: return GL_CONSTANT_COLOR;
        case D3DBLEND_INVBLENDFACTOR: return GL_ONE_MINUS_CONSTANT_COLOR;
        default: return GL_ONE;
    }
}

GLenum BlendOperation(u32 op) {
    switch (op) {
        case D3DBLENDOP_SUBTRACT: return GL_FUNC_SUBTRACT;
        case D3DBLENDOP_REVSUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
        case D3DBLENDOP_MIN: return GL_MIN;
        case D3DBLENDOP_MAX: return GL_MAX;
        default: return GL_FUNC_ADD;
    }
}

GLenum StencilOperation(u32 op) {
    switch (op) {
        case D3DSTENCILOP_ZERO: return GL_ZERO;
        case D3DSTENCILOP_REPLACE: return GL_REPLACE;
        // The names cross over: GL_INCR and GL_DECR clamp at the ends of the range, while
        // Direct3D's plain INCR and DECR wrap and need the _WRAP forms.
        case D3DSTENCILOP_INCRSAT: return GL_INCR;
        case D3DSTENCILOP_DECRSAT: return GL_DECR;
        case D3DSTENCILOP_INVERT: return GL_INVERT;
        case D3DSTENCILOP_INCR: return GL_INCR_WRAP;
        case D3DSTENCILOP_DECR: return GL_DECR_WRAP;
        default: return GL_KEEP;
    }
}

GlRenderState TranslateRenderStates(const DeviceState& state, const TargetTraits& t) {
    const auto& r = state.render;
    GlRenderState g{};
    CullMode cull = CullFor(r[D3DRS_CULLMODE]);
    g.cull = {cull.enabled ? GLboolean(GL_TRUE) : GLboolean(GL_FALSE), cull.face};
    g.polygonMode = r[D3DRS_FILLMODE] == D3DFILL_POINT       ? GL_POINT
                    : r[D3DRS_FILLMODE] == D3DFILL_WIREFRAME ? GL_LINE
                                                             : GL_FILL;
    // Every value but D3DZB_FALSE turns the test on, D3DZB_USEW included. Without a depth surface
    // the test and depth writes are both off, whatever the states say.
    const bool depth = t.depth && r[D3DRS_ZENABLE] != D3DZB_FALSE;
    g.depth = {depth ? GLboolean(GL_TRUE) : GLboolean(GL_FALSE),
               depth && r[D3DRS_ZWRITEENABLE] ? GLboolean(GL_TRUE) : GLboolean(GL_FALSE),
               depth ? CompareFunction(r[D3DRS_ZFUNC]) : GLenum(GL_ALWAYS)};
    // Direct3D 9 adds SLOPESCALEDEPTHBIAS times the primitive's steepest
    // depth change a pixel (and DEPTHBIAS, which the programs add).
    const f32 slope = std::bit_cast<f32>(r[D3DRS_SLOPESCALEDEPTHBIAS]);
    // The state holds the bits of a float: 0x3F800000 is a factor of 1.0. Infinities and NaN
    // become 0, which means no offset. A NaN kept here would also never equal itself, so Apply
    // would resend the offset at every draw.
    g.depthSlopeBias = std::isfinite(slope) ? slope : 0.0f;
    if (r[D3DRS_ALPHABLENDENABLE]) {
        g.blend.enabled = GL_TRUE;
        // Copies, because a "both" source factor replaces the destination factor too, whatever
        // D3DRS_DESTBLEND holds.
        u32 src = r[D3DRS_SRCBLEND], dst = r[D3DRS_DESTBLEND];
        // The "both" factors set the destination from the source.
        if (src == D3DBLEND_BOTHSRCALPHA) {
            src = D3DBLEND_SRCALPHA;
            dst = D3DBLEND_INVSRCALPHA;
        } else if (src == D3DBLEND_BOTHINVSRCALPHA) {
            src = D3DBLEND_INVSRCALPHA;
            dst = D3DBLEND_SRCALPHA;
        }
        g.blend.srcColour = BlendFactor(src, t.colourAlpha);
        g.blend.dstColour = BlendFactor(dst, t.colourAlpha);
        g.blend.opColour = BlendOperation(r[D3DRS_BLENDOP]);
        if (r[D3DRS_SEPARATEALPHABLENDENABLE]) {
            g.blend.srcAlpha = BlendFactor(r[D3DRS_SRCBLENDALPHA], t.colourAlpha);
            g.blend.dstAlpha = BlendFactor(r[D3DRS_DESTBLENDALPHA], t.colourAlpha);
            g.blend.opAlpha = BlendOperation(r[D3DRS_BLENDOPALPHA]);
        } else {
            // Without separate alpha the colour factors serve alpha as well. They are copied after
            // the "both" factors have been resolved, so alpha gets the resolved pair too.
            g.blend.srcAlpha = g.blend.srcColour;
            g.blend.dstAlpha = g.blend.dstColour;
            g.blend.opAlpha = g.blend.opColour;
        }
        g.blend.factor = r[D3DRS_BLENDFACTOR];
    } else {
        // Any two states with blending off compare equal, so changes to unused factors cost no GL
        // calls.
        g.blend = {GL_FALSE, GL_ONE, GL_ZERO, GL_ONE, GL_ZERO, GL_FUNC_ADD, GL_FUNC_ADD, 0xFFFFFFFF};
    }
    // Bits 0 to 3 are red, green, blue and alpha: a mask of 7 writes colour and leaves alpha
    // alone.
    const u32 mask = r[D3DRS_COLORWRITEENABLE];
    g.colourMask = {(mask & 1) ? GLboolean(GL_TRUE) : GLboolean(GL_FALSE),
                    (mask & 2) ? GLboolean(GL_TRUE) : GLboolean(GL_FALSE),
                    (mask & 4) ? GLboolean(GL_TRUE) : GLboolean(GL_FALSE),
                    (mask & 8) ? GLboolean(GL_TRUE) : GLboolean(GL_FALSE)};
    if (t.stencil && r[D3DRS_STENCILENABLE]) {
        g.stencil.enabled = GL_TRUE;
        // The reference and both masks are cut to eight bits, so 0x1FF becomes 0xFF.
        const GLint ref = static_cast<GLint>(r[D3DRS_STENCILREF] & 0xFF);
        const GLuint readMask = r[D3DRS_STENCILMASK] & 0xFF;
        // Direct3D's front faces are GL's front faces here (see conventions.h);
        // the counter-clockwise set is the back faces' in two-sided mode.
        g.stencil.front = {CompareFunction(r[D3DRS_STENCILFUNC]), ref, readMask,
                           StencilOperation(r[D3DRS_STENCILFAIL]), StencilOperation(r[D3DRS_STENCILZFAIL]),
                           StencilOperation(r[D3DRS_STENCILPASS])};
        if (r[D3DRS_TWOSIDEDSTENCILMODE]) {
            g.stencil.back = {CompareFunction(r[D3DRS_CCW_STENCILFUNC]), ref, readMask,
                              StencilOperation(r[D3DRS_CCW_STENCILFAIL]),
                              StencilOperation(r[D3DRS_CCW_STENCILZFAIL]),
                              StencilOperation(r[D3DRS_CCW_STENCILPASS])};
        } else {
            // One-sided mode uses a single set for both faces. GL keeps them apart, so the back
            // must be filled in as well or it would hold other values.
            g.stencil.back = g.stencil.front;
        }
        // One write mask for both faces, in two-sided mode too.
        g.stencil.writeMask = r[D3DRS_STENCILWRITEMASK] & 0xFF;
    } else {
        GlRenderState::StencilFace off{GL_ALWAYS, 0, 0xFF, GL_KEEP, GL_KEEP, GL_KEEP};
        g.stencil = {GL_FALSE, off, off, 0xFF};
    }
    g.dither = r[D3DRS_DITHERENABLE] ? GL_TRUE : GL_FALSE;
    g.multisample = r[D3DRS_MULTISAMPLEANTIALIAS] ? GL_TRUE : GL_FALSE;
    return g;
}

namespace {

void Switch(const Functions& gl, GLenum cap, GLboolean on) {
    if (on) gl.Enable(cap); else gl.Disable(cap);
}

}  // namespace

// Compares with the record of the previous call, so it is right only while other code leaves these
// GL states alone or reports its changes through Invalidate or MasksChanged. The first call sends
// everything.
void RenderStateCache::Apply(const Functions& gl, const GlRenderState& w) {
    GlRenderState& a = applied_;
    const bool all = !valid_;
    // The write masks have their own flag, so a clear that changed them does not force the other
    // groups to be sent again.
    const bool masks = all || !masksValid_;
    if (all || !(w.cull == a.cull)) {
        Switch(gl, GL_CULL_FACE, w.cull.enabled);
        gl.CullFace(w.cull.face);
    }
    if (all || w.polygonMode != a.polygonMode) gl.PolygonMode(GL_FRONT_AND_BACK, w.polygonMode);
    if (all || w.depth.test != a.depth.test) Switch(gl, GL_DEPTH_TEST, w.depth.test);
    if (all || w.depth.func != a.depth.func) gl.DepthFunc(w.depth.func);
    if (masks || w.depth.write != a.depth.write) gl.DepthMask(w.depth.write);
    if (all || w.depthSlopeBias != a.depthSlopeBias) {
        // Points and lines of the point and wireframe fill modes are biased too.
        const GLboolean on = w.depthSlopeBias != 0.0f;
        // GL has a separate offset switch for each polygon mode. Setting all three together means
        // a later change of fill mode needs no work here.
        Switch(gl, GL_POLYGON_OFFSET_FILL, on);
        Switch(gl, GL_POLYGON_OFFSET_LINE, on);
        Switch(gl, GL_POLYGON_OFFSET_POINT, on);
        // The second argument is GL's constant offset, left at 0 because the programs add that
        // part.
        gl.PolygonOffset(w.depthSlopeBias, 0.0f);
    }
    if (all || !(w.blend == a.blend)) {
        Switch(gl, GL_BLEND, w.blend.enabled);
        gl.BlendFuncSeparate(w.blend.srcColour, w.blend.dstColour, w.blend.srcAlpha, w.blend.dstAlpha);
        gl.BlendEquationSeparate(w.blend.opColour, w.blend.opAlpha);
        // The factor is packed as ARGB, alpha in the top byte: 0x80FF0000 gives red 1, green and
        // blue 0, and alpha 128/255, about 0.5.
        const u32 f = w.blend.factor;
        gl.BlendColor(static_cast<f32>((f >> 16) & 0xFF) / 255.0f, static_cast<f32>((f >> 8) & 0xFF) / 255.0f,
                      static_cast<f32>(f & 0xFF) / 255.0f, static_cast<f32>(f >> 24) / 255.0f);
    }
    if (masks || !(w.colourMask == a.colourMask)) {
        gl.ColorMask(w.colourMask.r, w.colourMask.g, w.colourMask.b, w.colourMask.a);
    }
    if (all || !(w.stencil == a.stencil)) {
        Switch(gl, GL_STENCIL_TEST, w.stencil.enabled);
        const auto& f = w.stencil.front;
        const auto& b = w.stencil.back;
        gl.StencilFuncSeparate(GL_FRONT, f.func, f.ref, f.mask);
        gl.StencilOpSeparate(GL_FRONT, f.fail, f.depthFail, f.pass);
        gl.StencilFuncSeparate(GL_BACK, b.func, b.ref, b.mask);
        gl.StencilOpSeparate(GL_BACK, b.fail, b.depthFail, b.pass);
    }
    // Sent apart from the stencil group because a clear can change the mask while the rest of the
    // group still matches. StencilMask sets both faces.
    if (masks || w.stencil.writeMask != a.stencil.writeMask) gl.StencilMask(w.stencil.writeMask);
    if (all || w.dither != a.dither) Switch(gl, GL_DITHER, w.dither);
    if (all || w.multisample != a.multisample) Switch(gl, GL_MULTISAMPLE, w.multisample);
    // Must come after the last comparison: `a` refers to applied_, so storing earlier would make
    // the remaining groups look unchanged.
    applied_ = w;
    valid_ = true;
    masksValid_ = true;
}

}  // namespace Gfx::Gl
