/*
 * Encodes a texture recipe into the bytes of a ".tex" file, and decodes such bytes again to
 * measure how well the levels follow one another. Encode writes the header, then asks the recipe's
 * functions or BoxFilter for each level's texels and packs them through PackLevel. DecodeLevels
 * reverses this for the first face, and MipDrift and MipRmse compare its levels with BoxFilter's
 * result. Both directions take their level sizes from LevelSize and share one file order, so a
 * change to either has to be made on both sides.
 */
#include "tools/textures/tex_writer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <utility>

#include "graphics/dxt_codec.h"

namespace TexWriter {

namespace {

bool WriterIsDxt(u8 type) { return type == 1 || type == 2; }

// Low byte first whatever the machine's own order, as DecodeLevels reads it back.
void PushU16(std::vector<u8>& out, u16 v) {
    out.push_back(u8(v));
    out.push_back(u8(v >> 8));
}

}  // namespace

TexDesc MakeDesc(u8 type, i32 width, i32 height, u8 levels, PixelFn pixel, u16 flags) {
    TexDesc s;
    s.type = type;
    s.width = width;
    s.height = height;
    s.levels = levels;
    s.flags = flags;
    s.pixel = std::move(pixel);
    return s;
}

TexDesc MakeFilteredDesc(u8 type, i32 width, i32 height, u8 levels, PixelFn pixel, u16 flags) {
    TexDesc s = MakeDesc(type, width, height, levels, std::move(pixel), flags);
    s.filtered = true;
    return s;
}

// Level 0 is returned as described, even below the minimum. A 64x16 DXT texture goes 64x16, 32x8,
// 16x4, 8x4, 4x4 and then stays at 4x4.
void LevelSize(const TexDesc& recipe, u32 level, i32* w, i32* h) {
    const i32 minimum = WriterIsDxt(recipe.type) ? 4 : 1;
    i32 x = recipe.width, y = recipe.height;
    for (u32 i = 0; i < level; ++i) {
        x = x / 2 < minimum ? minimum : x / 2;
        y = y / 2 < minimum ? minimum : y / 2;
    }
    *w = x;
    *h = y;
}

// Counts halvings of the longer edge: 1024x64 needs ten to reach 1, which makes 11 levels. DXT's
// minimum of 4 plays no part, so a full DXT chain repeats its 4x4 level.
u8 FullChain(i32 width, i32 height) {
    u8 n = 1;
    for (i32 edge = width > height ? width : height; edge > 1; edge /= 2) ++n;
    return n;
}

// The caller provides room for the type's bytes; types without a case write nothing.
void PackPixel(u8 type, Rgba c, u8* out) {
    auto word = [out](u16 v) {
        out[0] = u8(v);
        out[1] = u8(v >> 8);
    };
    switch (type) {
        case 3: out[0] = c.a; break;
        // The low bits are cut off, not rounded: {230, 60, 40} gives 28, 15 and 5, the word
        // 0xE1E5, stored as E5 E1.
        case 5: word(u16((c.r >> 3) << 11 | (c.g >> 2) << 5 | (c.b >> 3))); break;
        case 6: out[0] = c.b, out[1] = c.g, out[2] = c.r; break;
        case 7: out[0] = c.b, out[1] = c.g, out[2] = c.r, out[3] = 0; break;
        case 8: word(u16((c.a >> 4) << 12 | (c.r >> 4) << 8 | (c.g >> 4) << 4 | (c.b >> 4))); break;
        case 9: word(u16((c.a >= 128 ? 1 : 0) << 15 | (c.r >> 3) << 10 | (c.g >> 3) << 5 | (c.b >> 3))); break;
        case 10: out[0] = c.b, out[1] = c.g, out[2] = c.r, out[3] = c.a; break;
        default: break;
    }
}

std::vector<u8> PackLevel(u8 type, const std::vector<Rgba>& pixels, i32 w, i32 h) {
    // Bytes a texel, indexed by type. The DXT types have 0 because they are sized in blocks.
    static const u32 kWriterPixelBytes[11] = {0, 0, 0, 1, 1, 2, 3, 4, 2, 2, 4};
    std::vector<u8> out;
    if (WriterIsDxt(type)) {
        // Rounded up, so a level 2 wide still gets one whole block.
        const i32 bw = (w + 3) / 4, bh = (h + 3) / 4;
        const u32 blockBytes = type == 1 ? 8 : 16;
        out.resize(size_t(bw) * size_t(bh) * blockBytes);
        for (i32 by = 0; by < bh; ++by) {
            for (i32 bx = 0; bx < bw; ++bx) {
                u32 block[16];
                for (i32 i = 0; i < 16; ++i) {
                    const i32 x = std::min(bx * 4 + i % 4, w - 1), y = std::min(by * 4 + i / 4, h - 1);
                    const Rgba& c = pixels[size_t(y) * size_t(w) + size_t(x)];
                    // Red goes in the lowest byte; DecodeLevels takes the block apart in the same
                    // order.
                    block[i] = u32(c.r) | u32(c.g) << 8 | u32(c.b) << 16 | u32(c.a) << 24;
                }
                DXT::EncodeBlockFitted(block, 16, &out[(size_t(by) * size_t(bw) + size_t(bx)) * blockBytes],
                                 type == 1 ? 0 : 2);
            }
        }
        return out;
    }
    const u32 bytes = type <= 10 ? kWriterPixelBytes[type] : 0;
    out.resize(pixels.size() * bytes);
    for (size_t i = 0; i < pixels.size(); ++i) PackPixel(type, pixels[i], &out[i * bytes]);
    return out;
}

// Each result is the mean of four samples from the level above. Along a side that does not shrink
// the step is 1 and the same texel is read twice, which keeps the divisor at 4 in every case.
Pixels BoxFilter(const Pixels& above, i32 w, i32 h) {
    Pixels out{w, h, std::vector<Rgba>(size_t(w) * size_t(h))};
    // With nothing to read from, the result stays at Rgba's default, opaque black.
    if (above.w < 1 || above.h < 1) return out;
    const i32 sx = above.w > w ? 2 : 1, sy = above.h > h ? 2 : 1;
    for (i32 y = 0; y < h; ++y) {
        for (i32 x = 0; x < w; ++x) {
            u32 sum[4] = {};
            for (i32 dy = 0; dy < 2; ++dy) {
                for (i32 dx = 0; dx < 2; ++dx) {
                    // The limit matters where a level grows, as from 2x2 to DXT's 4x4: columns 2
                    // and 3 then read column 1.
                    const i32 ax = std::min(x * sx + (sx == 2 ? dx : 0), above.w - 1);
                    const i32 ay = std::min(y * sy + (sy == 2 ? dy : 0), above.h - 1);
                    const Rgba& c = above.texels[size_t(ay) * size_t(above.w) + size_t(ax)];
                    sum[0] += c.r, sum[1] += c.g, sum[2] += c.b, sum[3] += c.a;
                }
            }
            // Adding 2 rounds to nearest: samples 1, 2, 3 and 4 sum to 10 and give 3. Four times
            // 255 still gives 255.
            out.texels[size_t(y) * size_t(w) + size_t(x)] =
                Rgba{u8((sum[0] + 2) / 4), u8((sum[1] + 2) / 4), u8((sum[2] + 2) / 4), u8((sum[3] + 2) / 4)};
        }
    }
    return out;
}

namespace {

Rgba UnpackPixel(u8 type, const u8* p) {
    const u16 word = u16(p[0] | p[1] << 8);
    // Repeats the top bits in the low ones so that 31 becomes 255 and 0 stays 0. A red of 230
    // packed to 28 comes back as 231.
    auto five = [](u32 v) { return u8(v << 3 | v >> 2); };
    auto four = [](u32 v) { return u8(v << 4 | v); };
    switch (type) {
        case 3: return Rgba{255, 255, 255, p[0]};
        // Bits 9 and 10 are the top two of green's six and fill its low two.
        case 5: return Rgba{five(word >> 11), u8((word >> 5 & 63) << 2 | (word >> 9 & 3)), five(word & 31), 255};
        case 6: return Rgba{p[2], p[1], p[0], 255};
        case 7: return Rgba{p[2], p[1], p[0], 255};
        case 8: return Rgba{four(word >> 8 & 15), four(word >> 4 & 15), four(word & 15), four(word >> 12)};
        case 9: return Rgba{five(word >> 10 & 31), five(word >> 5 & 31), five(word & 31), u8(word >> 15 ? 255 : 0)};
        default: return Rgba{p[2], p[1], p[0], p[3]};
    }
}

}  // namespace

// On false the list may already hold the levels read before the cut. A level count of 0 gives true
// and an empty list, and bytes after the last level are ignored.
bool DecodeLevels(const std::vector<u8>& bytes, std::vector<Pixels>* levels) {
    static const u32 kPixelBytes[11] = {0, 0, 0, 1, 1, 2, 3, 4, 2, 2, 4};
    levels->clear();
    if (bytes.size() < 8) return false;
    TexDesc recipe;
    recipe.flags = u16(bytes[0] | bytes[1] << 8);
    recipe.type = bytes[2];
    recipe.levels = bytes[3];
    recipe.width = bytes[4] | bytes[5] << 8;
    recipe.height = bytes[6] | bytes[7] << 8;
    if (recipe.type < 1 || recipe.type > 10 || recipe.type == 4 || recipe.width < 1 || recipe.height < 1) return false;
    // The extra value is stepped over, not kept.
    size_t at = 8 + ((recipe.flags & 0x8000) ? 4 : 0);
    const u32 faces = (recipe.flags & 0x1000) ? 6 : 1;
    for (u32 level = 0; level < recipe.levels; ++level) {
        i32 w = 0, h = 0;
        LevelSize(recipe, level, &w, &h);
        const size_t size = WriterIsDxt(recipe.type)
                                ? size_t((w + 3) / 4) * size_t((h + 3) / 4) * (recipe.type == 1 ? 8 : 16)
                                : size_t(w) * size_t(h) * kPixelBytes[recipe.type];
        // All six faces of a cube's level must be present, although only the first is decoded.
        if (at + size * faces > bytes.size()) return false;
        Pixels p{w, h, std::vector<Rgba>(size_t(w) * size_t(h))};
        if (WriterIsDxt(recipe.type)) {
            const i32 bw = (w + 3) / 4;
            const size_t blockBytes = recipe.type == 1 ? 8 : 16;
            for (i32 by = 0; by * 4 < h; ++by) {
                for (i32 bx = 0; bx < bw; ++bx) {
                    u32 block[16];
                    DXT::DecodeBlock(block, 16, &bytes[at + (size_t(by) * size_t(bw) + size_t(bx)) * blockBytes],
                                     recipe.type == 1 ? 0 : 2);
                    for (i32 i = 0; i < 16; ++i) {
                        const i32 x = bx * 4 + i % 4, y = by * 4 + i / 4;
                        // A block can reach past a level whose side is no multiple of 4; those
                        // texels are padding.
                        if (x >= w || y >= h) continue;
                        const u32 c = block[i];
                        p.texels[size_t(y) * size_t(w) + size_t(x)] =
                            Rgba{u8(c), u8(c >> 8), u8(c >> 16), u8(c >> 24)};
                    }
                }
            }
        } else {
            for (size_t i = 0; i < p.texels.size(); ++i) {
                p.texels[i] = UnpackPixel(recipe.type, &bytes[at + i * kPixelBytes[recipe.type]]);
            }
        }
        // Steps over the other faces too, since a level's faces lie together.
        at += size * faces;
        levels->push_back(std::move(p));
    }
    return true;
}

f32 MipDrift(const std::vector<Pixels>& levels) {
    f32 worst = 0.0f;
    for (size_t l = 1; l < levels.size(); ++l) {
        // Below 16 x 16 one DXT block holds a quarter of the level and more
        // colours than its four: what it keeps says nothing of the filter.
        if (levels[l].w < 16 || levels[l].h < 16) continue;
        // The level above is the decoded one, so its own packing loss counts in the result as
        // well. With fewer than two levels there is nothing to compare and the result is 0.
        const Pixels filtered = BoxFilter(levels[l - 1], levels[l].w, levels[l].h);
        u64 sum[4] = {};
        for (size_t i = 0; i < filtered.texels.size(); ++i) {
            const Rgba& a = filtered.texels[i];
            const Rgba& b = levels[l].texels[i];
            sum[0] += u64(std::abs(i32(a.r) - i32(b.r)));
            sum[1] += u64(std::abs(i32(a.g) - i32(b.g)));
            sum[2] += u64(std::abs(i32(a.b) - i32(b.b)));
            sum[3] += u64(std::abs(i32(a.a) - i32(b.a)));
        }
        // Channels are judged one by one, so an error in a single channel is not thinned out by
        // three good ones.
        for (u64 s : sum) worst = std::max(worst, f32(s) / f32(filtered.texels.size()));
    }
    return worst;
}

// Squares weigh large errors more, but the four channels share one mean: a channel off by 3
// everywhere with the others exact gives 1.5 here and 3 in MipDrift.
f32 MipRmse(const std::vector<Pixels>& levels, i32 minSide) {
    f32 worst = 0.0f;
    for (size_t l = 1; l < levels.size(); ++l) {
        if (levels[l].w < minSide || levels[l].h < minSide) continue;
        const Pixels filtered = BoxFilter(levels[l - 1], levels[l].w, levels[l].h);
        double sum = 0.0;
        for (size_t i = 0; i < filtered.texels.size(); ++i) {
            const Rgba& a = filtered.texels[i];
            const Rgba& b = levels[l].texels[i];
            const i32 d[4] = {i32(a.r) - i32(b.r), i32(a.g) - i32(b.g), i32(a.b) - i32(b.b), i32(a.a) - i32(b.a)};
            for (i32 v : d) sum += double(v) * double(v);
        }
        worst = std::max(worst, f32(std::sqrt(sum / double(filtered.texels.size() * 4))));
    }
    return worst;
}

// The function that the type uses must be set, index for type 4 and pixel for the others, because
// calling an empty std::function throws.
std::vector<u8> Encode(const TexDesc& recipe) {
    std::vector<u8> out;
    PushU16(out, recipe.flags);
    out.push_back(recipe.type);
    out.push_back(recipe.levels);
    // Only the low 16 bits of a side are kept, so sides have to stay at 65535 or less.
    PushU16(out, u16(recipe.width));
    PushU16(out, u16(recipe.height));
    if (recipe.flags & 0x8000) {
        const u32 bits = std::bit_cast<u32>(recipe.extra);
        // The float's bit pattern, low byte first: 0.75 is 0x3F400000 and is stored as 00 00 40
        // 3F.
        for (int i = 0; i < 4; ++i) out.push_back(u8(bits >> (8 * i)));
    }
    if (recipe.type == 4) {
        // The count is one byte, so a palette of 256 entries is stored as 0.
        out.push_back(u8(recipe.palette.size()));
        for (const Rgba& e : recipe.palette) out.insert(out.end(), {e.r, e.g, e.b, e.a});
    }
    const u32 faces = (recipe.flags & 0x1000) ? 6 : 1;
    std::vector<Pixels> chain(faces);  // each face's level above
    for (u32 level = 0; level < recipe.levels; ++level) {
        i32 w = 0, h = 0;
        LevelSize(recipe, level, &w, &h);
        // Faces run inside levels: all faces of level 0 come first, then all of level 1.
        // DecodeLevels steps through the file on that basis.
        for (u32 face = 0; face < faces; ++face) {
            if (recipe.type == 4) {
                for (i32 y = 0; y < h; ++y) {
                    for (i32 x = 0; x < w; ++x) out.push_back(recipe.index(level, face, x, y, w, h));
                }
                continue;
            }
            Pixels& pixels = chain[face];
            if (recipe.filtered && level > 0) {
                // The old level is read in full before the new one replaces it. It holds unpacked
                // colours, so packing losses do not add up down the chain.
                pixels = BoxFilter(pixels, w, h);
            } else {
                pixels = Pixels{w, h, std::vector<Rgba>(size_t(w) * size_t(h))};
                for (i32 y = 0; y < h; ++y) {
                    for (i32 x = 0; x < w; ++x) {
                        pixels.texels[size_t(y) * size_t(w) + size_t(x)] = recipe.pixel(level, face, x, y, w, h);
                    }
                }
            }
            const std::vector<u8> bytes = PackLevel(recipe.type, pixels.texels, w, h);
            out.insert(out.end(), bytes.begin(), bytes.end());
        }
    }
    return out;
}

bool Write(const TexDesc& recipe, const std::string& path, std::string* error) {
    const std::vector<u8> bytes = Encode(recipe);
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // A bare file name has no parent to create. Other failures here go unreported until the open
    // below fails.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closing flushes what is still buffered, so a full disk may show only here; the file is
    // closed even after a short write.
    ok = std::fclose(f) == 0 && ok;
    if (!ok && error) *error = "short write to " + path;
    return ok;
}

}  // namespace TexWriter
