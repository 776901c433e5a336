// Pictures of the race program's grid, drawn headless on the OpenGL device
// as a race view draws its bikes: the level of detail measured from the
// view's camera, the shadows with their darkening pass, the bikes solid
// then see-through, the windscreens far to near; in a cockpit view the
// followed bike's cockpit instead of its own parts. Under the bikes lies
// the track as the race draws it, in the race's weather.
#pragma once

#include <string>

namespace RaceSim {

enum class PictureView { kChase, kCockpit };

// With the race started: makes the device and loads the circuit's weather
// set, the bikes' models, shadows and the cockpit (once), and writes the
// view as a 640 x 480 PNG.
// The chase view looks over the last bike of the grid towards the first;
// the cockpit view sits on bike 0. False with why.
bool WritePicture(PictureView view, const std::string& path, std::string* why);
// Releases the device's resources.
void FinishPictures();

}  // namespace RaceSim
