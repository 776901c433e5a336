// Where the first camera's bike and its rider stand in the frame just
// drawn: the boxes that the bike model's bounds and the rider's collision
// spheres take on the screen, in pixels, from the camera's eye, aim, field
// of view and viewport as the frame was drawn with them.
#pragma once

#include <cstdio>
#include <string>

#include "core/types.h"

namespace RaceSim {

struct BikeOnScreen {
    bool seen = false;  // every corner of the box in front of the eye
    i32 bike = -1;
    i32 kind = -1;
    f32 x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // pixels from the top left
    f32 distance = 0;                    // metres from the eye
};

// The rider of the first camera's bike: the box its spheres take, how high
// its root and its lowest sphere are above the ground under them.
struct RiderOnScreen {
    bool seen = false;  // every sphere in front of the eye
    i32 bike = -1;
    f32 x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    f32 distance = 0;    // metres from the eye to the root
    f32 rootHeight = 0;  // metres
    f32 clearance = 0;   // metres; negative when a sphere sank in
};

// The first camera's bike on a screen of width x height pixels.
BikeOnScreen ProbeFirstCamerasBike(u32 width, u32 height);
// Its rider on the same screen; bike -1 when it has none.
RiderOnScreen ProbeFirstCamerasRider(u32 width, u32 height);
// The frame drawn now written as a PNG ("wrote PATH"), and the first
// camera's bike and its rider in it printed; false with why.
bool GrabWithProbe(const std::string& path, std::FILE* out, std::string* why);
// "framed bike B in camera kind K: W x H px at (x0,y0)-(x1,y1), D m away"
// after the picture's name.
void PrintProbe(std::FILE* out, const std::string& picture, const BikeOnScreen& probe);
// "rider of bike B: W x H px at (x0,y0)-(x1,y1), D m away, root R m and
// lowest sphere C m above the ground" after the picture's name.
void PrintProbe(std::FILE* out, const std::string& picture, const RiderOnScreen& probe);

}  // namespace RaceSim
