/*
 * Writes numbered seed files, each a settings byte followed by the bytes of a small texture.
 * CorpusSpec describes a texture, Encode turns it into bytes, and the put step in WriteCorpus
 * numbers the file and hands it to CorpusWrite. Later seeds take a well-formed file and change one
 * byte or cut its end. After the first failed write nothing more is written.
 */
#include "tools/textures/tex_corpus.h"

#include <cstdio>
#include <filesystem>
#include <vector>

#include "tools/textures/tex_writer.h"

namespace TexWriter {

namespace {

// For faces 0 to 5 no two pairs of level and face give the same seed, so swapped faces or levels
// show up as different texels.
Rgba CorpusTexel(u32 level, u32 face, i32 x, i32 y) {
    const u32 h = (level * 13 + face * 5 + 3) * 0x9E3779B9u ^ u32(x) * 0x85EBCA6Bu ^ u32(y) * 0xC2B2AE35u;
    return {u8(h), u8(h >> 8), u8(h >> 16), u8(h >> 24)};
}

TexDesc CorpusSpec(u8 type, i32 w, i32 h, u8 levels, u16 flags = 0) {
    TexDesc s = MakeDesc(type, w, h, levels,
                         [](u32 level, u32 face, i32 x, i32 y, i32, i32) { return CorpusTexel(level, face, x, y); }, flags);
    if (type == 4) {
        s.palette = {{0, 0, 0, 0}, {255, 0, 0, 255}, {0, 255, 0, 128}, {0, 0, 255, 255}};
        // Runs from 0 to 4 over a palette of four entries, so the seeds also hold an index without
        // an entry, first at (4, 0).
        s.index = [](u32, u32, i32 x, i32 y, i32, i32) { return u8((x + 2 * y) % 5); };
    }
    return s;
}

bool CorpusWrite(const std::filesystem::path& path, u8 settings, const std::vector<u8>& file, std::string* error) {
    std::FILE* f = std::fopen(path.string().c_str(), "wb");
    if (!f) {
        if (error) *error = "cannot write " + path.string();
        return false;
    }
    bool ok = std::fputc(settings, f) != EOF;
    // The call stands before "&& ok" so that it runs even after an earlier failure; the same order
    // below makes sure the file is closed.
    ok = std::fwrite(file.data(), 1, file.size(), f) == file.size() && ok;
    ok = std::fclose(f) == 0 && ok;
    if (!ok && error) *error = "short write to " + path.string();
    return ok;
}

}  // namespace

bool WriteCorpus(const std::string& folder, std::string* error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The error code is not looked at; a folder that could not be made shows up when the first
    // seed is opened.
    fs::create_directories(folder, ec);
    const fs::path base(folder);
    int n = 0;
    auto put = [&](const char* name, u8 settings, const std::vector<u8>& file) {
        char fileName[64];
        // The running number keeps repeated names apart: 00_type, 01_type_converted, 02_type.
        std::snprintf(fileName, sizeof fileName, "%02d_%s", n++, name);
        return CorpusWrite(base / fileName, settings, file, error);
    };
    bool ok = true;
    // Every source type, copied straight (settings 0) and converted (bit 4).
    for (u8 type = 1; type <= 10; ++type) {
        const std::vector<u8> file = Encode(CorpusSpec(type, 8, 8, 3));
        ok = ok && put("type", 0, file) && put("type_converted", 0x10, file);
    }
    ok = ok && put("downsized", 0x02, Encode(CorpusSpec(10, 16, 8, 4)));
    ok = ok && put("palette_resampled", 0x02, Encode(CorpusSpec(4, 16, 16, 2)));
    ok = ok && put("cube", 0x00, Encode(CorpusSpec(10, 8, 8, 4, 0x1000)));
    ok = ok && put("cube_one_level", 0x08, Encode(CorpusSpec(1, 8, 8, 2, 0x1000)));
    // 0x8300 joins the extra value's flag with both wrap flags.
    TexDesc env = CorpusSpec(5, 8, 4, 2, 0x8300);
    env.extra = 0.5f;
    ok = ok && put("envmap_wrap", 0x01, Encode(env));
    ok = ok && put("dxt_below_4", 0x00, Encode(CorpusSpec(2, 8, 8, 4)));
    ok = ok && put("dxt_tiny", 0x00, Encode(CorpusSpec(1, 2, 2, 1)));
    // Header faults and files cut short.
    std::vector<u8> bad = Encode(CorpusSpec(10, 4, 4, 1));
    // Offset 2 is the type, 3 the level count, 5 and 7 the high bytes of width and height: 0x80 at
    // 5 turns width 4 into 32772.
    for (auto [offset, value] : {std::pair{2, 0}, {2, 11}, {3, 0}, {3, 17}, {5, 0x80}, {7, 0xFF}}) {
        std::vector<u8> b = bad;
        b[size_t(offset)] = u8(value);
        ok = ok && put("bad_header", 0, b);
    }
    std::vector<u8> cut = Encode(CorpusSpec(8, 8, 8, 2));
    // The whole file is 8 + 128 + 32 = 168 bytes; 159 are left, which ends level 1 in the middle
    // of a two-byte texel.
    cut.resize(cut.size() - 9);
    ok = ok && put("cut_short", 0, cut);
    // Five bytes end between the two bytes of the width.
    ok = ok && put("header_only", 0, std::vector<u8>(bad.begin(), bad.begin() + 5));
    return ok;
}

}  // namespace TexWriter
