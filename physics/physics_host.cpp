#include "physics/physics_host.h"

#include "core/tweak/tweak_kinds.h"
#include "core/tweak/tweak_var.h"

namespace {

// A switch that another subsystem owns, found by name and looked up again
// only when the registry changes.
class NamedSwitch {
public:
    explicit NamedSwitch(const char* path) : path_(path) {}
    bool On() {
        if (TweakRegistry::Count() != count_) {
            count_ = TweakRegistry::Count();
            var_ = dynamic_cast<TweakEnum*>(TweakRegistry::Find(path_));
        }
        return var_ && var_->index != 0;
    }

private:
    const char* path_;
    u32 count_ = 0xFFFFFFFFu;
    TweakEnum* var_ = nullptr;
};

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
