/*
 * Finds out whether a texture has a texel with less than full alpha. Opaque locks the levels of a
 * 2D texture one at a time and passes them to LevelOpaque, which answers from the format alone, by
 * DXT block or texel by texel. The first texel that is not opaque ends the search, so opaque
 * textures cost the most to test.
 */
#include "graphics/texture_opacity.h"

#include <cstring>

namespace TextureOpacity {

namespace {

// Put together from bytes, low byte first, so p needs no alignment.
u16 Read16(const u8* p) { return u16(p[0] | (p[1] << 8)); }

// A DXT1 block shows a transparent texel only in its three-colour mode
// (first colour not above the second) through index 3.
bool Dxt1BlockOpaque(const u8* b) {
    if (Read16(b) > Read16(b + 2)) return true;
    for (u32 i = 0; i < 4; ++i) {
        const u8 row = b[4 + i];
        for (u32 x = 0; x < 4; ++x) {
            // Four two-bit indices to a byte, lowest bits first: 0xE4 holds 0, 1, 2 and 3, so its
            // last texel is transparent.
            if (((row >> (2 * x)) & 3u) == 3u) return false;
        }
    }
    return true;
}

// A DXT5 block's alpha: the eight values its two ends make, each texel's
// three-bit index into them.
bool Dxt5BlockOpaque(const u8* b) {
    const u32 a0 = b[0], a1 = b[1];
    u32 values[8] = {a0, a1, 0, 0, 0, 0, 0, 255};
    // With ends 255 and 0, index 2 gives (6 * 255 + 0) / 7 = 218. In the other mode four values
    // are blended, and indices 6 and 7 stand for 0 and 255.
    if (a0 > a1) {
        for (u32 i = 1; i < 7; ++i) values[i + 1] = ((7 - i) * a0 + i * a1) / 7;
    } else {
        for (u32 i = 1; i < 5; ++i) values[i + 1] = ((5 - i) * a0 + i * a1) / 5;
        values[6] = 0;
    }
    u64 bits = 0;
    for (u32 i = 0; i < 6; ++i) bits |= u64(b[2 + i]) << (8 * i);
    for (u32 t = 0; t < 16; ++t) {
        // Only values that a texel uses count: ends of 0 and 0 still make an opaque block if all
        // 16 indices are 7. The indices take 16 * 3 = 48 bits, the six bytes gathered above.
        if (values[(bits >> (3 * t)) & 7u] != 255) return false;
    }
    return true;
}

}  // namespace

bool LevelOpaque(D3DFORMAT format, const u8* data, u32 pitch, u32 width, u32 height) {
    // These formats carry no alpha, so they are answered before the null test and need no data.
    switch (format) {
        case D3DFMT_R8G8B8:
        case D3DFMT_X8R8G8B8:
        case D3DFMT_R5G6B5:
        case D3DFMT_X1R5G5B5:
            return true;
        default:
            break;
    }
    if (!data) return false;
    if (format == D3DFMT_DXT1 || format == D3DFMT_DXT5) {
        const u32 blockBytes = format == D3DFMT_DXT1 ? 8 : 16;
        // Edges round up to whole blocks, so a 2x2 level still has one block to test.
        for (u32 by = 0; by < (height + 3) / 4; ++by) {
            const u8* row = data + size_t(by) * pitch;
            for (u32 bx = 0; bx < (width + 3) / 4; ++bx) {
                const u8* b = row + size_t(bx) * blockBytes;
                if (format == D3DFMT_DXT1 ? !Dxt1BlockOpaque(b) : !Dxt5BlockOpaque(b)) return false;
            }
        }
        return true;
    }
    for (u32 y = 0; y < height; ++y) {
        const u8* row = data + size_t(y) * pitch;
        for (u32 x = 0; x < width; ++x) {
            switch (format) {
                case D3DFMT_A8R8G8B8:
                    // Stored low byte first, a 32-bit texel has its alpha in byte 3.
                    if (row[4 * x + 3] != 0xFF) return false;
                    break;
                case D3DFMT_A4R4G4B4:
                    if ((Read16(row + 2 * x) & 0xF000u) != 0xF000u) return false;
                    break;
                case D3DFMT_A1R5G5B5:
                    if (!(Read16(row + 2 * x) & 0x8000u)) return false;
                    break;
                default:
                    return false;
            }
        }
    }
    return true;
}

bool Opaque(IDirect3DBaseTexture9* base) {
    if (!base || base->GetType() != D3DRTYPE_TEXTURE) return false;
    auto* texture = static_cast<IDirect3DTexture9*>(base);
    const u32 levels = texture->GetLevelCount();
    for (u32 l = 0; l < levels; ++l) {
        D3DSURFACE_DESC desc{};
        if (FAILED(texture->GetLevelDesc(l, &desc))) return false;
        D3DLOCKED_RECT rect{};
        if (FAILED(texture->LockRect(l, &rect, nullptr, D3DLOCK_READONLY))) return false;
        const bool opaque = LevelOpaque(desc.Format, static_cast<const u8*>(rect.pBits), u32(rect.Pitch),
                                        desc.Width, desc.Height);
        // Unlocked before the answer is used, so the early return leaves no level locked.
        texture->UnlockRect(l);
        if (!opaque) return false;
    }
    return true;
}

}  // namespace TextureOpacity
