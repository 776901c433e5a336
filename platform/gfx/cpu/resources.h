// Resources held in CPU memory: surfaces, 2D and cube textures, vertex and
// index buffers, queries, vertex declarations and shaders. The recording
// backend uses them as they are; the OpenGL backend keeps its resources'
// contents here too and mirrors what the card needs.
#pragma once

#include "platform/gfx/cpu/ref_object.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace Gfx {

// What a backend keeps for a resource on the card (a GL texture or buffer);
// it goes with the resource. It must cope with its device being gone.
class BackendObject {
public:
    virtual ~BackendObject() = default;
};

// Common part of every resource: the shared device record and the pool count.
class ResourceLink {
public:
    ResourceLink(std::shared_ptr<DeviceShared> shared, D3DPOOL pool, bool counted);
    ~ResourceLink();
    ResourceLink(const ResourceLink&) = delete;
    ResourceLink& operator=(const ResourceLink&) = delete;

    Recorder* recorder() const { return shared_->recorder.get(); }
    BaseDevice* owner() const { return shared_->owner; }
    HRESULT GetDeviceOf(IDirect3DDevice9** device) const;
    // Logs the PreLoad call and hands the resource to its device.
    void PreLoad(const char* method, IDirect3DResource9& resource) const;
    DeviceShared& shared() const { return *shared_; }

private:
    std::shared_ptr<DeviceShared> shared_;
    bool counted_;
};

class CpuSurface : public RefObject<IDirect3DSurface9> {
public:
    // container: the texture that owns this level (references go to it), or null.
    CpuSurface(std::shared_ptr<DeviceShared> shared, IGfxUnknown* container, const D3DSURFACE_DESC& desc,
               bool countedDefault);
    ~CpuSurface() override;

    u32 AddRef() override;
    u32 Release() override;
    HRESULT GetDevice(IDirect3DDevice9** device) override { return link_.GetDeviceOf(device); }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_SURFACE; }
    // A level goes with its texture; a surface of its own has nothing to send.
    void PreLoad() override;
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, u32 flags) override;
    HRESULT UnlockRect() override;

    const D3DSURFACE_DESC& Desc() const { return desc_; }
    // The memory copy of the contents; null for a surface whose contents live
    // on the card and that no lock has read back yet.
    u8* Bits() { return data_.empty() ? nullptr : data_.data(); }
    const u8* Bits() const { return data_.empty() ? nullptr : data_.data(); }
    bool HasMemory() const { return !data_.empty(); }
    u32 Pitch() const { return pitch_; }
    bool Locked() const { return locked_; }
    // Backend data (the OpenGL objects of a render target), owned elsewhere.
    void* backendData = nullptr;
    // The back buffer or the automatic depth surface of a device.
    bool deviceOwned = false;
    // Whether LockRect is allowed (DEFAULT-pool surfaces are not, unless dynamic or lockable).
    bool lockable = true;
    // Lock and unlock with a name of the container's kind in the log.
    HRESULT LockAs(const char* method, D3DLOCKED_RECT* locked, const RECT* rect, u32 flags);
    HRESULT UnlockAs(const char* method);
    // Set when a lock that may have written ends; a backend that copies the
    // level to the card clears it. containerDirty, when set, is raised too,
    // so a texture can tell at once whether any of its levels changed.
    bool dirty = true;
    bool* containerDirty = nullptr;
    // The texture this surface is a level of, or null for a surface of its own.
    IGfxUnknown* Container() const { return container_; }
    // What a backend keeps on the card for a surface of its own (a render
    // target or depth-stencil surface); a texture's levels use the texture's.
    std::unique_ptr<BackendObject> backend;

private:
    // Makes the zeroed memory copy.
    void AllocateMemory();

    ResourceLink link_;
    IGfxUnknown* container_;
    D3DSURFACE_DESC desc_;
    u32 pitch_;
    std::vector<u8> data_;
    bool locked_ = false;
    bool readOnlyLock_ = false;
};

class CpuTexture : public RefObject<IDirect3DTexture9> {
public:
    CpuTexture(std::shared_ptr<DeviceShared> shared, u32 width, u32 height, u32 levels, u32 usage,
               D3DFORMAT format, D3DPOOL pool);
    ~CpuTexture() override;

    HRESULT GetDevice(IDirect3DDevice9** device) override { return link_.GetDeviceOf(device); }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    void PreLoad() override { link_.PreLoad("Texture.PreLoad", *this); }
    u32 GetLevelCount() override { return static_cast<u32>(levels_.size()); }
    void GenerateMipSubLevels() override {}
    HRESULT GetLevelDesc(u32 level, D3DSURFACE_DESC* desc) override;
    HRESULT GetSurfaceLevel(u32 level, IDirect3DSurface9** surface) override;
    HRESULT LockRect(u32 level, D3DLOCKED_RECT* locked, const RECT* rect, u32 flags) override;
    HRESULT UnlockRect(u32 level) override;

    CpuSurface* Level(u32 level) { return level < levels_.size() ? levels_[level] : nullptr; }
    u32 Usage() const { return usage_; }
    D3DFORMAT Format() const { return levels_[0]->Desc().Format; }
    // Raised when a level changed since the backend last copied the texture.
    bool anyDirty = true;
    std::unique_ptr<BackendObject> backend;

private:
    ResourceLink link_;
    std::vector<CpuSurface*> levels_;
    u32 usage_;
};

class CpuCubeTexture : public RefObject<IDirect3DCubeTexture9> {
public:
    CpuCubeTexture(std::shared_ptr<DeviceShared> shared, u32 edge, u32 levels, u32 usage, D3DFORMAT format,
                   D3DPOOL pool);
    ~CpuCubeTexture() override;

    HRESULT GetDevice(IDirect3DDevice9** device) override { return link_.GetDeviceOf(device); }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_CUBETEXTURE; }
    void PreLoad() override { link_.PreLoad("CubeTexture.PreLoad", *this); }
    u32 GetLevelCount() override { return levelCount_; }
    void GenerateMipSubLevels() override {}
    HRESULT GetLevelDesc(u32 level, D3DSURFACE_DESC* desc) override;
    HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES face, u32 level, IDirect3DSurface9** surface) override;
    HRESULT LockRect(D3DCUBEMAP_FACES face, u32 level, D3DLOCKED_RECT* locked, const RECT* rect,
                     u32 flags) override;
    HRESULT UnlockRect(D3DCUBEMAP_FACES face, u32 level) override;

    CpuSurface* Face(u32 face, u32 level);
    u32 Usage() const { return usage_; }
    D3DFORMAT Format() const { return surfaces_[0]->Desc().Format; }
    bool anyDirty = true;
    std::unique_ptr<BackendObject> backend;

private:
    ResourceLink link_;
    u32 levelCount_;
    u32 usage_;
    std::vector<CpuSurface*> surfaces_;  // face-major: face * levels + level
};

// Storage and lock rules shared by vertex and index buffers. The bytes stay
// in memory as the staging copy; a backend with its own copy on the card
// sends the range written since its last upload (PendingBegin..PendingEnd),
// orphaning its storage first when a DISCARD lock asked for that.
class BufferStore {
public:
    BufferStore(u32 size, u32 usage) : data_(size), usage_(usage) {}
    HRESULT Lock(u32 offset, u32 size, void** data, u32 flags);
    HRESULT Unlock();
    u32 Size() const { return static_cast<u32>(data_.size()); }
    u32 Usage() const { return usage_; }
    u8* Bytes() { return data_.data(); }
    const u8* Bytes() const { return data_.data(); }
    bool Locked() const { return locks_ > 0; }
    u32 PendingBegin() const { return pendingBegin_; }
    u32 PendingEnd() const { return pendingEnd_; }
    bool PendingDiscard() const { return pendingDiscard_; }
    void ClearPending() {
        pendingBegin_ = pendingEnd_ = 0;
        pendingDiscard_ = false;
    }
    std::unique_ptr<BackendObject> backend;

private:
    std::vector<u8> data_;
    u32 usage_;
    u32 locks_ = 0;
    u32 pendingBegin_ = 0, pendingEnd_ = 0;
    bool pendingDiscard_ = false;
};

class CpuVertexBuffer : public RefObject<IDirect3DVertexBuffer9> {
public:
    CpuVertexBuffer(std::shared_ptr<DeviceShared> shared, u32 length, u32 usage, u32 fvf, D3DPOOL pool);
    HRESULT GetDevice(IDirect3DDevice9** device) override { return link_.GetDeviceOf(device); }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_VERTEXBUFFER; }
    void PreLoad() override { link_.PreLoad("VertexBuffer.PreLoad", *this); }
    HRESULT Lock(u32 offset, u32 size, void** data, u32 flags) override;
    HRESULT Unlock() override;
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) override;
    BufferStore& Store() { return store_; }

private:
    ResourceLink link_;
    BufferStore store_;
    u32 fvf_;
    D3DPOOL pool_;
};

class CpuIndexBuffer : public RefObject<IDirect3DIndexBuffer9> {
public:
    CpuIndexBuffer(std::shared_ptr<DeviceShared> shared, u32 length, u32 usage, D3DFORMAT format, D3DPOOL pool);
    HRESULT GetDevice(IDirect3DDevice9** device) override { return link_.GetDeviceOf(device); }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_INDEXBUFFER; }
    void PreLoad() override { link_.PreLoad("IndexBuffer.PreLoad", *this); }
    HRESULT Lock(u32 offset, u32 size, void** data, u32 flags) override;
    HRESULT Unlock() override;
    HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) override;
    BufferStore& Store() { return store_; }
    D3DFORMAT Format() const { return format_; }

private:
    ResourceLink link_;
    BufferStore store_;
    D3DFORMAT format_;
    D3DPOOL pool_;
};

// An occlusion or event query. The recording backend answers from the
// recorder's script; a backend with real queries overrides the three hooks.
class CpuQuery : public RefObject<IDirect3DQuery9> {
public:
    CpuQuery(std::shared_ptr<DeviceShared> shared, D3DQUERYTYPE type);
    ~CpuQuery() override;
    D3DQUERYTYPE GetType() override { return type_; }
    // An occlusion count is a u32; an event answers a u32 that is non-zero when done.
    u32 GetDataSize() override { return 4; }
    HRESULT Issue(u32 flags) override;
    HRESULT GetData(void* data, u32 size, u32 flags) override;

protected:
    virtual void BackendIssue(u32 /*flags*/) {}
    // True with the value when the answer is ready; D3DGETDATA_FLUSH in flags
    // asks to send queued work on.
    virtual bool BackendResult(u32* value, u32 flags);

    ResourceLink link_;
    std::shared_ptr<DeviceShared> shared_;
    D3DQUERYTYPE type_;
    bool begun_ = false;
    bool ended_ = false;
    u32 notReadyLeft_ = 0;
};

class CpuVertexDeclaration : public RefObject<IDirect3DVertexDeclaration9> {
public:
    explicit CpuVertexDeclaration(std::vector<D3DVERTEXELEMENT9> elements) : elements_(std::move(elements)) {}
    HRESULT GetDeclaration(D3DVERTEXELEMENT9* elements, u32* count) override;
    const std::vector<D3DVERTEXELEMENT9>& Elements() const { return elements_; }

private:
    std::vector<D3DVERTEXELEMENT9> elements_;  // including the end marker
};

template <typename Iface>
class CpuShader : public RefObject<Iface> {
public:
    CpuShader(const void* code, u32 size)
        : code_(static_cast<const u8*>(code), static_cast<const u8*>(code) + size) {
        // A name for the code that a backend can cache its programs under,
        // so a shader made again from the same code (after a reset) finds them.
        u64 h = 1469598103934665603ull;
        for (u8 b : code_) h = (h ^ b) * 1099511628211ull;
        hash_ = h ^ code_.size();
    }
    HRESULT GetFunction(void* data, u32* size) override {
        if (!size) return D3DERR_INVALIDCALL;
        if (data) {
            if (*size < code_.size()) return D3DERR_MOREDATA;
            std::copy(code_.begin(), code_.end(), static_cast<u8*>(data));
        }
        *size = static_cast<u32>(code_.size());
        return D3D_OK;
    }
    const std::vector<u8>& Code() const { return code_; }
    u64 Hash() const { return hash_; }

private:
    std::vector<u8> code_;
    u64 hash_ = 0;
};
using CpuVertexShader = CpuShader<IDirect3DVertexShader9>;
using CpuPixelShader = CpuShader<IDirect3DPixelShader9>;

}  // namespace Gfx
