// The device body that both backends share: it keeps every state the
// interface can set and read back, creates the CPU-side resources, enforces
// what Direct3D refuses (validation) and emulates the lost-device rules. A
// backend overrides the hooks at the bottom to put frames on a screen.
#pragma once

#include "platform/gfx/cpu/resources.h"

#include <array>
#include <map>
#include <memory>
#include <vector>

namespace Gfx {

class BaseDirect3D;

// Values the device starts with and returns to after Reset.
struct DeviceState {
    std::array<u32, kRenderStateCount> render{};
    std::array<std::array<u32, kTextureStageStateCount>, kMaxTextureStages> stage{};
    std::array<std::array<u32, kSamplerStateCount>, kMaxSamplers> sampler{};
    D3DMATRIX view{}, projection{}, world{};
    std::array<D3DMATRIX, 8> texture{};
    std::map<u32, D3DMATRIX> otherTransforms;
    D3DMATERIAL9 material{};
    std::vector<D3DLIGHT9> lights;
    std::vector<bool> lightOn;
    D3DVIEWPORT9 viewport{};
    u32 fvf = 0;
    bool softwareVertexProcessing = false;
    u32 currentPalette = 0xFFFF;
    std::vector<f32> vsConstants;  // 4 floats a register
    std::vector<f32> psConstants;
};

inline constexpr u32 kMaxStreams = 16;

// One checked draw as a backend receives it.
struct DrawCall {
    D3DPRIMITIVETYPE type = D3DPT_TRIANGLELIST;
    u32 primitives = 0;
    u32 count = 0;          // vertices (or indices) the primitives read
    bool indexed = false;
    u32 startVertex = 0;    // first vertex of a draw without indices
    i32 baseVertex = 0;     // added to every index
    u32 minIndex = 0, numVertices = 0;
    u32 startIndex = 0;     // first index in the index buffer
    // Draws from user memory: vertices (from vertex 0) and indices come from
    // here instead of stream 0 and the index buffer.
    const void* userVertices = nullptr;
    u32 userStride = 0;
    const void* userIndices = nullptr;
    D3DFORMAT userIndexFormat = D3DFMT_INDEX16;
};
inline constexpr u32 kVertexShaderConstants = 256;
inline constexpr u32 kPixelShaderConstants = 32;
inline constexpr u32 kMaxLights = 8;
// The largest viewport width, height and origin: the largest back buffer,
// and what every GL implementation's viewport takes.
inline constexpr u32 kMaxViewportSize = 16384;

class BaseDevice : public RefObject<IDirect3DDevice9> {
public:
    BaseDevice(BaseDirect3D* d3d, std::shared_ptr<Recorder> recorder, const D3DCAPS9& caps, u32 behaviorFlags);
    ~BaseDevice() override;

    // Finishes creation: validates the parameters and builds the swap chain.
    HRESULT Init(D3DPRESENT_PARAMETERS* params);

    // Test and platform hooks. Inactive: the application is in the background
    // (a full-screen window without focus or minimised); while it is, a
    // full-screen device is lost. LoseDevice makes the next Present report a loss.
    void SetInactive(bool inactive) { inactive_ = inactive; }
    void LoseDevice() { loseAtPresent_ = true; }
    // The shape (width over height) the presented picture keeps in a window
    // of another size; 0 stretches it over the window.
    void SetShownAspect(f32 aspect) { shownAspect_ = aspect; }
    f32 ShownAspect() const { return shownAspect_; }
    bool IsLost() const { return lost_; }
    const D3DPRESENT_PARAMETERS& Params() const { return params_; }
    const DeviceState& State() const { return state_; }
    Recorder* recorder() const { return shared_->recorder.get(); }
    u32 LiveDefaultResources() const { return shared_->liveDefault; }
    // Bytes the surfaces of this device hold in memory copies.
    u64 MemoryCopyBytes() const { return shared_->memoryCopyBytes; }

    // Resource hooks.
    virtual HRESULT OnSurfaceLock(CpuSurface& /*surface*/, u32 /*flags*/) { return D3D_OK; }
    virtual void OnSurfaceUnlock(CpuSurface& /*surface*/) {}
    // A vertex or index buffer's last lock ended; its pending range awaits upload.
    virtual void OnBufferUnlock(BufferStore& /*store*/) {}
    // A texture or buffer asks to be sent to the card now rather than at its
    // first draw.
    virtual void OnPreLoad(IDirect3DResource9& /*resource*/) {}

    // IDirect3DDevice9
    HRESULT TestCooperativeLevel() override;
    u32 GetAvailableTextureMem() override;
    HRESULT EvictManagedResources() override;
    HRESULT GetDeviceCaps(D3DCAPS9* caps) override;
    HRESULT GetDisplayMode(u32 swapChain, D3DDISPLAYMODE* mode) override;
    HRESULT Reset(D3DPRESENT_PARAMETERS* params) override;
    HRESULT Present(const RECT* source, const RECT* dest, void* window, const void* dirtyRegion) override;
    HRESULT GetBackBuffer(u32 swapChain, u32 index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface) override;
    HRESULT GetFrontBufferData(u32 swapChain, IDirect3DSurface9* dest) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(u32 count, const D3DRECT* rects, u32 flags, D3DCOLOR color, f32 z, u32 stencil) override;
    HRESULT SetRenderTarget(u32 index, IDirect3DSurface9* surface) override;
    HRESULT GetRenderTarget(u32 index, IDirect3DSurface9** surface) override;
    HRESULT SetDepthStencilSurface(IDirect3DSurface9* surface) override;
    HRESULT GetDepthStencilSurface(IDirect3DSurface9** surface) override;
    HRESULT SetViewport(const D3DVIEWPORT9* viewport) override;
    HRESULT GetViewport(D3DVIEWPORT9* viewport) override;
    HRESULT StretchRect(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* dest,
                        const RECT* destRect, D3DTEXTUREFILTERTYPE filter) override;
    HRESULT CreateTexture(u32 width, u32 height, u32 levels, u32 usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture9** texture, void* sharedHandle) override;
    HRESULT CreateCubeTexture(u32 edge, u32 levels, u32 usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DCubeTexture9** texture, void* sharedHandle) override;
    HRESULT CreateVertexBuffer(u32 length, u32 usage, u32 fvf, D3DPOOL pool, IDirect3DVertexBuffer9** buffer,
                               void* sharedHandle) override;
    HRESULT CreateIndexBuffer(u32 length, u32 usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DIndexBuffer9** buffer, void* sharedHandle) override;
    HRESULT CreateRenderTarget(u32 width, u32 height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                               u32 quality, i32 lockable, IDirect3DSurface9** surface, void* sharedHandle) override;
    HRESULT CreateDepthStencilSurface(u32 width, u32 height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                                      u32 quality, i32 discard, IDirect3DSurface9** surface,
                                      void* sharedHandle) override;
    HRESULT CreateOffscreenPlainSurface(u32 width, u32 height, D3DFORMAT format, D3DPOOL pool,
                                        IDirect3DSurface9** surface, void* sharedHandle) override;
    HRESULT CreateQuery(D3DQUERYTYPE type, IDirect3DQuery9** query) override;
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
    HRESULT SetMaterial(const D3DMATERIAL9* material) override;
    HRESULT GetMaterial(D3DMATERIAL9* material) override;
    HRESULT SetLight(u32 index, const D3DLIGHT9* light) override;
    HRESULT GetLight(u32 index, D3DLIGHT9* light) override;
    HRESULT LightEnable(u32 index, i32 enable) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, u32 value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, u32* value) override;
    HRESULT SetTexture(u32 stage, IDirect3DBaseTexture9* texture) override;
    HRESULT GetTexture(u32 stage, IDirect3DBaseTexture9** texture) override;
    HRESULT SetTextureStageState(u32 stage, D3DTEXTURESTAGESTATETYPE type, u32 value) override;
    HRESULT GetTextureStageState(u32 stage, D3DTEXTURESTAGESTATETYPE type, u32* value) override;
    HRESULT SetSamplerState(u32 sampler, D3DSAMPLERSTATETYPE type, u32 value) override;
    HRESULT GetSamplerState(u32 sampler, D3DSAMPLERSTATETYPE type, u32* value) override;
    HRESULT SetPaletteEntries(u32 paletteNumber, const PALETTEENTRY* entries) override;
    HRESULT GetPaletteEntries(u32 paletteNumber, PALETTEENTRY* entries) override;
    HRESULT SetCurrentTexturePalette(u32 paletteNumber) override;
    HRESULT GetCurrentTexturePalette(u32* paletteNumber) override;
    HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                    IDirect3DVertexDeclaration9** declaration) override;
    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) override;
    HRESULT GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration) override;
    HRESULT SetFVF(u32 fvf) override;
    HRESULT GetFVF(u32* fvf) override;
    HRESULT CreateVertexShader(const void* code, u32 size, IDirect3DVertexShader9** shader) override;
    HRESULT SetVertexShader(IDirect3DVertexShader9* shader) override;
    HRESULT GetVertexShader(IDirect3DVertexShader9** shader) override;
    HRESULT SetVertexShaderConstantF(u32 start, const f32* data, u32 count4) override;
    HRESULT GetVertexShaderConstantF(u32 start, f32* data, u32 count4) override;
    HRESULT CreatePixelShader(const void* code, u32 size, IDirect3DPixelShader9** shader) override;
    HRESULT SetPixelShader(IDirect3DPixelShader9* shader) override;
    HRESULT GetPixelShader(IDirect3DPixelShader9** shader) override;
    HRESULT SetPixelShaderConstantF(u32 start, const f32* data, u32 count4) override;
    HRESULT GetPixelShaderConstantF(u32 start, f32* data, u32 count4) override;
    HRESULT SetSoftwareVertexProcessing(i32 software) override;
    i32 GetSoftwareVertexProcessing() override;
    HRESULT SetStreamSource(u32 stream, IDirect3DVertexBuffer9* buffer, u32 offset, u32 stride) override;
    HRESULT GetStreamSource(u32 stream, IDirect3DVertexBuffer9** buffer, u32* offset, u32* stride) override;
    HRESULT SetIndices(IDirect3DIndexBuffer9* buffer) override;
    HRESULT GetIndices(IDirect3DIndexBuffer9** buffer) override;
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, u32 startVertex, u32 primitiveCount) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, i32 baseVertex, u32 minIndex, u32 numVertices,
                                 u32 startIndex, u32 primitiveCount) override;
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, u32 primitiveCount, const void* vertices, u32 stride) override;
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, u32 minIndex, u32 numVertices, u32 primitiveCount,
                                   const void* indices, D3DFORMAT indexFormat, const void* vertices,
                                   u32 stride) override;

protected:
    // --- Backend hooks; the defaults keep everything in CPU memory. ---
    // Makes the back buffer, the automatic depth surface and what presents them.
    virtual HRESULT BackendCreateSwapChain();
    virtual void BackendReleaseSwapChain() {}
    // Clears the current targets; rects are already clipped to the viewport.
    virtual HRESULT BackendClear(const std::vector<D3DRECT>& rects, u32 flags, D3DCOLOR color, f32 z, u32 stencil);
    virtual HRESULT BackendPresent();
    // Reads the last presented frame: A8R8G8B8 rows of the back buffer's size, top first.
    virtual HRESULT BackendReadFront(std::vector<u8>& argb);
    // Where a windowed device's frame lies on the desktop; the front-buffer copy
    // puts it there, as the desktop-sized copy of a windowed device does.
    virtual void BackendFrontOrigin(i32* x, i32* y) { *x = *y = 0; }
    virtual HRESULT BackendDraw(const DrawCall& /*call*/) { return D3D_OK; }
    // The draw of vertices from user memory, stream 0 and the indices unbound.
    DrawCall UserPointerCall(D3DPRIMITIVETYPE type, u32 primitiveCount, const void* vertices, u32 stride);
    // Called after SetRenderTarget, SetDepthStencilSurface and SetViewport changed the targets.
    virtual void BackendTargetsChanged() {}
    // Shader constant registers [start, start + count) were written.
    virtual void BackendConstantsChanged(bool /*pixel*/, u32 /*start*/, u32 /*count*/) {}
    // Called after the state returned to its defaults (creation and Reset).
    virtual void BackendStateReset() {}
    // Whether the application is in the background (see SetInactive).
    virtual bool BackendInactive() { return inactive_; }
    virtual CpuQuery* NewQuery(D3DQUERYTYPE type) { return new CpuQuery(shared_, type); }

    // Helpers for backends.
    CpuSurface* MakeSurface(const D3DSURFACE_DESC& desc, bool counted);
    CpuSurface* BackBuffer() const { return backBuffer_; }
    CpuSurface* AutoDepth() const { return autoDepth_; }
    CpuSurface* CurrentTarget() const { return targets_[0]; }
    CpuSurface* CurrentDepth() const { return depth_; }
    void SetBackBuffer(CpuSurface* color, CpuSurface* depth);
    // What is bound, for the backend's draws.
    CpuVertexBuffer* StreamBuffer(u32 stream) const { return streams_[stream].buffer; }
    u32 StreamOffset(u32 stream) const { return streams_[stream].offset; }
    u32 StreamStride(u32 stream) const { return streams_[stream].stride; }
    CpuIndexBuffer* BoundIndices() const { return indices_; }
    CpuVertexDeclaration* BoundDeclaration() const { return declaration_; }
    IDirect3DBaseTexture9* BoundTexture(u32 stage) const { return textures_[stage]; }
    CpuVertexShader* BoundVertexShader() const { return vertexShader_; }
    CpuPixelShader* BoundPixelShader() const { return pixelShader_; }
    std::shared_ptr<DeviceShared> shared_;
    BaseDirect3D* d3d_;
    D3DCAPS9 caps_;
    u32 behavior_;
    D3DPRESENT_PARAMETERS params_{};
    std::vector<u8> front_;  // CPU front buffer: A8R8G8B8 rows of the back-buffer size
    u32 frontWidth_ = 0, frontHeight_ = 0;

private:
    HRESULT ValidateParams(const D3DPRESENT_PARAMETERS& p) const;
    void ResetState();
    void ReleaseBindings();
    HRESULT ValidateDraw(D3DPRIMITIVETYPE type, u32 primitiveCount, u32 firstVertex, u32 vertexCount,
                         bool indexed, u32 startIndex);

    DeviceState state_;
    CpuSurface* backBuffer_ = nullptr;
    CpuSurface* autoDepth_ = nullptr;
    std::array<CpuSurface*, 4> targets_{};
    CpuSurface* depth_ = nullptr;
    std::array<IDirect3DBaseTexture9*, kMaxSamplers> textures_{};
    struct Stream {
        CpuVertexBuffer* buffer = nullptr;
        u32 offset = 0, stride = 0;
    };
    std::array<Stream, kMaxStreams> streams_{};
    CpuIndexBuffer* indices_ = nullptr;
    CpuVertexDeclaration* declaration_ = nullptr;
    CpuVertexShader* vertexShader_ = nullptr;
    CpuPixelShader* pixelShader_ = nullptr;
    std::map<u32, std::array<PALETTEENTRY, 256>> palettes_;
    bool inScene_ = false;
    bool lost_ = false;
    bool inactive_ = false;
    f32 shownAspect_ = 0.0f;
    bool loseAtPresent_ = false;
};

// Swaps a bound reference: takes one on `next`, drops the one on `slot`.
template <typename T>
void Rebind(T*& slot, T* next) {
    if (next) next->AddRef();
    if (slot) slot->Release();
    slot = next;
}

// The same with the device's internal reference (RefObject::HoldInternally).
template <typename T>
void RebindInternal(T*& slot, T* next) {
    if (next) next->HoldInternally();
    if (slot) slot->DropInternal();
    slot = next;
}

}  // namespace Gfx
