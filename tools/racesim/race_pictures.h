// Pictures of the race program's grid, drawn headless on the OpenGL device
// as a race view draws its bikes: the level of detail measured from the
// view's camera, the shadows with their darkening pass, the bikes solid
// then see-through, the windscreens far to near; in a cockpit view the
// followed bike's cockpit instead of its own parts. Under the bikes lies
// the track as the race draws it, in the race's weather.
#pragma once

#include <string>

#include "core/maths/vec3.h"

struct Bike;

namespace RaceSim {

enum class PictureView { kChase, kCockpit };

// The cockpit view of a bike as the first cockpit camera sets it at rest
// (no sway with steering or lean, no wheelie lift, the field of view of low
// speed): the eye at the rider's head in the bike's frame, looking along the
// bike blended towards the ground's forward direction, its up halfway
// between the world's and the bike's, so that a leaning bike leans the view
// half as far and the cockpit, placed with the bike, rolls the other half on
// the screen.
struct CockpitView {
    Vec3 eye, forward, up;
    f32 fov = 1.0f;
};
CockpitView CockpitCamera(const Bike& bike);

// With the race started: makes the device and loads the circuit's weather
// set, the bikes' models, shadows and the cockpit (once), and writes the
// view as a 640 x 480 PNG.
// The chase view looks over the last bike of the grid towards the first;
// the cockpit view sits on bike 0. False with why.
bool WritePicture(PictureView view, const std::string& path, std::string* why);
// Releases the device's resources.
void FinishPictures();

}  // namespace RaceSim
