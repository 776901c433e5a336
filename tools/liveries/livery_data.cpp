/*
 * Builds the custom livery files in memory, as a map from path to bytes, and either writes them
 * out or cuts fuzz seeds from them. Make is the common source: it draws the glyphs, packs them
 * into font files, reads those back and paints the bases with the fonts that were read. WriteAll
 * and Seeds both begin with Make and go no further when it fails.
 */
#include "tools/liveries/livery_data.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "racers/livery/livery.h"
#include "tools/liveries/livery_glyphs.h"
#include "tools/liveries/livery_sources.h"

namespace LiveryData {

namespace livery_data {

// The error code from creating the folders is not looked at: without the folder the stream does
// not open, and the test of the stream after the write reports it.
bool WriteBytes(const std::string& path, const std::vector<u8>& bytes, std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) {
        *error = "cannot write " + path;
        return false;
    }
    return true;
}

// Reads the packed bytes back with the game's own parser, so the paints use a font exactly as the
// game would see it, and a packing mistake stops Make.
bool ParsedFont(const std::vector<u8>& bytes, u32 glyphs, Livery::Font* font, std::string* error) {
    std::string why;
    if (!Livery::ParseFont(bytes.data(), bytes.size(), glyphs, 0, 0, false, font, &why)) {
        *error = "our own font does not read: " + why;
        return false;
    }
    return true;
}

}  // namespace livery_data

using namespace livery_data;

// Both fonts must be ready before the loop over the bases, because BikePaint and RiderPaint draw
// with them. Each failure returns before the first entry is stored, so *out is unchanged when the
// result is false.
bool Make(Files* out, std::string* error) {
    std::vector<LiveryGlyphs::Glyph> digits, letters;
    if (!LiveryGlyphs::Make(LiveryGlyphs::BikeCharacters(), LiveryGlyphs::kBikeWidth, LiveryGlyphs::kBikeHeight, &digits,
                            error) ||
        !LiveryGlyphs::Make(LiveryGlyphs::RiderCharacters(), LiveryGlyphs::kRiderWidth, LiveryGlyphs::kRiderHeight,
                            &letters, error)) {
        return false;
    }
    const std::vector<u8> bikeFont = LiveryGlyphs::FontBytes(digits), riderFont = LiveryGlyphs::FontBytes(letters);
    Livery::Font digitFont, letterFont;
    if (!ParsedFont(bikeFont, Livery::kBikeGlyphs, &digitFont, error) ||
        !ParsedFont(riderFont, Livery::kRiderGlyphs, &letterFont, error)) {
        return false;
    }
    (*out)["bikes_2002/custom/custom.font"] = bikeFont;
    (*out)["riders/custom/custom.font"] = riderFont;
    // Four files a base: the bike's picture, its two logo areas (side 0 is .logol, side 1 is
    // .logor) and the rider's picture.
    for (u32 b = 0; b < Livery::kBases; ++b) {
        const std::string name = Livery::CustomName(b);
        (*out)["bikes_2002/custom/" + name + ".tex"] =
            LiverySources::Encode(LiverySources::kBikeSize, LiverySources::kBikeSize, LiverySources::BikePaint(b, digitFont));
        (*out)["bikes_2002/custom/" + name + ".logol"] = LiverySources::LogoAreaBytes(b, 0);
        (*out)["bikes_2002/custom/" + name + ".logor"] = LiverySources::LogoAreaBytes(b, 1);
        (*out)["riders/custom/" + name + ".tex"] = LiverySources::Encode(
            LiverySources::kRiderSize, LiverySources::kRiderSize, LiverySources::RiderPaint(b, letterFont));
    }
    return true;
}

// The folder and path are joined as plain text, so dataFolder has to end with a slash. Writing
// stops at the first failure, and files written before it stay on disk.
bool WriteAll(const std::string& dataFolder, std::string* error) {
    Files files;
    if (!Make(&files, error)) return false;
    for (const auto& [path, bytes] : files) {
        if (!WriteBytes(dataFolder + path, bytes, error)) return false;
    }
    return true;
}

Files Seeds() {
    Files files, seeds;
    std::string error;
    if (!Make(&files, &error)) return seeds;
    auto seed = [&](const std::string& name, u8 tag, const std::vector<u8>& bytes) {
        std::vector<u8> s{tag};
        s.insert(s.end(), bytes.begin(), bytes.end());
        seeds[name] = s;
    };
    const std::string first = Livery::CustomName(0);
    // A small source: a 16 x 16 picture of three levels of grey blocks.
    std::vector<u8> small(16, 0);
    // The 16-byte header holds little-endian numbers: width at 4, height at 8, level count at 12.
    // The values here fit in one byte each, so the other bytes stay 0.
    small[4] = 16;
    small[8] = 16;
    small[12] = 3;
    // The index runs 2, 1, 0, so the smallest level is stored first and the full-size one last.
    for (u32 l = 3; l-- > 0;) small.insert(small.end(), size_t(Livery::SourceLevelBytes(16, 16, l)), 0x55);
    // Room for two records followed by the logo texts; whatever is not set below stays zero.
    std::vector<u8> records(Livery::Record::kBytes * 2 + Livery::LogoText::kBytes * Livery::kLogoElements, 0);
    records[0] = 3;
    records[16] = '4';
    records[17] = '2';
    records[36] = 'A';
    records[37] = 'B';
    records[38] = 'C';
    records[40] = 1;
    records[44] = 'V';
    // Sides that are not multiples of 4: 6 x 4 (refused: no texture of
    // whole blocks), and 12 x 4 with two levels, the second 6 x 2; their
    // levels are whole blocks.
    auto uneven = [](u32 width, u32 height, u32 levels) {
        // The same header as above, with each number split into bytes, lowest first: width 12
        // becomes 0C 00 00 00.
        std::vector<u8> bytes(16, 0);
        for (u32 k = 0; k < 4; ++k) {
            bytes[4 + k] = u8(width >> (8 * k));
            bytes[8 + k] = u8(height >> (8 * k));
            bytes[12 + k] = u8(levels >> (8 * k));
        }
        for (u32 l = levels; l-- > 0;) {
            // Each level gets its own fill byte. For 12 x 4 with two levels, level 1 comes first
            // as 0x34 bytes, then level 0 as 0x33 bytes.
            bytes.insert(bytes.end(), size_t(Livery::SourceLevelBytes(width, height, l)), u8(0x33 + l));
        }
        return bytes;
    };
    seed("good_source_small", 0, small);
    seed("bad_source_6x4", 0, uneven(6, 4, 1));
    seed("good_source_12x4", 0, uneven(12, 4, 2));
    // Make has succeeded by now, so these keys exist; operator[] would otherwise add an empty
    // entry and seed nothing but the tag.
    seed("good_bike_font", 1, files["bikes_2002/custom/custom.font"]);
    seed("good_rider_font", 2, files["riders/custom/custom.font"]);
    seed("good_logo_area", 3, files["bikes_2002/custom/" + first + ".logol"]);
    seed("good_records", 4, records);
    return seeds;
}

}  // namespace LiveryData
