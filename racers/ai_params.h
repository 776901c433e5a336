// The computer riders' per-circuit tuning: "tracks/ID/ID.aiparams", a
// settings file (above all the "ai/speed/" curvature table and overrides).
#pragma once

namespace Ai {

// Applies the circuit's file as settings, not marked modified; a circuit
// without it keeps the variables as they are.
void LoadParams(const char* circuit);

}  // namespace Ai
