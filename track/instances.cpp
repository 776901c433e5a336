#include "track/instances.h"

#include <cstdio>
#include <cstring>

#include "core/shell/log.h"
#include "core/tweak/tweak_kinds.h"
#include "track/instance_vars.h"
#include "track/track.h"
#include "track/circuit_table.h"

namespace Instances {

void Load() {
    if (std::strcmp(InstanceVars::fileName.Get(), InstanceVars::kNoInstances) == 0) return;
    // An empty name is the circuit's own file.
    if (!InstanceVars::fileName.Get()[0] && Track::current && Track::current->row) {
        const char* id = Track::current->row->identifier;
        char path[256];
        std::snprintf(path, sizeof path, "tracks/%s/%s.instances", id, id);
        InstanceVars::fileName.Set(path);
    }
    Log::Printf("Instances: %s (not placed yet)\n", InstanceVars::fileName.Get());
}

void ResetAll() {}

void Nop() {}

void DrawAll(const TrackView&) {}

}  // namespace Instances
