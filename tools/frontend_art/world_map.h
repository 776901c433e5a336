// Our championship map: coarse outlines of the land (longitude, latitude in
// degrees) turned into the map's plane, cut into triangles. Mesh 0 holds
// the rest of the world, meshes 1 to 13 the countries of the map's order
// (japan .. malaysia); each circuit's centre lies inside its country.
#pragma once

#include <vector>

#include "core/types.h"
#include "ui/colour.h"

namespace WorldMap {

constexpr i32 kMeshes = 14;
constexpr i32 kCircuits = 17;

// A degree position on the map's plane: x grows westward (the map's camera
// looks at the plane from below, so east is on the right), y northward;
// fitted so that each country lies at the point the status map's camera
// looks at for it.
Vec2 Place(f32 longitude, f32 latitude);

// The triangles of a mesh (three corners each), empty for an index off the
// list.
std::vector<Vec2> Triangles(i32 mesh);

// The mesh (1..13) a circuit's country is, and its centre on the plane.
i32 CountryOfCircuit(i32 circuit);
Vec2 CircuitCentre(i32 circuit);

// Cuts a simple polygon (either winding) into triangles by clipping its
// ears; a polygon of fewer than three points gives none.
std::vector<Vec2> CutIntoTriangles(std::vector<Vec2> polygon);

}  // namespace WorldMap
