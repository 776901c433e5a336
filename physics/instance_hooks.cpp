/*
 * Keeps a fixed table of callbacks for contacts; clearing it resets only the count, and later
 * additions overwrite the old entries.
 */
#include "physics/instance_hooks.h"

namespace Instances {

namespace instance_hooks {

struct Entry {
    Hook hook;
    void* argument;
};

Entry g_hooks[kMaxHooks];
int g_count = 0;

}  // namespace instance_hooks

bool AddHook(Hook hook, void* argument) {
    if (instance_hooks::g_count >= kMaxHooks) return false;
    instance_hooks::g_hooks[instance_hooks::g_count++] = {hook, argument};
    return true;
}

void ClearHooks() { instance_hooks::g_count = 0; }

void CallHooks(Contact* contact) {
    // The count is read again on each pass, so a hook added by another hook runs too.
    for (int i = 0; i < instance_hooks::g_count; ++i) {
        instance_hooks::g_hooks[i].hook(contact, instance_hooks::g_hooks[i].argument);
    }
}

}  // namespace Instances
