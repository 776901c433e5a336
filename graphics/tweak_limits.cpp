/*
 * Intersects a variable's allowed range or mask with a hardware limit and then moves its value
 * back inside.
 */
#include "graphics/tweak_limits.h"

#include <algorithm>

namespace Limits {

void Narrow(TweakInt& var, i32 lo, i32 hi) {
    var.min = std::max(var.min, lo);
    var.max = std::min(var.max, hi);
    var.value = var.Clamp(var.value);
}

void Forbid(TweakEnum& var, u32 value) {
    // Shifting a 32-bit one by 32 or more is undefined, so such values leave both masks alone.
    if (value < 32) {
        var.mask &= ~(1u << value);
        var.limit &= ~(1u << value);
    }
    var.index = var.FirstAllowedFrom(var.index);
}

void Narrow(const char* path, i32 lo, i32 hi) {
    if (auto* var = dynamic_cast<TweakInt*>(TweakRegistry::Find(path))) Narrow(*var, lo, hi);
}

void Forbid(const char* path, u32 value) {
    if (auto* var = dynamic_cast<TweakEnum*>(TweakRegistry::Find(path))) Forbid(*var, value);
}

}  // namespace Limits
