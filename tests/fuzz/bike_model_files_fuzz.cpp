// Fuzz target of the bike files' readers: a model's ".bounds" and
// ".pivots", and the cockpit's ".pivots", ".revpoints" and
// ".speedopoints".
//
// Input: a kind byte (its value modulo 5: bounds, pivots, cockpit pivots,
// rev points, speed display points), then the file. The file is read
// through the file system as the game reads it; no reader may read
// outside it or write outside its record, and a refused file leaves the
// record as it was.
//
// Built with -DVELKOR_FUZZ_BIKE_MODEL_FILES and -fsanitize=fuzzer it is a
// libFuzzer target; the test below replays the corpus in
// tests/fuzz/corpus/bike_model_files/, which "velkor_bikes --corpus"
// writes.
#include <gtest/gtest.h>

#include <string>

#include "core/files/file_task.h"
#include "core/files/stream.h"
#include "racers/bike_model_files.h"
#include "racers/cockpit_files.h"
#include "tests/support/fuzz_corpus.h"
#include "tests/support/temp_mounts.h"
#include "tools/bikes/bike_corpus.h"

namespace bike_model_files_fuzz {

bool FuzzOne(TempMounts& folder, const u8* data, size_t size) {
    if (size < 1) return false;
    folder.Put("pcdata/fuzz/fuzz.bin", std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    FileReader reader;
    if (!reader.Open("data(noassert)|fuzz/fuzz.bin") || !reader.Stream()) return false;
    Stream& s = *reader.Stream();
    switch (data[0] % BikeCorpus::kKinds) {
        case BikeCorpus::kBounds: {
            f32 box[6] = {};
            return BikeModelFiles::ReadBounds(s, box);
        }
        case BikeCorpus::kPivots: {
            BikePivots pivots;
            const bool read = BikeModelFiles::ReadPivots(s, pivots);
            TestSupport::FuzzCheck(pivots.count <= BikePivots::kMaxPoints, "more pivots than the record holds");
            return read;
        }
        case BikeCorpus::kCockpitPivots: {
            CockpitFiles files;
            return CockpitFilesRead::ReadPivots(s, files);
        }
        case BikeCorpus::kRevPoints: {
            CockpitFiles files;
            const bool read = CockpitFilesRead::ReadRevPoints(s, files);
            TestSupport::FuzzCheck(files.revCount <= CockpitFiles::kMaxRevPoints, "more rev points than the record holds");
            for (u32 i = 1; read && i < files.revCount; ++i) {
                TestSupport::FuzzCheck(files.rev[i - 1].key <= files.rev[i].key, "rev points out of order");
            }
            return read;
        }
        default: {
            CockpitFiles files;
            return CockpitFilesRead::ReadSpeedoPoints(s, files);
        }
    }
}

TEST(BikeModelFilesFuzz, TheCorpusReadsWithoutReadingOutsideIt) {
    TempMounts folder("fuzz_bike_files");
    int files = 0, read = 0;
    for (const auto& [name, bytes] : TestSupport::FuzzCorpus("bike_model_files")) {
        read += FuzzOne(folder, bytes.data(), bytes.size()) ? 1 : 0;
        ++files;
    }
    EXPECT_GE(files, 15);
    EXPECT_EQ(read, BikeCorpus::kSeedsThatRead) << "the whole files read, the cut and miscounted ones do not";
}

}  // namespace bike_model_files_fuzz

#ifdef VELKOR_FUZZ_BIKE_MODEL_FILES
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TempMounts* folder = KeptTempMounts("fuzz_bike_files");
    bike_model_files_fuzz::FuzzOne(*folder, data, size);
    return 0;
}
#endif
