// One million "%s = %d (%f)" formats through the game's formatter and through
// the C library's snprintf, with the time of each and their ratio.
#include <chrono>
#include <cstdio>

#include "core/text/format.h"

namespace {

constexpr int kCount = 1000000;
// The loop picks a name with i & 3, so the mask depends on there being four: i = 5 takes
// "sound/volume". The names differ in length, which varies the copying a little.
const char* const kNames[] = {"physics/gravity", "sound/volume", "camera/fov", "bike/data/mass"};

template <typename Run>
double Seconds(Run run, unsigned& checksum) {
    // The longest result, a 15-letter name with a six-digit i, is about 40 characters, well inside
    // the buffer.
    char buf[128];
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kCount; ++i) {
        run(buf, sizeof buf, kNames[i & 3], i, i * 0.37);
        // The shortest result has 25 characters, so index 0 to 15 always falls inside fresh text.
        // Using a byte of each result, in a sum that is printed, keeps the calls from being
        // optimised away.
        checksum += static_cast<unsigned char>(buf[i & 15]);
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return took.count();
}

}  // namespace

int main() {
    unsigned checksum = 0;
    // Each lambda has its own type, so each gets its own copy of the timing loop and is called
    // without a function pointer.
    const double ours = Seconds(
        [](char* out, size_t size, const char* name, int i, double v) {
            Format::Sprintf(out, size, "%s = %d (%f)", name, i, v);
        },
        checksum);
    const double libc = Seconds(
        [](char* out, size_t size, const char* name, int i, double v) {
            std::snprintf(out, size, "%s = %d (%f)", name, i, v);
        },
        checksum);
    char sample[128];
    Format::Sprintf(sample, sizeof sample, "%s = %d (%f)", kNames[1], 1234, 1234 * 0.37);
    std::printf("format: %d x \"%%s = %%d (%%f)\"\n", kCount);
    std::printf("  Format::Sprintf  %8.1f ms  (%.0f ns each)  e.g. \"%s\"\n", ours * 1e3, ours * 1e9 / kCount, sample);
    std::snprintf(sample, sizeof sample, "%s = %d (%f)", kNames[1], 1234, 1234 * 0.37);
    std::printf("  glibc snprintf   %8.1f ms  (%.0f ns each)  e.g. \"%s\"\n", libc * 1e3, libc * 1e9 / kCount, sample);
    std::printf("  ratio            %8.2f x  (goal: within 3x)  [checksum %u]\n", ours / libc, checksum);
    return 0;
}
