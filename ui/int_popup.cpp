// The value pop-up: the item's description over a bar of its range; left
// and right step the value, confirm keeps it, back puts the first one back.
#include <cmath>

#include "core/text/text_ids.h"
#include "core/tweak/tweak_kinds.h"
#include "ui/button_prompts.h"
#include "ui/draw_2d.h"
#include "ui/popup_frame.h"
#include "ui/popups.h"
#include "ui/safe_area.h"
#include "ui/screen_stack.h"
#include "ui/text_draw.h"
#include "ui/ui_services.h"
#include "ui/value_bar.h"
#include "ui/value_items.h"

namespace {

TweakFloat g_ipMaxStepWidth("ui/int_popup/value_max_step_width", 0.03f, 0.0f, 0.3f);
TweakFloat g_ipValueXGap("ui/int_popup/value_xgap", 0.03f, 0.0f, 0.3f);
TweakFloat g_ipValueY("ui/int_popup/value_y", 0.07f, 0.0f, 0.3f);
TweakFloat g_ipValueHeight("ui/int_popup/value_height", 0.0352f, 0.0f, 0.1f);
TweakFloat g_ipDescSize("ui/int_popup/desc_size", 15.0f, 0.0f, 25.0f);
TweakFloat g_ipDescWidth("ui/int_popup/desc_width", 0.7f, 0.0f, 1.0f);
TweakFloat g_ipDescYGap("ui/int_popup/desc_ygap", 0.015f, 0.0f, 0.1f);

// The window's sides inside the safe area, and its bottom's gap above it.
constexpr f32 kWindowXGap = 0.15f;
constexpr f32 kWindowBottomGap = 0.0391f;
// Room under the bar for the prompt bar's line.
constexpr f32 kBarToPrompts = 0.02f;

// Show stores this pointer and the popup goes back to it on each input and frame, so the item must
// outlive the showing.
IntValueItem* ItemOf(const ScreenParams& p) { return p.Pointer<IntValueItem>(IntPopup::kItem); }

}  // namespace

IntPopup::IntPopup() : PopupScreen("IntPopup", 3, kPausesRace) {}

IntPopup& IntPopup::Get() {
    static IntPopup popup;
    return popup;
}

void IntPopup::Show(IntValueItem* item, ScreenCallback callback) {
    if (!item || !item->value) return;
    ScreenParams p;
    p.SetPointer(kItem, item);
    ScreenStack::ShowScreen(&Get(), callback, p, -1, ScreenStack::kDefaultLayer, false);
}

// The number of whole steps in the range, held to 1..1000: 0 to 10 in steps of 3 gives 3 cells.
// The subtraction is done in 64 bits because the span between two i32 values can overflow 32.
i32 IntPopup::Cells(const IntValueItem& item) {
    const i32 step = item.step > 0 ? item.step : 1;
    const i64 cells = (i64(item.maximum) - item.minimum) / step;
    return cells < 1 ? 1 : (cells > 1000 ? 1000 : i32(cells));
}

// Keeps the value as it was on opening; Input reads it again when back is pressed.
void IntPopup::Enter(ScreenParams& params) {
    IntValueItem* item = ItemOf(params);
    if (!item || !item->value) return;
    params.SetInt(kFirstValue, *item->value);
}

// The item's value changes at once with each step, so confirm only has to close, while back must
// write the first value over it. Confirm is tested first and wins if both bits are set. Left and
// right return kNotHandled even when they moved the value.
i32 IntPopup::Input(ScreenParams& params, u32 event) {
    IntValueItem* item = ItemOf(params);
    if (!item || !item->value) return ScreenResult::kNotHandled;
    i32& value = *item->value;
    if (event & ScreenEvent::kConfirm) {
        ScreenStack::CloseClass(this);
        return 0;
    }
    if (event & ScreenEvent::kBack) {
        const i32 first = params.Int(kFirstValue);
        // onChange hears of the restored value too, but not when nothing changed.
        if (value != first) {
            value = first;
            if (item->onChange) item->onChange(item, value);
        }
        ScreenStack::CloseClass(this);
        return ScreenResult::kBack;
    }
    const i32 step = item->step > 0 ? item->step : 1;
    // 64 bits keep a step near the i32 limits from wrapping before the clamp. With value 9, step 3
    // and maximum 10, right gives 12 and is cut to 10.
    i64 next = value;
    if (event & ScreenEvent::kRight) next += step;
    if (event & ScreenEvent::kLeft) next -= step;
    if (next > item->maximum) next = item->maximum;
    if (next < item->minimum) next = item->minimum;
    // A press against an end leaves the value alone, so it plays no cue and calls no onChange.
    if (i32(next) != value) {
        value = i32(next);
        UiCue::Play(UiCue::kCursorMoved);
        if (item->onChange) item->onChange(item, value);
    }
    return ScreenResult::kNotHandled;
}

void IntPopup::Draw(ScreenParams& params, f32 transition, bool) {
    const IntValueItem* item = ItemOf(params);
    if (!item || !item->value) return;
    // A transition of 0 shows the popup in full, and either -1 or 1 hides it.
    const f32 alpha = 1.0f - std::fabs(transition);
    Vec2 safeMin, safeMax;
    UiSafeArea::Get(safeMin, safeMax, false);
    windowMin.x = safeMin.x + kWindowXGap;
    windowMax.x = safeMax.x - kWindowXGap;
    windowMax.y = safeMax.y - kWindowBottomGap;
    const f32 width = windowMax.x - windowMin.x;
    const f32 descWidth = g_ipDescWidth.Get() * width;
    i32 lines = 0;
    const char* description = item->Description();
    const f32 descHeight = Popup::DescriptionHeight(description, g_ipDescSize.Get(), descWidth, &lines);
    // The window grows upwards from the button bar: the default tweaks and kBarToPrompts add
    // 0.1402 to the description's height.
    const f32 content = g_ipDescYGap.Get() + descHeight + g_ipValueY.Get() + g_ipValueHeight.Get() + kBarToPrompts;
    windowMin.y = Popup::ButtonBarTop() - content;
    Popup::DrawFrame(windowMin, windowMax, alpha, 0);

    // The factor is shared drawing state, so it is saved here and put back on the last line; a
    // return in between would leave it faded. A transition beyond 1 counts as alpha 0.
    const f32 saved = Ui2D::alphaFactor;
    Ui2D::alphaFactor = saved * (alpha > 0.0f ? alpha : 0.0f);
    const f32 descTop = windowMin.y + g_ipDescYGap.Get();
    const f32 centre = (windowMin.x + windowMax.x) / 2.0f;
    const i32 cells = Cells(*item);
    const i32 step = item->step > 0 ? item->step : 1;
    const i32 shown = i32((i64(*item->value) - item->minimum) / step);
    // Short ranges get a short bar: 10 cells at the default 0.03 take 0.3, while 100 would ask for
    // 3.0 and are cut to the window less a gap on both sides.
    f32 barWidth = f32(cells) * g_ipMaxStepWidth.Get();
    if (barWidth > width - 2.0f * g_ipValueXGap.Get()) barWidth = width - 2.0f * g_ipValueXGap.Get();
    barMin = {centre - barWidth / 2.0f, descTop + descHeight + g_ipValueY.Get()};
    barMax = {centre + barWidth / 2.0f, barMin.y + g_ipValueHeight.Get()};
    // The description's box reaches the bar: a wrapped layout keeps a line's
    // room below its last line.
    UiText::Draw(Vec2{centre - descWidth / 2.0f, descTop}, Vec2{centre + descWidth / 2.0f, barMin.y},
                 TextStyle::Sized(g_ipDescSize.Get(), Colours::white), description, Popup::DescriptionFlags(lines));
    ValueBar::Draw(barMin, barMax, shown, shown, cells, 0);

    const f32 gap = 0.01f;
    ButtonPrompts::SetArea(ButtonPrompts::StandardLineY(), windowMin.x + gap, windowMax.x - gap, 1.0f);
    ButtonPrompts::Add(Text::Lookup(TextIds::kPromptChange), 'l', 0.0f);
    ButtonPrompts::Add(Text::Lookup(TextIds::kPromptSelect), 'A', 0.0f);
    ButtonPrompts::Add(Text::Lookup(TextIds::kPromptBack), 'B', 0.0f);
    ButtonPrompts::Draw();
    Ui2D::alphaFactor = saved;
}
