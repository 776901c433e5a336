/*
 * Builds the seed inputs of a fuzz corpus and writes each one to its own file. For each of two
 * small atlases it encodes the font and its zones, then derives the other seeds by patching or
 * cutting one of the two byte arrays and joining the pair again. WriteCorpus takes an empty seed
 * list as the sign that an atlas failed to build.
 */
#include "tools/fonts/font_corpus.h"

#include <filesystem>
#include <fstream>

#include "tools/fonts/font_atlas.h"

namespace FontTool {

namespace {

std::vector<u8> CorpusInput(const std::vector<u8>& font, const std::vector<u8>& zones) {
    std::vector<u8> out;
    const u32 n = u32(font.size());
    // Least significant byte first on any host: a font of 300 bytes starts with 44, 1, 0, 0. The
    // length tells a reader where the zones begin.
    for (int i = 0; i < 4; ++i) out.push_back(u8(n >> (8 * i)));
    out.insert(out.end(), font.begin(), font.end());
    out.insert(out.end(), zones.begin(), zones.end());
    return out;
}

void PutCorpusWord(std::vector<u8>& bytes, size_t at, u32 v) {
    // A word that does not fit whole is not written, so patching a short array leaves it as it
    // was.
    if (at + 4 > bytes.size()) return;
    for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = u8(v >> (8 * i));
}

}  // namespace

std::vector<std::pair<std::string, std::vector<u8>>> CorpusSeeds(std::string* error) {
    std::vector<std::pair<std::string, std::vector<u8>>> seeds;
    const std::vector<u32> codes = {32, 46, 65, 66, 97, 105, 127, 233, 0x3042, 0x3044, 0x65E5};
    struct Variant {
        const char* name;
        i32 pixels, size;
        bool half;
    };
    const Variant variants[] = {{"small", 10, 64, false}, {"half", 10, 64, true}};
    for (const Variant& v : variants) {
        Options options;
        options.pixelSize = v.pixels;
        options.size = v.size;
        options.halfLevel = v.half;
        Atlas atlas;
        if (!Build(DebianFaces(), codes, options, &atlas, error)) return {};
        const std::vector<u8> font = FontFile(atlas), zones = ZonesFile(atlas);
        const std::string base = v.name;
        seeds.push_back({base + "_whole", CorpusInput(font, zones)});
        // The zone count sits after the version and the texture.
        const size_t countAt = font.size() - atlas.zones.size() * 32 - 4;
        std::vector<u8> big = font;
        PutCorpusWord(big, countAt, u32(atlas.zones.size() + 1));
        seeds.push_back({base + "_count_one_more", CorpusInput(big, zones)});
        // Overwrites the same word again, so this seed differs from the whole font in its count
        // alone.
        PutCorpusWord(big, countAt, 0x7FFFFFFFu);
        seeds.push_back({base + "_count_huge", CorpusInput(big, zones)});
        // Keeps the count and 36 bytes after it: one whole 32-byte zone and 4 bytes of the next.
        seeds.push_back({base + "_font_cut", CorpusInput(std::vector<u8>(font.begin(), font.begin() + long(countAt + 40)), zones)});
        seeds.push_back({base + "_texture_cut", CorpusInput(std::vector<u8>(font.begin(), font.begin() + 40), zones)});
        seeds.push_back({base + "_no_zones", CorpusInput(font, {})});
        seeds.push_back({base + "_zones_cut", CorpusInput(font, std::vector<u8>(zones.begin(), zones.begin() + 12))});
        std::vector<u8> backwards = zones;
        // The later word gets the smaller value, which puts the two out of ascending order.
        if (backwards.size() >= 48) {
            PutCorpusWord(backwards, 16, 0x9000);
            PutCorpusWord(backwards, 32, 0x2000);
        }
        seeds.push_back({base + "_ranges_unsorted", CorpusInput(font, backwards)});
        std::vector<u8> wild = zones;
        PutCorpusWord(wild, 8, 0x7FFFFFF0u);
        seeds.push_back({base + "_glyphs_outside", CorpusInput(font, wild)});
    }
    return seeds;
}

bool WriteCorpus(const std::string& folder, std::string* error) {
    const auto seeds = CorpusSeeds(error);
    if (seeds.empty()) return false;
    std::error_code ec;
    // The error code keeps a failure from throwing; a missing folder then shows as a file that
    // does not open.
    std::filesystem::create_directories(folder, ec);
    for (const auto& [name, bytes] : seeds) {
        std::ofstream out(folder + "/" + name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out) {
            *error = "cannot write " + folder + "/" + name;
            return false;
        }
    }
    return true;
}

}  // namespace FontTool
