// A Direct3D texture (2D or cube) with what the drawing code reads of it:
// its flags (low 8 bits mip levels - 1, bit 8 wrap in u, bit 9 wrap in v,
// bit 15 environment map), the extra value, a palette and the size of its
// source picture. The ".tex" reader fills these; other code wraps a texture
// it made itself.
#pragma once

#include "graphics/device_resources.h"

class Stream;

class Texture : public DeviceResource {
public:
    Texture() = default;
    // Reads one ".tex" texture from the stream's position and creates the
    // Direct3D texture in the load format of its type, at the size the
    // texture settings choose unless keepOwnSize; leaves the stream behind
    // the texture's data. A bad header or a short read is a read error of
    // the stream and leaves the texture without a Direct3D texture.
    Texture(Stream* stream, bool keepOwnSize);
    // The same on a texture object from the current memory level; null when
    // memory is exhausted.
    static Texture* Load(Stream* stream, bool keepOwnSize);
    // Reads the header and moves the stream behind the texture's data
    // without creating anything; false on a read error.
    static bool Skip(Stream* stream);

    // The size kept of a source of sw x sh with `levels` stored levels: the
    // kept width and height, the levels kept, those skipped at the top and
    // dropped at the bottom. True when the kept top level is not an exact
    // mip level of the file (the levels must be resampled).
    static bool ChooseSize(i32 sw, i32 sh, i32* width, i32* height, i32* levels, i32* skipTop, i32* dropBottom,
                           bool keepOwnSize);
    // Whether a source type loads into a format only through conversion.
    static bool NeedsConversion(u32 type, u32 format);
    // Skips one stored level (six faces for a cube map) and halves the sizes.
    static bool SkipLevel(Stream* stream, u32 type, i32* width, i32* height, i32 flags);

    // The flag that marks a texture the program rewrites every frame.
    static constexpr i32 kDynamicFlag = 8192;

    // Nothing to release: the texture belongs to its memory level.
    void OnDeviceLost() override {}
    // Sets the palette entries again when there are any.
    void OnDeviceReset() override;

    // A texture object around a Direct3D texture, from the current memory
    // level, without palette and with extra 0; null when out of memory.
    static Texture* WrapDeviceTexture(IDirect3DTexture9* texture, i32 flags);

    // With useSource and a recorded source size, that size; else the size of
    // level 0; 0 without a Direct3D texture.
    i32 GetWidth(bool useSource) const;
    i32 GetHeight(bool useSource) const;

    // The usage word of a vertex or index buffer for a vertex kind:
    // write-only while "dx/modulate_2x" is on (the colour doubling reads
    // vertices back when it is off), software processing when the kind needs
    // it, dynamic and points when asked. Stored in *out and returned.
    static u32 MakeCreateFlags(u32* out, u32 kind, bool dynamic, bool points);

    i32 flags = 0;
    f32 extra = 0.0f;
    IDirect3DBaseTexture9* texture = nullptr;
    PALETTEENTRY* paletteEntries = nullptr;  // 256 entries, or null
    u32 paletteNumber = 0;
    i32 sourceWidth = 0;
    i32 sourceHeight = 0;
    // Every texel fully opaque (see TextureOpacity); set where it is filled.
    bool opaque = false;

private:
    bool LevelSize(u32* width, u32* height) const;
};
