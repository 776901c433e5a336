// Render targets of the OpenGL device: render-target textures (drawn into,
// then sampled), render-target and depth-stencil surfaces of their own, and
// the framebuffer that puts the current pair together. The back buffer with
// its own depth surface keeps the swap chain's framebuffer.
#include "platform/gfx/formats.h"
#include "platform/gfx/gl/conventions.h"
#include "platform/gfx/gl/gl_device.h"
#include "platform/gfx/gl/gl_name.h"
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
        g.FramebufferRenderbuffer(binding, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, backColour_);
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
