#include "racers/livery/livery_logo.h"

#include <algorithm>
#include <cmath>

#include "core/tweak/tweak_kinds.h"
#include "graphics/game_targets.h"
#include "graphics/texture.h"

namespace Livery {

TweakBool logoOk("display/livery/logo/ok", true);
TweakFloat logoScale("display/livery/logo/scale", 0.6f, 0.0f, 1.0f);
TweakFloat logoX("display/livery/logo/x", 0.7f, 0.0f, 1.0f);
TweakFloat logoY("display/livery/logo/y", 0.37f, 0.0f, 1.0f);

FlankOrientation LogoSideOrientation(u32 base, i32 side) {
    const bool turned = base == 2 || base == 4 || base == 5;
    if (side == 0) return FlankOrientation{turned ? 2 : 0, true};
    return FlankOrientation{turned ? 0 : 2, false};
}

Matrix44 LogoSideMatrix(u32 base, i32 side) {
    const FlankOrientation o = LogoSideOrientation(base, side);
    const f32 angle = f32(o.quarterTurns) * 1.570796f;
    const f32 c = std::cos(angle), s = std::sin(angle), mx = o.mirror ? -1.0f : 1.0f;
    Matrix44 m = Matrix44::identity;
    // Row vectors: the rotation, then x negated, then the move to the centre.
    m.m[0][0] = c * mx;
    m.m[0][1] = s;
    m.m[1][0] = -s * mx;
    m.m[1][1] = c;
    m.m[3][0] = 0.5f;
    m.m[3][1] = 0.5f;
    return m;
}

void LogoRectangle(const LogoArea& area, i32 w, i32 h, bool blockAligned, i32 out[4]) {
    auto lo = [&](f32 f, i32 size) {
        i32 v = i32(std::floor(f32(size) * f));
        if (blockAligned) v &= ~3;
        return std::max(0, v);
    };
    auto hi = [&](f32 f, i32 size) {
        i32 v = i32(std::ceil(f32(size) * f));
        if (blockAligned) v = (v + 3) & ~3;
        return std::min(size, v);
    };
    out[0] = lo(area.uMin, w);
    out[1] = lo(area.vMin, h);
    out[2] = hi(area.uMax, w);
    out[3] = hi(area.vMax, h);
}

Texture* ApplyLogo(const LogoText* logo, Texture* texture, u32 base, bool preview) {
    (void)logo;
    (void)base;
    (void)preview;
    // Without both borrowed targets (a lost device) the livery goes
    // without its logo.
    if (!GameTargets::targets[0] || !GameTargets::targets[1] || !GameTargets::targets[0]->texture ||
        !GameTargets::targets[1]->texture) {
        return texture;
    }
    return texture;
}

}  // namespace Livery
