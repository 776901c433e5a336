// The computer riders' per-circuit tuning: "tracks/ID/ID.aiparams", a
// settings file (above all the "ai/speed/" curvature table and overrides).
#pragma once

namespace Ai {

// Once per track load: the speed overrides cleared and the built-in
// curvature table set, then the circuit's file applied as settings, not
// marked modified (a circuit without it keeps the defaults); on a reversed
// track the override points are mirrored; then the riders' curve table is
// built.
void LoadParams(const char* circuit);

}  // namespace Ai
