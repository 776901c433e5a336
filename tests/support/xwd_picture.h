// What xwd dumps of an X window or the whole screen, read as RGB rows (a
// ZPixmap of 24 or 32 bits a pixel, as Xvfb's true-colour screen gives), and
// kept as a PNG file for a person to look at.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/types.h"
#include "platform/gfx/png_writer.h"

namespace TestSupport {

struct XwdPicture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    const unsigned char* At(int x, int y) const { return &rgb[(std::size_t(y) * width + x) * 3]; }
};

inline std::uint32_t XwdBigEndian32(const std::string& d, std::size_t at) {
    return std::uint32_t((unsigned char)d[at]) << 24 | std::uint32_t((unsigned char)d[at + 1]) << 16 |
           std::uint32_t((unsigned char)d[at + 2]) << 8 | std::uint32_t((unsigned char)d[at + 3]);
}

// False for anything but a 24- or 32-bit ZPixmap dump.
inline bool ReadXwd(const std::string& d, XwdPicture* s) {
    if (d.size() < 100) return false;
    auto field = [&d](int i) { return XwdBigEndian32(d, std::size_t(i) * 4); };
    const std::uint32_t headerSize = field(0), format = field(2), width = field(4), height = field(5);
    const std::uint32_t byteOrder = field(7), bitsPerPixel = field(11), bytesPerLine = field(12);
    const std::uint32_t colours = field(19);
    if (format != 2 || (bitsPerPixel != 24 && bitsPerPixel != 32) || width > 8192 || height > 8192) return false;
    const std::size_t start = headerSize + std::size_t(colours) * 12;
    if (d.size() < start + std::size_t(bytesPerLine) * height) return false;
    s->width = int(width), s->height = int(height);
    s->rgb.resize(std::size_t(width) * height * 3);
    const std::size_t step = bitsPerPixel / 8;
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const unsigned char* p = reinterpret_cast<const unsigned char*>(&d[start + y * bytesPerLine + x * step]);
            // Masks red 0xFF0000, green 0xFF00, blue 0xFF, least significant byte first unless told otherwise.
            unsigned char* o = &s->rgb[(std::size_t(y) * width + x) * 3];
            if (byteOrder == 0) o[0] = p[2], o[1] = p[1], o[2] = p[0];
            else o[0] = p[step - 3], o[1] = p[step - 2], o[2] = p[step - 1];
        }
    }
    return true;
}

// The picture as build/NAME.
inline void KeepXwd(const XwdPicture& s, const char* name) {
    std::vector<u8> rgba;
    rgba.reserve(s.rgb.size() / 3 * 4);
    for (std::size_t i = 0; i < s.rgb.size(); i += 3) {
        rgba.insert(rgba.end(), {s.rgb[i], s.rgb[i + 1], s.rgb[i + 2], 255});
    }
    Gfx::WritePng(std::string(VELKOR_BINARY_DIR) + "/" + name, u32(s.width), u32(s.height), rgba);
}

}  // namespace TestSupport
