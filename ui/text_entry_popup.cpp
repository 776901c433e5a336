// The text entry pop-up: a window round the on-screen keyboard with a
// title; done reports 0 with the text in word 1, back -2 with the caller's
// text as it was.
#include <cmath>

#include "core/input/pads.h"
#include "core/text/str.h"
#include "core/text/text_ids.h"
#include "core/tweak/tweak_kinds.h"
#include "ui/button_prompts.h"
#include "ui/draw_2d.h"
#include "ui/popup_frame.h"
#include "ui/popups.h"
#include "ui/safe_area.h"
#include "ui/screen_stack.h"

namespace {

TweakFloat g_tpWindowXGap("ui/textentry/window_xgap", 0.15f, 0.0f, 1.0f);
TweakFloat g_tpWindowYGap("ui/textentry/window_ygap", 0.0272f, 0.0f, 1.0f);
TweakFloat g_tpWindowTeY("ui/textentry/window_tey", 0.065f, 0.0f, 1.0f);
TweakFloat g_tpWindowTeSize("ui/textentry/window_tesize", 0.3577f, 0.0f, 1.0f);

}  // namespace

TextEntryPopup::TextEntryPopup() : PopupScreen("TextEntryPopup", 3, kPausesRace) {}

// One static object serves every use, so its text buffers outlive the closing of the window, but
// the next Enter overwrites them.
TextEntryPopup& TextEntryPopup::Get() {
    static TextEntryPopup popup;
    return popup;
}

void TextEntryPopup::Show(const char* title, const char* text, i32 maxChars, f32 maxWidth, u32 flags,
                          ScreenCallback callback) {
    ScreenParams p;
    p.SetPointer(kTitle, title);
    p.SetPointer(kText, text);
    p.SetInt(kMaxChars, maxChars);
    p.SetInt(kFlags, i32(flags));
    p.SetFloat(kMaxWidth, maxWidth);
    ScreenStack::ShowScreen(&Get(), callback, p, -1, ScreenStack::kDefaultLayer, false);
}

// The order matters: a fresh entry clears the old state and the typed queue, then the limits are
// set, and SetText cuts by them.
void TextEntryPopup::Enter(ScreenParams& params) {
    entry = TextEntry();
    const i32 maxChars = params.Int(kMaxChars);
    // Zero or less means the full 256 here; passed straight on, SetMaxChars would clamp it to 1.
    entry.SetMaxChars(maxChars > 0 ? maxChars : TextEntry::kMaxChars);
    const f32 maxWidth = params.Float(kMaxWidth);
    // Zero or less keeps the constructor's 0.39.
    if (maxWidth > 0.0f) entry.SetMaxWidth(maxWidth);
    // The caller's text, cut to the entry's bytes and characters.
    entry.SetText(params.Pointer<const char>(kText));
    Str::CopyN(backup, entry.text, sizeof backup);
    // The parameter now points at the live buffer, so done needs no copy: the edited text is
    // already there. A cancel points it at the backup instead.
    params.SetPointer(kText, entry.text);
    entry.replaceOnType = (u32(params.Int(kFlags)) & kReplaceOnType) ? 1 : 0;
    // Starting on done lets a confirm accept the given text at once.
    entry.row = TextEntry::kRows - 1;
    entry.column = TextEntry::kDoneColumn;
    Pads::textEntry = 1;
}

void TextEntryPopup::Tick(ScreenParams&) { entry.Tick(); }

i32 TextEntryPopup::Input(ScreenParams& params, u32 event) {
    // Only the back bit is removed, so other bits of the same event still reach the entry.
    if ((event & ScreenEvent::kBack) && (u32(params.Int(kFlags)) & kNoCancel)) event &= ~ScreenEvent::kBack;
    switch (entry.HandleInput(event)) {
    case TextEntry::kDone: ScreenStack::CloseClass(this); return 0;
    case TextEntry::kCancelled:
        // The caller's text as it came in.
        params.SetPointer(kText, backup);
        ScreenStack::CloseClass(this);
        return ScreenResult::kBack;
    default: return ScreenResult::kNotHandled;
    }
}

void TextEntryPopup::Leave(ScreenParams&) { Pads::textEntry = 0; }

// Also lowers the confirm flag, which typing may have left raised when the window goes.
void TextEntryPopup::Exit(ScreenParams&) {
    TextEntry::ClearKeyboardFlag();
    Pads::textEntry = 0;
}

// The fade is the same in both directions: a transition of 0.25 or -0.25 gives alpha 0.75. The top
// of the window must be known before TitleBottom can place the grid, and the grid before the
// window's bottom.
void TextEntryPopup::Draw(ScreenParams& params, f32 transition, bool) {
    const f32 alpha = 1.0f - std::fabs(transition);
    // The window round its title and the key grid, the title's gap below
    // the grid; the prompts stand on the page's own line.
    Vec2 safeMin, safeMax;
    UiSafeArea::Get(safeMin, safeMax, false);
    windowMin = {safeMin.x + g_tpWindowXGap.Get(), safeMin.y + g_tpWindowYGap.Get()};
    windowMax = {safeMax.x - g_tpWindowXGap.Get(), safeMax.y - g_tpWindowYGap.Get()};
    gridWidth = g_tpWindowTeSize.Get();
    const f32 top = Popup::TitleBottom(windowMin, params.Pointer<const char>(kTitle));
    // The height to width ratio is 0.26 / 0.4 = 0.65, so a grid 0.3577 wide is about 0.2325 high.
    const f32 gridBottom = top + g_tpWindowTeY.Get() + gridWidth * TextEntry::GridHeight() / TextEntry::GridWidth();
    // The smaller value wins: the window closes up round the grid but does not pass the gap kept
    // from the safe area.
    windowMax.y = std::fmin(windowMax.y, gridBottom + Popup::TitleYGap());
    Popup::DrawWindow(windowMin, windowMax, params.Pointer<const char>(kTitle), alpha, alpha, Popup::kNoButtonBar);
    gridAt = {(windowMin.x + windowMax.x - gridWidth) / 2.0f, top + g_tpWindowTeY.Get()};
    entry.Draw(gridAt, gridWidth, alpha);

    // The entry has restored the factor by now, so the prompts are faded once, not twice. The
    // clamp covers a transition beyond 1 either way.
    const f32 saved = Ui2D::alphaFactor;
    Ui2D::alphaFactor = saved * (alpha > 0.0f ? alpha : 0.0f);
    ButtonPrompts::AddAt(0.0f);
    ButtonPrompts::Add(Text::Lookup(TextIds::kPromptMove), 'U', 0.0f);
    // Left out under kNoCancel, where Input drops the back event.
    if (!(u32(params.Int(kFlags)) & kNoCancel)) ButtonPrompts::Add(Text::Lookup(TextIds::kPromptBack), 'B', 0.0f);
    ButtonPrompts::Add(Text::Lookup(TextIds::kPromptSelect), 'A', 0.0f);
    ButtonPrompts::Draw();
    Ui2D::alphaFactor = saved;
}
