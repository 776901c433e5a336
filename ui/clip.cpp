/*
 * Cuts a rectangle to a clip rectangle one axis at a time, moving the texture coordinates in
 * proportion so that the picture is cropped and not squeezed.
 */
#include "ui/clip.h"

#include "ui/safe_area.h"

namespace UiClip {

namespace {

// One axis: lo..hi (with texture coordinates tlo..thi) against the clip
// edges cmin and cmax, each applied only strictly inside smin..smax.
bool ClipRectAxis(f32& lo, f32& hi, f32& tlo, f32& thi, f32 cmin, f32 cmax, f32 smin, f32 smax) {
    const bool applyMin = cmin > smin && cmin < smax;
    const bool applyMax = cmax > smin && cmax < smax;
    if (applyMin && hi <= cmin) return false;
    if (applyMax && lo >= cmax) return false;
    const f32 size = hi - lo;
    const f32 tsize = thi - tlo;
    f32 newLo = lo, newHi = hi, newTlo = tlo, newThi = thi;
    // A zero size skips the cut and so the division by it. For lo 0.2, hi 0.6 and cmin 0.3 with
    // texture 0 to 1, a quarter is cut and tlo becomes 0.25.
    if (applyMin && lo < cmin && size > 0.0f) {
        newTlo = tlo + tsize * ((cmin - lo) / size);
        newLo = cmin;
    }
    if (applyMax && hi > cmax && size > 0.0f) {
        newThi = thi - tsize * ((hi - cmax) / size);
        newHi = cmax;
    }
    lo = newLo;
    hi = newHi;
    tlo = newTlo;
    thi = newThi;
    return true;
}

}  // namespace

bool TexturedRect(Vec2& min, Vec2& max, Vec2& uvMin, Vec2& uvMax, const Vec2& clipMin, const Vec2& clipMax) {
    Vec2 screenMin, screenMax;
    UiSafeArea::Get43(screenMin, screenMax, true);
    if (!ClipRectAxis(min.x, max.x, uvMin.x, uvMax.x, clipMin.x, clipMax.x, screenMin.x, screenMax.x)) return false;
    // The x values may already be cut when this axis fails, so after false the rectangle can be
    // half changed.
    return ClipRectAxis(min.y, max.y, uvMin.y, uvMax.y, clipMin.y, clipMax.y, screenMin.y, screenMax.y);
}

bool Rect(Vec2& min, Vec2& max, const Vec2& clipMin, const Vec2& clipMax) {
    Vec2 uvMin{0.0f, 0.0f}, uvMax{1.0f, 1.0f};
    return TexturedRect(min, max, uvMin, uvMax, clipMin, clipMax);
}

}  // namespace UiClip
