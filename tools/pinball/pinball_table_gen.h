// Our pinball table: the walls of "pinball/test.mesh" and the pictures drawn
// from the same outline ("pinball/test.graphic" under the ball,
// "pinball/test.upper_graphic" over it, "pinball/ball.tex" and
// "pinball/flipper.tex"), made to fit the game's default flipper, pinger,
// kicker-bar, launch-box and ball-start positions. The lint reads the table
// back through the game's reader and plays it with the game's own
// sub-steps.
#pragma once

#include <string>
#include <vector>

#include "minigames/pinball_table.h"
#include "tools/textures/tex_writer.h"

namespace PinballTableGen {

// The walls: the outer walls and the launch lane, the top arch, the guides
// to the lower and upper flippers, the slingshots and the kicker bars.
std::vector<Pinball::PinballSegment> Walls();

TexWriter::TexDesc LowerGraphic();
TexWriter::TexDesc UpperGraphic();
TexWriter::TexDesc BallTexture();
TexWriter::TexDesc FlipperTexture();

// Writes the five files below dataFolder (which ends with "/"); false with
// *error set.
bool WriteAll(const std::string& dataFolder, std::string* error);

// The table file's bytes checked: it reads through the game's reader, every
// segment lies inside the table and has a length, a full launch from the
// ball start reaches the upper half, and balls dropped on a grid of points
// end in the drain, on a flipper or back on the plunger. The faults found (none: the table is
// good).
std::vector<std::string> Lint(const std::vector<u8>& tableFile);

}  // namespace PinballTableGen
