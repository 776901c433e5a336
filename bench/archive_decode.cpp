// Decoding throughput of archive members: one 50 MB mixed corpus (text,
// tables of numbers, structured binary, noise and runs) packed stored, LZSS
// and LZHUF into one archive each, read back through the empty-named mount
// in 64 KB reads, next to zlib's inflate of the same corpus in memory.
// Prints MB/s of unpacked bytes and the compression ratios; beside each
// decoder's wall-clock figure the same by the processor time the process
// spent, the steadier one when other programs share the machine. The archives are
// made with our packer in a temporary folder and removed afterwards.
#include <time.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/files/archive.h"
#include "core/files/file_system.h"
#include "core/files/file_task.h"
#include "core/files/stream.h"
#include "tools/ark_pack/ark_writer.h"

namespace {

// 50 MB is 52,428,800 bytes, so reading in pieces of kChunk takes exactly 800 reads a round.
constexpr size_t kCorpus = 50u << 20;
constexpr u32 kChunk = 64u << 10;
constexpr int kRounds = 3;

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// The process clock adds up the time of all threads, so work a reader might hand to another thread
// would still be counted, while time spent waiting is not.
double ProcessorNow() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The corpus size is fixed, so the shortest time gives the highest speed: 0.5 s is 100 MB/s. The
// callers therefore keep the minimum time and convert once at the end.
double MegabytesPerSecond(double seconds) { return double(kCorpus) / (1024.0 * 1024.0) / seconds; }

// The best speed of the rounds, by the wall clock and by processor time.
struct Speed {
    double wall = 0;
    double processor = 0;
};

// Builds the corpus from 256 KB pieces, cycling through five kinds. 200 pieces fill the 50 MB, 40
// of each kind. The fixed seed makes runs of one build pack the same bytes, which keeps their
// figures comparable.
std::vector<u8> MixedCorpus() {
    std::mt19937 random(2002);
    std::vector<u8> out;
    out.reserve(kCorpus);
    const char* words[] = {"bike", "rider", "throttle", "apex", "kerb", "lean", "gear", "brake", "lap", "sector"};
    int kind = 0;
    while (out.size() < kCorpus) {
        const size_t piece = 256u << 10;
        switch (kind++ % 5) {
            case 0:  // settings-like text
                // Lines are kept whole, so a text piece runs over 256 KB by up to a part of its
                // last line. The final resize takes the surplus off again.
                for (size_t n = 0; n < piece;) {
                    std::string line = std::string("bike/") + words[random() % 10] + "/" + words[random() % 10] +
                                       " = " + std::to_string(random() % 1000) + "." + std::to_string(random() % 100) +
                                       "\n";
                    out.insert(out.end(), line.begin(), line.end());
                    n += line.size();
                }
                break;
            case 1:  // floats of a smooth curve
                // The curve repeats about every 628 values, but the bytes of neighbouring floats
                // differ mainly in their low parts. The index starts again at 0 in each such
                // piece, so these pieces are equal to one another, about 1.25 MB apart and far
                // outside zlib's 32 KB window.
                for (size_t i = 0; i < piece / 4; ++i) {
                    const float v = float(std::sin(double(i) * 0.01) * 100.0);
                    u32 bits;
                    std::memcpy(&bits, &v, 4);
                    for (int b = 0; b < 4; ++b) out.push_back(u8(bits >> (8 * b)));
                }
                break;
            case 2:  // records: small counters and flags
                for (size_t i = 0; i < piece / 16; ++i) {
                    // A record is 16 bytes: a counter, the counter modulo 7, a zero and a random
                    // value from 0 to 15. Most bytes are zero, and matches tend to lie at
                    // multiples of the record length.
                    const u32 fields[4] = {u32(i), u32(i % 7), 0, u32(random() % 16)};
                    for (u32 f : fields) {
                        for (int b = 0; b < 4; ++b) out.push_back(u8(f >> (8 * b)));
                    }
                }
                break;
            case 3:  // noise
                for (size_t i = 0; i < piece / 4; ++i) out.push_back(u8(random()));
                break;
            default:  // runs
                // Each value is held for 3000 bytes and then rises by 17, wrapping at 256: run 15
                // is 255 and run 16 is 272, stored as 16. A piece has 88 runs, the last one cut to
                // 1144 bytes.
                for (size_t i = 0; i < piece; ++i) out.push_back(u8((i / 3000) * 17));
                break;
        }
    }
    // Cuts off what the text pieces ran over, as the readers and the ratios count on exactly
    // kCorpus bytes.
    out.resize(kCorpus);
    return out;
}

// Best of kRounds of reading path whole; MB/s of unpacked bytes.
Speed ReadSpeed(const char* path, const std::vector<u8>& expect) {
    // One buffer serves all rounds and is allocated before the clock starts, so its first
    // allocation is not timed.
    std::vector<u8> buffer(kCorpus);
    double best = 1e30, bestProcessor = 1e30;
    for (int round = 0; round < kRounds; ++round) {
        Archive::SetKeepIndex(1);
        const double start = Now(), processorStart = ProcessorNow();
        // Opening the member lies inside the timed part, so the figure covers the open as well as
        // the reads.
        FileReader reader(path);
        size_t done = 0;
        while (done < kCorpus && reader.IsOpen()) {
            const u32 n = u32(std::min<size_t>(kChunk, kCorpus - done));
            // A short read ends the loop, and a reader that did not open never enters it. Both
            // leave done below kCorpus and are reported by the check after the loop.
            if (reader.Stream()->Read(buffer.data() + done, n) != n) break;
            done += n;
        }
        // The times are taken before the comparison with the corpus, which would otherwise add a
        // pass over 50 MB to the result.
        const double took = Now() - start, processorTook = ProcessorNow() - processorStart;
        if (done != kCorpus || buffer != expect) {
            std::fprintf(stderr, "%s: read back wrong\n", path);
            // A failed round gives up the earlier ones too: the speeds come back as 0, which main
            // prints as 0.0 MB/s before it goes on to the next method.
            return {};
        }
        // The two minima are kept apart, so the wall-clock and the processor figure may come from
        // different rounds.
        best = std::min(best, took);
        bestProcessor = std::min(bestProcessor, processorTook);
    }
    return {MegabytesPerSecond(best), MegabytesPerSecond(bestProcessor)};
}

}  // namespace

int main() {
    const std::vector<u8> corpus = MixedCorpus();
    // The process id in the folder's name keeps benchmarks running at the same time out of each
    // other's archives.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("velkor_bench_archive_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder / "pcdata");

    const char* names[3] = {"stored", "lzss", "lzhuf"};
    size_t packedSize[3] = {};
    double packSeconds[3] = {};
    for (int method = 0; method < 3; ++method) {
        ArkPack::Options options;
        // The loop index is itself the packer's method number, so the order of names has to follow
        // that numbering.
        options.memberMethod = method;
        std::vector<u8> bytes;
        std::string error;
        const double start = Now();
        if (!ArkPack::BuildArchive({{"corpus.bin", corpus}}, options, &bytes, &error)) {
            std::fprintf(stderr, "packing failed: %s\n", error.c_str());
            return 1;
        }
        packSeconds[method] = Now() - start;
        // The size is that of the whole archive, so the printed ratio includes whatever the
        // archive holds besides the packed member.
        packedSize[method] = bytes.size();
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the file system starts.
        std::ofstream((folder / "pcdata" / (std::string(names[method]) + ".ark")), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // The bike archive switches bare paths over to the archives.
    {
        std::vector<u8> bike;
        std::string error;
        ArkPack::BuildArchive({}, ArkPack::Options(), &bike, &error);
        std::ofstream(folder / "pcdata" / "bikes_2002.ark", std::ios::binary)
            .write(reinterpret_cast<const char*>(bike.data()), std::streamsize(bike.size()));
    }
    FileSystem::SetProgramFolder(folder.string().c_str());
    FileSystem::Start();
    if (!FileSystem::ArchivesInUse()) {
        std::fprintf(stderr, "the archives are not in use\n");
        return 1;
    }

    std::printf("corpus: %.1f MB mixed (text, floats, records, noise, runs)\n", double(kCorpus) / (1 << 20));
    Speed speed[3];
    for (int method = 0; method < 3; ++method) {
        // The archive's file name without its ending serves as the first folder of the path, as in
        // lzss/corpus.bin.
        const std::string path = std::string(names[method]) + "/corpus.bin";
        speed[method] = ReadSpeed(path.c_str(), corpus);
        std::printf("%-7s member: %8.1f MB/s decode (%8.1f by processor time), ratio %.3f (packed in %.1f s)\n",
                    names[method], speed[method].wall, speed[method].processor,
                    double(packedSize[method]) / double(kCorpus), packSeconds[method]);
    }

    // zlib at its default level, inflated from memory.
    uLongf zSize = compressBound(uLong(kCorpus));
    // zSize goes in as the room available, the worst case from compressBound, and comes out as the
    // packed length. The vector keeps its larger size, so later code must use zSize and not
    // z.size().
    std::vector<u8> z(zSize);
    if (compress2(z.data(), &zSize, corpus.data(), uLong(kCorpus), Z_DEFAULT_COMPRESSION) != Z_OK) {
        std::fprintf(stderr, "zlib compress failed\n");
        return 1;
    }
    std::vector<u8> out(kCorpus);
    double best = 1e30, bestProcessor = 1e30;
    for (int round = 0; round < kRounds; ++round) {
        // uncompress overwrites outSize with the length it produced, so the room available has to
        // be set again each round.
        uLongf outSize = uLongf(kCorpus);
        const double start = Now(), processorStart = ProcessorNow();
        // The output is not compared with the corpus here: zlib checks the stream's own checksum,
        // and the length is tested beside it.
        if (uncompress(out.data(), &outSize, z.data(), zSize) != Z_OK || outSize != kCorpus) {
            std::fprintf(stderr, "zlib inflate failed\n");
            return 1;
        }
        best = std::min(best, Now() - start);
        bestProcessor = std::min(bestProcessor, ProcessorNow() - processorStart);
    }
    const double inflate = MegabytesPerSecond(best), inflateProcessor = MegabytesPerSecond(bestProcessor);
    std::printf("zlib    inflate: %8.1f MB/s decode (%8.1f by processor time), ratio %.3f\n", inflate,
                inflateProcessor, double(zSize) / double(kCorpus));
    // Wall-clock speeds are divided by wall-clock speeds and processor speeds by processor speeds:
    // 100 MB/s beside an inflate of 300 MB/s prints 0.33.
    std::printf("LZSS / inflate speed: %.2f (goal at least 0.33); LZHUF / inflate: %.2f, %.1f MB/s (goal at least 80); "
                "by processor time %.2f, %.2f, %.1f MB/s\n",
                speed[1].wall / inflate, speed[2].wall / inflate, speed[2].wall, speed[1].processor / inflateProcessor,
                speed[2].processor / inflateProcessor, speed[2].processor);

    Archive::SetKeepIndex(1);
    // The mounts are dropped before the archives beneath them are deleted. With the error code
    // passed in, a folder that cannot be removed does not throw or change the exit status.
    FileSystem::ClearMounts();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
