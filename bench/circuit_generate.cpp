// Circuit generator: one circuit made on one thread (layout, sections,
// spline, places, surfaces, every file and the collision tree, in memory),
// and the seventeen of the table made, written, and linted into a scratch
// data folder on one thread beside the same on two, and on two threads with
// their drawing files (meshes, textures, skies, light maps, linted through
// the game's readers) beside the same without. Aim: one circuit in under
// 5 s on one core, all seventeen in under 90 s on two, the drawing files
// adding well under the circuits' own time again.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "core/files/file_system.h"
#include "tools/circuit/circuit_batch.h"
#include "tools/circuit/circuit_generator.h"
#include "tools/circuit/circuit_rows.h"
#include "tools/track_render/render_batch.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// One circuit and all its files in memory; 0 when it cannot be made.
double OneCircuit(u32 row, size_t* bytes) {
    const Clock::time_point start = Clock::now();
    Circuit::GeneratedCircuit circuit;
    std::string why;
    if (!Circuit::GenerateCircuit(row, Circuit::SeedOf(row), &circuit, &why)) return 0;
    std::vector<Circuit::CircuitFile> files = Circuit::CircuitFiles(circuit);
    std::vector<u8> collision;
    if (!Circuit::CollisionFileOf(circuit, &collision, &why)) return 0;
    *bytes = collision.size();
    for (const Circuit::CircuitFile& f : files) *bytes += f.bytes.size();
    return Seconds(start);
}

double AllCircuits(const std::string& dataFolder, u32 threads, bool drawingFiles = false) {
    Circuit::BatchOptions options;
    options.threads = threads;
    Circuit::BatchReport report;
    std::string why;
    const Clock::time_point start = Clock::now();
    if (drawingFiles && !TrackRender::JoinBatch(dataFolder, &options, &why)) {
        std::fprintf(stderr, "bench_circuit_generate: %s\n", why.c_str());
        return 0;
    }
    if (!Circuit::MakeCircuits(dataFolder, Circuit::AllCircuits(), options, &report, &why)) {
        std::fprintf(stderr, "bench_circuit_generate: %s\n", why.c_str());
        return 0;
    }
    return Seconds(start);
}

}  // namespace

int main() {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("velkor_bench_circuits_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder / "pcdata");
    FileSystem::SetProgramFolder((folder.string() + "/").c_str());
    FileSystem::Start();

    double slowest = 0;
    u32 slowestRow = 0;
    for (u32 row = 0; row < Circuit::kCircuitRows; row += 4) {
        size_t bytes = 0;
        const double s = OneCircuit(row, &bytes);
        if (s <= 0) {
            std::fprintf(stderr, "bench_circuit_generate: row %u cannot be made\n", row);
            return 1;
        }
        std::printf("%-16s %7.3f s on one thread, %zu bytes of files\n", Circuit::FolderOf(row).c_str(), s, bytes);
        if (s > slowest) {
            slowest = s;
            slowestRow = row;
        }
    }
    const double one = AllCircuits((folder / "pcdata").string(), 1);
    const double two = AllCircuits((folder / "pcdata").string(), 2);
    const double drawn = AllCircuits((folder / "pcdata").string(), 2, true);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    if (one <= 0 || two <= 0 || drawn <= 0) return 1;

    std::printf("slowest circuit (%s): %.3f s; aim under 5 s: %.0f times under it\n",
                Circuit::FolderOf(slowestRow).c_str(), slowest, 5.0 / slowest);
    std::printf("all seventeen, written and linted: %.2f s on one thread, %.2f s on two (%.2f times faster)\n", one,
                two, one / two);
    std::printf("aim under 90 s on two: %.0f times under it\n", 90.0 / two);
    std::printf("all seventeen with their drawing files on two threads: %.2f s, %.2f times the circuits alone\n",
                drawn, drawn / two);
    return 0;
}
