// The bikes' lint: reads every bike file back through the game's readers
// and checks what a race needs of it, with the file system started on the
// data and a graphics device made (any backend; the meshes' buffers are
// read back):
// - each model's mesh builds with the three shared texture slots, dry and
//   wet, with seven parts at three levels of detail of about 600, 300 and
//   150 triangles; its bounds hold every pivot; its pivots number 7 to 9,
//   the swingarm has a length and the steering axis a rake of 15 to 35
//   degrees;
// - the shared textures read;
// - the cockpit's mesh builds with three parts, its steering axis, rev
//   points (a dial with a needle) and thirty display points read;
// - the shadow meshes build with three parts, and every part of the
//   stencil volume is closed;
// - the parameter files ("generic", "ai" and one per model) exist and every
//   key is a registered variable within its range.
#pragma once

#include <string>
#include <vector>

namespace BikeLint {

struct Result {
    std::vector<std::string> failures;  // "file: what"
    std::vector<std::string> lines;     // what was read, a line a file
    bool Passed() const { return failures.empty(); }
};

// prefix: the mount the paths start with ("data(noassert)|" reads the data
// folder and reports what is missing instead of ending the program).
Result Lint(const std::string& prefix);

}  // namespace BikeLint
