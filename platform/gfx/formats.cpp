/*
 * Turns a pixel format into layout figures and a name. DescribeFormat is the single table behind
 * the size functions: RowPitch and RowCount round a dimension up to whole blocks with it, and
 * LevelBytes multiplies the two. A format outside that table gives 0 from all three. MipSize and
 * FullMipCount work on plain dimensions and need no format.
 */
#include "platform/gfx/formats.h"

#include <algorithm>
#include <cstdio>

namespace Gfx {

FormatInfo DescribeFormat(D3DFORMAT format) {
    FormatInfo f;
    // Assumed known here and taken back by the default case, so each case sets only what differs
    // from the FormatInfo defaults (a 1x1 block, no alpha, no depth).
    f.known = true;
    switch (format) {
        case D3DFMT_R8G8B8: f.blockBytes = 3; break;
        case D3DFMT_A8R8G8B8: f.blockBytes = 4; f.alpha = true; break;
        case D3DFMT_X8R8G8B8: f.blockBytes = 4; break;
        case D3DFMT_A8B8G8R8: f.blockBytes = 4; f.alpha = true; break;
        case D3DFMT_X8B8G8R8: f.blockBytes = 4; break;
        case D3DFMT_A2R10G10B10: case D3DFMT_A2B10G10R10: f.blockBytes = 4; f.alpha = true; break;
        case D3DFMT_G16R16: f.blockBytes = 4; break;
        case D3DFMT_A16B16G16R16: f.blockBytes = 8; f.alpha = true; break;
        case D3DFMT_R5G6B5: case D3DFMT_X1R5G5B5: case D3DFMT_X4R4G4B4: f.blockBytes = 2; break;
        case D3DFMT_A1R5G5B5: case D3DFMT_A4R4G4B4: case D3DFMT_A8R3G3B2: case D3DFMT_A8P8:
        case D3DFMT_A8L8:
            f.blockBytes = 2; f.alpha = true; break;
        case D3DFMT_R3G3B2: case D3DFMT_P8: case D3DFMT_L8: f.blockBytes = 1; break;
        case D3DFMT_A8: case D3DFMT_A4L4: f.blockBytes = 1; f.alpha = true; break;
        case D3DFMT_DXT1:
            // A DXT1 block packs 16 pixels in 8 bytes, half of what the other DXT formats take;
            // alpha is set because its blocks can hold transparent texels.
            f.blockBytes = 8; f.blockWidth = 4; f.blockHeight = 4; f.alpha = true; break;
        case D3DFMT_DXT2: case D3DFMT_DXT3: case D3DFMT_DXT4: case D3DFMT_DXT5:
            f.blockBytes = 16; f.blockWidth = 4; f.blockHeight = 4; f.alpha = true; break;
        // Two pixels share one 4-byte unit, so a row of 5 pixels takes 3 units, 12 bytes.
        case D3DFMT_YUY2: case D3DFMT_UYVY: f.blockBytes = 4; f.blockWidth = 2; break;
        case D3DFMT_D16_LOCKABLE: case D3DFMT_D16: f.blockBytes = 2; f.depth = true; break;
        case D3DFMT_D15S1: f.blockBytes = 2; f.depth = true; f.stencilBits = 1; break;
        case D3DFMT_D32: case D3DFMT_D24X8: f.blockBytes = 4; f.depth = true; break;
        case D3DFMT_D24S8: f.blockBytes = 4; f.depth = true; f.stencilBits = 8; break;
        case D3DFMT_D24X4S4: f.blockBytes = 4; f.depth = true; f.stencilBits = 4; break;
        default: f = FormatInfo{}; break;
    }
    return f;
}

const char* FormatName(D3DFORMAT format) {
    switch (format) {
        case D3DFMT_UNKNOWN: return "UNKNOWN";
        case D3DFMT_R8G8B8: return "R8G8B8";
        case D3DFMT_A8R8G8B8: return "A8R8G8B8";
        case D3DFMT_X8R8G8B8: return "X8R8G8B8";
        case D3DFMT_R5G6B5: return "R5G6B5";
        case D3DFMT_X1R5G5B5: return "X1R5G5B5";
        case D3DFMT_A1R5G5B5: return "A1R5G5B5";
        case D3DFMT_A4R4G4B4: return "A4R4G4B4";
        case D3DFMT_R3G3B2: return "R3G3B2";
        case D3DFMT_A8: return "A8";
        case D3DFMT_A8R3G3B2: return "A8R3G3B2";
        case D3DFMT_X4R4G4B4: return "X4R4G4B4";
        case D3DFMT_A2B10G10R10: return "A2B10G10R10";
        case D3DFMT_A8B8G8R8: return "A8B8G8R8";
        case D3DFMT_X8B8G8R8: return "X8B8G8R8";
        case D3DFMT_G16R16: return "G16R16";
        case D3DFMT_A2R10G10B10: return "A2R10G10B10";
        case D3DFMT_A16B16G16R16: return "A16B16G16R16";
        case D3DFMT_A8P8: return "A8P8";
        case D3DFMT_P8: return "P8";
        case D3DFMT_L8: return "L8";
        case D3DFMT_A8L8: return "A8L8";
        case D3DFMT_A4L4: return "A4L4";
        case D3DFMT_D16_LOCKABLE: return "D16_LOCKABLE";
        case D3DFMT_D32: return "D32";
        case D3DFMT_D15S1: return "D15S1";
        case D3DFMT_D24S8: return "D24S8";
        case D3DFMT_D24X8: return "D24X8";
        case D3DFMT_D24X4S4: return "D24X4S4";
        case D3DFMT_D16: return "D16";
        // Index formats have a name but no case in DescribeFormat, so their pitch and level size
        // come out as 0.
        case D3DFMT_INDEX16: return "INDEX16";
        case D3DFMT_INDEX32: return "INDEX32";
        case D3DFMT_DXT1: return "DXT1";
        case D3DFMT_DXT2: return "DXT2";
        case D3DFMT_DXT3: return "DXT3";
        case D3DFMT_DXT4: return "DXT4";
        case D3DFMT_DXT5: return "DXT5";
        case D3DFMT_YUY2: return "YUY2";
        case D3DFMT_UYVY: return "UYVY";
        default: break;
    }
    // Unknown numbers are named by their value; one buffer per thread keeps
    // the returned text valid until the next unknown name on that thread.
    thread_local char text[16];
    // The longest text, 0xFFFFFFFF, takes 11 bytes with its terminator, so it fits.
    std::snprintf(text, sizeof(text), "0x%X", format);
    return text;
}

u32 RowPitch(D3DFORMAT format, u32 width) {
    FormatInfo f = DescribeFormat(format);
    if (!f.known) return 0;
    // Rounds up to whole blocks: DXT1 at width 10 gives (10 + 3) / 4 = 3 blocks, 24 bytes. Width 0
    // still counts as one block.
    u32 blocks = std::max<u32>(1, (width + f.blockWidth - 1) / f.blockWidth);
    return blocks * f.blockBytes;
}

u32 RowCount(D3DFORMAT format, u32 height) {
    FormatInfo f = DescribeFormat(format);
    if (!f.known) return 0;
    return std::max<u32>(1, (height + f.blockHeight - 1) / f.blockHeight);
}

u64 LevelBytes(D3DFORMAT format, u32 width, u32 height) {
    // Widened before the multiplication, so a product past 32 bits is kept.
    return static_cast<u64>(RowPitch(format, width)) * RowCount(format, height);
}

u32 MipSize(u32 size, u32 level) {
    // Shifting a 32-bit value by 32 or more is undefined in C++, so such levels are answered
    // before the shift.
    if (level >= 32) return 1;
    return std::max<u32>(1, size >> level);
}

u32 FullMipCount(u32 width, u32 height) {
    u32 n = 1;
    // The longer side sets the count: 640 x 480 halves nine times to reach 1, which gives 10
    // levels. Sizes of 0 give 1.
    u32 m = std::max(width, height);
    while (m > 1) {
        m >>= 1;
        ++n;
    }
    return n;
}

}  // namespace Gfx
