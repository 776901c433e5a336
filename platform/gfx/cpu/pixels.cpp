/*
 * Turns one stored pixel into an A8R8G8B8 word and back, and merges depth and stencil values into
 * a stored pixel. Unpacking widens narrow channels by bit repetition and packing cuts the low bits
 * off, so a value that was widened packs back to the same bits. Nothing here keeps state or checks
 * pointers: the caller passes an address with room for one whole pixel of the format.
 */
#include "platform/gfx/cpu/pixels.h"

#include <algorithm>
#include <cmath>

namespace Gfx {

namespace {

// Built from single bytes, low byte first, so the pixel address needs no alignment.
u32 Read16(const u8* p) { return static_cast<u32>(p[0]) | (static_cast<u32>(p[1]) << 8); }
u32 Read32(const u8* p) { return Read16(p) | (Read16(p + 2) << 16); }
void Write16(u8* p, u32 v) {
    p[0] = static_cast<u8>(v);
    p[1] = static_cast<u8>(v >> 8);
}
void Write32(u8* p, u32 v) {
    Write16(p, v);
    Write16(p + 2, v >> 16);
}
// Widens an n-bit channel to 8 bits by repeating its high bits.
u32 Widen(u32 v, u32 bits) {
    // The mask lets callers pass a shifted word with higher channels still above the wanted one.
    v &= (1u << bits) - 1;
    u32 out = v << (8 - bits);
    // For 5 bits, 10110 becomes 10110000, then its top three bits fill the gap: 10110101. Full
    // scale thus gives 0xFF and zero stays 0.
    for (u32 shift = bits; shift < 8; shift += bits) out |= out >> shift;
    return out & 0xFF;
}

}  // namespace

// Keep this list in step with the two switches below: for other formats UnpackColour returns 0 and
// PackColour writes nothing.
bool CanPackColour(D3DFORMAT format) {
    switch (format) {
        case D3DFMT_A8R8G8B8: case D3DFMT_X8R8G8B8: case D3DFMT_R8G8B8: case D3DFMT_R5G6B5:
        case D3DFMT_X1R5G5B5: case D3DFMT_A1R5G5B5: case D3DFMT_A4R4G4B4: case D3DFMT_A8:
            return true;
        default:
            return false;
    }
}

D3DCOLOR LinearToSrgb(D3DCOLOR colour) {
    D3DCOLOR out = colour & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const f64 c = f64((colour >> shift) & 0xFF) / 255.0;
        // Near black the curve is a straight line, above it a power. Level 128 is about 0.502,
        // gives 0.737 and is stored as 188.
        const f64 s = c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
        out |= static_cast<D3DCOLOR>(std::lround(std::clamp(s, 0.0, 1.0) * 255.0)) << shift;
    }
    return out;
}

D3DCOLOR UnpackColour(D3DFORMAT format, const u8* p) {
    switch (format) {
        case D3DFMT_A8R8G8B8: return Read32(p);
        case D3DFMT_X8R8G8B8: return Read32(p) | 0xFF000000u;
        case D3DFMT_R8G8B8: return 0xFF000000u | (static_cast<u32>(p[2]) << 16) | (static_cast<u32>(p[1]) << 8) | p[0];
        case D3DFMT_R5G6B5: {
            u32 v = Read16(p);
            return D3DCOLOR_ARGB(0xFF, Widen(v >> 11, 5), Widen(v >> 5, 6), Widen(v, 5));
        }
        case D3DFMT_X1R5G5B5: case D3DFMT_A1R5G5B5: {
            u32 v = Read16(p);
            // The single alpha bit becomes 0 or 0xFF; the X format ignores its top bit and reads
            // opaque.
            u32 a = format == D3DFMT_X1R5G5B5 || (v & 0x8000) ? 0xFF : 0;
            return D3DCOLOR_ARGB(a, Widen(v >> 10, 5), Widen(v >> 5, 5), Widen(v, 5));
        }
        case D3DFMT_A4R4G4B4: {
            u32 v = Read16(p);
            return D3DCOLOR_ARGB(Widen(v >> 12, 4), Widen(v >> 8, 4), Widen(v >> 4, 4), Widen(v, 4));
        }
        case D3DFMT_A8: return static_cast<u32>(p[0]) << 24;
        default: return 0;
    }
}

void PackColour(D3DFORMAT format, D3DCOLOR c, u8* p) {
    u32 a = c >> 24, r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    switch (format) {
        case D3DFMT_A8R8G8B8: case D3DFMT_X8R8G8B8: Write32(p, c); break;
        case D3DFMT_R8G8B8: p[0] = static_cast<u8>(b); p[1] = static_cast<u8>(g); p[2] = static_cast<u8>(r); break;
        case D3DFMT_R5G6B5: Write16(p, ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)); break;
        case D3DFMT_X1R5G5B5: Write16(p, 0x8000 | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3)); break;
        case D3DFMT_A1R5G5B5:
            // One bit of alpha: 0x80 and above counts as opaque, 0x7F and below as transparent.
            Write16(p, (a >= 0x80 ? 0x8000 : 0) | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
            break;
        case D3DFMT_A4R4G4B4: Write16(p, ((a >> 4) << 12) | ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4)); break;
        case D3DFMT_A8: p[0] = static_cast<u8>(a); break;
        default: break;
    }
}

void PackDepthStencil(D3DFORMAT format, u8* p, f32 z, u32 stencil, bool depth, bool writeStencil) {
    // Doubles are needed because a float cannot hold the 32-bit scale 4294967295 exactly.
    f64 zc = std::clamp(static_cast<f64>(z), 0.0, 1.0);
    switch (format) {
        case D3DFMT_D16: case D3DFMT_D16_LOCKABLE:
            if (depth) Write16(p, static_cast<u32>(std::lround(zc * 65535.0)));
            break;
        case D3DFMT_D15S1: {
            // Depth takes the high 15 bits and stencil the lowest, so the old word is read first
            // to keep whichever part is not being written.
            u32 v = Read16(p);
            if (depth) v = (v & 1) | (static_cast<u32>(std::lround(zc * 32767.0)) << 1);
            if (writeStencil) v = (v & ~1u) | (stencil & 1);
            Write16(p, v);
            break;
        }
        case D3DFMT_D32:
            // The scaled value can exceed a 32-bit long, hence llround.
            if (depth) Write32(p, static_cast<u32>(std::llround(zc * 4294967295.0)));
            break;
        case D3DFMT_D24S8: case D3DFMT_D24X8: case D3DFMT_D24X4S4: {
            // Depth in the high 24 bits, stencil (or padding) in the low 8.
            u32 v = Read32(p);
            if (depth) v = (v & 0xFF) | (static_cast<u32>(std::lround(zc * 16777215.0)) << 8);
            if (writeStencil && format != D3DFMT_D24X8) {
                // D24X4S4 has four stencil bits, so the padding bits above them keep their old
                // value.
                u32 mask = format == D3DFMT_D24S8 ? 0xFF : 0x0F;
                v = (v & ~mask) | (stencil & mask);
            }
            Write32(p, v);
            break;
        }
        default: break;
    }
}

}  // namespace Gfx
