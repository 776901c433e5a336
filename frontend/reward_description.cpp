/*
 * Fits a stack of texts into a box and draws it. Draw asks FitSize for the largest allowed size,
 * lays the texts out once more at that size and renders them from the shared g_layouts.
 * BlockHeight does the layout as well as the measuring, so its last call decides what those
 * layouts hold.
 */
#include "frontend/reward_description.h"

#include <algorithm>

#include "core/tweak/tweak_kinds.h"
#include "ui/colour.h"
#include "ui/draw_2d.h"
#include "ui/safe_area.h"
#include "ui/shapes.h"
#include "ui/text_draw.h"
#include "ui/text_layout.h"
#include "ui/text_style.h"

namespace reward_description {

TweakFloat g_x("frontend/unlockablelist/x", 0.63f, 0.0f, 1.0f);
TweakFloat g_maxHeight("frontend/unlockablelist/max_height", 0.42f, 0.0f, 0.75f);
TweakFloat g_yGap("frontend/unlockablelist/ygap", 0.02f, 0.0f, 0.1f);
TweakFloat g_barOff("frontend/unlockablelist/bar_off", 0.0085f, 0.0f, 0.1f);
TweakFloat g_barHeight("frontend/unlockablelist/bar_height", 0.0024f, 0.0f, 0.1f);
TweakInt g_fontSize("frontend/unlockablelist/font_size", 14, 1, 24);

constexpr f32 kMargin = 0.01f;
constexpr f32 kBoxAlpha = 0.5f;
// Tall enough that a layout never stops for the box before the text ends.
constexpr f32 kLayoutHeight = 100.0f;

// The block's height at a size: each text's wrapped lines, the gaps between.
f32 BlockHeight(UiTextLayout* layouts, const char* const* texts, i32 count, f32 width, i32 size) {
    const TextStyle style = TextStyle::Sized(f32(size), Colours::white);
    f32 height = 0.0f;
    for (i32 i = 0; i < count; ++i) {
        // A null text is laid out as an empty one, and its gap still counts: three texts have two
        // gaps.
        UiTextLayout::LayoutWrapped(layouts[i], texts[i] ? texts[i] : "", style, width, kLayoutHeight);
        height += TextStyle::LineHeight(style) * f32(layouts[i].lineCount);
        if (i + 1 < count) height += g_yGap.Get();
    }
    return height;
}

// One layout for each possible text; FitSize and Draw clamp their count so as not to run past the
// end.
UiTextLayout g_layouts[RewardDescription::kMostTexts];

}  // namespace reward_description

namespace RewardDescription {

f32 Left() { return reward_description::g_x.Get(); }

// Takes a margin off both sides: with x at 0.63 and a safe right edge of 0.95, 0.30 is left for
// the text.
f32 Width() { return std::max(0.0f, UiSafeArea::Right(false) - Left() - 2.0f * reward_description::kMargin); }

i32 FitSize(const char* const* texts, i32 count, f32 width) {
    namespace rd = reward_description;
    count = std::clamp(count, 0, kMostTexts);
    i32 size = rd::g_fontSize.Get();
    while (size > 1 && rd::BlockHeight(rd::g_layouts, texts, count, width, size) > rd::g_maxHeight.Get()) --size;
    // Size 1 is accepted even if the block is still too high.
    return std::max(size, 1);
}

void Draw(const char* const* texts, i32 count, f32 alpha) {
    namespace rd = reward_description;
    count = std::clamp(count, 0, kMostTexts);
    if (count == 0 || alpha <= 0.0f) return;
    const f32 width = Width();
    const i32 size = FitSize(texts, count, width);
    // Needed for the layouts as much as for the height: when FitSize shrinks the text down to 1,
    // its loop stops without laying out at that size.
    const f32 height = rd::BlockHeight(rd::g_layouts, texts, count, width, size);
    const f32 left = Left() + rd::kMargin;
    const f32 top = 0.5f * (UiSafeArea::Top() + UiSafeArea::Bottom()) - 0.5f * height;
    const f32 saved = Ui2D::alphaFactor;
    Ui2D::alphaFactor = saved * std::min(alpha, 1.0f);
    UiRect::Draw(Vec2{Left(), top - rd::kMargin}, Vec2{UiSafeArea::Right(false), top + height + rd::kMargin},
                 Colour{0, 0, 0, u8(255.0f * rd::kBoxAlpha)}, 0);
    const f32 lineHeight = TextStyle::LineHeight(TextStyle::Sized(f32(size), Colours::white));
    f32 y = top;
    for (i32 i = 0; i < count; ++i) {
        UiText::Render(rd::g_layouts[i], Vec2{left, y}, UiText::kShadow);
        y += lineHeight * f32(rd::g_layouts[i].lineCount);
        // These steps must add up as in BlockHeight, or the text would not match the box. The bar
        // lies within the gap and adds no height.
        if (i + 1 < count) {
            const f32 bar = y + rd::g_barOff.Get();
            UiRect::Draw(Vec2{left, bar}, Vec2{left + width, bar + rd::g_barHeight.Get()},
                         Colour{200, 200, 200, 200}, 0);
            y += rd::g_yGap.Get();
        }
    }
    Ui2D::alphaFactor = saved;
}

}  // namespace RewardDescription
