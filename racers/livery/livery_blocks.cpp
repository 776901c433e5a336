/*
 * Fills one texture level with a recoloured source level and the text laid over it. WriteLevel
 * walks the 10-byte source blocks, has EndpointColour turn both end points into real colours and
 * picks a route for each block: DirectDxt1 or DirectDxt5 where the format matches and no glyph box
 * overlaps, else DecodeSourceBlock, DrawGlyph for each slot and StoreDecoded. The functions share
 * no state beyond their arguments. The layout must already be scaled to the level being written,
 * so a caller working down the levels halves it between calls.
 */
#include "racers/livery/livery_blocks.h"

#include <algorithm>

#include "core/files/le_bytes.h"
#include "graphics/dxt_codec.h"
#include "graphics/texture_settings.h"

namespace Livery {

namespace livery_blocks {

u16 To565(const Colour& c) { return u16((c.r >> 3) << 11 | (c.g >> 2) << 5 | (c.b >> 3)); }

void PutColourBlock(u16 e0, u16 e1, u32 indices, u8* out) {
    LeBytes::StoreU16(out, e0);
    LeBytes::StoreU16(out + 2, e1);
    LeBytes::StoreU32(out + 4, indices);
}

u8 Channel(u32 p, int k) { return u8(p >> (8 * k)); }

}  // namespace livery_blocks

using namespace livery_blocks;

u32 Pack(const Colour& c) { return u32(c.r) | u32(c.g) << 8 | u32(c.b) << 16 | u32(c.a) << 24; }

void DirectDxt1(const Colour& c0, const Colour& c1, bool fourColour, u32 indices, u8* out) {
    const u16 e0 = To565(c0), e1 = To565(c1);
    // Compared after the cut to 5-6-5, since end points that differ as bytes can become equal
    // there: reds 8 and 15 both give 1.
    if (e0 == e1) {
        if (fourColour) {
            // In DXT1 the order of the end points sets the mode, and equal ones mean three
            // colours, where index 3 is transparent. With all indices 0 each texel takes e0 and
            // the block stays opaque.
            PutColourBlock(e0, 0, 0, out);
        } else {
            PutColourBlock(e0, e1, indices, out);
        }
    } else if ((e0 > e1) == fourColour) {
        PutColourBlock(e0, e1, indices, out);
    } else if (fourColour) {
        // Four colours need the greater end point first, so the two are exchanged. Flipping the
        // low bit of each index follows them: 0 and 1 trade places, and so do the one-third mixes
        // 2 and 3.
        PutColourBlock(e1, e0, indices ^ 0x55555555u, out);
    } else {
        // 0 and 1 trade places; 2 (the middle) and 3 (transparent) stay.
        const u32 low = ~(indices >> 1) & 0x55555555u;
        // The mask has a bit only where an index has its high bit clear: index 1 becomes 0, while
        // 3 has nothing to flip and remains transparent.
        PutColourBlock(e1, e0, indices ^ low, out);
    }
}

void DirectDxt5(const Colour& c0, const Colour& c1, bool fourColour, u32 indices, u8* out) {
    // Alpha end points 255 and 0; index 1 (alpha 0) only where a
    // three-colour block is transparent.
    out[0] = 255;
    out[1] = 0;
    u64 alpha = 0;
    if (!fourColour) {
        for (u32 i = 0; i < 16; ++i) {
            // DXT5 alpha indices are 3 bits each, so a transparent texel 2 sets bit 6; the 48 bits
            // then go out lowest byte first.
            if (((indices >> (2 * i)) & 3) == 3) alpha |= u64(1) << (3 * i);
        }
    }
    for (u32 k = 0; k < 6; ++k) out[2 + k] = u8(alpha >> (8 * k));
    const u16 e0 = To565(c0), e1 = To565(c1);
    if (fourColour) {
        PutColourBlock(e0, e1, indices, out + 8);
    } else {
        PutColourBlock(e1, e0, indices ^ 0x55555555u, out + 8);
    }
}

void DecodeSourceBlock(const Colour& c0, const Colour& c1, bool fourColour, u32 indices, u32 texels[16]) {
    u32 palette[4];
    palette[0] = Pack(Colour{c0.r, c0.g, c0.b, 255});
    palette[1] = Pack(Colour{c1.r, c1.g, c1.b, 255});
    if (fourColour) {
        palette[2] = Pack(Colour{u8((2 * c0.r + c1.r) / 3), u8((2 * c0.g + c1.g) / 3), u8((2 * c0.b + c1.b) / 3), 255});
        palette[3] = Pack(Colour{u8((c0.r + 2 * c1.r) / 3), u8((c0.g + 2 * c1.g) / 3), u8((c0.b + 2 * c1.b) / 3), 255});
    } else {
        palette[2] = Pack(Colour{u8((c0.r + c1.r) / 2), u8((c0.g + c1.g) / 2), u8((c0.b + c1.b) / 2), 255});
        palette[3] = 0;
    }
    for (u32 i = 0; i < 16; ++i) texels[i] = palette[(indices >> (2 * i)) & 3];
}

void DrawGlyph(const GlyphPlacement& g, i32 level, i32 blockX, i32 blockY, const Colour& a, const Colour& c,
               u32 texels[16]) {
    if (!g.used || !g.glyph || level < 0 || level >= i32(kMaxLevels)) return;
    const std::vector<u8>& codes = g.glyph->level[level];
    // The glyph level as stored (unturned): rows of its stored width.
    const i32 storedW = (g.orientation & 1) ? g.height : g.width;
    // g.width and g.height belong to the level being drawn. The glyph is skipped when the font
    // holds no such level or too few codes for the box, which keeps the lookup below inside codes.
    if (codes.size() < size_t(g.width) * size_t(g.height)) return;
    const i32 fill[3] = {a.r, a.g, a.b}, edge[3] = {c.r, c.g, c.b};
    for (i32 ty = 0; ty < 4; ++ty) {
        for (i32 tx = 0; tx < 4; ++tx) {
            const i32 px = blockX + tx - g.left, py = blockY + ty - g.top;
            if (px < 0 || py < 0 || px >= g.width || py >= g.height) continue;
            i32 row = py, col = px;
            // Maps the placed pixel back to the stored glyph. For orientation 1 and a placed box
            // 20 wide and 30 high, stored rows are 30 long, and px 0, py 5 reads row 19, column 5.
            switch (g.orientation & 3) {
                case 1: row = g.width - 1 - px; col = py; break;
                case 2: row = g.height - 1 - py; col = g.width - 1 - px; break;
                case 3: row = px; col = g.height - 1 - py; break;
                default: break;
            }
            const i32 code = codes[size_t(row) * size_t(storedW) + size_t(col)];
            u32& t = texels[ty * 4 + tx];
            // Alpha comes from the texel underneath, so a glyph over a transparent texel leaves it
            // transparent.
            u32 out = t & 0xFF000000u;
            // Odd codes replace the colour outright: 255 is all fill, 1 nearly all outline. Even
            // codes above 128 blend fill over what is there, 254 giving 126/127 of it; the
            // remaining codes leave the texel alone.
            if (code & 1) {
                for (int k = 0; k < 3; ++k) out |= u32((fill[k] * code + edge[k] * (255 - code)) / 255) << (8 * k);
            } else if (code > 128) {
                const i32 cover = code - 128;
                for (int k = 0; k < 3; ++k) {
                    out |= u32((fill[k] * cover + i32(Channel(t, k)) * (127 - cover)) / 127) << (8 * k);
                }
            } else {
                continue;
            }
            t = out;
        }
    }
}

void StoreDecoded(const u32 texels[16], u32 format, i32 columns, i32 rows, u8* out, i32 pitch) {
    using namespace TextureSettings;
    if (format == kDxt1 || format == kDxt5) {
        DXT::EncodeBlock(texels, 16, out, format == kDxt5 ? 2 : 0);
        return;
    }
    for (i32 y = 0; y < rows; ++y) {
        u8* row = out + size_t(y) * size_t(pitch);
        for (i32 x = 0; x < columns; ++x) {
            const u32 p = texels[y * 4 + x];
            const u32 r = Channel(p, 0), g = Channel(p, 1), b = Channel(p, 2), al = Channel(p, 3);
            switch (format) {
                case kRgb16: LeBytes::StoreU16(row + 2 * x, u16((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3))); break;
                case kRgb24:
                    row[3 * x] = u8(b);
                    row[3 * x + 1] = u8(g);
                    row[3 * x + 2] = u8(r);
                    break;
                case kRgb32:
                case kRgba32: LeBytes::StoreU32(row + 4 * x, al << 24 | r << 16 | g << 8 | b); break;
                case kRgba4444:
                    LeBytes::StoreU16(row + 2 * x, u16((al >> 4) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | (b >> 4)));
                    break;
                case kRgba16:
                    LeBytes::StoreU16(row + 2 * x, u16((al >> 7) << 15 | (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3)));
                    break;
                default: return;  // alpha and palette formats take nothing
            }
        }
    }
}

void WriteLevel(const u8* sourceLevel, i32 width, i32 height, i32 level, const ColourParams params[3], const Colour& fill,
                const Colour& outline, const Layout& layout, const LevelTarget& target) {
    using namespace TextureSettings;
    const i32 w = std::max(1, width >> level), h = std::max(1, height >> level);
    // Must give the same block count as SourceLevelBytes, or the source address below drifts from
    // the file's rows: a level 6 texels wide has 2 blocks a row.
    const i32 blocksX = std::max(1, (w + 3) / 4), blocksY = std::max(1, (h + 3) / 4);
    const bool dxt = target.format == kDxt1 || target.format == kDxt5;
    const i32 blockBytes = target.format == kDxt5 ? 16 : 8;
    for (i32 by = 0; by < blocksY; ++by) {
        for (i32 bx = 0; bx < blocksX; ++bx) {
            const u8* s = sourceLevel + (size_t(by) * size_t(blocksX) + size_t(bx)) * 10;
            const ColourParams* p = params;
            const Colour c0 = EndpointColour(s[0], s[1], s[2], p), c1 = EndpointColour(s[3], s[4], s[5], p);
            // The lowest bit of the first saturation byte doubles as the mode flag; EndpointColour
            // still gets the byte with that bit in it.
            const bool four = (s[1] & 1) != 0;
            const u32 indices = LeBytes::LoadU32(s + 6);
            const i32 x = bx * 4, y = by * 4;
            // For the DXT formats pitch spans a row of blocks, for the others a row of texels,
            // hence by in one case and y in the other; the other formats add their column offset
            // further down.
            u8* out = dxt ? target.bits + size_t(by) * size_t(target.pitch) + size_t(bx) * size_t(blockBytes)
                          : target.bits + size_t(y) * size_t(target.pitch);
            bool touched = false;
            for (u32 k = 0; k < layout.count && !touched; ++k) {
                const GlyphPlacement& g = layout.glyphs[k];
                touched = g.used && g.left < x + 4 && g.top < y + 4 && g.left + g.width > x && g.top + g.height > y;
            }
            if (!touched && target.format == kDxt1) {
                DirectDxt1(c0, c1, four, indices, out);
                continue;
            }
            if (!touched && target.format == kDxt5) {
                DirectDxt5(c0, c1, four, indices, out);
                continue;
            }
            u32 texels[16];
            DecodeSourceBlock(c0, c1, four, indices, texels);
            for (u32 k = 0; k < layout.count; ++k) DrawGlyph(layout.glyphs[k], level, x, y, fill, outline, texels);
            // A width of 6 leaves only 2 columns in its second block; writing 4 would run past the
            // row in an uncompressed format.
            const i32 columns = std::min(4, w - x), rows = std::min(4, h - y);
            if (!dxt) out += size_t(x) * size_t(target.format == kRgb24 ? 3 : target.format == kRgb32 || target.format == kRgba32 ? 4 : 2);
            StoreDecoded(texels, target.format, columns, rows, out, target.pitch);
        }
    }
}

}  // namespace Livery
