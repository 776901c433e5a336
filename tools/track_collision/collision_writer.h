// Writes what the game reads of a circuit's collision: the ".collision"
// file (triangles and their finished box tree, built with the game's own
// TriMeshShape::Build and stored with child indices in node order), the
// ".radiosity_size" rectangle and our centre-line text file.
#pragma once

#include <string>
#include <vector>

#include "core/types.h"
#include "physics/collision_triangle.h"
#include "tools/track_collision/circuit.h"

class TriMeshShape;

namespace TrackGen {

// The collision triangles of the circuit's corners (degenerate ones left
// out).
std::vector<CollisionTriangle> CollisionTriangles(const std::vector<Triangle>& triangles);

// The file's bytes of a built shape.
std::vector<u8> EncodeCollision(const TriMeshShape& shape);

// Builds the tree over the triangles (sorted in place) with the leaf size
// and encodes it; false when memory ran out.
bool BuildCollision(std::vector<CollisionTriangle>& triangles, i32 leafSize, std::vector<u8>* bytes);

// Four little-endian floats x0, x1, z0, z1: the mesh's extent across x and
// z in hundredths of a unit.
std::vector<u8> EncodeRadiositySize(const std::vector<CollisionTriangle>& triangles);

// The centre line as text:
//   centreline 1
//   length <metres> samples <n>
//   then n lines: s x y z inside_x inside_z bank_degrees
std::string EncodeCentreLine(const Circuit& circuit);
// Reads what EncodeCentreLine wrote; false (with why) on anything else.
bool DecodeCentreLine(const std::string& text, std::vector<CentreSample>* samples, std::string* why);

// Writes the three files of a circuit named name into folder (which ends
// with "/"): name.collision, name.radiosity_size, name.centreline. False
// (with why) on failure.
bool WriteCircuit(const Circuit& circuit, const std::string& folder, const std::string& name, std::string* why);
// Only the ".collision" file, at path.
bool WriteCollisionFile(const Circuit& circuit, const std::string& path, std::string* why);

}  // namespace TrackGen
