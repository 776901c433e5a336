// Reads 8-bit RGB and RGBA PNG files (any filter, no interlace) into RGBA
// bytes, for tests that look at pictures a program wrote. Needs zlib.
#pragma once

#include <zlib.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/types.h"

namespace TestSupport {

struct PngPicture {
    u32 width = 0;
    u32 height = 0;
    std::vector<u8> rgba;  // rows from the top
    // Four bytes per pixel: in a picture 10 wide, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 =
    // 92. The caller keeps x and y inside the picture.
    const u8* At(u32 x, u32 y) const { return &rgba[(size_t(y) * width + x) * 4]; }
};

// False for anything it does not read.
inline bool ReadPng(const std::string& path, PngPicture* out) {
    std::ifstream in(path, std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Through u8 first, because a signed char of 0x80 or more would spread its sign over the
    // higher bytes.
    auto big32 = [&](size_t at) {
        return u32(u8(file[at])) << 24 | u32(u8(file[at + 1])) << 16 | u32(u8(file[at + 2])) << 8 | u32(u8(file[at + 3]));
    };
    if (file.size() < 8 || file.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return false;
    std::string packed;
    u32 channels = 0;
    // A chunk is its length, its type, the data and a checksum: 12 bytes beside the data.
    for (size_t at = 8; at + 12 <= file.size();) {
        const u32 length = big32(at);
        // The loop condition keeps this subtraction from wrapping below zero.
        if (length > file.size() - at - 12) return false;
        const std::string type = file.substr(at + 4, 4);
        if (type == "IHDR") {
            if (length < 13) return false;
            out->width = big32(at + 8);
            out->height = big32(at + 12);
            const u8 depth = u8(file[at + 16]), colour = u8(file[at + 17]), interlace = u8(file[at + 20]);
            if (depth != 8 || interlace != 0 || (colour != 2 && colour != 6)) return false;
            channels = colour == 6 ? 4 : 3;
        } else if (type == "IDAT") {
            // The chunks' data are pieces of one zlib stream, so they are joined before unpacking.
            packed += file.substr(at + 8, length);
        }
        at += 12 + size_t(length);
    }
    // channels is still 0 when no IHDR came. The size limit also bounds the buffers allocated
    // below.
    if (channels == 0 || out->width == 0 || out->height == 0 || out->width > 16384 || out->height > 16384) return false;
    const size_t stride = size_t(out->width) * channels;
    // Each row has its filter byte in front: 2 by 3 RGB pixels need (6 + 1) * 3 = 21 bytes.
    std::vector<u8> raw((stride + 1) * out->height);
    uLongf size = uLongf(raw.size());
    if (uncompress(raw.data(), &size, reinterpret_cast<const Bytef*>(packed.data()), uLong(packed.size())) != Z_OK ||
        size != raw.size()) {
        return false;
    }
    // The filters take the row above the first as zeros.
    std::vector<u8> previous(stride, 0), row(stride);
    // Alpha starts opaque, as RGB rows fill only three of the four bytes.
    out->rgba.assign(size_t(out->width) * out->height * 4, 255);
    for (u32 y = 0; y < out->height; ++y) {
        const u8* src = &raw[y * (stride + 1)];
        for (size_t i = 0; i < stride; ++i) {
            // The same channel of the pixel to the left, above, and above left, already
            // unfiltered.
            const int a = i >= channels ? row[i - channels] : 0, b = previous[i],
                      c = i >= channels ? previous[i - channels] : 0;
            int p = 0;
            switch (src[0]) {
            case 0: break;
            case 1: p = a; break;
            case 2: p = b; break;
            case 3: p = (a + b) / 2; break;
            // The neighbour nearest to a + b - c, ties going to a, then b. With a = 10, b = 20, c
            // = 12 the estimate is 18, the distances are 8, 2 and 6, and b is taken.
            case 4: {
                const int e = a + b - c, pa = std::abs(e - a), pb = std::abs(e - b), pc = std::abs(e - c);
                p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
                break;
            }
            default: return false;
            }
            // Wraps modulo 256, as the filters are defined: 200 + 100 gives 44.
            row[i] = u8(src[1 + i] + p);
        }
        for (u32 x = 0; x < out->width; ++x) {
            for (u32 k = 0; k < channels; ++k) out->rgba[(size_t(y) * out->width + x) * 4 + k] = row[x * channels + k];
        }
        previous = row;
    }
    return true;
}

}  // namespace TestSupport
