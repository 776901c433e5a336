// Our circuit generator: one circuit of the circuit table from a seed, with
// every file the track load reads of it, the same bytes from the same seed.
//
// A seed is tried as a series of attempt seeds (the seed's own numbers
// drawn from it in turn) until one makes a layout that keeps every rule
// (length, control points, radii, grades, templates, a start straight for
// the grid and the pit lane, parts of the lap clear of each other, room
// for every section); the first that does is the circuit.
//
// Everything but the collision file is made by GenerateCircuit and
// CircuitFiles, which touch nothing shared and may run on several threads
// at once; the collision file needs the game's tree builder, which keeps
// globals, and is made on one thread by CollisionFileOf.
#pragma once

#include <string>
#include <vector>

#include "physics/collision_triangle.h"
#include "tools/circuit/cross_section.h"
#include "tools/circuit/layout.h"
#include "tools/circuit/spline_builder.h"
#include "tools/circuit/track_places.h"
#include "tools/track_collision/circuit.h"

namespace Circuit {

struct GeneratedCircuit {
    u32 row = 0;
    u32 seed = 0;
    u32 attempts = 0;  // attempt seeds tried, the last the one kept
    std::string name;  // folder and file name
    Layout layout;
    std::vector<PlanPoint> samples;
    std::vector<TurnSpan> turns;
    CrossSections sections;
    SplinePlan spline;
    TrackPlaces places;
    std::vector<TrackGen::Triangle> triangles;
    size_t sectionTriangles = 0;  // the sections' come first, then the surrounding ground's
    std::vector<CollisionTriangle> collision;  // planes built; the tree is CollisionFileOf's
};

struct CircuitFile {
    std::string name;  // within the circuit's folder
    std::vector<u8> bytes;
};

// Attempt seeds tried before a seed is given up.
constexpr u32 kMaxAttempts = 500;

// The circuit of a row of the table made from seed; false with why when no
// attempt seed works.
bool GenerateCircuit(u32 row, u32 seed, GeneratedCircuit* out, std::string* why);

// Every file but ".collision", in a fixed order.
std::vector<CircuitFile> CircuitFiles(const GeneratedCircuit& circuit);

// The ".collision" file: the box tree built over the triangles (sorted in
// place) by the game's own builder. One thread at a time.
bool CollisionFileOf(GeneratedCircuit& circuit, std::vector<u8>* bytes, std::string* why);

// Writes the files into dataFolder/tracks/<name>/, making the folders.
bool WriteCircuitFiles(const std::string& dataFolder, const std::string& name, const std::vector<CircuitFile>& files,
                       std::string* why);

}  // namespace Circuit
