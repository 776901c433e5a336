// The save warning: a window that says a save is being written. It shows
// for five drawn frames before the save starts, so the player has seen it,
// and stays three seconds after.
#include <cmath>

#include "core/shell/perf_timer.h"
#include "core/text/text_ids.h"
#include "core/tweak/tweak_kinds.h"
#include "ui/alert_screen.h"
#include "ui/draw_2d.h"
#include "ui/popup_frame.h"
#include "ui/popups.h"
#include "ui/safe_area.h"
#include "ui/screen_stack.h"
#include "ui/text_draw.h"
#include "ui/text_layout.h"

namespace {

TweakFloat g_swXGap("ui/savewarning/xgap", 0.0355f, 0.0f, 0.3f);
TweakFloat g_swSafeYGap("ui/savewarning/safeygap", 0.0391f, 0.0f, 0.1f);
TweakFloat g_swTextXGap("ui/savewarning/textxgap", 0.01f, 0.0f, 0.3f);
TweakFloat g_swTextYGap("ui/savewarning/textygap", 0.0112f, 0.0f, 0.3f);
TweakFloat g_swTextFontSize("ui/savewarning/textfontsize", 16.8f, 10.0f, 25.0f);

constexpr f32 kSlack = 0.002f;

TextStyle WarningStyle() { return TextStyle::Sized(g_swTextFontSize.Get(), Colours::white); }

// The alert's words the warning uses.
enum Word : u32 { kFormat = 0, kSave = 4, kArgument = 5 };

}  // namespace

SaveWarning::SaveWarning() : PopupScreen("SaveWarning", 3, kPausesRace) {}

SaveWarning& SaveWarning::Get() {
    static SaveWarning warning;
    return warning;
}

void SaveWarning::Show(SaveFn save, std::uintptr_t argument) {
    Show(save, argument, Text::Lookup(TextIds::kSaveWarning));
}

void SaveWarning::Show(SaveFn save, std::uintptr_t argument, const char* text) {
    ScreenStack::AlertText message;
    message.format = text;
    const ScreenParams p =
        ScreenParams::BuildAlert(message, ScreenStack::AlertMenu{}, reinterpret_cast<std::uintptr_t>(save), argument);
    ScreenStack::ShowScreen(&Get(), nullptr, p, -1, ScreenStack::kDefaultLayer, true);
}

void SaveWarning::Enter(ScreenParams& params) {
    framesShown = 0;
    saved = false;
    savedAt = 0;
    // As wide as the safe area moved in by the gaps, as tall as its text
    // with the text's gaps (at most that area's height), in the middle.
    Vec2 safeMin, safeMax;
    UiSafeArea::Get(safeMin, safeMax, false);
    windowMin = {safeMin.x + g_swXGap.Get(), safeMin.y + g_swSafeYGap.Get()};
    windowMax = {safeMax.x - g_swXGap.Get(), safeMax.y - g_swSafeYGap.Get()};
    const f32 width = windowMax.x - windowMin.x - 2.0f * g_swTextXGap.Get();
    const f32 height = UiTextLayout::WrappedHeight(params.Pointer<const char>(kFormat), WarningStyle(), width) +
                       2.0f * g_swTextYGap.Get();
    if (height < windowMax.y - windowMin.y) {
        const f32 middle = (windowMin.y + windowMax.y) / 2.0f;
        windowMin.y = middle - height / 2.0f;
        windowMax.y = middle + height / 2.0f;
    }
}

i32 SaveWarning::Input(ScreenParams& params, u32) {
    if (framesShown < kFramesBeforeSave) return ScreenResult::kNotHandled;
    if (!saved) {
        saved = true;
        savedAt = PerfTimer::Milliseconds();
        if (const auto save = reinterpret_cast<SaveFn>(params.words[kSave])) save(params.words[kArgument]);
        return ScreenResult::kNotHandled;
    }
    if (PerfTimer::Milliseconds() - savedAt <= kShownAfterSaveMs) return 0;
    return ScreenResult::kCloseSilently;
}

void SaveWarning::Draw(ScreenParams& params, f32 transition, bool) {
    const f32 alpha = 1.0f - std::fabs(transition);
    Popup::DrawFrame(windowMin, windowMax, alpha, Popup::kNoButtonBar);
    if (transition == 0.0f) ++framesShown;
    const char* text = params.Pointer<const char>(kFormat);
    if (!text) return;
    const f32 savedAlpha = Ui2D::alphaFactor;
    Ui2D::alphaFactor = savedAlpha * (alpha > 0.0f ? alpha : 0.0f);
    // The text's box, a hair taller than its lines so that rounding keeps
    // every line.
    const Vec2 a{windowMin.x + g_swTextXGap.Get(), windowMin.y + g_swTextYGap.Get() - kSlack};
    const Vec2 b{windowMax.x - g_swTextXGap.Get(), windowMax.y - g_swTextYGap.Get() + kSlack};
    UiText::Draw(a, b, WarningStyle(), text, UiText::kWrap | UiText::kMiddleCentre);
    Ui2D::alphaFactor = savedAlpha;
}
