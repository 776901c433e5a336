// Fuzz target of the weather set's small readers and the placed objects'
// sphere sets.
//
// Input: a kind byte, then a file. The kind modulo 4 chooses the reader:
// 0 a texture list (its count, then each texture skipped by the texture
// reader), 1 the speed blur's list the same way (at most 64), 2 a colour,
// 3 a sphere set. Whatever a reader keeps is then walked.
//
// Built with -DVELKOR_FUZZ_WEATHER_FILES and -fsanitize=fuzzer it is a
// libFuzzer target; the test below replays the corpus in
// tests/fuzz/corpus/weather_files/ (files of our circuit generator's
// drawing files, whole and damaged).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/files/file_task.h"
#include "core/files/stream.h"
#include "core/memory/memory_context.h"
#include "graphics/texture.h"
#include "tests/support/fuzz_corpus.h"
#include "tests/support/temp_mounts.h"
#include "track/weather_files.h"

namespace weather_files_fuzz {

TempMounts& Folder() {
    static TempMounts* mounts = new TempMounts("fuzz_weather_files");
    return *mounts;
}

bool FuzzOne(const u8* data, size_t size) {
    if (size < 1) return false;
    Folder().Put("pcdata/fuzz/fuzz.weather", std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    const u32 kind = data[0] % 4;
    bool ok = false;
    f32 sum = 0;
    Mem::MainContext().Push(0);
    {
        FileReader reader;
        reader.Open("data(noassert)|fuzz/fuzz.weather", 1);
        Stream& in = *reader.Stream();
        if (kind < 2) {
            u32 count = 0;
            const u32 limit = kind == 0 ? WeatherFiles::kMaxTrackTextures : WeatherFiles::kMaxBlurTextures;
            ok = WeatherFiles::ReadTextureCount(in, "fuzz", limit, &count);
            if (ok && count > limit) TestSupport::FuzzAbortOn("a count past its limit was taken");
            for (u32 i = 0; ok && i < count; ++i) ok = Texture::Skip(&in);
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
            for (i32 i = 0; i < count; ++i) sum += spheres[i].radius + spheres[i].centre.y;
        }
    }
    Mem::MainContext().Pop();
    (void)sum;
    return ok;
}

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

}  // namespace weather_files_fuzz

#ifdef VELKOR_FUZZ_WEATHER_FILES
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    weather_files_fuzz::FuzzOne(data, size);
    return 0;
}
#endif
