/*
 * Shows a message window with optional answers and reports the answer chosen. ShowAlert packs the
 * text, answers and flags into parameter words and sends them one of three ways: to a handler if
 * one is set, to the screen stack if it is initialised, or into a short queue that ShowWaiting
 * empties one alert at a time. On the stack, the single AlertScreen keeps selection and scroll in
 * those words, and its own members hold only the layout. Fit must run before anything is drawn,
 * because the message, answers and prompts are placed from the edges it computes.
 */
#include "ui/alert_screen.h"

#include <cmath>

#include "core/shell/log.h"
#include "core/text/format.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "core/tweak/tweak_kinds.h"
#include "ui/button_prompts.h"
#include "ui/draw_2d.h"
#include "ui/menu_drawer.h"
#include "ui/menu_screen.h"
#include "ui/popup_frame.h"
#include "ui/safe_area.h"
#include "ui/screen_stack.h"
#include "ui/text_draw.h"
#include "ui/text_layout.h"

namespace {

// The gaps and the safe area share one screen unit: the first two shrink the safe area to the
// largest window allowed, and the text gaps then apply inside the window.
TweakFloat g_xGap("ui/alert_screen/xgap", 0.0355f, 0.0f, 0.3f);
TweakFloat g_safeYGap("ui/alert_screen/safeygap", 0.0391f, 0.0f, 0.1f);
TweakFloat g_menuY("ui/alert_screen/menuy", 0.1939f, 0.0f, 0.3f);
TweakFloat g_menuFontSize("ui/alert_screen/menufontsize", 15.3216f, 10.0f, 25.0f);
TweakFloat g_textXGap("ui/alert_screen/textxgap", 0.01f, 0.0f, 0.3f);
TweakFloat g_textYGap("ui/alert_screen/textygap", 0.0112f, 0.0f, 0.3f);
TweakFloat g_textFontSize("ui/alert_screen/textfontsize", 16.8f, 10.0f, 25.0f);

// The parameter words.
enum Word : u32 {
    kFormat = 0,
    kItems = 1,
    kMenuWord2 = 2,
    kMenuWord3 = 3,
    kExtra1 = 4,
    kExtra2 = 5,
    kFlags = 6,
    kSelection = 7,
    kFirstArg = 8,
    kScroll = 12,
};

constexpr f32 kAnswerGrowth = 2.0f;


// Undoes the packing of BuildAlert. Only pointers are carried, so the strings must still exist
// whenever the alert is drawn.
ScreenStack::AlertText TextOf(const ScreenParams& p) {
    ScreenStack::AlertText t;
    t.format = p.Pointer<const char>(kFormat);
    for (u32 i = 0; i < 4; ++i) t.args[i] = p.Pointer<const char>(kFirstArg + i);
    return t;
}

const UiMenuItem* ItemsOf(const ScreenParams& p) { return p.Pointer<const UiMenuItem>(kItems); }

// The answers' list, centred in the window at "menuy".
UiMenuDrawer AnswerList(const AlertScreen& alert, const ScreenParams& p) {
    UiMenuDrawer::Sizes sizes;
    sizes.textSize = g_menuFontSize.Get();
    sizes.selectedGrowth = kAnswerGrowth;
    // The drawer is built at the origin because its width is known only afterwards. In a window
    // from 0.2 to 0.8, a list 0.3 wide then starts at 0.5 - 0.15 = 0.35. Fit also calls this,
    // before menuTop is up to date, but takes only the extent.
    UiMenuDrawer drawer(ItemsOf(p), p.Int(kSelection), p.Float(kScroll), Vec2{0.0f, 0.0f}, {}, {}, {}, {}, sizes, 0);
    const f32 centre = (alert.windowMin.x + alert.windowMax.x) / 2.0f;
    drawer.position = {centre - drawer.width.width / 2.0f, alert.menuTop};
    return drawer;
}

// Alerts waiting for a stack, oldest first.
struct WaitingAlert {
    ScreenParams params;
    ScreenCallback callback = nullptr;
    i32 layer = 3;
    i32 player = -1;
};
constexpr u32 kMaxWaiting = 4;
// The first g_waitingCount entries are in use, with the oldest at index 0.
WaitingAlert g_waiting[kMaxWaiting];
u32 g_waitingCount = 0;

// The handler seam's open alert.
ScreenStack::AlertHandler g_handler = nullptr;
// There is a single slot, so only one alert at a time can wait for AnswerAlert.
struct HandledAlert {
    bool open = false;
    ScreenParams params;
    ScreenCallback callback = nullptr;
} g_handled;

}  // namespace

ScreenParams ScreenParams::BuildAlert(const ScreenStack::AlertText& text, const ScreenStack::AlertMenu& menu,
                                      std::uintptr_t extra1, std::uintptr_t extra2) {
    ScreenParams p;
    p.SetPointer(kFormat, text.format);
    p.SetPointer(kItems, menu.items);
    p.words[kMenuWord2] = menu.word2;
    p.words[kMenuWord3] = menu.word3;
    p.words[kExtra1] = extra1;
    p.words[kExtra2] = extra2;
    p.SetInt(kFlags, i32(menu.flags));
    // The low two bits choose the first answer, and the scroll starts at the same place so that
    // the list opens already on it. Flags of 9 mean back allowed (8) with answer 1 selected.
    p.SetInt(kSelection, i32(menu.flags & 3));
    for (u32 i = 0; i < 4; ++i) p.SetPointer(kFirstArg + i, text.args[i]);
    p.SetFloat(kScroll, f32(menu.flags & 3));
    return p;
}

namespace ScreenStack {

std::string AlertText::Text() const {
    if (!format) return "";
    // Only the arguments given: a directive beyond them prints as text.
    Format::Arg given[4];
    size_t count = 0;
    for (size_t i = 0; i < 4; ++i) {
        // The count runs to the last argument given, and a gap before it becomes an empty string:
        // "a", null, "b", null gives three arguments, "a", "" and "b".
        if (args[i]) count = i + 1;
    }
    for (size_t i = 0; i < count; ++i) given[i] = Format::Arg(args[i] ? args[i] : "");
    char text[1024];
    Format::VSprintf(text, sizeof text, format, given, count);
    return text;
}

// The text is logged whichever way the alert goes. A handler takes precedence even over an
// initialised stack.
void ShowAlert(const AlertText& text, const AlertMenu& menu, ScreenCallback callback, i32 layer, i32 player,
               std::uintptr_t extra1, std::uintptr_t extra2) {
    const ScreenParams params = ScreenParams::BuildAlert(text, menu, extra1, extra2);
    Log::Printf("Alert: %s\n", text.Text().c_str());
    if (g_handler) {
        Alert alert;
        alert.message = text.Text();
        char answer[256];
        // Alert has room for three answers, so further items are not passed to the handler.
        for (i32 i = 0; i < UiMenu::Count(menu.items) && alert.answerCount < 3; ++i) {
            UiMenu::ItemText(menu.items[i], answer, sizeof answer);
            alert.answers[alert.answerCount++] = answer;
        }
        alert.highlight = menu.flags & 3;
        alert.layer = layer;
        // A newer alert replaces one still open, as the top screen would.
        g_handled.open = true;
        g_handled.params = params;
        g_handled.callback = callback;
        // The open alert is recorded before this call because AnswerAlert refuses when none is
        // open. A negative result leaves it open for a later AnswerAlert.
        const i32 given = g_handler(alert);
        if (given >= 0) AnswerAlert(given);
        return;
    }
    if (Initialised()) {
        ShowScreen(&AlertScreen::Get(), callback, params, player, layer, true);
        return;
    }
    // A fifth alert is not queued and its callback does not run; the log line is its only trace.
    if (g_waitingCount == kMaxWaiting) {
        Log::Printf("Alert: too many alerts wait for a screen; this one is dropped\n");
        return;
    }
    g_waiting[g_waitingCount++] = WaitingAlert{params, callback, layer, player};
}

// An alert still open under the previous handler is forgotten without its callback being run.
void SetAlertHandler(AlertHandler handler) {
    g_handler = handler;
    g_handled = HandledAlert{};
}

bool AlertOpen() { return g_handled.open; }

bool AnswerAlert(i32 answer) {
    if (!g_handled.open) return false;
    // The slot is copied and cleared before the callback runs. Clearing it afterwards would wipe
    // out an alert that the callback had just opened.
    HandledAlert alert = g_handled;
    g_handled = HandledAlert{};
    // The callback may show the next alert.
    if (alert.callback) alert.callback(&alert.params, answer);
    return true;
}

}  // namespace ScreenStack

namespace Alerts {

u32 Waiting() { return g_waitingCount; }

void ShowWaiting() {
    if (g_waitingCount == 0 || !ScreenStack::Initialised()) return;
    // While an alert is on the stack the queue stays as it is, so this has to be called again
    // after that one closes.
    if (ScreenStack::FindClassLayer(&AlertScreen::Get(), nullptr, true)) return;
    // The oldest entry is copied out and the rest move down before the screen is shown: A, B, C
    // becomes B, C with a count of 2.
    const WaitingAlert next = g_waiting[0];
    for (u32 i = 1; i < g_waitingCount; ++i) g_waiting[i - 1] = g_waiting[i];
    --g_waitingCount;
    ScreenStack::ShowScreen(&AlertScreen::Get(), next.callback, next.params, next.player, next.layer, true);
}

void ForgetWaiting() { g_waitingCount = 0; }

}  // namespace Alerts

AlertScreen::AlertScreen() : PopupScreen("AlertScreen", 3, kPausesRace) {}

// The object is built on the first call, so its use does not depend on the order in which static
// objects are initialised.
AlertScreen& AlertScreen::Get() {
    static AlertScreen alert;
    return alert;
}

void AlertScreen::Enter(ScreenParams& params) { Fit(params); }

// The style here must match the one in DrawMessage, or the window would be sized for different
// text than it shows.
f32 AlertScreen::MessageHeight(const std::string& message, f32 width) const {
    return UiTextLayout::WrappedHeight(message.c_str(), TextStyle::Sized(g_textFontSize.Get(), Colours::white), width);
}

void AlertScreen::Fit(const ScreenParams& params) {
    // The whole safe area moved in by the gaps, as far as the window may
    // reach; the window itself holds its message, its answers and the
    // prompt line with the bar above it, and stands in the middle.
    Vec2 safeMin, safeMax;
    UiSafeArea::Get(safeMin, safeMax, false);
    windowMin = {safeMin.x + g_xGap.Get(), safeMin.y + g_safeYGap.Get()};
    windowMax = {safeMax.x - g_xGap.Get(), safeMax.y - g_safeYGap.Get()};
    const f32 gap = g_textYGap.Get();
    // The wrapping width leaves out a text gap on both sides, the same left and right edges that
    // DrawMessage uses.
    const f32 message = MessageHeight(TextOf(params).Text(), windowMax.x - windowMin.x - 2.0f * g_textXGap.Get());
    f32 answers = 0.0f;
    if (UiMenu::Count(ItemsOf(params)) > 0) answers = gap + AnswerList(*this, params).Extent();
    const f32 prompts = TextStyle::LineHeight(TextStyle::Size(ButtonPrompts::kTextPoints));
    const f32 height = gap + message + answers + Popup::kButtonBarGap + Popup::ButtonBarSize() + Popup::kButtonBarGap +
                       prompts + gap;
    // Only the height shrinks to the content; the width stays at the limit. In an area from 0.1 to
    // 0.7, a height of 0.4 gives a window from 0.2 to 0.6. Content that is too tall leaves the
    // window filling the area.
    if (height < windowMax.y - windowMin.y) {
        const f32 middle = (windowMin.y + windowMax.y) / 2.0f;
        windowMin.y = middle - height / 2.0f;
        windowMax.y = middle + height / 2.0f;
    }
    messageBottom = windowMin.y + gap + message;
    menuTop = messageBottom + gap;
    // The message and answers are placed down from the top edge, but the prompts up from the
    // bottom edge.
    promptTop = windowMax.y - gap - prompts;
}

void AlertScreen::Tick(ScreenParams& params) {
    if (UiMenu::Count(ItemsOf(params)) > 0) Ui::ScrollMenuWords(params, kItems, kSelection, kScroll);
}

// Returns the index of the chosen answer, or kNotHandled while the alert stays open. The class is
// closed before an answer is returned.
i32 AlertScreen::Input(ScreenParams& params, u32 event) {
    const UiMenuItem* items = ItemsOf(params);
    const i32 count = UiMenu::Count(items);
    const u32 flags = u32(params.Int(kFlags));
    i32 selection = params.Int(kSelection);
    if (count > 0) {
        UiMenu::HandleInput(items, selection, params.Float(kScroll), event, false);
        // Draw and Tick read the selection from the words, so the changed local has to be written
        // back.
        params.SetInt(kSelection, selection);
    }
    // Confirm wins when both arrive in one event. With two answers, 0 and 1 are the choices and
    // back gives 2; without answers back gives 1.
    if ((event & ScreenEvent::kBack) && !(event & ScreenEvent::kConfirm) && (flags & ScreenStack::kAlertBackAllowed)) {
        ScreenStack::CloseClass(this);
        return count > 0 ? count : 1;
    }
    if (event & ScreenEvent::kConfirm) {
        // A plain message that can be left by back ignores confirm unless it is a one-button
        // alert. Draw leaves out the 'A' prompt in the same case, so the two conditions must
        // change together.
        if (count == 0 && !(flags & ScreenStack::kAlertOneButton) && (flags & ScreenStack::kAlertBackAllowed)) {
            return ScreenResult::kNotHandled;
        }
        ScreenStack::CloseClass(this);
        return selection;
    }
    return ScreenResult::kNotHandled;
}

void AlertScreen::DrawMessage(const std::string& message, f32 bottom) const {
    // The text layout breaks lines at blanks only: each line the message
    // itself breaks starts a paragraph of its own.
    const TextStyle style = TextStyle::Sized(g_textFontSize.Get(), Colours::white);
    const f32 left = windowMin.x + g_textXGap.Get(), right = windowMax.x - g_textXGap.Get();
    f32 y = windowMin.y + g_textYGap.Get();
    size_t from = 0;
    // Using <= lets an empty message or a final line break still produce one empty paragraph. The
    // last paragraph sets from to size + 1, which ends the loop.
    while (from <= message.size() && y < bottom) {
        size_t end = message.find('\n', from);
        if (end == std::string::npos) end = message.size();
        const std::string paragraph = message.substr(from, end - from);
        UiTextLayout layout;
        UiTextLayout::LayoutWrapped(layout, paragraph.c_str(), style, right - left, bottom - y);
        UiText::Draw(Vec2{left, y}, Vec2{right, bottom}, style, paragraph.c_str(), UiText::kWrap | UiText::kTopCentre);
        // The layout is made only to count wrapped lines. An empty paragraph counts as one, so
        // "a\n\nb" keeps its blank line and puts b on the third.
        y += f32(layout.lineCount > 0 ? layout.lineCount : 1) * TextStyle::LineHeight(style);
        from = end + 1;
    }
}

void AlertScreen::Draw(ScreenParams& params, f32 transition, bool) {
    // A transition of 0 is fully shown; -0.25 and 0.25 both give 0.75.
    const f32 alpha = 1.0f - std::fabs(transition);
    const u32 flags = u32(params.Int(kFlags));
    // Fitting again for every draw lets changed tweaks take effect at once.
    Fit(params);
    Popup::DrawFrameWithBar(windowMin, windowMax, alpha, promptTop - Popup::kButtonBarGap - Popup::ButtonBarSize());

    const f32 savedAlpha = Ui2D::alphaFactor;
    // The frame took alpha as an argument; what follows is faded through this shared factor. It
    // multiplies the value found and is put back at the end, so that later drawing is not dimmed.
    Ui2D::alphaFactor = savedAlpha * (alpha < 0.0f ? 0.0f : alpha);
    const UiMenuItem* items = ItemsOf(params);
    const bool hasItems = UiMenu::Count(items) > 0;
    // DrawMessage stops once y reaches the bottom, so the small extra leaves room for rounding on
    // the last line.
    DrawMessage(TextOf(params).Text(), messageBottom + 0.001f);
    if (hasItems) AnswerList(*this, params).Draw();

    const f32 gap = g_textXGap.Get();
    ButtonPrompts::SetArea(promptTop, windowMin.x + gap, windowMax.x - gap, 1.0f);
    if (hasItems) {
        ButtonPrompts::Add(Text::Lookup(TextIds::kPromptMove), 'u', 0.0f);
        ButtonPrompts::Add(Text::Lookup(TextIds::kPromptSelect), 'A', 0.0f);
    } else if (!(flags & ScreenStack::kAlertBackAllowed) || (flags & ScreenStack::kAlertOneButton)) {
        ButtonPrompts::Add(Text::Lookup((flags & ScreenStack::kAlertOneButton) ? TextIds::kOk : TextIds::kPromptContinue),
                           'A', 0.0f);
    }
    if (flags & ScreenStack::kAlertBackAllowed) ButtonPrompts::Add(Text::Lookup(TextIds::kPromptBack), 'B', 0.0f);
    ButtonPrompts::Draw();
    Ui2D::alphaFactor = savedAlpha;
}
