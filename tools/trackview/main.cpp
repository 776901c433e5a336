// velkor_trackview: pictures of every generated circuit as the race draws
// its track. For each circuit of the sample data and each weather it loads
// the circuit and writes two PNG files, one from a camera chasing the
// grid's first slot and one from high above it:
//   OUT/<circuit>_<weather>_chase.png, OUT/<circuit>_<weather>_above.png
// Usage: velkor_trackview [PROGRAM_FOLDER [OUT_FOLDER [ROW]]]
// PROGRAM_FOLDER holds pcdata/ (default: the build folder); OUT_FOLDER
// defaults to PROGRAM_FOLDER/trackview; ROW draws only that circuit (0..16).
// Runs headless with VELKOR_HEADLESS=1 (Mesa's llvmpipe).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/gfx/png_writer.h"
#include "tools/trackview/track_shots.h"
#include "track/circuit_table.h"
#include "track/drawing/weather_set.h"

int main(int argc, char** argv) {
    const std::string program = argc > 1 ? argv[1] : VELKOR_BINARY_DIR;
    const std::string out = argc > 2 ? argv[2] : program + "/trackview";
    const i32 only = argc > 3 ? std::atoi(argv[3]) : -1;
    constexpr u32 kWidth = 640, kHeight = 480;
    std::string why;
    if (!TrackShots::Start(program, kWidth, kHeight, &why)) {
        std::fprintf(stderr, "velkor_trackview: %s\n", why.c_str());
        return 1;
    }
    std::filesystem::create_directories(out);
    int written = 0, failed = 0;
    for (i32 row = 0; row < CircuitTable::kRows; ++row) {
        if (only >= 0 && row != only) continue;
        for (i32 weather = 0; weather < 3; ++weather) {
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
