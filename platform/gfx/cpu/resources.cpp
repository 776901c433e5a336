/*
 * Implements surfaces, textures, cube textures, buffers, queries and vertex declarations whose
 * contents live in ordinary memory. Resources reach their device through a shared block whose
 * owner pointer may be null, so device hooks are skipped once the device is gone. Lock and unlock
 * calls first pass the recorder, which may answer in their place, then change the local state,
 * with the device hook told of surface locks and of finished writes. Textures own their level
 * surfaces, while references to a level are counted on the texture. Buffers gather the written
 * byte range over nested locks for the device to pick up at the last unlock.
 */
#include "platform/gfx/cpu/resources.h"

#include "platform/gfx/cpu/base_device.h"
#include "platform/gfx/formats.h"

#include <cstring>

namespace Gfx {

// ---------------------------------------------------------------------------
// ResourceLink

ResourceLink::ResourceLink(std::shared_ptr<DeviceShared> shared, D3DPOOL pool, bool counted)
    : shared_(std::move(shared)), counted_(counted && pool == D3DPOOL_DEFAULT) {
    // The outcome of the pool test is kept in counted_, so the destructor takes back exactly what
    // was added here.
    if (counted_) ++shared_->liveDefault;
}

ResourceLink::~ResourceLink() {
    if (counted_) --shared_->liveDefault;
}

// On success the caller owns a new device reference and must release it. With the device gone, the
// output is set to null and the call fails.
HRESULT ResourceLink::GetDeviceOf(IDirect3DDevice9** device) const {
    if (!device) return D3DERR_INVALIDCALL;
    *device = shared_->owner;
    if (!*device) return D3DERR_INVALIDCALL;
    (*device)->AddRef();
    return D3D_OK;
}

void ResourceLink::PreLoad(const char* method, IDirect3DResource9& resource) const {
    // Nothing to answer: an injected failure has no result to go into.
    if (Recorder* r = recorder()) r->Enter(method, {ArgWord(&resource)});
    // Runs whatever the recorder answered, since the result of Enter is dropped above.
    if (BaseDevice* dev = owner()) dev->OnPreLoad(resource);
}

// ---------------------------------------------------------------------------
// CpuSurface

CpuSurface::CpuSurface(std::shared_ptr<DeviceShared> shared, IGfxUnknown* container, const D3DSURFACE_DESC& desc,
                       bool countedDefault)
    : link_(std::move(shared), desc.Pool, countedDefault && !container), container_(container), desc_(desc) {
    // The link above is told not to count a surface that has a container: the container counts
    // itself, and counting both would inflate liveDefault.
    pitch_ = RowPitch(desc.Format, desc.Width);
    lockable = desc.Pool != D3DPOOL_DEFAULT || (desc.Usage & D3DUSAGE_DYNAMIC) != 0;
    // Render targets and depth-stencil surfaces kept on the card start with empty data_, and
    // LockAs allocates it when first needed.
    const bool onCard = link_.shared().contentsOnCard && (desc.Usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL));
    if (!onCard) AllocateMemory();
}

// Subtracts 0 if no memory copy was ever made.
CpuSurface::~CpuSurface() { link_.shared().memoryCopyBytes -= data_.size(); }

// Adds the full new size to the shared total without taking off an old one, so call it only while
// data_ is empty.
void CpuSurface::AllocateMemory() {
    data_.assign(static_cast<size_t>(LevelBytes(desc_.Format, desc_.Width, desc_.Height)), 0);
    link_.shared().memoryCopyBytes += data_.size();
}

// A contained surface hands its references to the container, so holding one level keeps the whole
// texture alive. Its own count stays at the initial 1.
u32 CpuSurface::AddRef() { return container_ ? container_->AddRef() : RefObject::AddRef(); }

// The container's Release may destroy the container and this surface with it, so no member may be
// touched after that call.
u32 CpuSurface::Release() { return container_ ? container_->Release() : RefObject::Release(); }

void CpuSurface::PreLoad() {
    // The cast gives null both for a standalone surface and for a container that is not a
    // resource; those preload as a plain surface.
    if (auto* texture = dynamic_cast<IDirect3DResource9*>(container_)) {
        texture->PreLoad();
        return;
    }
    link_.PreLoad("Surface.PreLoad", *this);
}

HRESULT CpuSurface::GetDesc(D3DSURFACE_DESC* desc) {
    if (!desc) return D3DERR_INVALIDCALL;
    *desc = desc_;
    return D3D_OK;
}

HRESULT CpuSurface::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, u32 flags) {
    return LockAs("Surface.LockRect", locked, rect, flags);
}

HRESULT CpuSurface::UnlockRect() { return UnlockAs("Surface.UnlockRect"); }

// Shared by surface, texture and cube texture locks; the method name tells the recorder which
// entry point was used. The order is record, validate, allocate, ask the device, and only then
// mark the surface locked.
HRESULT CpuSurface::LockAs(const char* method, D3DLOCKED_RECT* locked, const RECT* rect, u32 flags) {
    // A null rect, meaning the whole surface, is logged as four -1 values.
    GFX_ENTER(link_.recorder(), method, this, rect ? rect->left : -1, rect ? rect->top : -1,
              rect ? rect->right : -1, rect ? rect->bottom : -1, flags);
    // One lock at a time: a second lock before the unlock is refused, even for a different
    // rectangle.
    if (!locked || locked_ || !lockable) return D3DERR_INVALIDCALL;
    FormatInfo f = DescribeFormat(desc_.Format);
    u32 x = 0, y = 0;
    if (rect) {
        // A lock range must lie inside the surface, and a block format locks whole blocks.
        if (rect->left < 0 || rect->top < 0 || rect->left >= rect->right || rect->top >= rect->bottom ||
            static_cast<u32>(rect->right) > desc_.Width || static_cast<u32>(rect->bottom) > desc_.Height) {
            return D3DERR_INVALIDCALL;
        }
        // The surface edge is accepted even when it is not a multiple of the block size. With
        // 4-pixel blocks and a width of 10, the right side may be 4, 8 or 10, but not 6.
        auto aligned = [](i32 v, u32 block, u32 edge) {
            return static_cast<u32>(v) % block == 0 || static_cast<u32>(v) == edge;
        };
        if (!aligned(rect->left, f.blockWidth, desc_.Width) || !aligned(rect->top, f.blockHeight, desc_.Height) ||
            !aligned(rect->right, f.blockWidth, desc_.Width) || !aligned(rect->bottom, f.blockHeight, desc_.Height)) {
            return D3DERR_INVALIDCALL;
        }
        // From here x and y count blocks, not pixels. With 4x4 blocks of 16 bytes, left 8 and top
        // 4 give x 2 and y 1, so pBits lies one pitch plus 32 bytes into the data.
        x = static_cast<u32>(rect->left) / f.blockWidth;
        y = static_cast<u32>(rect->top) / f.blockHeight;
    }
    // A surface kept on the card gets its memory copy at its first lock; the
    // device reads the contents back into it.
    if (data_.empty()) AllocateMemory();
    // The hook comes after the allocation, so it has memory to fill, and before locked_ is set, so
    // a refusal leaves the surface unlocked.
    if (BaseDevice* dev = link_.owner()) {
        HRESULT hr = dev->OnSurfaceLock(*this, flags);
        if (FAILED(hr)) return hr;
    }
    locked_ = true;
    // Remembered because the unlock receives no flags.
    readOnlyLock_ = (flags & D3DLOCK_READONLY) != 0;
    // The pitch is that of a full surface row, also when a smaller rectangle is locked.
    locked->Pitch = static_cast<i32>(pitch_);
    locked->pBits = data_.data() + static_cast<size_t>(y) * pitch_ + static_cast<size_t>(x) * f.blockBytes;
    return D3D_OK;
}

HRESULT CpuSurface::UnlockAs(const char* method) {
    GFX_ENTER(link_.recorder(), method, this);
    if (!locked_) return D3DERR_INVALIDCALL;
    locked_ = false;
    // A read-only lock leaves both flags as they were. Otherwise the container's flag is raised
    // too, so a texture can be seen to have changed without visiting its levels.
    if (!readOnlyLock_) {
        dirty = true;
        if (containerDirty) *containerDirty = true;
    }
    // Called for read-only locks too; the hook sees the dirty flag already updated and the surface
    // already unlocked.
    if (BaseDevice* dev = link_.owner()) dev->OnSurfaceUnlock(*this);
    return D3D_OK;
}

// ---------------------------------------------------------------------------
// Textures

namespace {

D3DSURFACE_DESC LevelDesc(D3DFORMAT format, u32 usage, D3DPOOL pool, u32 width, u32 height) {
    // Zeroed first, so fields not set below, such as the multisample quality, are 0.
    D3DSURFACE_DESC d{};
    d.Format = format;
    d.Type = D3DRTYPE_SURFACE;
    d.Usage = usage;
    d.Pool = pool;
    d.MultiSampleType = D3DMULTISAMPLE_NONE;
    d.Width = width;
    d.Height = height;
    return d;
}

}  // namespace

CpuTexture::CpuTexture(std::shared_ptr<DeviceShared> shared, u32 width, u32 height, u32 levels, u32 usage,
                       D3DFORMAT format, D3DPOOL pool)
    : link_(shared, pool, true), usage_(usage) {
    // The level count is used as given; 0 creates no surfaces rather than a full chain. The shared
    // pointer is copied, not moved, because each level needs it as well.
    for (u32 l = 0; l < levels; ++l) {
        levels_.push_back(new CpuSurface(shared, this,
                                         LevelDesc(format, usage, pool, MipSize(width, l), MipSize(height, l)),
                                         false));
        // Points into this texture, which is sound because the levels are deleted in its
        // destructor.
        levels_.back()->containerDirty = &anyDirty;
    }
}

CpuTexture::~CpuTexture() {
    // The levels' references all went through this texture, so each holds its
    // initial one only.
    for (CpuSurface* s : levels_) delete s;
}

HRESULT CpuTexture::GetLevelDesc(u32 level, D3DSURFACE_DESC* desc) {
    CpuSurface* s = Level(level);
    if (!s || !desc) return D3DERR_INVALIDCALL;
    *desc = s->Desc();
    desc->Type = D3DRTYPE_SURFACE;
    return D3D_OK;
}

HRESULT CpuTexture::GetSurfaceLevel(u32 level, IDirect3DSurface9** surface) {
    CpuSurface* s = Level(level);
    if (!s || !surface) return D3DERR_INVALIDCALL;
    // Through the surface's container this raises the texture's count, and the caller's Release
    // lowers it again.
    s->AddRef();
    *surface = s;
    return D3D_OK;
}

HRESULT CpuTexture::LockRect(u32 level, D3DLOCKED_RECT* locked, const RECT* rect, u32 flags) {
    CpuSurface* s = Level(level);
    // With no surface to lock, the call is recorded here instead. LockAs records the other case
    // itself, so a call is never logged twice.
    if (!s) {
        GFX_ENTER(link_.recorder(), "Texture.LockRect", this, level, flags);
        return D3DERR_INVALIDCALL;
    }
    return s->LockAs("Texture.LockRect", locked, rect, flags);
}

HRESULT CpuTexture::UnlockRect(u32 level) {
    CpuSurface* s = Level(level);
    // Split as in LockRect: a missing level is recorded here, an existing one by UnlockAs.
    if (!s) {
        GFX_ENTER(link_.recorder(), "Texture.UnlockRect", this, level);
        return D3DERR_INVALIDCALL;
    }
    return s->UnlockAs("Texture.UnlockRect");
}

CpuCubeTexture::CpuCubeTexture(std::shared_ptr<DeviceShared> shared, u32 edge, u32 levels, u32 usage,
                               D3DFORMAT format, D3DPOOL pool)
    : link_(shared, pool, true), levelCount_(levels), usage_(usage) {
    // Faces are the outer loop, so all levels of one face lie side by side. Face() relies on this
    // order.
    for (u32 f = 0; f < 6; ++f) {
        for (u32 l = 0; l < levels; ++l) {
            surfaces_.push_back(new CpuSurface(
                shared, this, LevelDesc(format, usage, pool, MipSize(edge, l), MipSize(edge, l)), false));
            surfaces_.back()->containerDirty = &anyDirty;
        }
    }
}

CpuCubeTexture::~CpuCubeTexture() {
    // Deleted directly, since Release on a face would go to this cube texture, which is already
    // being destroyed.
    for (CpuSurface* s : surfaces_) delete s;
}

CpuSurface* CpuCubeTexture::Face(u32 face, u32 level) {
    // Both limits are needed: a level past the end would otherwise land in the next face. With 3
    // levels, face 2 level 1 is index 7.
    if (face >= 6 || level >= levelCount_) return nullptr;
    return surfaces_[face * levelCount_ + level];
}

HRESULT CpuCubeTexture::GetLevelDesc(u32 level, D3DSURFACE_DESC* desc) {
    // Face 0 can answer for the others, as the six faces are created with the same description for
    // a given level.
    CpuSurface* s = Face(0, level);
    if (!s || !desc) return D3DERR_INVALIDCALL;
    *desc = s->Desc();
    return D3D_OK;
}

HRESULT CpuCubeTexture::GetCubeMapSurface(D3DCUBEMAP_FACES face, u32 level, IDirect3DSurface9** surface) {
    CpuSurface* s = Face(face, level);
    if (!s || !surface) return D3DERR_INVALIDCALL;
    s->AddRef();
    *surface = s;
    return D3D_OK;
}

HRESULT CpuCubeTexture::LockRect(D3DCUBEMAP_FACES face, u32 level, D3DLOCKED_RECT* locked, const RECT* rect,
                                 u32 flags) {
    CpuSurface* s = Face(face, level);
    // A bad face or level still reaches the recorder before the call fails.
    if (!s) {
        GFX_ENTER(link_.recorder(), "CubeTexture.LockRect", this, face, level, flags);
        return D3DERR_INVALIDCALL;
    }
    return s->LockAs("CubeTexture.LockRect", locked, rect, flags);
}

HRESULT CpuCubeTexture::UnlockRect(D3DCUBEMAP_FACES face, u32 level) {
    CpuSurface* s = Face(face, level);
    if (!s) {
        GFX_ENTER(link_.recorder(), "CubeTexture.UnlockRect", this, face, level);
        return D3DERR_INVALIDCALL;
    }
    return s->UnlockAs("CubeTexture.UnlockRect");
}

// ---------------------------------------------------------------------------
// Buffers

HRESULT BufferStore::Lock(u32 offset, u32 size, void** data, u32 flags) {
    if (!data) return D3DERR_INVALIDCALL;
    // Kept in 64 bits so that offset plus size cannot wrap: 0xFFFFFFF0 plus 0x20 would come out as
    // 0x10 in 32 bits and pass the range check.
    const u64 total = data_.size();
    // Offset 0 and size 0 lock the whole buffer; size 0 alone locks to its end.
    u64 end = size == 0 ? total : static_cast<u64>(offset) + size;
    if (offset > total || end > total) return D3DERR_INVALIDCALL;
    // Discarding and no-overwrite promises only mean something on dynamic buffers.
    if ((flags & (D3DLOCK_DISCARD | D3DLOCK_NOOVERWRITE)) && !(usage_ & D3DUSAGE_DYNAMIC)) {
        return D3DERR_INVALIDCALL;
    }
    // Locks nest, and each successful one needs its own Unlock.
    ++locks_;
    *data = data_.data() + offset;
    // What a lock may write is sent on at the unlock; a read-only lock sends nothing.
    if (!(flags & D3DLOCK_READONLY) && end > offset) {
        // Equal ends mean that nothing is pending. Otherwise the range grows to cover both: locks
        // of 0 to 64 and 128 to 192 leave 0 to 192, gap included.
        if (pendingEnd_ == pendingBegin_) {
            pendingBegin_ = offset;
            pendingEnd_ = static_cast<u32>(end);
        } else {
            pendingBegin_ = std::min(pendingBegin_, offset);
            pendingEnd_ = std::max(pendingEnd_, static_cast<u32>(end));
        }
    }
    // Stays set through later locks and through Unlock, as does the pending range.
    if (flags & D3DLOCK_DISCARD) pendingDiscard_ = true;
    return D3D_OK;
}

HRESULT BufferStore::Unlock() {
    // An unlock without a lock fails here, which also keeps the unsigned count from wrapping.
    if (locks_ == 0) return D3DERR_INVALIDCALL;
    --locks_;
    return D3D_OK;
}

CpuVertexBuffer::CpuVertexBuffer(std::shared_ptr<DeviceShared> shared, u32 length, u32 usage, u32 fvf,
                                 D3DPOOL pool)
    : link_(std::move(shared), pool, true), store_(length, usage), fvf_(fvf), pool_(pool) {}

HRESULT CpuVertexBuffer::Lock(u32 offset, u32 size, void** data, u32 flags) {
    // If the recorder answers with anything but D3D_OK, the store is not touched and no lock is
    // taken.
    GFX_ENTER(link_.recorder(), "VertexBuffer.Lock", this, offset, size, flags);
    return store_.Lock(offset, size, data, flags);
}

HRESULT CpuVertexBuffer::Unlock() {
    GFX_ENTER(link_.recorder(), "VertexBuffer.Unlock", this);
    HRESULT hr = store_.Unlock();
    // The device hears of the buffer when the last nested lock closes, so it sees one merged range
    // instead of one per lock.
    if (SUCCEEDED(hr) && !store_.Locked()) {
        if (BaseDevice* dev = link_.owner()) dev->OnBufferUnlock(store_);
    }
    return hr;
}

HRESULT CpuVertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* desc) {
    if (!desc) return D3DERR_INVALIDCALL;
    *desc = {D3DFMT_VERTEXDATA, D3DRTYPE_VERTEXBUFFER, store_.Usage(), pool_, store_.Size(), fvf_};
    return D3D_OK;
}

CpuIndexBuffer::CpuIndexBuffer(std::shared_ptr<DeviceShared> shared, u32 length, u32 usage, D3DFORMAT format,
                               D3DPOOL pool)
    : link_(std::move(shared), pool, true), store_(length, usage), format_(format), pool_(pool) {}

HRESULT CpuIndexBuffer::Lock(u32 offset, u32 size, void** data, u32 flags) {
    GFX_ENTER(link_.recorder(), "IndexBuffer.Lock", this, offset, size, flags);
    return store_.Lock(offset, size, data, flags);
}

HRESULT CpuIndexBuffer::Unlock() {
    GFX_ENTER(link_.recorder(), "IndexBuffer.Unlock", this);
    HRESULT hr = store_.Unlock();
    // As with vertex buffers, inner unlocks succeed without telling the device.
    if (SUCCEEDED(hr) && !store_.Locked()) {
        if (BaseDevice* dev = link_.owner()) dev->OnBufferUnlock(store_);
    }
    return hr;
}

HRESULT CpuIndexBuffer::GetDesc(D3DINDEXBUFFER_DESC* desc) {
    if (!desc) return D3DERR_INVALIDCALL;
    *desc = {format_, D3DRTYPE_INDEXBUFFER, store_.Usage(), pool_, store_.Size()};
    return D3D_OK;
}

// ---------------------------------------------------------------------------
// Queries

CpuQuery::CpuQuery(std::shared_ptr<DeviceShared> shared, D3DQUERYTYPE type)
    : link_(shared, D3DPOOL_MANAGED, false), shared_(std::move(shared)), type_(type) {
    // Queries have their own count; the link is built uncounted, so they do not show in
    // liveDefault. The link copies the shared pointer before shared_ moves from it, so link_ has
    // to be declared first.
    ++shared_->liveQueries;
}

CpuQuery::~CpuQuery() { --shared_->liveQueries; }

HRESULT CpuQuery::Issue(u32 flags) {
    GFX_ENTER(link_.recorder(), "Query.Issue", this, flags);
    if (flags & D3DISSUE_BEGIN) {
        // Other query types take no BEGIN, just END. The check comes before any state changes.
        if (type_ != D3DQUERYTYPE_OCCLUSION) return D3DERR_INVALIDCALL;
        begun_ = true;
        ended_ = false;
    }
    // If both flags are given, END is handled last and the query counts as ended.
    if (flags & D3DISSUE_END) {
        begun_ = false;
        ended_ = true;
        // The recorder chooses how many polls will report not ready; without one, the first poll
        // succeeds.
        notReadyLeft_ = shared_->recorder ? shared_->recorder->QueryNotReady() : 0;
    }
    // Runs after the state above is updated and not at all for a refused BEGIN.
    BackendIssue(flags);
    return D3D_OK;
}

bool CpuQuery::BackendResult(u32* value, u32 /*flags*/) {
    // Each poll uses up one not-ready answer: a count of 2 gives false, false, then true.
    if (notReadyLeft_ > 0) {
        --notReadyLeft_;
        return false;
    }
    *value = shared_->recorder ? shared_->recorder->QueryResult() : 0;
    return true;
}

HRESULT CpuQuery::GetData(void* data, u32 size, u32 flags) {
    GFX_ENTER(link_.recorder(), "Query.GetData", this, size, flags);
    // Data can be asked for after an END; a new BEGIN closes it off until the next END.
    if (!ended_) return D3DERR_INVALIDCALL;
    // A lost device answers no query; the caller keeps treating it as not ready.
    if (BaseDevice* dev = link_.owner(); dev && dev->IsLost()) return D3DERR_DEVICELOST;
    u32 value = 0;
    // S_FALSE is a success code, so callers must compare against S_OK to know that data has
    // arrived.
    if (!BackendResult(&value, flags)) return S_FALSE;
    // A finished event reads as 1, whatever number the backend supplied.
    if (type_ == D3DQUERYTYPE_EVENT) value = 1;
    // Null data or size 0 merely polls for readiness. A size of 1 to 3 bytes is refused, but not
    // until the result is ready.
    if (data && size > 0) {
        if (size < sizeof(value)) return D3DERR_INVALIDCALL;
        std::memcpy(data, &value, sizeof(value));
    }
    return S_OK;
}

// ---------------------------------------------------------------------------
// Declarations

HRESULT CpuVertexDeclaration::GetDeclaration(D3DVERTEXELEMENT9* elements, u32* count) {
    if (!count) return D3DERR_INVALIDCALL;
    // Passing null elements asks for the count alone, so a caller can size its array and call
    // again.
    if (elements) {
        // On input count is the array's capacity in elements; if it is too small, nothing is
        // copied and count is left unchanged.
        if (*count < elements_.size()) return D3DERR_INVALIDCALL;
        std::copy(elements_.begin(), elements_.end(), elements);
    }
    *count = static_cast<u32>(elements_.size());
    return D3D_OK;
}

}  // namespace Gfx
