/*
 * Copies livery textures out as plain four-byte pixels and turns typed text into the fields of a
 * livery record. ReadLevels gives one picture for each level it can read, and SideBySide joins
 * such a list into a single image. The parsing functions report text they do not accept by
 * returning false, while SetText takes any length and cuts it to fit.
 */
#include "tools/liveries/livery_pictures.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "graphics/dxt_codec.h"
#include "graphics/texture.h"
#include "platform/gfx/device.h"
#include "racers/livery/livery.h"
#include "racers/livery/livery_logo.h"

namespace LiveryPictures {

std::vector<Level> ReadLevels(Texture* texture) {
    std::vector<Level> out;
    // No texture, or one with no Direct3D object behind it, gives an empty list.
    auto* tex = texture ? static_cast<IDirect3DTexture9*>(texture->texture) : nullptr;
    if (!tex) return out;
    D3DSURFACE_DESC top{};
    tex->GetLevelDesc(0, &top);
    // Direct3D 9 does not let an ordinary render target texture be locked, so it is read through
    // ReadBackTarget and yields level 0 alone.
    if (top.Usage & D3DUSAGE_RENDERTARGET) {
        // A preview with a logo is the working target itself.
        const std::vector<u32> pixels = Livery::ReadBackTarget(tex);
        if (pixels.empty()) return out;
        Level level;
        level.width = i32(top.Width);
        level.height = i32(top.Height);
        level.rgba.resize(pixels.size() * 4);
        std::memcpy(level.rgba.data(), pixels.data(), level.rgba.size());
        out.push_back(std::move(level));
        return out;
    }
    for (u32 l = 0; l < tex->GetLevelCount(); ++l) {
        D3DSURFACE_DESC desc{};
        tex->GetLevelDesc(l, &desc);
        D3DLOCKED_RECT locked{};
        // A level that cannot be locked ends the list; the levels already read are still returned.
        if (FAILED(tex->LockRect(l, &locked, nullptr, D3DLOCK_READONLY)) || !locked.pBits) break;
        Level level;
        level.width = i32(desc.Width);
        level.height = i32(desc.Height);
        level.rgba.assign(size_t(level.width) * size_t(level.height) * 4, 0);
        const u8* bits = static_cast<const u8*>(locked.pBits);
        const bool dxt1 = desc.Format == D3DFMT_DXT1, dxt5 = desc.Format == D3DFMT_DXT5;
        if (dxt1 || dxt5) {
            // Sides are rounded up to whole 4 x 4 blocks: 6 texels need 2 blocks, and a side of 1
            // or 2 still needs one.
            const i32 bw = std::max(1, (level.width + 3) / 4), bh = std::max(1, (level.height + 3) / 4);
            for (i32 by = 0; by < bh; ++by) {
                for (i32 bx = 0; bx < bw; ++bx) {
                    u32 texels[16];
                    // For block formats Pitch is the length of a row of blocks, not of texels, so
                    // it is multiplied by the block row. A block is 16 bytes in DXT5 and 8 in
                    // DXT1.
                    DXT::DecodeBlock(texels, 16, bits + size_t(by) * size_t(locked.Pitch) + size_t(bx) * (dxt5 ? 16 : 8),
                                     dxt5 ? 2 : 0);
                    for (i32 i = 0; i < 16; ++i) {
                        const i32 x = bx * 4 + i % 4, y = by * 4 + i / 4;
                        // The decoder always gives 16 texels, but small or uneven levels use only
                        // some. A 2 x 2 level keeps i = 0, 1, 4 and 5; writing the others would
                        // spoil later rows or run past the buffer.
                        if (x >= level.width || y >= level.height) continue;
                        std::memcpy(&level.rgba[(size_t(y) * size_t(level.width) + size_t(x)) * 4], &texels[i], 4);
                    }
                }
            }
        } else {
            // Any other format is read as 32-bit pixels with alpha in the top byte, so 0x80102030
            // is written as 10 20 30 80.
            for (i32 y = 0; y < level.height; ++y) {
                for (i32 x = 0; x < level.width; ++x) {
                    u32 p = 0;
                    std::memcpy(&p, bits + size_t(y) * size_t(locked.Pitch) + size_t(x) * 4, 4);
                    u8* o = &level.rgba[(size_t(y) * size_t(level.width) + size_t(x)) * 4];
                    o[0] = u8(p >> 16);
                    o[1] = u8(p >> 8);
                    o[2] = u8(p);
                    o[3] = u8(p >> 24);
                }
            }
        }
        tex->UnlockRect(l);
        out.push_back(std::move(level));
    }
    return out;
}

Level SideBySide(const std::vector<Level>& levels) {
    Level out;
    for (const Level& l : levels) {
        // Two texels of gap follow each level, the last one included: widths 4 and 2 make a
        // picture 10 wide, with the second level at x = 6.
        out.width += l.width + 2;
        out.height = std::max(out.height, l.height);
    }
    out.rgba.assign(size_t(out.width) * size_t(out.height) * 4, 0);
    // The gaps and the space below shorter levels become opaque black. Copied levels bring their
    // own alpha over this.
    for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
    i32 x0 = 0;
    for (const Level& l : levels) {
        for (i32 y = 0; y < l.height; ++y) {
            std::memcpy(&out.rgba[(size_t(y) * size_t(out.width) + size_t(x0)) * 4], &l.rgba[size_t(y) * size_t(l.width) * 4],
                        size_t(l.width) * 4);
        }
        x0 += l.width + 2;
    }
    return out;
}

bool ParseColours(const std::string& text, Livery::Record* record) {
    // Three groups of six hex digits and two commas make 20 characters, with the groups starting
    // at 0, 7 and 14.
    if (text.size() != 20 || text[6] != ',' || text[13] != ',') return false;
    for (u32 i = 0; i < 3; ++i) {
        const std::string hex = text.substr(i * 7, 6);
        // Checked before strtoul, which would also take spaces, a sign or a 0x prefix. Colours are
        // stored as they are read, so a bad second or third group leaves the earlier ones changed
        // in the record.
        if (hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return false;
        const u32 v = u32(std::strtoul(hex.c_str(), nullptr, 16));
        record->colours[i] = Livery::OpaqueColour(v);
    }
    return true;
}

bool ParseBase(const std::string& text, u32* base) {
    for (u32 b = 0; b < Livery::kBases; ++b) {
        // A base may be given by its name or its number. The number must be written exactly as
        // to_string writes it, so "03" does not match; *base is left alone when nothing does.
        if (text == Livery::CustomName(b) || text == std::to_string(b)) {
            *base = b;
            return true;
        }
    }
    return false;
}

void SetText(const std::string& text, Livery::Record* record) {
    // Clearing first pads a short text with zeros and removes what is left of a longer earlier
    // one. Characters beyond kTextChars are dropped.
    std::memset(record->text, 0, sizeof record->text);
    std::memcpy(record->text, text.data(), std::min<size_t>(text.size(), Livery::kTextChars));
}

}  // namespace LiveryPictures
