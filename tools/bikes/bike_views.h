// Headless pictures of our bike models for a look: each model read back
// through the game's mesh reader with the shared textures in its slots,
// drawn at its finest level on the OpenGL device with every part where the
// drawing puts it at rest (handlebars at the upper steering point, forks
// and front wheel at the front wheel's centre, swingarm at its pivot, rear
// wheel at the rear axle), from above, from the right side and from ahead
// of it, and written as "<model>_top.png", "<model>_side.png" and
// "<model>_quarter.png" (from ahead of the right side and above).
#pragma once

#include <string>
#include <vector>

namespace BikeViews {

constexpr unsigned kWidth = 640, kHeight = 480;

// With the file system started on the sample data: makes the OpenGL
// device, draws every model and writes the pictures into folder. The
// files written, or empty with why when there is no OpenGL context or a
// file could not be read or written.
std::vector<std::string> Write(const std::string& folder, std::string* why);

}  // namespace BikeViews
