// Render targets of the OpenGL device: render-target textures (drawn into,
// then sampled), render-target and depth-stencil surfaces of their own, and
// the framebuffer that puts the current pair together. The back buffer with
// its own depth surface keeps the swap chain's framebuffer.
#include <algorithm>

#include "platform/gfx/formats.h"
#include "platform/gfx/gl/conventions.h"
#include "platform/gfx/gl/gl_device.h"
#include "platform/gfx/gl/gl_name.h"
#include "platform/gfx/gl/program_cache.h"
#include "platform/gfx/gl/texture_formats.h"

namespace Gfx::Gl {

GLuint GlDevice::TargetTexture(CpuTexture* texture) {
    if (auto* name = static_cast<GlName*>(texture->backend.get())) return name->id();
    const Functions& g = gl();
    const TextureFormat f = TextureFormatFor(texture->Format());
    if (!f.internal || f.compressed) return 0;
    const CpuSurface* top = texture->Level(0);
    const u32 width = top->Desc().Width, height = top->Desc().Height;
    const bool autoMips = (texture->Usage() & D3DUSAGE_AUTOGENMIPMAP) && texture->GetLevelCount() == 1;
    const u32 chain = autoMips ? FullMipCount(width, height) : texture->GetLevelCount();
    GLuint id = 0;
    g.GenTextures(1, &id);
    texture->backend = std::make_unique<GlName>(shared_, GlName::kTexture, id);
    // Made on unit 0; the draw code's record of that unit follows.
    g.ActiveTexture(GL_TEXTURE0);
    g.BindTexture(GL_TEXTURE_2D, id);
    units_[0].target = GL_TEXTURE_2D;
    units_[0].texture = id;
    g.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    g.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(chain - 1));
    if (f.swizzled) g.TexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, f.swizzle);
    for (u32 level = 0; level < chain; ++level) {
        const GLsizei w = static_cast<GLsizei>(std::max<u32>(width >> level, 1));
        const GLsizei h = static_cast<GLsizei>(std::max<u32>(height >> level, 1));
        g.TexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), static_cast<GLint>(f.internal), w, h, 0, f.format,
                     f.type, nullptr);
        if (CpuSurface* s = texture->Level(level)) s->dirty = false;
    }
    texture->anyDirty = false;
    return id;
}

namespace {

// A level drawn from the one above: a triangle over the whole target (the
// draw's first vertex, 3 x the level above, says which level that is), each
// pixel the linear filter's sample at the corner its four texels share,
// which is what GL's own mipmap generation computes.
constexpr const char* kLevelVertex = R"(#version 450 core
flat out int above;
void main() {
    above = gl_VertexID / 3;
    const int corner = gl_VertexID % 3;
    gl_Position = vec4(float((corner & 1) << 2) - 1.0, float((corner & 2) << 1) - 1.0, 0.0, 1.0);
}
)";
constexpr const char* kLevelFragment = R"(#version 450 core
layout(binding = 0) uniform sampler2D levels;
flat in int above;
out vec4 colour;
void main() {
    colour = textureLod(levels, gl_FragCoord.xy * 2.0 / vec2(textureSize(levels, above)), float(above));
}
)";

// Render states that let a level's pixels through as they are drawn.
GlRenderState PlainCopyStates() {
    GlRenderState s{};
    s.cull = {GL_FALSE, GL_BACK};
    s.polygonMode = GL_FILL;
    s.depth = {GL_FALSE, GL_FALSE, GL_ALWAYS};
    s.depthSlopeBias = 0.0f;
    s.blend = {GL_FALSE, GL_ONE, GL_ZERO, GL_ONE, GL_ZERO, GL_FUNC_ADD, GL_FUNC_ADD, 0};
    s.colourMask = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    const GlRenderState::StencilFace face{GL_ALWAYS, 0, 0xFFFFFFFFu, GL_KEEP, GL_KEEP, GL_KEEP};
    s.stencil = {GL_FALSE, face, face, 0xFFFFFFFFu};
    s.dither = GL_FALSE;
    s.multisample = GL_FALSE;
    return s;
}

}  // namespace

void GlDevice::DrawTargetLevels(CpuTexture* texture, GLuint id, u32 unit) {
    // Each level is drawn from the one above. glGenerateMipmap and
    // glBlitFramebuffer wait on Mesa's llvmpipe until the rasteriser has
    // finished every draw queued before them (the frame so far, and what was
    // left of the frame before); a draw is queued like any other, and this
    // thread goes on making the frame meanwhile.
    const Functions& g = gl();
    if (!levelTried_) {
        // Made once; without it (a GL that refuses the program) GL makes the levels.
        levelTried_ = true;
        std::string error;
        levelProgram_ = LinkProgram(g, kLevelVertex, kLevelFragment, &error);
        if (!levelProgram_) return DrawTargetLevels(texture, id, unit);
        g.GenVertexArrays(1, &levelVao_);
        g.GenSamplers(1, &levelSampler_);
        g.SamplerParameteri(levelSampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        g.SamplerParameteri(levelSampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        g.SamplerParameteri(levelSampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        g.SamplerParameteri(levelSampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    if (!levelProgram_) {
        g.ActiveTexture(GL_TEXTURE0 + unit);
        g.GenerateMipmap(GL_TEXTURE_2D);
        return;
    }
    const CpuSurface* top = texture->Level(0);
    const u32 width = top->Desc().Width, height = top->Desc().Height;
    const u32 chain = FullMipCount(width, height);
    if (!blitFbo_[0]) g.GenFramebuffers(2, blitFbo_);
    g.BindFramebuffer(GL_FRAMEBUFFER, blitFbo_[1]);
    renderStates_.Apply(g, PlainCopyStates());
    g.UseProgram(levelProgram_);
    currentProgram_ = levelProgram_;
    g.BindVertexArray(levelVao_);
    const TextureUnit first = units_[0];
    g.ActiveTexture(GL_TEXTURE0);
    g.BindTexture(GL_TEXTURE_2D, id);
    g.BindSampler(0, levelSampler_);
    for (u32 level = 1; level < chain; ++level) {
        // The program reads only the level above the one drawn.
        g.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, id, static_cast<GLint>(level));
        g.Viewport(0, 0, static_cast<GLsizei>(std::max<u32>(width >> level, 1)),
                   static_cast<GLsizei>(std::max<u32>(height >> level, 1)));
        g.DrawArrays(GL_TRIANGLES, static_cast<GLint>(3 * (level - 1)), 3);
    }
    // The framebuffer does not keep the texture: it is sampled next.
    g.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    g.BindSampler(0, samplers_[0]);
    g.BindVertexArray(vao_);
    // Unit 0 gets back what it held, the texture its own unit; the draw's
    // state and viewport come back to the current target's.
    if (unit != 0 && first.target) g.BindTexture(first.target, first.texture);
    if (unit != 0) units_[0] = first;
    g.ActiveTexture(GL_TEXTURE0 + unit);
    g.BindTexture(GL_TEXTURE_2D, id);
    units_[unit].target = GL_TEXTURE_2D;
    units_[unit].texture = id;
    BackendTargetsChanged();
}

GLuint GlDevice::SurfaceRenderbuffer(CpuSurface* surface, bool depth) {
    if (auto* name = static_cast<GlName*>(surface->backend.get())) return name->id();
    const D3DSURFACE_DESC& d = surface->Desc();
    bool stencil = false;
    const u32 format = depth ? DepthFormat(d.Format, &stencil) : ColourFormat(d.Format);
    if (!format) return 0;
    const Functions& g = gl();
    GLuint id = 0;
    g.GenRenderbuffers(1, &id);
    g.BindRenderbuffer(GL_RENDERBUFFER, id);
    GLsizei samples = 0;
    if (d.MultiSampleType == D3DMULTISAMPLE_NONMASKABLE) {
        samples = 4;
    } else if (d.MultiSampleType >= 2) {
        samples = static_cast<GLsizei>(d.MultiSampleType);
    }
    const GLsizei w = static_cast<GLsizei>(d.Width), h = static_cast<GLsizei>(d.Height);
    if (samples > 0) {
        g.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, w, h);
    } else {
        g.RenderbufferStorage(GL_RENDERBUFFER, format, w, h);
    }
    surface->backend = std::make_unique<GlName>(shared_, GlName::kRenderbuffer, id);
    return id;
}

bool GlDevice::AttachColour(GLenum binding, CpuSurface* colour, BackendObject** autoMips) {
    // The back buffer's storage, a level of a render-target texture, or a
    // surface's own storage.
    const Functions& g = gl();
    *autoMips = nullptr;
    g.FramebufferRenderbuffer(binding, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, 0);
    if (colour == BackBuffer()) {
        if (backIsTexture_) {
            g.FramebufferTexture2D(binding, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, backColour_, 0);
        } else {
            g.FramebufferRenderbuffer(binding, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, backColour_);
        }
        return backColour_ != 0;
    }
    if (auto* texture = dynamic_cast<CpuTexture*>(colour->Container())) {
        u32 level = 0;
        while (level < texture->GetLevelCount() && texture->Level(level) != colour) ++level;
        const GLuint id = (texture->Usage() & D3DUSAGE_RENDERTARGET) ? TargetTexture(texture) : 0;
        if (!id || level >= texture->GetLevelCount()) return false;
        g.FramebufferTexture2D(binding, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, id, static_cast<GLint>(level));
        const bool mips = (texture->Usage() & D3DUSAGE_AUTOGENMIPMAP) && texture->GetLevelCount() == 1;
        if (mips) *autoMips = texture->backend.get();
        return true;
    }
    if (colour->Container() || !(colour->Desc().Usage & D3DUSAGE_RENDERTARGET)) return false;
    const GLuint id = SurfaceRenderbuffer(colour, false);
    if (id) g.FramebufferRenderbuffer(binding, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, id);
    return id != 0;
}

bool GlDevice::OnCard(CpuSurface* s) const {
    if (!s) return false;
    if (s == BackBuffer()) return true;
    if (auto* texture = dynamic_cast<CpuTexture*>(s->Container())) return (texture->Usage() & D3DUSAGE_RENDERTARGET) != 0;
    return !s->Container() && (s->Desc().Usage & D3DUSAGE_RENDERTARGET);
}

HRESULT GlDevice::StretchRect(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* dest,
                              const RECT* destRect, D3DTEXTUREFILTERTYPE filter) {
    // The shared body checks the call and copies the memory copies; surfaces
    // drawn on the card are copied there.
    HRESULT hr = BaseDevice::StretchRect(source, sourceRect, dest, destRect, filter);
    auto* s = dynamic_cast<CpuSurface*>(source);
    auto* d = dynamic_cast<CpuSurface*>(dest);
    if (FAILED(hr) || !OnCard(s) || !OnCard(d)) return hr;
    MakeCurrent();
    const Functions& g = gl();
    if (!blitFbo_[0]) g.GenFramebuffers(2, blitFbo_);
    BackendObject* ignored = nullptr;
    BackendObject* autoMips = nullptr;
    g.BindFramebuffer(GL_READ_FRAMEBUFFER, blitFbo_[0]);
    g.BindFramebuffer(GL_DRAW_FRAMEBUFFER, blitFbo_[1]);
    const bool ok = AttachColour(GL_READ_FRAMEBUFFER, s, &ignored) && AttachColour(GL_DRAW_FRAMEBUFFER, d, &autoMips);
    if (ok && g.CheckFramebufferStatus(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE &&
        g.CheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
        const RECT sr = sourceRect ? *sourceRect
                                   : RECT{0, 0, static_cast<i32>(s->Desc().Width), static_cast<i32>(s->Desc().Height)};
        const RECT dr = destRect ? *destRect
                                 : RECT{0, 0, static_cast<i32>(d->Desc().Width), static_cast<i32>(d->Desc().Height)};
        // Row 0 is the top row of every framebuffer here, so the rectangles go as they are.
        g.Disable(GL_SCISSOR_TEST);
        renderStates_.Invalidate();
        g.BlitFramebuffer(sr.left, sr.top, sr.right, sr.bottom, dr.left, dr.top, dr.right, dr.bottom,
                          GL_COLOR_BUFFER_BIT, filter == D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST);
        if (autoMips) static_cast<GlName*>(autoMips)->mipsStale = true;
    } else {
        hr = D3DERR_INVALIDCALL;
    }
    BindTargetFramebuffer();
    return hr;
}

bool GlDevice::AttachTargets() {
    CpuSurface* colour = CurrentTarget();
    CpuSurface* depth = CurrentDepth();
    // A viewport change keeps the pair: nothing to attach again. (A pair's
    // surfaces are held while bound, so equal pointers are the same surfaces.)
    if (target_.fbo && colour == target_.colour && depth == target_.depth) return target_.onCard;
    target_ = Target{};
    target_.colour = colour;
    target_.depth = depth;
    if (!colour || !backFbo_) return false;
    const Functions& g = gl();
    target_.traits.colourAlpha = DescribeFormat(colour->Desc().Format).alpha;
    if (colour == BackBuffer() && (!depth || depth == AutoDepth())) {
        target_.fbo = backFbo_;
        target_.traits.depth = depth && backDepth_;
        target_.traits.stencil = target_.traits.depth && backHasStencil_;
        target_.onCard = true;
        return true;
    }
    if (!targetFbo_) g.GenFramebuffers(1, &targetFbo_);
    g.BindFramebuffer(GL_FRAMEBUFFER, targetFbo_);
    BackendObject* autoMips = nullptr;
    const bool colourOk = AttachColour(GL_FRAMEBUFFER, colour, &autoMips);
    target_.autoMips = autoMips;
    // Depth: none, the swap chain's own, or a depth-stencil surface.
    g.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    bool depthOk = true;
    if (depth == AutoDepth() && depth) {
        depthOk = backDepth_ != 0;
        if (depthOk) {
            g.FramebufferRenderbuffer(GL_FRAMEBUFFER,
                                      backHasStencil_ ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                                      GL_RENDERBUFFER, backDepth_);
        }
        target_.traits.stencil = backHasStencil_;
    } else if (depth) {
        bool stencil = false;
        DepthFormat(depth->Desc().Format, &stencil);
        const GLuint id = SurfaceRenderbuffer(depth, true);
        depthOk = id != 0;
        if (depthOk) {
            g.FramebufferRenderbuffer(GL_FRAMEBUFFER, stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                                      GL_RENDERBUFFER, id);
        }
        target_.traits.stencil = stencil;
    }
    target_.traits.depth = depth != nullptr && depthOk;
    target_.traits.stencil = target_.traits.stencil && target_.traits.depth;
    target_.fbo = targetFbo_;
    // A pair GL cannot draw into together (sizes of multisampling that
    // differ) is left alone, as Direct3D leaves such draws undefined.
    target_.onCard = colourOk && depthOk && g.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!target_.onCard) target_.autoMips = nullptr;
    return target_.onCard;
}

void GlDevice::BindTargetFramebuffer() { gl().BindFramebuffer(GL_FRAMEBUFFER, target_.fbo ? target_.fbo : backFbo_); }

void GlDevice::TargetDrawnInto() {
    if (target_.autoMips) static_cast<GlName*>(target_.autoMips)->mipsStale = true;
}

void GlDevice::BackendTargetsChanged() {
    MakeCurrent();
    AttachTargets();
    BindTargetFramebuffer();
    const Functions& g = gl();
    const D3DVIEWPORT9& vp = State().viewport;
    // The viewport's depth range is applied by the programs (it may reach
    // past 1, where Direct3D clamps the depth, and GL would clamp the range).
    g.Viewport(static_cast<GLint>(vp.X), static_cast<GLint>(vp.Y), static_cast<GLsizei>(vp.Width),
               static_cast<GLsizei>(vp.Height));
    g.DepthRange(0.0, 1.0);
}

}  // namespace Gfx::Gl
