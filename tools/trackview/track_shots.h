// Pictures of the generated circuits as the race draws their track: the
// game's graphics started on the OpenGL backend (headless under
// VELKOR_HEADLESS=1), a circuit of the sample data loaded in a weather, and
// frames drawn from a camera chasing the grid's first slot or from high
// above it, through the track's level of detail, sky and passes, read back
// from the front buffer. The trackview program and the track view
// benchmark share it.
#pragma once

#include <string>
#include <vector>

#include "core/maths/vec3.h"
#include "core/types.h"

namespace TrackShots {

// The game's graphics at width x height with the shader tables loaded, the
// data read from programFolder ("pcdata" below it). False with why.
bool Start(const std::string& programFolder, u32 width, u32 height, std::string* why);

// Loads circuit row (0..16) in weather (0 sunny, 1 cloudy, 2 rainy) on a
// memory level of its own; EndCircuit releases it. False when it cannot
// load.
bool LoadCircuit(i32 row, i32 weather);
void EndCircuit();

struct Shot {
    i32 camera = 0;  // which camera's sky scroll
    Vec3 eye;
    Vec3 target;
};
// Behind the grid's first slot at a rider's height, looking down the
// straight; and high above it, looking down on the circuit round it.
Shot Chase();
Shot Above();

// Turns the sky of the shots' cameras by steps race steps.
void ScrollSky(const std::vector<Shot>& shots, i32 steps);

// One frame of the loaded circuit from the shot: begin, clear, the track's
// share of the view, end, present.
void DrawFrame(const Shot& shot);
// One frame that only clears and presents (the figure to compare with).
void ClearFrame();

// The front buffer as RGBA bytes, rows from the top.
std::vector<u8> ReadFront();

}  // namespace TrackShots
