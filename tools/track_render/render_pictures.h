// Pictures of a circuit's drawing files for a look: a contact sheet of its
// textures (a row a weather: the texture list, the sky and the light map)
// and its track mesh seen from above in the sun's colours.
#pragma once

#include <string>

namespace Circuit {
struct GeneratedCircuit;
}

namespace TrackRender {

// Writes "<folder>/<name>-textures.png" and "<folder>/<name>-mesh.png";
// false with why.
bool WriteRenderPictures(const Circuit::GeneratedCircuit& circuit, const std::string& folder, std::string* why);

}  // namespace TrackRender
