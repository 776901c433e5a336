// The placed objects' types: "instances/<type>.mesh" (a small textured
// model, y up, its foot at 0, facing +z), ".params" (its instance/*
// settings: mass, the box of its inertia, its kind) and the two sphere
// sets it collides with (".world" against the track, ".notworld" against
// bikes), each a count and then x, y, z and radius a sphere.
#pragma once

#include <string>
#include <vector>

#include "core/types.h"
#include "tools/meshes/mesh_writer.h"

namespace TrackRender {

struct Sphere {
    f32 x, y, z, radius;
};

struct InstanceType {
    std::string name;
    MeshWriter::MeshDesc mesh;
    std::string params;
    std::vector<Sphere> world, notWorld;
};

// Cones, barrels and the braking boards.
std::vector<InstanceType> InstanceTypes();

std::vector<u8> EncodeSpheres(const std::vector<Sphere>& spheres);

// Every type's four files below dataFolder/instances/; false with why.
bool WriteInstanceTypes(const std::string& dataFolder, std::string* why);

}  // namespace TrackRender
