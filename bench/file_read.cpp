// Reading a 200 MB file from the page cache through the "data|" mount (the
// game's buffered stream, 64 KB reads and 4-byte values) against a plain
// read() loop of the same chunk size. The file is made in a temporary
// folder at run time and removed afterwards.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "core/files/file_system.h"
#include "core/files/file_task.h"
#include "core/files/stream.h"

namespace {

// The size is a whole number of chunks (3,200) and of 4-byte values (52,428,800), so the loop that
// writes the file ends exactly on it and the ReadU32 loop stops at its last byte. Keep both true
// if either constant changes.
constexpr size_t kFileSize = 200u << 20;
constexpr size_t kChunk = 64u << 10;
constexpr int kRounds = 5;

// A steady clock never steps back, so a wall-clock adjustment during a round can't give a negative
// time.
double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Best of kRounds, in MB/s; checksum keeps the reads from being dropped.
template <typename Run>
double Best(Run run, unsigned& checksum) {
    // Larger than a round can take, so the first round replaces it.
    double best = 1e30;
    for (int i = 0; i < kRounds; ++i) {
        const double start = Now();
        checksum += run();
        const double took = Now() - start;
        if (took < best) best = took;
    }
    // The fastest round gives the highest rate, in units of 2^20 bytes: a best of 0.05 s is 4,000
    // MB/s.
    return double(kFileSize) / (1024.0 * 1024.0) / best;
}

}  // namespace

int main() {
    // The process id keeps two runs at the same time out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("velkor_bench_file_read_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder / "pcdata");
    const std::string file = (folder / "pcdata" / "bench.bin").string();
    {
        std::vector<unsigned char> block(kChunk);
        // The product is cut to its low byte: i = 2 gives 262, stored as 6.
        for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<unsigned char>(i * 131u);
        std::FILE* out = std::fopen(file.c_str(), "wb");
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", file.c_str());
            return 1;
        }
        for (size_t done = 0; done < kFileSize; done += kChunk) std::fwrite(block.data(), 1, kChunk, out);
        std::fclose(out);
    }
    FileSystem::SetProgramFolder(folder.string().c_str());
    FileSystem::Start();

    std::vector<unsigned char> buffer(kChunk);
    unsigned checksum = 0;
    // Opening and closing are part of the timed round, as making the reader is in the two lambdas
    // below. One byte a chunk ties the checksum to the data without adding a summing loop to the
    // time.
    auto plain = [&]() -> unsigned {
        const int fd = open(file.c_str(), O_RDONLY);
        if (fd < 0) std::abort();
        unsigned sum = 0;
        ssize_t got;
        while ((got = read(fd, buffer.data(), buffer.size())) > 0) sum += buffer[size_t(got) - 1];
        close(fd);
        return sum;
    };
    auto stream = [&]() -> unsigned {
        FileReader reader("data|bench.bin");
        Stream* s = reader.Stream();
        unsigned sum = 0;
        // Both tests come before the sum, so got is at least 1 there; at 0 the unsigned got - 1
        // would wrap far past the buffer.
        u32 got;
        while (s->Size() > 0 && (got = s->Read(buffer.data(), u32(buffer.size()))) > 0) sum += buffer[got - 1];
        return sum;
    };
    auto values = [&]() -> unsigned {
        FileReader reader("data|bench.bin");
        Stream* s = reader.Stream();
        unsigned sum = 0;
        for (size_t n = kFileSize / 4; n > 0; --n) sum += s->ReadU32();
        return sum;
    };

    plain();  // warm the page cache
    const double plainRate = Best(plain, checksum);
    const double streamRate = Best(stream, checksum);
    const double valueRate = Best(values, checksum);
    std::printf("200 MB from the page cache, best of %d:\n", kRounds);
    std::printf("  plain read() of 64 KB      %8.0f MB/s\n", plainRate);
    std::printf("  \"data|\" Read of 64 KB      %8.0f MB/s  (%.0f%% of plain)\n", streamRate, 100.0 * streamRate / plainRate);
    std::printf("  \"data|\" ReadU32 loop       %8.0f MB/s  (%.0f%% of plain)\n", valueRate, 100.0 * valueRate / plainRate);
    std::printf("(checksum %u)\n", checksum);

    std::filesystem::remove_all(folder);
    return 0;
}
