#include "platform/gfx/gl/gl_device.h"

#include "platform/gfx/formats.h"
#include "platform/gfx/gl/conventions.h"
#include "platform/window.h"
#include "platform/x11/x11_window.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace Gfx::Gl {

namespace {

// An occlusion query answered by the card; event queries are ready at once
// because reads already wait for the work they depend on, and Present lets
// the drawing run no more than two frames ahead of the window.
class GlQuery final : public CpuQuery {
public:
    GlQuery(std::shared_ptr<DeviceShared> shared, D3DQUERYTYPE type, GlDevice* device)
        : CpuQuery(std::move(shared), type) {
        if (type_ == D3DQUERYTYPE_OCCLUSION) {
            device->MakeCurrent();
            device->gl().GenQueries(1, &id_);
        }
    }
    ~GlQuery() override {
        // Without its device the context, and the query with it, is gone.
        if (auto* dev = Device(); dev && id_) {
            dev->MakeCurrent();
            dev->gl().DeleteQueries(1, &id_);
        }
    }

protected:
    GlDevice* Device() const { return static_cast<GlDevice*>(shared_->owner); }

    void BackendIssue(u32 flags) override {
        GlDevice* dev = Device();
        if (!dev || !id_) return;
        dev->MakeCurrent();
        if (flags & D3DISSUE_BEGIN) {
            if (active_) dev->gl().EndQuery(GL_SAMPLES_PASSED);
            dev->gl().BeginQuery(GL_SAMPLES_PASSED, id_);
            active_ = true;
            issued_ = false;
        }
        if (flags & D3DISSUE_END) {
            if (active_) {
                dev->gl().EndQuery(GL_SAMPLES_PASSED);
                issued_ = true;
            }
            active_ = false;
        }
    }

    bool BackendResult(u32* value, u32 flags) override {
        GlDevice* dev = Device();
        if (type_ != D3DQUERYTYPE_OCCLUSION || !dev || !issued_) {
            *value = 0;
            return true;
        }
        dev->MakeCurrent();
        GLuint ready = 0;
        dev->gl().GetQueryObjectuiv(id_, GL_QUERY_RESULT_AVAILABLE, &ready);
        if (!ready && (flags & D3DGETDATA_FLUSH)) {
            dev->gl().Flush();
            dev->gl().GetQueryObjectuiv(id_, GL_QUERY_RESULT_AVAILABLE, &ready);
        }
        // GL_QUERY_RESULT below waits for the result.
        if (!ready && !dev->WaitsForQueryResults()) return false;
        GLuint samples = 0;
        dev->gl().GetQueryObjectuiv(id_, GL_QUERY_RESULT, &samples);
        *value = samples;
        return true;
    }

private:
    GLuint id_ = 0;
    bool active_ = false;
    bool issued_ = false;
};

// A texture that holds a whole frame: one level, read texel for texel.
GLuint NewFrameTexture(const Functions& g, GLint format, GLsizei w, GLsizei h) {
    GLuint id = 0;
    g.GenTextures(1, &id);
    g.BindTexture(GL_TEXTURE_2D, id);
    g.TexImage2D(GL_TEXTURE_2D, 0, format, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    g.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    g.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    g.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    g.BindTexture(GL_TEXTURE_2D, 0);
    return id;
}

int SwapInterval(u32 presentationInterval) {
    switch (presentationInterval) {
        case D3DPRESENT_INTERVAL_IMMEDIATE: return 0;
        case D3DPRESENT_INTERVAL_TWO: return 2;
        case D3DPRESENT_INTERVAL_THREE: return 3;
        case D3DPRESENT_INTERVAL_FOUR: return 4;
        default: return 1;
    }
}

}  // namespace

GlDevice::GlDevice(BaseDirect3D* d3d, const D3DCAPS9& caps, u32 behaviorFlags, SDL_Window* window)
    : BaseDevice(d3d, nullptr, caps, behaviorFlags), userWindow_(window), showsInWindow_(window && !Plat::IsHeadless()) {
    // Targets are drawn on the card; only a lock reads one back into memory.
    shared_->contentsOnCard = true;
}

GlDevice::~GlDevice() {
    // Bound surfaces and queries may still name GL objects; the context goes last.
    context_.MakeCurrent();
    presenter_.Stop();
    DeleteDrawObjects();
    DeleteSwapChainObjects();
    // The context goes with this object; resources that the shared body
    // releases after it must not reach for it.
    shared_->owner = nullptr;
}

bool GlDevice::Open(std::string* error) { return context_.Create(userWindow_, error); }

void GlDevice::DeleteSwapChainObjects() {
    if (!context_.Window()) return;
    // The present thread may still be reading the front texture.
    presenter_.Wait();
    const Functions& g = gl();
    if (!g.DeleteFramebuffers) return;
    if (backFbo_) g.DeleteFramebuffers(1, &backFbo_);
    if (targetFbo_) g.DeleteFramebuffers(1, &targetFbo_);
    if (blitFbo_[0]) g.DeleteFramebuffers(2, blitFbo_);
    targetFbo_ = blitFbo_[0] = blitFbo_[1] = 0;
    target_ = Target{};
    if (frontFbo_) g.DeleteFramebuffers(1, &frontFbo_);
    if (backColour_ && backIsTexture_) g.DeleteTextures(1, &backColour_);
    if (backColour_ && !backIsTexture_) g.DeleteRenderbuffers(1, &backColour_);
    if (backDepth_) g.DeleteRenderbuffers(1, &backDepth_);
    if (frontTexture_) g.DeleteTextures(1, &frontTexture_);
    if (spareTexture_) g.DeleteTextures(1, &spareTexture_);
    backFbo_ = frontFbo_ = backColour_ = backDepth_ = frontTexture_ = spareTexture_ = 0;
}

bool GlDevice::PresentsOnThread() {
    if (!presenterTried_) {
        presenterTried_ = true;
        const char* use = std::getenv("VELKOR_GL_PRESENT_THREAD");
        if (!(use && std::strcmp(use, "0") == 0)) {
            presenter_.Start(userWindow_, context_.Handle(), gl(), SwapInterval(params_.PresentationInterval), nullptr);
        }
    }
    return presenter_.Running();
}

HRESULT GlDevice::BackendCreateSwapChain() {
    MakeCurrent();
    // The window changes below: the frame in flight is shown first.
    presenter_.Wait();
    // A windowed back buffer of size 0 takes the window's size.
    if ((params_.BackBufferWidth == 0 || params_.BackBufferHeight == 0) && userWindow_) {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(userWindow_, &w, &h);
        if (params_.BackBufferWidth == 0) params_.BackBufferWidth = static_cast<u32>(std::max(w, 1));
        if (params_.BackBufferHeight == 0) params_.BackBufferHeight = static_cast<u32>(std::max(h, 1));
    }
    // A full-screen device takes the display in its mode, as Direct3D does;
    // a windowed one gives it back.
    if (userWindow_) {
        if (!params_.Windowed) {
            SDL_DisplayMode mode{};
            mode.w = static_cast<int>(params_.BackBufferWidth);
            mode.h = static_cast<int>(params_.BackBufferHeight);
            mode.refresh_rate = static_cast<int>(params_.FullScreen_RefreshRateInHz);
            if (SDL_SetWindowDisplayMode(userWindow_, &mode) != 0 ||
                SDL_SetWindowFullscreen(userWindow_, SDL_WINDOW_FULLSCREEN) != 0) {
                return D3DERR_NOTAVAILABLE;
            }
            // SDL now takes the window for the size of the display's mode;
            // without a window manager nobody makes it so.
            Plat::X11::CoverDisplayWithoutWindowManager(userWindow_);
        } else if (SDL_GetWindowFlags(userWindow_) & SDL_WINDOW_FULLSCREEN) {
            SDL_SetWindowFullscreen(userWindow_, 0);
        }
    }
    HRESULT hr = BaseDevice::BackendCreateSwapChain();
    if (FAILED(hr)) return hr;
    const Functions& g = gl();
    const GLsizei w = static_cast<GLsizei>(params_.BackBufferWidth);
    const GLsizei h = static_cast<GLsizei>(params_.BackBufferHeight);
    u32 colourFormat = ColourFormat(params_.BackBufferFormat);
    if (!colourFormat) return D3DERR_NOTAVAILABLE;
    GLsizei samples = 0;
    if (params_.MultiSampleType == D3DMULTISAMPLE_NONMASKABLE) {
        samples = 4;
    } else if (params_.MultiSampleType >= 2) {
        samples = static_cast<GLsizei>(params_.MultiSampleType);
    }

    DeleteSwapChainObjects();
    g.GenFramebuffers(1, &backFbo_);
    g.BindFramebuffer(GL_FRAMEBUFFER, backFbo_);
    backIsTexture_ = samples == 0;
    if (backIsTexture_) {
        // Made as the front texture is: the present swaps the two.
        backColour_ = NewFrameTexture(g, static_cast<GLint>(colourFormat), w, h);
        g.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, backColour_, 0);
    } else {
        g.GenRenderbuffers(1, &backColour_);
        g.BindRenderbuffer(GL_RENDERBUFFER, backColour_);
        g.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, colourFormat, w, h);
        g.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, backColour_);
    }
    backHasStencil_ = false;
    if (params_.EnableAutoDepthStencil) {
        u32 depthFormat = DepthFormat(params_.AutoDepthStencilFormat, &backHasStencil_);
        if (!depthFormat) return D3DERR_NOTAVAILABLE;
        g.GenRenderbuffers(1, &backDepth_);
        g.BindRenderbuffer(GL_RENDERBUFFER, backDepth_);
        if (samples > 0) {
            g.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, depthFormat, w, h);
        } else {
            g.RenderbufferStorage(GL_RENDERBUFFER, depthFormat, w, h);
        }
        g.FramebufferRenderbuffer(GL_FRAMEBUFFER, backHasStencil_ ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                                  GL_RENDERBUFFER, backDepth_);
    }
    if (g.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        DeleteSwapChainObjects();
        return D3DERR_NOTAVAILABLE;
    }

    // The front texture holds the last presented frame, resolved, in RGBA8.
    frontTexture_ = NewFrameTexture(g, GL_RGBA8, w, h);
    g.GenFramebuffers(1, &frontFbo_);
    g.BindFramebuffer(GL_FRAMEBUFFER, frontFbo_);
    g.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, frontTexture_, 0);
    if (g.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        DeleteSwapChainObjects();
        return D3DERR_NOTAVAILABLE;
    }
    // Start black, as a fresh swap chain shows.
    g.ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    g.Clear(GL_COLOR_BUFFER_BIT);
    g.BindFramebuffer(GL_FRAMEBUFFER, backFbo_);
    if (userWindow_) SDL_GL_SetSwapInterval(SwapInterval(params_.PresentationInterval));
    return D3D_OK;
}

void GlDevice::BackendReleaseSwapChain() {
    MakeCurrent();
    DeleteSwapChainObjects();
}

void GlDevice::BackendStateReset() {
    MakeCurrent();
    const Functions& g = gl();
    g.ClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    g.FrontFace(GL_CW);
    CullMode cull = CullFor(D3DCULL_CCW);
    g.CullFace(cull.face);
    if (cull.enabled) g.Enable(GL_CULL_FACE);
    if (params_.EnableAutoDepthStencil) g.Enable(GL_DEPTH_TEST); else g.Disable(GL_DEPTH_TEST);
    g.DepthFunc(GL_LEQUAL);
    // Programs size their points. Our rows run from the top, so GL's lower
    // left origin puts a sprite's (0, 0) at its top left, as Direct3D has it.
    g.Enable(GL_PROGRAM_POINT_SIZE);
    g.PointParameteri(GL_POINT_SPRITE_COORD_ORIGIN, GL_LOWER_LEFT);
    // Programs clip at the near and far planes themselves and write the
    // viewport's depth; GL holds that depth to 0..1 (see VertexEpilogue).
    g.Enable(GL_DEPTH_CLAMP);
    g.Enable(GL_CLIP_DISTANCE0);
    g.Enable(GL_CLIP_DISTANCE1);
    // Flat shading takes a primitive's colours from its first vertex, as Direct3D does.
    g.ProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    // The swap chain was just made with GL calls of its own; the next draw
    // sends every state again.
    InvalidateDrawState();
    // The constant registers went back to zero.
    vertexDirty_.All(kVertexConstantRegisters);
    pixelDirty_.All(kPixelConstantRegisters);
    BackendTargetsChanged();
}

HRESULT GlDevice::BackendClear(const std::vector<D3DRECT>& rects, u32 flags, D3DCOLOR color, f32 z, u32 stencil) {
    // Targets GL cannot draw into are cleared in their memory copies.
    if (!target_.onCard) return BaseDevice::BackendClear(rects, flags, color, z, stencil);
    MakeCurrent();
    const Functions& g = gl();
    BindTargetFramebuffer();
    GLbitfield mask = 0;
    if (flags & D3DCLEAR_TARGET) {
        g.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        g.ClearColor(static_cast<f32>((color >> 16) & 0xFF) / 255.0f, static_cast<f32>((color >> 8) & 0xFF) / 255.0f,
                     static_cast<f32>(color & 0xFF) / 255.0f, static_cast<f32>(color >> 24) / 255.0f);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if ((flags & D3DCLEAR_ZBUFFER) && target_.traits.depth) {
        g.DepthMask(GL_TRUE);
        g.ClearDepth(z);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if ((flags & D3DCLEAR_STENCIL) && target_.traits.stencil) {
        g.StencilMask(0xFF);
        g.ClearStencil(static_cast<GLint>(stencil & 0xFF));
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    if (!mask) return D3D_OK;
    renderStates_.MasksChanged();
    auto clearRects = [&](GLbitfield bits) {
        g.Enable(GL_SCISSOR_TEST);
        for (const D3DRECT& r : rects) {
            g.Scissor(r.x1, r.y1, r.x2 - r.x1, r.y2 - r.y1);
            g.Clear(bits);
        }
        g.Disable(GL_SCISSOR_TEST);
    };
    // GL clears only where every attachment reaches, and Direct3D clears a
    // target wholly beside a smaller depth surface (the swap chain's own
    // beside a larger target, too): such a target's colour is cleared
    // through a framebuffer of its own.
    const CpuSurface* depth = target_.traits.depth ? target_.depth : nullptr;
    const CpuSurface* colour = target_.colour;
    if ((mask & GL_COLOR_BUFFER_BIT) && depth && colour &&
        (depth->Desc().Width < colour->Desc().Width || depth->Desc().Height < colour->Desc().Height)) {
        if (!blitFbo_[0]) g.GenFramebuffers(2, blitFbo_);
        g.BindFramebuffer(GL_FRAMEBUFFER, blitFbo_[1]);
        BackendObject* ignored = nullptr;
        if (AttachColour(GL_FRAMEBUFFER, CurrentTarget(), &ignored) &&
            g.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
            clearRects(GL_COLOR_BUFFER_BIT);
            mask &= ~GLbitfield(GL_COLOR_BUFFER_BIT);
        }
        BindTargetFramebuffer();
    }
    if (mask) clearRects(mask);
    if (flags & D3DCLEAR_TARGET) TargetDrawnInto();
    return D3D_OK;
}

HRESULT GlDevice::BackendPresent() {
    MakeCurrent();
    const Functions& g = gl();
    const GLint w = static_cast<GLint>(params_.BackBufferWidth);
    const GLint h = static_cast<GLint>(params_.BackBufferHeight);
    // Keep the frame in the front texture. A back buffer whose contents
    // need not last past the present trades places with it: the frame
    // becomes the front texture as drawn, and the next frame is drawn into
    // the last one's (a same-size blit waits on a software rasteriser until
    // the frame is finished, and copies on this thread). Otherwise it is
    // copied, or resolved when multisampled, by a blit.
    const bool trade = backIsTexture_ && params_.SwapEffect != D3DSWAPEFFECT_COPY &&
                       ColourFormat(params_.BackBufferFormat) == GL_RGBA8;
    const bool onThread = showsInWindow_ && PresentsOnThread();
    if (trade && onThread && !spareTexture_) {
        spareTexture_ = NewFrameTexture(g, GL_RGBA8, w, h);
        ForgetBindings();
    }
    if (trade) {
        // The present thread has taken the frame before by now (a present
        // waits for that) and so shown the one before it: the spare's.
        const u32 drawn = backColour_;
        if (onThread && spareTexture_) {
            backColour_ = spareTexture_;
            spareTexture_ = frontTexture_;
        } else {
            backColour_ = frontTexture_;
        }
        frontTexture_ = drawn;
        g.BindFramebuffer(GL_FRAMEBUFFER, frontFbo_);
        g.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, frontTexture_, 0);
        g.BindFramebuffer(GL_FRAMEBUFFER, backFbo_);
        g.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, backColour_, 0);
        // A target pair that holds the back buffer beside a depth surface
        // of its own is attached again.
        target_ = Target{};
        BackendTargetsChanged();
    } else {
        presenter_.Wait();
        g.BindFramebuffer(GL_READ_FRAMEBUFFER, backFbo_);
        g.BindFramebuffer(GL_DRAW_FRAMEBUFFER, frontFbo_);
        g.Disable(GL_SCISSOR_TEST);
        g.BlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    if (showsInWindow_) {
        int dw = 0, dh = 0;
        // A full-screen window is as large as the X server has it, which
        // is not always what SDL recorded.
        if (!(SDL_GetWindowFlags(userWindow_) & SDL_WINDOW_FULLSCREEN) ||
            !Plat::X11::WindowPixels(userWindow_, &dw, &dh)) {
            SDL_GL_GetDrawableSize(userWindow_, &dw, &dh);
        }
        if (onThread) {
            // The thread waits for the frame and shows it while this one
            // goes on to the next; a front texture that the next present
            // copies into is left alone first.
            WindowPresenter::Frame frame;
            frame.texture = frontTexture_;
            frame.done = g.FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
            frame.width = w;
            frame.height = h;
            frame.windowWidth = dw;
            frame.windowHeight = dh;
            frame.shown = ShownRectFor(dw, dh, ShownAspect());
            g.Flush();
            presenter_.Show(frame);
            if (!trade) presenter_.Wait();
        } else {
            g.BindFramebuffer(GL_READ_FRAMEBUFFER, frontFbo_);
            g.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            // The bars' clear writes every colour channel.
            g.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            renderStates_.MasksChanged();
            BlitShown(g, w, h, dw, dh, ShownRectFor(dw, dh, ShownAspect()));
            SDL_GL_SwapWindow(userWindow_);
        }
    } else {
        g.Flush();
    }
    BindTargetFramebuffer();
    return D3D_OK;
}

HRESULT GlDevice::BackendReadFront(std::vector<u8>& argb) {
    MakeCurrent();
    const Functions& g = gl();
    const GLsizei w = static_cast<GLsizei>(params_.BackBufferWidth);
    const GLsizei h = static_cast<GLsizei>(params_.BackBufferHeight);
    argb.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    g.BindFramebuffer(GL_READ_FRAMEBUFFER, frontFbo_);
    g.ReadBuffer(GL_COLOR_ATTACHMENT0);
    g.PixelStorei(GL_PACK_ALIGNMENT, 4);
    g.PixelStorei(GL_PACK_ROW_LENGTH, 0);
    g.ReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, argb.data());
    BindTargetFramebuffer();
    // A back buffer without alpha shows as opaque.
    if (!DescribeFormat(params_.BackBufferFormat).alpha) {
        for (size_t i = 3; i < argb.size(); i += 4) argb[i] = 0xFF;
    }
    return D3D_OK;
}

void GlDevice::BackendFrontOrigin(i32* x, i32* y) {
    *x = *y = 0;
    if (userWindow_) SDL_GetWindowPosition(userWindow_, x, y);
}

HRESULT GlDevice::OnSurfaceLock(CpuSurface& surface, u32 /*flags*/) {
    // A lockable back buffer or render target is read back from the card;
    // what is written into it is not sent back (the game only reads it).
    const bool own = !surface.Container() && surface.backend && (surface.Desc().Usage & D3DUSAGE_RENDERTARGET);
    if (&surface != BackBuffer() && !own) return D3D_OK;
    D3DFORMAT f = surface.Desc().Format;
    if (f != D3DFMT_A8R8G8B8 && f != D3DFMT_X8R8G8B8) return D3D_OK;
    if (surface.Desc().MultiSampleType != D3DMULTISAMPLE_NONE) return D3D_OK;
    MakeCurrent();
    const Functions& g = gl();
    if (own) {
        if (!blitFbo_[0]) g.GenFramebuffers(2, blitFbo_);
        g.BindFramebuffer(GL_READ_FRAMEBUFFER, blitFbo_[0]);
        BackendObject* ignored = nullptr;
        if (!AttachColour(GL_READ_FRAMEBUFFER, &surface, &ignored)) {
            BindTargetFramebuffer();
            return D3D_OK;
        }
    } else {
        g.BindFramebuffer(GL_READ_FRAMEBUFFER, backFbo_);
    }
    g.ReadBuffer(GL_COLOR_ATTACHMENT0);
    g.PixelStorei(GL_PACK_ALIGNMENT, 4);
    g.PixelStorei(GL_PACK_ROW_LENGTH, static_cast<GLint>(surface.Pitch() / 4));
    g.ReadPixels(0, 0, static_cast<GLsizei>(surface.Desc().Width), static_cast<GLsizei>(surface.Desc().Height),
                 GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, surface.Bits());
    g.PixelStorei(GL_PACK_ROW_LENGTH, 0);
    BindTargetFramebuffer();
    return D3D_OK;
}

bool GlDevice::BackendInactive() {
    if (BaseDevice::BackendInactive()) return true;
    // Headless there is no window manager to give the focus: the window
    // counts as active, as the message loop treats it.
    if (!userWindow_ || Plat::IsHeadless()) return false;
    u32 flags = SDL_GetWindowFlags(userWindow_);
    return (flags & SDL_WINDOW_MINIMIZED) != 0 || (flags & SDL_WINDOW_INPUT_FOCUS) == 0;
}

CpuQuery* GlDevice::NewQuery(D3DQUERYTYPE type) { return new GlQuery(shared_, type, this); }

}  // namespace Gfx::Gl
