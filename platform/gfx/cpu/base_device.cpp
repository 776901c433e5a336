// Lifecycle, frame, targets, resource creation and draw validation of the
// shared device body. State setters live in device_state.cpp.
#include "platform/gfx/cpu/base_device.h"

#include "platform/gfx/cpu/base_direct3d.h"
#include "platform/gfx/cpu/pixels.h"
#include "platform/gfx/formats.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Gfx {

// Construction keeps a reference on the Direct3D object, which the destructor gives back. No
// surface exists yet: Init must succeed before the device is used, because a constructor has no
// HRESULT with which to report that the parameters were refused or the swap chain failed.
BaseDevice::BaseDevice(BaseDirect3D* d3d, std::shared_ptr<Recorder> recorder, const D3DCAPS9& caps, u32 behaviorFlags)
    : shared_(std::make_shared<DeviceShared>()), d3d_(d3d), caps_(caps), behavior_(behaviorFlags) {
    shared_->owner = this;
    shared_->recorder = std::move(recorder);
    d3d_->AddRef();
    state_.softwareVertexProcessing = (behaviorFlags & D3DCREATE_SOFTWARE_VERTEXPROCESSING) != 0;
}

// Bindings go first, then the device's own references on the back buffer and depth surface.
// Resources were created with shared_, which can outlive the device, so its raw owner pointer is
// cleared before the memory behind it goes. The reference on the Direct3D object is given up last.
BaseDevice::~BaseDevice() {
    ReleaseBindings();
    if (backBuffer_) backBuffer_->Release();
    if (autoDepth_) autoDepth_->Release();
    shared_->owner = nullptr;
    d3d_->Release();
}

// Checks the parameters without changing anything, so Init and Reset both call it before they
// store them. INVALIDCALL marks a combination that the rules forbid, NOTAVAILABLE a format that
// this adapter's profile does not list. A width, height or back buffer count of 0 passes the
// limits here and is filled in later, but a full-screen size must still match a listed mode.
HRESULT BaseDevice::ValidateParams(const D3DPRESENT_PARAMETERS& p) const {
    if (p.BackBufferWidth > 16384 || p.BackBufferHeight > 16384) return D3DERR_INVALIDCALL;
    if (p.BackBufferCount > 3) return D3DERR_INVALIDCALL;
    if (p.SwapEffect < D3DSWAPEFFECT_DISCARD || p.SwapEffect > D3DSWAPEFFECT_COPY) return D3DERR_INVALIDCALL;
    if (p.SwapEffect == D3DSWAPEFFECT_COPY && p.BackBufferCount > 1) return D3DERR_INVALIDCALL;
    // Multisampling only with a discarding swap effect.
    if (p.MultiSampleType > 16) return D3DERR_INVALIDCALL;
    if (p.MultiSampleType != D3DMULTISAMPLE_NONE && p.SwapEffect != D3DSWAPEFFECT_DISCARD) {
        return D3DERR_INVALIDCALL;
    }
    if (p.MultiSampleType != D3DMULTISAMPLE_NONE && (p.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER)) {
        return D3DERR_INVALIDCALL;
    }
    D3DFORMAT format = p.BackBufferFormat;
    // An unknown format stands for the desktop's format, which Init and Reset put in after this
    // check. A full-screen device has to name the format it switches to.
    if (format == D3DFMT_UNKNOWN) {
        if (!p.Windowed) return D3DERR_INVALIDCALL;
    } else if (!d3d_->Profile().AcceptsRenderTarget(format)) {
        return D3DERR_NOTAVAILABLE;
    }
    if (p.EnableAutoDepthStencil && !d3d_->Profile().AcceptsDepth(p.AutoDepthStencilFormat)) {
        return D3DERR_NOTAVAILABLE;
    }
    if (p.Windowed && p.FullScreen_RefreshRateInHz != 0) return D3DERR_INVALIDCALL;
    switch (p.PresentationInterval) {
        case D3DPRESENT_INTERVAL_DEFAULT: case D3DPRESENT_INTERVAL_ONE: case D3DPRESENT_INTERVAL_TWO:
        case D3DPRESENT_INTERVAL_THREE: case D3DPRESENT_INTERVAL_FOUR: case D3DPRESENT_INTERVAL_IMMEDIATE:
            break;
        default:
            return D3DERR_INVALIDCALL;
    }
    if (!p.Windowed) {
        // A full-screen mode must be one the adapter lists.
        bool found = false;
        // A refresh rate of 0 matches a mode of the right size at whatever rate. With the modes of
        // CapsProfile::Full, 1024 by 768 passes at 0, 60 or 75 Hz and is refused at 85.
        for (const D3DDISPLAYMODE& m : d3d_->Profile().modes) {
            found = found || (m.Width == p.BackBufferWidth && m.Height == p.BackBufferHeight &&
                              (p.FullScreen_RefreshRateInHz == 0 || m.RefreshRate == p.FullScreen_RefreshRateInHz));
        }
        if (!found) return D3DERR_INVALIDCALL;
    }
    return D3D_OK;
}

// Second half of construction. Defaults are filled in on the device's own copy,
// BackendCreateSwapChain may complete the size, and the result is then written back, so the caller
// reads the size, format and count in use. On failure the caller's structure is left untouched and
// ResetState is not reached.
HRESULT BaseDevice::Init(D3DPRESENT_PARAMETERS* params) {
    if (!params) return D3DERR_INVALIDCALL;
    HRESULT hr = ValidateParams(*params);
    if (FAILED(hr)) return hr;
    params_ = *params;
    if (params_.BackBufferCount == 0) params_.BackBufferCount = 1;
    if (params_.BackBufferFormat == D3DFMT_UNKNOWN) params_.BackBufferFormat = d3d_->DesktopMode().Format;
    hr = BackendCreateSwapChain();
    if (FAILED(hr)) return hr;
    *params = params_;
    ResetState();
    BackendStateReset();
    return D3D_OK;
}

CpuSurface* BaseDevice::MakeSurface(const D3DSURFACE_DESC& desc, bool counted) {
    return new CpuSurface(shared_, nullptr, desc, counted);
}

// Takes over the caller's reference on both surfaces, without an AddRef, and drops the ones held
// before. Null for either means the device has none. Hand in new surfaces, not the current ones:
// the old pair is released before the new pair is stored.
void BaseDevice::SetBackBuffer(CpuSurface* color, CpuSurface* depth) {
    if (backBuffer_) backBuffer_->Release();
    if (autoDepth_) autoDepth_->Release();
    backBuffer_ = color;
    autoDepth_ = depth;
    if (color) color->deviceOwned = true;
    if (depth) depth->deviceOwned = true;
}

// Memory version of the swap chain: one colour surface, whatever the back buffer count, an
// optional depth surface and a front image to present into. A size of 0 becomes 640 by 480 in
// params_, which Init and Reset copy back to the caller.
HRESULT BaseDevice::BackendCreateSwapChain() {
    if (params_.BackBufferWidth == 0) params_.BackBufferWidth = 640;
    if (params_.BackBufferHeight == 0) params_.BackBufferHeight = 480;
    D3DSURFACE_DESC d{};
    d.Format = params_.BackBufferFormat;
    d.Type = D3DRTYPE_SURFACE;
    d.Usage = D3DUSAGE_RENDERTARGET;
    d.Pool = D3DPOOL_DEFAULT;
    d.MultiSampleType = params_.MultiSampleType;
    d.MultiSampleQuality = params_.MultiSampleQuality;
    d.Width = params_.BackBufferWidth;
    d.Height = params_.BackBufferHeight;
    CpuSurface* color = MakeSurface(d, false);
    color->lockable = (params_.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER) != 0;
    CpuSurface* depth = nullptr;
    // The description is reused with just format and usage replaced, so the depth surface keeps
    // the size and multisampling of the colour surface.
    if (params_.EnableAutoDepthStencil) {
        d.Format = params_.AutoDepthStencilFormat;
        d.Usage = D3DUSAGE_DEPTHSTENCIL;
        depth = MakeSurface(d, false);
        depth->lockable = false;
    }
    SetBackBuffer(color, depth);
    // The front image keeps 4 bytes a pixel whatever the back buffer's format, so 640 by 480 takes
    // 1,228,800 bytes. BackendPresent and GetFrontBufferData index it by these two sizes, so they
    // must change together with the surfaces.
    frontWidth_ = d.Width;
    frontHeight_ = d.Height;
    // A device that presents from the card reads its front buffer there.
    if (!shared_->contentsOnCard) front_.assign(static_cast<size_t>(frontWidth_) * frontHeight_ * 4, 0);
    return D3D_OK;
}

// Leaves null pointers behind, so it may run again, as when the device is destroyed after a Reset.
// A cleared stream has stride 0, which ValidateDraw refuses, so nothing is drawn from a buffer
// that was let go.
void BaseDevice::ReleaseBindings() {
    for (CpuSurface*& t : targets_) Rebind<CpuSurface>(t, nullptr);
    Rebind<CpuSurface>(depth_, nullptr);
    for (IDirect3DBaseTexture9*& t : textures_) Rebind<IDirect3DBaseTexture9>(t, nullptr);
    for (Stream& s : streams_) {
        Rebind<CpuVertexBuffer>(s.buffer, nullptr);
        s.offset = s.stride = 0;
    }
    RebindInternal<CpuIndexBuffer>(indices_, nullptr);
    Rebind<CpuVertexDeclaration>(declaration_, nullptr);
    Rebind<CpuVertexShader>(vertexShader_, nullptr);
    Rebind<CpuPixelShader>(pixelShader_, nullptr);
}

// ---------------------------------------------------------------------------
// Cooperative level, reset, present

HRESULT BaseDevice::TestCooperativeLevel() {
    GFX_ENTER(recorder(), "TestCooperativeLevel");
    HRESULT scripted;
    if (recorder() && recorder()->TakeCooperativeAnswer(&scripted)) return scripted;
    bool inactive = BackendInactive();
    // A full-screen device in the background is marked lost here too, without waiting for a
    // Present. The mark stays when the application returns: the answer then turns from DEVICELOST
    // to DEVICENOTRESET, and it takes a successful Reset to reach D3D_OK again.
    if (!lost_ && !params_.Windowed && inactive) lost_ = true;
    if (!lost_) return D3D_OK;
    return inactive ? D3DERR_DEVICELOST : D3DERR_DEVICENOTRESET;
}

u32 BaseDevice::GetAvailableTextureMem() {
    if (recorder()) recorder()->Enter("GetAvailableTextureMem", {});
    return d3d_->Profile().textureMemory;
}

HRESULT BaseDevice::EvictManagedResources() {
    GFX_ENTER(recorder(), "EvictManagedResources");
    return D3D_OK;
}

HRESULT BaseDevice::GetDeviceCaps(D3DCAPS9* caps) {
    GFX_ENTER(recorder(), "GetDeviceCaps");
    if (!caps) return D3DERR_INVALIDCALL;
    *caps = caps_;
    return D3D_OK;
}

HRESULT BaseDevice::GetDisplayMode(u32 swapChain, D3DDISPLAYMODE* mode) {
    GFX_ENTER(recorder(), "GetDisplayMode", swapChain);
    if (swapChain != 0 || !mode) return D3DERR_INVALIDCALL;
    if (params_.Windowed) {
        *mode = d3d_->DesktopMode();
    } else {
        *mode = {params_.BackBufferWidth, params_.BackBufferHeight, params_.FullScreen_RefreshRateInHz,
                 params_.BackBufferFormat};
    }
    return D3D_OK;
}

// Rebuilds the swap chain with new parameters and is the way out of the lost state. The order
// matters: bindings go first so that the device's own references do not count as held, the checks
// follow while the old swap chain still exists, and it is released after they pass. A failure
// after the unbinding leaves the device lost, so the application can let go of its resources and
// call again.
HRESULT BaseDevice::Reset(D3DPRESENT_PARAMETERS* params) {
    GFX_ENTER(recorder(), "Reset", params ? params->BackBufferWidth : 0, params ? params->BackBufferHeight : 0,
              params ? params->BackBufferFormat : 0, params ? params->Windowed : 0);
    if (!params) return D3DERR_INVALIDCALL;
    // A full-screen device cannot come back while the application is in the background.
    if (lost_ && BackendInactive() && !params_.Windowed) return D3DERR_DEVICELOST;
    inScene_ = false;
    // Everything bound goes; then the application must hold nothing that lives
    // in the default pool: its textures, surfaces, buffers and queries, and any
    // reference it took on the back buffer or the automatic depth surface.
    ReleaseBindings();
    BackendTargetsChanged();
    // With the bindings gone, a RefCount of 1 is the device's own reference; 2 means the
    // application still holds one, for example from GetBackBuffer.
    bool held = shared_->liveDefault > 0 || shared_->liveQueries > 0 ||
                (backBuffer_ && backBuffer_->RefCount() > 1) || (autoDepth_ && autoDepth_->RefCount() > 1);
    HRESULT hr = held ? D3DERR_INVALIDCALL : ValidateParams(*params);
    if (FAILED(hr)) {
        lost_ = true;
        return hr;
    }
    BackendReleaseSwapChain();
    params_ = *params;
    if (params_.BackBufferCount == 0) params_.BackBufferCount = 1;
    if (params_.BackBufferFormat == D3DFMT_UNKNOWN) params_.BackBufferFormat = d3d_->DesktopMode().Format;
    hr = BackendCreateSwapChain();
    if (FAILED(hr)) {
        lost_ = true;
        return hr;
    }
    *params = params_;
    ResetState();
    BackendStateReset();
    lost_ = false;
    loseAtPresent_ = false;
    return D3D_OK;
}

// Refuses while the device is lost or a scene is open. A pending loss, from loseAtPresent_ or the
// recorder, hits windowed devices as well, while being in the background costs a full-screen
// device alone. A losing call shows no frame, and it clears loseAtPresent_ so that the loss
// happens once.
HRESULT BaseDevice::Present(const RECT* source, const RECT* dest, void* window, const void* dirtyRegion) {
    GFX_ENTER(recorder(), "Present", source, dest, window, dirtyRegion);
    if (lost_) return D3DERR_DEVICELOST;
    if (inScene_) return D3DERR_INVALIDCALL;
    bool lose = loseAtPresent_;
    if (recorder() && recorder()->TakePresentLost()) lose = true;
    if (!params_.Windowed && BackendInactive()) lose = true;
    if (lose) {
        loseAtPresent_ = false;
        lost_ = true;
        return D3DERR_DEVICELOST;
    }
    return BackendPresent();
}

// Converts the back buffer pixel by pixel to A8R8G8B8 in front_, the one format GetFrontBufferData
// hands out. Without pixels in memory, or with a format that CanPackColour rejects, it succeeds
// and leaves the front image as it was.
HRESULT BaseDevice::BackendPresent() {
    CpuSurface* bb = backBuffer_;
    if (!bb || !bb->HasMemory() || !CanPackColour(bb->Desc().Format)) return D3D_OK;
    FormatInfo f = DescribeFormat(bb->Desc().Format);
    for (u32 y = 0; y < frontHeight_; ++y) {
        const u8* src = bb->Bits() + static_cast<size_t>(y) * bb->Pitch();
        u8* dst = front_.data() + static_cast<size_t>(y) * frontWidth_ * 4;
        for (u32 x = 0; x < frontWidth_; ++x) {
            D3DCOLOR c = UnpackColour(bb->Desc().Format, src + static_cast<size_t>(x) * f.blockBytes);
            PackColour(D3DFMT_A8R8G8B8, c, dst + static_cast<size_t>(x) * 4);
        }
    }
    return D3D_OK;
}

HRESULT BaseDevice::GetBackBuffer(u32 swapChain, u32 index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface) {
    GFX_ENTER(recorder(), "GetBackBuffer", swapChain, index, type);
    if (!surface) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    // The back buffers of a longer chain are one and the same surface, so with a count of 2,
    // indices 0 and 1 both return it.
    if (swapChain != 0 || index >= params_.BackBufferCount || type != D3DBACKBUFFER_TYPE_MONO || !backBuffer_) {
        return D3DERR_INVALIDCALL;
    }
    backBuffer_->AddRef();
    *surface = backBuffer_;
    return D3D_OK;
}

HRESULT BaseDevice::GetFrontBufferData(u32 swapChain, IDirect3DSurface9* dest) {
    GFX_ENTER(recorder(), "GetFrontBufferData", swapChain, dest);
    auto* d = dynamic_cast<CpuSurface*>(dest);
    if (swapChain != 0 || !d) return D3DERR_INVALIDCALL;
    const D3DSURFACE_DESC& desc = d->Desc();
    // The copy below moves raw 4-byte pixels, so the destination must have that very format, lie
    // outside the default pool and not be locked. A caller that breaks these rules gets
    // INVALIDCALL even when the device is lost.
    if (desc.Format != D3DFMT_A8R8G8B8 || desc.Pool == D3DPOOL_DEFAULT || d->Locked()) return D3DERR_INVALIDCALL;
    if (desc.Width < frontWidth_ || desc.Height < frontHeight_) return D3DERR_INVALIDCALL;
    if (lost_) return D3DERR_DEVICELOST;
    std::vector<u8> argb;
    HRESULT hr = BackendReadFront(argb);
    if (FAILED(hr)) return hr;
    if (argb.size() < static_cast<size_t>(frontWidth_) * frontHeight_ * 4) return D3DERR_DRIVERINTERNALERROR;
    i32 ox = 0, oy = 0;
    if (params_.Windowed) BackendFrontOrigin(&ox, &oy);
    // Rows and columns that fall outside the destination are dropped.
    for (u32 y = 0; y < frontHeight_; ++y) {
        i64 dy = static_cast<i64>(y) + oy;
        if (dy < 0 || dy >= static_cast<i64>(desc.Height)) continue;
        // x0 to x1 is the part of the row that lands inside the destination. With an origin of
        // -10, a front width of 640 and a destination width of 1024, x0 is 10 and x1 is min(640,
        // 1034) = 640, so 630 pixels go to columns 0 to 629.
        i64 x0 = std::max<i64>(0, -static_cast<i64>(ox));
        i64 x1 = std::min<i64>(frontWidth_, static_cast<i64>(desc.Width) - ox);
        if (x1 <= x0) continue;
        std::memcpy(d->Bits() + static_cast<size_t>(dy) * d->Pitch() + static_cast<size_t>(x0 + ox) * 4,
                    argb.data() + (static_cast<size_t>(y) * frontWidth_ + static_cast<size_t>(x0)) * 4,
                    static_cast<size_t>(x1 - x0) * 4);
    }
    return D3D_OK;
}

HRESULT BaseDevice::BackendReadFront(std::vector<u8>& argb) {
    argb = front_;
    return D3D_OK;
}

// inScene_ gates the rest of the frame: draws are refused outside a scene, Present is refused
// inside one, and scenes do not nest.
HRESULT BaseDevice::BeginScene() {
    GFX_ENTER(recorder(), "BeginScene");
    if (inScene_) return D3DERR_INVALIDCALL;
    inScene_ = true;
    return D3D_OK;
}

HRESULT BaseDevice::EndScene() {
    GFX_ENTER(recorder(), "EndScene");
    if (!inScene_) return D3DERR_INVALIDCALL;
    inScene_ = false;
    return D3D_OK;
}

// Checks the flags against what is bound, cuts the viewport and rectangles down to the target, and
// gives the backend a list of non-empty rectangles that lie inside it. A clear that ends up
// covering nothing still succeeds.
HRESULT BaseDevice::Clear(u32 count, const D3DRECT* rects, u32 flags, D3DCOLOR color, f32 z, u32 stencil) {
    GFX_ENTER(recorder(), "Clear", count, flags, color, z, stencil);
    if (flags & ~(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) return D3DERR_INVALIDCALL;
    if ((flags & D3DCLEAR_TARGET) && !targets_[0]) return D3DERR_INVALIDCALL;
    if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && !depth_) return D3DERR_INVALIDCALL;
    if ((flags & D3DCLEAR_STENCIL) && DescribeFormat(depth_->Desc().Format).stencilBits == 0) {
        return D3DERR_INVALIDCALL;
    }
    if ((flags & D3DCLEAR_ZBUFFER) && (z < 0.0f || z > 1.0f)) return D3DERR_INVALIDCALL;
    // Rectangles without a list clear the whole viewport whatever the count
    // says; a list of none clears nothing.
    if (count == 0 && rects) return D3D_OK;
    if (!rects) count = 0;
    // Clears reach only the viewport, and the rectangles inside it; a
    // viewport may reach past the target, the clear does not.
    const D3DVIEWPORT9& vp = state_.viewport;
    // The colour target sets the limits even for a clear of depth alone; the depth surface stands
    // in when there is no target.
    const CpuSurface* bound = targets_[0] ? targets_[0] : depth_;
    if (!bound) return D3D_OK;
    const D3DSURFACE_DESC& target = bound->Desc();
    // X 600 and Width 200 on a target 640 wide give the edges 600 and min(800, 640) = 640. X 700
    // gives 640 for both, an empty view that clears nothing.
    auto edge = [](u64 v, u32 limit) { return static_cast<i32>(std::min<u64>(v, limit)); };
    D3DRECT view{edge(vp.X, target.Width), edge(vp.Y, target.Height),
                  edge(static_cast<u64>(vp.X) + vp.Width, target.Width),
                  edge(static_cast<u64>(vp.Y) + vp.Height, target.Height)};
    std::vector<D3DRECT> clipped;
    if (count == 0) {
        if (view.x1 >= view.x2 || view.y1 >= view.y2) return D3D_OK;
        clipped.push_back(view);
    } else {
        for (u32 i = 0; i < count; ++i) {
            // Intersecting with the view also removes negative corners, which matters because
            // BackendClear casts the edges to unsigned.
            D3DRECT r{std::max(rects[i].x1, view.x1), std::max(rects[i].y1, view.y1),
                      std::min(rects[i].x2, view.x2), std::min(rects[i].y2, view.y2)};
            if (r.x1 < r.x2 && r.y1 < r.y2) clipped.push_back(r);
        }
        if (clipped.empty()) return D3D_OK;
    }
    // With sRGB writing on, the colour is stored converted to sRGB, as a
    // drawn pixel would be (0x7F7F7F clears to 0xBBBBBB); alpha stays.
    if ((flags & D3DCLEAR_TARGET) && state_.render[D3DRS_SRGBWRITEENABLE]) color = LinearToSrgb(color);
    return BackendClear(clipped, flags, color, z, stencil);
}

HRESULT BaseDevice::BackendClear(const std::vector<D3DRECT>& rects, u32 flags, D3DCOLOR color, f32 z,
                                 u32 stencil) {
    auto fill = [&](CpuSurface* s, bool isColor) {
        if (!s->HasMemory()) return;  // its contents live on the card
        const D3DSURFACE_DESC& d = s->Desc();
        FormatInfo f = DescribeFormat(d.Format);
        if (f.blockWidth != 1 || f.blockHeight != 1) return;
        // A clear that replaces whole pixels packs one and copies it; one that
        // keeps part of each pixel (depth without stencil) goes pixel by pixel.
        const bool whole =
            isColor || ((flags & D3DCLEAR_ZBUFFER) && ((flags & D3DCLEAR_STENCIL) || f.stencilBits == 0));
        u8 pattern[16] = {};
        // On D24S8, depth and stencil cleared together take the pattern path, while depth alone or
        // stencil alone goes pixel by pixel. On D16, which has no stencil, depth alone replaces
        // the whole pixel.
        if (whole) {
            if (isColor) {
                PackColour(d.Format, color, pattern);
            } else {
                PackDepthStencil(d.Format, pattern, z, stencil, true, true);
            }
        }
        for (const D3DRECT& r : rects) {
            // Clipped once more, because the rectangles were cut to the colour target and the
            // depth surface may be smaller.
            u32 x2 = std::min<u32>(static_cast<u32>(r.x2), d.Width);
            u32 y2 = std::min<u32>(static_cast<u32>(r.y2), d.Height);
            for (u32 y = static_cast<u32>(r.y1); y < y2; ++y) {
                u8* row = s->Bits() + static_cast<size_t>(y) * s->Pitch();
                for (u32 x = static_cast<u32>(r.x1); x < x2; ++x) {
                    u8* px = row + static_cast<size_t>(x) * f.blockBytes;
                    if (whole) {
                        std::memcpy(px, pattern, f.blockBytes);
                    } else {
                        PackDepthStencil(d.Format, px, z, stencil, (flags & D3DCLEAR_ZBUFFER) != 0,
                                         (flags & D3DCLEAR_STENCIL) != 0);
                    }
                }
            }
        }
    };
    if (flags & D3DCLEAR_TARGET) fill(targets_[0], true);
    if (flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) fill(depth_, false);
    return D3D_OK;
}

// ---------------------------------------------------------------------------
// Targets and viewport

HRESULT BaseDevice::SetRenderTarget(u32 index, IDirect3DSurface9* surface) {
    GFX_ENTER(recorder(), "SetRenderTarget", index, surface);
    auto* s = dynamic_cast<CpuSurface*>(surface);
    // The caps decide how many targets there are, held to between 1 and 4; with NumSimultaneousRTs
    // at 1, index 1 is refused. Target 0 can be replaced but not unbound, whereas null unbinds a
    // higher one.
    if (index >= std::max<u32>(1, std::min<u32>(caps_.NumSimultaneousRTs, 4))) return D3DERR_INVALIDCALL;
    if (index == 0 && !s) return D3DERR_INVALIDCALL;
    if (surface && (!s || !(s->Desc().Usage & D3DUSAGE_RENDERTARGET))) return D3DERR_INVALIDCALL;
    Rebind(targets_[index], s);
    // Binding target 0 resets the viewport to the whole surface, so a caller wanting a smaller one
    // has to set it again afterwards.
    if (index == 0) state_.viewport = {0, 0, s->Desc().Width, s->Desc().Height, 0.0f, 1.0f};
    BackendTargetsChanged();
    return D3D_OK;
}

HRESULT BaseDevice::GetRenderTarget(u32 index, IDirect3DSurface9** surface) {
    GFX_ENTER(recorder(), "GetRenderTarget", index);
    if (!surface || index >= targets_.size()) return D3DERR_INVALIDCALL;
    *surface = targets_[index];
    if (!*surface) return D3DERR_NOTFOUND;
    (*surface)->AddRef();
    return D3D_OK;
}

HRESULT BaseDevice::SetDepthStencilSurface(IDirect3DSurface9* surface) {
    GFX_ENTER(recorder(), "SetDepthStencilSurface", surface);
    auto* s = dynamic_cast<CpuSurface*>(surface);
    if (surface && (!s || !(s->Desc().Usage & D3DUSAGE_DEPTHSTENCIL))) return D3DERR_INVALIDCALL;
    Rebind(depth_, s);
    BackendTargetsChanged();
    return D3D_OK;
}

HRESULT BaseDevice::GetDepthStencilSurface(IDirect3DSurface9** surface) {
    GFX_ENTER(recorder(), "GetDepthStencilSurface");
    if (!surface) return D3DERR_INVALIDCALL;
    *surface = depth_;
    if (!depth_) return D3DERR_NOTFOUND;
    depth_->AddRef();
    return D3D_OK;
}

HRESULT BaseDevice::SetViewport(const D3DVIEWPORT9* vp) {
    GFX_ENTER(recorder(), "SetViewport", vp ? vp->X : 0, vp ? vp->Y : 0, vp ? vp->Width : 0, vp ? vp->Height : 0,
              vp ? vp->MinZ : 0.0f, vp ? vp->MaxZ : 0.0f);
    if (!vp || !targets_[0]) return D3DERR_INVALIDCALL;
    // A viewport may be larger than its target or reach past it (drawing is
    // held to the target), and MaxZ may pass 1 (depth is held to 1).
    if (vp->Width == 0 || vp->Height == 0 || vp->Width > kMaxViewportSize || vp->Height > kMaxViewportSize ||
        vp->X > kMaxViewportSize || vp->Y > kMaxViewportSize) {
        return D3DERR_INVALIDCALL;
    }
    // Stated as the allowed range and then negated, because a NaN fails each comparison and so is
    // refused. MaxZ has just a lower bound, so infinity needs the isfinite test.
    if (!(vp->MinZ >= 0.0f && vp->MinZ <= 1.0f && vp->MaxZ >= 0.0f && std::isfinite(vp->MaxZ))) {
        return D3DERR_INVALIDCALL;
    }
    state_.viewport = *vp;
    BackendTargetsChanged();
    return D3D_OK;
}

HRESULT BaseDevice::GetViewport(D3DVIEWPORT9* vp) {
    if (!vp) return D3DERR_INVALIDCALL;
    *vp = state_.viewport;
    return D3D_OK;
}

// Checks both surfaces and rectangles, then scales in memory by picking one source pixel for each
// destination pixel; the filter is recorded but does not change the result here. If either surface
// has no memory, D3D_OK from here means that the arguments passed, not that pixels were copied.
HRESULT BaseDevice::StretchRect(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* dest,
                                const RECT* destRect, D3DTEXTUREFILTERTYPE filter) {
    GFX_ENTER(recorder(), "StretchRect", source, dest, filter);
    auto* s = dynamic_cast<CpuSurface*>(source);
    auto* d = dynamic_cast<CpuSurface*>(dest);
    if (!s || !d || s == d || s->Locked() || d->Locked()) return D3DERR_INVALIDCALL;
    if (d->Desc().Pool != D3DPOOL_DEFAULT || s->Desc().Pool != D3DPOOL_DEFAULT) return D3DERR_INVALIDCALL;
    D3DFORMAT sf = s->Desc().Format, df = d->Desc().Format;
    if (!CanPackColour(sf) || !CanPackColour(df)) return D3DERR_INVALIDCALL;
    RECT sr = sourceRect ? *sourceRect : RECT{0, 0, static_cast<i32>(s->Desc().Width), static_cast<i32>(s->Desc().Height)};
    RECT dr = destRect ? *destRect : RECT{0, 0, static_cast<i32>(d->Desc().Width), static_cast<i32>(d->Desc().Height)};
    auto inside = [](const RECT& r, const D3DSURFACE_DESC& desc) {
        return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom &&
               static_cast<u32>(r.right) <= desc.Width && static_cast<u32>(r.bottom) <= desc.Height;
    };
    // Non-empty rectangles also keep dw and dh, by which the loops divide, above 0.
    if (!inside(sr, s->Desc()) || !inside(dr, d->Desc())) return D3DERR_INVALIDCALL;
    // Surfaces whose contents live on the card are copied there by the backend.
    if (!s->HasMemory() || !d->HasMemory()) return D3D_OK;
    u32 sbpp = DescribeFormat(sf).blockBytes, dbpp = DescribeFormat(df).blockBytes;
    i64 sw = sr.right - sr.left, sh = sr.bottom - sr.top, dw = dr.right - dr.left, dh = dr.bottom - dr.top;
    for (i64 y = 0; y < dh; ++y) {
        // Division rounds down, so a destination row takes the source row at or before its scaled
        // position. From 2 rows to 4, rows 0 to 3 read 0, 0, 1, 1; from 4 rows to 2 they read 0
        // and 2.
        i64 sy = sr.top + y * sh / dh;
        for (i64 x = 0; x < dw; ++x) {
            i64 sx = sr.left + x * sw / dw;
            D3DCOLOR c = UnpackColour(sf, s->Bits() + sy * s->Pitch() + sx * sbpp);
            PackColour(df, c, d->Bits() + (dr.top + y) * d->Pitch() + (dr.left + x) * dbpp);
        }
    }
    return D3D_OK;
}

// ---------------------------------------------------------------------------
// Resource creation

HRESULT BaseDevice::CreateTexture(u32 width, u32 height, u32 levels, u32 usage, D3DFORMAT format, D3DPOOL pool,
                                  IDirect3DTexture9** texture, void* sharedHandle) {
    GFX_ENTER(recorder(), "CreateTexture", width, height, levels, usage, format, pool);
    if (!texture) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    // The out-pointer is already null here, so a refused call does not leave an old pointer
    // behind. SCRATCH is the highest pool value, so the comparison rejects unknown pools.
    if (sharedHandle || width == 0 || height == 0 || pool > D3DPOOL_SCRATCH) return D3DERR_INVALIDCALL;
    if (width > caps_.MaxTextureWidth || height > caps_.MaxTextureHeight) return D3DERR_INVALIDCALL;
    if ((usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)) && pool != D3DPOOL_DEFAULT) {
        return D3DERR_INVALIDCALL;
    }
    if ((usage & D3DUSAGE_DYNAMIC) && pool == D3DPOOL_MANAGED) return D3DERR_INVALIDCALL;
    const CapsProfile& p = d3d_->Profile();
    // The usage picks the list that must hold the format. Scratch textures may use a format
    // outside the list, but it must still be one DescribeFormat knows, because its block size is
    // needed below.
    bool accepted = (usage & D3DUSAGE_RENDERTARGET) ? p.AcceptsRenderTarget(format)
                    : (usage & D3DUSAGE_DEPTHSTENCIL) ? p.AcceptsDepth(format)
                                                       : p.AcceptsTexture(format);
    if (!accepted && pool != D3DPOOL_SCRATCH) return D3DERR_INVALIDCALL;
    FormatInfo f = DescribeFormat(format);
    if (!f.known) return D3DERR_INVALIDCALL;
    // Block-compressed textures start at whole blocks.
    if (width % f.blockWidth != 0 || height % f.blockHeight != 0) return D3DERR_INVALIDCALL;
    u32 full = FullMipCount(width, height);
    // 0 levels asks for the whole chain, except for an autogen texture, which gets one level. A
    // stated count may be shorter than the chain but not longer.
    if (levels == 0) levels = (usage & D3DUSAGE_AUTOGENMIPMAP) ? 1 : full;
    if (levels > full) return D3DERR_INVALIDCALL;
    *texture = new CpuTexture(shared_, width, height, levels, usage, format, pool);
    return D3D_OK;
}

HRESULT BaseDevice::CreateCubeTexture(u32 edge, u32 levels, u32 usage, D3DFORMAT format, D3DPOOL pool,
                                      IDirect3DCubeTexture9** texture, void* sharedHandle) {
    GFX_ENTER(recorder(), "CreateCubeTexture", edge, levels, usage, format, pool);
    if (!texture) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    if (sharedHandle || edge == 0 || pool > D3DPOOL_SCRATCH) return D3DERR_INVALIDCALL;
    if (!(caps_.TextureCaps & D3DPTEXTURECAPS_CUBEMAP) || edge > caps_.MaxTextureWidth) return D3DERR_INVALIDCALL;
    if ((usage & D3DUSAGE_RENDERTARGET) && pool != D3DPOOL_DEFAULT) return D3DERR_INVALIDCALL;
    if ((usage & D3DUSAGE_DYNAMIC) && pool == D3DPOOL_MANAGED) return D3DERR_INVALIDCALL;
    const CapsProfile& p = d3d_->Profile();
    bool accepted = (usage & D3DUSAGE_RENDERTARGET) ? p.AcceptsRenderTarget(format) : p.AcceptsTexture(format);
    FormatInfo f = DescribeFormat(format);
    // Unlike CreateTexture, this has no depth-stencil list, and depth formats are refused even in
    // the scratch pool.
    if ((!accepted && pool != D3DPOOL_SCRATCH) || !f.known || f.depth) return D3DERR_INVALIDCALL;
    if (edge % f.blockWidth != 0) return D3DERR_INVALIDCALL;
    u32 full = FullMipCount(edge, edge);
    // Without the cube mip capability the chain is cut to one level: levels 0 then gives 1, and
    // levels 2 is refused.
    if (!(caps_.TextureCaps & D3DPTEXTURECAPS_MIPCUBEMAP)) full = 1;
    if (levels == 0) levels = full;
    if (levels > full) return D3DERR_INVALIDCALL;
    *texture = new CpuCubeTexture(shared_, edge, levels, usage, format, pool);
    return D3D_OK;
}

HRESULT BaseDevice::CreateVertexBuffer(u32 length, u32 usage, u32 fvf, D3DPOOL pool,
                                       IDirect3DVertexBuffer9** buffer, void* sharedHandle) {
    GFX_ENTER(recorder(), "CreateVertexBuffer", length, usage, fvf, pool);
    if (!buffer) return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    if (sharedHandle || length == 0 || pool > D3DPOOL_SCRATCH) return D3DERR_INVALIDCALL;
    if ((usage & D3DUSAGE_DYNAMIC) && pool == D3DPOOL_MANAGED) return D3DERR_INVALIDCALL;
    *buffer = new CpuVertexBuffer(shared_, length, usage, fvf, pool);
    return D3D_OK;
}

HRESULT BaseDevice::CreateIndexBuffer(u32 length, u32 usage, D3DFORMAT format, D3DPOOL pool,
                                      IDirect3DIndexBuffer9** buffer, void* sharedHandle) {
    GFX_ENTER(recorder(), "CreateIndexBuffer", length, usage, format, pool);
    if (!buffer) return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    if (sharedHandle || length == 0 || pool > D3DPOOL_SCRATCH) return D3DERR_INVALIDCALL;
    if (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32) return D3DERR_INVALIDCALL;
    if ((usage & D3DUSAGE_DYNAMIC) && pool == D3DPOOL_MANAGED) return D3DERR_INVALIDCALL;
    *buffer = new CpuIndexBuffer(shared_, length, usage, format, pool);
    return D3D_OK;
}

HRESULT BaseDevice::CreateRenderTarget(u32 width, u32 height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                                       u32 quality, i32 lockable, IDirect3DSurface9** surface, void* sharedHandle) {
    GFX_ENTER(recorder(), "CreateRenderTarget", width, height, format, multiSample, quality, lockable);
    if (!surface) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    if (sharedHandle || width == 0 || height == 0 || multiSample > 16) return D3DERR_INVALIDCALL;
    if (!d3d_->Profile().AcceptsRenderTarget(format)) return D3DERR_INVALIDCALL;
    D3DSURFACE_DESC d{format, D3DRTYPE_SURFACE, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, multiSample, quality,
                      width, height};
    CpuSurface* s = MakeSurface(d, true);
    // A request to lock a multisampled target is dropped without an error; the surface is made,
    // just not lockable.
    s->lockable = lockable != 0 && multiSample == D3DMULTISAMPLE_NONE;
    *surface = s;
    return D3D_OK;
}

HRESULT BaseDevice::CreateDepthStencilSurface(u32 width, u32 height, D3DFORMAT format,
                                              D3DMULTISAMPLE_TYPE multiSample, u32 quality, i32 discard,
                                              IDirect3DSurface9** surface, void* sharedHandle) {
    GFX_ENTER(recorder(), "CreateDepthStencilSurface", width, height, format, multiSample, quality, discard);
    if (!surface) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    if (sharedHandle || width == 0 || height == 0 || multiSample > 16) return D3DERR_INVALIDCALL;
    if (!d3d_->Profile().AcceptsDepth(format)) return D3DERR_INVALIDCALL;
    D3DSURFACE_DESC d{format, D3DRTYPE_SURFACE, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT, multiSample, quality,
                      width, height};
    CpuSurface* s = MakeSurface(d, true);
    s->lockable = format == D3DFMT_D16_LOCKABLE;
    *surface = s;
    return D3D_OK;
}

HRESULT BaseDevice::CreateOffscreenPlainSurface(u32 width, u32 height, D3DFORMAT format, D3DPOOL pool,
                                                IDirect3DSurface9** surface, void* sharedHandle) {
    GFX_ENTER(recorder(), "CreateOffscreenPlainSurface", width, height, format, pool);
    if (!surface) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    // No profile list is consulted for plain surfaces: a known colour format is enough, in the
    // default, system memory or scratch pool.
    if (sharedHandle || width == 0 || height == 0 || pool == D3DPOOL_MANAGED || pool > D3DPOOL_SCRATCH) {
        return D3DERR_INVALIDCALL;
    }
    FormatInfo f = DescribeFormat(format);
    if (!f.known || f.depth) return D3DERR_INVALIDCALL;
    D3DSURFACE_DESC d{format, D3DRTYPE_SURFACE, 0, pool, D3DMULTISAMPLE_NONE, 0, width, height};
    CpuSurface* s = MakeSurface(d, true);
    s->lockable = true;
    *surface = s;
    return D3D_OK;
}

HRESULT BaseDevice::CreateQuery(D3DQUERYTYPE type, IDirect3DQuery9** query) {
    GFX_ENTER(recorder(), "CreateQuery", type);
    if (type != D3DQUERYTYPE_OCCLUSION && type != D3DQUERYTYPE_EVENT) return D3DERR_NOTAVAILABLE;
    // A null out-pointer asks only whether the type is supported.
    if (!query) return D3D_OK;
    *query = NewQuery(type);
    return *query ? D3D_OK : D3DERR_NOTAVAILABLE;
}

// ---------------------------------------------------------------------------
// Drawing

namespace {

// Vertices (or indices) a draw of this many primitives reads; 0 for a bad type.
u64 VerticesFor(D3DPRIMITIVETYPE type, u32 primitives) {
    // Lists use fresh vertices for each primitive, while strips and fans share them: 10 triangles
    // take 30 vertices as a list and 12 as a strip or fan. Widening to 64 bits comes before the
    // arithmetic, so a huge count cannot wrap round to a small one that would pass ValidateDraw.
    switch (type) {
        case D3DPT_POINTLIST: return primitives;
        case D3DPT_LINELIST: return static_cast<u64>(primitives) * 2;
        case D3DPT_LINESTRIP: return static_cast<u64>(primitives) + 1;
        case D3DPT_TRIANGLELIST: return static_cast<u64>(primitives) * 3;
        case D3DPT_TRIANGLESTRIP: case D3DPT_TRIANGLEFAN: return static_cast<u64>(primitives) + 2;
        default: return 0;
    }
}

}  // namespace

// Checks a draw from bound buffers: a scene is open, stream 0 can hold the vertex range and, for
// an indexed draw, the index buffer can hold the indices. An indexed draw states its range in
// vertexCount; for a plain draw the number follows from the type and primitive count, and
// vertexCount is ignored.
HRESULT BaseDevice::ValidateDraw(D3DPRIMITIVETYPE type, u32 primitiveCount, u32 firstVertex, u32 vertexCount,
                                 bool indexed, u32 startIndex) {
    if (!inScene_) return D3DERR_INVALIDCALL;
    u64 count = VerticesFor(type, primitiveCount);
    // Both tests are needed: a strip of 0 primitives still counts 2 vertices, and a bad type
    // counts 0 for whatever number of primitives.
    if (primitiveCount == 0 || count == 0) return D3DERR_INVALIDCALL;
    const Stream& s0 = streams_[0];
    if (!s0.buffer || s0.stride == 0) return D3DERR_INVALIDCALL;
    u64 vertices = indexed ? vertexCount : count;
    // End of the last vertex in bytes. With offset 64, stride 32, first vertex 4 and 30 vertices
    // it is 64 + 34 * 32 = 1152, which fits a buffer of exactly 1152 bytes.
    u64 end = static_cast<u64>(s0.offset) + (static_cast<u64>(firstVertex) + vertices) * s0.stride;
    if (end > s0.buffer->Store().Size()) return D3DERR_INVALIDCALL;
    if (indexed) {
        if (!indices_) return D3DERR_INVALIDCALL;
        u64 size = indices_->Format() == D3DFMT_INDEX32 ? 4 : 2;
        // 30 indices of 2 bytes from startIndex 6 need (6 + 30) * 2 = 72 bytes.
        if ((static_cast<u64>(startIndex) + count) * size > indices_->Store().Size()) return D3DERR_INVALIDCALL;
    }
    return D3D_OK;
}

HRESULT BaseDevice::DrawPrimitive(D3DPRIMITIVETYPE type, u32 startVertex, u32 primitiveCount) {
    GFX_ENTER(recorder(), "DrawPrimitive", type, startVertex, primitiveCount);
    HRESULT hr = ValidateDraw(type, primitiveCount, startVertex, 0, false, 0);
    if (FAILED(hr)) return hr;
    DrawCall call;
    call.type = type;
    call.primitives = primitiveCount;
    call.count = static_cast<u32>(VerticesFor(type, primitiveCount));
    call.startVertex = startVertex;
    return BackendDraw(call);
}

HRESULT BaseDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, i32 baseVertex, u32 minIndex, u32 numVertices,
                                         u32 startIndex, u32 primitiveCount) {
    GFX_ENTER(recorder(), "DrawIndexedPrimitive", type, baseVertex, minIndex, numVertices, startIndex,
              primitiveCount);
    // The base may be negative as long as the lowest index makes up for it: base -10 with minIndex
    // 12 starts at vertex 2, while minIndex 5 gives -5 and is refused.
    i64 first = static_cast<i64>(baseVertex) + minIndex;
    if (first < 0 || numVertices == 0) return D3DERR_INVALIDCALL;
    HRESULT hr = ValidateDraw(type, primitiveCount, static_cast<u32>(first), numVertices, true, startIndex);
    if (FAILED(hr)) return hr;
    DrawCall call;
    call.type = type;
    call.primitives = primitiveCount;
    call.count = static_cast<u32>(VerticesFor(type, primitiveCount));
    call.indexed = true;
    call.baseVertex = baseVertex;
    call.minIndex = minIndex;
    call.numVertices = numVertices;
    call.startIndex = startIndex;
    return BackendDraw(call);
}

// Shared by both user-pointer draws. They check their arguments first, because this changes
// bindings: after a refused call, stream 0 and the indices are still in place. The DrawCall keeps
// the caller's pointer and makes no copy, so the memory has to stay valid until BackendDraw has
// used it.
DrawCall BaseDevice::UserPointerCall(D3DPRIMITIVETYPE type, u32 primitiveCount, const void* vertices, u32 stride) {
    // Drawing from user memory leaves stream 0 and the indices unbound.
    Rebind<CpuVertexBuffer>(streams_[0].buffer, nullptr);
    streams_[0].offset = streams_[0].stride = 0;
    RebindInternal<CpuIndexBuffer>(indices_, nullptr);
    DrawCall call;
    call.type = type;
    call.primitives = primitiveCount;
    call.count = static_cast<u32>(VerticesFor(type, primitiveCount));
    call.userVertices = vertices;
    call.userStride = stride;
    return call;
}

HRESULT BaseDevice::DrawPrimitiveUP(D3DPRIMITIVETYPE type, u32 primitiveCount, const void* vertices, u32 stride) {
    GFX_ENTER(recorder(), "DrawPrimitiveUP", type, primitiveCount, stride);
    // ValidateDraw does not fit here, as it demands a bound stream 0; the tests that make sense
    // without buffers are made instead.
    if (!inScene_ || !vertices || stride == 0 || primitiveCount == 0 || VerticesFor(type, primitiveCount) == 0) {
        return D3DERR_INVALIDCALL;
    }
    return BackendDraw(UserPointerCall(type, primitiveCount, vertices, stride));
}

HRESULT BaseDevice::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, u32 minIndex, u32 numVertices,
                                           u32 primitiveCount, const void* indices, D3DFORMAT indexFormat,
                                           const void* vertices, u32 stride) {
    GFX_ENTER(recorder(), "DrawIndexedPrimitiveUP", type, minIndex, numVertices, primitiveCount, indexFormat,
              stride);
    // The device is not told how long the two arrays are. The caller must supply as many indices
    // as the type and count call for, and vertices that reach up to minIndex + numVertices.
    if (!inScene_ || !vertices || !indices || stride == 0 || primitiveCount == 0 || numVertices == 0 ||
        VerticesFor(type, primitiveCount) == 0 || (indexFormat != D3DFMT_INDEX16 && indexFormat != D3DFMT_INDEX32)) {
        return D3DERR_INVALIDCALL;
    }
    DrawCall call = UserPointerCall(type, primitiveCount, vertices, stride);
    call.indexed = true;
    call.minIndex = minIndex;
    call.numVertices = numVertices;
    call.userIndices = indices;
    call.userIndexFormat = indexFormat;
    return BackendDraw(call);
}

}  // namespace Gfx
