// The bike's pair tests: the bike against the track (wheel contacts for
// each wheel's tyre, ordinary contacts for the frame's spheres), against
// another bike (all nine pairs of the two bikes' sphere sets) and against
// a sphere set or a placed object. A static initialiser puts them in the
// pair-test table.
#pragma once

#include "core/types.h"

class BikeShape;
class TriMeshShape;

// For each face under the bike: each wheel's tyre (a wheel contact on the
// wheel's list, with the face's material, bump row and grip), then each
// frame sphere (an ordinary contact with the world; frictionless unless
// the bike has crashed or the face is a wall). Returns the contacts and
// wheel contacts made.
i32 BikeVsTrack(BikeShape* bike, TriMeshShape* mesh);
// Frame against frame, then for each wheel w (front first): A's wheel w
// against B's frame, B's wheel w against A's frame, the two wheels w, and
// A's wheel w against B's other wheel.
i32 BikeVsBike(BikeShape* a, BikeShape* b);
