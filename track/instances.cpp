#include "track/instances.h"

#include "core/shell/log.h"
#include "core/tweak/tweak_kinds.h"
#include "track/instance_vars.h"

namespace Instances {

void Load() { Log::Printf("Instances: %s (not placed yet)\n", InstanceVars::fileName.Get()); }

void ResetAll() {}

void Nop() {}

void DrawAll(const TrackView&) {}

}  // namespace Instances
