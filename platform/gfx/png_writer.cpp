/*
 * Turns a block of RGBA pixels into a PNG in memory, then writes it out in one go. WritePng calls
 * EncodePng, which filters the rows, deflates the filtered bytes as one zlib stream and wraps the
 * result in chunks. The file is opened after encoding has succeeded, so rejected input leaves
 * whatever was at the path untouched.
 */
#include "platform/gfx/png_writer.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>

namespace Gfx {

namespace {

void PutBig32(std::vector<u8>& out, u32 v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<u8>(v >> shift));
}

void Chunk(std::vector<u8>& file, const char* type, const std::vector<u8>& data) {
    // The length covers the data alone but the checksum covers type and data, which is why body
    // joins the two.
    PutBig32(file, static_cast<u32>(data.size()));
    std::vector<u8> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    file.insert(file.end(), body.begin(), body.end());
    PutBig32(file, static_cast<u32>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

// Each row's filter: the one whose bytes, read as signed, add up to the
// least (the usual guess at what deflate packs best).
void FilterRows(const std::vector<u8>& rgba, u32 width, u32 height, std::vector<u8>* out) {
    const size_t stride = static_cast<size_t>(width) * 4;
    out->clear();
    out->reserve((stride + 1) * height);
    std::vector<u8> trial(stride), best(stride);
    // Stands in for the row above the first one, so the filters that look up need no special case
    // at y = 0.
    const std::vector<u8> zeros(stride, 0);
    for (u32 y = 0; y < height; ++y) {
        const u8* row = rgba.data() + static_cast<size_t>(y) * stride;
        const u8* up = y > 0 ? row - stride : zeros.data();
        u64 bestCost = ~u64(0);
        u8 bestFilter = 0;
        for (u8 filter = 0; filter <= 4; ++filter) {
            u64 cost = 0;
            for (size_t i = 0; i < stride; ++i) {
                const int a = i >= 4 ? row[i - 4] : 0, b = up[i], c = i >= 4 ? up[i - 4] : 0;
                int predicted = 0;
                switch (filter) {
                    case 1: predicted = a; break;
                    case 2: predicted = b; break;
                    case 3: predicted = (a + b) / 2; break;
                    case 4: {
                        const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
                        // Takes the neighbour closest to a + b - c, ties going to a, then b. A
                        // decoder repeats this choice, so the order must stay. With a = 10, b =
                        // 20, c = 12, p is 18, the distances are 8, 2 and 6, and b is taken.
                        predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
                        break;
                    }
                    default: break;
                }
                // Wraps modulo 256, as the decoder's addition does: 5 - 250 is stored as 11, and
                // 250 + 11 gives 5 again.
                const u8 v = static_cast<u8>(row[i] - predicted);
                trial[i] = v;
                cost += static_cast<u64>(std::abs(static_cast<int>(static_cast<i8>(v))));
            }
            if (cost < bestCost) {
                bestCost = cost;
                bestFilter = filter;
                best.swap(trial);
            }
        }
        out->push_back(bestFilter);
        out->insert(out->end(), best.begin(), best.end());
    }
}

// The file's bytes.
bool EncodePng(u32 width, u32 height, const std::vector<u8>& rgba, std::vector<u8>* file) {
    if (width == 0 || height == 0 || rgba.size() != static_cast<size_t>(width) * height * 4) return false;
    std::vector<u8> raw;
    FilterRows(rgba, width, height, &raw);
    // Goes in as the room in z and comes back as the bytes used, hence the resize below.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<u8> z(packedSize);
    if (compress2(z.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), Z_DEFAULT_COMPRESSION) != Z_OK) {
        return false;
    }
    z.resize(packedSize);

    *file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<u8> header;
    PutBig32(header, width);
    PutBig32(header, height);
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, adaptive filters, no interlace
    Chunk(*file, "IHDR", header);
    Chunk(*file, "IDAT", z);
    Chunk(*file, "IEND", {});
    return true;
}

}  // namespace

bool WritePng(const std::string& path, u32 width, u32 height, const std::vector<u8>& rgba) {
    std::vector<u8> file;
    if (!EncodePng(width, height, rgba, &file)) return false;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(file.data(), 1, file.size(), f) == file.size();
    // Closing flushes the last buffered bytes, so a full disk may show up only here. fclose stands
    // before ok so that it runs even after a short write.
    ok = std::fclose(f) == 0 && ok;
    return ok;
}

}  // namespace Gfx
