// The circuit lint: reads a circuit's folder back as the game will, and
// checks what a race needs of it. The spline, its turns and splits go
// through the game's spline reader, the collision mesh through its
// collision loader, and the settings files through the settings syntax
// against the variable registry; the files whose readers the game does
// not have yet (".points", ".start", ".qualstart", the zones, ".map", the
// camera sets, ".sun", ".instances", the skid pan) through the layout
// readers of track_records.h.
//
// It checks that:
// - the spline is a closed lap of 2.5 to 4.5 km that never crosses itself,
//   turns no tighter than 20 m, climbs no steeper than 6%, and has turns
//   and splits;
// - every road point (each corner of a road triangle) is bracketed by a
//   spline segment and lies on the road's width of it;
// - a downward ray at every sample centre hits road within 0.5 m;
// - the ground has no hole: a downward ray at every point of a 1 m lattice
//   over the circuit hits something;
// - every grid slot and the qualifying start stand on the road, the pit
//   lane's line runs over pit lane inside its slow-down zone, and no reset
//   box holds a spline sample, a grid slot or the pit lane;
// - a lap at computer riders' speeds (the curve table of ".aiparams" over
//   the spline's own curvature, braking and accelerating between corners)
//   takes well over the 30 s under which the lap timer flags a lap;
// - every key of every settings file is a registered variable within its
//   range;
// - every other file holds exactly what its counts say, its sections
//   cover the lap once, and its cameras, objects and sun are sound.
#pragma once

#include <string>
#include <vector>

namespace Circuit {

// A lap must take at least this long at computer riders' speeds.
constexpr double kMinLapSeconds = 36;

struct LintResult {
    std::vector<std::string> failures;  // "file: what"
    double lapSeconds = 0;
    int samples = 0;
    int triangles = 0;
    bool Passed() const { return failures.empty(); }
};

// Lints "tracks/<name>/" of the data folder through the file system, which
// must be started (FileSystem::Start) on the program folder. The training
// track's skid pan files are checked when skidPan is set. Loads into a
// memory level of its own and leaves the spline and the registry as it
// found them.
LintResult LintCircuit(const std::string& name, bool skidPan);

// The lap time at computer riders' speeds over the loaded spline, with the
// curve table (miles per hour at curvatures 0 .. maxCurve).
double LapSecondsAtAiSpeeds(const std::vector<double>& table, double maxCurve);

}  // namespace Circuit
