// velkor_track_collision FOLDER [--dense]: writes our test circuit's
// collision files into FOLDER (testring.collision, testring.radiosity_size,
// testring.centreline), or with --dense only the benchmarks' dense variant
// (testring_dense.collision), and prints their sizes.
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/track_collision/collision_writer.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3 || (argc == 3 && std::strcmp(argv[2], "--dense") != 0)) {
        std::fprintf(stderr, "usage: velkor_track_collision FOLDER [--dense]\n");
        return 2;
    }
    std::string folder = argv[1];
    if (folder.back() != '/') folder += '/';
    const bool dense = argc == 3;
    const TrackGen::Circuit circuit =
        TrackGen::MakeTestring(dense ? TrackGen::DenseOptions() : TrackGen::CircuitOptions());
    std::string why;
    const bool ok = dense ? TrackGen::WriteCollisionFile(circuit, folder + "testring_dense.collision", &why)
                          : TrackGen::WriteCircuit(circuit, folder, "testring", &why);
    if (!ok) {
        std::fprintf(stderr, "velkor_track_collision: %s\n", why.c_str());
        return 1;
    }
    std::printf("testring%s: %.1f m of centre line, %zu triangles\n", dense ? "_dense" : "", f64(circuit.length),
                circuit.triangles.size());
    return 0;
}
