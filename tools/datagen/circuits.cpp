// The seventeen circuits of the circuit table, made by our circuit
// generator from their rows' seeds into "pcdata/tracks/<name>/" (two at a
// time on two threads), with their drawing files, and linted through the game's own readers: a
// circuit that fails its lint fails the sample-data build. Each circuit's
// reward video, a flight over it (tools/circuit/flight_video.h), is made
// beside its files on the same thread.
#include <cstdio>
#include <ctime>
#include <map>
#include <mutex>
#include <string>

#include "core/files/file_system.h"
#include "tools/circuit/circuit_batch.h"
#include "tools/circuit/circuit_generator.h"
#include "tools/circuit/flight_video.h"
#include "tools/track_render/render_batch.h"
#include "tools/datagen/generator.h"
#include "tools/video/movie_writer.h"

namespace {

struct Videos {
    std::mutex lock;
    std::map<u32, std::vector<u8>> bytes;  // by row
    std::string error;
    double cpuSeconds = 0;  // drawing and encoding, summed over the threads
};

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void MakeVideo(const Circuit::GeneratedCircuit& c, Videos* videos) {
    const double start = ThreadCpuSeconds();
    std::vector<Movie::Picture> pictures;
    for (const Circuit::Picture& frame : Circuit::FlightFrames(c)) {
        Movie::Picture p;
        p.width = frame.width;
        p.height = frame.height;
        p.pixels.resize(size_t(frame.width) * frame.height);
        for (size_t i = 0; i < p.pixels.size(); ++i)
            p.pixels[i] = u32(frame.rgba[i * 4]) << 16 | u32(frame.rgba[i * 4 + 1]) << 8 | frame.rgba[i * 4 + 2];
        pictures.push_back(std::move(p));
    }
    std::vector<u8> bytes;
    std::string error;
    const bool ok = Movie::EncodeMovie(pictures, 40, 100 + c.row, &bytes, &error);
    std::lock_guard<std::mutex> hold(videos->lock);
    videos->cpuSeconds += ThreadCpuSeconds() - start;
    if (ok) {
        videos->bytes[c.row] = std::move(bytes);
    } else {
        videos->error = c.name + ": " + error;
    }
}

bool GenerateCircuits(const std::string& root) {
    FileSystem::SetProgramFolder(root.c_str());
    FileSystem::Start();
    Circuit::BatchReport report;
    Circuit::BatchOptions options;
    std::string why;
    // With their drawing files: meshes, textures, skies and the effects' pictures.
    bool ok = TrackRender::JoinBatch(root + "pcdata", &options, &why);
    Videos videos;
    const auto drawing = options.moreFiles;
    options.moreFiles = [drawing, &videos](const Circuit::GeneratedCircuit& c) {
        std::vector<Circuit::CircuitFile> files;
        if (drawing) files = drawing(c);
        MakeVideo(c, &videos);
        return files;
    };
    ok = ok && Circuit::MakeCircuits(root + "pcdata", Circuit::AllCircuits(), options, &report, &why);
    if (!ok) {
        for (const std::string& line : report.lines) std::fprintf(stderr, "%s\n", line.c_str());
        std::fprintf(stderr, "datagen: %s\n", why.c_str());
        return false;
    }
    if (!videos.error.empty()) {
        std::fprintf(stderr, "datagen: circuit video %s\n", videos.error.c_str());
        return false;
    }
    std::printf("datagen: %zu circuit videos in %.1f CPU seconds\n", videos.bytes.size(), videos.cpuSeconds);
    for (const auto& [row, bytes] : videos.bytes) {
        if (!DataGen::WriteFile(root + Movie::CircuitMovieFile(int(row)), bytes.data(), bytes.size())) return false;
    }
    return true;
}

DataGen::Generator g_circuits("circuits", GenerateCircuits);

}  // namespace
