// Fuzz target of the weather set's small readers and the placed objects'
// sphere sets.
//
// Input: a kind byte, then a file. The kind modulo 5 chooses the reader:
// 0 a track texture list into a table of 4 (the textures past it read
// past), 1 the speed blur's list (its count, at most 64, then each texture
// skipped by the texture reader), 2 a colour, 3 a sphere set, 4 the light
// map's rectangle. Whatever a reader keeps is then walked.
//
// Built with -DVELKOR_FUZZ_WEATHER_FILES and -fsanitize=fuzzer it is a
// libFuzzer target; the test below replays the corpus in
// tests/fuzz/corpus/weather_files/, whose seeds (our drawing files' own
// bytes, whole and damaged) the second test makes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "core/files/file_task.h"
#include "core/files/stream.h"
#include "core/memory/memory_context.h"
#include "graphics/texture.h"
#include "tests/support/fuzz_corpus.h"
#include "tests/support/temp_mounts.h"
#include "tools/track_render/detail_blur.h"
#include "tools/track_render/instance_types.h"
#include "tools/track_render/render_files.h"
#include "tools/track_render/sky.h"
#include "track/weather_files.h"

namespace weather_files_fuzz {

// The mounts are made on the first call and kept, so each input replaces the one file in the same
// folder rather than building a new folder.
TempMounts& Folder() {
    static TempMounts* mounts = KeptTempMounts("fuzz_weather_files");
    return *mounts;
}

// Returns whether the chosen reader accepted the file, which the replay test compares with the
// corpus name. Empty input has no kind byte and counts as refused; a single byte gives the reader
// an empty file.
bool FuzzOne(const u8* data, size_t size) {
    if (size < 1) return false;
    Folder().Put("pcdata/fuzz/fuzz.weather", std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    // The modulo gives every byte value a reader: 7 becomes 2, the colour.
    const u32 kind = data[0] % 5;
    bool ok = false;
    f32 sum = 0;
    // The level is pushed before the reader exists and popped after the inner block, so the reader
    // is destroyed while its level still stands.
    Mem::MainContext().Push(0);
    {
        FileReader reader;
        reader.Open("data(noassert)|fuzz/fuzz.weather", 1);
        Stream& in = *reader.Stream();
        if (kind == 0) {
            constexpr u32 kTable = 4;
            // One slot more than the reader is told of. The callback below hands back null for
            // each texture, so the guard must not be null: a null stored one past the table would
            // otherwise go unseen. Its address is only compared, never followed.
            Texture* table[kTable + 1] = {};
            Texture* const guard = reinterpret_cast<Texture*>(uintptr_t(0x51));
            table[kTable] = guard;
            u32 kept = 0;
            ok = WeatherFiles::ReadTextureList(in, "fuzz", table, kTable, &kept, [](Stream& s) -> Texture* {
                Texture::Skip(&s);
                return nullptr;
            });
            if (kept > kTable || table[kTable] != guard) TestSupport::FuzzAbortOn("a texture was put past the table");
        } else if (kind == 1) {
            u32 count = 0;
            const u32 limit = WeatherFiles::kMaxBlurTextures;
            ok = WeatherFiles::ReadTextureCount(in, "fuzz", limit, &count);
            if (ok && count > limit) TestSupport::FuzzAbortOn("a count past its limit was taken");
            // Stops at the first texture that cannot be skipped, so a count larger than the
            // textures held ends as refused.
            for (u32 i = 0; ok && i < count; ++i) ok = Texture::Skip(&in);
        } else if (kind == 4) {
            f32 rectangle[4] = {};
            ok = WeatherFiles::ReadRadiositySize(in, rectangle);
            for (f32 v : rectangle) {
                // Only an accepted file must hold finite values. The array starts at zero, so the
                // sum reads set values after a refusal too.
                if (ok && !std::isfinite(v)) TestSupport::FuzzAbortOn("a rectangle that is not numbers was taken");
                sum += v;
            }
        } else if (kind == 2) {
            f32 rgb[3] = {};
            ok = WeatherFiles::ReadColour(in, "fuzz", rgb);
            for (f32 v : rgb) {
                if (ok && !std::isfinite(v)) TestSupport::FuzzAbortOn("a colour that is not a number was taken");
                sum += v;
            }
        } else {
            i32 count = 0;
            WeatherFiles::Sphere* spheres = nullptr;
            ok = WeatherFiles::LoadSpheres(in, &count, &spheres);
            // Runs whatever ok says, so count and spheres must agree even for a refused file: a
            // count left at 0 keeps the null pointer from being read.
            for (i32 i = 0; i < count; ++i) sum += spheres[i].radius + spheres[i].centre.y;
        }
    }
    Mem::MainContext().Pop();
    (void)sum;
    return ok;
}

// The name's prefix states the expected result. A file with neither prefix only has to run through
// without an abort. The lower bounds at the end keep an empty or missing corpus from passing.
TEST(WeatherFilesFuzz, TheCorpusReadsWithoutReadingOutsideIt) {
    int files = 0, read = 0;
    for (const auto& [name, bytes] : TestSupport::FuzzCorpus("weather_files")) {
        const bool ok = FuzzOne(bytes.data(), bytes.size());
        if (name.rfind("good_", 0) == 0) {
            EXPECT_TRUE(ok) << name;
        } else if (name.rfind("bad_", 0) == 0) {
            EXPECT_FALSE(ok) << name;
        }
        read += ok;
        ++files;
    }
    EXPECT_GE(files, 8);
    EXPECT_GE(read, 4);
}

// Lowest byte first whatever the host's order: 300 (0x12C) becomes 2C 01 00 00.
std::vector<u8> Words(std::initializer_list<u32> words) {
    std::vector<u8> out;
    for (u32 w : words) {
        for (int k = 0; k < 4; ++k) out.push_back(u8(w >> (8 * k)));
    }
    return out;
}

// Writes each value's bit pattern, so NaN and infinity reach the file unchanged; 1.0f becomes 00
// 00 80 3F.
std::vector<u8> Floats(std::initializer_list<f32> values) {
    std::vector<u8> out;
    for (f32 v : values) {
        u32 bits;
        std::memcpy(&bits, &v, 4);
        for (int k = 0; k < 4; ++k) out.push_back(u8(bits >> (8 * k)));
    }
    return out;
}

// A kind byte, then the parts one after the other.
std::vector<u8> Seed(u8 kind, std::initializer_list<std::vector<u8>> parts) {
    // The braces make a vector of one byte with the value kind; parentheses would make kind zero
    // bytes.
    std::vector<u8> out{kind};
    for (const std::vector<u8>& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The names carry the good_ and bad_ prefixes the replay test reads, so a seed's name must match
// what its reader does with it.
std::map<std::string, std::vector<u8>> Seeds() {
    using namespace TrackRender;
    // One seed takes the first 3000 bytes of this, so the encoded texture must be at least that
    // long.
    const std::vector<u8> glass = TexWriter::Encode(SkyCube(0, kGlassCubeEdge));
    const std::vector<u8> blur = EncodeDetailBlur();
    // Leaves out the 4-byte count in front and shares the rest evenly, which holds only while all
    // bins encode to the same size. The seeds put their own count before the bins cut out here.
    const size_t each = (blur.size() - 4) / kBlurBins;
    const std::vector<u8> twoBins(blur.begin() + 4, blur.begin() + 4 + long(2 * each));
    const std::vector<u8> oneBin(blur.begin() + 4, blur.begin() + 4 + long(each));
    const std::vector<u8> skyColour = EncodeSkyColour(2);
    std::vector<u8> coneWorld, boardNotWorld;
    for (const InstanceType& t : InstanceTypes()) {
        if (t.name == "cone") coneWorld = EncodeSpheres(t.world);
        if (t.name == "board") boardNotWorld = EncodeSpheres(t.notWorld);
    }
    // Centre, then radius: 16 bytes, so a count of 5 before it claims four spheres that are not
    // there.
    const std::vector<u8> oneSphere = Floats({0, 0, 0, 1});
    const std::vector<u8> radiositySize = Floats({-12000.0f, 15000.0f, -9000.0f, 8000.0f});
    return {
        {"good_list", Seed(0, {Words({1}), glass})},
        {"good_list_empty", Seed(0, {Words({0})})},
        {"bad_list_count_past_limit", Seed(0, {Words({300}), glass})},
        {"good_list_longer_than_its_table", Seed(0, {Words({6}), glass, glass, glass, glass, glass, glass})},
        {"bad_list_cut_short", Seed(0, {Words({1}), std::vector<u8>(glass.begin(), glass.begin() + 3000)})},
        {"bad_list_count_more_than_held", Seed(0, {Words({2}), glass})},
        {"bad_list_no_count", Seed(0, {{1, 0}})},
        {"good_blur_two", Seed(1, {Words({2}), twoBins})},
        {"bad_blur_65", Seed(1, {Words({65}), oneBin})},
        {"good_skycol", Seed(2, {skyColour})},
        {"good_detail_color", Seed(2, {EncodeDetailColour()})},
        {"bad_colour_short", Seed(2, {std::vector<u8>(skyColour.begin(), skyColour.begin() + 8)})},
        {"bad_colour_nan", Seed(2, {Floats({1, std::numeric_limits<f32>::quiet_NaN(), 3})})},
        {"good_cone_world", Seed(3, {coneWorld})},
        {"good_board_notworld", Seed(3, {boardNotWorld})},
        {"good_spheres_empty", Seed(3, {Words({0})})},
        {"bad_spheres_count_past_records", Seed(3, {Words({5}), oneSphere})},
        {"bad_sphere_negative_radius", Seed(3, {Words({1}), Floats({0, 0, 0, -1})})},
        {"bad_spheres_huge_count", Seed(3, {Words({0xFFFFFFFFu}), oneSphere})},
        {"good_radiosity_size", Seed(4, {radiositySize})},
        {"bad_radiosity_size_short", Seed(4, {std::vector<u8>(radiositySize.begin(), radiositySize.begin() + 12)})},
        {"bad_radiosity_size_infinite", Seed(4, {Floats({0, std::numeric_limits<f32>::infinity(), 0, 1})})},
    };
}

TEST(WeatherFilesFuzz, TheCorpusHoldsTheSeeds) { TestSupport::ExpectCorpusHoldsSeeds("weather_files", Seeds()); }

}  // namespace weather_files_fuzz

#ifdef VELKOR_FUZZ_WEATHER_FILES
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The result is dropped because a refused file is no failure; only an abort or a sanitizer
    // report is.
    weather_files_fuzz::FuzzOne(data, size);
    return 0;
}
#endif
