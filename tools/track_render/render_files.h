// Every file a circuit's drawing reads, beside its racing files in
// "tracks/<name>/":
//   "<name>.track"                  the track mesh (track_mesh.h)
//   "<name>.<weather>_textures"     the weather's texture list
//   "<weather>.sky", ".skycol"      the sky dome and its colour
//   "<weather>.bike_reflection", "<weather>.glass_reflection"  cube maps
//   "<name>.radiosity-<weather>"    the light map over ".radiosity_size"
//   "<name>.detail_blur", ".detail_color"  the speed blur's set
// and the files all circuits share below the data folder: the placed
// objects' types ("instances/") and the effects' pictures ("misc/").
//
// What is the same for every circuit (the cube maps and the blur set) is
// encoded once, before the circuits are made, and its bytes written into
// each folder; each circuit's sky (its sun, haze and dusk) and texture
// lists (its land's colours) are its own.
#pragma once

#include <string>
#include <vector>

#include "tools/circuit/circuit_generator.h"
#include "tools/track_render/shade_field.h"
#include "tools/track_render/sky.h"
#include "tools/track_render/track_mesh.h"
#include "tools/track_render/weather_textures.h"

namespace TrackRender {

struct SharedRenderBytes {
    std::vector<u8> bikeReflections[kWeathers];
    std::vector<u8> glassReflections[kWeathers];
    std::vector<u8> detailBlur;
    std::vector<u8> detailColour;
};

// Encodes the shared files (once a run: later calls return the same).
const SharedRenderBytes& SharedBytes();

// Edge texels of the light map and of the two cube maps.
constexpr i32 kLightMapEdge = 128;
constexpr i32 kBikeCubeEdge = 32;
constexpr i32 kGlassCubeEdge = 16;

// The circuit's drawing files. SharedBytes() must have been called first
// (it is not safe to call for the first time on several threads at once).
std::vector<Circuit::CircuitFile> RenderFiles(const Circuit::GeneratedCircuit& circuit);

// The light over the circuit's ground (the rectangle of its
// ".radiosity_size"): walls' feet and the grandstand's seats darken it.
ShadeField CircuitShade(const Circuit::GeneratedCircuit& circuit, const std::vector<TrackTriangle>& triangles);

// The shared files below dataFolder; false with why.
bool WriteSharedRenderFiles(const std::string& dataFolder, std::string* why);

}  // namespace TrackRender
