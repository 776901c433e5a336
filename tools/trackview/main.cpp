// velkor_trackview: pictures of every generated circuit as the race draws
// its track. For each circuit of the sample data and each weather it loads
// the circuit and writes two PNG files, one from a camera chasing the
// grid's first slot and one from high above it:
//   OUT/<circuit>_<weather>_chase.png, OUT/<circuit>_<weather>_above.png
// Usage: velkor_trackview [--set VAR=VALUE]... [PROGRAM_FOLDER [OUT_FOLDER [ROW [WEATHER]]]]
//        velkor_trackview --sheet FILE [PROGRAM_FOLDER [WEATHER [OUT_FOLDER]]]
// PROGRAM_FOLDER holds pcdata/ (default: the build folder); OUT_FOLDER
// defaults to PROGRAM_FOLDER/trackview; ROW draws only that circuit (0..16,
// -1 all), WEATHER only that weather (0 sunny, 1 cloudy, 2 rainy). --sheet
// writes one contact sheet of every circuit's start line from the chase
// camera, a tile of 160x120 each, six to a row, and with OUT_FOLDER keeps
// each circuit's chase picture there too.
// Runs headless with VELKOR_HEADLESS=1 (Mesa's llvmpipe).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/tweak/tweak_file.h"
#include "platform/gfx/png_writer.h"
#include "tools/trackview/track_shots.h"
#include "track/circuit_table.h"
#include "track/drawing/weather_set.h"

namespace {

constexpr u32 kWidth = 640, kHeight = 480;
constexpr u32 kTileW = 160, kTileH = 120, kColumns = 6;

// A tile: every fourth pixel's box of 4x4 averaged.
void PutTile(const std::vector<u8>& frame, std::vector<u8>& sheet, u32 sheetWidth, u32 tile) {
    const u32 ox = (tile % kColumns) * kTileW, oy = (tile / kColumns) * kTileH;
    for (u32 y = 0; y < kTileH; ++y) {
        for (u32 x = 0; x < kTileW; ++x) {
            u32 sum[3] = {};
            for (u32 dy = 0; dy < 4; ++dy) {
                for (u32 dx = 0; dx < 4; ++dx) {
                    const u8* p = &frame[((y * 4 + dy) * kWidth + x * 4 + dx) * 4];
                    for (int c = 0; c < 3; ++c) sum[c] += p[c];
                }
            }
            u8* q = &sheet[((oy + y) * sheetWidth + ox + x) * 4];
            for (int c = 0; c < 3; ++c) q[c] = u8(sum[c] / 16);
            q[3] = 255;
        }
    }
}

int Sheet(const std::string& file, i32 weather, const std::string& keep) {
    const u32 rows = (CircuitTable::kRows + kColumns - 1) / kColumns;
    const u32 w = kTileW * kColumns, h = kTileH * rows;
    std::vector<u8> sheet(size_t(w) * h * 4, 0);
    for (size_t i = 3; i < sheet.size(); i += 4) sheet[i] = 255;
    int failed = 0;
    for (i32 row = 0; row < CircuitTable::kRows; ++row) {
        if (!TrackShots::LoadCircuit(row, weather)) {
            std::fprintf(stderr, "velkor_trackview: circuit %d does not load\n", row);
            TrackShots::EndCircuit();
            ++failed;
            continue;
        }
        const TrackShots::Shot shot = TrackShots::Chase();
        TrackShots::ScrollSky({shot}, 600);
        TrackShots::DrawFrame(shot);
        const std::vector<u8> frame = TrackShots::ReadFront();
        if (frame.size() == size_t(kWidth) * kHeight * 4) PutTile(frame, sheet, w, u32(row));
        if (!keep.empty()) {
            const CircuitRow* circuit = CircuitTable::Row(row);
            const std::string path = keep + "/" + (circuit ? circuit->identifier : "circuit") + "_" +
                                     WeatherSet::kWeatherWords[weather] + "_chase.png";
            if (!Gfx::WritePng(path, kWidth, kHeight, frame)) {
                std::fprintf(stderr, "velkor_trackview: cannot write %s\n", path.c_str());
                ++failed;
            }
        }
        TrackShots::EndCircuit();
    }
    if (!Gfx::WritePng(file, w, h, sheet)) {
        std::fprintf(stderr, "velkor_trackview: cannot write %s\n", file.c_str());
        return 1;
    }
    std::printf("velkor_trackview: the start lines in %s\n", file.c_str());
    return failed == 0 ? 0 : 1;
}

}  // namespace

int main(int argcIn, char** argvIn) {
    // "--set VAR=VALUE" pairs anywhere: settings lines for this run, as the
    // race program takes them (e.g. "track/aniso/road=none").
    std::vector<char*> args;
    std::vector<std::string> settings;
    for (int k = 0; k < argcIn; ++k) {
        if (std::strcmp(argvIn[k], "--set") == 0 && k + 1 < argcIn && std::strchr(argvIn[k + 1], '=')) {
            settings.push_back(argvIn[++k]);
            continue;
        }
        args.push_back(argvIn[k]);
    }
    const int argc = int(args.size());
    char** argv = args.data();
    const bool sheet = argc > 2 && std::strcmp(argv[1], "--sheet") == 0;
    const int first = sheet ? 3 : 1;
    const std::string program = argc > first ? argv[first] : VELKOR_BINARY_DIR;
    std::string why;
    if (!TrackShots::Start(program, kWidth, kHeight, &why)) {
        std::fprintf(stderr, "velkor_trackview: %s\n", why.c_str());
        return 1;
    }
    for (const std::string& line : settings) Tweak::ApplyLine(line.c_str(), false, true);
    if (sheet) {
        const i32 weather = argc > 4 ? std::atoi(argv[4]) : 0;
        if (weather < 0 || weather > 2) {
            std::fprintf(stderr, "velkor_trackview: no weather %d (0 sunny, 1 cloudy, 2 rainy)\n", weather);
            return 1;
        }
        const std::string keep = argc > 5 ? argv[5] : "";
        if (!keep.empty()) std::filesystem::create_directories(keep);
        return Sheet(argv[2], weather, keep);
    }
    const std::string out = argc > 2 ? argv[2] : program + "/trackview";
    const i32 only = argc > 3 ? std::atoi(argv[3]) : -1;
    const i32 onlyWeather = argc > 4 ? std::atoi(argv[4]) : -1;
    std::filesystem::create_directories(out);
    int written = 0, failed = 0;
    for (i32 row = 0; row < CircuitTable::kRows; ++row) {
        if (only >= 0 && row != only) continue;
        for (i32 weather = 0; weather < 3; ++weather) {
            if (onlyWeather >= 0 && weather != onlyWeather) continue;
            const CircuitRow* circuit = CircuitTable::Row(row);
            const std::string name = std::string(circuit ? circuit->identifier : "circuit") + "_" +
                                     WeatherSet::kWeatherWords[weather];
            if (!TrackShots::LoadCircuit(row, weather)) {
                std::fprintf(stderr, "velkor_trackview: %s does not load\n", name.c_str());
                TrackShots::EndCircuit();
                ++failed;
                continue;
            }
            const TrackShots::Shot shots[2] = {TrackShots::Chase(), TrackShots::Above()};
            TrackShots::ScrollSky({shots[0], shots[1]}, 600);
            const char* kinds[2] = {"chase", "above"};
            for (int k = 0; k < 2; ++k) {
                TrackShots::DrawFrame(shots[k]);
                const std::string path = out + "/" + name + "_" + kinds[k] + ".png";
                if (Gfx::WritePng(path, kWidth, kHeight, TrackShots::ReadFront())) {
                    ++written;
                } else {
                    std::fprintf(stderr, "velkor_trackview: cannot write %s\n", path.c_str());
                    ++failed;
                }
            }
            TrackShots::EndCircuit();
        }
    }
    std::printf("velkor_trackview: %d pictures in %s\n", written, out.c_str());
    return failed == 0 ? 0 : 1;
}
