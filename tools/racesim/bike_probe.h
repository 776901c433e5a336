// Where the first camera's bike stands in the frame just drawn: the box
// that its model's bounds take on the screen, in pixels, from the camera's
// eye, aim, field of view and viewport as the frame was drawn with them.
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

// The first camera's bike on a screen of width x height pixels.
BikeOnScreen ProbeFirstCamerasBike(u32 width, u32 height);
// The frame drawn now written as a PNG ("wrote PATH"), and the first
// camera's bike in it printed; false with why.
bool GrabWithProbe(const std::string& path, std::FILE* out, std::string* why);
// "framed bike B in camera kind K: W x H px at (x0,y0)-(x1,y1), D m away"
// after the picture's name.
void PrintProbe(std::FILE* out, const std::string& picture, const BikeOnScreen& probe);

}  // namespace RaceSim
