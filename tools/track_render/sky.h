// The sky of a weather: a dome mesh ("<weather>.sky") carrying its own
// gradient-and-cloud texture, the sky colour (".skycol", red, green and
// blue 0..255, the horizon's colour, which the sky's fog takes), and two
// small cube maps of the same sky over a plain ground for the bikes' and
// the glass's reflections.
#pragma once

#include <array>
#include <vector>

#include "core/types.h"
#include "tools/meshes/mesh_writer.h"
#include "tools/textures/tex_writer.h"

namespace TrackRender {

// The dome's radius: inside the sky's fog end, so the horizon melts in.
constexpr f32 kSkyRadius = 300.0f;

// Skies of each weather: the circuits share them by their row (row %
// kSkyKinds); each kind has clouds of its own (scattered puffs, broad
// banks, high streaks), the same horizon.
constexpr int kSkyKinds = 3;

// The colour of the sky seen along a direction with elevation e (-1 down
// .. 1 straight up) and heading h (0..1 round), with its clouds.
TexWriter::Rgba SkyColour(int weather, double elevation, double heading, int kind = 0);
// The horizon's colour, red, green and blue.
std::array<f32, 3> SkyHorizon(int weather);

// The gradient-and-cloud picture: u round the dome (twice), v from the top
// (the zenith) down to the horizon.
TexWriter::TexDesc SkyTexture(int weather, int kind = 0);
MeshWriter::MeshDesc SkyDome(int weather, int kind = 0);
// A cube map of the sky seen from the ground, edge texels a face.
TexWriter::TexDesc SkyCube(int weather, i32 edge);

std::vector<u8> EncodeSkyColour(int weather);

}  // namespace TrackRender
