// The sample meshes of the sample-data build: the bike stand-in, a track
// slab with sectors, a skinned test mesh and the loading screen's logo.
// The bike stand-in's description is public so that the drawing tests can
// work out its pictures.
//
// The bike stand-in lies in clip space (identity transforms draw it): six
// rectangles at depth 0.5 in three columns and two rows, one part each.
// Level of detail k draws the left (3 - k) / 3 of every rectangle, level 0
// as a triangle list, level 1 as a strip, level 2 as a fan.
#pragma once

#include <string>
#include <vector>

#include "tools/meshes/mesh_writer.h"

namespace SampleMeshes {

enum BikeGroup : u32 { kBody = 0, kWindscreen = 1, kWheels = 2, kBikeGroups = 3 };

struct BikePart {
    const char* name;
    u32 group;
    u32 flags;
    u8 modes[4];
    i16 textures[4];
    f32 x0, y0, x1, y1;
    u32 colour;         // colour set 0
    u32 secondColour;   // colour set 1 (parts with two sets)
};

const std::vector<BikePart>& BikeParts();
// The colours of the bike's solid textures, by texture index.
const std::vector<TexWriter::Rgba>& BikeTextureColours();
// The right edge that level `level` draws of a part.
f32 LevelRight(const BikePart& part, u32 level);
// The depth of every rectangle of the stand-in.
constexpr f32 kBikeDepth = 0.5f;

MeshWriter::MeshDesc BikeStandIn();
MeshWriter::MeshDesc TrackSlab();
MeshWriter::MeshDesc SkinnedTestMesh();
MeshWriter::MeshDesc Logo();

struct Sample {
    std::string path;  // below the data folder
    MeshWriter::MeshDesc recipe;
};
std::vector<Sample> All();
// Writes every sample below dataFolder (which ends with "/").
bool WriteAll(const std::string& dataFolder, std::string* error);

// Seeds of the mesh fuzz target: a settings byte then a file (the samples
// and damaged ones).
bool WriteCorpus(const std::string& folder, std::string* error);

}  // namespace SampleMeshes
