/*
 * Turns small per-texel functions into a fixed set of texture recipes and writes each as a file.
 * All pairs a relative path with a TexDesc, and WriteAll passes the pairs in order to
 * TexWriter::Write, which calls back into the picture functions for the texels. A picture depends
 * only on its arguments, such as position, size, level or face, and no state is kept between
 * calls, so a texel can be worked out again elsewhere from the same inputs.
 */
#include "tools/textures/sample_textures.h"

#include <utility>

namespace SampleTextures {

using TexWriter::Rgba;
using TexWriter::TexDesc;

namespace {

// The casts to u32 let the products wrap without signed overflow. The shifts bring high bits down
// into the low ones, which would otherwise depend only on the low bits of the coordinates.
u32 SampleHash(u32 seed, i32 x, i32 y) {
    u32 h = seed * 0x9E3779B9u ^ u32(x) * 0x85EBCA6Bu ^ u32(y) * 0xC2B2AE35u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

// The digits 0..9 in a 3x5 font, one row a line, bit 2 the left column.
const u8 kDigitRows[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 3, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 2, 2}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};

// Leaves flags, palette and extra at their defaults, so recipes that need them set them
// afterwards.
TexDesc Plain(u8 type, i32 w, i32 h, u8 levels, TexWriter::PixelFn pixel) {
    return TexWriter::MakeDesc(type, w, h, levels, std::move(pixel));
}

// Level 10 shows 0 again, but in ink 2 where level 0 has ink 0.
Rgba LevelDigit(u32 level, i32 x, i32 y, i32 w, i32 h) {
    static const Rgba kInks[4] = {{250, 240, 90, 255}, {90, 230, 250, 255}, {250, 120, 200, 255}, {140, 250, 120, 255}};
    return Digit(level % 10, x, y, w, h, kInks[level % 4], {30, 30, 60, 255});
}

}  // namespace

// Eight squares each way at any size from 8 up: at w 64 column 9 falls in square 1. Below 8 each
// texel is a square of its own.
Rgba Checkerboard(i32 x, i32 y, i32 w, i32 h) {
    const i32 cx = w >= 8 ? x * 8 / w : x, cy = h >= 8 ? y * 8 / h : y;
    return ((cx + cy) & 1) ? Rgba{30, 90, 200, 255} : Rgba{230, 60, 40, 255};
}

// Dividing by w - 1 lets the last column reach 255, and a side of 1 takes 128 instead of dividing
// by zero. On 32x32 the texel (31, 0) has red 255, green 0 and alpha 31 * 255 / 62 = 127.
Rgba GradientAlpha(i32 x, i32 y, i32 w, i32 h) {
    const i32 r = w > 1 ? x * 255 / (w - 1) : 128, g = h > 1 ? y * 255 / (h - 1) : 128;
    const i32 a = w + h > 2 ? (x + y) * 255 / (w + h - 2) : 255;
    return {u8(r), u8(g), 128, u8(a)};
}

// Grey runs from 200 to 247, so neither the sum nor the two subtractions can leave the range of a
// byte.
Rgba NoisePaper(u32 seed, i32 x, i32 y) {
    const u32 n = SampleHash(seed, x, y);
    const u8 grey = u8(200 + n % 48);
    return {grey, u8(grey - 6), u8(grey - 20), 255};
}

Rgba Digit(u32 digit, i32 x, i32 y, i32 w, i32 h, Rgba ink, Rgba paper) {
    // The glyph fills the middle of a 5x7 grid over the picture.
    const i32 gx = w >= 5 ? x * 5 / w - 1 : -1, gy = h >= 7 ? y * 7 / h - 1 : -1;
    // The outer cells of the grid are paper, and so is the whole of a picture under 5 wide or 7
    // high, whose cells were set to -1.
    if (gx < 0 || gx > 2 || gy < 0 || gy > 4) return paper;
    // Column 0 reads bit 2. On 32x32 the texel (16, 16) is glyph cell (1, 2): digit 8 has row 7
    // there and gives ink, digit 7 has row 1 and gives paper.
    return (kDigitRows[digit % 10][gy] >> (2 - gx)) & 1 ? ink : paper;
}

std::vector<Sample> All() {
    std::vector<Sample> out;
    const std::string folder = "textures/sample/";
    auto add = [&](const std::string& path, TexDesc recipe) { out.push_back({path, std::move(recipe)}); };
    auto checker = [](u32, u32, i32 x, i32 y, i32 w, i32 h) { return Checkerboard(x, y, w, h); };
    auto gradient = [](u32, u32, i32 x, i32 y, i32 w, i32 h) { return GradientAlpha(x, y, w, h); };
    // The level is part of the seed, so each level has its own noise.
    auto paper = [](u32 level, u32, i32 x, i32 y, i32, i32) { return NoisePaper(level + 1, x, y); };
    auto digits = [](u32 level, u32, i32 x, i32 y, i32 w, i32 h) { return LevelDigit(level, x, y, w, h); };

    // One file per source type.
    add(folder + "type_dxt1.tex", Plain(1, 64, 64, 5, checker));
    add(folder + "type_dxt5.tex", Plain(2, 32, 32, 3, gradient));
    add(folder + "type_alpha.tex", Plain(3, 32, 32, 1, gradient));
    add(folder + "type_rgb16.tex", Plain(5, 32, 32, 2, paper));
    add(folder + "type_rgb24.tex", Plain(6, 32, 16, 1, checker));
    add(folder + "type_rgb32.tex", Plain(7, 16, 16, 1, gradient));
    add(folder + "type_rgba4444.tex", Plain(8, 32, 32, 1, gradient));
    // Ink alpha 255 and paper alpha 0 lie on either side of the threshold of 128 that type 9's
    // single alpha bit uses.
    TexDesc digitAlpha = Plain(9, 32, 32, 1, [](u32, u32, i32 x, i32 y, i32 w, i32 h) {
        return Digit(7, x, y, w, h, {255, 255, 255, 255}, {40, 160, 40, 0});
    });
    add(folder + "type_rgba16.tex", digitAlpha);
    add(folder + "type_rgba32.tex", Plain(10, 32, 32, TexWriter::FullChain(32, 32), gradient));

    // Paletted: digits in four inks over a checker of two papers.
    TexDesc pal = Plain(4, 32, 32, 2, nullptr);
    pal.palette = {{20, 20, 40, 255}, {60, 60, 90, 255}, {250, 240, 90, 255}, {250, 120, 200, 128}};
    pal.index = [](u32 level, u32, i32 x, i32 y, i32 w, i32 h) {
        // Digit serves as a mask here: only red, 1 or 0, is looked at.
        const Rgba ink{1, 1, 1, 255}, none{0, 0, 0, 255};
        // Level 0 draws a 4 with entry 2, level 1 a 5 with entry 3, the half-transparent one.
        if (Digit(level + 4, x, y, w, h, ink, none).r) return u8(2 + level % 2);
        // 230 is the red of one of Checkerboard's two colours; changing it there changes the
        // indices here.
        return u8(Checkerboard(x, y, w, h).r == 230 ? 0 : 1);
    };
    add(folder + "type_pal.tex", pal);

    // A cube map with its full chain, each face its digit.
    TexDesc cube = Plain(10, 16, 16, TexWriter::FullChain(16, 16), [](u32, u32 face, i32 x, i32 y, i32 w, i32 h) {
        static const Rgba kFaces[6] = {{200, 40, 40, 255},  {40, 200, 40, 255},  {40, 40, 200, 255},
                                       {200, 200, 40, 255}, {40, 200, 200, 255}, {200, 40, 200, 255}};
        return Digit(face, x, y, w, h, {255, 255, 255, 255}, kFaces[face]);
    });
    // Makes Encode call the function for faces 0 to 5, the range kFaces covers.
    cube.flags = 0x1000;
    add(folder + "cube.tex", cube);

    // An environment-map texture with its shine factor.
    TexDesc env = Plain(5, 16, 16, 1, paper);
    // Without this flag Encode leaves extra out of the file.
    env.flags = 0x8000;
    env.extra = 0.75f;
    add(folder + "envmap.tex", env);

    // Wrap variants.
    const u16 wraps[3] = {0x100, 0x200, 0x300};
    const char* const wrapNames[3] = {"wrap_u.tex", "wrap_v.tex", "wrap_uv.tex"};
    for (int i = 0; i < 3; ++i) {
        TexDesc s = Plain(10, 16, 16, 1, checker);
        s.flags = wraps[i];
        add(folder + wrapNames[i], s);
    }

    // A 1024x64 strip with every level down to 1x1, each showing its number.
    add(folder + "strip.tex", Plain(5, 1024, 64, TexWriter::FullChain(1024, 64), digits));

    // DXT levels below 4: a 16x16 DXT1 with five levels (16, 8 and three of
    // 4) and a 2x2 DXT5 picture of one block.
    add(folder + "dxt_small.tex", Plain(1, 16, 16, 5, digits));
    // Level 0 keeps its 2x2 size, since the minimum of 4 applies only to the levels below it.
    add(folder + "dxt_tiny.tex", Plain(2, 2, 2, 1, gradient));

    // The cheat pictures: sketch paper and the two toon ramps.
    add("misc/sketch.cheat", Plain(5, 128, 128, 1, paper));
    add("misc/toon_edge.cheat", Plain(10, 32, 4, 1, [](u32, u32, i32 x, i32, i32, i32) {
        const u8 v = x < 8 ? 0 : 255;
        return Rgba{v, v, v, 255};
    }));
    add("misc/toon_light.cheat", Plain(10, 32, 4, 1, [](u32, u32, i32 x, i32, i32, i32) {
        // Three flat bands of 10, 12 and 10 columns.
        const u8 v = x < 10 ? 110 : x < 22 ? 190 : 255;
        return Rgba{v, v, v, 255};
    }));
    return out;
}

// The path is joined as it stands, hence the ending slash. The first failure stops the run and
// leaves the files already written.
bool WriteAll(const std::string& dataFolder, std::string* error) {
    for (const Sample& s : All()) {
        if (!TexWriter::Write(s.recipe, dataFolder + s.path, error)) return false;
    }
    return true;
}

}  // namespace SampleTextures
