// Device resources: objects that hold Direct3D objects a device reset
// destroys. Each is listed so that it can be released before a reset and made
// again after it; the list is trimmed when the memory level that made its
// entries is popped. Plain Direct3D objects (textures, buffers) belong to the
// memory level current at their creation, which releases them when popped.
#pragma once

#include "core/types.h"
#include "platform/gfx/device.h"

class DeviceResource {
public:
    virtual void OnDeviceLost() = 0;   // release the Direct3D objects, keep the description
    virtual void OnDeviceReset() = 0;  // make them again from the description

    // The release callback of resources on their memory level.
    static void ReleaseCallback(void* object);

protected:
    ~DeviceResource() = default;
};

namespace Device {

// Nesting of memory levels whose resources are tracked.
constexpr u32 kLevelStackDepth = 4;

// Registers the level hooks on the main memory context and sets the palette
// counter to 0 (graphics start-up).
void InitResourceTracking();
void OnLevelPush();
void OnLevelPop();

void AddResource(DeviceResource* resource);
// Takes a resource off the list (one that goes before its memory level).
void RemoveResource(DeviceResource* resource);
// OnDeviceLost / OnDeviceReset of every listed resource, first to last (the
// scene target first of all).
void ResourcesLost();
void ResourcesReset();
u32 ResourceCount();
// Drops every listed resource (tests).
void ClearResources();

u32 NextPaletteNumber();

// Texture type codes (graphics/texture_settings.h formats) to device formats.
D3DFORMAT TextureTypeFormat(u32 type);

// Managed textures registered for release on the current memory level;
// failure is fatal.
IDirect3DTexture9* CreateTexture(u32 width, u32 height, u32 levels, u32 type);
// The same in another pool with usage bits (textures the program rewrites
// every frame).
IDirect3DTexture9* CreateTextureInPool(u32 width, u32 height, u32 levels, u32 type, D3DPOOL pool, u32 usage = 0);
IDirect3DCubeTexture9* CreateCubeTexture(u32 edge, u32 levels, u32 type);
// Buffers: length rounded up to 16, the default pool for dynamic usage, else
// managed. A buffer replacing an older one takes over its release record.
IDirect3DVertexBuffer9* CreateVertexBuffer(u32 length, u32 usage, IDirect3DVertexBuffer9* replacing);
IDirect3DIndexBuffer9* CreateIndexBuffer(u32 length, u32 usage, IDirect3DIndexBuffer9* replacing);
void* LockBuffer(IDirect3DVertexBuffer9* buffer);
void* LockBuffer(IDirect3DIndexBuffer9* buffer);
void UnlockBuffer(IDirect3DVertexBuffer9* buffer);
void UnlockBuffer(IDirect3DIndexBuffer9* buffer);

}  // namespace Device
