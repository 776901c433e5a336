// A texture the program rewrites from the processor every frame (the video
// player's frames): one device texture, or three when the low byte of its
// flags is set, each of the next power-of-two size with one level, and a
// system-memory pixel buffer of the requested size. Upload copies the set
// number of rows from the buffer into the current texture.
//
// Textures outside the managed pool do not outlive a device reset: such a
// dynamic texture is a device resource that releases them when the device is
// lost and makes them again after the reset (empty until the next upload),
// and it releases them itself when its memory level goes.
#pragma once

#include "graphics/device_resources.h"
#include "graphics/texture.h"

class IDirect3DTexture9;

class DynamicTexture final : public DeviceResource {
public:
    static constexpr u32 kMaxTextures = 3;

    // The textures and the pixel buffer come from the current memory level.
    // creationWord is the pool of the textures, whose low byte becomes 1
    // (managed) for format 11 and 0 otherwise. A format without a pixel size
    // is refused (logged): no textures, no buffer, and Upload does nothing.
    // Creation failures are fatal.
    DynamicTexture(u32 width, u32 height, u32 format, u32 creationWord, u32 flags);
    // One on the memory level is never destroyed (the level releases its
    // textures); one that goes before its level (a test's) releases them
    // and leaves the list and the level's records.
    ~DynamicTexture();
    DynamicTexture(const DynamicTexture&) = delete;
    DynamicTexture& operator=(const DynamicTexture&) = delete;

    // Outside the managed pool: releases the device textures (their texture
    // objects stay, without them) / makes them again.
    void OnDeviceLost() override;
    void OnDeviceReset() override;

    // The first texture object.
    Texture* GetTexture() const { return textures[0]; }
    // The texture the next upload writes: the second when triple-buffered.
    Texture* CurrentTexture() const { return TextureCount() > 1 ? textures[1] : textures[0]; }
    u32 TextureCount() const { return (flags & 0xFF) ? kMaxTextures : 1; }
    // False for a refused format.
    bool Usable() const { return pixels != nullptr; }
    // The pixel buffer's size in bytes (0 when refused).
    u64 BufferBytes() const { return Usable() ? u64(width) * height * u32(BytesPerPixel(format)) : 0; }

    // The copy of each upload: rows of rowBytes, packed at that pitch in the
    // pixel buffer.
    void SetCopySize(u32 copyRowBytes, u32 copyRows);
    // Locks level 0 of the current texture and copies the set rows into it
    // at the surface's pitch. The copy never reads past the pixel buffer nor
    // writes past a row or the last row of the texture: a row wider than
    // either is cut, rows past either are left out.
    void Upload();

    // 2 for formats 5 and 11, 3 for 6, 4 for 7, -1 for the rest.
    static i32 BytesPerPixel(u32 format);
    // 1 below 2, else the smallest power of two not below n.
    static u32 NextPowerOfTwo(u32 n);

    u32 format = 0;
    Texture* textures[kMaxTextures] = {nullptr, nullptr, nullptr};
    IDirect3DTexture9* deviceTextures[kMaxTextures] = {nullptr, nullptr, nullptr};
    u8* pixels = nullptr;
    u32 width = 0, height = 0;                // the pixel buffer's
    u32 textureWidth = 0, textureHeight = 0;  // each texture's
    u32 rowBytes = 0, rowPixels = 0, rows = 0;
    u32 flags = 0;
    D3DPOOL pool = D3DPOOL_MANAGED;

private:
    bool listed_ = false;  // a device resource with a release record of its own
    // Makes the device textures missing and points the texture objects at them.
    void MakeTextures();
};
