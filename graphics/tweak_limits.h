// The two ways a capability limit narrows a tweak variable. Limits never
// switch a feature on and are never undone: they raise a minimum, lower a
// maximum or take a value out of the allowed mask, so that neither the
// settings file nor the console can choose what the hardware lacks later.
#pragma once

#include "core/tweak/tweak_kinds.h"

namespace Limits {

// Minimum becomes max(minimum, lo), maximum min(maximum, hi); the value is
// clamped into the new range.
void Narrow(TweakInt& var, i32 lo, i32 hi);
// Clears value's bit in the allowed mask (bit 1 is "true" for a switch), then
// moves the variable to the first allowed value at or after its own.
void Forbid(TweakEnum& var, u32 value);

// The same for variables other subsystems own, found by path; a path nobody
// registered (or of another kind) is skipped.
void Narrow(const char* path, i32 lo, i32 hi);
void Forbid(const char* path, u32 value);

}  // namespace Limits
