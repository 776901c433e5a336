// A race's physical start, in a few lines, for the bike programs and the
// tests: our test circuit loaded from the sample data onto the world's
// static list, its grid, the bikes' parameter files in the file cache as
// the race start puts them there, and bikes made for entrants.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/maths/vec3.h"
#include "core/types.h"
#include "physics/collision_object.h"
#include "physics/tri_mesh_shape.h"
#include "race/state/entrant.h"
#include "racers/bike.h"
#include "tools/track_collision/circuit.h"

namespace BikeScene {

constexpr const char* kCollisionPath = "tracks/testring/testring.collision";
constexpr const char* kCentreLinePath = "tracks/testring/testring.centreline";

// The circuit's mesh on the world's static list (the world initialised
// first), and its centre line.
struct Circuit {
    TriMeshShape track;
    CollisionObject object;
    std::vector<TrackGen::CentreSample> line;
    std::vector<CollisionTriangle> triangles;  // when made in memory
};
// Reads both files through the file system (started by the caller); false
// with why when either cannot be read.
bool LoadCircuit(Circuit& circuit, std::string* why);
// Makes the circuit in memory with our generator (as its files hold it),
// without the file system, and puts it on the world's static list.
void MakeCircuit(Circuit& circuit, const TrackGen::CircuitOptions& options = TrackGen::CircuitOptions());

// Grid slot i of our circuit, on the main straight: two abreast 2.5 m either
// side of the centre line, rows 8 m apart and the outer column 4 m behind
// the inner, from the pole 80 m after the start line backwards. The place is
// on the road's centre line height, the forward vector along it.
struct Slot {
    Vec3 position;
    Vec3 forward;
};
Slot GridSlot(const std::vector<TrackGen::CentreSample>& line, i32 index);

// Loads the generic file, the computer riders' file and each model's file
// into the "cache" mount; false when one is missing.
bool CacheParamFiles(const std::vector<std::string>& models);

// An entrant and its bike, made and placed at a start placement.
struct Racer {
    Entrant entrant;
    Bike bike;
    Racer() = default;
    Racer(const Racer&) = delete;
    Racer& operator=(const Racer&) = delete;
    ~Racer() { Bike::ReleasePhysics(&bike); }
};
// A racer for model at the start placement (position, forward, up): made
// with Bike::Create, then reset to the start and placed on the grid.
// kind 1 makes a local player, 3 a computer rider.
std::unique_ptr<Racer> MakeRacer(i32 index, const std::string& model, i32 kind, const Vec3& position,
                                 const Vec3& forward);

}  // namespace BikeScene
