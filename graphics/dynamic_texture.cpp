/*
 * Keeps a system-memory pixel buffer and copies it into a lockable Direct3D texture on demand. The
 * constructor makes the textures and then the buffer; SetCopySize must run before Upload, which
 * does nothing while the row size or row count is zero. For textures outside the managed pool,
 * OnDeviceLost and OnDeviceReset drop and remake them around a reset, while the buffer and the
 * texture objects stay.
 */
#include "graphics/dynamic_texture.h"

#include <algorithm>
#include <cstring>

#include "core/memory/memory_context.h"
#include "core/shell/log.h"
#include "graphics/device.h"
#include "graphics/device_resources.h"
#include "platform/gfx/device.h"

DynamicTexture::DynamicTexture(u32 w, u32 h, u32 textureFormat, u32 creationWord, u32 textureFlags)
    : format(textureFormat), flags(textureFlags) {
    const i32 bytes = BytesPerPixel(textureFormat);
    if (bytes <= 0) {
        // Without a pixel size neither the buffer nor a copy row has a length.
        Log::Printf("DynamicTexture: format %d has no pixel size; refused\n", i32(textureFormat));
        return;
    }
    // Only the low byte is replaced: a creationWord of 2 gives 1 (managed) for format 11 and 0
    // (default pool) for format 7.
    pool = D3DPOOL((creationWord & ~0xFFu) | (textureFormat == 11 ? 1u : 0u));
    textureWidth = NextPowerOfTwo(w);
    textureHeight = NextPowerOfTwo(h);
    // The wrappers start empty and must exist first, because MakeTextures fills in only those it
    // finds.
    for (u32 i = 0; i < TextureCount(); ++i) textures[i] = Texture::WrapDeviceTexture(nullptr, Texture::kDynamicFlag);
    MakeTextures();
    if (pool != D3DPOOL_MANAGED) {
        Device::AddResource(this);
        Mem::MainContext().AddReleaseCallback(DeviceResource::ReleaseCallback, static_cast<DeviceResource*>(this));
        listed_ = true;
    }
    // The buffer keeps the requested size, not the rounded one: 100 x 50 at 2 bytes takes 10000
    // bytes, while its textures are 128 x 64.
    pixels = static_cast<u8*>(Mem::MainContext().AllocRaw(size_t(bytes) * w * h));
    if (pixels) {
        width = w;
        height = h;
    }
}

DynamicTexture::~DynamicTexture() {
    if (!listed_) return;
    OnDeviceLost();
    Mem::MainContext().ReplaceReleaseArg(DeviceResource::ReleaseCallback, static_cast<DeviceResource*>(this), nullptr);
    Device::RemoveResource(this);
}

void DynamicTexture::MakeTextures() {
    // Rewritten every frame: outside the managed pool only a dynamic texture
    // can be locked at all.
    const u32 usage = pool == D3DPOOL_DEFAULT ? D3DUSAGE_DYNAMIC : 0u;
    for (u32 i = 0; i < TextureCount(); ++i) {
        // Textures still present are kept, so a repeated call creates only the missing ones.
        if (deviceTextures[i]) continue;
        deviceTextures[i] = Device::CreateTextureInPool(textureWidth, textureHeight, 1, format, pool, usage);
        // Outside the managed pool the texture is this object's to release
        // (around a reset, and when its level goes): the level's own record
        // of it is emptied, so that it is never released twice.
        if (pool != D3DPOOL_MANAGED) {
            Mem::MainContext().ReplaceReleaseArg(Device::ReleaseObject, static_cast<IGfxUnknown*>(deviceTextures[i]),
                                                 nullptr);
        }
        if (textures[i]) textures[i]->texture = deviceTextures[i];
    }
}

void DynamicTexture::OnDeviceLost() {
    if (pool == D3DPOOL_MANAGED) return;
    for (u32 i = 0; i < kMaxTextures; ++i) {
        if (deviceTextures[i]) deviceTextures[i]->Release();
        deviceTextures[i] = nullptr;
        // The wrapper must not keep pointing at a released texture; MakeTextures fills it again.
        if (textures[i]) textures[i]->texture = nullptr;
    }
}

void DynamicTexture::OnDeviceReset() {
    if (pool == D3DPOOL_MANAGED || !Device::device || !Usable()) return;
    MakeTextures();
}

void DynamicTexture::SetCopySize(u32 copyRowBytes, u32 copyRows) {
    rowBytes = copyRowBytes;
    rows = copyRows;
    const i32 bytes = BytesPerPixel(format);
    rowPixels = bytes > 0 ? copyRowBytes / u32(bytes) : 0;
}

void DynamicTexture::Upload() {
    const u32 current = TextureCount() > 1 ? 1 : 0;
    IDirect3DTexture9* target = deviceTextures[current];
    // A zero rowBytes must stop here, since the row count below divides by it.
    if (!Usable() || !target || rowBytes == 0 || rows == 0) return;
    D3DLOCKED_RECT locked{};
    if (FAILED(target->LockRect(0, &locked, nullptr, 0)) || !locked.pBits || locked.Pitch <= 0) return;
    const u64 bufferBytes = BufferBytes();
    const u32 textureRowBytes = textureWidth * u32(BytesPerPixel(format));
    // Source rows lie rowBytes apart; only whole rows inside the buffer are read.
    const u32 n = u32(std::min<u64>({u64(rows), u64(textureHeight), bufferBytes / rowBytes}));
    // With 200-byte rows and a 128-pixel texture at 2 bytes, 200 of the 256 bytes are written and
    // the rest of each row is left as it was.
    const u32 copy = std::min({rowBytes, textureRowBytes, u32(locked.Pitch)});
    auto* to = static_cast<u8*>(locked.pBits);
    for (u32 r = 0; r < n; ++r) std::memcpy(to + size_t(r) * u32(locked.Pitch), pixels + size_t(r) * rowBytes, copy);
    target->UnlockRect(0);
}

i32 DynamicTexture::BytesPerPixel(u32 textureFormat) {
    switch (textureFormat) {
        case 5: case 11: return 2;
        case 6: return 3;
        case 7: return 4;
        default: return -1;
    }
}

u32 DynamicTexture::NextPowerOfTwo(u32 n) {
    if (n < 2) return 1;
    // 640 gives 1024. The bound stops p at the top bit, as one more shift would make it 0 and the
    // loop would never end.
    u32 p = 1;
    while (p < n && p < 0x80000000u) p <<= 1;
    return p;
}
