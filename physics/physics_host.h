// What the physics world reads of the race around it: two switches. They
// are functions, so that the physics runs and is tested before (and
// without) the race: a test installs its own.
#pragma once

namespace PhysicsHost {

struct Switches {
    // "game/no_collisions": bodies meet the static world only.
    bool (*noCollisions)();
    // "cheats/render/turbo": sub-steps are lengthened by
    // "cheats/turbo_amount".
    bool (*turbo)();
};

// By default both read the race's settings by name (off while no such
// setting is registered).
extern Switches switches;
// Restores the defaults.
void UseRaceSettings();

}  // namespace PhysicsHost
