/*
 * Draws characters with FreeType and turns them into chains of glyph codes, then packs those into
 * the bytes of a font file. For each character, Make takes a fine coverage grid from Coverage,
 * widens a copy of it with Grow for the outline, and asks Mean for the share of both under each
 * texel to choose its code. FontBytes then only lays the finished codes out in file order.
 */
#include "tools/liveries/livery_glyphs.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

#include "core/files/le_bytes.h"

namespace LiveryGlyphs {

namespace livery_glyphs {

constexpr i32 kOver = 8;  // coverage is drawn this many times finer
constexpr const char* kFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// The character's coverage (0..255) on a grid of w x h, centred.
std::vector<u8> Coverage(FT_Face face, char c, i32 w, i32 h) {
    std::vector<u8> grid(size_t(w) * size_t(h), 0);
    // A width of 0 tells FreeType to use the height for both. The height is that of the em, so
    // digits and capitals come out lower than h.
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(h));
    // A character that does not load leaves the grid at zero, which gives a glyph whose codes are
    // all 0.
    if (FT_Load_Char(face, FT_ULong(u8(c)), FT_LOAD_RENDER) != 0) return grid;
    const FT_Bitmap& b = face->glyph->bitmap;
    const i32 bw = i32(b.width), bh = i32(b.rows);
    const i32 x0 = (w - bw) / 2, y0 = (h - bh) / 2;
    for (i32 y = 0; y < bh; ++y) {
        for (i32 x = 0; x < bw; ++x) {
            const i32 gx = x0 + x, gy = y0 + y;
            // A bitmap larger than the grid is cut equally on both sides. One 100 cells wide in a
            // grid of 96 has x0 = -2, so its columns 0, 1, 98 and 99 are dropped.
            if (gx < 0 || gy < 0 || gx >= w || gy >= h) continue;
            // The row offset uses pitch, not width, because FreeType may pad its rows.
            grid[size_t(gy) * size_t(w) + size_t(gx)] = b.buffer[i64(y) * b.pitch + x];
        }
    }
    return grid;
}

// The coverage grown by r cells every way (the outline's shape).
std::vector<u8> Grow(const std::vector<u8>& in, i32 w, i32 h, i32 r) {
    std::vector<u8> out(in.size(), 0);
    for (i32 y = 0; y < h; ++y) {
        for (i32 x = 0; x < w; ++x) {
            u8 m = 0;
            // Takes the greatest coverage within a disc of radius r. The disc includes the cell
            // itself, so the outline's coverage is nowhere below the fill's.
            for (i32 dy = -r; dy <= r; ++dy) {
                for (i32 dx = -r; dx <= r; ++dx) {
                    if (dx * dx + dy * dy > r * r) continue;
                    const i32 sx = x + dx, sy = y + dy;
                    if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
                    m = std::max(m, in[size_t(sy) * size_t(w) + size_t(sx)]);
                }
            }
            out[size_t(y) * size_t(w) + size_t(x)] = m;
        }
    }
    return out;
}

// The mean of the fine cells under texel (x, y) of a level of lw x lh.
f32 Mean(const std::vector<u8>& fine, i32 fw, i32 fh, i32 x, i32 y, i32 lw, i32 lh) {
    // Integer bounds share the cells out without gaps or overlap, even when the division is
    // uneven: 224 rows over 3 texels give 0..73, 74..148 and 149..223. The max keeps at least one
    // cell under each texel.
    const i32 ax = x * fw / lw, bx = std::max(ax + 1, (x + 1) * fw / lw);
    const i32 ay = y * fh / lh, by = std::max(ay + 1, (y + 1) * fh / lh);
    u32 sum = 0, n = 0;
    for (i32 fy = ay; fy < by; ++fy) {
        for (i32 fx = ax; fx < bx; ++fx) {
            sum += fine[size_t(fy) * size_t(fw) + size_t(fx)];
            ++n;
        }
    }
    return n ? f32(sum) / f32(n) / 255.0f : 0.0f;
}

}  // namespace livery_glyphs

using namespace livery_glyphs;

std::string BikeCharacters() { return "0123456789"; }

std::string RiderCharacters() {
    std::string s;
    for (char c = 'Z'; c >= 'A'; --c) s.push_back(c);
    return s;
}

bool Make(const std::string& characters, i32 width, i32 height, std::vector<Glyph>* out, std::string* error) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        *error = "FreeType does not start";
        return false;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(library, kFace, 0, &face) != 0) {
        // With no face opened, the library is the only thing to release. *out has not been cleared
        // yet, so both failures leave it as it was.
        FT_Done_FreeType(library);
        *error = std::string("cannot open the font ") + kFace;
        return false;
    }
    const i32 fw = width * kOver, fh = height * kOver;
    out->clear();
    for (char c : characters) {
        // The outline's radius is at least kOver cells, one texel of level 0. A bike glyph has fh
        // = 224 and gets 18 cells; a rider glyph has fh = 128 and gets 10.
        const std::vector<u8> fill = Coverage(face, c, fw, fh);
        // The outline: about a tenth of the glyph's height all round.
        const std::vector<u8> outline = Grow(fill, fw, fh, std::max(kOver, fh / 12));
        Glyph g;
        g.width = width;
        g.height = height;
        // The loop ends at the 1 x 1 level. A bike glyph goes 20 x 28, 10 x 14, 5 x 7, 2 x 3, 1 x
        // 1; the max in the sizes holds a side at 1 while the other still shrinks, as in the
        // rider's 1 x 2.
        for (i32 l = 0;; ++l) {
            const i32 lw = std::max(1, width >> l), lh = std::max(1, height >> l);
            std::vector<u8> codes(size_t(lw) * size_t(lh), 0);
            for (i32 y = 0; y < lh; ++y) {
                for (i32 x = 0; x < lw; ++x) {
                    const f32 f = Mean(fill, fw, fh, x, y, lw, lh), o = Mean(outline, fw, fh, x, y, lw, lh);
                    u8 code = 0;
                    // The fill is tested first, since the grown outline covers the inside as well
                    // and would claim those texels too.
                    if (f > 0.97f) {
                        code = 254;  // inside: the fill over the livery
                    } else if (o > 0.4f) {
                        // Setting the low bit makes the code odd, which marks the outline. A fill
                        // share of 0 gives 1 and 0.5 gives 128 | 1 = 129; at the 0.97 limit it is
                        // 247, so it cannot meet the inside code 254.
                        code = u8(i32(std::lround(f * 255.0f)) | 1);  // the outline, blending to the fill
                    }
                    codes[size_t(y) * size_t(lw) + size_t(x)] = code;
                }
            }
            g.levels.push_back(std::move(codes));
            if (lw == 1 && lh == 1) break;
        }
        out->push_back(std::move(g));
    }
    // The face belongs to the library, so it is released first.
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return true;
}

// The layout is a glyph count, then for each glyph its width, height and level count as
// little-endian numbers, followed by the codes with the smallest level first. A bike glyph takes
// 12 bytes of head and 1 + 6 + 35 + 140 + 560 = 742 codes.
std::vector<u8> FontBytes(const std::vector<Glyph>& glyphs) {
    std::vector<u8> out(4);
    LeBytes::StoreU32(out.data(), u32(glyphs.size()));
    for (const Glyph& g : glyphs) {
        u8 head[12];
        LeBytes::StoreU32(head, u32(g.width));
        LeBytes::StoreU32(head + 4, u32(g.height));
        LeBytes::StoreU32(head + 8, u32(g.levels.size()));
        out.insert(out.end(), head, head + 12);
        for (size_t l = g.levels.size(); l-- > 0;) out.insert(out.end(), g.levels[l].begin(), g.levels[l].end());
    }
    return out;
}

}  // namespace LiveryGlyphs
