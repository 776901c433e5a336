// The drawing files joined to the circuit generator's batch: before the
// circuits are made, the files all circuits share are written (and, with
// the lint on, linted) and the shared bytes encoded; then each circuit
// gets its drawing files, their lint and their pictures through the
// batch's hooks.
#pragma once

#include <string>

#include "tools/circuit/circuit_batch.h"

namespace TrackRender {

// False with why when the shared files cannot be written or fail their
// lint (options->lint says whether to lint).
bool JoinBatch(const std::string& dataFolder, Circuit::BatchOptions* options, std::string* why);

}  // namespace TrackRender
