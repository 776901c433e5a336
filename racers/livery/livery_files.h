// The livery's data files, read from their bytes:
//   a source ("bikes_2002/custom/<base>.tex", "riders/custom/<base>.tex"):
//     u32 ignored, u32 width, u32 height, u32 level count (1..10), then the
//     levels smallest first, level l of max(4, w >> l) x max(4, h >> l) x 5/8
//     bytes: a 10-byte block per 4x4 texels, blocks row by row (end point 0
//     and 1 as key, saturation, brightness bytes, then u32 2-bit indices;
//     bit 0 of byte 1 set: a four-colour block, else index 3 is transparent);
//   a font ("custom.font"): u32 glyph count (10 digits for the bike, 26
//     letters Z..A for the rider), then per glyph u32 width, height and level
//     count and the levels smallest first, max(1, w >> l) x max(1, h >> l)
//     bytes of glyph codes (odd: outline to fill, even above 128: fill
//     coverage);
//   a logo area (".logol", ".logor"): u32 triangle count n, f32 u min,
//     v min, u max, v max, 3n u8 vertex numbers, then the vertices to the
//     end of the file, u16 u and u16 v each (/65536).
// Whatever is short, too large, or names what is not there is refused
// with a reason; the loaders turn that into a read error of the file.
#pragma once

#include <string>
#include <vector>

#include "core/types.h"

namespace Livery {

constexpr u32 kMaxLevels = 10;
constexpr u32 kMaxSide = 4096;
constexpr u32 kBikeGlyphs = 10, kRiderGlyphs = 26;

struct LogoArea {
    f32 uMin = 0, vMin = 0, uMax = 0, vMax = 0;
    std::vector<u8> triangles;  // three vertex numbers a triangle
    std::vector<u16> uv;        // u, v a vertex
    u32 VertexCount() const { return u32(uv.size() / 2); }
};

// A loaded source texture or one glyph: its size and levels after the
// levels dropped at load; level[i] empty where not held.
struct Bitmap {
    i32 width = 0, height = 0, levels = 0;
    std::vector<u8> level[kMaxLevels];
    // A bike source's logo areas (left and right flank); empty for others.
    bool hasLogo = false;
    LogoArea logo[2];
};

struct Font {
    std::vector<Bitmap> glyphs;
};

// The levels to drop from the top for a picture of w x h: preview drops at
// least one, "display/texture/downsize" as many as it says, and
// "display/texture/maxsize" caps either side.
i32 SkipFor(i32 width, i32 height, bool preview, i32 downsize, i32 maxSize);

// Bytes of level l of a source of w x h: 10 bytes a block of 4 x 4 texels,
// a side that is not a multiple of 4 rounded up to whole blocks.
u64 SourceLevelBytes(u32 width, u32 height, u32 level);
u64 GlyphLevelBytes(u32 width, u32 height, u32 level);

// Reads a source, keeping level `skip` (and in full mode the larger ones
// below it... the smaller ones after it) shifted down by skip; in preview
// one level. False with *why set when the bytes do not hold a source, or
// the level kept has a side that is not a multiple of 4 (the texture built
// from it could not be made).
bool ParseSource(const u8* data, size_t size, i32 downsize, i32 maxSize, bool preview, Bitmap* out, std::string* why);
// Reads a font whose glyph count must be `glyphs`.
bool ParseFont(const u8* data, size_t size, u32 glyphs, i32 downsize, i32 maxSize, bool preview, Font* out,
               std::string* why);
bool ParseLogoArea(const u8* data, size_t size, LogoArea* out, std::string* why);

}  // namespace Livery
