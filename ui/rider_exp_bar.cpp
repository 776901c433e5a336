/*
 * Lays out and draws rows of labelled bars. Draw asks BarRect for each bar, and both take a row's
 * top from the same label style and line height, so another caller of BarRect gets exactly the
 * rectangle that Draw fills. Tweak values are read on each call, so a changed setting moves the
 * panel at the next draw.
 */
#include "ui/rider_exp_bar.h"

#include "core/tweak/tweak_kinds.h"
#include "ui/text_draw.h"
#include "ui/text_style.h"
#include "ui/value_bar.h"

namespace RiderExpBar {

namespace {

TweakFloat g_rxBarX("ui/rider_exp/exp_barx", 0.1724f, 0.0f, 0.2f);
TweakFloat g_rxBarY("ui/rider_exp/exp_bary", 0.0076f, 0.0f, 0.1f);
TweakFloat g_rxBarWidth("ui/rider_exp/exp_barwidth", 0.2349f, 0.0f, 1.0f);
TweakFloat g_rxBarHeight("ui/rider_exp/exp_barheight", 0.0147f, 0.0f, 0.1f);
TweakFloat g_rxFontSize("ui/rider_exp/exp_bar_fontsize", 14.0f, 10.0f, 20.0f);

i32 g_rxStep = 0;

TextStyle LabelStyle(f32 scale) { return TextStyle::Sized(g_rxFontSize.Get() * scale, Colours::white); }

}  // namespace

void BarRect(const Vec2& position, f32 scale, i32 row, Vec2* min, Vec2* max) {
    const f32 y = position.y + f32(row) * TextStyle::LineHeight(LabelStyle(scale));
    min->x = position.x + g_rxBarX.Get() * scale;
    // With default tweaks, position 0,0 and scale 1, row 0's bar spans x 0.1724..0.4073 and y
    // 0.0076..0.0223.
    min->y = y + g_rxBarY.Get() * scale;
    max->x = min->x + g_rxBarWidth.Get() * scale;
    max->y = min->y + g_rxBarHeight.Get() * scale;
}

void Draw(const Vec2& position, const Statistics& rider, f32 scale) {
    const TextStyle style = LabelStyle(scale);
    for (i32 i = 0; i < kStatistics; ++i) {
        const char* label = Text::Lookup(rider.labels[i]);
        const f32 y = position.y + f32(i) * TextStyle::LineHeight(style);
        if (label) UiText::DrawLine(Vec2{position.x, y}, style, label, 0);
        Vec2 min, max;
        BarRect(position, scale, i, &min, &max);
        ValueBar::Draw(min, max, rider.current[i], rider.potential[i], kTotal, 0);
    }
}

i32 NextStep() {
    // The wrap happens after kSteps has been returned: 19 gives 20, then 20 gives 0.
    g_rxStep = g_rxStep >= kSteps ? 0 : g_rxStep + 1;
    return g_rxStep;
}

}  // namespace RiderExpBar
