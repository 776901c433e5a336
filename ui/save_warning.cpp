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

namespace {

TweakFloat g_swXGap("ui/savewarning/xgap", 0.0355f, 0.0f, 0.3f);
TweakFloat g_swSafeYGap("ui/savewarning/safeygap", 0.0391f, 0.0f, 0.1f);
TweakFloat g_swTextXGap("ui/savewarning/textxgap", 0.01f, 0.0f, 0.3f);
TweakFloat g_swTextYGap("ui/savewarning/textygap", 0.0112f, 0.0f, 0.3f);
TweakFloat g_swTextFontSize("ui/savewarning/textfontsize", 16.8f, 10.0f, 25.0f);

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

void SaveWarning::Enter(ScreenParams&) {
    framesShown = 0;
    saved = false;
    savedAt = 0;
    Vec2 safeMin, safeMax;
    UiSafeArea::Get(safeMin, safeMax, false);
    windowMin = {safeMin.x + g_swXGap.Get(), safeMin.y + g_swSafeYGap.Get()};
    windowMax = {safeMax.x - g_swXGap.Get(), safeMax.y - g_swSafeYGap.Get()};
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
    const Vec2 a{windowMin.x + g_swTextXGap.Get(), windowMin.y + g_swTextYGap.Get()};
    const Vec2 b{windowMax.x - g_swTextXGap.Get(), windowMax.y - g_swTextYGap.Get()};
    UiText::Draw(a, b, TextStyle::Sized(g_swTextFontSize.Get(), Colours::white), text,
                 UiText::kWrap | UiText::kMiddleCentre);
    Ui2D::alphaFactor = savedAlpha;
}
