// Our spline writer: a circuit's ".spline", ".spline_turns" and
// ".spline_splits" files, in the layouts the game's spline reader reads
// (track/spline.h); and the loader that tools, tests and benchmarks use to
// read a circuit's spline back through the game's file system.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/maths/vec3.h"
#include "core/types.h"
#include "tools/circuit/spline_builder.h"

namespace Circuit {

std::vector<u8> EncodeSpline(const SplinePlan& plan);
std::vector<u8> EncodeTurns(const SplinePlan& plan);
std::vector<u8> EncodeSplits(const SplinePlan& plan);

// Writes bytes as the whole file at path; false with a message in *error
// when it cannot be written whole.
bool WriteFileBytes(const std::filesystem::path& path, const std::vector<u8>& bytes, std::string* error);

// Writes the three files into dataFolder/tracks/<name>/ (making the
// folders); false with a message in *error on failure.
bool WriteSplineFiles(const SplinePlan& plan, const std::string& dataFolder, std::string* error);

// Reads "tracks/<name>/<name>.spline", places the start line at startPoint,
// then reads the turns and the splits, in the order the track load does.
// mount goes before each path ("data(noassert)|"); without one the paths
// are bare, as the game's are. False when a file fails.
bool LoadSpline(const char* name, const Vec3& startPoint, const char* mount = "");

// A point on the loaded spline's centre line, `samples` samples on from
// sample 0 (any value: fractions lie between samples, and it wraps round
// the lap both ways), moved `side` metres along the track's side axis.
Vec3 PointOnLoadedSpline(f32 samples, f32 side = 0);

}  // namespace Circuit
