// The seventeen circuits of the circuit table, made by our circuit
// generator from their rows' seeds into "pcdata/tracks/<name>/" (two at a
// time on two threads), with their drawing files, and linted through the game's own readers: a
// circuit that fails its lint fails the sample-data build.
#include <cstdio>
#include <string>

#include "core/files/file_system.h"
#include "tools/circuit/circuit_batch.h"
#include "tools/track_render/render_batch.h"
#include "tools/datagen/generator.h"

namespace {

bool GenerateCircuits(const std::string& root) {
    FileSystem::SetProgramFolder(root.c_str());
    FileSystem::Start();
    Circuit::BatchReport report;
    Circuit::BatchOptions options;
    std::string why;
    // With their drawing files: meshes, textures, skies and the effects' pictures.
    bool ok = TrackRender::JoinBatch(root + "pcdata", &options, &why);
    ok = ok && Circuit::MakeCircuits(root + "pcdata", Circuit::AllCircuits(), options, &report, &why);
    if (!ok) {
        for (const std::string& line : report.lines) std::fprintf(stderr, "%s\n", line.c_str());
        std::fprintf(stderr, "datagen: %s\n", why.c_str());
    }
    return ok;
}

DataGen::Generator g_circuits("circuits", GenerateCircuits);

}  // namespace
