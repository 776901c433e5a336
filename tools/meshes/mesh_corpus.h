// Damaged meshes, each breaking one rule the reader checks, for the reader's
// tests and the fuzz target's seeds.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tools/meshes/mesh_writer.h"

namespace MeshCorpus {

// (name, mesh) pairs: a one-quad mesh with one fault each.
std::vector<std::pair<std::string, MeshWriter::MeshDesc>> Damaged();
// The one-quad mesh they start from (it reads).
MeshWriter::MeshDesc Quad();

// Writes the fuzz seeds below folder: a settings byte (bits 0-1 the layers
// allowed - 1, bits 2-3 the colour set, bit 4 "dx/modulate_2x" off) and a
// file, for every sample, every damaged mesh and a few cut short.
bool Write(const std::string& folder, std::string* error);

}  // namespace MeshCorpus
