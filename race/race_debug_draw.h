// The race's debug drawing over each view, by its switches (all off by
// default):
//   "display/spline/draw"              the spline's centre line
//   "display/spline/draw_track_edges"  the track's edges
//   "display/spline/draw_racing_line"  the racing line
//   "display/ai/path_taken"            each bike's path over the last 20 seconds
//   "display/ai/target_pos"            where a computer rider steers
//   "display/ai/obstacles"             which bikes a computer rider watches
//   "display/race_positions"           each bike's race position over it
// The computer rider shown is the camera's target when it is one, else the
// race's first computer bike. "display/starts/draw" is the track's own.
#pragma once

struct Camera;
struct TrackView;

namespace RaceDebugDraw {

// After the track's passes, before the shadows and bikes. A bike's path
// starts again when the race clock goes back (a restart).
void DrawView(const TrackView& view, const Camera& camera);

}  // namespace RaceDebugDraw
