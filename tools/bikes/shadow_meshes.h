// The bikes' shadow meshes, three parts each (0 the body in model space,
// 1 the front wheel and 2 the rear wheel about their centres, as the bike
// is drawn): "shadow.stencil", closed convex volumes for the stencil
// method (every edge shared by two triangles, which meet it in opposite
// directions); "shadow.planar", flattened silhouettes (the side outline
// and the top outline, and each wheel's disc) that the planar method
// projects onto the road; and "shadow_distant.planar", one quad under the
// body for bikes far away. The planar sheets face both ways (each triangle
// twice, once each way round): whichever side the light comes from, their
// projection has a face towards the sky. The lint checks both kinds with
// the closed-volume check, which a sheet of two faces passes too.
#pragma once

#include <string>
#include <vector>

#include "tools/meshes/mesh_writer.h"

namespace ShadowMeshes {

struct File {
    std::string name;  // below "bikes_2002/shadow/"
    MeshWriter::MeshDesc mesh;
};

MeshWriter::MeshDesc Stencil();
MeshWriter::MeshDesc Planar();
MeshWriter::MeshDesc DistantPlanar();
std::vector<File> All();

}  // namespace ShadowMeshes
