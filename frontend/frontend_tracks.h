// The circuits' outlines the frontend draws: one per circuit of the circuit
// table, read from the circuits' racing splines (every fifth sample) each
// time the frontend mode starts, into its memory level.
#pragma once

#include "core/types.h"

struct TrackOutline;

namespace FrontendTracks {

// Reads the seventeen outlines. A spline that cannot be opened ends the
// game through the read-error path; one with too few samples leaves its
// circuit without an outline.
void LoadOutlines();
// Every outline forgotten (the mode's memory is going; tests).
void Forget();
// Reads one circuit's outline into outline through the path prefix (the
// mount and its qualifiers); false when refused (TrackOutline::LoadCircuit).
bool LoadOne(const char* identifier, TrackOutline& outline, const char* prefix = "(nocopy)|", u8 openFlags = 0);
// The circuit's outline; null outside 0..16 or when it was refused.
const TrackOutline* Outline(i32 circuit);

}  // namespace FrontendTracks
