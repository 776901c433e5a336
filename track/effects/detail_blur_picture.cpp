/*
 * Builds a square picture in plain memory out of textures read back as colour words. ReadTopLevel
 * turns a texture into Pixels; Light samples those across the picture and scales them into lit
 * words, and Mix blends lit words over what the picture holds. Lay runs Light and Mix in one call,
 * and Halve shrinks a finished level to the next. No state is kept between calls: the caller owns
 * the buffers, which must hold side * side words. Layers build on one another, so the order they
 * are laid in matters.
 */
#include "track/effects/detail_blur_picture.h"

#include <algorithm>
#include <cmath>

#include "graphics/dxt_codec.h"
#include "graphics/texture.h"
#include "platform/gfx/cpu/pixels.h"
#include "platform/gfx/device.h"
#include "platform/gfx/formats.h"

namespace DetailBlur {

namespace {

// The vertex grey of every layer.
constexpr f32 kGrey = 128.0f;
// Where a pixel reads its coordinates, in pixels from its top left corner:
// Direct3D's whole-pixel centres as the GL device places them (a 128th of a
// pixel on).
constexpr f32 kPixelCentre = 1.0f / 128.0f;
// The variants' quads are centred here on their textures.
constexpr f32 kCentreU = 0.515625f, kCentreV = 0.50097656f;

// Swaps red and blue: the decoded block has red in the lowest byte, the picture has it at bit 16.
// Opaque red 0xFF0000FF becomes 0xFFFF0000.
u32 ArgbFromBytes(u32 rgba) {
    const u32 r = rgba & 0xFF, g = (rgba >> 8) & 0xFF, b = (rgba >> 16) & 0xFF, a = rgba >> 24;
    return a << 24 | r << 16 | g << 8 | b;
}

// Gives empty Pixels for a format it can't read, which Light then treats as an untextured layer.
// The pitch steps one row of 4 by 4 blocks for DXT and one row of pixels otherwise.
Pixels ReadLevel(D3DFORMAT format, const u8* bits, u32 pitch, u32 width, u32 height) {
    Pixels p;
    const bool dxt1 = format == D3DFMT_DXT1, dxt5 = format == D3DFMT_DXT5;
    if (!dxt1 && !dxt5 && !Gfx::CanPackColour(format)) return p;
    const Gfx::FormatInfo info = Gfx::DescribeFormat(format);
    if (!info.known || info.blockBytes == 0) return p;
    p.width = width;
    p.height = height;
    p.argb.assign(size_t(width) * height, 0);
    if (dxt1 || dxt5) {
        u32 block[16];
        // Block counts round up, so a level 6 wide reads two blocks a row; the inner loops then
        // drop the texels past the edge, which would otherwise land in the next row or beyond the
        // array.
        for (u32 by = 0; by < (height + 3) / 4; ++by) {
            for (u32 bx = 0; bx < (width + 3) / 4; ++bx) {
                DXT::DecodeBlock(block, 16, bits + size_t(by) * pitch + size_t(bx) * info.blockBytes, dxt1 ? 0 : 2);
                for (u32 y = 0; y < 4 && by * 4 + y < height; ++y) {
                    for (u32 x = 0; x < 4 && bx * 4 + x < width; ++x) {
                        p.argb[size_t(by * 4 + y) * width + bx * 4 + x] = ArgbFromBytes(block[y * 4 + x]);
                    }
                }
            }
        }
        return p;
    }
    for (u32 y = 0; y < height; ++y) {
        const u8* row = bits + size_t(y) * pitch;
        for (u32 x = 0; x < width; ++x) p.argb[size_t(y) * width + x] = Gfx::UnpackColour(format, row + x * info.blockBytes);
    }
    return p;
}

// The remainder keeps the sign of i in C++, so negatives are lifted by n: -1 with n 64 gives 63. n
// must not be 0.
u32 Wrap(i32 i, u32 n) {
    const i32 m = i % i32(n);
    return u32(m < 0 ? m + i32(n) : m);
}

u8 Channel(u32 word, u32 shift) { return u8(word >> shift); }

// The pixels' colour at (u, v), read bilinearly with wrapped addressing:
// red, green and blue as 0..255.
void Read(const Pixels& p, f32 u, f32 v, f32 rgb[3]) {
    // Texel centres lie at half positions. On a 64 wide texture u = 0 gives x = -0.5, so texels 63
    // and 0 are mixed half and half across the wrap.
    const f32 x = u * f32(p.width) - 0.5f, y = v * f32(p.height) - 0.5f;
    const f32 fx0 = std::floor(x), fy0 = std::floor(y);
    const f32 fx = x - fx0, fy = y - fy0;
    const u32 x0 = Wrap(i32(fx0), p.width), x1 = Wrap(i32(fx0) + 1, p.width);
    const u32 y0 = Wrap(i32(fy0), p.height), y1 = Wrap(i32(fy0) + 1, p.height);
    const u32 a = p.argb[size_t(y0) * p.width + x0], b = p.argb[size_t(y0) * p.width + x1];
    const u32 c = p.argb[size_t(y1) * p.width + x0], d = p.argb[size_t(y1) * p.width + x1];
    for (u32 k = 0; k < 3; ++k) {
        const u32 shift = 16 - 8 * k;
        const f32 top = f32(Channel(a, shift)) + (f32(Channel(b, shift)) - f32(Channel(a, shift))) * fx;
        const f32 bottom = f32(Channel(c, shift)) + (f32(Channel(d, shift)) - f32(Channel(c, shift))) * fx;
        rgb[k] = top + (bottom - top) * fy;
    }
}

// x * y / 255 rounded, as an 8-bit blend unit multiplies.
u32 Scale(u32 x, u32 y) {
    // Divides by 255 without a division: 255 * 255 + 128 = 65153, plus 65153 >> 8 = 254, is 65407,
    // and >> 8 gives 255, so full times full stays full.
    const u32 t = x * y + 128;
    return (t + (t >> 8)) >> 8;
}

}  // namespace

Pixels ReadTopLevel(const Texture* texture) {
    // The type check must come before the cast, as a cube or volume texture is no
    // IDirect3DTexture9.
    if (!texture || !texture->texture || texture->texture->GetType() != D3DRTYPE_TEXTURE) return {};
    auto* t = static_cast<IDirect3DTexture9*>(texture->texture);
    D3DSURFACE_DESC desc{};
    if (FAILED(t->GetLevelDesc(0, &desc)) || desc.Width == 0 || desc.Height == 0) return {};
    D3DLOCKED_RECT rect{};
    if (FAILED(t->LockRect(0, &rect, nullptr, D3DLOCK_READONLY)) || !rect.pBits || rect.Pitch <= 0) return {};
    // The words are copied out while the level is locked; rect.pBits is not valid after
    // UnlockRect.
    Pixels p = ReadLevel(desc.Format, static_cast<const u8*>(rect.pBits), u32(rect.Pitch), desc.Width, desc.Height);
    t->UnlockRect(0);
    return p;
}

void Light(const Layer& layer, f32 colourScale, u32 side, u32* lit) {
    if (side == 0 || !lit) return;
    const bool textured = layer.pixels && !layer.pixels->Empty();
    const f32 c = std::cos(layer.angle), s = std::sin(layer.angle);
    // A picture corner is sqrt(2) from the middle, so this factor puts it 0.5 from the centre on
    // the texture, whatever the angle.
    const f32 half = 0.5f / std::sqrt(2.0f);
    // With colourScale 2 this is 256 / 255, nearly the texture's own colour; with 1 it halves it,
    // and 255 becomes 128.
    const f32 scale = colourScale * kGrey / 255.0f;
    for (u32 py = 0; py < side; ++py) {
        // The quad spans the picture from -1 to 1, y upwards.
        const f32 ny = 1.0f - 2.0f * (f32(py) + kPixelCentre) / f32(side);
        for (u32 px = 0; px < side; ++px) {
            const f32 nx = 2.0f * (f32(px) + kPixelCentre) / f32(side) - 1.0f;
            // White stands in when there are no pixels, so the scale alone gives the grey: 128 at
            // colourScale 1, 255 at 2.
            f32 rgb[3] = {255.0f, 255.0f, 255.0f};
            if (textured) {
                // A corner (x, y) reads (x, -y) x half turned by the angle about the centre.
                const f32 u = layer.whole ? (nx + 1.0f) * 0.5f : half * (nx * c + ny * s) + kCentreU;
                const f32 v = layer.whole ? (1.0f - ny) * 0.5f : half * (nx * s - ny * c) + kCentreV;
                Read(*layer.pixels, u, v, rgb);
            }
            u32 word = 0xFF000000u;
            for (u32 k = 0; k < 3; ++k) {
                // The clamp keeps a channel within its eight bits: 255 at colourScale 2 comes to
                // 256, which would carry into the channel above.
                const f32 value = std::min(255.0f, rgb[k] * scale);
                word |= u32(std::lround(value)) << (16 - 8 * k);
            }
            lit[size_t(py) * side + px] = word;
        }
    }
}

void Mix(const u32* lit, u8 alpha, u32 side, u32* picture) {
    if (side == 0 || !lit || !picture) return;
    const size_t count = size_t(side) * side;
    const u32 a = alpha;
    // At full alpha the old picture is not read, so a first layer at 255 needs no cleared buffer.
    if (a == 255) {
        std::copy(lit, lit + count, picture);
        return;
    }
    for (size_t i = 0; i < count; ++i) {
        const u32 src = lit[i], dst = picture[i];
        u32 word = 0xFF000000u;
        for (u32 shift = 0; shift < 24; shift += 8) {
            // The two products are rounded separately. White over white at alpha 128 gives 128 +
            // 127 = 255.
            word |= std::min<u32>(255, Scale(Channel(src, shift), a) + Scale(Channel(dst, shift), 255 - a)) << shift;
        }
        picture[i] = word;
    }
}

// Allocates a buffer for the lit words on each call; a caller laying the same layer again can keep
// Light's result and call Mix alone.
void Lay(const Layer& layer, f32 colourScale, u32 side, u32* picture) {
    if (side == 0 || !picture) return;
    std::vector<u32> lit(size_t(side) * side);
    Light(layer, colourScale, side, lit.data());
    Mix(lit.data(), layer.alpha, side, picture);
}

// An odd side loses its last row and column, and a side of 1 writes nothing. Alpha is averaged
// like the colours.
void Halve(const u32* from, u32 side, u32* to) {
    const u32 half = side / 2;
    for (u32 y = 0; y < half; ++y) {
        for (u32 x = 0; x < half; ++x) {
            const u32 q[4] = {from[size_t(2 * y) * side + 2 * x], from[size_t(2 * y) * side + 2 * x + 1],
                              from[size_t(2 * y + 1) * side + 2 * x], from[size_t(2 * y + 1) * side + 2 * x + 1]};
            u32 word = 0;
            for (u32 shift = 0; shift < 32; shift += 8) {
                // Adding 2 before the division rounds to nearest: 1, 2, 2, 2 sum to 7, and 9 / 4
                // gives 2.
                const u32 sum = Channel(q[0], shift) + Channel(q[1], shift) + Channel(q[2], shift) + Channel(q[3], shift);
                word |= ((sum + 2) / 4) << shift;
            }
            to[size_t(y) * half + x] = word;
        }
    }
}

}  // namespace DetailBlur
