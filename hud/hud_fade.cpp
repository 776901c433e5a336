#include "hud/hud_fade.h"

#include "core/tweak/tweak_kinds.h"

namespace HudFade {

namespace hud_fade {
TweakFloat g_rate("overlays/fade_rate", 0.1f, 0.0f, 1.0f);
f32 g_level = 1.0f;
}  // namespace hud_fade
using namespace hud_fade;

f32 Level() { return g_level; }

void Set(f32 level) {
    // Ten steps of 0.1 leave a float crumb: the ends are snapped.
    constexpr f32 kSnap = 1e-4f;
    g_level = level < kSnap ? 0.0f : level > 1.0f - kSnap ? 1.0f : level;
}

void Step(bool rise) { Set(rise ? g_level + g_rate.Get() : g_level - g_rate.Get()); }

}  // namespace HudFade
