// Pictures of the race program's grid, drawn headless on the OpenGL device
// as a race view draws its bikes: the level of detail measured from the
// view's camera, the shadows with their darkening pass, the bikes solid
// then see-through, the windscreens far to near; in a cockpit view the
// followed bike's cockpit instead of its own parts. Under the bikes lies
// the circuit's ground as its collision mesh gives it, coloured by surface.
#pragma once

#include <string>

namespace RaceSim {

enum class PictureView { kChase, kCockpit };

// With the race started: makes the device (once), loads the bikes' models,
// shadows and the cockpit (once), and writes the view as a 640 x 480 PNG.
// The chase view looks over the last bike of the grid towards the first;
// the cockpit view sits on bike 0. False with why.
bool WritePicture(PictureView view, const std::string& path, std::string* why);
// Releases the device's resources.
void FinishPictures();

}  // namespace RaceSim
