// A texture the program rewrites from the processor every frame (the video
// player's frames): one device texture, or three when the low byte of its
// flags is set, each of the next power-of-two size with one level, and a
// system-memory pixel buffer of the requested size.
#pragma once

#include "graphics/texture.h"

class DynamicTexture {
public:
    static constexpr u32 kMaxTextures = 3;

    // The textures and the pixel buffer come from the current memory level.
    // creationWord is the pool of the textures, whose low byte becomes 1
    // (managed) for format 11 and 0 otherwise. A format without a pixel size
    // gets no pixel buffer. Creation failures are fatal.
    DynamicTexture(u32 width, u32 height, u32 format, u32 creationWord, u32 flags);

    // The first texture object.
    Texture* GetTexture() const { return textures[0]; }
    u32 TextureCount() const { return (flags & 0xFF) ? kMaxTextures : 1; }

    // 2 for formats 5 and 11, 3 for 6, 4 for 7, -1 for the rest.
    static i32 BytesPerPixel(u32 format);
    // 1 below 2, else the smallest power of two not below n.
    static u32 NextPowerOfTwo(u32 n);

    u32 format = 0;
    Texture* textures[kMaxTextures] = {nullptr, nullptr, nullptr};
    u8* pixels = nullptr;
    u32 flags = 0;
};
