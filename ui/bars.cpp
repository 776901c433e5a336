/*
 * Moves the top and bottom menu bars between a layout with bars and one without. Init sets the
 * start values, and each Update steps a shared blend towards the layout noBarsMode asks for, eases
 * it and writes the mix into the working variables. Those six are therefore overwritten on every
 * Update; a lasting change belongs in the "ui/1" or "ui/2" values.
 */
#include "ui/bars.h"

#include "ui/safe_area.h"

namespace UiBars {

// Registered with default 0; Init gives them their start-up values. The
// drawn top of the bottom bar shares the path of the first: a setting by
// that path reaches only the one registered first.
TweakFloat topBarYTop("ui/topbarytop", 0.0f, 0.0f, 1.0f);
TweakFloat topBarYBottom("ui/topbarybottom", 0.0f, 0.0f, 1.0f);
TweakFloat topBarWhiteHeight("ui/topbarwhiteheight", 0.0f, 0.0f, 1.0f);
TweakFloat bottomBarYTop("ui/bottombarytop", 0.0f, 0.0f, 1.0f);
TweakFloat bottomBarDrawYTop("ui/bottombarytop", 0.0f, 0.0f, 1.0f);
TweakFloat bottomBarYBottom("ui/bottombarybottom", 0.0f, 0.0f, 1.0f);
TweakFloat titleBarFadeWidth("ui/titlebarfadewidth", 0.0f, 0.0f, 0.3f);
TweakFloat titleClipX("ui/titleclipx", 0.0f, 0.0f, 0.8f);
TweakFloat subtitleClipX("ui/subtitleclipx", 0.0f, 0.0f, 0.8f);
TweakFloat xArrowPos("ui/xarrowpos", 0.0f, 0.0f, 1.0f);
TweakFloat yArrowGap("ui/yarrowgap", 0.0f, 0.0f, 0.1f);
TweakBool noBarsMode("ui/nobarsmode", false);
TweakFloat barsFadeSpeed("ui/barsfadespeed", 0.0333f, 0.0f, 1.0f);
f32 fadeBoxSize = 0.0f;

namespace {

// Layout 2 (bars shown) and layout 1 (no bars).
TweakFloat g_barsTopYTop("ui/2/topbarytop", 0.12f, 0.0f, 1.0f);
TweakFloat g_barsTopYBottom("ui/2/topbarybottom", 0.194f, 0.0f, 1.0f);
TweakFloat g_barsBottomYTop("ui/2/bottombarytop", 0.634f, 0.0f, 1.0f);
TweakFloat g_barsBottomDrawYTop("ui/2/bottombardrawytop", 0.634f, 0.0f, 1.0f);
TweakFloat g_barsBottomDrawYBottom("ui/2/bottombardrawybottom", 0.694f, 0.0f, 1.0f);
TweakFloat g_barsWhiteHeight("ui/2/topbarwhiteheight", 0.03f, 0.0f, 1.0f);
TweakFloat g_plainTopYTop("ui/1/topbarytop", 0.0f, 0.0f, 1.0f);
TweakFloat g_plainTopYBottom("ui/1/topbarybottom", 0.044f, 0.0f, 1.0f);
TweakFloat g_plainBottomYTop("ui/1/bottombarytop", 0.484f, 0.0f, 1.0f);
TweakFloat g_plainBottomDrawYTop("ui/1/bottombardrawytop", 0.69f, 0.0f, 1.0f);
TweakFloat g_plainBottomDrawYBottom("ui/1/bottombardrawybottom", 0.75f, 0.0f, 1.0f);
TweakFloat g_plainWhiteHeight("ui/1/topbarwhiteheight", 0.0f, 0.0f, 1.0f);

// The linear progress, where 0 is the layout with bars and 1 the one without; the eased value is
// derived from it.
f32 g_barsBlend = 0.0f;
f32 g_barsEased = 0.0f;

// Holds references, so Update reads the current tweak values and writes straight into the working
// ones.
struct BlendedBarVar {
    TweakFloat& working;
    TweakFloat& withBars;
    TweakFloat& withoutBars;
};
// The order in a row matters: working value, with bars, without bars. Swapping the last two would
// reverse the movement for that value.
const BlendedBarVar kBlendedBarVars[] = {
    {topBarYTop, g_barsTopYTop, g_plainTopYTop},
    {topBarYBottom, g_barsTopYBottom, g_plainTopYBottom},
    {topBarWhiteHeight, g_barsWhiteHeight, g_plainWhiteHeight},
    {bottomBarYTop, g_barsBottomYTop, g_plainBottomYTop},
    {bottomBarDrawYTop, g_barsBottomDrawYTop, g_plainBottomDrawYTop},
    {bottomBarYBottom, g_barsBottomDrawYBottom, g_plainBottomDrawYBottom},
};

}  // namespace

f32 Blend() { return g_barsBlend; }
f32 Eased() { return g_barsEased; }

void Init() {
    // These six equal the "ui/2" defaults, so the first Update with a blend of 0 does not make the
    // bars jump. The values from titleBarFadeWidth on are not touched by Update.
    topBarYTop.Set(0.12f);
    topBarYBottom.Set(0.194f);
    topBarWhiteHeight.Set(0.03f);
    bottomBarYTop.Set(0.634f);
    bottomBarDrawYTop.Set(0.634f);
    bottomBarYBottom.Set(0.694f);
    titleBarFadeWidth.Set(0.11f);
    titleClipX.Set(0.73f);
    subtitleClipX.Set(0.7467f);
    xArrowPos.Set(0.5f);
    yArrowGap.Set(0.016f);
    UiSafeArea::border = 0.034f;
    fadeBoxSize = 0.115f;
    g_barsBlend = 0.0f;
    g_barsEased = 0.0f;
}

// The step is per call, not per second: at 0.0333 a full change takes about 30 calls. Instant goes
// straight to the end. Switching the mode midway turns back from the current blend.
void Update(bool instant) {
    const f32 speed = barsFadeSpeed.Get();
    if (noBarsMode.Get()) {
        g_barsBlend = g_barsBlend < 1.0f && !instant ? g_barsBlend + speed : 1.0f;
    } else {
        g_barsBlend = g_barsBlend > 0.0f && !instant ? g_barsBlend - speed : 0.0f;
    }
    const f32 t = g_barsBlend;
    // Slow at both ends: 0.25 gives 0.125 and 0.75 gives 0.875. The two halves meet at 0.5.
    g_barsEased = t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
    for (const BlendedBarVar& bar : kBlendedBarVars) {
        // Halfway, bottomBarYTop is 0.634 * 0.5 + 0.484 * 0.5 = 0.559 with the default layouts.
        bar.working.Set(bar.withBars.Get() * (1.0f - g_barsEased) + bar.withoutBars.Get() * g_barsEased);
    }
}

}  // namespace UiBars
