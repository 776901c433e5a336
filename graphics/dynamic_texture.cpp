#include "graphics/dynamic_texture.h"

#include "core/memory/memory_context.h"
#include "graphics/device_resources.h"

DynamicTexture::DynamicTexture(u32 width, u32 height, u32 textureFormat, u32 creationWord, u32 textureFlags)
    : format(textureFormat), flags(textureFlags) {
    const D3DPOOL pool = (creationWord & ~0xFFu) | (textureFormat == 11 ? 1u : 0u);
    const u32 w = NextPowerOfTwo(width), h = NextPowerOfTwo(height);
    for (u32 i = 0; i < TextureCount(); ++i) {
        IDirect3DTexture9* texture = Device::CreateTextureInPool(w, h, 1, textureFormat, pool);
        textures[i] = Texture::WrapDeviceTexture(texture, Texture::kDynamicFlag);
    }
    const i32 bytes = BytesPerPixel(textureFormat);
    if (bytes > 0) pixels = static_cast<u8*>(Mem::MainContext().AllocRaw(size_t(bytes) * width * height));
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
    u32 p = 1;
    while (p < n && p < 0x80000000u) p <<= 1;
    return p;
}
