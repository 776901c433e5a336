// Our ".tex" writer: a texture described by its header and a function that
// gives each level's (and cube face's) pixels, or level 0's with the levels
// below filtered from it, packed into any of the ten source types. Each level is made at its own stored size (DXT levels never
// below 4, others never below 1), so a reader can work out every texel.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/types.h"

namespace TexWriter {

struct Rgba {
    u8 r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Rgba&) const = default;
};

// The colour of texel (x, y) of a level of size w x h (face 0..5 of a cube).
using PixelFn = std::function<Rgba(u32 level, u32 face, i32 x, i32 y, i32 w, i32 h)>;
// The palette index of a texel, for type 4.
using IndexFn = std::function<u8(u32 level, u32 face, i32 x, i32 y, i32 w, i32 h)>;

struct TexDesc {
    u16 flags = 0;      // 0x100 wrap u, 0x200 wrap v, 0x1000 cube, 0x8000 extra value follows
    u8 type = 10;       // 1 DXT1, 2 DXT5, 3 alpha, 4 palette, 5 R5G6B5, 6 R8G8B8, 7 X8R8G8B8,
                        // 8 A4R4G4B4, 9 A1R5G5B5, 10 A8R8G8B8
    u8 levels = 1;
    i32 width = 1;
    i32 height = 1;
    f32 extra = 0.0f;
    std::vector<Rgba> palette;  // type 4: 1..256 entries
    PixelFn pixel;
    IndexFn index;
    // Filtered: the pixel function draws level 0 only and every level below
    // is the 2 x 2 box filter of the level above (palette textures excepted).
    bool filtered = false;
};

// A texture of one pixel function.
TexDesc MakeDesc(u8 type, i32 width, i32 height, u8 levels, PixelFn pixel, u16 flags = 0);
// The same with the levels below 0 filtered from level 0.
TexDesc MakeFilteredDesc(u8 type, i32 width, i32 height, u8 levels, PixelFn pixel, u16 flags = 0);
// The stored size of a level.
void LevelSize(const TexDesc& recipe, u32 level, i32* w, i32* h);
// Levels of a full chain from width x height down to 1x1.
u8 FullChain(i32 width, i32 height);
// One colour in a non-DXT source type's bytes (little-endian words).
void PackPixel(u8 type, Rgba c, u8* out);
// A level's bytes for a type other than 4 (DXT levels encoded block by
// block, the edges padded by repeating the last column and row).
std::vector<u8> PackLevel(u8 type, const std::vector<Rgba>& pixels, i32 w, i32 h);
// A level of pixels, w x h.
struct Pixels {
    i32 w = 0, h = 0;
    std::vector<Rgba> texels;
};
// The 2 x 2 box filter of a level down to w x h (edges repeated where a
// level does not halve, as DXT levels stop at 4).
Pixels BoxFilter(const Pixels& above, i32 w, i32 h);
// The first face's levels of a file's bytes, decoded (every type but the
// palette's); false for bytes that are cut short or of an unknown type.
bool DecodeLevels(const std::vector<u8>& bytes, std::vector<Pixels>* levels);
// How far each level lies from the box filter of the level above: the
// largest, over the levels, of the mean absolute difference of a colour
// channel (0..255), alpha included, over the levels of 16 x 16 and more.
f32 MipDrift(const std::vector<Pixels>& levels);
// The drift a filtered chain stays under through DXT's rounding: both
// levels carry the encoder's error, and the busiest rider leathers reach
// about 10.6; a chain not filtered from the level above lies far beyond.
constexpr f32 kMipTolerance = 12.0f;
// The same measure as a root mean square over every channel, alpha
// included: the worst level of minSide x minSide and more against the box
// filter of the level above.
f32 MipRmse(const std::vector<Pixels>& levels, i32 minSide = 8);
// The RMSE a filtered chain stays under through DXT1's rounding at 8 x 8
// (where one block holds a quarter of the level); a level that takes the
// nearest texel of level 0 lies far beyond on any busy picture.
constexpr f32 kMipRmseTolerance = 22.0f;
// The whole file.
std::vector<u8> Encode(const TexDesc& recipe);
// Writes the file; false with *error set on failure.
bool Write(const TexDesc& recipe, const std::string& path, std::string* error);

}  // namespace TexWriter
