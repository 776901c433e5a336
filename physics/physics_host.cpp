#include "physics/physics_host.h"

#include "core/tweak/owned_tweak.h"

namespace {

// Switches that the race owns; off until it registers them.
bool NoCollisionsSetting() {
    static NamedSwitch setting("game/no_collisions");
    return setting.On();
}

bool TurboCheat() {
    static NamedSwitch cheat("cheats/render/turbo");
    return cheat.On();
}

}  // namespace

namespace PhysicsHost {

Switches switches = {&NoCollisionsSetting, &TurboCheat};

void UseRaceSettings() { switches = {&NoCollisionsSetting, &TurboCheat}; }

}  // namespace PhysicsHost
