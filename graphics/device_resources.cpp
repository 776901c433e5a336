/*
 * Ties Direct3D resources to the memory levels of the main context and carries them through a
 * device reset. Objects that must react to a reset stand in one list: a level push saves its
 * length and the current palette number, and the matching pop restores both. The lost and reset
 * passes walk that list after the scene target and the previous frame. Textures and buffers take
 * another path: each gets a release record on the context, which ends in ReleaseObject, and a
 * failed creation is fatal. InitResourceTracking installs the hooks, so levels pushed before it
 * are not counted.
 */
#include "graphics/device_resources.h"

#include <vector>

#include "core/shell/app.h"
#include "core/shell/log.h"
#include "core/memory/memory_context.h"
#include "graphics/device.h"
#include "graphics/render_target.h"
#include "graphics/texture_settings.h"

// Lets go of the device objects through OnDeviceLost and does not delete the resource itself. The
// record must hold a DeviceResource pointer, because the cast back from void* can't adjust the
// address of a derived type.
void DeviceResource::ReleaseCallback(void* object) {
    // An emptied record (its resource went before its level).
    if (object) static_cast<DeviceResource*>(object)->OnDeviceLost();
}

namespace Device {

namespace {

// Grows as needed: a level that makes many targets and queries must not
// write past a fixed table. Never destroyed: release records that run at exit
// may still reach it.
std::vector<DeviceResource*>& g_resources = *new std::vector<DeviceResource*>();

// Counts and palette numbers saved at each tracked level push. Pushes past
// the depth are refused (logged) and so are their pops.
u32 g_resourceStack[kLevelStackDepth];
// Shares its index with g_resourceStack: entry n of both belongs to the same level.
u32 g_paletteStack[kLevelStackDepth];
u32 g_levelDepth = 0;       // tracked levels
u32 g_untrackedLevels = 0;  // refused pushes still open
// The number handed out last; 0 means none yet.
u32 g_paletteNumber = 0;

void OnPushHook(MemoryContext&, int, void*) { OnLevelPush(); }
void OnPopHook(MemoryContext&, void*) { OnLevelPop(); }

// Converts to the base interface before the pointer becomes a void*, since ReleaseObject casts it
// back to exactly that type.
void* AsObject(IGfxUnknown* object) { return object; }

struct TypeInfo {
    const char* name;
    D3DFORMAT format;
};
// Indexed by the texture type number, so the order of the rows must follow the numbering in
// TextureSettings.
const TypeInfo kTypes[TextureSettings::kFormatCount] = {
    {"NONE", D3DFMT_UNKNOWN}, {"DXT1", D3DFMT_DXT1},         {"DXT5", D3DFMT_DXT5},
    {"ALPHA", D3DFMT_A8},     {"PAL", D3DFMT_P8},            {"RGB16", D3DFMT_R5G6B5},
    {"RGB24", D3DFMT_R8G8B8}, {"RGB32", D3DFMT_X8R8G8B8},    {"RGBA4444", D3DFMT_A4R4G4B4},
    {"RGBA16", D3DFMT_A1R5G5B5}, {"RGBA32", D3DFMT_A8R8G8B8}, {"YUY2", D3DFMT_UNKNOWN},
};
// A type out of range falls back to row 0, "NONE", instead of reading past the table.
const TypeInfo& TypeOf(u32 type) { return kTypes[type < TextureSettings::kFormatCount ? type : 0]; }

}  // namespace

void InitResourceTracking() {
    Mem::MainContext().AddLevelHook(OnPushHook, OnPopHook, nullptr);
    g_levelDepth = 0;
    g_untrackedLevels = 0;
    g_paletteNumber = 0;
}

// Resources added after this point get indices at or above the saved count, which is how the pop
// finds them.
void OnLevelPush() {
    if (g_levelDepth >= kLevelStackDepth) {
        Log::Printf("Too many nested memory levels for device resources: level not tracked\n");
        ++g_untrackedLevels;
        return;
    }
    g_resourceStack[g_levelDepth] = u32(g_resources.size());
    g_paletteStack[g_levelDepth] = g_paletteNumber;
    ++g_levelDepth;
}

// Refused pushes are the innermost levels, so their pops come first and must only count down. With
// two refused, the third pop is the first to restore anything.
void OnLevelPop() {
    if (g_untrackedLevels > 0) {
        --g_untrackedLevels;
    } else if (g_levelDepth > 0) {
        --g_levelDepth;
        const u32 saved = g_resourceStack[g_levelDepth];
        // Only ever shortens the list: growing it would add null entries, which the lost and reset
        // passes would then call through. The dropped resources are not called here.
        if (saved < g_resources.size()) g_resources.resize(saved);
        g_paletteNumber = g_paletteStack[g_levelDepth];
    } else {
        g_paletteNumber = 0;
    }
    // Runs for untracked levels as well. Eviction frees the video memory of managed resources,
    // whose system copies remain for later use.
    if (device) device->EvictManagedResources();
}

void AddResource(DeviceResource* resource) {
    if (resource) g_resources.push_back(resource);
}

// Searches from the end, so of a resource listed twice the later entry goes. A resource not in the
// list changes nothing.
void RemoveResource(DeviceResource* resource) {
    for (size_t i = g_resources.size(); i-- > 0;) {
        if (g_resources[i] == resource) {
            g_resources.erase(g_resources.begin() + long(i));
            // The levels above the entry's own counted it.
            for (u32 level = 0; level < g_levelDepth; ++level) {
                // With saved counts 2 and 5, removing entry 3 turns the 5 into 4 and leaves the 2.
                // Otherwise the pop of that level would keep one entry too many.
                if (g_resourceStack[level] > i) --g_resourceStack[level];
            }
            return;
        }
    }
}

// Has to run before the device is reset, because Direct3D 9 refuses a reset while resources in the
// default pool still exist.
void ResourcesLost() {
    SceneTargetObject().OnDeviceLost();
    PreviousFrameObject().OnDeviceLost();
    for (size_t i = 0; i < g_resources.size(); ++i) g_resources[i]->OnDeviceLost();
}

// Meant for a device whose reset succeeded, as the resources may create their objects again here.
void ResourcesReset() {
    SceneTargetObject().OnDeviceReset();
    PreviousFrameObject().OnDeviceReset();
    for (size_t i = 0; i < g_resources.size(); ++i) g_resources[i]->OnDeviceReset();
}

u32 ResourceCount() { return u32(g_resources.size()); }

// Empties the bookkeeping without calling the resources, and leaves the palette number as it is.
void ClearResources() {
    g_resources.clear();
    g_levelDepth = 0;
    g_untrackedLevels = 0;
}

// The first number is 1. A level pop sets the counter back, so numbers given out inside that level
// are used again.
u32 NextPaletteNumber() { return ++g_paletteNumber; }

D3DFORMAT TextureTypeFormat(u32 type) { return TypeOf(type).format; }

// The managed pool survives a device reset, so these textures need no entry in the resource list.
IDirect3DTexture9* CreateTexture(u32 width, u32 height, u32 levels, u32 type) {
    return CreateTextureInPool(width, height, levels, type, D3DPOOL_MANAGED);
}

// Adds a release record but no entry in the resource list, so a caller that asks for the default
// pool must itself see that the texture is released before a reset.
IDirect3DTexture9* CreateTextureInPool(u32 width, u32 height, u32 levels, u32 type, D3DPOOL pool, u32 usage) {
    IDirect3DTexture9* texture = nullptr;
    const HRESULT hr = device ? device->CreateTexture(width, height, levels, usage, TypeOf(type).format, pool, &texture,
                                                      nullptr)
                              : D3DERR_INVALIDCALL;
    if (FAILED(hr) || !texture) {
        Log::Printf("Failed to create texture %s, %dx%d, mipmap %d\n", TypeOf(type).name, int(width), int(height),
                    int(levels));
        App::FatalError("CreateTexture call failed", u32(hr));
    }
    // From here the memory level owns the texture and releases it when the level goes.
    Mem::MainContext().AddReleaseCallback(ReleaseObject, AsObject(texture));
    return texture;
}

IDirect3DCubeTexture9* CreateCubeTexture(u32 edge, u32 levels, u32 type) {
    IDirect3DCubeTexture9* texture = nullptr;
    const HRESULT hr = device ? device->CreateCubeTexture(edge, levels, 0, TypeOf(type).format, D3DPOOL_MANAGED,
                                                          &texture, nullptr)
                              : D3DERR_INVALIDCALL;
    if (FAILED(hr) || !texture) {
        Log::Printf("Failed to create cube texture %s, size %d, mipmap %d\n", TypeOf(type).name, int(edge),
                    int(levels));
        App::FatalError("CreateCubeTexture call failed", u32(hr));
    }
    Mem::MainContext().AddReleaseCallback(ReleaseObject, AsObject(texture));
    return texture;
}

namespace {
// Direct3D 9 does not allow dynamic usage in the managed pool, so dynamic buffers go to the
// default pool and must be gone before a reset.
D3DPOOL PoolFor(u32 usage) { return (usage & D3DUSAGE_DYNAMIC) ? D3DPOOL_DEFAULT : D3DPOOL_MANAGED; }

// A new buffer gets its own release record; a replacement takes over the old
// buffer's record, so the level that owned the old one frees the new one.
void TrackBuffer(IGfxUnknown* buffer, IGfxUnknown* replacing) {
    // If no record is found for the old buffer, the new one falls through and gets its own, so it
    // is never left without an owner.
    if (replacing && Mem::MainContext().ReplaceReleaseArg(ReleaseObject, AsObject(replacing), AsObject(buffer))) {
        return;
    }
    Mem::MainContext().AddReleaseCallback(ReleaseObject, AsObject(buffer));
}
}  // namespace

IDirect3DVertexBuffer9* CreateVertexBuffer(u32 length, u32 usage, IDirect3DVertexBuffer9* replacing) {
    IDirect3DVertexBuffer9* buffer = nullptr;
    // Rounds up to a multiple of 16: 20 bytes become 32, and 32 stay 32.
    const u32 rounded = (length + 15u) & ~15u;
    const HRESULT hr =
        device ? device->CreateVertexBuffer(rounded, usage, 0, PoolFor(usage), &buffer, nullptr) : D3DERR_INVALIDCALL;
    if (FAILED(hr) || !buffer) App::FatalError("CreateVertexBuffer call failed", u32(hr));
    TrackBuffer(buffer, replacing);
    return buffer;
}

IDirect3DIndexBuffer9* CreateIndexBuffer(u32 length, u32 usage, IDirect3DIndexBuffer9* replacing) {
    IDirect3DIndexBuffer9* buffer = nullptr;
    // Indices are 16 bits wide, and the length is in bytes and passed on without rounding.
    const HRESULT hr = device ? device->CreateIndexBuffer(length, usage, D3DFMT_INDEX16, PoolFor(usage), &buffer,
                                                          nullptr)
                              : D3DERR_INVALIDCALL;
    if (FAILED(hr) || !buffer) App::FatalError("CreateIndexBuffer call failed", u32(hr));
    TrackBuffer(buffer, replacing);
    return buffer;
}

// Offset and size 0 lock the whole buffer. The result is null for a null buffer or a failed lock,
// so callers must test it before writing.
void* LockBuffer(IDirect3DVertexBuffer9* buffer) {
    void* data = nullptr;
    if (buffer && FAILED(buffer->Lock(0, 0, &data, 0))) data = nullptr;
    return data;
}

void* LockBuffer(IDirect3DIndexBuffer9* buffer) {
    void* data = nullptr;
    if (buffer && FAILED(buffer->Lock(0, 0, &data, 0))) data = nullptr;
    return data;
}

void UnlockBuffer(IDirect3DVertexBuffer9* buffer) {
    if (buffer) buffer->Unlock();
}

void UnlockBuffer(IDirect3DIndexBuffer9* buffer) {
    if (buffer) buffer->Unlock();
}

}  // namespace Device
