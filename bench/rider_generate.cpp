// Rider generator: every rider and grid-character file made and written
// into a scratch data folder, then read back by the rider lint, on one
// thread (as the sample-data build runs it) beside the same on four. Aim:
// under 2 s, so the rider data adds no more than a blink to the build.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "core/files/file_system.h"
#include "tools/riders/rider_files.h"
#include "tools/riders/rider_lint.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The best of three runs of writing on threads, and of linting.
bool Run(const std::string& data, u32 threads, double* write, double* lint) {
    *write = *lint = 1e9;
    for (int round = 0; round < 3; ++round) {
        std::string error;
        Clock::time_point start = Clock::now();
        if (!RiderFiles::WriteAll(data, threads, &error)) {
            std::fprintf(stderr, "bench_rider_generate: %s\n", error.c_str());
            return false;
        }
        *write = std::min(*write, Seconds(start));
        start = Clock::now();
        const RiderLint::Report report = RiderLint::Run("data(noassert)|");
        *lint = std::min(*lint, Seconds(start));
        if (!report.problems.empty()) {
            std::fprintf(stderr, "bench_rider_generate: %s\n", report.problems.front().c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

int main() {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("velkor_bench_riders_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder / "pcdata");
    FileSystem::SetProgramFolder((folder.string() + "/").c_str());
    FileSystem::Start();
    const std::string data = (folder / "pcdata").string() + "/";
    double write1 = 0, lint1 = 0, write4 = 0, lint4 = 0;
    const bool ok = Run(data, 1, &write1, &lint1) && Run(data, 4, &write4, &lint4);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    if (!ok) return 1;
    std::printf("rider files written: %.3f s on one thread, %.3f s on four (%.2f times the one thread's speed)\n",
                write1, write4, write1 / write4);
    std::printf("rider lint (every file read back): %.3f s\n", lint1);
    const double total = write1 + lint1;
    std::printf("written and linted on one thread: %.3f s; aim under 2 s: %.0f times under it\n", total, 2.0 / total);
    return 0;
}
