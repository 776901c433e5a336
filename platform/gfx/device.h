// Our Direct3D-9-shaped graphics interface: the Direct3D object, the device
// and the resources, as plain abstract classes with reference counting.
//
// Create the Direct3D object with Direct3DCreate9 (platform/gfx/backend.h);
// it picks the backend from VELKOR_GFX ("gl", the default, or "null" for the
// recording backend). Every object handed out through an out-pointer carries
// one reference that its receiver releases with Release().
#pragma once

#include "platform/gfx/d3d_types.h"

// Declares the abstract classes through which a program reaches the graphics card; apart from the
// destructor every operation is pure virtual, so a backend supplies the behaviour. Control starts
// at IDirect3D9, whose adapter and format queries come before CreateDevice. The device then
// creates buffers, textures, shaders and queries, and takes them back as bound state that the draw
// calls use. Contents go into surfaces, textures and buffers between a lock and its unlock. Most
// results come back through out-pointers beside an HRESULT, so callers test the HRESULT before
// they use the pointer.
class IDirect3DDevice9;

// Reference counting shared by every object of the interface.
class IGfxUnknown {
public:
    // A second holder of the same pointer calls this, so that each holder has its own Release to
    // make. An object just created and then passed through AddRef once needs two releases.
    virtual u32 AddRef() = 0;
    virtual u32 Release() = 0;

protected:
    // Protected, so code holding an IGfxUnknown pointer cannot delete the object and must go
    // through Release. Virtual, so destruction through a base type still runs the backend's
    // destructor.
    virtual ~IGfxUnknown() = default;
};

// Surfaces, textures and buffers derive from this. Shaders, declarations and queries derive
// straight from IGfxUnknown, so they have neither GetDevice nor PreLoad.
class IDirect3DResource9 : public IGfxUnknown {
public:
    virtual HRESULT GetDevice(IDirect3DDevice9** device) = 0;
    // Lets a holder of a base pointer, such as the one GetTexture returns, learn the real kind
    // before casting to the 2D or the cube class.
    virtual D3DRESOURCETYPE GetType() = 0;
    // Sends the contents to the card now, so the first draw that uses the
    // resource does not wait for the upload (loaders call it after filling).
    virtual void PreLoad() = 0;
};

// One type stands for a texture level, a cube face, a back buffer, a render target and a depth
// buffer, so the same lock and copy calls take them all.
class IDirect3DSurface9 : public IDirect3DResource9 {
public:
    virtual HRESULT GetDesc(D3DSURFACE_DESC* desc) = 0;
    // rect null locks the whole surface.
    virtual HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, u32 flags) = 0;
    // Ends the access begun by LockRect; the pointer in D3DLOCKED_RECT must not be used
    // afterwards.
    virtual HRESULT UnlockRect() = 0;
};

class IDirect3DBaseTexture9 : public IDirect3DResource9 {
public:
    // Levels are numbered from 0, the largest, to this count minus one. A full chain for a 256x256
    // texture has 9 levels, 256 down to 1.
    virtual u32 GetLevelCount() = 0;
    // Returns nothing, so the caller cannot learn here whether the smaller levels were built.
    virtual void GenerateMipSubLevels() = 0;
};

class IDirect3DTexture9 : public IDirect3DBaseTexture9 {
public:
    virtual HRESULT GetLevelDesc(u32 level, D3DSURFACE_DESC* desc) = 0;
    // The surface carries its own reference, to be released apart from the texture's.
    virtual HRESULT GetSurfaceLevel(u32 level, IDirect3DSurface9** surface) = 0;
    // Works on a single level, so filling a chain takes one lock and unlock pair per level. The
    // rectangle is in pixels of that level, not of level 0.
    virtual HRESULT LockRect(u32 level, D3DLOCKED_RECT* locked, const RECT* rect, u32 flags) = 0;
    virtual HRESULT UnlockRect(u32 level) = 0;
};

// Six square faces, each with its own chain of levels. An edge of 64 with a full chain of 7 levels
// gives 42 images to fill.
class IDirect3DCubeTexture9 : public IDirect3DBaseTexture9 {
public:
    // Takes no face, because all six share one size and format at a given level.
    virtual HRESULT GetLevelDesc(u32 level, D3DSURFACE_DESC* desc) = 0;
    virtual HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES face, u32 level, IDirect3DSurface9** surface) = 0;
    virtual HRESULT LockRect(D3DCUBEMAP_FACES face, u32 level, D3DLOCKED_RECT* locked, const RECT* rect,
                             u32 flags) = 0;
    virtual HRESULT UnlockRect(D3DCUBEMAP_FACES face, u32 level) = 0;
};

class IDirect3DVertexBuffer9 : public IDirect3DResource9 {
public:
    // offset 0 and size 0 lock the whole buffer.
    virtual HRESULT Lock(u32 offset, u32 size, void** data, u32 flags) = 0;
    virtual HRESULT Unlock() = 0;
    virtual HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) = 0;
};

// The index width comes from the format given to CreateIndexBuffer, while lengths and offsets are
// in bytes: 36 indices of 16 bits take 72 bytes.
class IDirect3DIndexBuffer9 : public IDirect3DResource9 {
public:
    virtual HRESULT Lock(u32 offset, u32 size, void** data, u32 flags) = 0;
    virtual HRESULT Unlock() = 0;
    virtual HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) = 0;
};

// Results arrive later than the commands they measure, so the caller issues the query and then
// polls GetData. S_FALSE counts as success in the SUCCEEDED macro, so compare with S_OK before
// reading the data.
class IDirect3DQuery9 : public IGfxUnknown {
public:
    virtual D3DQUERYTYPE GetType() = 0;
    virtual u32 GetDataSize() = 0;
    virtual HRESULT Issue(u32 flags) = 0;
    // S_OK with the data, S_FALSE while the answer is not ready.
    virtual HRESULT GetData(void* data, u32 size, u32 flags) = 0;
};

class IDirect3DVertexDeclaration9 : public IGfxUnknown {
public:
    // Copies up to *count elements including the end marker; *count gets the total.
    virtual HRESULT GetDeclaration(D3DVERTEXELEMENT9* elements, u32* count) = 0;
};

class IDirect3DVertexShader9 : public IGfxUnknown {
public:
    // Copies the byte code when data is not null; *size gets its length.
    virtual HRESULT GetFunction(void* data, u32* size) = 0;
};

// Has the same shape as the vertex shader class but is a separate type, so the compiler rejects a
// pixel shader passed to SetVertexShader.
class IDirect3DPixelShader9 : public IGfxUnknown {
public:
    virtual HRESULT GetFunction(void* data, u32* size) = 0;
};

// Works as a state machine: what the Set calls bind stays in force until changed, and each draw
// uses whatever is bound at that moment.
class IDirect3DDevice9 : public IGfxUnknown {
public:
    // Device and swap chain.
    virtual HRESULT TestCooperativeLevel() = 0;
    virtual u32 GetAvailableTextureMem() = 0;
    virtual HRESULT EvictManagedResources() = 0;
    virtual HRESULT GetDeviceCaps(D3DCAPS9* caps) = 0;
    virtual HRESULT GetDisplayMode(u32 swapChain, D3DDISPLAYMODE* mode) = 0;
    // Under Direct3D 9 rules, resources in the default pool, and any back buffer surface still
    // held, must be released before this call or it fails.
    virtual HRESULT Reset(D3DPRESENT_PARAMETERS* params) = 0;
    virtual HRESULT Present(const RECT* source, const RECT* dest, void* window, const void* dirtyRegion) = 0;
    virtual HRESULT GetBackBuffer(u32 swapChain, u32 index, D3DBACKBUFFER_TYPE type,
                                  IDirect3DSurface9** surface) = 0;
    // Here dest is an input: the caller creates the surface beforehand and keeps its ownership.
    virtual HRESULT GetFrontBufferData(u32 swapChain, IDirect3DSurface9* dest) = 0;
    virtual HRESULT BeginScene() = 0;
    virtual HRESULT EndScene() = 0;
    virtual HRESULT Clear(u32 count, const D3DRECT* rects, u32 flags, D3DCOLOR color, f32 z, u32 stencil) = 0;

    // Render targets and viewport.
    virtual HRESULT SetRenderTarget(u32 index, IDirect3DSurface9* surface) = 0;
    virtual HRESULT GetRenderTarget(u32 index, IDirect3DSurface9** surface) = 0;
    virtual HRESULT SetDepthStencilSurface(IDirect3DSurface9* surface) = 0;
    virtual HRESULT GetDepthStencilSurface(IDirect3DSurface9** surface) = 0;
    // Set this after SetRenderTarget, since under Direct3D 9 rules a new target at index 0 resets
    // the viewport to the whole target.
    virtual HRESULT SetViewport(const D3DVIEWPORT9* viewport) = 0;
    virtual HRESULT GetViewport(D3DVIEWPORT9* viewport) = 0;
    virtual HRESULT StretchRect(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* dest,
                                const RECT* destRect, D3DTEXTUREFILTERTYPE filter) = 0;

    // Resource creation. sharedHandle must be null.
    virtual HRESULT CreateTexture(u32 width, u32 height, u32 levels, u32 usage, D3DFORMAT format, D3DPOOL pool,
                                  IDirect3DTexture9** texture, void* sharedHandle) = 0;
    virtual HRESULT CreateCubeTexture(u32 edge, u32 levels, u32 usage, D3DFORMAT format, D3DPOOL pool,
                                      IDirect3DCubeTexture9** texture, void* sharedHandle) = 0;
    // The length is in bytes: 100 vertices of 32 bytes need 3200.
    virtual HRESULT CreateVertexBuffer(u32 length, u32 usage, u32 fvf, D3DPOOL pool,
                                       IDirect3DVertexBuffer9** buffer, void* sharedHandle) = 0;
    virtual HRESULT CreateIndexBuffer(u32 length, u32 usage, D3DFORMAT format, D3DPOOL pool,
                                      IDirect3DIndexBuffer9** buffer, void* sharedHandle) = 0;
    // Yields a bare surface, which SetTexture cannot accept. To sample the image, copy it with
    // StretchRect into a level of a texture, or render into such a level instead.
    virtual HRESULT CreateRenderTarget(u32 width, u32 height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                                       u32 quality, i32 lockable, IDirect3DSurface9** surface,
                                       void* sharedHandle) = 0;
    virtual HRESULT CreateDepthStencilSurface(u32 width, u32 height, D3DFORMAT format,
                                              D3DMULTISAMPLE_TYPE multiSample, u32 quality, i32 discard,
                                              IDirect3DSurface9** surface, void* sharedHandle) = 0;
    virtual HRESULT CreateOffscreenPlainSurface(u32 width, u32 height, D3DFORMAT format, D3DPOOL pool,
                                                IDirect3DSurface9** surface, void* sharedHandle) = 0;
    virtual HRESULT CreateQuery(D3DQUERYTYPE type, IDirect3DQuery9** query) = 0;

    // Fixed-function state.
    virtual HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) = 0;
    virtual HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) = 0;
    virtual HRESULT SetMaterial(const D3DMATERIAL9* material) = 0;
    virtual HRESULT GetMaterial(D3DMATERIAL9* material) = 0;
    virtual HRESULT SetLight(u32 index, const D3DLIGHT9* light) = 0;
    virtual HRESULT GetLight(u32 index, D3DLIGHT9* light) = 0;
    // Separate from SetLight, which stores a light's values without switching it on.
    virtual HRESULT LightEnable(u32 index, i32 enable) = 0;
    // Every value travels as a u32. States that are floats take the bit pattern, not a converted
    // number: 1.0f is passed as 0x3F800000.
    virtual HRESULT SetRenderState(D3DRENDERSTATETYPE state, u32 value) = 0;
    virtual HRESULT GetRenderState(D3DRENDERSTATETYPE state, u32* value) = 0;

    // Textures, stages, samplers and palettes.
    virtual HRESULT SetTexture(u32 stage, IDirect3DBaseTexture9* texture) = 0;
    virtual HRESULT GetTexture(u32 stage, IDirect3DBaseTexture9** texture) = 0;
    virtual HRESULT SetTextureStageState(u32 stage, D3DTEXTURESTAGESTATETYPE type, u32 value) = 0;
    virtual HRESULT GetTextureStageState(u32 stage, D3DTEXTURESTAGESTATETYPE type, u32* value) = 0;
    // Belongs to the sampler slot, not to the texture, so it still applies after another texture
    // is bound there.
    virtual HRESULT SetSamplerState(u32 sampler, D3DSAMPLERSTATETYPE type, u32 value) = 0;
    virtual HRESULT GetSamplerState(u32 sampler, D3DSAMPLERSTATETYPE type, u32* value) = 0;
    virtual HRESULT SetPaletteEntries(u32 paletteNumber, const PALETTEENTRY* entries) = 0;
    virtual HRESULT GetPaletteEntries(u32 paletteNumber, PALETTEENTRY* entries) = 0;
    virtual HRESULT SetCurrentTexturePalette(u32 paletteNumber) = 0;
    virtual HRESULT GetCurrentTexturePalette(u32* paletteNumber) = 0;

    // Vertex input and shaders.
    virtual HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                            IDirect3DVertexDeclaration9** declaration) = 0;
    virtual HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) = 0;
    virtual HRESULT GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration) = 0;
    virtual HRESULT SetFVF(u32 fvf) = 0;
    virtual HRESULT GetFVF(u32* fvf) = 0;
    // Shader byte code is passed with its length in bytes.
    virtual HRESULT CreateVertexShader(const void* code, u32 size, IDirect3DVertexShader9** shader) = 0;
    virtual HRESULT SetVertexShader(IDirect3DVertexShader9* shader) = 0;
    virtual HRESULT GetVertexShader(IDirect3DVertexShader9** shader) = 0;
    // Here count4 counts registers of four floats. A start of 4 with a count4 of 4 fills registers
    // 4 to 7 and reads 16 floats from data.
    virtual HRESULT SetVertexShaderConstantF(u32 start, const f32* data, u32 count4) = 0;
    virtual HRESULT GetVertexShaderConstantF(u32 start, f32* data, u32 count4) = 0;
    virtual HRESULT CreatePixelShader(const void* code, u32 size, IDirect3DPixelShader9** shader) = 0;
    virtual HRESULT SetPixelShader(IDirect3DPixelShader9* shader) = 0;
    virtual HRESULT GetPixelShader(IDirect3DPixelShader9** shader) = 0;
    virtual HRESULT SetPixelShaderConstantF(u32 start, const f32* data, u32 count4) = 0;
    virtual HRESULT GetPixelShaderConstantF(u32 start, f32* data, u32 count4) = 0;
    virtual HRESULT SetSoftwareVertexProcessing(i32 software) = 0;
    virtual i32 GetSoftwareVertexProcessing() = 0;
    // Offset and stride are in bytes; vertex v begins at offset + v * stride. With offset 64 and
    // stride 32, vertex 3 begins at byte 160.
    virtual HRESULT SetStreamSource(u32 stream, IDirect3DVertexBuffer9* buffer, u32 offset, u32 stride) = 0;
    virtual HRESULT GetStreamSource(u32 stream, IDirect3DVertexBuffer9** buffer, u32* offset, u32* stride) = 0;
    virtual HRESULT SetIndices(IDirect3DIndexBuffer9* buffer) = 0;
    virtual HRESULT GetIndices(IDirect3DIndexBuffer9** buffer) = 0;

    // Drawing.
    virtual HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, u32 startVertex, u32 primitiveCount) = 0;
    // baseVertex is added to each index, so index 5 with a base of 100 reads vertex 105. minIndex
    // and numVertices give the range used before that addition. startIndex counts indices, and a
    // triangle list of 12 primitives reads 36 of them.
    virtual HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, i32 baseVertex, u32 minIndex, u32 numVertices,
                                         u32 startIndex, u32 primitiveCount) = 0;
    // Reads vertices from the caller's memory. Under Direct3D 9 rules it leaves stream 0 unbound,
    // so call SetStreamSource again before the next DrawPrimitive.
    virtual HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, u32 primitiveCount, const void* vertices,
                                    u32 stride) = 0;
    // Takes indexFormat because no index buffer is there to supply the index width.
    virtual HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, u32 minIndex, u32 numVertices,
                                           u32 primitiveCount, const void* indices, D3DFORMAT indexFormat,
                                           const void* vertices, u32 stride) = 0;
};

class IDirect3D9 : public IGfxUnknown {
public:
    virtual u32 GetAdapterCount() = 0;
    virtual HRESULT GetAdapterIdentifier(u32 adapter, u32 flags, D3DADAPTER_IDENTIFIER9* identifier) = 0;
    virtual u32 GetAdapterModeCount(u32 adapter, D3DFORMAT format) = 0;
    // Valid mode numbers run from 0 to GetAdapterModeCount minus one, counted for the same adapter
    // and format.
    virtual HRESULT EnumAdapterModes(u32 adapter, D3DFORMAT format, u32 mode, D3DDISPLAYMODE* out) = 0;
    virtual HRESULT GetAdapterDisplayMode(u32 adapter, D3DDISPLAYMODE* mode) = 0;
    virtual HRESULT CheckDeviceType(u32 adapter, D3DDEVTYPE type, D3DFORMAT displayFormat,
                                    D3DFORMAT backBufferFormat, i32 windowed) = 0;
    virtual HRESULT CheckDeviceFormat(u32 adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, u32 usage,
                                      D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) = 0;
    // On success qualityLevels receives a count, so the quality passed on to CreateRenderTarget
    // must be below it.
    virtual HRESULT CheckDeviceMultiSampleType(u32 adapter, D3DDEVTYPE type, D3DFORMAT surfaceFormat,
                                               i32 windowed, D3DMULTISAMPLE_TYPE multiSample,
                                               u32* qualityLevels) = 0;
    virtual HRESULT CheckDepthStencilMatch(u32 adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                           D3DFORMAT renderTargetFormat, D3DFORMAT depthStencilFormat) = 0;
    // Answers before any device exists, so its result can guide the behaviorFlags given to
    // CreateDevice.
    virtual HRESULT GetDeviceCaps(u32 adapter, D3DDEVTYPE type, D3DCAPS9* caps) = 0;
    // window: the platform window (an SDL window) or null for an off-screen device.
    virtual HRESULT CreateDevice(u32 adapter, D3DDEVTYPE type, void* window, u32 behaviorFlags,
                                 D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device) = 0;
};
