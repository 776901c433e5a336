// The circuits' collision files: our test circuit "testring" in the data
// folder (tracks/testring/: the collision mesh, the radiosity rectangle and
// our centre-line file), and its dense variant for the benchmarks beside the
// data folders (benchdata/testring_dense.collision), kept out of the
// archives.
#include <cstdio>
#include <string>

#include "tools/datagen/generator.h"
#include "tools/track_collision/collision_writer.h"

namespace {

bool Testring(const std::string& root) {
    std::string why;
    if (!TrackGen::WriteCircuit(TrackGen::MakeTestring(), root + "pcdata/tracks/testring/", "testring", &why) ||
        !TrackGen::WriteCollisionFile(TrackGen::MakeTestring(TrackGen::DenseOptions()),
                                      root + "benchdata/testring_dense.collision", &why)) {
        std::fprintf(stderr, "datagen: %s\n", why.c_str());
        return false;
    }
    return true;
}
DataGen::Generator g_testring("testring collision", Testring);

}  // namespace
