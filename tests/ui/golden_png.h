// Golden pictures of the UI tests as PNG files (8-bit RGB, zlib-compressed,
// filter 0 on every row), written and read by the tests themselves. A
// missing golden picture, or VELKOR_GOLDEN_UPDATE set, writes the drawn one
// into the source tree and fails the comparison, so that a new picture is
// looked at before it is committed.
#pragma once

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/types.h"

namespace UiGolden {

// Turns frames into PNG files and back, and judges a drawn frame against a stored one. Writer and
// reader share one row layout, a filter byte followed by three bytes a pixel, and the reader
// refuses filters and pixel formats the writer does not use. Alpha is lost on writing and comes
// back as 0xFF, so the comparison looks at red, green and blue only.
inline void PutBig32(std::string& out, u32 v) {
    for (int i = 3; i >= 0; --i) out.push_back(char(v >> (8 * i)));
}

// The length counts the data alone, whereas the checksum also covers the type, which must be four
// characters long.
inline void Chunk(std::string& out, const char* type, const std::string& data) {
    PutBig32(out, u32(data.size()));
    const std::string body = std::string(type, 4) + data;
    out += body;
    PutBig32(out, u32(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
}

// pixels: A8R8G8B8 words, rows from the top.
inline bool WritePng(const std::string& path, u32 width, u32 height, const std::vector<u32>& pixels) {
    std::string raw;
    raw.reserve(size_t(height) * (width * 3 + 1));
    for (u32 y = 0; y < height; ++y) {
        raw.push_back(0);
        for (u32 x = 0; x < width; ++x) {
            const u32 c = pixels[size_t(y) * width + x];
            raw.push_back(char(c >> 16));
            raw.push_back(char(c >> 8));
            raw.push_back(char(c));
        }
    }
    // Holds the buffer's capacity going into compress2 and the number of bytes used coming out;
    // the resize below cuts off the unused tail.
    uLongf size = compressBound(uLong(raw.size()));
    std::string packed(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
                  uLong(raw.size()), 9) != Z_OK) {
        return false;
    }
    packed.resize(size);
    std::string file = "\x89PNG\r\n\x1a\n";
    std::string header;
    PutBig32(header, width);
    PutBig32(header, height);
    // Eight bits a channel, colour type 2 (RGB), then three zeros. The explicit length is needed
    // because the string would otherwise end at the first zero byte.
    header += std::string("\x08\x02\x00\x00\x00", 5);
    Chunk(file, "IHDR", header);
    Chunk(file, "IDAT", packed);
    Chunk(file, "IEND", "");
    std::ofstream out(path, std::ios::binary);
    out << file;
    return bool(out);
}

// The bytes go through u8 first, since a signed char of 0x80 or more would spread its sign over
// the upper bits. The caller makes sure that four bytes are there.
inline u32 Big32(const std::string& s, size_t at) {
    return u32(u8(s[at])) << 24 | u32(u8(s[at + 1])) << 16 | u32(u8(s[at + 2])) << 8 | u32(u8(s[at + 3]));
}

// Reads a picture WritePng wrote; false for anything else.
inline bool ReadPng(const std::string& path, u32* width, u32* height, std::vector<u32>* pixels) {
    std::ifstream in(path, std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // 8 bytes of signature and 25 of header chunk: length, type, 13 bytes of data and checksum.
    if (file.size() < 8 + 25 || file.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return false;
    std::string packed;
    size_t at = 8;
    *width = *height = 0;
    while (at + 12 <= file.size()) {
        const u32 length = Big32(file, at);
        // The loop's condition guarantees the 12 bytes of length, type and checksum, so the
        // subtraction cannot go below zero.
        if (length > file.size() - at - 12) return false;
        const std::string type = file.substr(at + 4, 4);
        if (type == "IHDR" && length >= 13) {
            *width = Big32(file, at + 8);
            *height = Big32(file, at + 12);
            if (file[at + 16] != 8 || file[at + 17] != 2) return false;
        } else if (type == "IDAT") {
            // The compressed stream may be split over several IDAT chunks, so they are joined
            // before unpacking.
            packed += file.substr(at + 8, length);
        }
        at += 12 + length;
    }
    // Zero means that no header chunk was found. The upper limit bounds the buffer allocated next.
    if (*width == 0 || *height == 0 || *width > 8192 || *height > 8192) return false;
    std::string raw(size_t(*height) * (*width * 3 + 1), '\0');
    uLongf size = uLongf(raw.size());
    // The data must fill the buffer exactly: too much makes uncompress fail, and too little is
    // caught by the size check.
    if (uncompress(reinterpret_cast<Bytef*>(raw.data()), &size, reinterpret_cast<const Bytef*>(packed.data()),
                   uLong(packed.size())) != Z_OK ||
        size != raw.size()) {
        return false;
    }
    pixels->assign(size_t(*width) * *height, 0);
    for (u32 y = 0; y < *height; ++y) {
        const size_t row = size_t(y) * (*width * 3 + 1);
        if (raw[row] != 0) return false;
        for (u32 x = 0; x < *width; ++x) {
            const size_t p = row + 1 + size_t(x) * 3;
            (*pixels)[size_t(y) * *width + x] = 0xFF000000u | u32(u8(raw[p])) << 16 | u32(u8(raw[p + 1])) << 8 | u8(raw[p + 2]);
        }
    }
    return true;
}

// Compares a frame with tests/ui/golden/NAME.png: every channel within
// tolerance except for at most `spare` pixels.
inline ::testing::AssertionResult MatchesGolden(const std::string& name, u32 width, u32 height,
                                                const std::vector<u32>& frame, int tolerance, u32 spare) {
    const std::string path = std::string(VELKOR_SOURCE_DIR) + "/tests/ui/golden/" + name + ".png";
    std::vector<u32> golden;
    u32 w = 0, h = 0;
    const bool have = ReadPng(path, &w, &h, &golden);
    // With the variable set, a golden picture that exists is replaced as well.
    if (!have || std::getenv("VELKOR_GOLDEN_UPDATE")) {
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
        WritePng(path, width, height, frame);
        return ::testing::AssertionFailure() << "wrote the golden picture " << path << "; look at it and run again";
    }
    if (w != width || h != height || golden.size() != frame.size()) {
        return ::testing::AssertionFailure() << name << ": the golden picture has another size";
    }
    u32 bad = 0;
    for (size_t i = 0; i < frame.size(); ++i) {
        // Shifts 0, 8 and 16 pick blue, green and red.
        for (int shift = 0; shift < 24; shift += 8) {
            const int a = int((frame[i] >> shift) & 0xFF), b = int((golden[i] >> shift) & 0xFF);
            if (std::abs(a - b) > tolerance) {
                ++bad;
                // A pixel counts once, however many of its channels differ.
                break;
            }
        }
    }
    if (bad <= spare) return ::testing::AssertionSuccess();
    // The drawn frame goes to the build tree, so a failed comparison leaves the golden picture as
    // it was.
    WritePng(std::string(VELKOR_BINARY_DIR) + "/golden_" + name + "_actual.png", width, height, frame);
    return ::testing::AssertionFailure() << name << ": " << bad << " pixels differ from the golden picture (written "
                                         << "golden_" << name << "_actual.png)";
}

}  // namespace UiGolden
