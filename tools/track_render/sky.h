// The sky of a weather: a dome mesh ("<weather>.sky") carrying its own
// gradient-and-cloud texture, the sky colour (".skycol", red, green and
// blue 0..255, the horizon's colour, which the sky's fog takes), and two
// small cube maps of the same sky over a plain ground for the bikes' and
// the glass's reflections.
#pragma once

#include <array>
#include <vector>

#include "core/maths/vec3.h"
#include "core/types.h"
#include "tools/meshes/mesh_writer.h"
#include "tools/textures/tex_writer.h"

namespace TrackRender {

// The dome's radius: inside the sky's fog end, so the horizon melts in.
constexpr f32 kSkyRadius = 300.0f;

// Skies of each weather: the circuits share their clouds by their row (row
// % kSkyKinds); each kind has clouds of its own (scattered puffs, broad
// banks, high streaks), the same horizon.
constexpr int kSkyKinds = 3;

// One circuit's sky in one weather: its clouds' kind, the haze its clear
// day's air gives the lower sky, the sun's disc where the circuit's sun
// vector puts it (turned back by the sky's own rotation, so the dome, turned
// as the race turns it, shows the sun there) and a dusk's colours where the
// circuit's environment lights the weather low and red.
struct SkyLook {
    int kind = 0;
    bool hazed = false;
    u8 haze[3] = {0, 0, 0};
    bool dusk = false;
    bool sun = false;
    double sunHeading = 0;    // 0..1 round the dome's picture
    double sunElevation = 0;  // radians above the horizon, as seen from the dome's centre
};

// A circuit's look from its row's environment for the weather and its sun
// vector (x, y, z towards the sun).
SkyLook SkyLookOf(int row, int weather, const Vec3& sun);

// The colour of the sky seen along a direction with elevation e (-1 down
// .. 1 straight up) and heading h (0..1 round), with its clouds.
TexWriter::Rgba SkyColour(int weather, double elevation, double heading, const SkyLook& look = SkyLook());
// The horizon's colour, red, green and blue (a dusk's own when dusk).
std::array<f32, 3> SkyHorizon(int weather, bool dusk = false);

// The gradient-and-cloud picture: u once round the dome, v from the top
// (the zenith) down to the horizon.
TexWriter::TexDesc SkyTexture(int weather, const SkyLook& look = SkyLook());
MeshWriter::MeshDesc SkyDome(int weather, const SkyLook& look = SkyLook());
// A cube map of the sky seen from the ground, edge texels a face.
TexWriter::TexDesc SkyCube(int weather, i32 edge);

std::vector<u8> EncodeSkyColour(int weather, bool dusk = false);

}  // namespace TrackRender
