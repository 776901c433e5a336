// The render cheats' switches for tests: the visual-cheat code registers
// them in the game; a test takes the one registered already (or another
// test's stand-in), else makes a stand-in kept for the program.
#pragma once

#include "core/tweak/tweak_kinds.h"
#include "core/tweak/tweak_var.h"

namespace GfxTest {

inline TweakEnum& CheatSwitch(const char* path) {
    if (auto* var = dynamic_cast<TweakEnum*>(TweakRegistry::Find(path))) return *var;
    return *new TweakBool(path, false);
}

inline void SetCheat(TweakEnum& cheat, bool on) { cheat.Set(on ? 1u : 0u); }

}  // namespace GfxTest
