/*
 * Shows one challenge's text in a window on a dark panel and lets the player page through it when
 * it is too tall. Enter lays the text out once, measures it and decides whether it scrolls at all.
 * From then on Input moves the scroll's target, Tick glides the shown position toward it, and Draw
 * places the text by the shown position but picks the arrows by the target. The window's edges
 * come from shared helpers, so the measuring in Enter and the clipping in Draw agree.
 */
#include "frontend/challenge_description_screen.h"

#include <algorithm>
#include <cmath>

#include "career/challenge_table.h"
#include "core/text/format.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "core/text/utf8.h"
#include "core/tweak/tweak_kinds.h"
#include "ui/button_prompts.h"
#include "ui/draw_2d.h"
#include "ui/menu_drawer.h"
#include "ui/menu_screen.h"
#include "ui/safe_area.h"
#include "ui/shapes.h"
#include "ui/text_draw.h"
#include "ui/text_style.h"

namespace challenge_description_screen {

// Read in Enter, so a changed size shows the next time the screen is entered.
TweakInt g_fontSize("frontend/screens/challenge_description_screen/font_size", 16, 10, 24);
TweakFloat g_middle("frontend/screens/challenge_description_screen/middle", 0.5f, 0.0f, 1.0f);
TweakFloat g_border("frontend/screens/challenge_description_screen/border", 0.0075f, 0.0f, 0.5f);
// Registered with the screen's layout; nothing reads them.
TweakFloat g_scroll("frontend/screens/challenge_description_screen/scroll", 0.00625f, 0.0f, 1.0f);
TweakInt g_fadeInStart("frontend/screens/challenge_description_screen/fade_in_start", 15, 0, 120);
TweakInt g_fadeInDuration("frontend/screens/challenge_description_screen/fade_in_duration", 15, 0, 120);
TweakInt g_boxGrey("frontend/screens/challenge_description_screen/box_grey", 127, 0, 255);
TweakFloat g_textGap("frontend/challenge_description_screen/text_ygap", 0.0366f, 0.0f, 0.3f);
TweakInt g_scrollLines("frontend/challenge_description_screen/scroll_lines", 3, 0, 10);
TweakInt g_scrollTime("frontend/challenge_description_screen/scroll_time", 25, 0, 100);
TweakFloat g_arrowY1("frontend/challenge_description_screen/arrow_y1", 0.2113f, 0.0f, 1.0f);
TweakFloat g_arrowY2("frontend/challenge_description_screen/arrow_y2", 0.6164f, 0.0f, 1.0f);

// The text's window: on a dark panel between the page's bars.
constexpr f32 kTextTop = 0.13f;
constexpr f32 kTextBottom = 0.07f;
constexpr f32 kTextLeft = 0.05f;
// WindowTop takes this margin off before asking for the space below the top bar and adds it back,
// so it is the panel's edge, not the text's, that clears the bar.
constexpr f32 kPanelMargin = 0.015f;
constexpr u8 kPanelAlpha = 170;
// Far more than a screen's height, so the layout isn't limited to the window. Draw does the
// cutting with its clip rectangle.
constexpr f32 kLayoutHeight = 100.0f;

// May give null. Enter and Draw then use empty text, so the screen still opens.
const ChallengeEntry* EntryOf(const ScreenParams& params) {
    return Challenges::CurrentEntry(params.Int(ChallengeDescriptionScreen::kTrackWord),
                                    params.Int(ChallengeDescriptionScreen::kChallengeWord));
}

f32 TextLeft() { return UiSafeArea::Left(false) + kTextLeft; }
// "middle" is the share of the safe area's width the text takes.
f32 TextWidth() { return (UiSafeArea::Right(false) - UiSafeArea::Left(false)) * g_middle.Get(); }
// Below the top bar's strip (with the panel's margin) when the page has one.
f32 WindowTop() { return MenuScreen::BelowTopBar(UiSafeArea::Top() + kTextTop - kPanelMargin) + kPanelMargin; }
f32 WindowBottom() { return UiSafeArea::Bottom() - kTextBottom; }

}  // namespace challenge_description_screen

// With 3 lines of 0.04 and a time of 25, a step is 0.12 / 25 = 0.0048, so one press glides for
// about 25 ticks. The min and max land exactly on the target, which matters because Moving
// compares the two floats for equality and blocks further presses until they match.
void DescriptionScroll::Tick() {
    if (shown == target) return;
    // A time of 0 (the console may set it) makes the scroll jump.
    const f32 step = f32(stepLines) * lineHeight / f32(std::max(stepTime, 1));
    if (shown < target) {
        shown = std::min(shown + step, target);
    } else {
        shown = std::max(shown - step, target);
    }
    // With 0 lines or no line height the step is 0 and the glide would never arrive, so it jumps
    // instead.
    if (!(step > 0.0f)) shown = target;
}

// The last step up is shortened to end at the top: from 0.08 a step of 0.12 goes to 0, not to
// -0.04.
bool DescriptionScroll::Up() {
    if (Moving() || !(target > 0.0f)) return false;
    target = std::max(target - f32(stepLines) * lineHeight, 0.0f);
    return true;
}

// The target isn't cut to the text's end. With 0.5 visible of 0.6, one step of 0.12 passes the end
// by 0.02; MoreBelow is then false, so no further step follows.
bool DescriptionScroll::Down() {
    if (Moving() || !MoreBelow()) return false;
    target += f32(stepLines) * lineHeight;
    return true;
}

ChallengeDescriptionScreen::ChallengeDescriptionScreen() : FadingScreen("ChallengeDescription", 1, 3) { InitFading(); }

ScreenParams ChallengeDescriptionScreen::Params(i32 track, i32 challenge) {
    ScreenParams p;
    p.SetInt(kTrackWord, track);
    p.SetInt(kChallengeWord, challenge);
    return p;
}

void ChallengeDescriptionScreen::Enter(ScreenParams& params) {
    namespace cds = challenge_description_screen;
    frames = 0;
    // The screen object is reused, so the old position is dropped and each visit opens at the top.
    scroll = DescriptionScroll{};
    const ChallengeEntry* entry = cds::EntryOf(params);
    const TextStyle style = TextStyle::Sized(f32(cds::g_fontSize.Get()), Colours::white);
    UiTextLayout::LayoutWrapped(layout, entry ? entry->description.Get() : "", style, cds::TextWidth(),
                                cds::kLayoutHeight);
    scroll.lineHeight = TextStyle::LineHeight(style);
    scroll.total = scroll.lineHeight * f32(layout.lineCount);
    // Leaves out a gap at the top and bottom, the same strips Draw clips away when scrolling. Both
    // must use the same gap, or MoreBelow would misjudge what can be seen.
    scroll.visible = cds::WindowBottom() - cds::WindowTop() - 2.0f * cds::g_textGap.Get();
    scroll.stepLines = cds::g_scrollLines.Get();
    scroll.stepTime = cds::g_scrollTime.Get();
    // Compared with the full window, without the gaps. For a window of 0.6 and gaps of 0.0366, a
    // text of 0.55 is taller than the 0.527 left between the gaps but still fits whole, so it
    // doesn't scroll; one of 0.62 does.
    scrolling = scroll.total > cds::WindowBottom() - cds::WindowTop();
}

void ChallengeDescriptionScreen::Leave(ScreenParams&) {}

void ChallengeDescriptionScreen::Tick(ScreenParams&) {
    // Read again each tick, so a change takes effect during a glide; the number of lines stays as
    // Enter read it.
    scroll.stepTime = challenge_description_screen::g_scrollTime.Get();
    scroll.Tick();
}

// Confirm wins over back, and back over the third button, when several arrive in one event. A
// scroll still reports the event as not handled.
i32 ChallengeDescriptionScreen::Input(ScreenParams&, u32 event) {
    ++frames;
    if (event & ScreenEvent::kConfirm) return kStart;
    if (event & ScreenEvent::kBack) return ScreenResult::kBack;
    if (event & ScreenEvent::kThird) return kMoreOptions;
    if (scrolling) {
        if (event & ScreenEvent::kUp) scroll.Up();
        // With both directions in one event, a successful Up leaves the scroll moving, so Down is
        // refused.
        if (event & ScreenEvent::kDown) scroll.Down();
    }
    return ScreenResult::kNotHandled;
}

void ChallengeDescriptionScreen::Draw(ScreenParams& params, f32 transition, bool) {
    namespace cds = challenge_description_screen;
    const ChallengeEntry* entry = cds::EntryOf(params);
    char title[96] = {};
    Format::Sprintf(title, sizeof title, "%s", entry ? entry->title.Get() : "");
    // Upper-casing works in place, hence the local copy: the table's own text must stay as it is.
    Utf8::ToUpperInPlace(title);
    Ui::DrawFadeBox(title, transition);
    const f32 saved = Ui2D::alphaFactor;
    const f32 alpha = 1.0f - std::fabs(transition);
    // Full strength at transition 0, 0.75 at a quarter either way, and 0 from 1 onward. The factor
    // is shared by all 2D drawing, so it is scaled here and put back at the end.
    Ui2D::alphaFactor = saved * (alpha > 0.0f ? alpha : 0.0f);
    ButtonPrompts::AddAt(0.0f);
    ButtonPrompts::Add(Text::Lookup(TextIds::kPromptBack), 'B', 0.0f);
    ButtonPrompts::Add(Text::Lookup(TextIds::kChallengeStart), 'A', 0.0f);
    ButtonPrompts::Add(Text::Lookup(TextIds::Career::kPromptCareerOptions), 'Y', 0.0f);
    const f32 left = cds::TextLeft();
    const f32 right = left + cds::TextWidth();
    const f32 top = cds::WindowTop(), bottom = cds::WindowBottom();
    UiRect::Draw(Vec2{left - cds::kPanelMargin, top - cds::kPanelMargin},
                 Vec2{right + 0.05f, bottom + cds::kPanelMargin}, Colour{0, 0, 0, cds::kPanelAlpha}, 0);
    if (!scrolling) {
        const Vec2 clipMax{right + 0.01f, bottom - cds::g_border.Get()};
        UiText::RenderClipped(layout, Vec2{left, top}, Vec2{left, top}, clipMax, 0);
    } else {
        const f32 clipTop = top + cds::g_textGap.Get();
        const f32 clipBottom = bottom - cds::g_textGap.Get();
        // The text's origin moves up by the shown scroll while the clip rectangle stays put, so
        // lines vanish at the gap's edge.
        UiText::RenderClipped(layout, Vec2{left, clipTop - scroll.shown}, Vec2{left, clipTop},
                              Vec2{right + 0.01f, clipBottom}, 0);
        // The arrows at their heights within the text's window.
        const f32 arrowX = right + 0.03f;
        // Tests the target and not the shown position, so the arrows change on the press and not
        // when the glide ends.
        if (scroll.target > 0.0f) {
            UiMenuDrawer::DrawArrowOutlined(Vec2{arrowX, top + (bottom - top) * cds::g_arrowY1.Get()}, 0);
        }
        if (scroll.MoreBelow()) {
            UiMenuDrawer::DrawArrowOutlined(Vec2{arrowX, top + (bottom - top) * cds::g_arrowY2.Get()}, 1);
            ButtonPrompts::Add(Text::Lookup(TextIds::kChallengeMore), 'u', 0.0f);
        }
    }
    // Comes after the optional scroll prompt is added and before the factor is restored, so the
    // prompts fade with the page.
    ButtonPrompts::Draw();
    Ui2D::alphaFactor = saved;
}
