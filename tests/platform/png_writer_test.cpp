// The PNG writer: pictures read back through zlib and the PNG row filters
// give the very pixels written, and a picture like a frame of the game
// (a sky, flat shapes, a grained road) is written deflated, a small part of
// its raw size.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/gfx/png_writer.h"

namespace png_writer_test {

// The file WritePng writes, read back whole.
std::vector<u8> Written(u32 width, u32 height, const std::vector<u8>& rgba, bool* ok) {
    const std::string path = (std::filesystem::temp_directory_path() / "velkor_png_writer_test.png").string();
    *ok = Gfx::WritePng(path, width, height, rgba);
    std::ifstream in(path, std::ios::binary);
    std::vector<u8> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    return bytes;
}

u32 Big32(const std::vector<u8>& s, size_t at) {
    return u32(s[at]) << 24 | u32(s[at + 1]) << 16 | u32(s[at + 2]) << 8 | u32(s[at + 3]);
}

// Decodes an 8-bit RGBA PNG of one or more IDAT chunks, checking each
// chunk's CRC; false for anything else.
bool Decode(const std::vector<u8>& file, u32* width, u32* height, std::vector<u8>* rgba) {
    const u8 signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (file.size() < 8 || !std::equal(signature, signature + 8, file.begin())) return false;
    std::vector<u8> packed;
    size_t at = 8;
    *width = *height = 0;
    bool ended = false;
    while (at + 12 <= file.size() && !ended) {
        const u32 length = Big32(file, at);
        if (length > file.size() - at - 12) return false;
        const std::string type(file.begin() + long(at) + 4, file.begin() + long(at) + 8);
        const u32 crc = u32(crc32(0, file.data() + at + 4, uInt(length + 4)));
        if (crc != Big32(file, at + 8 + length)) return false;
        if (type == "IHDR") {
            *width = Big32(file, at + 8);
            *height = Big32(file, at + 12);
            if (file[at + 16] != 8 || file[at + 17] != 6 || file[at + 18] != 0 || file[at + 19] != 0 ||
                file[at + 20] != 0) {
                return false;
            }
        } else if (type == "IDAT") {
            packed.insert(packed.end(), file.begin() + long(at) + 8, file.begin() + long(at) + 8 + length);
        } else if (type == "IEND") {
            ended = true;
        }
        at += 12 + length;
    }
    if (!ended || *width == 0 || *height == 0 || *width > 8192 || *height > 8192) return false;
    const size_t stride = size_t(*width) * 4;
    std::vector<u8> raw((stride + 1) * *height);
    uLongf size = uLongf(raw.size());
    if (uncompress(raw.data(), &size, packed.data(), uLong(packed.size())) != Z_OK || size != raw.size()) return false;
    rgba->assign(stride * *height, 0);
    for (u32 y = 0; y < *height; ++y) {
        const u8 filter = raw[y * (stride + 1)];
        const u8* in = &raw[y * (stride + 1) + 1];
        u8* row = &(*rgba)[y * stride];
        const u8* up = y > 0 ? row - stride : nullptr;
        for (size_t i = 0; i < stride; ++i) {
            const int a = i >= 4 ? row[i - 4] : 0, b = up ? up[i] : 0, c = up && i >= 4 ? up[i - 4] : 0;
            int predicted = 0;
            switch (filter) {
                case 0: break;
                case 1: predicted = a; break;
                case 2: predicted = b; break;
                case 3: predicted = (a + b) / 2; break;
                case 4: {
                    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
                    predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
                    break;
                }
                default: return false;
            }
            row[i] = u8(in[i] + predicted);
        }
    }
    return true;
}

// A frame like the game's: a sky darkening upwards, a flat grey stand, a
// road of grain under it and a few bikes' worth of solid colour.
std::vector<u8> Frame(u32 width, u32 height) {
    std::vector<u8> rgba(size_t(width) * height * 4);
    u32 seed = 12345;
    for (u32 y = 0; y < height; ++y) {
        for (u32 x = 0; x < width; ++x) {
            u8* p = &rgba[(size_t(y) * width + x) * 4];
            seed = seed * 1664525u + 1013904223u;
            if (y < height / 2) {
                p[0] = u8(60 + y / 4), p[1] = u8(120 + y / 4), p[2] = 220;
            } else if (x < width / 3 && y < height * 2 / 3) {
                p[0] = p[1] = p[2] = 150;
            } else {
                const u8 grain = u8((seed >> 24) & 15);
                p[0] = u8(70 + grain), p[1] = u8(70 + grain), p[2] = u8(76 + grain);
            }
            if ((x / 40) % 4 == 1 && y > height * 3 / 4) p[0] = 200, p[1] = 30, p[2] = 30;
            p[3] = 255;
        }
    }
    return rgba;
}

TEST(PngWriter, PicturesComeBackAsWritten) {
    struct Case {
        const char* what;
        u32 width, height;
        std::vector<u8> rgba;
    };
    std::vector<u8> noise(17 * 5 * 4);
    u32 seed = 7;
    for (u8& v : noise) v = u8((seed = seed * 1103515245u + 12345u) >> 24);
    const Case cases[] = {
        {"one pixel", 1, 1, {10, 20, 30, 40}},
        {"noise of an odd width, see-through in places", 17, 5, noise},
        {"a frame of 640 x 480", 640, 480, Frame(640, 480)},
    };
    for (const Case& c : cases) {
        bool written = false;
        const std::vector<u8> file = Written(c.width, c.height, c.rgba, &written);
        ASSERT_TRUE(written) << c.what;
        u32 w = 0, h = 0;
        std::vector<u8> back;
        ASSERT_TRUE(Decode(file, &w, &h, &back)) << c.what;
        EXPECT_EQ(w, c.width) << c.what;
        EXPECT_EQ(h, c.height) << c.what;
        EXPECT_EQ(back, c.rgba) << c.what;
    }
    bool written = true;
    Written(0, 4, {}, &written);
    EXPECT_FALSE(written) << "no width";
    Written(2, 2, std::vector<u8>(15), &written);
    EXPECT_FALSE(written) << "pixels short of the size";
}

TEST(PngWriter, AFrameIsWrittenDeflated) {
    const std::vector<u8> rgba = Frame(640, 480);
    bool written = false;
    const std::vector<u8> file = Written(640, 480, rgba, &written);
    ASSERT_TRUE(written);
    // Its raw pixels take 1.2 MB; the sky, the stand and the bikes pack to
    // nearly nothing and the road's four bits of grain to about half.
    EXPECT_LT(file.size(), rgba.size() / 6) << file.size() << " bytes";
}

}  // namespace png_writer_test
